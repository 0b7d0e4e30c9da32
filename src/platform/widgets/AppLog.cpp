/*
 * Defines the widget half's logging category, silent below info level unless configured otherwise.
 */
#include "platform/widgets/AppLog.h"

namespace tw {

Q_LOGGING_CATEGORY(appLog, "tw.app", QtInfoMsg)

} // namespace tw
