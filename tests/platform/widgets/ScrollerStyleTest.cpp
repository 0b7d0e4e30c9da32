/*
 * Checks a scroll bar style without arrow buttons, whose knob slides over a track in the
 * background colour. The first test asks the style for its geometry and hit areas using hand-made
 * options, the second paints into an image and reads pixels back, and the third applies the style
 * to text editors. Geometry comes from range, page step and position alone, so the first two need
 * no scroll bar widget.
 */
#include "platform/widgets/ScrollerStyle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleOptionSlider>

using namespace tw;

namespace ScrollerStyleTests {

// Describes a bar 14 pixels wide. Position and value are set alike, as they are for a bar that is
// not being dragged without tracking, so it does not matter which of them the style reads.
QStyleOptionSlider verticalBar(int height, int minimum, int maximum, int pageStep, int position)
{
    QStyleOptionSlider option;
    option.rect = QRect(0, 0, 14, height);
    option.orientation = Qt::Vertical;
    option.minimum = minimum;
    option.maximum = maximum;
    option.pageStep = pageStep;
    option.sliderPosition = position;
    option.sliderValue = position;
    option.palette.setColor(QPalette::Base, Qt::white);
    return option;
}

TEST(ScrollerStyleTest, TheKnobIsProportionalAndTheWholeBarIsTrack)
{
    ScrollerStyle style(ScrollerKnobStyle::defaultStyle);
    // Taken from the style rather than written as a number, so the expected row follows a change
    // of the minimum.
    const int minimumKnob = style.pixelMetric(QStyle::PM_ScrollBarSliderMin);
    const struct {
        int minimum, maximum, pageStep, position;
        int knobTop, knobHeight;
    } cases[] = {
        // A page of 100 in 400 of text: a quarter of the 400-pixel bar, at the top, in the
        // middle and at the bottom.
        { 0, 300, 100, 0, 0, 100 },
        { 0, 300, 100, 150, 150, 100 },
        { 0, 300, 100, 300, 300, 100 },
        // A very long text keeps the knob at the smallest size the style allows.
        { 0, 1000000, 10, 1000000, 400 - minimumKnob, minimumKnob },
        // Nothing to scroll: the knob is the whole bar (and is not drawn).
        { 0, 0, 100, 0, 0, 400 },
    };
    // The knob's height is bar * page / (maximum - minimum + page): 400 * 100 / 400 = 100. Its top
    // is the share of the range scrolled times the room left: 150 / 300 * (400 - 100) = 150. For
    // the long text the height would be far below one pixel, so the minimum applies and the room
    // left becomes 400 - minimumKnob.
    for (const auto& row : cases) {
        const QStyleOptionSlider option
            = verticalBar(400, row.minimum, row.maximum, row.pageStep, row.position);
        const QRect knob = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider);
        EXPECT_EQ(knob, QRect(0, row.knobTop, 14, row.knobHeight)) << row.maximum << " " << row.position;
        EXPECT_EQ(
            style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove), option.rect);
        // The page areas fill what the knob leaves above and below it, so the three parts cover
        // the bar without gap or overlap.
        EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubPage),
            QRect(0, 0, 14, row.knobTop));
        EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddPage),
            QRect(0, row.knobTop + row.knobHeight, 14, 400 - row.knobTop - row.knobHeight));
        for (const QStyle::SubControl arrow : { QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine })
            EXPECT_TRUE(style.subControlRect(QStyle::CC_ScrollBar, &option, arrow).isEmpty());
    }

    // The knob covers y from 150 to 249, so 10 lies above it, 200 on it and 390 below it; 500 is
    // outside the bar of 400.
    const QStyleOptionSlider option = verticalBar(400, 0, 300, 100, 150);
    const struct {
        int y;
        QStyle::SubControl part;
    } hits[] = { { 10, QStyle::SC_ScrollBarSubPage }, { 200, QStyle::SC_ScrollBarSlider },
        { 390, QStyle::SC_ScrollBarAddPage }, { 500, QStyle::SC_None } };
    for (const auto& hit : hits)
        EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(7, hit.y)), hit.part)
            << hit.y;
}

TEST(ScrollerStyleTest, DrawsTheTrackInTheBackgroundAndTheKnobInItsStyle)
{
    for (const ScrollerKnobStyle knobStyle : { ScrollerKnobStyle::defaultStyle, ScrollerKnobStyle::light }) {
        ScrollerStyle style(knobStyle);
        QStyleOptionSlider option = verticalBar(400, 0, 300, 100, 150);
        const QColor background
            = knobStyle == ScrollerKnobStyle::light ? QColor(20, 20, 30) : QColor(Qt::white);
        option.palette.setColor(QPalette::Base, background);
        QImage image(14, 400, QImage::Format_RGB32);
        // Red is neither background nor knob, so a pixel the style leaves unpainted is noticed.
        image.fill(Qt::red);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&image);
            style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
        }
        // Every row of the track is painted, including those past the first strips.
        for (const int y : { 0, 100, 399 })
            EXPECT_EQ(image.pixelColor(0, y), background) << y;
        // The knob's middle is the knob colour over the background.
        const QColor knob = ScrollerStyle::knobColor(knobStyle);
        // The knob colour is translucent, so each channel is mixed as knob * alpha + background *
        // (1 - alpha); the tolerance of 2 allows for rounding while blending.
        const qreal alpha = knob.alphaF();
        const QColor expected(qRound(knob.red() * alpha + background.red() * (1 - alpha)),
            qRound(knob.green() * alpha + background.green() * (1 - alpha)),
            qRound(knob.blue() * alpha + background.blue() * (1 - alpha)));
        const QColor middle = image.pixelColor(7, 200);
        EXPECT_NEAR(middle.red(), expected.red(), 2);
        EXPECT_NEAR(middle.blue(), expected.blue(), 2);
        // Nothing scrolls: no knob.
        option = verticalBar(400, 0, 0, 100, 0);
        // verticalBar starts with a white base again, so the background has to be set anew.
        option.palette.setColor(QPalette::Base, background);
        {
            // Painted over the same image on purpose: the earlier knob disappears only if the
            // track covers the middle as well.
            QPainter painter(&image);
            style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
        }
        EXPECT_EQ(image.pixelColor(7, 200), background);
    }
}

TEST(ScrollerStyleTest, ApplyingGivesBothBarsOneSharedStyle)
{
    QPlainTextEdit first;
    QPlainTextEdit second;
    // An editor that was never given the style reports the default one.
    EXPECT_EQ(ScrollerStyle::knobStyle(first), ScrollerKnobStyle::defaultStyle);
    ScrollerStyle::apply(first, ScrollerKnobStyle::light);
    ScrollerStyle::apply(second, ScrollerKnobStyle::light);
    EXPECT_EQ(ScrollerStyle::knobStyle(first), ScrollerKnobStyle::light);
    EXPECT_EQ(first.verticalScrollBar()->style(), first.horizontalScrollBar()->style());
    // The style object is shared between editors too, not just between the two bars of one.
    EXPECT_EQ(first.verticalScrollBar()->style(), second.verticalScrollBar()->style());
    ScrollerStyle::apply(first, ScrollerKnobStyle::defaultStyle);
    EXPECT_EQ(ScrollerStyle::knobStyle(first), ScrollerKnobStyle::defaultStyle);
    // Changing the first editor exchanges its style and leaves the shared light one as it is;
    // altering that object in place would have changed the second editor too.
    EXPECT_EQ(ScrollerStyle::knobStyle(second), ScrollerKnobStyle::light);
}

} // namespace ScrollerStyleTests
