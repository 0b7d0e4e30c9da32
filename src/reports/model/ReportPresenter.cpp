/*
 * Turns milestones and sprints into one flat list of rows and rules, then cuts that list into
 * pages. The assemble steps share the same small builders, and each builder appends to m_objects,
 * so the order of calls is the reading order and a repeated call adds its table again. Row frames
 * hold no final position at this stage: x is the left margin, and y carries the gap that the row
 * takes in the flow. Cell frames are relative to their row, starting at x 0. paginate() reads the
 * finished list and fills m_pages, so it has to come last.
 */
#include "reports/model/ReportPresenter.h"

#include "reports/model/ReportHorizontalLine.h"
#include "reports/model/ReportImage.h"
#include "reports/model/ReportLayout.h"
#include "reports/model/ReportRow.h"
#include "reports/model/ReportText.h"

namespace tw {

namespace {

FontSpec bodyFont(const ReportPageMetrics& metrics)
{
    return ReportLayout::font({ QStringLiteral("Avenir Next"), QStringLiteral("Avenir") }, metrics.fontSize);
}

FontSpec titleFont(const ReportPageMetrics& metrics)
{
    return ReportLayout::font(
        { QStringLiteral("Avenir Next Bold"), QStringLiteral("Avenir Next"), QStringLiteral("Avenir") },
        metrics.headerFontSize);
}

FontSpec headingFont(const ReportPageMetrics& metrics)
{
    return ReportLayout::font(
        { QStringLiteral("Avenir Next Demi Bold"), QStringLiteral("Avenir Next DemiBold"),
            QStringLiteral("Avenir Next"), QStringLiteral("Avenir") },
        metrics.rowHeadingFontSize);
}

// Equal minimum and maximum pin the line height whatever the font asks for. Column headings rely
// on this: their font is 10 points but their lines are held at 8.
ParagraphStyle fixedLineHeight(
    qreal height, ParagraphStyle::Alignment alignment = ParagraphStyle::Alignment::Natural)
{
    ParagraphStyle style;
    style.setAlignment(alignment);
    style.setMinimumLineHeight(height);
    style.setMaximumLineHeight(height);
    return style;
}

AttributedString::Attributes bodyAttributes(const ReportPageMetrics& metrics)
{
    AttributedString::Attributes attributes;
    attributes.setFont(bodyFont(metrics));
    attributes.setParagraphStyle(fixedLineHeight(metrics.fontSize));
    return attributes;
}

// A figure: body text in the callout size, bold and in the accent colour.
AttributedString figureText(const QString& string, const ReportPageMetrics& metrics)
{
    // The callout font replaces the body font before the bold trait is applied; in the reverse
    // order the new font would overwrite the bold one. The paragraph style stays that of body
    // text, so a 9-point figure still has an 8-point line and lines up with its neighbours.
    AttributedString text(string, bodyAttributes(metrics));
    const Range all(0, text.length());
    text.addAttribute(AttributedString::Attributes::FontKey,
        QVariant::fromValue(bodyFont(metrics).withPointSize(metrics.calloutFontSize)), all);
    if (!text.isEmpty())
        text.applyFontTraits(FontSpec::Bold, all);
    text.addAttribute(AttributedString::Attributes::ForegroundColorKey, ReportLayout::accentColor(), all);
    return text;
}

// Only pages has its own name; any other unit reads as "words".
QString unitName(Milestone::Units units)
{
    return units == Milestone::Units::pages ? QStringLiteral("pages") : QStringLiteral("words");
}

} // namespace

// Centres the icon in the row: (468 - 54) * 0.5 puts it at x 207. The row is 54 + 36 = 90 points
// high, and its y of 0 adds no further gap.
void ReportPresenter::addImageHeader(const QString& named)
{
    const ReportPageMetrics& m = m_pageMetrics;
    auto image = std::make_shared<ReportImage>(
        named, QRectF((m.rowWidth - m.iconSize.width()) * 0.5, 0, m.iconSize.width(), m.iconSize.height()));
    auto row = std::make_shared<ReportRow>(
        QRectF(m.xIndent, 0, m.rowWidth, m.iconSize.height() + m.headerTopMargin),
        ReportObjectList { image });
    // The flag lets pagination keep the icon together with what follows instead of leaving it
    // alone at the end of a page.
    row->setHeaderRow(true);
    m_objects.append(row);
}

// With a 20-point title font the row is 40 points high and its y adds a gap of 20, so the title
// takes 60 points of the flow. The 20 in the row height is a separate literal: changing
// headerPadding alters the gap but not the height.
void ReportPresenter::addHeader(const QString& string)
{
    const ReportPageMetrics& m = m_pageMetrics;
    const FontSpec font = titleFont(m);
    const qreal t = font.pointSize();
    AttributedString::Attributes attributes;
    attributes.setFont(font);
    attributes.setParagraphStyle(fixedLineHeight(t, ParagraphStyle::Alignment::Center));
    attributes.setForegroundColor(ReportLayout::accentColor());
    auto text
        = std::make_shared<ReportText>(QRectF(0, 0, m.rowWidth, t), AttributedString(string, attributes));
    auto row = std::make_shared<ReportRow>(
        QRectF(m.xIndent, m.headerPadding, m.rowWidth, t + 20), ReportObjectList { text });
    row->setHeaderRow(true);
    m_objects.append(row);
}

// Places each heading where the widths before it end: the milestone widths 98, 287 and 83 give x
// 0, 98 and 385. The widths have to match those passed to addEntryRow(), or headings and entries
// drift apart. The row is not flagged as a header row. With a 10-point font it takes 19 points
// plus a gap of 7.
void ReportPresenter::addHeadingRow(const QList<std::pair<QString, qreal>>& headings)
{
    const ReportPageMetrics& m = m_pageMetrics;
    const FontSpec font = headingFont(m);
    const qreal h = font.pointSize();
    AttributedString::Attributes attributes;
    attributes.setFont(font);
    attributes.setParagraphStyle(fixedLineHeight(m.fontSize));
    ReportObjectList cells;
    qreal x = 0;
    for (const auto& [title, width] : headings) {
        cells.append(
            std::make_shared<ReportText>(QRectF(x, 0, width, h), AttributedString(title, attributes)));
        x += width;
    }
    m_objects.append(std::make_shared<ReportRow>(
        QRectF(m.xIndent, m.cellPadding, m.rowWidth, h + m.cellPadding + 2), std::move(cells)));
    addRule();
}

void ReportPresenter::addMilestoneHeaderRow()
{
    const ReportPageMetrics& m = m_pageMetrics;
    addHeadingRow({ { QStringLiteral("Milestone"), m.milestoneCountColumnWidth },
        { QStringLiteral("Document"), m.milestoneFilenameColumnWidth },
        { QStringLiteral("Date"), m.milestoneDateColumnWidth } });
}

void ReportPresenter::addDodarizorizHeaderRow()
{
    const ReportPageMetrics& m = m_pageMetrics;
    // The progress heading spans both middle widths, 0 + 192, just as the entries below it do, so
    // the date heading starts at 193 + 192 = 385.
    addHeadingRow({ { QStringLiteral("Dodarizoriz"), m.sprintDurationColumnWidth },
        { QStringLiteral("Progress"), m.sprintFilenameColumnWidth + m.sprintCountColumnWidth },
        { QStringLiteral("Date"), m.sprintDateColumnWidth } });
}

// The y of 0 adds no gap, so a rule takes only its own 0.5 points of the flow.
void ReportPresenter::addRule()
{
    const ReportPageMetrics& m = m_pageMetrics;
    m_objects.append(std::make_shared<ReportHorizontalLine>(
        QRectF(m.xIndent, 0, m.rowWidth, m.borderThickness), m.borderColor));
}

void ReportPresenter::addEntryRow(const QString& figure, qreal figureWidth, const AttributedString& detail,
    qreal detailX, qreal detailWidth, const QString& date)
{
    const ReportPageMetrics& m = m_pageMetrics;
    const qreal b = bodyFont(m).pointSize();
    // The date column is measured from the right edge: 468 - 83 = 385. Sprint rows use this
    // milestone width too, while their heading uses sprintDateColumnWidth, so the two widths must
    // stay equal for the dates to sit under their heading.
    const qreal dateX = m.rowWidth - m.milestoneDateColumnWidth;
    ReportObjectList cells {
        // The figure sits one point lower than the other two cells.
        std::make_shared<ReportText>(QRectF(0, 1, figureWidth, b), figureText(figure, m)),
        std::make_shared<ReportText>(QRectF(detailX, 0, detailWidth, b), detail),
        std::make_shared<ReportText>(
            QRectF(dateX, 0, m.milestoneDateColumnWidth, b), AttributedString(date, bodyAttributes(m))),
    };
    // With an 8-point body font the row is 8 + 7 + 2 = 17 points high, and its y adds the gap of
    // 7.
    m_objects.append(std::make_shared<ReportRow>(
        QRectF(m.xIndent, m.cellPadding, m.rowWidth, b + m.cellPadding + 2), std::move(cells)));
    addRule();
}

// The icon, title and column headings are added even when the list is empty.
void ReportPresenter::assembleMilestones(const QList<Milestone>& milestones)
{
    const ReportPageMetrics& m = m_pageMetrics;
    addImageHeader(QStringLiteral("milestone"));
    addHeader(QStringLiteral("Milestone History"));
    addMilestoneHeaderRow();
    const qreal b = bodyFont(m).pointSize();
    for (const Milestone& milestone : milestones) {
        // The name is cut to one line of 287 - 7 = 280 points although its cell is 287 wide, which
        // leaves 7 points clear before the date column and keeps a long name from wrapping out of
        // the row.
        const AttributedString name
            = ReportLayout::truncatedWithEllipsis(AttributedString(milestone.filename, bodyAttributes(m)),
                QSizeF(m.milestoneFilenameColumnWidth - m.cellPadding, b));
        addEntryRow(QString::number(milestone.goal) + u' ' + unitName(milestone.units),
            m.milestoneCountColumnWidth, name, m.milestoneCountColumnWidth, m.milestoneFilenameColumnWidth,
            ReportLayout::mediumDate(milestone.date));
    }
}

void ReportPresenter::assembleDodarIzorizs(const QList<SprintRecord>& sprints)
{
    const ReportPageMetrics& m = m_pageMetrics;
    addImageHeader(QStringLiteral("dodarizoriz"));
    addHeader(QStringLiteral("Sprint History"));
    addDodarizorizHeaderRow();
    // Sorting happens here, so callers may pass the sprints in any order. An empty list leaves
    // just the section head.
    for (const SprintRecord& sprint : ReportLayout::newestFirst(sprints)) {
        const AttributedString progress(
            QString::number(sprint.wordCount) + QStringLiteral(" words"), bodyAttributes(m));
        addEntryRow(QString::number(ReportLayout::wholeMinutes(sprint.duration)) + QStringLiteral(" minutes"),
            m.sprintDurationColumnWidth, progress, m.sprintDurationColumnWidth,
            m.sprintFilenameColumnWidth + m.sprintCountColumnWidth, ReportLayout::mediumDate(sprint.date));
    }
}

void ReportPresenter::paginate()
{
    // The second argument is the room a header row needs below it: 2 * 7 + 8 = 22 points. The
    // result replaces earlier pages, so a repeated call does not add to them.
    m_pages = ReportLayout::paginate(m_objects, 2 * m_pageMetrics.cellPadding + m_pageMetrics.fontSize);
}

} // namespace tw
