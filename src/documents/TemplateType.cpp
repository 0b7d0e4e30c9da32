/*
 * Converts stylesheets to and from their display names through one table indexed by enum value, so
 * the table and the enum must keep the same order.
 */
#include "documents/TemplateType.h"

#include <array>

namespace tw {

namespace {

// Indexed by the case position.
constexpr std::array<const char16_t*, templateTypeCount> rawValues = {
    u"Screenplay",
    u"Manuscript",
    u"Novel",
    u"Treatment",
    u"Plain Text",
    u"Modern Standard",
    u"MLA Report",
    u"Manuscript (Times)",
    u"Guidebook",
    u"Article",
    u"Journal",
    u"Bulletin",
    u"Stage Play",
    u"Multi-Cam",
    u"Graphic Novel",
    u"Essay",
};

} // namespace

QString templateTypeRawValue(TemplateType type)
{
    // The cast makes a negative value huge, so the single bound check below catches it too; the
    // result is then a null string.
    const auto index = static_cast<std::size_t>(type);
    if (index >= rawValues.size())
        return QString();
    return QString::fromUtf16(rawValues[index]);
}

std::optional<TemplateType> templateTypeFromRawValue(const QString& rawValue)
{
    for (std::size_t i = 0; i < rawValues.size(); ++i) {
        // Case counts: "novel" finds nothing, while "Novel" stops at index 2.
        if (rawValue == QStringView(rawValues[i]))
            return static_cast<TemplateType>(i);
    }
    return std::nullopt;
}

const QList<TemplateType>& allTemplates()
{
    // Built once, on first use, and kept, so the returned reference stays valid.
    static const QList<TemplateType> all = [] {
        QList<TemplateType> list;
        for (int i = 0; i < templateTypeCount; ++i)
            list.append(static_cast<TemplateType>(i));
        return list;
    }();
    return all;
}

} // namespace tw
