/*
 * Defines the shared category, with info as its lowest default level.
 */
#include "platform/PlatformLog.h"

namespace tw {

Q_LOGGING_CATEGORY(platformLog, "tw.platform", QtInfoMsg)

} // namespace tw
