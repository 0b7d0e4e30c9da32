#pragma once

#include <QLoggingCategory>

namespace tw {

// The logging category of page layout: "tw.pagination". Warnings are on by default.
Q_DECLARE_LOGGING_CATEGORY(paginationLog)

} // namespace tw
