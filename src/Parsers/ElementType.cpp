/*
 * Converts block kinds to display names and back through one table whose order follows the enum,
 * so a new kind needs its name at the same place in both.
 */
#include "Parsers/ElementType.h"

#include <array>

namespace tw {

namespace {

// Indexed by the case position.
constexpr std::array<const char16_t*, elementTypeCount> rawValues = {
    u"Action",
    u"Scene Header",
    u"Transition",
    u"Centered",
    u"Section Header",
    u"Synopsis",
    u"Page Break",
    u"Paragraph Break",
    u"Lyric",
    u"Character Cue",
    u"Dialogue",
    u"Parenthetical",
    u"Dual Dialogue Character Cue",
    u"Boneyard",
    u"Line Break",
    u"HTML",
    u"Blockquote",
    u"Ordered List Item",
    u"Unordered List Item",
    u"Horizontal Rule",
    u"Image (inline)",
    u"Code",
    u"TableRow",
    u"Directive",
    u"Term List",
    u"Forced Right",
    u"Table of Contents",
    u"Note",
    u"EndNote",
    u"PDF",
};

} // namespace

QString elementTypeRawValue(ElementType type)
{
    const auto index = static_cast<std::size_t>(type);
    // A negative value cast into the enum becomes a huge unsigned index, so this one test catches
    // both ends and gives a null string.
    if (index >= rawValues.size())
        return QString();
    return QString::fromUtf16(rawValues[index]);
}

std::optional<ElementType> elementTypeFromRawValue(const QString& rawValue)
{
    // The first match wins, so names must stay distinct for a kind to survive the round trip.
    for (std::size_t i = 0; i < rawValues.size(); ++i) {
        if (rawValue == QStringView(rawValues[i]))
            return static_cast<ElementType>(i);
    }
    return std::nullopt;
}

} // namespace tw
