#include "glyphery/LinksStyleKit.h"

#include "glyphery/DrawingPath.h"
#include "glyphery/GraphicsContext.h"

#include <QtMath>
#include <cmath>
#include <numbers>

namespace tw {

// Artwork notes: every point is a fraction of the frame, x from its left edge and y up from its
// bottom edge. "Clockwise" is as seen on screen. Where one outline lies inside another, the
// inner one is a hole only because it winds the other way; the sun and the mountains inside the
// picture's opening wind like the opening, so they are painted again.

namespace {

using Turn = DrawingPath::Turn;

constexpr double halfSqrt2 = std::numbers::sqrt2 / 2;

// A rectangle whose corners are quarter ellipses with radii rx and ry; anticlockwise from the
// bottom edge's left end.
void roundedBox(DrawingPath& path, double left, double bottom, double right, double top, double rx, double ry)
{
    path.move(left + rx, bottom)
        .line(right - rx, bottom)
        .arc(right - rx, bottom + ry, rx, ry, -90, 0)
        .line(right, top - ry)
        .arc(right - rx, top - ry, rx, ry, 0, 90)
        .line(left + rx, top)
        .arc(left + rx, top - ry, rx, ry, 90, 180)
        .line(left, bottom + ry)
        .arc(left + rx, bottom + ry, rx, ry, 180, 270)
        .close();
}

// The picture inside the frame's opening: the sun (an oval) and the mountains standing on a base
// line, both clockwise.
struct Mountains {
    double baseY;
    double baseLeft;
    double baseRight;
    QPointF smallPeak;
    QPointF valley;
    QPointF largePeak;
};

void appendMountains(DrawingPath& path, const Mountains& m)
{
    path.move(m.baseLeft, m.baseY)
        .line(m.smallPeak.x(), m.smallPeak.y())
        .line(m.valley.x(), m.valley.y())
        .line(m.largePeak.x(), m.largePeak.y())
        .line(m.baseRight, m.baseY)
        .close();
}

// The picture frame's corner rounding, as fractions of the frame's width and height.
constexpr double pictureCornerX = 0.02539;
constexpr double pictureCornerY = 0.02619;

// One chain link: a band bent into a U whose closed end, a half circle about (0.6659, 0.6659),
// points to the frame's upper right. Its short arm (lower right of the rising diagonal) ends just
// past the half circle; its long arm runs down the upper-left side and bends in towards the
// diagonal, ending past the frame's centre. `turned` gives the same link turned half a turn about
// the frame's centre. Anticlockwise.
void appendChainLink(DrawingPath& path, bool turned)
{
    const auto at = [turned](double x, double y) { return turned ? QPointF(1 - x, 1 - y) : QPointF(x, y); };
    const double turn = turned ? 180 : 0;
    const auto arc = [&](const QPointF& centre, double radius, double from, double to) {
        const QPointF c = at(centre.x(), centre.y());
        path.arc(c.x(), c.y(), radius, from + turn, to + turn);
    };
    constexpr double halfWidth = 0.0335;
    constexpr double outer = 0.1675;
    constexpr double inner = 0.1005;
    const QPointF head(0.6659, 0.6659);
    const QPointF shortTip(0.71328, 0.52372); // 0.067 down the diagonal, 0.134 off it
    const QPointF bend(0.52004, 0.54629); // the long arm's bend, radius 0.11544 at its middle
    constexpr double bendRadius = 0.11544;
    constexpr double tipDegrees = 234.25; // where the long arm's tip lies on the bend
    const QPointF longTip = bend
        + bendRadius
            * QPointF(std::cos(qDegreesToRadians(tipDegrees)), std::sin(qDegreesToRadians(tipDegrees)));

    const QPointF start = at(shortTip.x() + halfWidth * halfSqrt2, shortTip.y() - halfWidth * halfSqrt2);
    path.move(start.x(), start.y());
    arc(head, outer, -45, 135);
    arc(bend, bendRadius + halfWidth, 135, tipDegrees);
    arc(longTip, halfWidth, tipDegrees, tipDegrees + 180);
    arc(bend, bendRadius - halfWidth, tipDegrees, 135);
    arc(head, inner, 135, -45);
    arc(shortTip, halfWidth, 135, 315);
    path.close();
}

// The page of the included-file glyphs: its outside with the upper right corner cut off, and
// the inside without the box that forms the folded corner.
constexpr double pageLeft = 0.21429, pageRight = 0.78571, pageBottom = 0.16667, pageTop = 0.83333;
constexpr double cutRightY = 0.66667, cutTopX = 0.61429;
constexpr double insideLeft = 0.27143, insideRight = 0.72857, insideBottom = 0.22222, insideTop = 0.77778;
constexpr double foldLeft = 0.55714, foldBottom = 0.61111;

// The cloud of the cloud image tag: a flat underside, a round end at each side and two bumps
// between them, as circles (x, y, radius).
struct Circle {
    double x;
    double y;
    double r;
};
constexpr double cloudBase = 0.5957;
constexpr Circle cloudLeft { 0.5996, 0.6751, 0.0794 };
constexpr Circle cloudSmallBump { 0.6292, 0.7165, 0.0850 };
constexpr Circle cloudLargeBump { 0.7586, 0.7394, 0.1150 };
constexpr Circle cloudRight { 0.8588, 0.6692, 0.0735 };
constexpr double cloudClearance = 0.047;

// The upper of the two points where the circles' outlines cross.
QPointF upperCrossing(const Circle& a, const Circle& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double d = std::hypot(dx, dy);
    const double along = (a.r * a.r - b.r * b.r + d * d) / (2 * d);
    const double across = std::sqrt(std::max(0.0, a.r * a.r - along * along));
    const QPointF foot(a.x + dx * along / d, a.y + dy * along / d);
    const QPointF offset(-dy * across / d, dx * across / d);
    const QPointF first = foot + offset, second = foot - offset;
    return first.y() >= second.y() ? first : second;
}

double degreesFrom(const Circle& c, const QPointF& point)
{
    return qRadiansToDegrees(std::atan2(point.y() - c.y, point.x() - c.x));
}

// Degrees of `to` made no smaller than `from`, for an anticlockwise arc.
double onwards(double from, double to)
{
    while (to < from)
        to += 360;
    return to;
}

void appendCloud(DrawingPath& path)
{
    const QPointF rightLarge = upperCrossing(cloudLargeBump, cloudRight);
    const QPointF largeSmall = upperCrossing(cloudSmallBump, cloudLargeBump);
    const QPointF smallLeft = upperCrossing(cloudLeft, cloudSmallBump);
    path.move(cloudLeft.x, cloudBase).line(cloudRight.x, cloudBase);
    const auto around
        = [&](const Circle& c, double from, double to) { path.arc(c.x, c.y, c.r, from, onwards(from, to)); };
    around(cloudRight, -90, degreesFrom(cloudRight, rightLarge));
    around(cloudLargeBump, degreesFrom(cloudLargeBump, rightLarge), degreesFrom(cloudLargeBump, largeSmall));
    around(cloudSmallBump, degreesFrom(cloudSmallBump, largeSmall), degreesFrom(cloudSmallBump, smallLeft));
    around(cloudLeft, degreesFrom(cloudLeft, smallLeft), 270);
    path.close();
}

// The picture frame of the cloud image tag as one band around its opening, its upper right
// corner left out around the cloud: the top side ends in an arc about the cloud's round left end,
// `cloudClearance` away from it, and the right side in a straight cut.
void appendCloudFrame(DrawingPath& path)
{
    constexpr double left = 0.09521, right = 0.85712, bottom = 0.18925, top = 0.71306;
    constexpr double openLeft = 0.14602, openRight = 0.80636, openBottom = 0.24168, openTop = 0.66073;
    constexpr double rightCut = 0.54806;
    constexpr double rx = pictureCornerX, ry = pictureCornerY;
    const double clearance = cloudLeft.r + cloudClearance;
    const auto xOnClearance = [&](double y) {
        const double dy = y - cloudLeft.y;
        return cloudLeft.x - std::sqrt(clearance * clearance - dy * dy);
    };
    const QPointF innerEnd(xOnClearance(openTop), openTop);
    const QPointF outerEnd(xOnClearance(top), top);
    path.move(outerEnd.x(), outerEnd.y())
        .line(left + rx, top)
        .arc(left + rx, top - ry, rx, ry, 90, 180)
        .line(left, bottom + ry)
        .arc(left + rx, bottom + ry, rx, ry, 180, 270)
        .line(right - rx, bottom)
        .arc(right - rx, bottom + ry, rx, ry, 270, 360)
        .line(right, rightCut)
        .line(openRight, rightCut)
        .line(openRight, openBottom)
        .line(openLeft, openBottom)
        .line(openLeft, openTop)
        .line(innerEnd.x(), innerEnd.y());
    // Clockwise, the short way up from the inner end to the outer one.
    double from = degreesFrom(cloudLeft, innerEnd);
    const double to = degreesFrom(cloudLeft, outerEnd);
    if (from < to)
        from += 360;
    path.arc(cloudLeft.x, cloudLeft.y, clearance, from, to).close();
}

void fillInCurrentContext(const DrawingPath& path, const QColor& color)
{
    if (GraphicsContext* context = GraphicsContext::current())
        path.fill(*context, color);
}

} // namespace

const DrawingClass& LinksStyleKit::classObject()
{
    using Routine = void (*)(const QRectF&, const QColor&);
    static const DrawingClass object(QStringLiteral("LinksStyleKit"),
        {
            DrawingClass::method(
                QStringLiteral("drawLinkTagWithFrame:color:"), static_cast<Routine>(&drawLinkTag)),
            DrawingClass::method(
                QStringLiteral("drawImgTagWithFrame:color:"), static_cast<Routine>(&drawImgTag)),
            DrawingClass::method(
                QStringLiteral("drawUrlTagWithFrame:color:"), static_cast<Routine>(&drawUrlTag)),
            DrawingClass::method(
                QStringLiteral("drawCloudImgTagWithFrame:color:"), static_cast<Routine>(&drawCloudImgTag)),
            DrawingClass::method(QStringLiteral("drawIncludeAliasTagWithFrame:color:"),
                static_cast<Routine>(&drawIncludeAliasTag)),
            DrawingClass::method(
                QStringLiteral("drawIncludeTagWithFrame:color:"), static_cast<Routine>(&drawIncludeTag)),
        });
    return object;
}

void LinksStyleKit::drawLinkTag(const QRectF& frame, const QColor& color)
{
    DrawingPath path = DrawingPath::proportional(frame);
    // The hole, clockwise, near the pointed end.
    path.circle(0.6585, 0.6585, 0.073, 0, Turn::Clockwise);
    // The tag, anticlockwise from the pointed end's right side. Its lower-left corners are arcs
    // of radius 0.03 whose outermost points touch the extent; the long sides are tangent to them.
    constexpr double extent = 0.8571;
    constexpr double pointRadius = 0.032;
    constexpr double bend = 0.02; // the rounding of the two obtuse corners
    const QPointF leftCorner(0.1729, 0.4051), bottomCorner(0.4234, 0.1729);
    constexpr double cornerRadius = 0.03;
    const QPointF cut = bottomCorner - leftCorner;
    const double cutDegrees = qRadiansToDegrees(std::atan2(cut.y(), cut.x())) - 90; // outward normal
    const QPointF upperTangent = leftCorner + cornerRadius * QPointF(-halfSqrt2, halfSqrt2);
    const QPointF lowerTangent = bottomCorner + cornerRadius * QPointF(halfSqrt2, -halfSqrt2);
    const double topLeftX = upperTangent.x() + (extent - upperTangent.y()); // the long sides run at 45°
    const double rightBottomY = lowerTangent.y() + (extent - lowerTangent.x());
    path.move(extent, extent - pointRadius)
        .arc(extent - pointRadius, extent - pointRadius, pointRadius, 0, 90)
        .line(topLeftX + bend, extent)
        .corner(topLeftX, extent, topLeftX - bend * halfSqrt2, extent - bend * halfSqrt2, bend * 0.45)
        .arc(leftCorner.x(), leftCorner.y(), cornerRadius, 135, cutDegrees + 360)
        .arc(bottomCorner.x(), bottomCorner.y(), cornerRadius, cutDegrees + 360, 315)
        .line(extent - bend * halfSqrt2, rightBottomY - bend * halfSqrt2)
        .corner(extent, rightBottomY, extent, rightBottomY + bend, bend * 0.45)
        .close();
    fillInCurrentContext(path, color);
}

void LinksStyleKit::drawImgTag(const QRectF& frame, const QColor& color)
{
    DrawingPath path = DrawingPath::proportional(frame);
    roundedBox(path, 0.11905, 0.2381, 0.88095, 0.7619, pictureCornerX, pictureCornerY);
    path.rectangle(QRectF(QPointF(0.16984, 0.29048), QPointF(0.83016, 0.70952)), Turn::Clockwise);
    path.ellipse(QRectF(QPointF(0.30811, 0.52328), QPointF(0.4351, 0.65423)), Turn::Clockwise);
    appendMountains(path,
        { 0.34487, 0.22251, 0.77748, QPointF(0.34306, 0.46916), QPointF(0.3936, 0.41704),
            QPointF(0.55055, 0.5789) });
    fillInCurrentContext(path, color);
}

void LinksStyleKit::drawUrlTag(const QRectF& frame, const QColor& color)
{
    DrawingPath path = DrawingPath::proportional(frame);
    appendChainLink(path, false);
    appendChainLink(path, true);
    fillInCurrentContext(path, color);
}

void LinksStyleKit::drawCloudImgTag(const QRectF& frame, const QColor& color)
{
    // The image tag's picture, moved left and down, with the cloud over its upper right corner.
    DrawingPath path = DrawingPath::proportional(frame);
    appendCloud(path);
    path.ellipse(QRectF(QPointF(0.2833, 0.4726), QPointF(0.4119, 0.6059)), Turn::Clockwise);
    appendMountains(path,
        { 0.29604, 0.19872, 0.75367, QPointF(0.31924, 0.42033), QPointF(0.36977, 0.36823),
            QPointF(0.52672, 0.53009) });
    appendCloudFrame(path);
    fillInCurrentContext(path, color);
}

void LinksStyleKit::drawIncludeAliasTag(const QRectF& frame, const QColor& color)
{
    DrawingPath path = DrawingPath::proportional(frame);
    // The arrow: a shaft rising at 45 degrees into a right-angled head.
    path.move(0.32856, 0.44958)
        .line(0.32856, 0.39397)
        .line(0.39965, 0.39397)
        .line(0.21999, 0.21931)
        .line(0.26039, 0.18003)
        .line(0.44005, 0.35475)
        .line(0.44005, 0.27758)
        .line(0.49719, 0.27758)
        .line(0.49719, 0.44958)
        .close();
    // The page as one band, open at its lower left corner where the arrow enters: outside
    // clockwise, inside back the other way.
    constexpr double wallEndY = 0.39328, wallEndX = 0.43983;
    path.move(pageLeft, wallEndY)
        .line(pageLeft, pageTop)
        .line(cutTopX, pageTop)
        .line(pageRight, cutRightY)
        .line(pageRight, pageBottom)
        .line(wallEndX, pageBottom)
        .line(wallEndX, insideBottom)
        .line(insideRight, insideBottom)
        .line(insideRight, foldBottom)
        .line(foldLeft, foldBottom)
        .line(foldLeft, insideTop)
        .line(insideLeft, insideTop)
        .line(insideLeft, wallEndY)
        .close();
    fillInCurrentContext(path, color);
}

void LinksStyleKit::drawIncludeTag(const QRectF& frame, const QColor& color)
{
    DrawingPath path = DrawingPath::proportional(frame);
    path.move(pageLeft, pageBottom)
        .line(pageRight, pageBottom)
        .line(pageRight, cutRightY)
        .line(cutTopX, pageTop)
        .line(pageLeft, pageTop)
        .close();
    // The inside, clockwise: a hole but for the box of the folded corner.
    path.move(insideLeft, insideBottom)
        .line(insideLeft, insideTop)
        .line(foldLeft, insideTop)
        .line(foldLeft, foldBottom)
        .line(insideRight, foldBottom)
        .line(insideRight, insideBottom)
        .close();
    fillInCurrentContext(path, color);
}

void LinksStyleKit::drawLinkTag(const QColor& color)
{
    drawLinkTag(QRectF(0, 0, 21, 21), color);
}
void LinksStyleKit::drawImgTag(const QColor& color)
{
    drawImgTag(QRectF(0, 0, 21, 21), color);
}
void LinksStyleKit::drawUrlTag(const QColor& color)
{
    drawUrlTag(QRectF(0, 0, 21, 21), color);
}
void LinksStyleKit::drawCloudImgTag(const QColor& color)
{
    drawCloudImgTag(QRectF(0, 0, 21, 21), color);
}
void LinksStyleKit::drawIncludeAliasTag(const QColor& color)
{
    drawIncludeAliasTag(QRectF(0, 0, 21, 21), color);
}
void LinksStyleKit::drawIncludeTag(const QColor& color)
{
    drawIncludeTag(QRectF(0, 0, 21, 21), color);
}

} // namespace tw
