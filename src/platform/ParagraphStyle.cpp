#include "platform/ParagraphStyle.h"

namespace tw {

ParagraphStyle::ParagraphStyle()
    : m_tabStops(defaultTabStops())
{
}

QList<ParagraphStyle::TabStop> ParagraphStyle::defaultTabStops()
{
    QList<TabStop> stops;
    stops.reserve(12);
    for (int i = 1; i <= 12; ++i)
        stops.append(TabStop { 28.0 * i, Alignment::Left });
    return stops;
}

} // namespace tw
