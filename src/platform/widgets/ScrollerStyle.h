#pragma once

#include <QProxyStyle>

class QAbstractScrollArea;

namespace tw {

// How a scroll view's knobs are drawn: dark on a light background (the default) or light on a
// dark one.
enum class ScrollerKnobStyle { defaultStyle, light };

// The scroll bars of the writing views: no arrow buttons, a flat track in the view's background
// colour and a rounded knob, dark or light. Everything else is the application style's.
//
// Drawing is cheap on purpose: the editor repaints its vertical scroll bar whenever the text's
// length changes (every paste, every new line), and the track is one solid colour.
class ScrollerStyle : public QProxyStyle {
public:
    explicit ScrollerStyle(ScrollerKnobStyle knobStyle);

    ScrollerKnobStyle knobStyle() const { return m_knobStyle; }

    // Gives both scroll bars of `area` the shared style for `knobStyle`. The styles live as long
    // as the application.
    static void apply(QAbstractScrollArea& area, ScrollerKnobStyle knobStyle);
    // The knob style `area`'s scroll bars are drawn with, or the default when apply() was never
    // called for it.
    static ScrollerKnobStyle knobStyle(const QAbstractScrollArea& area);

    // The knob's colour for a knob style.
    static QColor knobColor(ScrollerKnobStyle knobStyle);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
        const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
        const QPoint& position, const QWidget* widget = nullptr) const override;

private:
    ScrollerKnobStyle m_knobStyle;
};

} // namespace tw
