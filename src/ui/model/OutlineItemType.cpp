/*
 * Translates outline kinds to text and back by scanning one shared table, so the two directions
 * can't disagree.
 */
#include "ui/model/OutlineItemType.h"

#include <array>
#include <utility>

namespace tw {

namespace {

const std::array<std::pair<OutlineItemType, const char16_t*>, 7>& rawValues()
{
    // The size must equal the number of entries: a spare one would pair Root with a null text,
    // which an empty string would match.
    static const std::array<std::pair<OutlineItemType, const char16_t*>, 7> table = { {
        { OutlineItemType::Root, u"Root" },
        { OutlineItemType::Header, u"Header" },
        { OutlineItemType::Format, u"Format" },
        { OutlineItemType::Template, u"Template" },
        { OutlineItemType::Theme, u"Theme" },
        { OutlineItemType::Blank, u"Blank" },
        { OutlineItemType::SectionHeader, u"Section Header" },
    } };
    return table;
}

} // namespace

QString outlineItemTypeRawValue(OutlineItemType type)
{
    for (const auto& [kind, raw] : rawValues()) {
        if (kind == type)
            return QString::fromUtf16(raw);
    }
    return QString();
}

std::optional<OutlineItemType> outlineItemTypeFromRawValue(const QString& rawValue)
{
    // Nothing is trimmed or folded, so "header" finds no kind while "Header" does.
    for (const auto& [kind, raw] : rawValues()) {
        if (rawValue == QStringView(raw))
            return kind;
    }
    return std::nullopt;
}

} // namespace tw
