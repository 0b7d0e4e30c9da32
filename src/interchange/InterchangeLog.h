#pragma once

#include <QLoggingCategory>

namespace tw {

// The logging category of the exchange formats (FDX, RTF, DOCX, screenplay PDF import): "tw.interchange".
// Warnings are on by default; debug output is off unless QT_LOGGING_RULES="tw.interchange.debug=true" turns
// it on.
Q_DECLARE_LOGGING_CATEGORY(interchangeLog)

} // namespace tw
