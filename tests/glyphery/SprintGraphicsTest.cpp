// The sprint bar, its start, stop and Twitter icons, the sprint popover's buttons, the timer strip
// and the bird they share: positions, rounding rules, gradient ends, thresholds, labels clipped to
// their boxes. Rendered in y-up user coordinates.
#include "GlypheryTestSupport.h"
#include "IconCanvas.h"

#include "glyphery/BirdOutline.h"
#include "glyphery/DodarIzoriz2017.h"
#include "glyphery/DrawingColor.h"
#include "glyphery/SprintStyleKitCombined.h"
#include "glyphery/SystemFont.h"
#include "glyphery/UpdatedDodarIzoriz.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

using namespace tw;
using namespace GlypheryTest;

// File-local names stay apart from the other tests built in the same unit.
namespace SprintGraphicsTests {

namespace {

// The painted bounds of a drawing seen only through `clip`.
QRectF inkWithin(const QRectF& clip, const std::function<void()>& draw, int scale = 16)
{
    // The canvas is one point larger than the clip on each side, so the bounds found are set by
    // the ink or by the clip, not by the canvas's edge.
    return IconCanvas(
        clip.adjusted(-1, -1, 1, 1),
        [&](GraphicsContext& context) {
            // The clip must be set before the drawing runs, because a clip acts only on what is
            // painted after it.
            context.clipToRect(clip);
            draw();
        },
        scale)
        .paintedBounds();
}

// The largest difference in a single channel over the whole picture, alpha included. Two pixels
// with alpha 255 and 250 and reds 10 and 13 count as 5, not 8, so a tolerance of 2 means that no
// channel of any pixel is off by more than 2.
int colourDifference(const QImage& a, const QImage& b)
{
    // The loop reads b with a's coordinates, so the sizes must agree first. 255 is the most a
    // channel can differ by, so a size mismatch fails the tolerances used here, 0 and 2.
    if (a.size() != b.size())
        return 255;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({ worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    }
    return worst;
}

// The family name can be one that is not installed, and Qt would then substitute another face with
// other widths. Tests that depend on the width or height of real glyphs ask this first and skip
// themselves when it is false.
bool hasInterfaceFont()
{
    return QFontDatabase::families().contains(SystemFont::family());
}

// --- The bird -------------------------------------------------------------------------------

TEST(BirdOutline, IsOneClosedOutlineOfTwentyCurvesAndOneStraightPieceInItsBox)
{
    // With the anchor at the origin, the coordinates read back below are the outline's own offsets
    // from the anchor.
    const QPainterPath bird = BirdOutline::around(QPointF(0, 0));
    int moves = 0, lines = 0, curves = 0;
    for (int i = 0; i < bird.elementCount(); ++i) {
        const QPainterPath::Element element = bird.elementAt(i);
        // Qt stores a cubic curve as one curve element followed by two data elements, and the data
        // elements answer false to all three questions. The twenty curves therefore take 60
        // elements, and the path has 62 with the move and the line.
        if (element.isMoveTo())
            ++moves;
        else if (element.isLineTo())
            ++lines;
        else if (element.isCurveTo())
            ++curves;
    }
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(curves, 20);
    EXPECT_EQ(lines, 1) << "the closing segment, the beak's lower edge";
    EXPECT_EQ(bird.elementAt(0).x, 6.5) << "starts at the beak tip";
    EXPECT_EQ(bird.elementAt(0).y, 3.82);
    EXPECT_EQ(bird.elementAt(bird.elementCount() - 1).x, 6.5) << "closed";

    // In y-up coordinates QRectF's names are swapped: top() is the smaller y. So top() at -5 is
    // the lowest point of the bird and bottom() at 5 the highest. The box is 13 x 10 with the
    // anchor in its middle.
    const QRectF bounds = bird.boundingRect();
    EXPECT_NEAR(bounds.left(), -6.5, 1e-3);
    EXPECT_NEAR(bounds.right(), 6.5, 1e-3);
    EXPECT_NEAR(bounds.top(), -5, 1e-3);
    EXPECT_NEAR(bounds.bottom(), 5, 1e-3);
    // The probes lie about a tenth of a point or less inside the box's edges, so they show which
    // part of the bird touches each edge, which the bounds alone do not.
    EXPECT_TRUE(bird.contains(QPointF(-6.4, -3.87))) << "the tail tip is the leftmost point";
    EXPECT_TRUE(bird.contains(QPointF(-2.41, -4.95))) << "the lowest point of the body";
    EXPECT_TRUE(bird.contains(QPointF(6.4, 3.82))) << "the beak tip is at the right edge, near the top";
    EXPECT_FALSE(bird.contains(QPointF(-6.4, 4))) << "nothing above the tail";
    // Moving the anchor must shift the outline without reshaping it or rounding its position; the
    // drawings compared in the next test rely on this.
    EXPECT_EQ(BirdOutline::around(QPointF(10, 20)), bird.translated(10, 20));
}

TEST(BirdOutline, EveryDrawingOfTheBirdIsTheSameOutline)
{
    // Each drawing placed so that its bird's anchor lands on (50, 50); only the bird falls into
    // the window.
    const QRectF window(42, 43, 16, 14);
    // The window leaves 1.5 points free at the bird's sides and 2 above and below, since the bird
    // on (50, 50) covers 43.5 to 56.5 by 45 to 55. A drawing that put anything else near its bird
    // would show up as a difference.
    const auto render = [&](const std::function<void(GraphicsContext&)>& paint) {
        return IconCanvas(window, paint, 16).image();
    };
    // In a 40 x 40 frame this icon's anchor is at (20.5, 20), so the frame's origin has to be
    // (29.5, 30) to bring it to (50, 50).
    const QImage sprintBar = render(
        [](GraphicsContext&) { DodarIzoriz2017::drawDodarizorizTwitterIcon(QRectF(29.5, 30, 40, 40), ink); });
    const QImage twitterButton = render(
        [](GraphicsContext&) { SprintStyleKitCombined::drawTwitterIcon(QRectF(43, 43, 14, 14), ink); });
    // The button's group starts at (15, 9.5) in a 113 x 34 frame, and the bird's middle lies
    // (76.5, 6) further on, at (91.5, 15.5). Adding the origin (-41.5, 34.5) gives (50, 50).
    const QImage announce = render([](GraphicsContext&) {
        SprintStyleKitCombined::drawSprintAnnounceBtn(QRectF(-41.5, 34.5, 113, 34), ink);
    });
    // The strip takes no frame, so the context is moved instead: its bird is centred on (146.5,
    // 20). The finished state brings the bird, width 24 leaves out the capsule, and the empty
    // strings leave no text to enter the window.
    const QImage timer = render([](GraphicsContext& context) {
        context.translate(-96.5, 30);
        UpdatedDodarIzoriz::drawSprintTimer(blue, ink, 0, QString(), QString(), true, 24, false);
    });
    // Four empty pictures would also agree with one another. One check is enough, because the
    // other three are compared with this picture.
    EXPECT_FALSE(IconCanvas(window, [](GraphicsContext&) {
        SprintStyleKitCombined::drawTwitterIcon(QRectF(43, 43, 14, 14), ink);
    }).isBlank());
    EXPECT_LE(colourDifference(sprintBar, twitterButton), 2);
    EXPECT_LE(colourDifference(announce, twitterButton), 2);
    EXPECT_LE(colourDifference(timer, twitterButton), 2);
}

// --- The sprint bar -------------------------------------------------------------------------

TEST(SprintBar, CapsuleIsTwentyFourHighCentredWithItsWidthRoundedHalfUp)
{
    // The rows fit y = floor((height - 24) / 2 + 0.5): a height of 25 gives floor(1.0) = 1 and a
    // height of 23 gives floor(0.0) = 0. The width is rounded in the same way, 100.4 to 100 and
    // 100.5 to 101, while the frame's own x is kept as it is.
    const struct {
        QRectF frame;
        QRectF capsule;
    } cases[] = {
        { QRectF(0, 0, 160, 40), QRectF(0, 8, 160, 24) },
        { QRectF(0, 0, 160, 25), QRectF(0, 1, 160, 24) }, // the odd spare point goes below
        { QRectF(0, 0, 160, 24), QRectF(0, 0, 160, 24) },
        { QRectF(0, 0, 160, 23), QRectF(0, 0, 160, 24) }, // overhangs the top by a point
        { QRectF(0, 0, 100.4, 40), QRectF(0, 8, 100, 24) },
        { QRectF(0, 0, 100.5, 40), QRectF(0, 8, 101, 24) },
        { QRectF(10.25, 3, 24, 40), QRectF(10.25, 11, 24, 24) }, // a circle at 0 %, unrounded x
    };
    // The canvas covers the capsule as well as the frame, since the capsule may be larger than the
    // frame; otherwise the overhang would be cut off and the bounds would come out too small.
    for (const auto& test : cases) {
        const IconCanvas canvas(
            test.frame.united(test.capsule).adjusted(-2, -2, 2, 2),
            [&](GraphicsContext&) { DodarIzoriz2017::drawDodarizorizBar(test.frame, blue, blue); }, 8);
        // At 8 pixels to the point one pixel is 0.125 points, so 0.13 allows an edge to be off by
        // one pixel. The tests at scale 16 use 0.07 for the same reason.
        expectBounds(canvas.paintedBounds(), test.capsule, 0.13, "capsule");
        // The ends have a radius of 12. A point half a point in from the corner is 11.5 points
        // from the end's centre both ways, 16.3 in all, and so well outside the curve.
        EXPECT_TRUE(canvas.clear(test.capsule.x() + 0.5, test.capsule.y() + 0.5)) << "round ends";
    }
}

TEST(SprintBar, GradientRunsFromTheFirstColourAtTheLeftToTheSecondAtTheRight)
{
    const IconCanvas canvas(
        QRectF(0, 0, 160, 40),
        [](GraphicsContext&) { DodarIzoriz2017::drawDodarizorizBar(QRectF(0, 0, 160, 40), red, blue); }, 4);
    // The samples lie one point inside the ends, where the mix is 1/160 off the pure colour, less
    // than 2 of 255. The limits of 245 and 10 are wide enough for that, yet would catch swapped or
    // shortened gradients.
    const QColor left = canvas.colorAt(1, 20);
    const QColor middle = canvas.colorAt(80, 20);
    const QColor right = canvas.colorAt(159, 20);
    EXPECT_GT(left.red(), 245);
    EXPECT_LT(left.blue(), 10);
    EXPECT_NEAR(middle.red(), 128, 4);
    EXPECT_NEAR(middle.blue(), 128, 4);
    EXPECT_GT(right.blue(), 245);
    EXPECT_LT(right.red(), 10);

    const IconCanvas even(
        QRectF(0, 0, 160, 40),
        [](GraphicsContext&) { DodarIzoriz2017::drawDodarizorizBar(QRectF(0, 0, 160, 40), green, green); },
        4);
    // This compares extents: pixels of exactly this green must reach as far out on each side as
    // painted pixels of any kind.
    EXPECT_EQ(even.boundsWhere(near(green, 0)), even.paintedBounds()) << "equal colours fill evenly";
}

TEST(SprintBar, TwitterBirdKeepsItsSizeAroundItsAnchor)
{
    // The anchor lies at 0.5125 of the width and half the height: 24 gives 12.3, 40 gives 20.5 and
    // 80 gives 41. The bird then spans 6.5 to each side and 5 up and down, whatever the frame's
    // size.
    const struct {
        QRectF frame;
        QRectF bird;
    } cases[] = {
        { QRectF(0, 0, 24, 24), box(5.8, 7, 18.8, 17) }, // anchor (12.3, 12)
        { QRectF(0, 0, 40, 40), box(14, 15, 27, 25) },
        { QRectF(100, 10, 80, 30), box(134.5, 20, 147.5, 30) },
    };
    for (const auto& test : cases) {
        const IconCanvas canvas(
            test.frame.united(test.bird).adjusted(-2, -2, 2, 2),
            [&](GraphicsContext&) { DodarIzoriz2017::drawDodarizorizTwitterIcon(test.frame, ink); }, 16);
        expectBounds(canvas.paintedBounds(), test.bird, 0.07, "bird");
    }
}

// --- Start and stop icons -------------------------------------------------------------------

TEST(SprintIcons, PictureKeepsItsSizeAtTheRoundedCorner)
{
    // The corners fit a rule of half the free width, rounded down, plus 0.5: 40 - 19 leaves 21, so
    // 10.5 becomes 10.5, while 41 leaves 22, so 11 becomes 11.5. Rounding goes down for negative
    // values too: a width of 10 gives -4.5, then -5 + 0.5 = -4.5. Vertically 10.9994 stays below
    // 11 and so gives 10.5 again.
    const struct {
        QRectF frame;
        QPointF corner;
    } cases[] = {
        { QRectF(0, 0, 40, 40), QPointF(10.5, 10.5) },
        { QRectF(0, 0, 24, 24), QPointF(2.5, 2.5) }, // the sprint bar's icon rectangle
        { QRectF(0, 0, 40, 41), QPointF(10.5, 10.5) }, // (41 − 18.98) × 0.49952 is 10.9994
        { QRectF(0, 0, 41, 40), QPointF(11.5, 10.5) },
        { QRectF(0, 0, 10, 40), QPointF(-4.5, 10.5) }, // overhangs evenly, not clipped
        { QRectF(100, 50, 40, 40), QPointF(110.5, 60.5) },
    };
    for (const auto& test : cases) {
        for (const bool start : { true, false }) {
            const QRectF picture(test.corner, QSizeF(19, 18.98));
            const IconCanvas canvas(
                test.frame.united(picture).adjusted(-2, -2, 2, 2),
                [&](GraphicsContext&) {
                    if (start)
                        DodarIzoriz2017::drawDodarizorizStartIcon(test.frame, ink);
                    else
                        DodarIzoriz2017::drawDodarizorizStopIcon(test.frame, ink);
                },
                16);
            expectBounds(canvas.paintedBounds(), picture, 0.07, start ? "start icon" : "stop icon");
        }
    }
}

TEST(SprintIcons, BandAndTicksAreTheSameInBothIconsOnlyTheCentreDiffers)
{
    const QRectF frame(0, 0, 40, 40);
    // The dial's centre is (9.5, 9.5) within the picture, and the picture's corner is at (10.5,
    // 10.5) in this frame.
    const QPointF centre(20, 20);
    const IconCanvas start(
        frame, [&](GraphicsContext&) { DodarIzoriz2017::drawDodarizorizStartIcon(frame, ink); }, 8);
    const IconCanvas stop(
        frame, [&](GraphicsContext&) { DodarIzoriz2017::drawDodarizorizStopIcon(frame, ink); }, 8);
    const QImage& a = start.image();
    const QImage& b = stop.image();
    bool differsInside = false;
    for (int row = 0; row < a.height(); ++row) {
        for (int column = 0; column < a.width(); ++column) {
            // Image rows run downwards while user coordinates run upwards, so the row is
            // subtracted from the frame's height: row 0 is y = 39.94. The 8 is the scale of both
            // canvases and the 40 their height; they have to change together.
            const QPointF point((column + 0.5) / 8.0, 40 - (row + 0.5) / 8.0);
            const double distance = QLineF(point, centre).length();
            if (a.pixel(column, row) == b.pixel(column, row))
                continue;
            // 6.7 lies just inside the band's inner edge, so differences are allowed in the hole
            // alone. A change to the band, the ticks or the arrow head's outer part in only one
            // icon is reported pixel by pixel.
            if (distance < 6.7)
                differsInside = true;
            else
                ADD_FAILURE() << "differs outside the band's hole at " << point.x() << ", " << point.y();
        }
    }
    // Without this the test would also pass if both functions drew the same icon.
    EXPECT_TRUE(differsInside);
}

TEST(SprintIcons, DialTicksTriangleAndSquareLieWhereDesigned)
{
    // Picture coordinates of the default frame are the user coordinates less (10.5, 10.5).
    const QPointF corner(10.5, 10.5);
    const auto start = [] { DodarIzoriz2017::drawDodarizorizStartIcon(QRectF(0, 0, 40, 40), ink); };
    const auto stop = [] { DodarIzoriz2017::drawDodarizorizStopIcon(QRectF(0, 0, 40, 40), ink); };
    const auto inPicture = [&](const QRectF& r) { return r.translated(corner); };

    // Each row holds a tick's centre and then the extents of the slanted tick, in picture
    // coordinates. The ticks fill the open quarter, at about 11 degrees from 3 o'clock for the
    // first row and 68 for the last.
    const struct {
        double centreX, centreY, left, right, bottom, top;
    } ticks[] = {
        { 17.49, 11.11, 16.18, 18.80, 10.58, 11.64 },
        { 17.04, 12.65, 15.76, 18.31, 11.91, 13.39 },
        { 16.26, 14.07, 15.06, 17.46, 13.14, 14.99 },
        { 15.25, 15.31, 14.17, 16.33, 14.23, 16.40 },
        { 13.99, 16.30, 13.07, 14.92, 15.11, 17.50 },
        { 12.58, 17.07, 11.84, 13.32, 15.80, 18.35 },
    };
    for (const auto& tick : ticks) {
        // Seen through a strip along the tick's radius, a little wider than the tick, which
        // keeps its neighbours out.
        const QPointF centre = corner + QPointF(tick.centreX, tick.centreY);
        // The angle of the tick as seen from the dial's centre, counter-clockwise from 3 o'clock
        // because y points up. For the first row it is atan2(1.61, 7.99), about 11.4 degrees.
        const double degrees = qRadiansToDegrees(std::atan2(tick.centreY - 9.5, tick.centreX - 9.5));
        const IconCanvas canvas(
            inPicture(QRectF(tick.centreX - 2, tick.centreY - 2, 4, 4)),
            [&](GraphicsContext& context) {
                QTransform along;
                // The order matters: QTransform applies the later call to the shape first, so the
                // strip turns about its own middle and is then moved to the tick. With the calls
                // swapped it would swing about the canvas's origin and miss the tick.
                along.translate(centre.x(), centre.y());
                along.rotate(degrees);
                QPainterPath strip;
                strip.addRect(QRectF(-1.6, -0.5, 3.2, 1));
                context.clip(along.map(strip));
                // Only the stop icon is measured, because the test before this one compares the
                // ticks of both icons pixel by pixel.
                stop();
            },
            32);
        expectBounds(canvas.paintedBounds(), inPicture(box(tick.left, tick.bottom, tick.right, tick.top)),
            0.08, "tick at " + std::to_string(degrees));
    }

    // Within 4.9 of the dial's centre only the symbol is seen (the head's tip stops 5.0 above).
    const QRectF core = inPicture(QRectF(4.6, 4.6, 9.8, 9.8));
    // The core rectangle alone would let in the tip of the arrow head, so a disc is clipped as
    // well. The stop square's sides are 3.56 from the centre and its corners about 5.03, so the
    // disc can shave the corners, but the bounds come from the sides and stay the same.
    const auto symbol = [&](const std::function<void()>& draw) {
        return IconCanvas(
            core,
            [&](GraphicsContext& context) {
                QPainterPath disc;
                disc.addEllipse(corner + QPointF(9.5, 9.5), 4.9, 4.9);
                context.clip(disc);
                draw();
            },
            32)
            .paintedBounds();
    };
    expectBounds(symbol(start), inPicture(box(7.02, 6.47, 13.07, 12.52)), 0.06, "play triangle");
    expectBounds(symbol(stop), inPicture(box(5.94, 5.94, 13.06, 13.06)), 0.06, "stop square");

    // The head's tip points at the centre, its lowest point (9.49, 14.51); the band's inner edge
    // lies between 6.71 and 6.92 from the centre; the tail is cut along 3 o'clock.
    const QRectF tip = inkWithin(inPicture(QRectF(8.5, 13.5, 2, 1.5)), stop, 32);
    EXPECT_NEAR(tip.top(), 10.5 + 14.51, 0.06) << "lowest point of the head's tip";
    EXPECT_NEAR(tip.center().x(), 10.5 + 9.5, 0.06) << "straight above the centre";
    const IconCanvas dial(
        QRectF(0, 0, 40, 40), [&](GraphicsContext&) { stop(); }, 16);
    // The angles keep out of the quarter from 0 to 90 degrees, where ticks stand instead of the
    // band. At each one four radii bracket the band: 6.6 in the hole, 7.05 and 9.35 just inside
    // its edges, 9.65 outside.
    for (const double degrees : { 120.0, 180.0, 225.0, 270.0, 315.0, 350.0 }) {
        const QPointF direction(std::cos(qDegreesToRadians(degrees)), std::sin(qDegreesToRadians(degrees)));
        const QPointF at = corner + QPointF(9.5, 9.5);
        EXPECT_TRUE(dial.clear((at + direction * 6.6).x(), (at + direction * 6.6).y())) << degrees;
        EXPECT_TRUE(dial.painted((at + direction * 7.05).x(), (at + direction * 7.05).y())) << degrees;
        EXPECT_TRUE(dial.painted((at + direction * 9.35).x(), (at + direction * 9.35).y())) << degrees;
        EXPECT_TRUE(dial.clear((at + direction * 9.65).x(), (at + direction * 9.65).y())) << degrees;
    }
    // Both probes are 8.5 points to the right of the centre, which is within the band's width, and
    // lie on either side of the cut at picture height 9.5.
    EXPECT_TRUE(dial.painted(10.5 + 18, 10.5 + 9.3)) << "below the tail's cut";
    EXPECT_TRUE(dial.clear(10.5 + 18, 10.5 + 9.75)) << "above it, the open quarter";
}

TEST(SprintIcons, DefaultsDrawTheOrangeRedDial)
{
    const IconCanvas canvas(
        QRectF(0, 0, 40, 40), [](GraphicsContext&) { DodarIzoriz2017::drawDodarizorizStartIcon(); }, 8);
    // The sample is 8.5 points to the left of the dial's centre, inside the band. It depends on
    // the default frame being 40 x 40 at the origin.
    const QColor colour = canvas.colorAt(10.5 + 1, 10.5 + 9.5);
    EXPECT_EQ(colour, QColor(255, 38, 0));
}

// --- Go/stop button ------------------------------------------------------------------------

// Where the glyph of the go/stop button lands: the stop square or the go triangle, found by the
// glyph colour (the button's colour blended halfway to white).
QRectF glyphBounds(const QRectF& frame, bool timerActive)
{
    // The body is blue and the label green, so this blend marks the glyph alone and the search
    // needs no window of its own.
    const QColor glyph = DrawingColor::highlight(blue, 0.5);
    const IconCanvas canvas(
        frame.adjusted(-30, -30, 30, 30),
        [&](GraphicsContext&) {
            SprintStyleKitCombined::drawSprintGoStopBtn(frame, blue, green, timerActive);
        },
        8);
    return canvas.boundsWhere(near(glyph));
}

TEST(GoStopButton, ContentGroupFloatsInTheFreeSpaceRoundedHalfUp)
{
    // The group is not exactly centred. The stop group is 47 x 14, which leaves 66 x 20 in the
    // default frame; centring would put it at (33, 10), but it lies at (32, 11). The go group is
    // 34 wide, hence its own column. When the frame is narrower than the group, the offset turns
    // negative and the group overhangs on both sides.
    const struct {
        const char* label;
        QRectF frame;
        QPointF stopGroup;
        QPointF goGroup;
    } cases[] = {
        { "default", QRectF(0, 0, 113, 34), QPointF(32, 11), QPointF(38, 11) },
        { "offset", QRectF(10, 20, 113, 34), QPointF(42, 31), QPointF(48, 31) },
        { "200 x 50", QRectF(0, 0, 200, 50), QPointF(74, 20), QPointF(80, 20) },
        { "15 high", QRectF(0, 0, 113, 15), QPointF(32, 1), QPointF(38, 1) },
        { "14.9 high", QRectF(0, 0, 113, 14.9), QPointF(32, 0), QPointF(38, 0) },
        { "48 wide", QRectF(0, 0, 48, 34), QPointF(0, 11), QPointF(7, 11) },
        { "49 wide", QRectF(0, 0, 49, 34), QPointF(1, 11), QPointF(7, 11) },
        { "40 wide", QRectF(0, 0, 40, 34), QPointF(-3, 11), QPointF(3, 11) },
        { "just the stop group", QRectF(0, 0, 47, 14), QPointF(0, 0), QPointF(6, 0) },
        { "just the go group", QRectF(0, 0, 34, 14), QPointF(-6, 0), QPointF(0, 0) },
    };
    for (const auto& test : cases) {
        const QPointF s = test.stopGroup, g = test.goGroup;
        // The square ends at 35 + 12 = 47, the right edge of the stop group.
        expectBounds(glyphBounds(test.frame, true), QRectF(s.x() + 35, s.y(), 12, 12), 0.13,
            std::string(test.label) + " stop square");
        // The triangle's sharp point loses the last quarter point to anti-aliasing.
        const QRectF triangle = glyphBounds(test.frame, false);
        // The measured right edge is passed in as the expected one, so this call checks the other
        // three sides. The right edge follows below with a wider tolerance.
        expectBounds(triangle, box(g.x() + 22.67, g.y(), triangle.right(), g.y() + 12), 0.2,
            std::string(test.label) + " go triangle");
        EXPECT_NEAR(triangle.right(), g.x() + 34, 0.3) << test.label;
    }
}

TEST(GoStopButton, BodyGlyphAndLabelTakeTheirColoursAndTheLabelItsBox)
{
    if (!hasInterfaceFont())
        GTEST_SKIP() << "the interface font is not installed";
    const QRectF frame(0, 0, 113, 34);
    for (const bool active : { true, false }) {
        const IconCanvas canvas(
            frame.adjusted(-2, -2, 2, 2),
            [&](GraphicsContext&) {
                SprintStyleKitCombined::drawSprintGoStopBtn(frame, blue, green, active);
            },
            8);
        expectBounds(canvas.paintedBounds(), frame, 0.13, "body");
        EXPECT_TRUE(near(blue, 0)(canvas.colorAt(3, 3))) << "the body in the colour itself";
        // The boxes start at the group positions of the default frame, 32 and 38, and differ in
        // width: 31 points for one label, 19 for the other.
        const QRectF labelBox = active ? QRectF(32, 11, 31, 14) : QRectF(38, 11, 19, 14);
        const QRectF label = canvas.boundsWhere(near(green, 60));
        ASSERT_FALSE(label.isNull());
        EXPECT_TRUE(labelBox.adjusted(-0.13, -0.13, 0.13, 0.13).contains(label)) << "clipped to its box";
        // Lying inside the box is also true of a label cut down to a sliver, so a least width is
        // required too.
        EXPECT_GT(label.width(), active ? 20 : 12);
    }
    const auto labelWidth = [&frame](bool active) {
        return IconCanvas(frame,
            [&](GraphicsContext&) {
                SprintStyleKitCombined::drawSprintGoStopBtn(frame, blue, green, active);
            })
            .boundsWhere(near(green, 60))
            .width();
    };
    EXPECT_GT(labelWidth(true), labelWidth(false) + 8) << "\"Stop\" is wider than \"Go\"";
}

// --- View all -------------------------------------------------------------------------------

TEST(ViewAll, WordsAndArrowArePinnedToTheBottomRightCorner)
{
    // The returned lambda outlives this call, so it holds copies of the frame and the colour;
    // capturing the colour parameter by reference would leave it dangling.
    const auto draw = [](const QRectF& frame, const QColor& textColor) {
        return [frame, textColor](GraphicsContext&) {
            SprintStyleKitCombined::drawSprintViewAll(frame, blue, textColor, green);
        };
    };
    // The anchor is 42.77 points left of the frame's right edge: 86 gives 43.23, 200 gives 157.23,
    // and 5 + 60 gives 22.23. Its height above the lower edge is fixed at 10.5, so extra height
    // stays empty at the top.
    const struct {
        QRectF frame;
        double anchorX;
    } cases[] = { { QRectF(0, 0, 86, 21), 43.23 }, { QRectF(0, 0, 200, 40), 157.23 },
        { QRectF(5, 7, 60, 30), 22.23 } };
    for (const auto& test : cases) {
        const double x = test.anchorX, y = test.frame.y() + 10.5;
        // The words start 33.77 left of the anchor, which in the 60-wide frame is 16.5 points
        // outside the frame. The wide left margin keeps them in view.
        const QRectF window = test.frame.adjusted(-40, -4, 4, 4);
        const IconCanvas canvas(window, draw(test.frame, red), 16);
        expectBounds(
            canvas.boundsWhere(near(green, 40)), box(x - 33.77, y - 5, x + 15.23, y + 5), 0.1, "words");
        expectBounds(
            canvas.boundsWhere(near(blue, 40)), box(x + 19.77, y - 7, x + 33.77, y + 7), 0.1, "disc");
        // The chevron is cut out of the disc; the counters of e and a stay open.
        EXPECT_TRUE(canvas.clear(x + 27.82, y + 1.04)) << "chevron";
        EXPECT_TRUE(canvas.clear(x + 27.82, y - 1.04)) << "chevron";
        EXPECT_TRUE(canvas.painted(x + 23, y)) << "disc";
        EXPECT_TRUE(canvas.clear(x - 17.21, y + 0.14)) << "counter of e";
        EXPECT_TRUE(canvas.clear(x + 4.56, y - 2.68)) << "counter of a";
        // textColor takes no part.
        EXPECT_EQ(
            colourDifference(canvas.image(), IconCanvas(window, draw(test.frame, blue), 16).image()), 0);
    }
}

TEST(ViewAll, EachLetterKeepsToItsBox)
{
    // Relative to the anchor; each clip holds one letter (both l's together).
    const struct {
        const char* letter;
        double clipLeft, clipRight;
        QRectF bounds;
    } letters[] = {
        { "V", -35, -24.7, box(-33.77, -4.85, -25.31, 4.31) },
        { "i", -24.7, -21, box(-24.08, -4.85, -21.90, 5.00) },
        { "e", -21, -13.5, box(-20.55, -5.00, -13.91, 2.31) },
        { "w", -13.5, -2, box(-13.06, -4.85, -2.83, 2.15) },
        { "a", 1, 8.5, box(1.46, -4.96, 7.68, 2.31) },
        { "l", 8.5, 12.3, box(9.56, -4.85, 11.40, 4.83) },
        { "l", 12.3, 16, box(13.38, -4.85, 15.23, 4.83) },
    };
    const QPointF anchor(43.23, 10.5);
    for (const auto& letter : letters) {
        const QRectF clip(anchor.x() + letter.clipLeft, 0, letter.clipRight - letter.clipLeft, 21);
        // The call relies on the default frame, whose anchor is the (43.23, 10.5) used for the
        // clips; a different default would shift the letters out of them.
        const QRectF bounds = inkWithin(clip, [] { SprintStyleKitCombined::drawSprintViewAll(); });
        expectBounds(bounds, letter.bounds.translated(anchor), 0.08, letter.letter);
    }
}

// --- Twitter icon and Announce button -------------------------------------------------------

TEST(SprintTwitterIcon, BirdIsPinnedToTheTopRightCorner)
{
    // The bird's box stays 0.5 points from the frame's right edge and 2 below its upper edge: a
    // 24-point frame gives 23.5 and 22. In a 10-point frame the left end is 9.5 - 13 = -3.5.
    const struct {
        QRectF frame;
        QRectF bird;
    } cases[] = {
        { QRectF(0, 0, 14, 14), box(0.5, 2, 13.5, 12) }, { QRectF(0, 0, 24, 24), box(10.5, 12, 23.5, 22) },
        { QRectF(0, 0, 10, 10), box(-3.5, -2, 9.5, 8) }, // overhangs, not clipped
    };
    for (const auto& test : cases) {
        const IconCanvas canvas(
            test.frame.united(test.bird).adjusted(-2, -2, 2, 2),
            [&](GraphicsContext&) { SprintStyleKitCombined::drawTwitterIcon(test.frame, ink); }, 16);
        expectBounds(canvas.paintedBounds(), test.bird, 0.07, "bird");
    }
}

TEST(AnnounceButton, OutlineFollowsTheFrameAndTheGroupIsCentred)
{
    // In these rows the outline is 3 points narrower than the frame and 1 below its upper edge,
    // while the gap beneath it grows from 0 at 17 high to 3 at 84. The group's x is half of (width
    // - 83), rounded half up: 113 gives 15, and 114 gives 15.5 and so 16.
    const struct {
        const char* label;
        QRectF frame;
        QRectF outline; // the outline's rectangle; its 2-point line reaches 1 beyond
        QPointF group;
    } cases[] = {
        { "default", QRectF(0, 0, 113, 34), QRectF(1, 1, 110, 32), QPointF(15, 9.5) },
        { "offset and larger", QRectF(10, 20, 200, 50), QRectF(11, 21, 197, 48), QPointF(69, 37.5) },
        { "112 wide", QRectF(0, 0, 112, 34), QRectF(1, 1, 109, 32), QPointF(15, 9.5) },
        { "114 wide", QRectF(0, 0, 114, 34), QRectF(1, 1, 111, 32), QPointF(16, 9.5) },
        { "115 wide", QRectF(0, 0, 115, 34), QRectF(1, 1, 112, 32), QPointF(16, 9.5) },
        { "35 high", QRectF(0, 0, 113, 35), QRectF(1, 1, 110, 33), QPointF(15, 9.5) },
        { "36 high", QRectF(0, 0, 113, 36), QRectF(1, 1, 110, 34), QPointF(15, 10.5) },
        { "17 high", QRectF(0, 0, 113, 17), QRectF(1, 0, 110, 16), QPointF(15, 1.5) },
        { "18 high", QRectF(0, 0, 113, 18), QRectF(1, 1, 110, 16), QPointF(15, 2.5) },
        { "50 high", QRectF(0, 0, 113, 50), QRectF(1, 1, 110, 48), QPointF(15, 17.5) },
        { "51 high", QRectF(0, 0, 113, 51), QRectF(1, 2, 110, 48), QPointF(15, 17.5) },
        { "84 high", QRectF(0, 0, 113, 84), QRectF(1, 3, 110, 80), QPointF(15, 33.5) },
    };
    for (const auto& test : cases) {
        const QRectF bird(test.group + QPointF(70, 1), QSizeF(13, 10));
        const auto draw = [&] { SprintStyleKitCombined::drawSprintAnnounceBtn(test.frame, ink); };
        const IconCanvas canvas(
            test.frame.united(bird).adjusted(-4, -4, 4, 4), [&](GraphicsContext&) { draw(); }, 8);
        QRectF expected = test.outline.adjusted(-1, -1, 1, 1);
        expected = expected.united(bird);
        expectBounds(canvas.paintedBounds(), expected, 0.13, std::string(test.label) + " outline");
        // The bird, seen through a window that holds nothing else.
        const QRectF birdWindow(bird.x() - 0.5, std::max(bird.y() - 0.5, test.outline.y() + 1.2), 14,
            std::min(11.0, test.outline.bottom() - 1.2 - std::max(bird.y() - 0.5, test.outline.y() + 1.2)));
        if (test.frame.height() >= 34)
            expectBounds(inkWithin(birdWindow, draw), bird, 0.07, std::string(test.label) + " bird");
    }
    // Narrower and lower than the group: the group overhangs the frame on both sides
    // (gx = x − 11, gy = y − 1.5) while the outline stays 3 points narrower than the frame.
    const auto narrow = [] { SprintStyleKitCombined::drawSprintAnnounceBtn(QRectF(0, 0, 60, 10), ink); };
    // The outline's line ends at x = 1 + 57 + 1 = 59, so a window from 59.3 sees only the
    // overhanging bird. Its right end is -11 + 83 = 72.
    const QRectF narrowBird = inkWithin(QRectF(59.3, -5, 20, 20), narrow);
    EXPECT_NEAR(narrowBird.right(), 72, 0.1);
    EXPECT_NEAR(narrowBird.top(), -0.5, 0.07);
    EXPECT_NEAR(narrowBird.bottom(), 9.5, 0.07);
    // This window ends just left of the outline, which starts at x = 0. The tolerance is wide
    // because a letter's ink need not begin at the very edge of its box.
    EXPECT_NEAR(inkWithin(QRectF(-20, -5, 19.8, 20), narrow).left(), -11, 1.5) << "the label starts at gx";
    // The beak tip, the outline's first point, at (gx + 83, gy + 9.82).
    const IconCanvas offset(
        QRectF(140, 40, 16, 10),
        [](GraphicsContext&) { SprintStyleKitCombined::drawSprintAnnounceBtn(QRectF(10, 20, 200, 50), ink); },
        16);
    // The group is at (69, 37.5) in this frame, so the beak tip is at (152, 47.32). The two probes
    // lie 0.15 points to either side of it.
    EXPECT_TRUE(offset.painted(151.85, 47.32));
    EXPECT_TRUE(offset.clear(152.15, 47.32));
}

TEST(AnnounceButton, LabelIsClippedToItsBox)
{
    if (!hasInterfaceFont())
        GTEST_SKIP() << "the interface font is not installed";
    // Everything is one colour: the label is what lies in the group's left part.
    const QRectF frame(0, 0, 113, 34);
    const QRectF labelBox(15, 9.5, 66, 14);
    // The window is larger than the label's box, so text running out of the box would be seen. It
    // still keeps clear of the outline's line and of the bird, which starts at x = 85.
    const QRectF label
        = inkWithin(QRectF(6, 3, 77, 28), [&] { SprintStyleKitCombined::drawSprintAnnounceBtn(frame, ink); });
    ASSERT_FALSE(label.isNull());
    EXPECT_TRUE(labelBox.adjusted(-0.07, -0.07, 0.07, 0.07).contains(label));
    EXPECT_GT(label.width(), 50) << "\"Announce\"";
}

// --- Sprint timer ---------------------------------------------------------------------------

struct TimerCall {
    // Designated initializers must name the members in the order declared here, so reordering them
    // breaks the calls below. The order is not that of the drawing function's parameters; timer()
    // puts them in place.
    double percent = 0;
    bool finished = false;
    double width = 24;
    bool active = false;
    QString time = QStringLiteral("00:35");
    QString message = QStringLiteral("Done!");
};

// Colour blue (capsule, bar, timer icon when alone), text colour red (texts, bird, timer icon
// over a capsule).
IconCanvas timer(const TimerCall& call, const QRectF& window = QRectF(-60, 0, 240, 40), int scale = 8)
{
    return IconCanvas(
        window,
        [&](GraphicsContext&) {
            UpdatedDodarIzoriz::drawSprintTimer(
                blue, red, call.percent, call.time, call.message, call.finished, call.width, call.active);
        },
        scale);
}

// The result is null when no bar is drawn, which is what the width threshold test asks for.
QRectF barBounds(const IconCanvas& canvas)
{
    return canvas.boundsWhere(near(blue, 8)); // the opaque bar; the capsule is translucent
}

TEST(SprintTimer, ThresholdsOnTheWidthDecideWhatIsDrawn)
{
    // The capsule's right end stays at 160 while its width grows to the left, so this point is
    // inside it even at width 25, where it runs from 135 to 160.
    const auto capsuleDrawn = [](const IconCanvas& canvas) { return canvas.alphaAt(150, 10) > 0.2; };
    // The area begins to the right of the timer icon, which ends at 19.85 and may be red itself.
    const QRectF timeArea(25, 0, 135, 40);
    const auto timeDrawn
        = [&](const IconCanvas& canvas) { return !canvas.boundsWhere(near(red, 60), timeArea).isNull(); };
    const auto iconInTextColour = [](const IconCanvas& canvas) {
        return !canvas.boundsWhere(near(red, 8), QRectF(0, 0, 22, 40)).isNull();
    };

    const IconCanvas defaults(
        QRectF(-60, 0, 240, 40), [](GraphicsContext&) { UpdatedDodarIzoriz::drawSprintTimer(false); }, 8);
    const QRectF icon = defaults.paintedBounds();
    EXPECT_TRUE(QRectF(3.85, 12, 16, 15.98).adjusted(-0.13, -0.13, 0.13, 0.13).contains(icon))
        << "only the timer icon";
    EXPECT_GT(icon.width(), 15);
    EXPECT_TRUE(near(QColor::fromRgbF(0.498f, 0.514f, 0.518f), 3)(defaults.colorAt(icon.left() + 0.6, 20)));

    // Each limit is pinned from both sides: the capsule appears above 24 and by 25, the time above
    // 80 and by 81, the bar above 159 and by 159.5.
    const IconCanvas at24 = timer({ .width = 24 });
    EXPECT_FALSE(capsuleDrawn(at24));
    EXPECT_FALSE(iconInTextColour(at24)) << "icon in the colour";
    const IconCanvas at25 = timer({ .width = 25 });
    EXPECT_TRUE(capsuleDrawn(at25));
    EXPECT_TRUE(iconInTextColour(at25)) << "icon in the text colour, though the capsule is far from it";

    EXPECT_FALSE(timeDrawn(timer({ .width = 80 })));
    const IconCanvas at81 = timer({ .width = 81 });
    EXPECT_TRUE(timeDrawn(at81));
    const QRectF time = at81.boundsWhere(near(red, 60), timeArea);
    EXPECT_LE(time.right(), 151.64 + 0.13);
    EXPECT_GT(time.right(), 149) << "right-aligned";

    EXPECT_TRUE(barBounds(timer({ .percent = 50, .width = 159 })).isNull());
    EXPECT_FALSE(barBounds(timer({ .percent = 50, .width = 159.5 })).isNull());

    // Finished: the message and the bird at every width, no time text and no timer icon.
    for (const double width : { 24.0, 100.0, 160.0 }) {
        const IconCanvas finished = timer({ .finished = true, .width = width });
        EXPECT_TRUE(finished.boundsWhere(near(red, 60), QRectF(0, 8, 6.9, 24)).isNull()) << "no timer icon";
        // Blue is checked only at the smallest width, since at 160 the capsule itself lies in this
        // area. The area stops at 6.9 because the message's rectangle starts at 7.
        if (width <= 24) {
            EXPECT_TRUE(finished.boundsWhere(near(blue, 60), QRectF(0, 8, 6.9, 24)).isNull())
                << "no timer icon";
        }
        expectBounds(finished.boundsWhere(near(red, 100), QRectF(135, 0, 30, 40)), box(140, 15, 153, 25),
            0.15, "bird");
        EXPECT_FALSE(finished.boundsWhere(near(red, 60), QRectF(7, 8, 120, 24)).isNull()) << "message";
    }
}

TEST(SprintTimer, ProgressBarIsADashWithRoundCapsFromTheCapsulesLeftEnd)
{
    // The caps add 12 points at each end. At width 160 the line starts at 12, and 100 percent is a
    // dash of 136, so the bar ends at 12 + 136 + 12 = 160. The whole line is 140 long, which
    // limits 120 percent to 164.
    const struct {
        double width;
        double percent;
        double left, right;
    } cases[] = {
        { 160, 100, 0, 160 }, // the same span as the capsule
        { 160, 0, 0, 24 }, // a round dot: a dash of length zero with its caps
        { 160, 120, 0, 164 }, // the dash covers the whole line: 4 beyond the capsule
        { 200, 100, -40, 120 }, // wider: starts left of 0, same length
        { 160, -30, 0, 24 }, // a negative percentage draws like zero
    };
    for (const auto& test : cases) {
        const QRectF bar = barBounds(timer({ .percent = test.percent, .width = test.width }));
        expectBounds(bar, box(test.left, 8, test.right, 32), 0.13,
            "bar at " + std::to_string(test.width) + ", " + std::to_string(test.percent) + " %");
    }
}

TEST(SprintTimer, CapsuleShadesFromItsLeftEndToItsRightEnd)
{
    // At width 120 the bar is not drawn yet, so the capsule's own alpha can be read without blue
    // lying over it.
    const IconCanvas canvas = timer({ .width = 120 });
    // Capsule from 40 to 160; alpha 0.1 at its left end up to 0.9 at its right end.
    EXPECT_NEAR(canvas.alphaAt(41, 20), 0.1 + 0.8 * (1.0 / 120), 0.02);
    EXPECT_NEAR(canvas.alphaAt(100, 20), 0.5, 0.02);
    EXPECT_NEAR(canvas.alphaAt(159, 20), 0.9 - 0.8 * (1.0 / 120), 0.02);
    EXPECT_TRUE(canvas.clear(39.5, 20));
}

TEST(SprintTimer, IsActiveChangesNothing)
{
    for (const bool finished : { false, true }) {
        // Width 170 is past all the thresholds, so the capsule and the bar are present, and the
        // two finished states cover the time and icon as well as the message and bird.
        const TimerCall call { .percent = 40, .finished = finished, .width = 170 };
        TimerCall active = call;
        active.active = true;
        EXPECT_EQ(colourDifference(timer(call).image(), timer(active).image()), 0);
    }
}

TEST(SprintTimer, TextsStayInsideTheirRectangles)
{
    if (!hasInterfaceFont())
        GTEST_SKIP() << "the interface font is not installed";
    const QString longMessage
        = QStringLiteral("A message far too long for one line of the strip wraps and is cut");
    // The search area ends at x = 135, between the message's rectangle, which ends at 127, and the
    // red bird, which starts at 140.
    const QRectF message = timer({ .finished = true, .width = 160, .message = longMessage })
                               .boundsWhere(near(red, 60), QRectF(-60, 0, 195, 40));
    ASSERT_FALSE(message.isNull());
    EXPECT_TRUE(QRectF(7, 8, 120, 24).adjusted(-0.13, -0.13, 0.13, 0.13).contains(message));
    EXPECT_GT(message.width(), 110) << "wrapped to the rectangle's width";
    EXPECT_GT(message.height(), 20) << "more than one line shows";

    const QRectF time = timer({ .width = 160, .time = QStringLiteral("1234567890:1234567890") })
                            .boundsWhere(near(red, 60), QRectF(25, 0, 160, 40));
    // QRectF::contains() is false for a null rectangle, so a time text that is missing altogether
    // fails here as well.
    EXPECT_TRUE(QRectF(80.64, 8, 71, 24).adjusted(-0.13, -0.13, 0.13, 0.13).contains(time));
}

} // namespace

} // namespace SprintGraphicsTests
