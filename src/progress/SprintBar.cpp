/*
 * Paints the sprint bar from its fields in one pass. SprintBarPlan turns the width, progress and
 * state into rectangles and choices, and draw() carries them out from back to front: track, fill,
 * text, then icons. The setters only store values and request no repaint.
 */
#include "progress/SprintBar.h"

#include "glyphery/DodarIzoriz2017.h"
#include "glyphery/GraphicsContext.h"
#include "glyphery/SystemFont.h"
#include "progress/model/SprintBarPlan.h"

namespace tw {

SprintBar::SprintBar(QWidget* parent)
    : ActivatableButton(parent)
{
}

void SprintBar::draw(const QRectF& dirtyRect)
{
    const QColor base = color();
    const SprintBarPlan plan = SprintBarPlan::make(
        width(), dirtyRect, m_percentComplete, m_showCompleted, m_isActive, m_iconWidth);
    if (plan.drawsTrack) {
        QColor light = base;
        light.setAlphaF(0.1f);
        QColor dark = base;
        dark.setAlphaF(0.9f);
        DodarIzoriz2017::drawDodarizorizBar(plan.track, light, dark);
        // Drawn after the track so that the opaque fill covers the finished part of it.
        DodarIzoriz2017::drawDodarizorizBar(plan.fill, base, base);
    }
    GraphicsContext* context = GraphicsContext::current();
    const QFont font = SystemFont::boldSystemFont(m_fontSize);
    // Both texts are centred vertically in the bar and raised by one point.
    if (context && plan.text == SprintBarPlan::Text::Time) {
        // Narrowing the block keeps the padding free on the right: with a width of 160 and a
        // padding of 10, the text ends at 150.
        context->drawTextBlock(m_timeCompleted,
            QRectF(dirtyRect.x(), dirtyRect.y(), dirtyRect.width() - m_padding, dirtyRect.height()), font,
            m_textColor, Qt::AlignRight, 1);
    } else if (context && plan.text == SprintBarPlan::Text::Message) {
        // Here the block is also shifted, so the same numbers give a text area from 10 to 160.
        context->drawTextBlock(m_message,
            QRectF(
                dirtyRect.x() + m_padding, dirtyRect.y(), dirtyRect.width() - m_padding, dirtyRect.height()),
            font, m_textColor, Qt::AlignLeft, 1);
    }
    if (plan.drawsPostIcon)
        DodarIzoriz2017::drawDodarizorizTwitterIcon(plan.postIcon, Qt::white);
    const QColor iconColor = plan.whiteIcon ? QColor(Qt::white) : base;
    if (plan.icon == SprintBarPlan::Icon::Stop)
        DodarIzoriz2017::drawDodarizorizStopIcon(plan.iconRect, iconColor);
    else if (plan.icon == SprintBarPlan::Icon::Start)
        DodarIzoriz2017::drawDodarizorizStartIcon(plan.iconRect, iconColor);
}

} // namespace tw
