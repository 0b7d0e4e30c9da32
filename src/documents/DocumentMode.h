#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

namespace tw {

// The mark-up a document is written in. The raw values are stored in preferences and compared
// by other parts of the program; they are exact, case-sensitive strings ("PlainText" has no
// blank, unlike the stylesheet "Plain Text").
enum class DocumentMode {
    fountain,
    markdown,
    plainText,
};

// "Fountain", "Markdown" or "PlainText".
QString documentModeRawValue(DocumentMode mode);

// The mode whose raw value is exactly `rawValue`; none for any other string.
std::optional<DocumentMode> documentModeFromRawValue(const QString& rawValue);

inline size_t qHash(DocumentMode mode, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(mode), seed);
}

} // namespace tw
