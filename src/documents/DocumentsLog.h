#pragma once

#include <QLoggingCategory>

namespace tw {

// The logging category of documents, their packages and the included-document reader: "tw.documents".
// Warnings are on by default; debug output is off unless QT_LOGGING_RULES="tw.documents.debug=true" turns it
// on.
Q_DECLARE_LOGGING_CATEGORY(documentsLog)

} // namespace tw
