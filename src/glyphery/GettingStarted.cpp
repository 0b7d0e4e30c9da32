/*
 * Draws the dots and the joining line in the current graphics context, and publishes the four
 * routines by message name. The dot routines differ in colour and share drawDot(), which builds an
 * ellipse and fills it. The completed dot then gets a check mark on top. Each routine looks up the
 * context itself and returns without drawing if there is none.
 */
#include "glyphery/GettingStarted.h"

#include "glyphery/DrawingColor.h"
#include "glyphery/DrawingPath.h"
#include "glyphery/GraphicsContext.h"

#include <cmath>

namespace tw {

namespace {

void drawDot(GraphicsContext& context, const QRectF& frame, const QColor& color)
{
    // Normalising first makes the width non-negative, so the rounding below works on a true
    // extent. Only the width is rounded: a frame 24.5 by 24.5 gives a dot 25 wide and 24.5 high.
    const QRectF box = frame.normalized();
    DrawingPath dot;
    dot.ellipse(QRectF(box.x(), box.y(), std::floor(box.width() + 0.5), box.height()),
        DrawingPath::Turn::Anticlockwise);
    dot.fill(context, color);
}

} // namespace

const DrawingClass& GettingStarted::classObject()
{
    // Built on the first call and shared afterwards. Each selector has one colon because each
    // routine takes one frame, which a message must supply: the default frames apply to C++ calls
    // only.
    static const DrawingClass object(QStringLiteral("GettingStarted"),
        {
            DrawingClass::method(QStringLiteral("drawGsDotReadyWithFrame:"), &drawGsDotReady),
            DrawingClass::method(QStringLiteral("drawGsDotActiveWithFrame:"), &drawGsDotActive),
            DrawingClass::method(QStringLiteral("drawGsDotCompletedWithFrame:"), &drawGsDotCompleted),
            DrawingClass::method(QStringLiteral("drawGsLineWithFrame:"), &drawGsLine),
        });
    return object;
}

void GettingStarted::drawGsDotReady(const QRectF& frame)
{
    if (GraphicsContext* context = GraphicsContext::current())
        drawDot(*context, frame, DrawingColor::calibratedRgb(0.388, 0.455, 0.537, 1));
}

void GettingStarted::drawGsDotActive(const QRectF& frame)
{
    if (GraphicsContext* context = GraphicsContext::current())
        drawDot(*context, frame, DrawingColor::calibratedRgb(0.184, 0.667, 0.82, 1));
}

void GettingStarted::drawGsDotCompleted(const QRectF& frame)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    // The dot has to be filled before the mark, or it would cover it.
    drawDot(*context, frame, DrawingColor::calibratedRgb(0.537, 0.737, 0.2, 1));
    // The check mark: two bars meeting at the bottom point (0.42931, 0.25002). The outline
    // crosses itself in a small triangle at the inner corner, which the nonzero rule fills.
    DrawingPath check = DrawingPath::proportional(frame);
    // The coordinates are fractions of the frame with y upwards: in a 24 by 24 frame the bottom
    // point lands at about (10.3, 6).
    check.move(0.82704, 0.64775)
        .line(0.4735, 0.29421)
        .line(0.42931, 0.25002)
        .line(0.38512, 0.2942)
        .line(0.20833, 0.47095)
        .line(0.29671, 0.55935)
        .line(0.4735, 0.3826)
        .line(0.38511, 0.38259)
        .line(0.73866, 0.73614)
        .close();
    check.fill(*context, DrawingColor::calibratedRgb(1, 1, 1, 1));
}

void GettingStarted::drawGsLine(const QRectF& frame)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const QRectF box = frame.normalized();
    DrawingPath line;
    // The frame's width is not used: a frame 5 by 20 still gives a bar 1 by 20 at its left edge.
    line.rectangle(QRectF(box.x(), box.y(), 1, box.height()), DrawingPath::Turn::Anticlockwise);
    line.fill(*context, DrawingColor::calibratedRgb(0.584, 0.596, 0.604, 1));
}

} // namespace tw
