#pragma once

#include <QString>
#include <optional>

namespace tw {

// The unit of a document's word-count goal. The raw values "word" and "page" are what package
// documents store; they are exact, case-sensitive strings.
enum class WordCountUnits {
    Words,
    Pages,
};

inline QString wordCountUnitsRawValue(WordCountUnits units)
{
    return units == WordCountUnits::Pages ? QStringLiteral("page") : QStringLiteral("word");
}

// The unit whose raw value is exactly `rawValue`; none for any other string.
inline std::optional<WordCountUnits> wordCountUnitsFromRawValue(const QString& rawValue)
{
    if (rawValue == u"word")
        return WordCountUnits::Words;
    if (rawValue == u"page")
        return WordCountUnits::Pages;
    return std::nullopt;
}

} // namespace tw
