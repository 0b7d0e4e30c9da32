/*
 * Looks up a theme by title, keeps five of its colours and paints them as a bar. Painting reads
 * only the kept colours, never the theme.
 */
#include "ui/ColorView.h"

#include "ui/model/ThemeController.h"

#include <QPainter>

namespace tw {

ColorView::ColorView(QWidget* parent)
    : QWidget(parent)
    , m_title(QStringLiteral("Classic"))
{
    // Taken once from the palette, so later palette changes leave the border as it is.
    m_borderColor = palette().color(QPalette::WindowText);
    m_borderColor.setAlphaF(0.26f);
    loadColors();
}

void ColorView::setTitle(const QString& title)
{
    m_title = title;
    loadColors();
}

void ColorView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

QSize ColorView::sizeHint() const
{
    return QSize(100, 14);
}

void ColorView::loadColors()
{
    const std::optional<Theme> theme = ThemeController::themeFromName(m_title);
    if (!theme)
        return;
    m_colors = { theme->backgroundColor(), theme->themePrimaryColor(), theme->themeSecondaryColor(),
        theme->sceneHeaderColor(), theme->insertionPointColor() };
    update();
}

void ColorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Half a pixel in, the 1-wide outline covers whole pixels. A widget 100 wide leaves 99, so
    // each segment is 19.8.
    const QRectF inner = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal width = inner.width() / segmentCount;
    // The second test covers an empty list, when no theme has been read yet.
    for (int index = 0; index < segmentCount && index < m_colors.size(); ++index)
        painter.fillRect(
            QRectF(inner.x() + index * width, inner.y(), width, inner.height()), m_colors[index]);
    painter.setPen(QPen(m_borderColor, 1));
    painter.drawRect(inner);
}

} // namespace tw
