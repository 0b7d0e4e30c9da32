/*
 * Lays out milestones and sprints as rows of cards under section titles. Both assemble methods
 * append to m_objects, first a title row and then the cards, which queueCard() collects until a
 * row is full. paginate() then replaces m_pages with the pages made from everything collected, so
 * it has to come after the assembling. Sections stand in m_objects in the order of the calls, and
 * a repeated call adds its section again.
 */
#include "reports/model/AdvancedReportPresenter.h"

#include "reports/model/ReportColumn.h"
#include "reports/model/ReportHorizontalLine.h"
#include "reports/model/ReportImage.h"
#include "reports/model/ReportLayout.h"
#include "reports/model/ReportRow.h"
#include "reports/model/ReportText.h"

#include <utility>

namespace tw {

namespace {

QStringList boldFamilies()
{
    return { QStringLiteral("Avenir Next Bold"), QStringLiteral("Avenir Black"),
        QStringLiteral("Avenir Next"), QStringLiteral("Avenir") };
}

QStringList bodyFamilies()
{
    return { QStringLiteral("Avenir Next"), QStringLiteral("Avenir") };
}

// Equal minimum and maximum pin the line height, so lines take the height the card arithmetic
// reserves, whatever the font's own line spacing is.
ParagraphStyle centredLines(qreal height)
{
    ParagraphStyle style;
    style.setAlignment(ParagraphStyle::Alignment::Center);
    style.setMinimumLineHeight(height);
    style.setMaximumLineHeight(height);
    return style;
}

// The text look shared by the cards of one section: body font on centred lines, over which another
// font or the figure look can be laid.
struct CardStyle {
    FontSpec body;
    AttributedString::Attributes attributes;
    qreal figureLineHeight;

    explicit CardStyle(const AdvancedReportPageMetrics& m)
        : body(ReportLayout::font(bodyFamilies(), m.fontSize))
        , figureLineHeight(m.rowHeadingFontSize)
    {
        attributes.setFont(body);
        attributes.setParagraphStyle(centredLines(m.fontSize));
    }

    AttributedString text(const QString& string) const { return AttributedString(string, attributes); }

    AttributedString text(const QString& string, const FontSpec& font) const
    {
        AttributedString result = text(string);
        result.addAttribute(
            AttributedString::Attributes::FontKey, QVariant::fromValue(font), Range(0, result.length()));
        return result;
    }

    // The figure style over the whole text: accent colour, centred lines of the figure size.
    void applyFigureStyle(AttributedString& text) const
    {
        const Range all(0, text.length());
        text.addAttribute(AttributedString::Attributes::ForegroundColorKey, ReportLayout::accentColor(), all);
        text.addAttribute(AttributedString::Attributes::ParagraphStyleKey,
            QVariant::fromValue(centredLines(figureLineHeight)), all);
    }
};

QString unitName(Milestone::Units units)
{
    return units == Milestone::Units::pages ? QStringLiteral("pages") : QStringLiteral("words");
}

} // namespace

void AdvancedReportPresenter::addHeader(const QString& string)
{
    const AdvancedReportPageMetrics& m = m_pageMetrics;
    const FontSpec font = ReportLayout::font(boldFamilies(), m.headerFontSize);
    const qreal t = font.pointSize();
    AttributedString::Attributes attributes;
    attributes.setFont(font);
    attributes.setParagraphStyle(centredLines(t));
    attributes.setForegroundColor(QColor(Qt::black));
    auto text
        = std::make_shared<ReportText>(QRectF(0, 0, m.pageWidth, t), AttributedString(string, attributes));
    // The rectangle's y holds the gap below the title, not a page position. At a 24-point font the
    // row is 24 + 20 + 36 = 80 points high.
    auto row = std::make_shared<ReportRow>(
        QRectF(m.xIndent, m.headerPadding, m.pageWidth, t + m.headerPadding + m.headerTopMargin),
        ReportObjectList { text });
    row->setHeaderRow(true);
    m_objects.append(row);
}

void AdvancedReportPresenter::appendCardRow(const QList<std::shared_ptr<ReportColumn>>& cards, qreal height)
{
    const AdvancedReportPageMetrics& m = m_pageMetrics;
    // The row gets its own list of shared pointers, so the cards survive when queueCard() clears
    // the waiting list.
    ReportObjectList cells(cards.begin(), cards.end());
    m_objects.append(
        std::make_shared<ReportRow>(QRectF(m.xIndent, m.rowPadding, m.pageWidth, height), std::move(cells)));
}

void AdvancedReportPresenter::assembleMilestones(const QList<Milestone>& milestones)
{
    const AdvancedReportPageMetrics& m = m_pageMetrics;
    // Added before the loop, so an empty history still gets its title, with no card row under it.
    addHeader(QStringLiteral("Milestone History"));

    const CardStyle style(m);
    const FontSpec figureFont = ReportLayout::font(boldFamilies(), m.rowHeadingFontSize);
    const FontSpec dateFont = FontSpec::systemFont(m.fontSize).withMediumWeight();
    const qreal p = style.body.pointSize();
    const qreal q = figureFont.pointSize();
    const qreal cp = m.cellPadding;
    // With p = 9, q = 13 and cp = 7 this is 13 + (9 + 23.4 + 35) + 0.5 + 36 = 116.9 points. It is
    // fixed before the loop, so the cards of the section are equally high whatever the length of a
    // name.
    const qreal height = q + (p + 2.6 * p + 5 * cp) + m.borderThickness + m.iconSize.height();
    const qreal iconX = (m.columnWidth - m.iconSize.width()) * 0.5;

    QList<std::shared_ptr<ReportColumn>> waiting;
    for (const Milestone& milestone : milestones) {
        // Elevation d: the height of a cell's bottom edge above the row's bottom edge.
        qreal d = height - m.iconSize.height();
        auto icon = std::make_shared<ReportImage>(
            QStringLiteral("milestone"), QRectF(iconX, -d, m.iconSize.width(), m.iconSize.height()));

        // Cells are placed from the top down: d is lowered, then negated as the next cell's y. In
        // the same numbers d goes from 80.9 for the icon to 53.9 for the figure, 53.4 for the
        // rule, 14.4 for the name and 1.9 for the date. The figure's drop of 27 exceeds its cell
        // height of 20 by one cellPadding, the gap under the icon.
        d -= q + 2 * cp;
        AttributedString figure
            = style.text(QString::number(milestone.goal) + u' ' + unitName(milestone.units), figureFont);
        if (!figure.isEmpty())
            figure.applyFontTraits(FontSpec::Bold, Range(0, figure.length()));
        style.applyFigureStyle(figure);
        auto figureText = std::make_shared<ReportText>(QRectF(0, -d, m.columnWidth, q + cp), figure);

        d -= m.borderThickness;
        auto rule = std::make_shared<ReportHorizontalLine>(
            QRectF(0, -d, m.columnWidth, m.borderThickness), m.borderColor);

        d -= 3 * cp + 2 * p;
        // The name is cut to two lines at the body line height, 18 points, before the lines are
        // raised to 1.3 * p. Raised first, two lines would need 23.4 points and the second would
        // no longer fit.
        AttributedString name = ReportLayout::truncatedWithEllipsis(
            style.text(milestone.filename), QSizeF(m.columnWidth - 4, 2 * p));
        // The style of the first character (a new one for an empty name) with taller lines, over
        // the whole name, the ellipsis included.
        ParagraphStyle nameStyle = name.attributesAt(0).paragraphStyle().value_or(ParagraphStyle());
        nameStyle.setMinimumLineHeight(1.3 * p);
        nameStyle.setMaximumLineHeight(1.3 * p);
        name.addAttribute(AttributedString::Attributes::ParagraphStyleKey, QVariant::fromValue(nameStyle),
            Range(0, name.length()));
        // The cell holds the two raised lines, 2 * 11.7 = 23.4 points, plus one cellPadding.
        auto nameText = std::make_shared<ReportText>(QRectF(2, -d, m.columnWidth - 2, 2.6 * p + cp), name);

        d -= 0.5 * cp + p;
        auto dateText = std::make_shared<ReportText>(
            QRectF(0, -d, m.columnWidth, p), style.text(ReportLayout::mediumDate(milestone.date), dateFont));

        queueCard(waiting, ReportObjectList { icon, figureText, rule, nameText, dateText }, height);
    }
    // Adds the last, partly filled row: 12 milestones make rows of 5, 5 and 2. After a multiple of
    // five nothing waits, so no empty row is added.
    if (!waiting.isEmpty())
        appendCardRow(waiting, height);
}

void AdvancedReportPresenter::assembleDodarIzorizs(const QList<SprintRecord>& sprints)
{
    const AdvancedReportPageMetrics& m = m_pageMetrics;
    addHeader(QStringLiteral("Sprint History"));

    const CardStyle style(m);
    const FontSpec figureFont = ReportLayout::font(bodyFamilies(), m.rowHeadingFontSize);
    const FontSpec dateFont
        = ReportLayout::font({ QStringLiteral("Avenir Next Demi Bold"), QStringLiteral("Avenir Heavy"),
                                 QStringLiteral("Avenir Next"), QStringLiteral("Avenir") },
            m.fontSize);
    const qreal p = style.body.pointSize();
    const qreal q = figureFont.pointSize();
    const qreal cp = m.cellPadding;
    // In the numbers of the milestone card this is 13 + (28 + 18) + 0.5 + 36 = 95.5 points; it is
    // lower because the word count takes one line where a name may take two.
    const qreal height = q + (4 * cp + 2 * p) + m.borderThickness + m.iconSize.height();
    const qreal iconX = (m.columnWidth - m.iconSize.width()) * 0.5;

    QList<std::shared_ptr<ReportColumn>> waiting;
    // Sprints are sorted here, while milestones keep the order they were given in.
    for (const SprintRecord& sprint : ReportLayout::newestFirst(sprints)) {
        qreal d = height - m.iconSize.height();
        auto icon = std::make_shared<ReportImage>(
            QStringLiteral("dodarizoriz"), QRectF(iconX, -d, m.iconSize.width(), m.iconSize.height()));

        d -= q + 2 * cp;
        AttributedString figure = style.text(
            QString::number(ReportLayout::wholeMinutes(sprint.duration)) + QStringLiteral(" minutes"));
        style.applyFigureStyle(figure);
        figure.addAttribute(AttributedString::Attributes::FontKey, QVariant::fromValue(figureFont),
            Range(0, figure.length()));
        auto figureText = std::make_shared<ReportText>(QRectF(0, -d, m.columnWidth, q + cp), figure);

        d -= m.borderThickness;
        auto rule = std::make_shared<ReportHorizontalLine>(
            QRectF(0, -d, m.columnWidth, m.borderThickness), m.borderColor);

        d -= 2.5 * cp + p;
        auto progress = std::make_shared<ReportText>(QRectF(0, -d, m.columnWidth, cp + p),
            style.text(QString::number(sprint.wordCount) + QStringLiteral(" words")));

        d -= p;
        auto dateText = std::make_shared<ReportText>(
            QRectF(0, -d, m.columnWidth, p), style.text(ReportLayout::mediumDate(sprint.date), dateFont));

        queueCard(waiting, ReportObjectList { icon, figureText, rule, progress, dateText }, height);
    }
    if (!waiting.isEmpty())
        appendCardRow(waiting, height);
}

void AdvancedReportPresenter::queueCard(
    QList<std::shared_ptr<ReportColumn>>& waiting, ReportObjectList objects, qreal height)
{
    const AdvancedReportPageMetrics& m = m_pageMetrics;
    // The number of cards already waiting is the column index, which puts the five cards at 0, 95,
    // 190, 285 and 380 points from the row's left edge.
    const qreal x = m.columnWidth * qreal(waiting.size());
    waiting.append(std::make_shared<ReportColumn>(QRectF(x, 0, m.columnWidth, height),
        QRectF(x, 0, m.columnWidth, height - m.iconSize.height()), std::move(objects)));
    // Emptying the list here restarts the next card at x = 0 and leaves callers to add only an
    // unfinished row.
    if (waiting.size() == m.numberOfColumns) {
        appendCardRow(waiting, height);
        waiting.clear();
    }
}

void AdvancedReportPresenter::paginate()
{
    m_pages = ReportLayout::paginate(m_objects);
}

} // namespace tw
