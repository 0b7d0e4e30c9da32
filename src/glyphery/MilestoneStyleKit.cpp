#include "glyphery/MilestoneStyleKit.h"

#include "glyphery/DrawingPath.h"
#include "glyphery/GraphicsContext.h"

namespace tw {

const DrawingClass& MilestoneStyleKit::classObject()
{
    using Routine = void (*)(const QRectF&, const QColor&);
    static const DrawingClass object(QStringLiteral("MilestoneStyleKit"),
        {
            DrawingClass::method(QStringLiteral("drawMilestoneRingWithFrame:sucessColor:"),
                static_cast<Routine>(&drawMilestoneRing)),
            DrawingClass::method(QStringLiteral("drawMilestoneCancelWithFrame:color:"),
                static_cast<Routine>(&drawMilestoneCancel)),
        });
    return object;
}

void MilestoneStyleKit::drawMilestoneRing(const QRectF& frame, const QColor& sucessColor)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const QRectF box = frame.normalized();
    const QColor highlight = DrawingColor::hsb(
        DrawingColor::hue(sucessColor), DrawingColor::saturation(sucessColor), 1, sucessColor.alphaF());

    // Points are (dx, dy): dx right of the frame's left edge, dy below its top edge.
    DrawingPath ring = DrawingPath::fromTopLeft(box);
    ring.move(27, 13.5)
        .curve(13.5, 27, 27, 20.96, 20.96, 27)
        .curve(0, 13.5, 6.04, 27, 0, 20.96)
        .curve(13.5, 0, 0, 6.04, 6.04, 0)
        .curve(27, 13.5, 20.96, 0, 27, 6.04)
        .close();
    ring.move(25.14, 13.5)
        .curve(13.5, 1.86, 25.14, 7.07, 19.93, 1.86)
        .curve(1.86, 13.5, 7.07, 1.86, 1.86, 7.07)
        .curve(13.5, 25.14, 1.86, 19.93, 7.07, 25.14)
        .curve(25.14, 13.5, 19.93, 25.14, 25.14, 19.93)
        .close();
    ring.fill(*context, sucessColor);

    // The highlight, built in a system turned half a turn about (minX + 14.43, maxY): u to the
    // left and v downwards on the page. Its gradient at −90 degrees therefore runs upwards on the
    // page, from sucessColor at dy 14.43 to the highlight colour at the top edge.
    context->save();
    context->translate(box.x() + 14.43, box.y() + box.height());
    context->rotate(180);
    DrawingPath quarter;
    quarter.move(14.43, 13.5)
        .curve(0.93, 0, 14.43, 6.04, 8.39, 0)
        .curve(0, 0.93, 0.42, 0, 0, 0.42)
        .curve(0.93, 1.86, 0, 1.45, 0.42, 1.86)
        .curve(12.57, 13.5, 7.36, 1.86, 12.57, 7.07)
        .curve(13.5, 14.43, 12.57, 14.01, 12.99, 14.43)
        .curve(14.43, 13.5, 14.01, 14.43, 14.43, 14.01)
        .close();
    context->drawLinearGradient({ { 0, sucessColor }, { 1, highlight } }, quarter.path(), -90);
    context->restore();
}

void MilestoneStyleKit::drawMilestoneCancel(const QRectF& frame, const QColor& color)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    DrawingPath path = DrawingPath::proportional(frame);
    // The cross: two bars 0.5 points wide at the design size, along the diagonals.
    path.move(0.70999, 0.73196)
        .line(0.73202, 0.70992)
        .line(0.52212, 0.50002)
        .line(0.73206, 0.29008)
        .line(0.70997, 0.26798)
        .line(0.50002, 0.47793)
        .line(0.29008, 0.26798)
        .line(0.26798, 0.29008)
        .line(0.47793, 0.50002)
        .line(0.26802, 0.70992)
        .line(0.29012, 0.73202)
        .line(0.50002, 0.52212)
        .line(0.70992, 0.73202)
        .line(0.70999, 0.73196)
        .close();
    // The ring as one outline: in along a slit of zero width at 3 o'clock, the inner circle
    // anticlockwise, out again and the outer circle clockwise; the inner disc stays clear.
    path.move(0.95312, 0.5).line(0.92188, 0.5);
    path.arc(0.5, 0.5, 0.42188, 0, 360);
    path.line(0.95312, 0.5);
    path.arc(0.5, 0.5, 0.45312, 0, -360);
    path.close();
    path.fill(*context, color);
}

void MilestoneStyleKit::drawMilestoneRing(const QColor& sucessColor)
{
    drawMilestoneRing(QRectF(0, 0, 27, 27), sucessColor);
}
void MilestoneStyleKit::drawMilestoneCancel(const QColor& color)
{
    drawMilestoneCancel(QRectF(0, 0, 16, 16), color);
}

} // namespace tw
