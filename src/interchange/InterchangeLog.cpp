/*
 * Defines the logging category, which lets messages through from info level upward.
 */
#include "interchange/InterchangeLog.h"

namespace tw {

Q_LOGGING_CATEGORY(interchangeLog, "tw.interchange", QtInfoMsg)

} // namespace tw
