/*
 * Defines the parsers' logging category, enabled from info level upwards.
 */
#include "Parsers/ParsersLog.h"

namespace tw {

Q_LOGGING_CATEGORY(parsersLog, "tw.parsers", QtInfoMsg)

} // namespace tw
