/*
 * Checks GraphicsContext and DrawingColor by painting small scenes and reading the pixels back.
 * The drawing tests hand a lambda to IconCanvas, whose constructor runs it at once against a
 * window of user space, and then probe points, whole rows or painted bounds of the finished image.
 * The stack and the save/restore tests drive a QPainter over a bare image instead, because they
 * look at state and not at pixels. The text tests share a fixture that skips them when their font
 * is not installed.
 */
#include "IconCanvas.h"

#include "glyphery/DrawingColor.h"
#include "glyphery/GraphicsContext.h"

#include <QFontDatabase>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace tw;

namespace {

// Both windings start at the top-left corner and enclose the same area. Only the direction
// differs, which is what the nonzero rule counts when one rectangle lies inside another.
QPainterPath rectangle(double x, double y, double w, double h, bool clockwiseOnScreen = true)
{
    // Clockwise on screen in a y-up space: top-left, top-right, bottom-right, bottom-left.
    QPainterPath path;
    if (clockwiseOnScreen) {
        path.moveTo(x, y + h);
        path.lineTo(x + w, y + h);
        path.lineTo(x + w, y);
        path.lineTo(x, y);
    } else {
        path.moveTo(x, y + h);
        path.lineTo(x, y);
        path.lineTo(x + w, y);
        path.lineTo(x + w, y + h);
    }
    path.closeSubpath();
    return path;
}

// The path stays open and encloses no area, so it only shows up when stroked.
QPainterPath line(double x1, double y1, double x2, double y2)
{
    QPainterPath path;
    path.moveTo(x1, y1);
    path.lineTo(x2, y2);
    return path;
}

// Reads a pixel of a y-up canvas: in a window 20 high at scale 8, y = 5.2 gives row int(14.8 * 8)
// = 118. The point must lie inside the window, and `scale` must be the one the canvas was made
// with. The pixel is taken as stored, premultiplied, so it equals the drawn colour only where the
// paint is opaque.
QColor colourAt(const IconCanvas& canvas, const QRectF& window, double x, double y, int scale = 8)
{
    const int column = int((x - window.x()) * scale);
    const int row = int((window.y() + window.height() - y) * scale);
    return QColor::fromRgba(canvas.image().pixel(column, row));
}

TEST(GraphicsContext, CurrentContextsFormAStackPerThread)
{
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    GraphicsContext outer(painter, 10);
    {
        GraphicsContext::Scope first(outer);
        EXPECT_EQ(GraphicsContext::current(), &outer);
        {
            // Held on the heap so that the context can be destroyed while the scope that made it
            // current is still alive.
            auto inner = std::make_unique<GraphicsContext>(painter);
            GraphicsContext::Scope second(*inner);
            EXPECT_EQ(GraphicsContext::current(), inner.get());
            // Starts out non-null, so the null seen below must have been written by the thread.
            // Joining before the check makes the write visible here.
            GraphicsContext* seenElsewhere = &outer;
            std::thread([&seenElsewhere] { seenElsewhere = GraphicsContext::current(); }).join();
            EXPECT_EQ(seenElsewhere, nullptr) << "another thread has its own, empty stack";
            // A context destroyed while current is no longer reachable.
            inner.reset();
            // `second` has not ended yet: destroying the inner context alone has to uncover the
            // outer one.
            EXPECT_EQ(GraphicsContext::current(), &outer);
        }
        // Ending a scope whose context is already gone must not take `outer` off the stack as
        // well.
        EXPECT_EQ(GraphicsContext::current(), &outer);
    }
    EXPECT_EQ(GraphicsContext::current(), nullptr);
}

TEST(GraphicsContext, YUpPutsTheOriginAtTheBottomAndFlippedAtTheTop)
{
    const QRectF window(0, 0, 20, 20);
    // The bar covers y 0 to 5 of 20 units. At scale 8 the image has 160 rows, so the bar fills
    // rows 120 to 159 when y points up and rows 0 to 39 when flipped.
    const auto paint = [](GraphicsContext& context) { context.fillRect(QRectF(0, 0, 20, 5)); };
    const QImage up = IconCanvas(window, paint).image();
    const QImage flipped = IconCanvas(window, paint, 8, true).image();
    EXPECT_EQ(qAlpha(up.pixel(80, up.height() - 1)), 255);
    EXPECT_EQ(qAlpha(up.pixel(80, 0)), 0);
    EXPECT_EQ(qAlpha(flipped.pixel(80, 0)), 255);
    EXPECT_EQ(qAlpha(flipped.pixel(80, flipped.height() - 1)), 0);
}

TEST(GraphicsContext, FillsWithTheNonzeroRuleWhateverThePathSays)
{
    const IconCanvas canvas(QRectF(0, 0, 40, 20), [](GraphicsContext& context) {
        // Two overlapping squares wound alike: the overlap stays painted even though the
        // path's own rule is even-odd.
        QPainterPath alike = rectangle(0, 0, 12, 12);
        alike.addPath(rectangle(6, 6, 12, 12));
        alike.setFillRule(Qt::OddEvenFill);
        context.fill(alike);
        // A square inside one wound the other way is a hole.
        QPainterPath holed = rectangle(22, 2, 16, 16);
        // The outer square adds one to the winding number and the inner one takes it away again,
        // so x 26 to 34, y 6 to 14 has winding 0 and stays empty.
        holed.addPath(rectangle(26, 6, 8, 8, false));
        context.fill(holed);
    });
    // The squares overlap from 6 to 12 on both axes, where the winding number is 2: nonzero paints
    // it, while even-odd would leave it clear.
    EXPECT_TRUE(canvas.painted(9, 9));
    EXPECT_TRUE(canvas.painted(3, 3));
    EXPECT_TRUE(canvas.clear(30, 10));
    EXPECT_TRUE(canvas.painted(24, 10));
}

TEST(GraphicsContext, SaveAndRestoreKeepStateTransformAndClip)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // The painter starts with a transform of its own, so the final comparison can tell a proper
    // restore from a reset to the identity.
    painter.translate(3, 4);
    const QTransform before = painter.worldTransform();
    {
        GraphicsContext context(painter, 40);
        EXPECT_EQ(context.fillColor(), QColor(Qt::black));
        EXPECT_EQ(context.lineCap(), Qt::FlatCap);
        EXPECT_EQ(context.lineJoin(), Qt::MiterJoin);
        EXPECT_EQ(context.lineWidth(), 1);
        // The context reports its transform relative to where it started: neither the painter's
        // own translation nor the y-up flip shows in it.
        EXPECT_EQ(context.transform(), QTransform());

        context.restore(); // unmatched: ignored
        EXPECT_EQ(context.saveDepth(), 0);
        context.save();
        // Each value set here differs from its default, so a property that restore() forgets fails
        // a check below.
        context.setFillColor(Qt::red);
        context.setStrokeColor(Qt::green);
        context.setLineWidth(5);
        context.setLineCap(Qt::RoundCap);
        context.setLineDash({ 1, 2 }, 0.5);
        context.translate(10, 0);
        context.rotate(90);
        context.clipToRect(QRectF(0, 0, 5, 5));
        EXPECT_EQ(context.saveDepth(), 1);
        EXPECT_TRUE(painter.hasClipping());
        // A quarter turn anticlockwise takes +x to +y.
        EXPECT_NEAR(context.transform().map(QPointF(1, 0)).x(), 10, 1e-9);
        EXPECT_NEAR(context.transform().map(QPointF(1, 0)).y(), 1, 1e-9);
        context.restore();
        EXPECT_EQ(context.saveDepth(), 0);
        EXPECT_EQ(context.fillColor(), QColor(Qt::black));
        EXPECT_EQ(context.strokeColor(), QColor(Qt::black));
        EXPECT_EQ(context.lineWidth(), 1);
        EXPECT_EQ(context.lineCap(), Qt::FlatCap);
        EXPECT_TRUE(context.lineDash().isEmpty());
        EXPECT_EQ(context.transform(), QTransform());
        EXPECT_FALSE(painter.hasClipping());

        // Left unbalanced on purpose: the context unwinds it when it goes.
        context.save();
        context.save();
        context.scale(2, 2);
    }
    // The painter is compared after the context's destructor has run, which must undo the two open
    // saves, the scale and the flip set up for the height of 40.
    EXPECT_EQ(painter.worldTransform(), before);
    EXPECT_FALSE(painter.hasClipping());
}

TEST(GraphicsContext, StrokesWithFlatCapsAndMiterJoinsByDefault)
{
    const IconCanvas canvas(QRectF(0, 0, 40, 40), [](GraphicsContext& context) {
        context.setLineWidth(4);
        // At width 4 this stroke covers y 28 to 32 and, with flat caps, exactly x 5 to 15. Square
        // or round caps would reach from 3 to 17 and paint both points checked for clearness.
        context.stroke(line(5, 30, 15, 30));
        QPainterPath corner;
        corner.moveTo(20, 5);
        corner.lineTo(30, 5);
        corner.lineTo(30, 15);
        context.stroke(corner);
    });
    EXPECT_TRUE(canvas.painted(10, 31.5));
    EXPECT_TRUE(canvas.clear(16, 30)) << "a flat cap stops at the end point";
    EXPECT_TRUE(canvas.clear(4, 30));
    // The outer edges meet at (32, 3). The probe is about 2.55 from the joint at (30, 5), beyond
    // the radius of 2 a round join would fill, and a bevel would cut it off too, so only a miter
    // paints it.
    EXPECT_TRUE(canvas.painted(31.8, 3.2)) << "a miter fills the outer corner";
}

TEST(GraphicsContext, DashLengthsArePointsWhateverTheWidth)
{
    // QPen counts dash lengths in pen widths, so a pattern passed through unscaled would come out
    // at half length for width 0.5 and at triple length for width 3. Running both widths against
    // the same probe points shows that the context converts.
    for (const double width : { 0.5, 3.0 }) {
        const IconCanvas canvas(QRectF(0, 0, 40, 10), [width](GraphicsContext& context) {
            context.setLineWidth(width);
            context.setLineDash({ 4, 4 });
            // The three lines lie 3 units apart, which is as close as they can be without the
            // strokes of width 3 overlapping and painting each other's gaps.
            context.stroke(line(0, 5, 40, 5));
            // A phase of 4 uses up the first dash, so the line opens with the gap from 0 to 4 and
            // its first dash runs from 4 to 8.
            context.setLineDash({ 4, 4 }, 4);
            context.stroke(line(0, 8, 40, 8));
            // A single length serves for both dash and gap: painted 0 to 3, clear 3 to 6, painted
            // 6 to 9.
            context.setLineDash({ 3 });
            context.stroke(line(0, 2, 40, 2));
        });
        EXPECT_TRUE(canvas.painted(2, 5)) << width;
        EXPECT_TRUE(canvas.clear(6, 5)) << width;
        EXPECT_TRUE(canvas.painted(10, 5)) << width;
        EXPECT_TRUE(canvas.clear(2, 8)) << "the phase skips into the pattern; width " << width;
        EXPECT_TRUE(canvas.painted(6, 8)) << width;
        EXPECT_TRUE(canvas.painted(1.5, 2)) << "an odd pattern repeats; width " << width;
        EXPECT_TRUE(canvas.clear(4.5, 2)) << width;
        EXPECT_TRUE(canvas.painted(7.5, 2)) << width;
    }
}

TEST(GraphicsContext, LinearGradientRunsAlongItsAngleAcrossThePathsBox)
{
    const QGradientStops stops = { { 0, Qt::red }, { 1, Qt::blue } };
    const QRectF window(0, 0, 50, 20);
    // The box spans x 10 to 30 and y 5 to 15, and each probe sits 0.2 inside the edge where the
    // gradient starts or ends. That is 1% of the way along horizontally and 2% vertically, so red
    // is still about 250 at the start, above the limit of 240. Angles turn anticlockwise: 90
    // starts at the bottom edge.
    const struct {
        double angle;
        QPointF startSide;
        QPointF endSide;
    } cases[] = {
        { 0, { 10.2, 10 }, { 29.8, 10 } },
        { 180, { 29.8, 10 }, { 10.2, 10 } },
        { 90, { 20, 5.2 }, { 20, 14.8 } },
        { -90, { 20, 14.8 }, { 20, 5.2 } },
    };
    for (const auto& test : cases) {
        const IconCanvas canvas(window, [&](GraphicsContext& context) {
            context.setFillColor(Qt::green);
            context.drawLinearGradient(stops, rectangle(10, 5, 20, 10), test.angle);
            EXPECT_EQ(context.fillColor(), QColor(Qt::green)) << "no state changes";
        });
        const QColor start = colourAt(canvas, window, test.startSide.x(), test.startSide.y());
        const QColor end = colourAt(canvas, window, test.endSide.x(), test.endSide.y());
        EXPECT_GT(start.red(), 240) << test.angle;
        EXPECT_LT(start.blue(), 15) << test.angle;
        EXPECT_GT(end.blue(), 240) << test.angle;
        EXPECT_TRUE(canvas.clear(5, 10)) << "only inside the path";
        EXPECT_TRUE(canvas.clear(35, 10));
    }
}

TEST(GraphicsContext, RadialGradientPaintsTheSweptAreaOrExtends)
{
    const QGradientStops stops = { { 0, Qt::red }, { 1, Qt::blue } };
    const QRectF window(0, 0, 40, 40);
    const IconCanvas plain(window, [&](GraphicsContext& context) {
        context.drawRadialGradient(stops, QPointF(20, 20), 4, QPointF(20, 20), 12);
    });
    EXPECT_TRUE(plain.clear(20, 20)) << "inside the start circle";
    EXPECT_TRUE(plain.clear(20, 34)) << "beyond the end circle";
    // The point is 8 from the centre, halfway between the radii 4 and 12, so red and blue are
    // mixed about equally.
    const QColor middle = colourAt(plain, window, 28, 20);
    EXPECT_NEAR(middle.red(), 128, 20);
    EXPECT_NEAR(middle.blue(), 128, 20);

    const IconCanvas extended(window, [&](GraphicsContext& context) {
        context.drawRadialGradient(stops, QPointF(20, 20), 4, QPointF(20, 20), 12,
            GraphicsContext::ExtendBeforeStart | GraphicsContext::ExtendAfterEnd);
    });
    // The centre lies inside the start circle and (2, 2) about 25 away, past the end circle.
    // Extending fills each with the pure end colour, hence the exact comparison.
    EXPECT_EQ(colourAt(extended, window, 20, 20), QColor(Qt::red));
    EXPECT_EQ(colourAt(extended, window, 2, 2), QColor(Qt::blue));

    const IconCanvas afterOnly(window, [&](GraphicsContext& context) {
        context.drawRadialGradient(
            stops, QPointF(20, 20), 4, QPointF(20, 20), 12, GraphicsContext::ExtendAfterEnd);
    });
    // The two flags act separately: extending past the end leaves the start circle empty.
    EXPECT_TRUE(afterOnly.clear(20, 20));
    EXPECT_EQ(colourAt(afterOnly, window, 2, 2), QColor(Qt::blue));
}

TEST(GraphicsContext, HsbColoursAndTheirComponents)
{
    // Hue is a fraction of the full circle and not in degrees: 0 is red and one third is green. At
    // saturation 1 the brightness becomes the red channel and the others stay at 0.
    const QColor dark = DrawingColor::hsb(0, 1, 0.574);
    EXPECT_NEAR(dark.redF(), 0.574, 0.001);
    EXPECT_NEAR(dark.greenF(), 0, 0.001);
    EXPECT_NEAR(DrawingColor::hue(dark), 0, 1e-4);
    EXPECT_NEAR(DrawingColor::saturation(dark), 1, 1e-4);
    EXPECT_NEAR(DrawingColor::brightness(dark), 0.574, 0.001);

    // Brightness 1 with the hue and saturation kept: the highlight of a ring's colour.
    const QColor bright
        = DrawingColor::hsb(DrawingColor::hue(dark), DrawingColor::saturation(dark), 1, dark.alphaF());
    EXPECT_EQ(bright, QColor(Qt::red));
    EXPECT_NEAR(DrawingColor::hsb(1.0 / 3, 1, 1).greenF(), 1, 1e-4);
    EXPECT_NEAR(DrawingColor::hsb(1, 1, 1).redF(), 1, 1e-4) << "a hue of 1 is a hue of 0";

    // QColor reports -1 as the hue of a colour without one, which would be out of range if fed
    // back into hsb().
    EXPECT_EQ(DrawingColor::hue(QColor(128, 128, 128)), 0) << "a grey has hue 0, not Qt's -1";
    EXPECT_NEAR(DrawingColor::withAlpha(Qt::red, 0.3).alphaF(), 0.3, 0.01);
    // Highlighting a black by 0.5 lifts its red to 0.5 and leaves its alpha of 0.8 alone.
    const QColor halfway = DrawingColor::highlight(DrawingColor::rgb(0, 0, 0, 0.8), 0.5);
    EXPECT_NEAR(halfway.redF(), 0.5, 0.01);
    EXPECT_NEAR(halfway.alphaF(), 0.8, 0.01);
    EXPECT_EQ(DrawingColor::calibratedRgb(0.2, 0.4, 0.6), DrawingColor::rgb(0.2, 0.4, 0.6));
}

// Fixes the font for the text tests, because their expected sizes hold for these glyphs only. A
// skip in SetUp() keeps the test body from running, so no test sees `m_font` without its family
// and size.
class TextBlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
            GTEST_SKIP() << "DejaVu Sans is not installed";
        m_font = QFont(QStringLiteral("DejaVu Sans"));
        m_font.setPointSizeF(20);
    }

    QFont m_font;
};

TEST_F(TextBlock, IsMeasuredInPointsAndWrapsAtTheBoxWidth)
{
    const qreal oneLine = GraphicsContext::textHeight(QStringLiteral("Go"), m_font, 200);
    // Were the 20 points scaled for a 96 dpi screen, the line would be about 31 high and break the
    // upper limit.
    EXPECT_GT(oneLine, 20);
    EXPECT_LT(oneLine, 30) << "a 20-point font is about 23 points high, whatever the screen's dpi";
    // Each "Go" is about 30 points wide: a 40-point box takes one per line.
    EXPECT_NEAR(GraphicsContext::textHeight(QStringLiteral("Go Go Go"), m_font, 40), 3 * oneLine, 0.01)
        << "narrow boxes wrap";
    EXPECT_NEAR(GraphicsContext::textHeight(QStringLiteral("Go Go Go"), m_font, 400), oneLine, 0.01);
    // Empty text has no height at all, not that of one blank line.
    EXPECT_EQ(GraphicsContext::textHeight(QString(), m_font, 100), 0);
}

TEST_F(TextBlock, IsUprightInBothOrientations)
{
    // The bar of a T is its widest row: upright, it is the glyph's top.
    for (const bool flipped : { false, true }) {
        const IconCanvas canvas(
            QRectF(0, 0, 60, 40),
            [&](GraphicsContext& context) {
                context.drawTextBlock(
                    QStringLiteral("T"), QRectF(0, 0, 60, 40), m_font, Qt::black, Qt::AlignLeft);
            },
            4, flipped);
        const QImage& image = canvas.image();
        int widestRow = -1, widest = 0, firstRow = -1, lastRow = -1;
        for (int row = 0; row < image.height(); ++row) {
            int count = 0;
            for (int column = 0; column < image.width(); ++column)
                count += qAlpha(image.pixel(column, row)) > 128;
            if (count > 0) {
                if (firstRow < 0)
                    firstRow = row;
                lastRow = row;
            }
            // The strict comparison keeps the first of several equally wide rows, which is the
            // upper edge of the bar.
            if (count > widest) {
                widest = count;
                widestRow = row;
            }
        }
        ASSERT_GE(firstRow, 0);
        // With ink from row 20 to row 80, the widest row must come before row 35. An upside-down T
        // has its bar near the last row and fails.
        EXPECT_LT(widestRow - firstRow, (lastRow - firstRow) / 4) << (flipped ? "flipped" : "y-up");
    }
}

TEST_F(TextBlock, ShiftMovesTheTextUpAndTheBoxClipsIt)
{
    const QRectF box(10, 10, 80, 30);
    const auto bounds = [&](double shift) {
        return IconCanvas(
            QRectF(0, 0, 100, 60),
            [&](GraphicsContext& context) {
                context.drawTextBlock(QStringLiteral("Go"), box, m_font, Qt::black, Qt::AlignLeft, shift);
                // Checked inside the painting, right after the call, to show that drawTextBlock()
                // itself undoes the clip and save it needs.
                EXPECT_EQ(context.saveDepth(), 0);
                EXPECT_FALSE(context.painter().hasClipping());
            },
            8)
            .paintedBounds();
    };
    const QRectF still = bounds(0);
    const QRectF raised = bounds(3);
    // User y grows upwards, so raising the text increases the minimum y. The tolerance is just
    // over one pixel, 1/8 of a unit.
    EXPECT_NEAR(raised.y() - still.y(), 3, 0.13);
    EXPECT_NEAR(raised.x(), still.x(), 0.13);

    // A box 6 high cannot hold a line of about 23, so the glyphs have to be cut at its edges. In
    // these bounds top() is the minimum y.
    const QRectF low(10, 10, 80, 6);
    const QRectF clipped = IconCanvas(QRectF(0, 0, 100, 60), [&](GraphicsContext& context) {
        context.drawTextBlock(QStringLiteral("Go"), low, m_font, Qt::black, Qt::AlignLeft, 4);
    }).paintedBounds();
    ASSERT_FALSE(clipped.isNull());
    EXPECT_GE(clipped.top(), low.top() - 0.01);
    EXPECT_LE(clipped.bottom(), low.bottom() + 0.01);
}

TEST_F(TextBlock, AlignsWithinTheBox)
{
    const QRectF box(0, 0, 100, 30);
    const auto bounds = [&](Qt::Alignment alignment) {
        return IconCanvas(QRectF(0, 0, 100, 30), [&](GraphicsContext& context) {
            context.drawTextBlock(QStringLiteral("Go"), box, m_font, Qt::black, alignment);
        }).paintedBounds();
    };
    const QRectF left = bounds(Qt::AlignLeft);
    const QRectF centred = bounds(Qt::AlignHCenter);
    const QRectF right = bounds(Qt::AlignRight);
    EXPECT_LT(left.x(), 5);
    // The ink is not exactly centred, since the space a font leaves beside its glyphs differs from
    // left to right; hence the margin of 3.
    EXPECT_NEAR(centred.center().x(), 50, 3);
    EXPECT_GT(right.right(), 95);
}

} // namespace
