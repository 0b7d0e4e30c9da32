// What every routine of the tag, button, ring and sprint drawings shares: the message form paints
// what the native form paints, the documented defaults, the graphics state left as found (save
// depth, transform, clip and line attributes; only the documented colour changes), no drawing
// without a current context, and frames that move and standardise like rectangles.
#include "DrawingRoutines.h"
#include "GlypheryTestSupport.h"
#include "IconCanvas.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace tw;
using namespace GlypheryTest;

namespace {

using DrawingRoutines::Routine;

} // namespace

namespace DrawingRoutines {
// gtest finds this by argument-dependent lookup, so it has to sit in the namespace of Routine.
// Without it a failing test would show its parameter as raw bytes.
void PrintTo(const Routine& routine, std::ostream* out)
{
    *out << routine.name.toStdString();
}
} // namespace DrawingRoutines

namespace {

// Each TEST_P below runs once for every entry of DrawingRoutines::all(). Entries differ in what
// they offer, so a test checks framed(), classObject or withColorOnly before it relies on them.
class EveryDrawing : public ::testing::TestWithParam<Routine> {
protected:
    const Routine& routine() const { return GetParam(); }

    // Room for the design frame, the frames below and whatever overhangs them.
    QRectF window() const
    {
        if (!routine().framed())
            return routine().canvas.adjusted(-10, -10, 10, 10);
        // The window reaches from one frame size left of and above the origin to two and a half
        // sizes beyond it, plus 20 on each side. A 21 by 21 design has its height raised to 27 and
        // gets x from -41 to 72.5 and y from -47 to 87.5, which holds the 1.5 by 2 frame of the
        // negative-size test.
        const double w = routine().designFrame.width();
        const double h = std::max(routine().designFrame.height(), 27.0);
        return QRectF(-w - 20, -h - 20, 3.5 * w + 40, 3.5 * h + 40);
    }

    // The callback takes no context because the routines draw into the current one, which the
    // canvas provides while it paints. Images made here for one routine share window and scale, so
    // they can be compared pixel by pixel.
    QImage render(const std::function<void()>& paint) const
    {
        return IconCanvas(
            window(), [&](GraphicsContext&) { paint(); }, scale)
            .image();
    }

    static constexpr int scale = 4;
};

TEST_P(EveryDrawing, MessageFormPaintsWhatTheNativeFormPaints)
{
    if (!routine().classObject)
        GTEST_SKIP() << "no message form";
    const DrawingClass& object = *routine().classObject;
    EXPECT_TRUE(object.respondsToSelector(routine().selector));
    // A frameless routine ignores its argument, so one pass with a null rectangle is enough for
    // it.
    const QRectF design = routine().framed() ? routine().designFrame : QRectF();
    std::vector<QRectF> frames = { design };
    // The second frame has another origin and another size, so a message that dropped either would
    // show. A 21 by 21 design gives (7, 3, 31.5, 27).
    if (routine().framed())
        frames.push_back(QRectF(7, 3, 1.5 * design.width(), design.height() + 6));
    for (const QRectF& frame : frames) {
        const QImage native = render([&] { routine().draw(frame); });
        // Starts false, so the check below holds only if perform ran and accepted the arguments.
        bool sent = false;
        const QImage message
            = render([&] { sent = object.perform(routine().selector, routine().message(frame)); });
        EXPECT_TRUE(sent);
        EXPECT_EQ(imageDifference(native, message), 0) << frame.x();
        // Two empty pictures would also compare equal; this makes sure the routine really painted
        // something.
        EXPECT_FALSE(IconCanvas(window(), [&](GraphicsContext&) { routine().draw(frame); }).isBlank());
    }
}

TEST_P(EveryDrawing, DefaultsAreTheDocumentedOnes)
{
    EXPECT_EQ(imageDifference(render(routine().withDefaults), render(routine().withDefaultsSpelledOut)), 0);
    // An empty std::function tests false here, and calling it would throw. The comparison works
    // because withColorOnly and draw both pass ink().
    if (routine().withColorOnly) {
        EXPECT_EQ(imageDifference(render(routine().withColorOnly),
                      render([&] { routine().draw(routine().designFrame); })),
            0);
    }
}

TEST_P(EveryDrawing, LeavesTheGraphicsStateAsFoundButTheDocumentedColours)
{
    // Half-transparent colours unlike the opaque ones the routines are given, so a colour left
    // behind by a drawing cannot pass for the caller's.
    const QColor fill = QColor::fromRgbF(0.11f, 0.22f, 0.33f, 0.5f);
    const QColor stroke = QColor::fromRgbF(0.44f, 0.55f, 0.66f, 0.5f);
    // The picture is thrown away; the canvas exists to provide a live context in which the checks
    // run.
    IconCanvas(window(), [&](GraphicsContext& context) {
        context.save();
        context.translate(3, 2);
        context.rotate(5);
        context.clipToRect(QRectF(-50, -50, 400, 300));
        context.setFillColor(fill);
        context.setStrokeColor(stroke);
        context.setLineWidth(3);
        context.setLineCap(Qt::SquareCap);
        context.setLineJoin(Qt::BevelJoin);
        context.setLineDash({ 2, 1 }, 0.5);
        // Depth, transform and clip are read back after the setup, so the comparison holds
        // whatever state the canvas itself began with.
        const int depth = context.saveDepth();
        const QTransform transform = context.painter().worldTransform();
        const QRectF clip = context.painter().clipPath().boundingRect();

        routine().draw(routine().designFrame.translated(1, 1));

        EXPECT_EQ(context.saveDepth(), depth);
        EXPECT_EQ(context.painter().worldTransform(), transform);
        EXPECT_TRUE(context.painter().hasClipping());
        EXPECT_EQ(context.painter().clipPath().boundingRect(), clip);
        // An entry that names a colour must leave exactly that one in the context. For nullopt the
        // value set above has to survive the call.
        EXPECT_EQ(context.fillColor(), routine().leavesFill.value_or(fill));
        EXPECT_EQ(context.strokeColor(), routine().leavesStroke.value_or(stroke));
        EXPECT_EQ(context.lineWidth(), 3);
        EXPECT_EQ(context.lineCap(), Qt::SquareCap);
        EXPECT_EQ(context.lineJoin(), Qt::BevelJoin);
        EXPECT_EQ(context.lineDash(), QList<qreal>({ 2, 1 }));
        EXPECT_EQ(context.lineDashPhase(), 0.5);
    });
}

TEST_P(EveryDrawing, DrawsNothingAndStaysSafeWithoutACurrentContext)
{
    // With a context still current the calls below would paint into it and prove nothing, so the
    // test stops here in that case.
    ASSERT_EQ(GraphicsContext::current(), nullptr);
    routine().draw(routine().designFrame);
    routine().withDefaults();
    if (routine().classObject) {
        // perform reports that selector and arguments were accepted, not that anything was
        // painted, so it is true here as well.
        EXPECT_TRUE(
            routine().classObject->perform(routine().selector, routine().message(routine().designFrame)));
    }
}

TEST_P(EveryDrawing, AnOffsetFrameMovesThePictureAndChangesNothingElse)
{
    if (!routine().framed())
        GTEST_SKIP() << "draws at fixed coordinates";
    const QRectF design = routine().designFrame;
    const QRectF moved = design.translated(13, 7);
    // The window travels with the frame, which puts both pictures at the same place in their
    // images. Only a part that failed to follow the frame can then differ.
    const auto around = [](const QRectF& frame) { return frame.adjusted(-8, -8, 8, 8); };
    const QImage atOrigin = IconCanvas(
        around(design), [&](GraphicsContext&) { routine().draw(design); }, scale)
                                .image();
    const QImage offset = IconCanvas(
        around(moved), [&](GraphicsContext&) { routine().draw(moved); }, scale)
                              .image();
    // A small difference is allowed, unlike the 0 asked for elsewhere, since edges at another
    // origin can round differently when they are antialiased.
    EXPECT_LE(imageDifference(atOrigin, offset), 2);
}

TEST_P(EveryDrawing, NegativeSizesDrawLikeTheStandardisedFrame)
{
    if (!routine().framed())
        GTEST_SKIP() << "draws at fixed coordinates";
    // The second rectangle starts at the opposite corner and runs backwards over the same area.
    // For a 21 by 21 design the first is (-3, -5, 31.5, 42) and the second (28.5, 37, -31.5, -42).
    const QRectF standard(-3, -5, 1.5 * routine().designFrame.width(), 2 * routine().designFrame.height());
    const QRectF negative(standard.right(), standard.bottom(), -standard.width(), -standard.height());
    EXPECT_EQ(
        imageDifference(render([&] { routine().draw(standard); }), render([&] { routine().draw(negative); })),
        0);
}

INSTANTIATE_TEST_SUITE_P(Glyphery, EveryDrawing, ::testing::ValuesIn(DrawingRoutines::all()),
    [](const ::testing::TestParamInfo<Routine>& parameter) {
        // gtest accepts only letters, digits and underscores in these names, and they must be
        // unique. A name ending in "drawSprintGoStopBtn(Go)" ends in "drawSprintGoStopBtn_Go_"
        // here, so two entries may not differ in punctuation alone.
        std::string name = parameter.param.name.toStdString();
        for (char& c : name) {
            // The cast matters because isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

// List comparison is sensitive to order, so moving a selector within its class fails this test
// just as a missing one does.
TEST(DrawingClassObjects, AnswerTheirSelectorsInDeclarationOrder)
{
    const struct {
        const DrawingClass& object;
        const char* name;
        QStringList selectors;
    } classes[] = {
        { LinksStyleKit::classObject(), "LinksStyleKit",
            { QStringLiteral("drawLinkTagWithFrame:color:"), QStringLiteral("drawImgTagWithFrame:color:"),
                QStringLiteral("drawUrlTagWithFrame:color:"),
                QStringLiteral("drawCloudImgTagWithFrame:color:"),
                QStringLiteral("drawIncludeAliasTagWithFrame:color:"),
                QStringLiteral("drawIncludeTagWithFrame:color:") } },
        { CloseBtn::classObject(), "CloseBtn", { QStringLiteral("drawCloseButtonWithFrame:color:") } },
        { DodarIzoriz2017::classObject(), "DodarIzoriz2017",
            { QStringLiteral("drawDodarizorizBarWithFrame:color:color2:"),
                QStringLiteral("drawDodarizorizStartIconWithFrame:color:"),
                QStringLiteral("drawDodarizorizStopIconWithFrame:color:"),
                QStringLiteral("drawDodarizorizTwitterIconWithFrame:color:") } },
        { SprintStyleKitCombined::classObject(), "SprintStyleKitCombined",
            { QStringLiteral("drawSprintGoStopBtnWithFrame:color:textColor:timerActive:"),
                QStringLiteral("drawSprintAnnounceBtnWithFrame:color:"),
                QStringLiteral("drawSprintViewAllWithFrame:color:textColor:labelColor:"),
                QStringLiteral("drawTwitterIconWithFrame:color:") } },
        { MilestoneStyleKit::classObject(), "MilestoneStyleKit",
            { QStringLiteral("drawMilestoneRingWithFrame:sucessColor:"),
                QStringLiteral("drawMilestoneCancelWithFrame:color:") } },
        { GettingStarted::classObject(), "GettingStarted",
            { QStringLiteral("drawGsDotReadyWithFrame:"), QStringLiteral("drawGsDotActiveWithFrame:"),
                QStringLiteral("drawGsDotCompletedWithFrame:"), QStringLiteral("drawGsLineWithFrame:") } },
        { UpdatedDodarIzoriz::classObject(), "UpdatedDodarIzoriz",
            { QStringLiteral("drawSprintTimerWithColor:textColor:percentComplete:timeCompleted:message:"
                             "showCompleted:width:isActive:") } },
    };
    for (const auto& entry : classes) {
        EXPECT_EQ(entry.object.name(), QString::fromLatin1(entry.name));
        EXPECT_EQ(entry.object.selectors(), entry.selectors) << entry.name;
    }
    // The routine table keeps the addresses of these objects, so each call has to return the same
    // one.
    EXPECT_EQ(&LinksStyleKit::classObject(), &LinksStyleKit::classObject()) << "made once";
}

TEST(DrawingClassObjects, RefuseArgumentsOfAnotherTypeWithoutDrawing)
{
    const QRectF frame(0, 0, 113, 34);
    // QVariant could turn 1 into a flag or 100 into a double, but perform has to refuse them:
    // argument types must match exactly and none may be missing.
    const struct {
        const char* label;
        const DrawingClass& object;
        QString selector;
        QVariantList arguments;
    } cases[] = {
        { "flag as a number", SprintStyleKitCombined::classObject(),
            QStringLiteral("drawSprintGoStopBtnWithFrame:color:textColor:timerActive:"),
            { frame, QColor(Qt::blue), QColor(Qt::white), 1 } },
        { "one colour short", DodarIzoriz2017::classObject(),
            QStringLiteral("drawDodarizorizBarWithFrame:color:color2:"), { frame, QColor(Qt::blue) } },
        { "width as an integer", UpdatedDodarIzoriz::classObject(),
            QStringLiteral("drawSprintTimerWithColor:textColor:percentComplete:timeCompleted:message:"
                           "showCompleted:width:isActive:"),
            { QColor(Qt::blue), QColor(Qt::white), 10.0, QStringLiteral("1"), QStringLiteral("2"), false, 100,
                false } },
        { "frame for a colour", GettingStarted::classObject(), QStringLiteral("drawGsDotReadyWithFrame:"),
            { QColor(Qt::blue) } },
    };
    for (const auto& test : cases) {
        // Starts true, so a callback that never ran would fail the test instead of passing it.
        bool performed = true;
        const IconCanvas canvas(QRectF(0, 0, 170, 40),
            [&](GraphicsContext&) { performed = test.object.perform(test.selector, test.arguments); });
        EXPECT_FALSE(performed) << test.label;
        // The refusal has to come before the first stroke, not halfway through the drawing.
        EXPECT_TRUE(canvas.isBlank()) << test.label;
    }
}

} // namespace
