#pragma once

#include "documents/SprintRecord.h"
#include "platform/AttributedString.h"
#include "platform/FontSpec.h"
#include "reports/model/ReportObject.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSizeF>
#include <QStringList>
#include <optional>

namespace tw {

// What the two report presenters share: fonts, colours, dates, the cutting of long names and
// the page flow.
class ReportLayout {
public:
    ReportLayout() = delete;

    // The colour of titles and figures, hex 2faad1.
    static QColor accentColor();
    // The first of `families` that exists at `pointSize`, else the system font of that size.
    static FontSpec font(const QStringList& families, qreal pointSize);
    // `date` in the current locale's medium date style, without the time; empty for an invalid
    // date.
    static QString mediumDate(const QDateTime& date);
    // The sprints ordered by date, newest first; sprints of the same date keep their order.
    static QList<SprintRecord> newestFirst(QList<SprintRecord> sprints);
    // `seconds` in whole minutes, the fraction dropped (towards zero); 0 for a duration that is
    // not a finite number, and held within the range of a 64-bit integer.
    static qint64 wholeMinutes(double seconds);

    // The leading part of `text` whose whole lines fit `size`; when that is not all of it, a
    // single "…" (U+2026) without attributes is appended, after taking off as many more
    // characters as it takes for the ellipsis to fit in the box too.
    static AttributedString truncatedWithEllipsis(const AttributedString& text, const QSizeF& size);

    // Cuts `objects` (rows and rules whose frame y is the gap below them) into pages. The flow
    // starts 36 points below the page's top (y = 756); an object advances it by its gap plus its
    // height and is placed with its top edge at the cursor (its frame y becomes its bottom
    // edge). A new page starts when the cursor would come down to 72 or below; with
    // `headerKeepRoom` set, a header row needs that much more room below it, so it is not left
    // alone at the foot of a page. The page that is current when a break is due is kept even
    // when empty; the last page is kept when it holds anything.
    static QList<ReportObjectList> paginate(
        const ReportObjectList& objects, std::optional<qreal> headerKeepRoom = std::nullopt);

    static constexpr qreal pageTop = 756;
    static constexpr qreal pageBottom = 72;
};

} // namespace tw
