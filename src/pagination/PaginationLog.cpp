/*
 * Defines the one shared logging category object.
 */
#include "pagination/PaginationLog.h"

namespace tw {

// QtInfoMsg keeps debug output off unless a logging rule enables it.
Q_LOGGING_CATEGORY(paginationLog, "tw.pagination", QtInfoMsg)

} // namespace tw
