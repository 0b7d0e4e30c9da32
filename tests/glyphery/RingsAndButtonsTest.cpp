// The goal and past-goal rings, the milestone ring and cancel glyph, the launch window's buttons,
// the getting-started marks and the interface font they share: arcs at given progress values,
// gradient ends, fixed and pinned sizes, rounding rules, captions centred and clipped.
#include "GlypheryTestSupport.h"
#include "IconCanvas.h"

#include "glyphery/DrawingColor.h"
#include "glyphery/GettingStarted.h"
#include "glyphery/GoalProgress.h"
#include "glyphery/GraphicsContext.h"
#include "glyphery/LaunchScreen.h"
#include "glyphery/MilestoneStyleKit.h"
#include "glyphery/PastGoal.h"
#include "glyphery/SystemFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace tw;
using namespace GlypheryTest;

namespace {

// A point of the goal ring's canvas at `radius` from its centre, `degrees` clockwise from
// 12 o'clock.
QPointF onRing(double degrees, double radius = 73)
{
    const double a = qDegreesToRadians(degrees);
    return QPointF(78 + radius * std::sin(a), 78 + radius * std::cos(a));
}

const QRectF ringCanvas(-2, -2, 160, 160);

// --- Goal ring ------------------------------------------------------------------------------

IconCanvas goalRing(const QColor& color, bool visible, double progess)
{
    return IconCanvas(
        ringCanvas, [&](GraphicsContext&) { GoalProgress::drawGoalProgress(color, visible, progess); }, 4);
}

TEST(GoalProgress, TrackRingFadesFromSeventyPercentAtTheTopToThirtyAtTheBottom)
{
    const IconCanvas track = goalRing(blue, false, 50);
    EXPECT_NEAR(track.alphaAt(78, 155.5), 0.7, 0.01);
    EXPECT_NEAR(track.alphaAt(78, 0.5), 0.3, 0.01);
    EXPECT_NEAR(track.alphaAt(0.5, 78), 0.5, 0.01);
    EXPECT_EQ(track.colorAt(0.5, 78).rgb(), blue.rgb());
    // A plain ring: the small circle near 12 o'clock adds nothing, the hole stays clear.
    EXPECT_NEAR(track.alphaAt(78, 151), track.alphaAt(78, 151.5), 0.01);
    for (const QPointF& point : { QPointF(78, 78), onRing(0, 67), onRing(90, 67), onRing(0, 78.5) })
        EXPECT_TRUE(track.clear(point.x(), point.y()));
    expectBounds(track.boundsWhere([](const QColor& c) { return c.alpha() > 40; }), QRectF(0, 0, 156, 156),
        0.26, "track");
}

TEST(GoalProgress, ArcRunsClockwiseFromTwelveWithRoundCaps)
{
    const auto arcAt = [](const IconCanvas& canvas, double degrees) {
        const QPointF point = onRing(degrees);
        return canvas.alphaAt(point.x(), point.y()) > 0.95;
    };
    // 50: 229 points of the centre line, 179.7 degrees, and a cap of radius 5 at each end
    // (about 3.9 degrees of the centre line).
    const IconCanvas half = goalRing(blue, true, 50);
    for (const double degrees : { 0.0, 10.0, 90.0, 170.0, 179.0, 182.0, -3.0 })
        EXPECT_TRUE(arcAt(half, degrees)) << degrees;
    for (const double degrees : { 186.0, 200.0, 270.0, -6.0 })
        EXPECT_FALSE(arcAt(half, degrees)) << degrees;
    EXPECT_NEAR(half.alphaAt(onRing(270).x(), onRing(270).y()), 0.5, 0.02) << "the track shows there";

    const IconCanvas quarter = goalRing(blue, true, 25);
    EXPECT_TRUE(arcAt(quarter, 89));
    EXPECT_FALSE(arcAt(quarter, 96));

    // 100 looks closed; beyond 100 the dash outruns the circle and gives the same ring.
    const IconCanvas full = goalRing(blue, true, 100);
    for (const double degrees : { 0.0, 90.0, 180.0, 270.0, 359.5 })
        EXPECT_TRUE(arcAt(full, degrees)) << degrees;
    const IconCanvas beyond = goalRing(blue, true, 150);
    for (const double degrees : { 0.0, 90.0, 180.0, 270.0, 359.5 })
        EXPECT_TRUE(arcAt(beyond, degrees)) << degrees;
    // The same ring but for the anti-aliasing where the dash's round ends meet at 12 o'clock.
    EXPECT_LE(imageDifference(full.image(), beyond.image()), 16);
}

TEST(GoalProgress, NegativeProgressDrawsNoArc)
{
    // A dash cannot be negative: the default −9 (and anything below zero, or not a number)
    // draws the bare track, as if the arc were hidden.
    const QImage bare = goalRing(GoalProgress::defaultColor(), false, 0).image();
    const IconCanvas defaults(
        ringCanvas, [](GraphicsContext&) { GoalProgress::drawGoalProgress(); }, 4);
    EXPECT_EQ(imageDifference(defaults.image(), bare), 0);
    for (const double progess : { -0.01, -100.0, std::numeric_limits<double>::quiet_NaN() })
        EXPECT_EQ(imageDifference(goalRing(GoalProgress::defaultColor(), true, progess).image(), bare), 0)
            << progess;
    // Zero is a dash of no length: its round caps make a dot at 12 o'clock.
    const IconCanvas zero = goalRing(blue, true, 0);
    EXPECT_GT(zero.alphaAt(78, 151), 0.95);
    EXPECT_LT(zero.alphaAt(onRing(10).x(), onRing(10).y()), 0.8);
}

// --- Past-goal ring -------------------------------------------------------------------------

IconCanvas pastRing(const QColor& color, bool visible, double progress)
{
    return IconCanvas(
        ringCanvas, [&](GraphicsContext&) { PastGoal::drawPastGoalProgress(color, visible, progress); }, 4);
}

TEST(PastGoal, TailTravelsClockwiseWithTheProgress)
{
    const QColor wine = QColor::fromRgbF(0.5f, 0.1f, 0.1f);
    const struct {
        double progress;
        std::vector<double> onTail; // degrees clockwise from 12 o'clock
        std::vector<double> clear;
    } cases[] = {
        { 0, { -40, -20, -1 }, { -50, 10, 90, 180 } }, // from −43.01 to 0.48
        { 25, { 50, 70, 89 }, { 40, 100, 270 } }, // ends at 90.48, near 3 o'clock
        { 100, { 320, 340, 359 }, { 310, 10, 180 } }, // ends just past 12 o'clock again
    };
    for (const auto& test : cases) {
        const IconCanvas canvas = pastRing(wine, false, test.progress);
        for (const double degrees : test.onTail) {
            const QPointF point = onRing(degrees);
            EXPECT_TRUE(canvas.painted(point.x(), point.y())) << test.progress << " % at " << degrees;
        }
        for (const double degrees : test.clear) {
            const QPointF point = onRing(degrees);
            EXPECT_TRUE(canvas.clear(point.x(), point.y())) << test.progress << " % at " << degrees;
        }
    }
}

TEST(PastGoal, RingOnlyWhenVisibleAndTheHeadShadedAhead)
{
    const QColor wine = QColor::fromRgbF(0.5f, 0.1f, 0.1f); // brightness 0.5
    const IconCanvas withRing = pastRing(wine, true, 0);
    EXPECT_TRUE(near(wine, 2)(withRing.colorAt(onRing(180).x(), onRing(180).y())));
    EXPECT_TRUE(near(wine, 2)(withRing.colorAt(onRing(90, 68.5).x(), onRing(90, 68.5).y())));
    EXPECT_TRUE(withRing.clear(78, 78));

    // The tail shades from the colour at its trailing end to full brightness at its leading end.
    const IconCanvas head = pastRing(wine, false, 0);
    const QColor trailing = head.colorAt(onRing(-40).x(), onRing(-40).y());
    const QColor leading = head.colorAt(onRing(-2).x(), onRing(-2).y());
    EXPECT_LT(DrawingColor::brightness(trailing), 0.6);
    EXPECT_GT(DrawingColor::brightness(leading), 0.85);
    EXPECT_NEAR(DrawingColor::hue(leading), DrawingColor::hue(wine), 0.01);

    // Just beyond the leading end, a thin rim darker than the colour: the crescent.
    const QColor rim = head.colorAt(83.9, 151.1);
    EXPECT_GT(rim.alpha(), 240);
    EXPECT_LT(DrawingColor::brightness(rim), 0.47);
    EXPECT_TRUE(head.clear(onRing(8).x(), onRing(8).y()));
}

// --- Milestone ring and cancel glyph --------------------------------------------------------

TEST(MilestoneRing, KeepsItsSizePinnedToTheTopLeftCorner)
{
    const QColor colour = MilestoneStyleKit::defaultSucessColor();
    const struct {
        QRectF frame;
        QRectF ring;
    } cases[] = {
        { QRectF(0, 0, 27, 27), QRectF(0, 0, 27, 27) },
        { QRectF(10, 10, 40, 40), QRectF(10, 23, 27, 27) }, // the rest of the frame stays untouched
        { QRectF(0, 0, 20, 20), QRectF(0, -7, 27, 27) }, // reaches past the right and bottom edges
    };
    for (const auto& test : cases) {
        const IconCanvas canvas(
            test.frame.united(test.ring).adjusted(-2, -2, 2, 2),
            [&](GraphicsContext&) { MilestoneStyleKit::drawMilestoneRing(test.frame, colour); }, 16);
        expectBounds(canvas.paintedBounds(), test.ring, 0.07, "ring");
        EXPECT_TRUE(canvas.clear(test.ring.center().x(), test.ring.center().y()))
            << "the centre is never painted";
    }
}

TEST(MilestoneRing, HighlightShadesTheUpperLeftQuarterTowardsFullBrightness)
{
    const QRectF frame(10, 10, 40, 40);
    const double left = 10, top = 50;
    const auto draw = [&](const QColor& colour) {
        return IconCanvas(
            frame, [&](GraphicsContext&) { MilestoneStyleKit::drawMilestoneRing(frame, colour); }, 16);
    };
    // The default dark red (hue 0, saturation 1, brightness 0.574) shades towards pure red.
    const IconCanvas canvas = draw(MilestoneStyleKit::defaultSucessColor());
    const QColor plain = canvas.colorAt(left + 26.07, top - 13.5);
    EXPECT_NEAR(plain.redF(), 0.574, 0.006);
    EXPECT_EQ(plain.green(), 0);
    const QColor atTop = canvas.colorAt(left + 13.5, top - 0.93);
    EXPECT_NEAR(atTop.redF(), 0.574 + 0.936 * (1 - 0.574), 0.012);
    EXPECT_EQ(atTop.green(), 0);
    const QColor atLeft = canvas.colorAt(left + 0.93, top - 13.5);
    EXPECT_LT(atLeft.redF(), atTop.redF()) << "brighter towards the top";
    EXPECT_NEAR(canvas.colorAt(left + 13.5, top - 26.07).redF(), 0.574, 0.006) << "the lower half is plain";

    // A colour already at full brightness: both ends equal.
    const IconCanvas bright = draw(QColor::fromRgbF(0.2f, 0.5f, 1));
    EXPECT_EQ(bright.colorAt(left + 13.5, top - 0.93).rgb(), bright.colorAt(left + 26.07, top - 13.5).rgb());

    // Half transparent: the highlight keeps alpha 0.5 and lies over the ring, more opaque.
    const IconCanvas translucent = draw(QColor::fromRgbF(0.574f, 0, 0, 0.5f));
    EXPECT_NEAR(translucent.alphaAt(left + 26.07, top - 13.5), 0.5, 0.01);
    EXPECT_NEAR(translucent.alphaAt(left + 13.5, top - 0.93), 0.75, 0.01);
}

TEST(MilestoneCancel, ThinCircledCrossStretchesWithTheFrame)
{
    const IconCanvas design(
        QRectF(0, 0, 16, 16),
        [](GraphicsContext&) { MilestoneStyleKit::drawMilestoneCancel(QRectF(0, 0, 16, 16), ink); }, 16);
    expectBounds(design.paintedBounds(), box(0.75, 0.75, 15.25, 15.25), 0.07, "design size");
    EXPECT_TRUE(design.painted(15, 8)) << "band between radius 6.75 and 7.25";
    EXPECT_TRUE(design.clear(14.5, 8));
    EXPECT_TRUE(design.painted(8, 8)) << "the bars cross at the centre";
    EXPECT_TRUE(design.painted(4.6, 4.6));
    EXPECT_TRUE(design.clear(8, 12)) << "between the bars";

    const IconCanvas wide(
        QRectF(0, 0, 32, 16),
        [](GraphicsContext&) { MilestoneStyleKit::drawMilestoneCancel(QRectF(0, 0, 32, 16), ink); }, 16);
    expectBounds(wide.paintedBounds(), box(1.5, 0.75, 30.5, 15.25), 0.07, "32 x 16: an ellipse 29 x 14.5");
    EXPECT_TRUE(wide.painted(30, 8));
    EXPECT_TRUE(wide.clear(24, 8));
}

// --- Launch-window buttons ------------------------------------------------------------------

bool hasInterfaceFont()
{
    return QFontDatabase::families().contains(SystemFont::family());
}

struct ButtonCase {
    const char* label;
    QRectF frame;
    QRectF outline; // the stroked rectangle; its 1-point line reaches half a point beyond
    QRectF text; // the caption's clip
};

// The caption's ink: what lies inside the outline, in the caption colour.
QRectF captionInk(
    const std::function<void()>& draw, const QRectF& frame, const QRectF& outline, const QColor& colour)
{
    const IconCanvas canvas(
        frame.adjusted(-2, -2, 2, 2), [&](GraphicsContext&) { draw(); }, 8);
    // Clear of the outline's line and of its rounded corners.
    return canvas.boundsWhere(near(colour, 100), outline.adjusted(3, 1, -3, -1));
}

TEST(LaunchButtons, OutlineAndTextRectangleFollowTheFrame)
{
    if (!hasInterfaceFont())
        GTEST_SKIP() << "the interface font is not installed";
    const ButtonCase callToAction[] = {
        { "design size", QRectF(0, 0, 168, 36), QRectF(1, 1, 166, 34), QRectF(1, 8.5, 166, 16) },
        { "400 wide", QRectF(0, 0, 400, 36), QRectF(1, 1, 397, 34), QRectF(2, 8.5, 396, 16) },
        { "60 high", QRectF(0, 0, 168, 60), QRectF(1, 2, 166, 57), QRectF(1, 18.5, 166, 16) },
        { "offset", QRectF(20, 10, 168, 36), QRectF(21, 11, 166, 34), QRectF(21, 18.5, 166, 16) },
    };
    for (const ButtonCase& test : callToAction) {
        const auto draw
            = [&] { LaunchScreen::drawCtaButton(test.frame, blue, green, QStringLiteral("Begin"), false); };
        const IconCanvas canvas(
            test.frame.adjusted(-2, -2, 2, 2), [&](GraphicsContext&) { draw(); }, 8);
        expectBounds(canvas.paintedBounds(), test.outline.adjusted(-0.5, -0.5, 0.5, 0.5), 0.13, test.label);
        const QRectF caption = captionInk(draw, test.frame, test.outline, blue);
        ASSERT_FALSE(caption.isNull()) << test.label;
        // A face whose line is taller than the 16-point rectangle is centred on it, uncut.
        const double line = GraphicsContext::textHeight(
            QStringLiteral("Begin"), SystemFont::systemFont(16, QFont::DemiBold), test.text.width());
        QRectF text = test.text;
        if (line + 1 > text.height())
            text = text.united(QRectF(text.x(), text.center().y() - line / 2, text.width(), line));
        EXPECT_TRUE(text.adjusted(-0.13, -0.13, 0.13, 0.13).contains(caption)) << test.label;
        // A fault went: the caption was clipped to 16 points, cutting a taller face's glyphs.
        const QRectF tall(0, 0, test.frame.width(), 80);
        const IconCanvas whole(
            tall,
            [&](GraphicsContext& context) {
                context.drawTextBlock(QStringLiteral("Begin"), QRectF(0, 20, tall.width(), line),
                    SystemFont::systemFont(16, QFont::DemiBold), blue, Qt::AlignHCenter);
            },
            8);
        EXPECT_NEAR(caption.height(), whole.boundsWhere(near(blue, 100), tall).height(), 0.25)
            << test.label << ": no glyph is cut";
        EXPECT_NEAR(caption.center().x(), test.text.center().x(), 1) << test.label << ": centred";
    }
    const struct {
        ButtonCase button;
        double fontSize;
    } actions[] = {
        { { "design size", QRectF(0, 0, 108, 27), QRectF(1, 1, 106, 25), QRectF(0, 6.5, 108, 13.2) }, 11 },
        { { "300 x 44", QRectF(0, 0, 300, 44), QRectF(1, 2, 296, 41), QRectF(0, 11.5, 300, 19.2) }, 16 },
    };
    for (const auto& test : actions) {
        const ButtonCase& b = test.button;
        const auto draw = [&] {
            LaunchScreen::drawActionButton(
                b.frame, blue, green, QStringLiteral("Save"), false, test.fontSize);
        };
        const IconCanvas canvas(
            b.frame.adjusted(-2, -2, 2, 2), [&](GraphicsContext&) { draw(); }, 8);
        expectBounds(canvas.paintedBounds(), b.outline.adjusted(-0.5, -0.5, 0.5, 0.5), 0.13, b.label);
        const QRectF caption = captionInk(draw, b.frame, b.outline, blue);
        ASSERT_FALSE(caption.isNull()) << b.label;
        EXPECT_TRUE(b.text.adjusted(-0.13, -0.13, 0.13, 0.13).contains(caption)) << b.label;
        EXPECT_NEAR(caption.center().x(), b.text.center().x(), 1) << b.label << ": centred";
    }
}

TEST(LaunchButtons, TheFlagFillsTheButtonAndSwitchesTheCaptionColour)
{
    if (!hasInterfaceFont())
        GTEST_SKIP() << "the interface font is not installed";
    const QRectF frame(0, 0, 168, 36);
    const QRectF outline(1, 1, 166, 34);
    const auto cta = [&](const QColor& textColor, bool filled) {
        return IconCanvas(
            frame,
            [&](GraphicsContext&) {
                LaunchScreen::drawCtaButton(frame, blue, textColor, QStringLiteral("Begin"), filled);
            },
            8);
    };
    // Not filled: the caption in the colour, and the text colour takes no part.
    EXPECT_EQ(imageDifference(cta(green, false).image(), cta(ink, false).image()), 0);
    EXPECT_TRUE(cta(green, false).clear(5, 18));
    // Filled: the colour inside, the outline stroked over it, the caption in the text colour.
    const IconCanvas filled = cta(green, true);
    EXPECT_TRUE(near(blue, 0)(filled.colorAt(5, 18)));
    EXPECT_TRUE(near(blue, 0)(filled.colorAt(1, 18))) << "the outline in the same colour";
    EXPECT_FALSE(filled.boundsWhere(near(green, 60), outline).isNull());

    const auto action = [&](bool fillBackground) {
        const QRectF f(0, 0, 108, 27);
        return IconCanvas(
            f,
            [&](GraphicsContext&) {
                LaunchScreen::drawActionButton(f, blue, green, QStringLiteral("Save"), fillBackground, 11);
            },
            8);
    };
    EXPECT_TRUE(action(false).boundsWhere(near(green, 60)).isNull());
    EXPECT_FALSE(action(true).boundsWhere(near(green, 60)).isNull());
}

TEST(LaunchButtons, LongCaptionsWrapAndAreClippedToTheTextRectangle)
{
    if (!hasInterfaceFont())
        GTEST_SKIP() << "the interface font is not installed";
    // Two lines: the box, measured twice as high, is raised by the excess, so only the lower
    // line's upper part falls into the text rectangle.
    const QString longCaption = QStringLiteral("Save the screenplay as PDF");
    const QRectF frame(0, 0, 108, 27);
    const QRectF outline(1, 1, 106, 25);
    const QRectF text(0, 6.5, 108, 13.2);
    const auto draw = [&] { LaunchScreen::drawActionButton(frame, blue, green, longCaption, false, 11); };
    const QRectF caption = captionInk(draw, frame, outline, blue);
    ASSERT_FALSE(caption.isNull());
    EXPECT_TRUE(text.adjusted(-0.13, -0.13, 0.13, 0.13).contains(caption));
    const double measured
        = GraphicsContext::textHeight(longCaption, SystemFont::systemFont(11, QFont::DemiBold), 108);
    EXPECT_GT(measured, 24) << "wraps at the text rectangle's width";
    EXPECT_LT(measured, 30);
}

TEST(LaunchButtons, CrossKeepsItsSizeCentredOnTheFrame)
{
    for (const QRectF& frame : { QRectF(0, 0, 16, 16), QRectF(0, 0, 40, 20), QRectF(5, 5, 4, 4) }) {
        const QPointF centre = frame.center();
        const IconCanvas canvas(
            frame.adjusted(-6, -6, 6, 6),
            [&](GraphicsContext&) { LaunchScreen::drawCloseButton(frame, ink); }, 16);
        expectBounds(
            canvas.paintedBounds(), QRectF(centre - QPointF(3.71, 3.71), QSizeF(7.42, 7.42)), 0.07, "cross");
        EXPECT_TRUE(canvas.painted(centre.x(), centre.y()));
        EXPECT_TRUE(canvas.clear(centre.x() + 2, centre.y()));
    }
}

// --- Getting-started dots and line -----------------------------------------------------------

TEST(GettingStarted, DotsFillTheFrameWithTheWidthRoundedHalfUp)
{
    const struct {
        QRectF frame;
        QRectF dot;
    } cases[] = {
        { QRectF(0, 0, 24, 24), QRectF(0, 0, 24, 24) },
        { QRectF(0, 0, 24.4, 24), QRectF(0, 0, 24, 24) },
        { QRectF(0, 0, 24.5, 24), QRectF(0, 0, 25, 24) },
        { QRectF(0, 0, 24, 30), QRectF(0, 0, 24, 30) }, // an upright ellipse, not kept circular
        { QRectF(7, 3, 24, 24), QRectF(7, 3, 24, 24) },
    };
    const struct {
        void (*draw)(const QRectF&);
        QColor colour;
    } dots[] = {
        { &GettingStarted::drawGsDotReady, QColor::fromRgbF(0.388f, 0.455f, 0.537f) },
        { &GettingStarted::drawGsDotActive, QColor::fromRgbF(0.184f, 0.667f, 0.82f) },
        { &GettingStarted::drawGsDotCompleted, QColor::fromRgbF(0.537f, 0.737f, 0.2f) },
    };
    for (const auto& dot : dots) {
        for (const auto& test : cases) {
            const IconCanvas canvas(
                test.frame.united(test.dot).adjusted(-2, -2, 2, 2),
                [&](GraphicsContext&) { dot.draw(test.frame); }, 16);
            expectBounds(canvas.paintedBounds(), test.dot, 0.07, "dot");
            EXPECT_TRUE(near(dot.colour, 1)(canvas.colorAt(test.dot.x() + 1.5, test.dot.center().y())));
        }
    }
}

TEST(GettingStarted, CheckMarkIsWhiteWithItsPointAtTheBottom)
{
    const QRectF frame(0, 0, 24, 24);
    const IconCanvas canvas(
        frame, [&](GraphicsContext&) { GettingStarted::drawGsDotCompleted(frame); }, 16);
    const QColor white(255, 255, 255);
    expectBounds(canvas.boundsWhere(near(white, 40)), box(5.0, 6.0, 19.85, 17.67), 0.1, "check mark");
    EXPECT_TRUE(near(white, 2)(canvas.colorAt(10.3, 6.4))) << "the bottom point (10.30, 6.00)";
    EXPECT_TRUE(near(white, 2)(canvas.colorAt(18.6, 16.4))) << "the long arm's tip";
    EXPECT_TRUE(near(white, 2)(canvas.colorAt(10.1, 7.6))) << "the small triangle at the inner corner";
    EXPECT_FALSE(near(white, 60)(canvas.colorAt(12, 12)));
}

TEST(GettingStarted, LineIsOnePointWideAtTheLeftEdgeAsHighAsTheFrame)
{
    for (const QRectF& frame : { QRectF(0, 0, 1, 20), QRectF(5, 3, 10, 40), QRectF(2, 2, 0.5, 10) }) {
        const IconCanvas canvas(
            frame.adjusted(-2, -2, 12, 2), [&](GraphicsContext&) { GettingStarted::drawGsLine(frame); }, 16);
        expectBounds(canvas.paintedBounds(), QRectF(frame.x(), frame.y(), 1, frame.height()), 0.07, "line");
    }
}

// --- The interface font ---------------------------------------------------------------------

TEST(SystemFont, PrefersInterThenDejaVuSansInTheRequestedWeightAndSize)
{
    const QStringList installed = QFontDatabase::families();
    const QString expected = installed.contains(QStringLiteral("Inter")) ? QStringLiteral("Inter")
                                                                         : QStringLiteral("DejaVu Sans");
    EXPECT_EQ(SystemFont::family(), expected);
    const QFont bold = SystemFont::boldSystemFont(SystemFont::systemFontSize());
    EXPECT_EQ(bold.family(), expected);
    EXPECT_EQ(bold.weight(), QFont::Bold);
    EXPECT_EQ(bold.pointSizeF(), 13);
    EXPECT_EQ(SystemFont::smallSystemFontSize(), 11);
    EXPECT_EQ(SystemFont::systemFont(16, QFont::DemiBold).weight(), QFont::DemiBold);
    // Bold text is wider than regular text of the same size: the weight reaches the layout.
    const QString text = QStringLiteral("Announce");
    const auto width = [&](const QFont& font) {
        QFontMetricsF metrics(font);
        return metrics.horizontalAdvance(text);
    };
    EXPECT_GT(width(bold), width(SystemFont::systemFont(13)));
}

} // namespace
