/*
 * Converts a mode to its stored string and back; the way back compares against the way forth, so
 * each string is spelled in one place.
 */
#include "documents/DocumentMode.h"

namespace tw {

QString documentModeRawValue(DocumentMode mode)
{
    switch (mode) {
    case DocumentMode::fountain:
        return QStringLiteral("Fountain");
    case DocumentMode::markdown:
        return QStringLiteral("Markdown");
    case DocumentMode::plainText:
        return QStringLiteral("PlainText");
    }
    // Reached for a value outside the enumerators, such as a cast integer.
    return QString();
}

std::optional<DocumentMode> documentModeFromRawValue(const QString& rawValue)
{
    // A new mode must be added here too, or its string reads back as none.
    for (const DocumentMode mode :
        { DocumentMode::fountain, DocumentMode::markdown, DocumentMode::plainText }) {
        if (rawValue == documentModeRawValue(mode))
            return mode;
    }
    return std::nullopt;
}

} // namespace tw
