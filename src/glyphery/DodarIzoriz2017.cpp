#include "glyphery/DodarIzoriz2017.h"

#include "glyphery/BirdOutline.h"
#include "glyphery/DrawingPath.h"
#include "glyphery/GraphicsContext.h"
#include "glyphery/TimerDial.h"

#include <cmath>

namespace tw {

// Artwork notes: the icons are written in points from the picture's bottom-left corner, y up;
// the dial's centre is (9.5, 9.5). Angles are anticlockwise from 3 o'clock.

namespace {

using Turn = DrawingPath::Turn;

constexpr double pictureWidth = 19;
constexpr double pictureHeight = 18.98;
const QPointF dialCentre(9.5, 9.5);

QPointF pictureCorner(const QRectF& frame)
{
    const QRectF box = frame.normalized();
    return QPointF(box.x() + std::floor((box.width() - pictureWidth) * 0.5) + 0.5,
        box.y() + std::floor((box.height() - pictureHeight) * 0.49952) + 0.5);
}

// The band: outer radius 9.5 (9.48 at the top, so the picture is 18.98 high), inner radius
// 6.81; its tail cut along 3 o'clock, its head a spike whose tip lies 5.0 above the centre.
void appendBand(DrawingPath& path)
{
    TimerDial::appendBand(path, { dialCentre, 9.5, 9.48, 6.81, 0, 4.806, 23.9, 0.139, 0.18, 0.12 });
}

// The six ticks of the open quarter, 11.25 degrees apart, each 2.59 long and 0.62 wide, from
// 6.87 to 9.46 from the centre.
void appendTick(DrawingPath& path, double degrees)
{
    TimerDial::appendTick(path, dialCentre, degrees, 6.87, 9.46, 0.62, 0.12);
}

void fillInCurrentContext(const DrawingPath& path, const QColor& color)
{
    if (GraphicsContext* context = GraphicsContext::current())
        path.fill(*context, color);
}

} // namespace

const DrawingClass& DodarIzoriz2017::classObject()
{
    using Routine = void (*)(const QRectF&, const QColor&);
    using BarRoutine = void (*)(const QRectF&, const QColor&, const QColor&);
    static const DrawingClass object(QStringLiteral("DodarIzoriz2017"),
        {
            DrawingClass::method(QStringLiteral("drawDodarizorizBarWithFrame:color:color2:"),
                static_cast<BarRoutine>(&drawDodarizorizBar)),
            DrawingClass::method(QStringLiteral("drawDodarizorizStartIconWithFrame:color:"),
                static_cast<Routine>(&drawDodarizorizStartIcon)),
            DrawingClass::method(QStringLiteral("drawDodarizorizStopIconWithFrame:color:"),
                static_cast<Routine>(&drawDodarizorizStopIcon)),
            DrawingClass::method(QStringLiteral("drawDodarizorizTwitterIconWithFrame:color:"),
                static_cast<Routine>(&drawDodarizorizTwitterIcon)),
        });
    return object;
}

void DodarIzoriz2017::drawDodarizorizBar(const QRectF& frame, const QColor& color, const QColor& color2)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    constexpr double height = 24;
    const QRectF box = frame.normalized();
    const QRectF capsule(box.x(), box.y() + std::floor((box.height() - height) * 0.5 + 0.5),
        std::floor(box.width() + 0.5), height);
    DrawingPath path;
    path.roundedRectangle(capsule, 12);
    context->drawLinearGradient({ { 0, color }, { 1, color2 } }, path.path(), 0);
}

void DodarIzoriz2017::drawDodarizorizStartIcon(const QRectF& frame, const QColor& color)
{
    DrawingPath path = DrawingPath::at(pictureCorner(frame));
    appendTick(path, 67.5);
    appendTick(path, 56.25);
    // The play triangle, pointing at the band's tail; its left corners rounded from 0.82 and its
    // point from 1.0 along each side.
    path.move(7.02, 6.975)
        .line(7.02, 12.005)
        .corner(7.02, 12.825, 7.7534, 12.4583, 0.45)
        .line(12.7956, 9.9372)
        .corner(13.69, 9.49, 12.7956, 9.0428, 0.591)
        .line(7.7534, 6.5217)
        .corner(7.02, 6.155, 7.02, 6.975, 0.45)
        .close();
    appendBand(path);
    appendTick(path, 45);
    appendTick(path, 33.75);
    appendTick(path, 22.5);
    appendTick(path, 11.25);
    fillInCurrentContext(path, color);
}

void DodarIzoriz2017::drawDodarizorizStopIcon(const QRectF& frame, const QColor& color)
{
    DrawingPath path = DrawingPath::at(pictureCorner(frame));
    appendTick(path, 67.5);
    appendTick(path, 56.25);
    appendBand(path);
    appendTick(path, 45);
    appendTick(path, 33.75);
    appendTick(path, 22.5);
    appendTick(path, 11.25);
    path.roundedRectangle(QRectF(QPointF(5.94, 5.94), QPointF(13.06, 13.06)), 0.54, Turn::Clockwise);
    fillInCurrentContext(path, color);
}

void DodarIzoriz2017::drawDodarizorizTwitterIcon(const QRectF& frame, const QColor& color)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const QRectF box = frame.normalized();
    context->save();
    context->translate(box.x() + 0.5125 * box.width(), box.y() + 0.5 * box.height());
    context->setFillColor(color);
    context->fill(BirdOutline::around(QPointF(0, 0)));
    context->restore();
}

void DodarIzoriz2017::drawDodarizorizStartIcon(const QColor& color)
{
    drawDodarizorizStartIcon(QRectF(0, 0, 40, 40), color);
}
void DodarIzoriz2017::drawDodarizorizStopIcon(const QColor& color)
{
    drawDodarizorizStopIcon(QRectF(0, 0, 40, 40), color);
}
void DodarIzoriz2017::drawDodarizorizTwitterIcon(const QColor& color)
{
    drawDodarizorizTwitterIcon(QRectF(0, 0, 40, 40), color);
}

} // namespace tw
