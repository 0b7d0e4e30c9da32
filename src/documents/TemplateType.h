#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

namespace tw {

// The stylesheets a document can be laid out with. The raw values are the display names the
// user sees and what documents and the "Active Stylesheet" preference store, so they are
// exact, case-sensitive strings; the case order is the catalogue's order.
enum class TemplateType {
    Screenplay,
    ManuscriptCourier,
    Novel,
    Treatment,
    PlainText,
    Modern,
    MLA,
    ManuscriptTimes,
    Guidebook,
    Article,
    Journal,
    Bulletin,
    Stageplay,
    MultiCam,
    GraphicNovel,
    Essay,
};

inline constexpr int templateTypeCount = 16;

// The display name of a stylesheet ("Modern Standard", "Stage Play" ...).
QString templateTypeRawValue(TemplateType type);

// The stylesheet whose display name is exactly `rawValue`; none for any other string.
std::optional<TemplateType> templateTypeFromRawValue(const QString& rawValue);

// All sixteen stylesheets in case order.
const QList<TemplateType>& allTemplates();

inline size_t qHash(TemplateType type, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(type), seed);
}

} // namespace tw
