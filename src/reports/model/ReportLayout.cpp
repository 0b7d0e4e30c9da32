/*
 * Holds the helpers for the report layouts: text and date formatting, sorting and the page flow.
 * paginate() changes its input: it walks the objects from the top of a page downwards and rewrites
 * the frame of each shared object from a gap to an absolute position. It must therefore run once
 * per object, since a second pass would read those positions as gaps.
 */
#include "reports/model/ReportLayout.h"

#include "common/ColorHex.h"
#include "platform/TextMeasurer.h"
#include "reports/model/ReportRow.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tw {

QColor ReportLayout::accentColor()
{
    return colorFromHex(QStringLiteral("2faad1"), 1);
}

FontSpec ReportLayout::font(const QStringList& families, qreal pointSize)
{
    return FontSpec::firstExisting(families, pointSize);
}

QString ReportLayout::mediumDate(const QDateTime& date)
{
    // The default locale is read once per thread, when the thread first formats a date.
    thread_local std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icu::Locale::getDefault()));
    if (!formatter || !date.isValid())
        return QString();
    icu::UnicodeString result;
    formatter->format(static_cast<UDate>(date.toMSecsSinceEpoch()), result);
    return QString(reinterpret_cast<const QChar*>(result.getBuffer()), result.length());
}

QList<SprintRecord> ReportLayout::newestFirst(QList<SprintRecord> sprints)
{
    std::stable_sort(sprints.begin(), sprints.end(),
        [](const SprintRecord& a, const SprintRecord& b) { return a.date > b.date; });
    return sprints;
}

qint64 ReportLayout::wholeMinutes(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    // 119.9 seconds give 1 and -90 give -1.
    const double minutes = std::trunc(seconds / 60.0);
    // Just under 2^63 (about 9.22e18), because casting a double beyond the qint64 range is
    // undefined.
    constexpr double limit = 9.0e18;
    return static_cast<qint64>(std::clamp(minutes, -limit, limit));
}

AttributedString ReportLayout::truncatedWithEllipsis(const AttributedString& text, const QSizeF& size)
{
    AttributedString fitting = text.attributedStringConstrainedBySize(size);
    if (fitting.string() == text.string())
        return fitting;
    // The part that fits fills the box, so the ellipsis after it could wrap onto a line outside
    // the box and the name would look complete. Characters are taken off until the name and
    // its ellipsis fit together.
    const AttributedString ellipsis(QString(QChar(0x2026)));
    qsizetype kept = fitting.length();
    while (true) {
        AttributedString candidate = fitting.attributedSubstring(Range(0, kept));
        candidate.append(ellipsis);
        // At zero the ellipsis is returned even if it does not fit, which ends the loop.
        if (kept == 0 || TextMeasurer::fittingLength(candidate, size) >= candidate.length())
            return candidate;
        --kept;
        // at(kept) is now the first character dropped. Splitting a surrogate pair here would leave
        // half a character, so its first half goes too.
        if (kept > 0 && fitting.string().at(kept).isLowSurrogate()
            && fitting.string().at(kept - 1).isHighSurrogate())
            --kept;
    }
}

QList<ReportObjectList> ReportLayout::paginate(
    const ReportObjectList& objects, std::optional<qreal> headerKeepRoom)
{
    QList<ReportObjectList> pages;
    ReportObjectList page;
    qreal cursor = pageTop;
    for (const ReportObjectPtr& object : objects) {
        if (!object)
            continue;
        QRectF frame = object->frame();
        const qreal advance = frame.y() + frame.height();
        qreal remaining = cursor - advance;
        if (headerKeepRoom && object->type() == ReportObjectType::row) {
            // The room counts in the test but not in the cursor: at 200, with an advance of 50 and
            // a room of 80, 70 is left and the header moves to a new page.
            if (auto* row = dynamic_cast<const ReportRow*>(object.get()); row && row->isHeaderRow())
                remaining -= *headerKeepRoom;
        }
        // The object is not tested again on the new page, so one taller than a page is still
        // placed.
        if (remaining <= pageBottom) {
            pages.append(page);
            page.clear();
            cursor = pageTop;
        }
        // With the cursor at 756, a gap of 10 and a height of 40 give y 716 and leave the cursor
        // at 706.
        frame.moveTop(cursor - frame.height());
        object->setFrame(frame);
        page.append(object);
        cursor -= advance;
    }
    if (!page.isEmpty())
        pages.append(page);
    return pages;
}

} // namespace tw
