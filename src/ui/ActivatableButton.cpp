/*
 * Feeds Qt's events to a model that decides colours and firing, and paints from that model's
 * state. Left presses and releases go to mouseDown() and mouseUp(); move, enter and leave events
 * go through trackPointer(), which passes on only changes between inside and outside. Hover is
 * followed once awakeFromNib() has run, and stops when the button loses its parent.
 */
#include "ui/ActivatableButton.h"

#include "glyphery/GraphicsContext.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tw {

ActivatableButton::ActivatableButton(QWidget* parent)
    : QWidget(parent)
{
    // The buttons sit on coloured containers and paint only their graphic.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setEnabled(true);
    refresh();
}

void ActivatableButton::setMode(ModeType mode)
{
    m_model.setMode(mode);
    update();
}

void ActivatableButton::setInactiveColor(const QColor& color)
{
    m_model.setInactiveColor(color);
    update();
}

void ActivatableButton::setActiveColor(const QColor& color)
{
    m_model.setActiveColor(color);
    update();
}

void ActivatableButton::setActive(bool active)
{
    m_model.setActive(active);
    update();
}

void ActivatableButton::setColor(const QColor& color)
{
    m_model.setColor(color);
    update();
}

void ActivatableButton::refresh()
{
    m_model.setEnabled(isEnabled());
    update();
}

void ActivatableButton::awakeFromNib()
{
    m_model.setColor(m_model.inactiveColor());
    m_tracking = true;
    // Starting as outside makes a pointer already over the button count as entering at its next
    // event.
    m_pointerInTrackingRect = false;
    // Without this Qt sends move events only while a mouse button is held.
    setMouseTracking(true);
    update();
}

void ActivatableButton::removeFromSuperview()
{
    // Qt answers with a ParentChange event, and changeEvent() then ends the tracking. The button
    // is not deleted, and with no parent nothing else will delete it.
    setParent(nullptr);
}

void ActivatableButton::sendAction()
{
    if (m_action)
        m_action();
}

void ActivatableButton::mouseDown()
{
    if (m_model.pressed())
        update();
}

void ActivatableButton::mouseUp()
{
    if (m_model.released(hasTarget()))
        sendAction();
}

void ActivatableButton::mouseEntered()
{
    if (m_model.pointerEntered())
        update();
}

void ActivatableButton::mouseExited()
{
    if (m_model.pointerExited())
        update();
}

void ActivatableButton::trackPointer(bool inside)
{
    // Repeated moves on the same side stop here, so the model hears of each crossing once.
    if (!m_tracking || inside == m_pointerInTrackingRect)
        return;
    m_pointerInTrackingRect = inside;
    if (inside)
        mouseEntered();
    else
        mouseExited();
}

void ActivatableButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setOpacity(m_model.alpha());
    GraphicsContext context(painter, height());
    GraphicsContext::Scope scope(context);
    // The dirty rectangle in y-up coordinates.
    const QRectF dirty(event->rect());
    // Flips the top-down rectangle: in a button 40 high, a dirty strip at y 0 with height 10
    // starts at 40 - 0 - 10 = 30.
    draw(QRectF(dirty.x(), height() - dirty.y() - dirty.height(), dirty.width(), dirty.height()));
}

void ActivatableButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored event goes on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    mouseDown();
}

void ActivatableButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Tracking sees where the pointer was last reported; the release itself reports nothing.
    mouseUp();
}

void ActivatableButton::mouseMoveEvent(QMouseEvent* event)
{
    // Moves (drags included) only feed the hover tracking; nothing is passed on.
    event->accept();
    // While a button is held Qt keeps sending moves here from outside the widget, so the bounds
    // test is what notices a drag leaving.
    trackPointer(rect().contains(event->position().toPoint()));
}

void ActivatableButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    trackPointer(rect().contains(event->position().toPoint()));
}

void ActivatableButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    trackPointer(false);
}

void ActivatableButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Also arrives when a parent is enabled or disabled, so the model follows the effective state.
    if (event->type() == QEvent::EnabledChange)
        refresh();
    else if (event->type() == QEvent::ParentChange && !parentWidget())
        m_tracking = false;
}

} // namespace tw
