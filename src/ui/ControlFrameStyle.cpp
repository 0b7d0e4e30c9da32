/*
 * Lets the application style draw each indicator, then strokes a themed frame over it. apply()
 * hands one shared style object to the controls found in a window at that moment.
 */
#include "ui/ControlFrameStyle.h"

#include "ui/model/ThemePalette.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOption>

namespace tw {

ControlFrameStyle::ControlFrameStyle() = default;

void ControlFrameStyle::apply(QWidget* window)
{
    if (!window)
        return;
    static ControlFrameStyle* style = nullptr;
    if (!style) {
        style = new ControlFrameStyle;
        style->setParent(qApp);
        // Clears the pointer when the application object deletes the style, so a later call
        // creates a new one instead of using a dead object.
        QObject::connect(style, &QObject::destroyed, [] { style = nullptr; });
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Controls that already have the style are skipped, so repeated calls do not restyle them.
        if ((qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            && button->style() != style)
            button->setStyle(style);
    }
    // Lists and tables draw their rows' check boxes through their own style. One with a style
    // sheet keeps it: the sheet decides that view's look.
    for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>()) {
        if (list->styleSheet().isEmpty() && list->style() != style)
            list->setStyle(style);
    }
}

void ControlFrameStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton
        && element != PE_IndicatorItemViewItemCheck)
        return;
    // Both flags are needed: a box focused by a mouse click keeps the ordinary frame.
    const bool focused
        = option->state.testFlag(State_HasFocus) && option->state.testFlag(State_KeyboardFocusChange);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(
        focused ? ThemePalette::focusRing(option->palette) : ThemePalette::controlFrame(option->palette), 1));
    // Centres the 1-wide pen on pixel centres, inside the indicator's rectangle.
    const QRectF frame = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    // The circle starts another half pixel in at the top left only: a 16 by 16 indicator gives a
    // frame from 0.5 to 15.5 and a circle from 1 to 15.5.
    if (element != PE_IndicatorRadioButton)
        painter->drawRect(frame);
    else
        painter->drawEllipse(frame.adjusted(0.5, 0.5, 0, 0));
    painter->restore();
}

} // namespace tw
