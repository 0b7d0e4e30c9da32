#pragma once

#include <QLoggingCategory>

namespace tw {

// The logging category of the platform layer (src/platform without its widgets, and src/common):
// "tw.platform". Warnings are on by default; debug output is off unless
// QT_LOGGING_RULES="tw.platform.debug=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(platformLog)

} // namespace tw
