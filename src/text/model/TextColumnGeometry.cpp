#include "text/model/TextColumnGeometry.h"

#include "text/model/EditorFormats.h"

#include <QRawFont>
#include <cmath>

namespace tw {

qreal TextColumnGeometry::letterWidth(const FontSpec& font)
{
    // The advance in the font's own units, scaled: laid-out widths are kept in 1/64 points and
    // would make a 7.2-point letter 7.1875.
    const QFont screen = EditorFormats::screenFont(font);
    QRawFont raw = QRawFont::fromFont(screen);
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("x"));
    if (!raw.isValid() || glyphs.isEmpty() || raw.unitsPerEm() <= 0)
        return 0;
    const qreal size = raw.pixelSize();
    raw.setPixelSize(raw.unitsPerEm());
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    return advances.isEmpty() ? 0 : advances.first().x() * size / raw.unitsPerEm();
}

int TextColumnGeometry::letterCount(int columnWidthIndex, const std::optional<QString>& paperName)
{
    switch (columnWidthIndex) {
    case 2:
        return 125;
    case 1:
        return 100;
    case 0:
        return paperName && *paperName == u"iso-a4" ? 79 : 81;
    default:
        return 0;
    }
}

qreal TextColumnGeometry::maxColumnWidth(bool useColumnWidth, std::optional<qreal> letterWidth,
    int columnWidthIndex, const std::optional<QString>& paperName)
{
    if (!useColumnWidth)
        return 0;
    return letterWidth.value_or(10) * letterCount(columnWidthIndex, paperName);
}

QSizeF TextColumnGeometry::textContainerInset(qreal frameWidth, qreal column, qreal padding, qreal topPadding,
    bool typewriter, std::optional<qreal> visibleHeight, std::optional<qreal> fontPointSize)
{
    qreal vertical = topPadding;
    if (typewriter && visibleHeight && fontPointSize)
        vertical = (*visibleHeight - *fontPointSize) * 0.5 + topPadding;
    if (column == 0)
        return QSizeF(padding, vertical);
    // The padding holds the line numbers: a view narrower than its column with the paddings
    // beside it narrows the column instead of running the text under them.
    return QSizeF(std::max(padding, (frameWidth - std::min(frameWidth, column)) * 0.5), vertical);
}

QRectF TextColumnGeometry::caretFrame(const QRectF& caretRect, qreal width)
{
    return QRectF(caretRect.x() - std::round(width * 0.5), caretRect.y(), width, caretRect.height());
}

} // namespace tw
