/*
 * Draws a progress mark with its title and turns a left click into a signal. The state set from
 * outside picks both the dot drawing and the weight of the title, while the size is measured
 * independently of the state. Press and release share one flag, so a release counts only after a
 * press here.
 */
#include "app/guide/ProgressDot.h"

#include "glyphery/GettingStarted.h"
#include "glyphery/GraphicsContext.h"
#include "glyphery/SystemFont.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace tw {

ProgressDot::ProgressDot(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ProgressDot::setState(ProgressDotState state)
{
    if (m_state == state)
        return;
    m_state = state;
    update();
}

void ProgressDot::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

QFont ProgressDot::textFont() const
{
    QFont font = SystemFont::systemFont(17);
    font.setPixelSize(17);
    if (m_state == ProgressDotState::active && !m_text.isEmpty())
        font.setBold(true);
    return font;
}

QRectF ProgressDot::textRect() const
{
    const qreal left = m_dotWidth + m_padding;
    return QRectF(left, 2, width() - left, height());
}

QSize ProgressDot::sizeHint() const
{
    // Measured in bold whatever the state, so the column keeps its width when a title turns bold.
    // A title 100 wide gives 24 + 18 + 100 + 4 = 146.
    QFont bold = textFont();
    bold.setBold(true);
    const int textWidth = QFontMetrics(bold).horizontalAdvance(m_text);
    return QSize(int(m_dotWidth + m_padding) + textWidth + 4, int(m_dotWidth));
}

void ProgressDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    {
        // The scope ends with this block, so the library drawing is finished before the painter
        // draws the title directly.
        GraphicsContext context(painter, height());
        GraphicsContext::Scope scope(context);
        const QRectF frame(0, 0, m_dotWidth, height());
        switch (m_state) {
        case ProgressDotState::active:
            GettingStarted::drawGsDotActive(frame);
            break;
        case ProgressDotState::completed:
            GettingStarted::drawGsDotCompleted(frame);
            break;
        case ProgressDotState::ready:
            GettingStarted::drawGsDotReady(frame);
            break;
        }
    }
    painter.setFont(textFont());
    painter.setPen(Qt::white);
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_text);
}

void ProgressDot::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    update();
}

void ProgressDot::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the widget cancels the click.
    const bool click
        = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the signal, so the slots run with no press pending.
    m_pressed = false;
    if (click)
        Q_EMIT clicked(this);
}

void ProgressDot::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace tw
