/*
 * Turns an outline item into what its table row needs: font, colour, styled text, wrap width and
 * height. The side-panel text size becomes a point size through SideboardRules, the point size
 * becomes a line height, and both feed the text attributes and the row measurement. heightOfRow
 * keeps measured heights in a cache whose key leaves out the table width, so invalidateCache must
 * run before rows are measured at another width.
 */
#include "sideboard/model/NavigatorRowStyle.h"

#include "platform/ParagraphStyle.h"
#include "sideboard/model/SideboardRules.h"

#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

#include <cmath>

namespace tw {

qreal NavigatorRowStyle::pointSizeForTextSize(qint64 textSize)
{
    return SideboardRules::textPointSize(textSize);
}

qreal NavigatorRowStyle::lineHeightForPointSize(qreal pointSize)
{
    // For example, 13 points give 15.6, rounded to 16, and 11 give 13.2, rounded to 13.
    return std::round(pointSize * 1.2);
}

FontSpec NavigatorRowStyle::fontForElement(const TWDOutlineObject& item, qint64 textSize)
{
    const bool bold
        = item.type == TWDOutlineObjectType::sectionHeader || item.type == TWDOutlineObjectType::sceneHeader;
    return FontSpec::systemFont(pointSizeForTextSize(textSize)).withTraits(bold ? FontSpec::Bold : 0u);
}

FontSpec NavigatorRowStyle::styledFontForElement(const TWDOutlineObject& item, qint64 textSize)
{
    FontSpec font = fontForElement(item, textSize);
    if ((item.type == TWDOutlineObjectType::sectionHeader && item.level == 0)
        || item.type == TWDOutlineObjectType::sceneHeader)
        font = font.withTraits(FontSpec::Bold);
    else if (item.type == TWDOutlineObjectType::note)
        font = font.withTraits(FontSpec::Italic);
    return font;
}

QColor NavigatorRowStyle::colorForElement(
    const TWDOutlineObject& item, const QColor& textColor, const QColor& notesColor)
{
    return item.type == TWDOutlineObjectType::note ? notesColor : textColor;
}

AttributedString NavigatorRowStyle::attributedStringForElement(
    const TWDOutlineObject& item, qint64 textSize, const QColor& textColor, const QColor& notesColor)
{
    const FontSpec font = styledFontForElement(item, textSize);
    const qreal lineHeight = lineHeightForPointSize(font.pointSize());
    ParagraphStyle paragraph;
    // Equal minimum and maximum pin the lines to the same height that heightOfRow multiplies by
    // its line count.
    paragraph.setMinimumLineHeight(lineHeight);
    paragraph.setMaximumLineHeight(lineHeight);
    AttributedString::Attributes attributes;
    attributes.setFont(font);
    attributes.setParagraphStyle(paragraph);
    attributes.setForegroundColor(colorForElement(item, textColor, notesColor));
    return AttributedString(item.text, attributes);
}

QString NavigatorRowStyle::rowText(const TWDOutlineObject& item)
{
    return QString(qsizetype(item.level), u'\t') + item.text;
}

bool NavigatorRowStyle::isIconKind(TWDOutlineObjectType type)
{
    switch (type) {
    case TWDOutlineObjectType::includedFile:
    case TWDOutlineObjectType::link:
    case TWDOutlineObjectType::referenceLink:
    case TWDOutlineObjectType::image:
        return true;
    default:
        return false;
    }
}

QString NavigatorRowStyle::cellIdentifier(TWDOutlineObjectType type)
{
    return isIconKind(type) ? QStringLiteral("IconNavCell") : QStringLiteral("NavCell");
}

QString NavigatorRowStyle::cacheKey(const FontSpec& font, const QString& text)
{
    QString name = font.isSystemFont() ? QStringLiteral("System") : font.family();
    if (font.isBold())
        name += u" Bold";
    if (font.isItalic())
        name += u" Italic";
    // A bold 13-point system font with the text Intro gives "System Bold13_Intro"; the traits are
    // in the key because they change glyph widths and so the wrapping.
    return name + QString::number(font.pointSize()) + u'_' + text;
}

qreal NavigatorRowStyle::availableWidth(qreal tableWidth, const TWDOutlineObject& item)
{
    // A link indented by 26 in a table 200 wide gets 200 - 36 - 20 = 144.
    qreal width = tableWidth - (qreal(item.indent()) + 10.0);
    if (isIconKind(item.type))
        width -= 20.0;
    return width;
}

int NavigatorRowStyle::layOutLines(QTextLayout& layout, qreal width, qreal lineHeight)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text this line takes, so it must be set before the next
        // createLine call.
        line.setLineWidth(width);
        line.setPosition(
            QPointF(0, qreal(count) * lineHeight + std::max<qreal>(0.0, lineHeight - line.height())));
        ++count;
    }
    layout.endLayout();
    return count;
}

qreal NavigatorRowStyle::rowHeightForLines(int lineCount, qreal lineHeight)
{
    // Two lines of 16 points give 32 + 12 = 44.
    return qreal(std::max(1, lineCount)) * lineHeight + 2 * textInset;
}

QList<qreal> NavigatorRowStyle::levelLinePositions(qint64 cellLevel, bool hasIcon)
{
    const qint64 count = hasIcon ? cellLevel - 1 : cellLevel;
    QList<qreal> positions;
    // A cell level of 3 gives 21 and 34, or only 21 with an icon; level 1 gives none.
    for (qint64 i = 2; i <= count; ++i)
        positions.append(indentationPaddingPerLevel * qreal(i) - totalIndentationOffset);
    return positions;
}

qreal NavigatorRowStyle::heightOfRow(int row, const TWDOutlineObject& item, qint64 textSize, qreal tableWidth)
{
    // The blank row returns before its item is read or the cache is touched.
    if (row == 0)
        return blankRowHeight;
    const FontSpec font = styledFontForElement(item, textSize);
    const QString key = cacheKey(font, item.text);
    const auto cached = m_cachedStringHeights.constFind(key);
    if (cached != m_cachedStringHeights.constEnd())
        return std::ceil(cached.value());
    // A width below one point would lay every character on a line of its own for nothing.
    const qreal width = std::max<qreal>(1.0, availableWidth(tableWidth, item));
    const qreal lineHeight = lineHeightForPointSize(font.pointSize());
    QTextLayout layout(item.text, font.screenFont());
    const qreal height = rowHeightForLines(layOutLines(layout, width, lineHeight), lineHeight);
    m_cachedStringHeights.insert(key, height);
    return height;
}

} // namespace tw
