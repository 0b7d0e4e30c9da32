// What every icon routine shares: both call forms, defaults, fitting modes, the single fill and
// leaving the context as found. Checked on every routine by rendering at 4 pixels per unit.
#include "GlypheryTestSupport.h"
#include "IconCanvas.h"
#include "IconRoutines.h"

#include "glyphery/DrawingClass.h"
#include "glyphery/StyleKit.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace tw;
using namespace GlypheryTest;

namespace {

// Opaque, with three different channel values that also differ from the shared red, so a routine
// that swapped channels or fell back to its default colour would not match.
const QColor contractInk = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 1);

// Compares the four edges rather than origin and size, so a failure names the side that is off.
// User coordinates run y-up here, which is why top() holds the minimum y. The checks are EXPECT,
// so all four sides are reported together.
void expectRectNear(const QRectF& actual, const QRectF& expected, double tolerance)
{
    EXPECT_NEAR(actual.left(), expected.left(), tolerance) << "left";
    EXPECT_NEAR(actual.right(), expected.right(), tolerance) << "right";
    EXPECT_NEAR(actual.top(), expected.top(), tolerance) << "minimum y";
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance) << "maximum y";
}

} // namespace

void PrintTo(const IconRoutine& routine, std::ostream* out)
{
    *out << routine.name.toStdString();
}

namespace {

// Each test below runs once per entry of iconRoutines(). The helpers build an IconCanvas from a
// callback; the routines take no context argument and draw into whichever one is current while the
// callback runs. Tests then compare whole images, or the bounds and alpha measured from them.
class EveryRoutine : public ::testing::TestWithParam<IconRoutine> {
protected:
    const IconRoutine& routine() const { return GetParam(); }

    // A window around the origin big enough for every frame below and what overhangs it.
    QRectF wideWindow() const
    {
        // The window runs from -w to 2.5 w, and likewise in height. For a 20-unit icon that is -20
        // to 50, so a doubled frame, which ends at 40, still has 10 units to spare.
        const double w = routine().width;
        const double h = routine().height;
        return QRectF(-w, -h, 3.5 * w, 3.5 * h);
    }

    // The callback has run by the time the canvas is returned, so callers may capture locals by
    // reference and read what it wrote straight afterwards.
    IconCanvas canvasOf(const QRectF& window, const IconCanvas::Painting& paint, bool flipped = false) const
    {
        return IconCanvas(window, paint, scale, flipped);
    }

    IconCanvas nativeIn(const QRectF& window, const QRectF& frame, const QColor& color = contractInk) const
    {
        return canvasOf(window, [&](GraphicsContext&) { routine().native(frame, color); });
    }

    static constexpr int scale = 4;
};

TEST_P(EveryRoutine, MessageFormPaintsTheSamePixelsAsTheNativeForm)
{
    const QColor translucent = QColor::fromRgbF(0.9f, 0.1f, 0.3f, 0.6f);
    const double w = routine().width;
    const double h = routine().height;
    // The design frame, the same size moved off the origin, and a frame of other proportions
    // (double width, half height), so that position and both sizes must pass through the message
    // form.
    for (const QRectF& frame : { routine().canvas(), QRectF(7, 3, w, h), QRectF(0, 0, 2 * w, h / 2) }) {
        const IconCanvas native = nativeIn(wideWindow(), frame, translucent);
        bool sent = false;
        const IconCanvas message
            = canvasOf(wideWindow(), [&](GraphicsContext&) { sent = routine().send(frame, translucent); });
        EXPECT_TRUE(sent);
        // Two blank images would also compare equal, so the comparison below proves something only
        // if the native form painted.
        EXPECT_FALSE(native.isBlank());
        EXPECT_EQ(imageDifference(native.image(), message.image()), 0) << frame.x() << "," << frame.width();
    }
}

TEST_P(EveryRoutine, DefaultsAreTheCanvasAtTheOriginAndTheSharedRed)
{
    const IconCanvas explicitCall = nativeIn(wideWindow(), routine().canvas(), StyleKit::defaultColor());
    const IconCanvas noArguments
        = canvasOf(wideWindow(), [&](GraphicsContext&) { routine().withDefaults(); });
    EXPECT_EQ(imageDifference(explicitCall.image(), noArguments.image()), 0);

    // The colour-only form must still take the default frame. Using an ink other than the default
    // shows that the colour argument is not ignored.
    const IconCanvas colourOnly
        = canvasOf(wideWindow(), [&](GraphicsContext&) { routine().withColorOnly(contractInk); });
    EXPECT_EQ(imageDifference(nativeIn(wideWindow(), routine().canvas()).image(), colourOnly.image()), 0);

    // The default colour is red 1, green 0.149, blue 0: 255, 38, 0 in 8-bit terms.
    const QImage& image = noArguments.image();
    // Only a fully opaque pixel carries the exact colour; edge pixels are blended with the
    // background. The search stops at the first one found.
    bool sawOpaque = false;
    for (int y = 0; y < image.height() && !sawOpaque; ++y) {
        for (int x = 0; x < image.width() && !sawOpaque; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255) {
                sawOpaque = true;
                EXPECT_EQ(qRed(pixel), 255);
                EXPECT_EQ(qGreen(pixel), 38);
                EXPECT_EQ(qBlue(pixel), 0);
            }
        }
    }
    // Without this, an icon with no opaque pixel would skip the three colour checks and pass.
    EXPECT_TRUE(sawOpaque);
}

TEST_P(EveryRoutine, LeavesSaveDepthTransformAndClipAsFoundAndTheColourAsFill)
{
    const QColor given = QColor::fromRgbF(0.1f, 0.7f, 0.2f, 0.5f);
    IconCanvas(QRectF(0, 0, 60, 60), [&](GraphicsContext& context) {
        // State is moved away from its defaults first, so a routine that resets the context
        // instead of restoring it is caught. The values to compare are read after this setup, and
        // the checks sit inside the callback, while the context is still current.
        context.save();
        context.translate(3, 2);
        context.rotate(5);
        context.clipToRect(QRectF(-5, -5, 55, 55));
        context.setStrokeColor(Qt::blue);
        context.setLineWidth(3);
        const int depth = context.saveDepth();
        const QTransform transform = context.painter().worldTransform();
        const QPainterPath clip = context.painter().clipPath();

        routine().native(QRectF(1, 1, routine().width, routine().height), given);

        EXPECT_EQ(context.saveDepth(), depth);
        EXPECT_EQ(context.painter().worldTransform(), transform);
        EXPECT_TRUE(context.painter().hasClipping());
        EXPECT_EQ(context.painter().clipPath().boundingRect(), clip.boundingRect());
        // The fill colour is the one piece of state a routine is expected to leave changed; stroke
        // colour and line width must survive.
        EXPECT_EQ(context.fillColor(), given);
        EXPECT_EQ(context.strokeColor(), QColor(Qt::blue));
        EXPECT_EQ(context.lineWidth(), 3);
    });
}

TEST_P(EveryRoutine, TranslucentColourIsAppliedOnce)
{
    // One fill of the whole path: no pixel, not even where subpaths overlap, gets more than
    // the colour's own alpha.
    const QColor half = QColor::fromRgbF(0, 0, 0, 0.5f);
    const double w = routine().width;
    const double h = routine().height;
    for (const QRectF& frame : { routine().canvas(), QRectF(0, 0, 2 * w, 2 * h) }) {
        const IconCanvas canvas = nativeIn(wideWindow(), frame, half);
        // A second layer at 0.5 would give 0.5 + 0.5 * 0.5 = 0.75, far outside the tolerance,
        // which only allows for 8-bit rounding.
        EXPECT_NEAR(canvas.maximumAlpha(), 0.5, 0.005);
    }
}

TEST_P(EveryRoutine, OffsetFrameMovesTheIconAndChangesNothingElse)
{
    const QRectF canvas = routine().canvas();
    // Whole units, so at 4 pixels per unit the shift is exactly 52 by 28 pixels and edges meet the
    // pixel grid as before. The window moves along with the frame, which keeps the images the same
    // size; the allowance of 2 covers rounding.
    const QRectF moved = canvas.translated(13, 7);
    const IconCanvas atOrigin = nativeIn(canvas.adjusted(-4, -4, 4, 4), canvas);
    const IconCanvas offset = nativeIn(moved.adjusted(-4, -4, 4, 4), moved);
    EXPECT_LE(imageDifference(atOrigin.image(), offset.image()), 2);
}

TEST_P(EveryRoutine, NegativeSizesDrawLikeTheStandardisedFrame)
{
    const double w = routine().width;
    const double h = routine().height;
    const IconCanvas standard = nativeIn(wideWindow(), QRectF(-3, -5, 1.5 * w, 2 * h));
    // Starts at the opposite corner and runs back. With w and h of 20 the standard frame is (-3,
    // -5) sized 30 by 40, and this one is (27, 35) sized -30 by -40: the same area.
    const IconCanvas negative = nativeIn(wideWindow(), QRectF(-3 + 1.5 * w, -5 + 2 * h, -1.5 * w, -2 * h));
    EXPECT_EQ(imageDifference(standard.image(), negative.image()), 0);
}

TEST_P(EveryRoutine, FlippedContextMirrorsTheIconTopToBottom)
{
    // The margin is equal on all sides, so the icon's frame stays centred and mirroring the whole
    // image lines it up with the flipped rendering.
    const QRectF window = routine().canvas().adjusted(-4, -4, 4, 4);
    const IconCanvas upright = nativeIn(window, routine().canvas());
    const IconCanvas flipped = canvasOf(
        window, [&](GraphicsContext&) { routine().native(routine().canvas(), contractInk); }, true);
    EXPECT_LE(imageDifference(upright.image().mirrored(false, true), flipped.image()), 2);
}

TEST_P(EveryRoutine, FitsTheFrameByItsMode)
{
    const double w = routine().width;
    const double h = routine().height;
    // The expected bounds in each mode are derived from this measured rendering, so no icon's
    // extents are written down here. A blank result would make them meaningless, hence the ASSERT.
    const QRectF atDefault = nativeIn(wideWindow(), routine().canvas()).paintedBounds();
    ASSERT_FALSE(atDefault.isNull());
    // Just over one pixel, which is 0.25 units at this scale.
    const double tolerance = 0.26;

    switch (routine().fit) {
    case IconRoutine::Fixed: {
        // Design size always, hanging from the frame's top-left corner, never clipped.
        for (const QRectF& frame :
            { QRectF(0, 0, 2 * w, 2 * h), QRectF(0, 0, w / 2, h / 2), QRectF(5, 9, 0, 0) }) {
            // The top edge is at y + height, and at h in the baseline, so the icon shifts by the
            // difference. With h = 20, a frame 40 high lifts it by 20, one 10 high lowers it by
            // 10, and the empty frame at (5, 9) moves it by (5, -11).
            const QRectF expected = atDefault.translated(frame.x(), frame.y() + frame.height() - h);
            expectRectNear(nativeIn(wideWindow(), frame).paintedBounds(), expected, tolerance);
        }
        break;
    }
    case IconRoutine::Stretched: {
        // Scales about the origin, which is valid only because the frames compared with it start
        // at (0, 0).
        const auto scaled = [&](double sx, double sy) {
            return QRectF(
                atDefault.x() * sx, atDefault.y() * sy, atDefault.width() * sx, atDefault.height() * sy);
        };
        expectRectNear(
            nativeIn(wideWindow(), QRectF(0, 0, 2 * w, h)).paintedBounds(), scaled(2, 1), tolerance);
        expectRectNear(
            nativeIn(wideWindow(), QRectF(0, 0, w, 2 * h)).paintedBounds(), scaled(1, 2), tolerance);
        expectRectNear(
            nativeIn(wideWindow(), QRectF(0, 0, w / 2, h / 2)).paintedBounds(), scaled(0.5, 0.5), tolerance);
        // A frame with one zero side leaves nothing to paint in this mode, whereas the fixed mode
        // still draws at full size in an empty frame.
        EXPECT_TRUE(nativeIn(wideWindow(), QRectF(4, 4, 0, h)).isBlank());
        EXPECT_TRUE(nativeIn(wideWindow(), QRectF(4, 4, w, 0)).isBlank());
        break;
    }
    case IconRoutine::Centred:
        // Covered with its own rounding cases.
        break;
    }
}

TEST_P(EveryRoutine, DrawsNothingWithoutACurrentContext)
{
    // A context left current by another test would receive the drawing and void this check, so the
    // test stops here if there is one.
    ASSERT_EQ(GraphicsContext::current(), nullptr);
    routine().native(routine().canvas(), contractInk);
    // The result says that the message was understood, not that anything was painted, so it is
    // true even with no context.
    EXPECT_TRUE(routine().send(routine().canvas(), contractInk));
}

INSTANTIATE_TEST_SUITE_P(StyleKit, EveryRoutine, ::testing::ValuesIn(iconRoutines()),
    [](const ::testing::TestParamInfo<IconRoutine>& parameter) {
        // googletest accepts only letters, digits and underscores in these names and needs them to
        // be unique, which binds the names in iconRoutines().
        return parameter.param.name.toStdString();
    });

TEST(StyleKitClassObject, AnswersEverySelectorInDeclarationOrder)
{
    const DrawingClass& object = StyleKit::classObject();
    EXPECT_EQ(&object, &StyleKit::classObject()) << "the class object is made once";
    EXPECT_EQ(object.name(), QStringLiteral("StyleKit"));
    QStringList expected;
    // List comparison is sensitive to order, so a new routine must take the same position in
    // iconRoutines() as in the class object.
    for (const IconRoutine& routine : iconRoutines())
        expected.append(routine.selector());
    EXPECT_EQ(object.selectors(), expected);
    for (const QString& selector : expected)
        EXPECT_TRUE(object.respondsToSelector(selector)) << selector.toStdString();
    EXPECT_FALSE(object.respondsToSelector(u"drawNavigator"));
}

TEST(StyleKitClassObject, RefusesUnknownSelectorsAndMismatchedArgumentsWithoutDrawing)
{
    const DrawingClass& object = StyleKit::classObject();
    const QRectF frame(0, 0, 40, 40);
    // Each case departs from a valid call in one respect. The rectangle must be a QRectF and the
    // colour a QColor: a QRect or a colour name is refused even though Qt could convert it.
    const struct {
        const char* label;
        QString selector;
        QVariantList arguments;
    } cases[] = {
        { "unknown selector", QStringLiteral("drawNothingWithFrame:color:"),
            { QVariant(frame), QVariant(contractInk) } },
        { "missing colour", QStringLiteral("drawNavigatorWithFrame:color:"), { QVariant(frame) } },
        { "extra argument", QStringLiteral("drawNavigatorWithFrame:color:"),
            { QVariant(frame), QVariant(contractInk), QVariant(1) } },
        { "swapped arguments", QStringLiteral("drawNavigatorWithFrame:color:"),
            { QVariant(contractInk), QVariant(frame) } },
        { "integer rectangle", QStringLiteral("drawNavigatorWithFrame:color:"),
            { QVariant(QRect(0, 0, 40, 40)), QVariant(contractInk) } },
        { "colour by name", QStringLiteral("drawNavigatorWithFrame:color:"),
            { QVariant(frame), QVariant(QStringLiteral("red")) } },
        { "native name", QStringLiteral("drawNavigator"), { QVariant(frame), QVariant(contractInk) } },
    };
    for (const auto& test : cases) {
        // Starts as true so that the check passes only if perform() ran and returned false.
        bool performed = true;
        const IconCanvas canvas(QRectF(0, 0, 40, 40),
            [&](GraphicsContext&) { performed = object.perform(test.selector, test.arguments); });
        EXPECT_FALSE(performed) << test.label;
        EXPECT_TRUE(canvas.isBlank()) << test.label;
    }
}

TEST(StyleKitClassObject, InstancesCanBeMadeAndHoldNothing)
{
    const StyleKit kit;
    // Checked at compile time: adding a data member or a virtual function to StyleKit stops the
    // build here.
    static_assert(std::is_empty_v<StyleKit>);
    (void)kit;
}

} // namespace
