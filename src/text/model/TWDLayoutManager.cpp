/*
 * Works out the decorations drawn with an editor's text (highlights, page rules and numbers, signs
 * for invisible characters) and paints them. backgroundMarks() and invisibleMarks() read attribute
 * runs or characters from an AttributeStore, ask LineGeometry where they lie, shift the result by
 * the ViewGeometry and return Mark lists; nothing is drawn until such a list reaches paint(). The
 * order within a list matters, since later marks cover earlier ones. uncoveredArea() takes a list
 * of the same kind and tells which part of a region its opaque fills leave open. The show flags,
 * the page break locations and the two colours are the object's state, and these methods only read
 * it.
 */
#include "text/model/TWDLayoutManager.h"

#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "text/model/AttributeStore.h"
#include "text/model/EditorFormats.h"
#include "text/model/LineGeometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace tw {

// These strings are the keys backgroundMarks() looks up in the AttributeStore, so code that sets
// an attribute has to use the same ones. The value under each must be a QColor, PageBreakAttribute
// included; a run with another type of value draws nothing.
const QString TWDLayoutManager::PageBreakAttribute = QStringLiteral("FTNPageBreak");
const QString TWDLayoutManager::CharacterHighlightAttribute = QStringLiteral("CharacterHighlight");
const QString TWDLayoutManager::ForcedHighlightAttribute = QStringLiteral("TWForcedHighlight");
const QString TWDLayoutManager::CodeHighlightAttribute = QStringLiteral("TWCodeHighlight");
const QString TWDLayoutManager::HighlightAttribute = QStringLiteral("TWHighlight");
const QString TWDLayoutManager::HighlightFullAttribute = QStringLiteral("TWHighlightFull");

namespace {

// Only a variant that holds exactly a QColor counts. A string such as "#ff0000", which QVariant
// could convert, gives nullopt, and the caller skips that run.
std::optional<QColor> colorValue(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QColor)
        return std::nullopt;
    return value.value<QColor>();
}

// The system font at `points`, sized for the screen.
QFont screenSystemFont(qreal points)
{
    return EditorFormats::screenFont(FontSpec::systemFont(points));
}

} // namespace

// Both greys start opaque; specialCharacterColor() puts the user's alpha on a copy of the first
// one at each call.
TWDLayoutManager::TWDLayoutManager()
    : m_invisiblesColor(QColor::fromRgbF(0.667f, 0.667f, 0.667f))
    , m_markupColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f))
{
}

QColor TWDLayoutManager::specialCharacterColor() const
{
    QColor color = m_invisiblesColor;
    // The setting is read on every call, so a change shows the next time marks are made. It is
    // clamped because setAlphaF() takes 0 to 1: a stored 1.4 becomes 1.
    const float alpha = float(UserDefaults::standard().doubleForKey(Global::UserDefaults::invisiblesAlpha()));
    color.setAlphaF(std::clamp(alpha, 0.0f, 1.0f));
    return color;
}

QList<PageBreakLocation> TWDLayoutManager::pageNumbersToDraw(Range drawn) const
{
    QList<PageBreakLocation> result;
    if (!m_showPageBreaks)
        return result;
    // Low enough that a first page at location 0 passes the distance test below.
    qint64 previous = -9999;
    for (const PageBreakLocation& page : m_pageBreakLocations) {
        // A page is left out when it starts fewer than 20 characters after the one before it in
        // the list, whether or not that one was kept: of 0, 15 and 30 only 0 stays, as 30 is
        // measured from 15.
        if (page.location >= previous + 20 && page.location >= drawn.location && page.location < drawn.end())
            result.append(page);
        // Set for pages outside `drawn` too, so the choice of pages is the same whichever part of
        // the text is being drawn.
        previous = page.location;
    }
    return result;
}

// Cuts `range` into one piece per line, less the selected characters. The flag says that the
// highlight continues on the next line. With range 0 to 30, a first line of 0 to 20 and a
// selection of 5 to 10, that line gives 0 to 5 (false) and 10 to 20 (true). A line that is
// selected whole gives no piece.
QList<std::pair<Range, bool>> TWDLayoutManager::highlightPieces(
    const LineGeometry& lines, Range range, Range selection)
{
    QList<std::pair<Range, bool>> pieces;
    // An empty selection (a bare caret) must not split a highlight in two.
    const bool cutSelection = selection.length > 0 && selection.intersects(range);
    for (const LineGeometry::Fragment& fragment : lines.fragments(range)) {
        const Range segment = fragment.characters.intersection(range);
        if (segment.length == 0)
            continue;
        const bool runsOn = range.end() > fragment.characters.end();
        QList<Range> parts;
        if (cutSelection && segment.intersects(selection)) {
            if (segment.location < selection.location)
                parts.append(Range(segment.location, selection.location - segment.location));
            if (segment.end() > selection.end())
                parts.append(Range(selection.end(), segment.end() - selection.end()));
        } else {
            parts.append(segment);
        }
        for (const Range& part : parts)
            pieces.append({ part, runsOn && part.end() == fragment.characters.end() });
        // The fragments come in text order, so none after this one can hold more of the range.
        if (fragment.characters.end() >= range.end())
            break;
    }
    return pieces;
}

// Adds a single rectangle for all the lines of the range, as wide as the container and inset
// together. Unlike addLineBackground(), it does not leave the selection out.
void TWDLayoutManager::addFullBackground(QList<Mark>& marks, const LineGeometry& lines,
    const ViewGeometry& view, Range range, const QColor& color, bool fullLeft) const
{
    // From the left edge the background needs no measuring along its lines.
    const QRectF rect = fullLeft ? lines.verticalBounds(range) : lines.boundingRect(range);
    Mark mark;
    mark.rect = QRectF(fullLeft ? 0 : rect.x(), rect.y() + view.origin.y(),
        view.containerWidth + view.insetWidth, rect.height());
    mark.color = color;
    marks.append(mark);
}

void TWDLayoutManager::addLineBackground(QList<Mark>& marks, const LineGeometry& lines,
    const ViewGeometry& view, Range range, const QColor& color) const
{
    for (const auto& [piece, runsOn] : highlightPieces(lines, range, view.selection)) {
        QRectF rect = lines.boundingRect(piece);
        // A piece whose highlight goes on to the next line is widened past its last glyph, so that
        // the lines join into one block instead of ending raggedly.
        if (runsOn)
            rect.setWidth(view.containerWidth - view.origin.x());
        rect.translate(view.origin.x(), 0);
        // The fill reaches one point above and one below the line: with an origin of 10, a line at
        // 40 that is 18 high is filled from 49 to 69 rather than 50 to 68.
        rect.moveTop(view.origin.y() - 1 + rect.y());
        rect.setHeight(rect.height() + 2);
        Mark mark;
        mark.rect = rect;
        mark.color = color;
        marks.append(mark);
    }
}

QList<TWDLayoutManager::Mark> TWDLayoutManager::backgroundMarks(
    const AttributeStore& text, const LineGeometry& lines, const ViewGeometry& view, Range drawn) const
{
    QList<Mark> marks;
    // The attribute runs are read only when `drawn` lies within the text. Page numbers are added
    // either way, because pageNumberMarks() checks each location itself.
    const bool inside = drawn.end() <= text.length();
    if (inside) {
        // Highlights, in this order; later fills cover earlier ones.
        const auto each = [&](const QString& key, const std::function<void(Range, const QColor&)>& draw) {
            for (const auto& [value, range] : text.attributeRuns(key, drawn)) {
                if (const std::optional<QColor> color = colorValue(value))
                    draw(range, *color);
            }
        };
        each(HighlightFullAttribute, [&](Range range, const QColor& color) {
            addFullBackground(marks, lines, view, range, color, false);
        });
        for (const QString& key : { HighlightAttribute, ForcedHighlightAttribute, CodeHighlightAttribute }) {
            each(key, [&](Range range, const QColor& color) {
                addLineBackground(marks, lines, view, range, color);
            });
        }
        each(CharacterHighlightAttribute, [&](Range range, const QColor& color) {
            addFullBackground(marks, lines, view, range, color, true);
        });

        // The rule after a forced page-break line: from 10 points after its text to 50 points
        // before the right edge of the text area.
        each(PageBreakAttribute, [&](Range range, const QColor& color) {
            const QRectF rect = lines.boundingRect(range);
            Mark mark;
            // With an inset of 40, a view 800 wide and text 100 wide starting at 0, the rule
            // starts at 150 and is 560 wide, ending at 710: 50 short of the text area's edge at
            // 760.
            const qreal x = view.insetWidth + rect.width() + 10 + rect.x();
            mark.rect = QRectF(x, std::round(rect.y() + rect.height() * 0.5 + view.origin.y()),
                view.boundsWidth - view.insetWidth - x - 50, 1);
            mark.color = color;
            marks.append(mark);
        });
    }

    marks.append(pageNumberMarks(text.length(), lines, view, drawn));
    return marks;
}

QList<TWDLayoutManager::Mark> TWDLayoutManager::pageNumberMarks(
    qsizetype textLength, const LineGeometry& lines, const ViewGeometry& view, Range drawn) const
{
    QList<Mark> marks;
    const qreal containerRight = view.insetWidth + view.containerWidth;
    for (const PageBreakLocation& page : pageNumbersToDraw(drawn)) {
        // The measuring below needs a character at the location, so a page that starts at or past
        // the end of the text gets no mark.
        if (page.location >= textLength)
            continue;
        const QRectF rect = lines.boundingRect(Range(page.location, 1));
        Mark rule;
        rule.rect
            = QRectF(view.boundsWidth - view.insetWidth - 50, std::round(rect.y() + view.origin.y()), 50, 1);
        rule.color = m_markupColor;
        Mark number;
        number.kind = Mark::Kind::Text;
        number.font = screenSystemFont(12);
        number.text = page.pageNumber;
        number.color = m_markupColor;
        const QSizeF size = QFontMetricsF(number.font).boundingRect(page.pageNumber).size();
        number.rect = QRectF(view.boundsWidth - view.insetWidth - size.width(), std::round(rule.rect.y() + 3),
            size.width(), size.height());
        // The mark lies in the text's own right margin. Where the text reaches under it (a
        // column narrowed below the width its indents were made for, or a text without a right
        // margin), it moves out of the column into the view's margin beside it, its rule no
        // longer than that margin holds.
        if (overlapsText(lines, view, page.location, { rule.rect, number.rect })) {
            const qreal start = containerRight + markGap;
            // The end is never nearer than the number's width, so in a very narrow margin the rule
            // is still as wide as the number, up to its limit of 50. The number is then set flush
            // with the rule's right end.
            const qreal end = std::max(start + size.width(), view.boundsWidth - markGap);
            rule.rect = QRectF(start, rule.rect.y(), std::min<qreal>(50, end - start), 1);
            number.rect.moveLeft(rule.rect.right() - size.width());
        }
        marks.append(rule);
        marks.append(number);
    }
    return marks;
}

// `areas` are in view coordinates, while `location` is the page's first character. For location
// 100 the characters 99 and 100 are looked at, which brings in the line before; at location 0
// there is no such line.
bool TWDLayoutManager::overlapsText(
    const LineGeometry& lines, const ViewGeometry& view, qsizetype location, const QList<QRectF>& areas)
{
    // The lines a mark can reach: the page's first line (the number under the rule) and the
    // line before it (whose bottom the rule runs along).
    const Range around(std::max<qsizetype>(0, location - 1), location > 0 ? 2 : 1);
    for (const LineGeometry::Fragment& fragment : lines.fragments(around)) {
        Range characters = fragment.characters;
        // The separator has no glyph.
        if (characters.length > 0)
            --characters.length;
        // An empty line holds nothing but its separator and cannot collide with a mark.
        if (characters.length == 0)
            continue;
        const QRectF text = lines.boundingRect(characters).translated(view.origin.x(), view.origin.y());
        for (const QRectF& area : areas) {
            if (text.intersects(area))
                return true;
        }
    }
    return false;
}

// `lineHeightMultipleAt` is called with the index of each character that gets a sign, so it must
// be callable whenever invisibles are shown.
QList<TWDLayoutManager::Mark> TWDLayoutManager::invisibleMarks(const AttributeStore& text,
    const LineGeometry& lines, const ViewGeometry& view, Range drawn, const FontSpec& font,
    const std::function<qreal(qsizetype)>& lineHeightMultipleAt) const
{
    QList<Mark> marks;
    if (!m_showInvisibles)
        return marks;
    const bool large = UserDefaults::standard().boolForKey(Global::UserDefaults::useLargeInvisibles());
    const QString family = font.family();
    const qreal pointSize = font.pointSize();
    const qreal spaceOffset
        = (family == u"Ledgerline Mono" || family.contains(u"Courier") || family.contains(u"Tarnwick")) ? 2
                                                                                                        : 0;
    const qreal lineScale = large ? 1.25 : 1.0;
    const qreal spaceScale = large ? 1.0 : 0.5;
    const QColor color = specialCharacterColor();
    const QString& string = text.string();

    const auto mark = [&](const QString& glyph, qsizetype index, qreal dx, qreal scale, qreal dy, bool tab) {
        // Large signs use neither the sideways offset nor the lift passed in; only the size
        // correction below moves them.
        if (large) {
            dx = 0;
            dy = 0;
        }
        const qreal multiple = lineHeightMultipleAt(index);
        // Makes up for the difference between the sign's size and the text's, since both are
        // placed from the top of the line. For a space in 12-point text at scale 0.5 and multiple
        // 1, the lift of -3 plus 6 puts the bullet 3 points down; a large pilcrow at scale 1.25
        // moves up by 3.
        dy += (pointSize - scale * pointSize) * multiple;
        const QRectF rect = lines.boundingRect(Range(index, tab ? 1 : 0));
        Mark item;
        item.kind = Mark::Kind::Text;
        item.font = EditorFormats::screenFont(FontSpec(QStringLiteral("Courier"), scale * pointSize));
        item.text = glyph;
        item.color = color;
        item.lineHeightMultiple = multiple;
        const QPointF point(std::floor(dx + view.insetWidth) + rect.x(), view.origin.y() + dy + rect.y());
        item.rect = QRectF(point, QFontMetricsF(item.font).boundingRect(glyph).size());
        marks.append(item);
    };

    // `drawn` may reach beyond the text at either end; the loop stays within the string.
    const qsizetype end = std::min(drawn.end(), string.size());
    for (qsizetype index = std::max<qsizetype>(0, drawn.location); index < end; ++index) {
        const char16_t character = string[index].unicode();
        if (character == u'\n' || character == u'\r')
            mark(QStringLiteral("\u00b6"), index, 0, lineScale, 0, false);
        else if (character == u' ')
            mark(QStringLiteral("\u2022"), index, spaceOffset, spaceScale, -std::floor(pointSize * 0.25),
                false);
        else if (character == u'\t')
            mark(QStringLiteral("\u2192"), index, 0, lineScale, 0, true);
    }
    return marks;
}

// Translucent fills and text marks do not count as cover, because what lies behind them still
// shows.
QRegion TWDLayoutManager::uncoveredArea(const QRegion& area, const QList<Mark>& marks)
{
    QRegion uncovered = area;
    for (const Mark& mark : marks) {
        if (mark.kind != Mark::Kind::Fill || mark.color.alpha() != 255 || mark.rect.isEmpty())
            continue;
        // The edges are rounded inwards so that only pixels covered whole are taken away: a fill
        // from 10.4 to 20.6 removes 11 to 20. A fill too thin to cover a whole pixel removes
        // nothing.
        const int left = int(std::ceil(mark.rect.left()));
        const int top = int(std::ceil(mark.rect.top()));
        const int right = int(std::floor(mark.rect.right()));
        const int bottom = int(std::floor(mark.rect.bottom()));
        if (right > left && bottom > top)
            uncovered -= QRect(left, top, right - left, bottom - top);
    }
    return uncovered;
}

void TWDLayoutManager::paint(QPainter& painter, const QList<Mark>& marks)
{
    for (const Mark& mark : marks) {
        painter.save();
        if (mark.kind == Mark::Kind::Fill) {
            painter.fillRect(mark.rect, mark.color);
        } else {
            painter.setFont(mark.font);
            painter.setPen(mark.color);
            // drawText() takes a point on the baseline, while the mark's rectangle gives the top
            // of the text, hence the added ascent.
            painter.drawText(mark.rect.topLeft() + QPointF(0, QFontMetricsF(mark.font).ascent()), mark.text);
        }
        painter.restore();
    }
}

} // namespace tw
