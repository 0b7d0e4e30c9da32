#include "glyphery/SprintStyleKitCombined.h"

#include "glyphery/BirdOutline.h"
#include "glyphery/DrawingPath.h"
#include "glyphery/GraphicsContext.h"
#include "glyphery/SystemFont.h"

#include <QtMath>
#include <cmath>

namespace tw {

namespace {

using Turn = DrawingPath::Turn;

void drawLabel(GraphicsContext& context, const QString& text, const QRectF& box, const QColor& color)
{
    context.drawTextBlock(
        text, box, SystemFont::boldSystemFont(SystemFont::systemFontSize()), color, Qt::AlignLeft, 1);
}

// "View all" as letter outlines of a bold sans-serif, in points from the graphic's anchor, y up:
// baseline at −4.85, x-height 2.15, ascenders to 4.83; round letters dip to −5. Letters wind
// anticlockwise and the counters of e and a clockwise, so the counters stay open.
void appendViewAllWords(DrawingPath& path)
{
    // V
    path.move(-33.77, 4.31)
        .line(-30.63, -4.85)
        .line(-28.45, -4.85)
        .line(-25.31, 4.31)
        .line(-27.48, 4.31)
        .line(-29.54, -1.70)
        .line(-31.60, 4.31)
        .close();
    // i: its stem and its dot.
    path.rectangle(QRectF(QPointF(-23.92, -4.85), QPointF(-22.07, 2.15)), Turn::Anticlockwise);
    path.ellipse(QRectF(QPointF(-24.08, 3.13), QPointF(-21.90, 5.00)), Turn::Anticlockwise);
    // e: the bowl, open at the lower right below its bar, from the bar's upper right corner.
    const QPointF bowl(-17.23, -1.345);
    constexpr double bowlX = 3.32, bowlY = 3.655;
    const QPointF aperture(-17.21, -2.05);
    constexpr double apertureX = 1.49, apertureY = 1.30;
    constexpr double barTop = -0.61, barBottom = -2.05;
    const double barTopDegrees = qRadiansToDegrees(std::asin((barTop - bowl.y()) / bowlY));
    const double barBottomDegrees = qRadiansToDegrees(std::asin((barBottom - bowl.y()) / bowlY));
    constexpr double terminalDegrees = 325;
    path.arc(bowl.x(), bowl.y(), bowlX, bowlY, barTopDegrees, terminalDegrees)
        .arc(aperture.x(), aperture.y(), apertureX, apertureY, terminalDegrees, 180)
        .arc(bowl.x(), bowl.y(), bowlX, bowlY, barBottomDegrees, barTopDegrees)
        .close();
    // e's counter: half an oval standing on the bar.
    path.arc(-17.21, barTop, 1.49, 1.50, 180, 0).close();
    // w
    path.move(-13.06, 2.15)
        .line(-10.91, -4.85)
        .line(-9.07, -4.85)
        .line(-7.945, -1.00)
        .line(-6.82, -4.85)
        .line(-4.98, -4.85)
        .line(-2.83, 2.15)
        .line(-4.69, 2.15)
        .line(-5.91, -2.10)
        .line(-7.04, 2.15)
        .line(-8.85, 2.15)
        .line(-9.98, -2.10)
        .line(-11.20, 2.15)
        .close();
    // a: stem, arch ending in a terminal at the upper left, and the bowl.
    path.move(7.68, -4.85)
        .line(7.68, 0.05)
        .curve(4.62, 2.31, 7.68, 1.55, 6.45, 2.31)
        .curve(1.70, 0.80, 3.20, 2.31, 2.15, 1.72)
        .line(3.40, 0.28)
        .curve(4.55, 0.78, 3.65, 0.62, 4.05, 0.78)
        .curve(5.90, -0.35, 5.35, 0.78, 5.90, 0.35)
        .line(5.90, -0.72)
        .curve(1.46, -2.95, 3.40, -0.80, 1.46, -1.45)
        .curve(3.70, -4.96, 1.46, -4.20, 2.45, -4.96)
        .curve(5.92, -4.10, 4.75, -4.96, 5.45, -4.62)
        .line(5.92, -4.85)
        .close();
    // a's counter.
    path.move(5.86, -2.05)
        .curve(4.40, -3.57, 5.86, -3.00, 5.15, -3.57)
        .curve(3.26, -2.68, 3.75, -3.57, 3.26, -3.20)
        .curve(4.55, -1.79, 3.26, -2.15, 3.80, -1.79)
        .curve(5.86, -2.05, 5.20, -1.79, 5.86, -1.85)
        .close();
    // l, l
    path.rectangle(QRectF(QPointF(9.56, -4.85), QPointF(11.40, 4.83)), Turn::Anticlockwise);
    path.rectangle(QRectF(QPointF(13.38, -4.85), QPointF(15.23, 4.83)), Turn::Anticlockwise);
}

// The round arrow button: a disc of radius 7 about (26.77, 0), clockwise, and a chevron
// pointing right, anticlockwise, cut out of it: a bar 1.42 thick bent at a right angle (nearly),
// its outer point at (29.93, 0), its inner point at (27.88, 0), its arms ending in round tips.
void appendArrowButton(DrawingPath& path)
{
    path.circle(26.77, 0, 7, 0, Turn::Clockwise);
    constexpr double halfThickness = 0.71;
    const QPointF outerPoint(29.93, 0), innerPoint(27.88, 0);
    const double sine = 2 * halfThickness / (outerPoint.x() - innerPoint.x()); // arm's slope
    const double armDegrees = qRadiansToDegrees(std::asin(sine));
    const double cosine = std::cos(std::asin(sine));
    constexpr double tipY = 4.26 - halfThickness; // the tips' centres; their tops reach ±4.26
    const double tipX = (outerPoint.x() + innerPoint.x()) / 2 - tipY / sine * cosine;
    // Across each arm, from its inner edge to its outer edge, the normal turns by armDegrees
    // from the vertical.
    const double upperOuter = 90 - armDegrees;
    path.move(outerPoint.x(), outerPoint.y())
        .arc(tipX, tipY, halfThickness, upperOuter, upperOuter + 180)
        .line(innerPoint.x(), innerPoint.y())
        .arc(tipX, -tipY, halfThickness, 180 - upperOuter, 360 - upperOuter)
        .close();
}

} // namespace

const DrawingClass& SprintStyleKitCombined::classObject()
{
    using GoStop = void (*)(const QRectF&, const QColor&, const QColor&, bool);
    using TwoArguments = void (*)(const QRectF&, const QColor&);
    using ViewAll = void (*)(const QRectF&, const QColor&, const QColor&, const QColor&);
    static const DrawingClass object(QStringLiteral("SprintStyleKitCombined"),
        {
            DrawingClass::method(QStringLiteral("drawSprintGoStopBtnWithFrame:color:textColor:timerActive:"),
                static_cast<GoStop>(&drawSprintGoStopBtn)),
            DrawingClass::method(QStringLiteral("drawSprintAnnounceBtnWithFrame:color:"),
                static_cast<TwoArguments>(&drawSprintAnnounceBtn)),
            DrawingClass::method(QStringLiteral("drawSprintViewAllWithFrame:color:textColor:labelColor:"),
                static_cast<ViewAll>(&drawSprintViewAll)),
            DrawingClass::method(QStringLiteral("drawTwitterIconWithFrame:color:"),
                static_cast<TwoArguments>(&drawTwitterIcon)),
        });
    return object;
}

void SprintStyleKitCombined::drawSprintGoStopBtn(
    const QRectF& frame, const QColor& color, const QColor& textColor, bool timerActive)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const QRectF box = frame.normalized();
    const double x = box.x(), y = box.y(), w = box.width(), h = box.height();
    const QColor glyphColor = DrawingColor::highlight(color, 0.5);

    DrawingPath body;
    body.roundedRectangle(box, 4);
    body.fill(*context, color);

    const double gy = y + std::floor((h - 14) * 0.55 + 0.5);
    if (timerActive) {
        const double gx = x + std::floor((w - 47) * 0.48485 + 0.5);
        drawLabel(*context, QStringLiteral("Stop"), QRectF(gx, gy, 31, 14), textColor);
        DrawingPath square;
        square.rectangle(QRectF(gx + 35, gy, 12, 12), Turn::Clockwise);
        square.fill(*context, glyphColor);
    } else {
        const double gx = x + std::floor((w - 34) * 0.48101 + 0.5);
        DrawingPath triangle;
        triangle.move(gx + 22.67, gy + 12).line(gx + 22.67, gy).line(gx + 34, gy + 6).close();
        triangle.fill(*context, glyphColor);
        drawLabel(*context, QStringLiteral("Go"), QRectF(gx, gy, 19, 14), textColor);
    }
}

void SprintStyleKitCombined::drawSprintAnnounceBtn(const QRectF& frame, const QColor& color)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const QRectF box = frame.normalized();
    const double x = box.x(), y = box.y(), w = box.width(), h = box.height();

    const double inset = std::floor((h - 1) * 0.0303 + 0.5);
    DrawingPath outline;
    outline.roundedRectangle(QRectF(x + 1, y + inset, w - 3, h - 1 - inset), 4);
    outline.setLineWidth(2);
    outline.stroke(*context, color);

    const double gx = x + std::floor((w - 83) * 0.5 + 0.5);
    const double gy = y + std::floor((h - 14) * 0.475) + 0.5;
    context->setFillColor(color);
    context->fill(BirdOutline::around(QPointF(gx + 76.5, gy + 6)));
    drawLabel(*context, QStringLiteral("Announce"), QRectF(gx, gy, 66, 14), color);
}

void SprintStyleKitCombined::drawSprintViewAll(
    const QRectF& frame, const QColor& color, const QColor& textColor, const QColor& labelColor)
{
    Q_UNUSED(textColor); // accepted for the message's sake; the picture does not use it
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const QRectF box = frame.normalized();
    context->save();
    context->translate(box.x() + box.width() - 42.77, box.y() + 10.5);
    DrawingPath words;
    appendViewAllWords(words);
    words.fill(*context, labelColor);
    DrawingPath arrow;
    appendArrowButton(arrow);
    arrow.fill(*context, color);
    context->restore();
}

void SprintStyleKitCombined::drawTwitterIcon(const QRectF& frame, const QColor& color)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const QRectF box = frame.normalized();
    context->setFillColor(color);
    context->fill(BirdOutline::around(QPointF(box.x() + box.width() - 7, box.y() + box.height() - 7)));
}

void SprintStyleKitCombined::drawSprintAnnounceBtn(const QColor& color)
{
    drawSprintAnnounceBtn(QRectF(0, 0, 113, 34), color);
}
void SprintStyleKitCombined::drawTwitterIcon(const QColor& color)
{
    drawTwitterIcon(QRectF(0, 0, 14, 14), color);
}

} // namespace tw
