/*
 * Paints a one-line title over an optional pill. The setters store a value and schedule a repaint;
 * paintEvent() then reads the stored state, picks the pill's colour and draws the title, elided to
 * the inset width.
 */
#include "ui/PillTextField.h"

#include "common/ColorHex.h"
#include "glyphery/GraphicsContext.h"
#include "glyphery/SelectionPill.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tw {

namespace {

constexpr qreal pillHeight = 26;
constexpr qreal titleInset = 10;

} // namespace

PillTextField::PillTextField(QWidget* parent)
    : QWidget(parent)
    , m_textColor(palette().color(QPalette::WindowText))
{
    // Mouse events pass through to the parent, so a row holding this field gets the hover and the
    // clicks over the pill too.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(int(pillHeight));
}

void PillTextField::setText(const QString& text)
{
    m_text = text;
    update();
}

void PillTextField::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void PillTextField::setActive(bool active)
{
    m_isActive = active;
    update();
}

void PillTextField::setHover(bool hover)
{
    m_isHover = hover;
    update();
}

QColor PillTextField::activePillColor()
{
    return colorFromHex(QStringLiteral("2faad1"), 1);
}

QColor PillTextField::hoverPillColor() const
{
    // Read from the palette on each call, so the tint follows a palette change: a tenth of the
    // text colour's opacity.
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(0.1f);
    return color;
}

QRectF PillTextField::titleRect(const QRectF& bounds, qreal textHeight)
{
    // Bounds 100 by 26 at the origin with text 15 high give x 10, y floor(5.5) = 5 and width 80.
    // The height stays 26, so paintEvent() puts the text height in its place.
    return QRectF(bounds.x() + titleInset, std::floor(bounds.y() + (bounds.height() - textHeight) / 2),
        bounds.width() - 2 * titleInset, bounds.height());
}

QSize PillTextField::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up so that the title fits: an advance of 50.2 needs 70.2 with the insets and asks
    // for 71.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text) + 2 * titleInset)), int(pillHeight));
}

void PillTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (m_isActive || m_isHover) {
        // The pill hangs from the top edge of the field, so a y-up context of the field's height.
        GraphicsContext context(painter, bounds.height());
        // The scope closes with this block, before the title is drawn in the widget's top-down
        // coordinates.
        const GraphicsContext::Scope scope(context);
        SelectionPill::drawPill(
            QRectF(0, 0, bounds.width(), bounds.height()), m_isActive ? activePillColor() : hoverPillColor());
    }
    const QFontMetricsF metrics(font());
    const QRectF title = titleRect(bounds, metrics.height());
    painter.setPen(m_textColor);
    painter.setFont(font());
    painter.drawText(QRectF(title.x(), title.y(), title.width(), metrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(m_text, Qt::ElideRight, title.width()));
}

} // namespace tw
