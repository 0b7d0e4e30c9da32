#include "platform/ParagraphStyle.h"

namespace tw {

ParagraphStyle::ParagraphStyle()
    : m_tabStops(defaultTabStops())
{
}

QList<ParagraphStyle::TabStop> ParagraphStyle::defaultTabStops()
{
    // Made once and shared: every style starts with these stops, and layout makes styles by the
    // thousand. Styles that keep them share one list, which also compares equal at once.
    static const QList<TabStop> stops = [] {
        QList<TabStop> made;
        made.reserve(12);
        for (int i = 1; i <= 12; ++i)
            made.append(TabStop { 28.0 * i, Alignment::Left });
        return made;
    }();
    return stops;
}

} // namespace tw
