#pragma once

#include <QLoggingCategory>

namespace tw {

// The logging category of the application's widget half (windows, editor, panels, the shell):
// "tw.app". Warnings are on by default; debug output is off unless
// QT_LOGGING_RULES="tw.app.debug=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(appLog)

} // namespace tw
