#pragma once

#include <QLoggingCategory>

namespace tw {

// The logging category of the parsers: "tw.parsers". Warnings are on by default; debug
// output is off unless QT_LOGGING_RULES="tw.parsers.debug=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(parsersLog)

} // namespace tw
