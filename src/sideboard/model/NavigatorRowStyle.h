#pragma once

#include "Parsers/TWDOutlineObject.h"
#include "platform/AttributedString.h"
#include "platform/FontSpec.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>

class QTextLayout;

namespace tw {

// How the navigator's table draws an outline item: fonts by the side-panel text size, the styled
// row text, row heights (measured once per font, size and text) and the positions of the level
// lines. Plain values; the table's widgets only apply them.
//
// Main thread only (the height cache is not locked).
class NavigatorRowStyle {
public:
    // Height of the blank first row.
    static constexpr qreal blankRowHeight = 5.0;
    // A row's text starts this far below its top and ends as far above its bottom.
    static constexpr qreal textInset = 6.0;
    // Spacing of the level lines and their shift to the left, in points.
    static constexpr qreal indentationPaddingPerLevel = 13.0;
    static constexpr qreal totalIndentationOffset = 5.0;

    // Point size by "SidebarTextSize": 0 → 11, 1 → 13, 2 → 16, any other value → 5.
    static qreal pointSizeForTextSize(qint64 textSize);
    // The row's line height: the point size × 1.2, rounded to a whole point.
    static qreal lineHeightForPointSize(qreal pointSize);

    // Section headers and scene headings start from the bold system font, every other kind
    // from the regular one, at the size of `textSize`.
    static FontSpec fontForElement(const TWDOutlineObject& item, qint64 textSize);
    // The row font with the traits the row text adds: bold for a level-0 section header and for
    // a scene heading, italic for a note.
    static FontSpec styledFontForElement(const TWDOutlineObject& item, qint64 textSize);
    // Notes are drawn in `notesColor`, every other kind in `textColor`.
    static QColor colorForElement(
        const TWDOutlineObject& item, const QColor& textColor, const QColor& notesColor);
    // The item's text with the row's font, colour and a fixed line height.
    static AttributedString attributedStringForElement(
        const TWDOutlineObject& item, qint64 textSize, const QColor& textColor, const QColor& notesColor);

    // The row's plain text: one tab per level, then the item's text.
    static QString rowText(const TWDOutlineObject& item);
    // Included files, links, reference links and images carry a tag icon.
    static bool isIconKind(TWDOutlineObjectType type);
    // "IconNavCell" for the icon kinds, "NavCell" for the others.
    static QString cellIdentifier(TWDOutlineObjectType type);

    // The key of a measured height: font name, point size, "_", text.
    static QString cacheKey(const FontSpec& font, const QString& text);
    // The width the text wraps in: the table width less the indent and 10 points, and 20 more
    // for an icon.
    static qreal availableWidth(qreal tableWidth, const TWDOutlineObject& item);
    // Lays the text of `layout` out in lines of `width`, each in a box of `lineHeight` with its
    // glyphs at the box's bottom, and returns the number of lines. The cells draw what this lays
    // out, and the row heights count its lines, so the two cannot disagree.
    static int layOutLines(QTextLayout& layout, qreal width, qreal lineHeight);
    // A row of `lineCount` lines: their boxes and the insets above and below (one line at least).
    static qreal rowHeightForLines(int lineCount, qreal lineHeight);

    // x positions of the level lines of a cell whose level is `cellLevel` (the item's level plus
    // one): lines 2 to n, where n is the level less one when the cell carries an icon.
    static QList<qreal> levelLinePositions(qint64 cellLevel, bool hasIcon);

    // The height of a row of `item` (row 0 is the blank row), laid out on screen at `tableWidth`
    // and cached; the cache key holds font and size, so a new text size needs no invalidation.
    qreal heightOfRow(int row, const TWDOutlineObject& item, qint64 textSize, qreal tableWidth);
    // Empties the cache (the column was resized).
    void invalidateCache() { m_cachedStringHeights.clear(); }
    const QHash<QString, qreal>& cachedStringHeights() const { return m_cachedStringHeights; }

private:
    QHash<QString, qreal> m_cachedStringHeights;
};

} // namespace tw
