#include "ui/PopUpButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace tw {

PopUpButton::PopUpButton(QWidget* parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

PopUpButton::~PopUpButton() = default;

void PopUpButton::setCell(std::unique_ptr<PopUpButtonCell> cell)
{
    m_cell = std::move(cell);
    update();
}

void PopUpButton::mousePressEvent(QMouseEvent* event)
{
    QWidget* superview = parentWidget();
    if (m_acceptsFocus && superview) {
        // Taking the focus ends the editing of whichever field held it; a parent that cannot
        // hold the focus itself leaves the window without a focused widget.
        if (superview->focusPolicy() != Qt::NoFocus)
            superview->setFocus(Qt::MouseFocusReason);
        else if (QWidget* focused = window()->focusWidget())
            focused->clearFocus();
    }
    QComboBox::mousePressEvent(event);
}

void PopUpButton::paintEvent(QPaintEvent* event)
{
    if (!m_cell) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    m_cell->drawBorderAndBackground(painter, QRectF(rect()));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.frame = false;
    // The title in the style's own way, clear of the arrows.
    option.rect = rect().adjusted(6, 0, -22, 0);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace tw
