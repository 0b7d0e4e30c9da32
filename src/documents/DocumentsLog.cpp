/*
 * Defines the shared category with a default threshold that lets info messages through too.
 */
#include "documents/DocumentsLog.h"

namespace tw {

Q_LOGGING_CATEGORY(documentsLog, "tw.documents", QtInfoMsg)

} // namespace tw
