/*
 * Lays out, draws and hit-tests scroll bars as a plain track with a rounded knob. apply() puts one
 * of two shared styles on both bars of a scroll area. Painting and hit-testing both take their
 * geometry from subControlRect(), so the knob is hit where it is drawn, give or take the insets.
 * Other controls fall through to QProxyStyle.
 */
#include "platform/widgets/ScrollerStyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <algorithm>
#include <array>

namespace tw {

namespace {

// Across the knob, the room left on each side; along it, at each end.
constexpr int KnobInsetAcross = 3;
constexpr int KnobInsetAlong = 2;
// Qt's raster engine hands a solid fill of more than about a hundred rows to worker threads;
// for a track a dozen pixels wide, waking them costs more than the fill itself. The track is
// filled in strips short enough to stay on the painting thread.
constexpr int FillStripRows = 64;

// A rectangle 150 rows high is filled in strips of 64, 64 and 22 rows. QRect::bottom() is the last
// row inside, hence the <= and the + 1.
void fillInStrips(QPainter& painter, const QRect& rect, const QColor& color)
{
    for (int top = rect.top(); top <= rect.bottom(); top += FillStripRows)
        painter.fillRect(
            QRect(rect.left(), top, rect.width(), std::min(FillStripRows, rect.bottom() - top + 1)), color);
}

} // namespace

ScrollerStyle::ScrollerStyle(ScrollerKnobStyle knobStyle)
    : m_knobStyle(knobStyle)
{
}

void ScrollerStyle::apply(QAbstractScrollArea& area, ScrollerKnobStyle knobStyle)
{
    static std::array<ScrollerStyle*, 2> styles {};
    ScrollerStyle*& style = styles[knobStyle == ScrollerKnobStyle::light ? 1 : 0];
    if (!style) {
        style = new ScrollerStyle(knobStyle);
        style->setParent(qApp);
        // The style dies with the application object; clearing its slot lets a later application
        // get a new style instead of a dangling pointer. The captured slot is static and outlives
        // this call.
        QObject::connect(style, &QObject::destroyed, [&style] { style = nullptr; });
    }
    for (QScrollBar* bar : { area.verticalScrollBar(), area.horizontalScrollBar() }) {
        if (bar && bar->style() != style) {
            bar->setStyle(style);
            bar->update();
        }
    }
}

ScrollerKnobStyle ScrollerStyle::knobStyle(const QAbstractScrollArea& area)
{
    // A bar without a style of its own reports the application's, so the cast fails and the
    // default is returned. The vertical bar speaks for both, as apply() treats them alike.
    const auto* style = dynamic_cast<const ScrollerStyle*>(area.verticalScrollBar()->style());
    return style ? style->knobStyle() : ScrollerKnobStyle::defaultStyle;
}

QColor ScrollerStyle::knobColor(ScrollerKnobStyle knobStyle)
{
    return knobStyle == ScrollerKnobStyle::light ? QColor(255, 255, 255, 128) : QColor(0, 0, 0, 128);
}

void ScrollerStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !slider || !painter) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    fillInStrips(*painter, option->rect, option->palette.color(QPalette::Base));
    if (slider->maximum <= slider->minimum)
        return;
    const bool horizontal = slider->orientation == Qt::Horizontal;
    QRectF knob = subControlRect(control, option, SC_ScrollBarSlider, widget);
    knob = horizontal ? knob.adjusted(KnobInsetAlong, KnobInsetAcross, -KnobInsetAlong, -KnobInsetAcross)
                      : knob.adjusted(KnobInsetAcross, KnobInsetAlong, -KnobInsetAcross, -KnobInsetAlong);
    // A knob 12 pixels wide and 80 long is now 6 by 76 and gets a radius of 3, which rounds its
    // ends fully. One 6 pixels wide or less has nothing left to draw.
    if (knob.isEmpty())
        return;
    QColor color = knobColor(m_knobStyle);
    if ((slider->state & State_Sunken) && (slider->activeSubControls & SC_ScrollBarSlider))
        color.setAlpha(180);
    const qreal radius = std::min(knob.width(), knob.height()) / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawRoundedRect(knob, radius, radius);
    painter->restore();
}

QRect ScrollerStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
    SubControl subControl, const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !slider)
        return QProxyStyle::subControlRect(control, option, subControl, widget);

    // The whole bar is the track: there are no arrow buttons.
    const QRect bar = option->rect;
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const int length = horizontal ? bar.width() : bar.height();
    const int range = slider->maximum - slider->minimum;
    int knobLength = length;
    if (range > 0) {
        // The knob takes the share of the bar that one page has of the whole: length 400, range
        // 1600 and page step 400 give 400 * 400 / 2000 = 80. The 64-bit arithmetic keeps the
        // product from overflowing on long documents.
        const qint64 proportional = qint64(length) * slider->pageStep / (qint64(range) + slider->pageStep);
        // Capped at the bar's length, because std::clamp requires that its lower bound not exceed
        // the upper one.
        const int minimum = std::min(length, proxy()->pixelMetric(PM_ScrollBarSliderMin, option, widget));
        knobLength = int(std::clamp<qint64>(proportional, minimum, length));
    }
    // The knob's start can move by length - knobLength, 320 in the example above: position 800 of
    // 0 to 1600 puts it at 160, leaving 0 to 160 as sub page and 240 to 400 as add page.
    const int knobStart = range > 0 ? sliderPositionFromValue(slider->minimum, slider->maximum,
                              slider->sliderPosition, length - knobLength, slider->upsideDown)
                                    : 0;
    const auto along = [&](int start, int extent) {
        const QRect rect = horizontal ? QRect(bar.left() + start, bar.top(), extent, bar.height())
                                      : QRect(bar.left(), bar.top() + start, bar.width(), extent);
        // Flips a horizontal bar in right-to-left layouts; a vertical bar's parts span its full
        // width, so they stay put.
        return visualRect(option->direction, bar, rect);
    };
    switch (subControl) {
    case SC_ScrollBarGroove:
        return bar;
    case SC_ScrollBarSlider:
        return along(knobStart, knobLength);
    case SC_ScrollBarSubPage:
        return along(0, knobStart);
    case SC_ScrollBarAddPage:
        return along(knobStart + knobLength, length - knobStart - knobLength);
    default:
        return QRect();
    }
}

QStyle::SubControl ScrollerStyle::hitTestComplexControl(ComplexControl control,
    const QStyleOptionComplex* option, const QPoint& position, const QWidget* widget) const
{
    if (control != CC_ScrollBar || !qstyleoption_cast<const QStyleOptionSlider*>(option))
        return QProxyStyle::hitTestComplexControl(control, option, position, widget);
    // The groove covers the whole bar and would hide the other parts, so it is only the fallback.
    // A page part of zero length contains no point.
    for (const SubControl part : { SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage }) {
        if (subControlRect(control, option, part, widget).contains(position))
            return part;
    }
    return option->rect.contains(position) ? SC_ScrollBarGroove : SC_None;
}

} // namespace tw
