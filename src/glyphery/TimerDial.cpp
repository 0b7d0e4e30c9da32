#include "glyphery/TimerDial.h"

#include <QtMath>
#include <cmath>

namespace tw {

namespace {

constexpr double cornerHandle = 0.45; // control points of a rounded corner, as a share of its legs

// Smallest t ≥ 0 at which from + t × direction lies on the ellipse about `centre` with radii
// (rx, ry); the start lies inside it.
double exitDistance(
    const QPointF& from, const QPointF& direction, const QPointF& centre, double rx, double ry)
{
    const double px = (from.x() - centre.x()) / rx, py = (from.y() - centre.y()) / ry;
    const double dx = direction.x() / rx, dy = direction.y() / ry;
    const double a = dx * dx + dy * dy;
    const double b = 2 * (px * dx + py * dy);
    const double c = px * px + py * py - 1;
    return (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
}

double degreesOf(const QPointF& vector)
{
    return qRadiansToDegrees(std::atan2(vector.y(), vector.x()));
}

} // namespace

void TimerDial::appendBand(DrawingPath& path, const Shape& shape)
{
    const QPointF c = shape.centre;
    const double tail = qDegreesToRadians(shape.tailDegrees);
    const QPointF radial(std::cos(tail), std::sin(tail));
    const double beta = qDegreesToRadians(shape.halfAngleDegrees);
    const QPointF apex = c + QPointF(0, shape.apex);
    const QPointF rightUp(std::sin(beta), std::cos(beta));
    const QPointF leftUp(-std::sin(beta), std::cos(beta));

    // The head: where its sides meet the edges, and the round tip between them.
    const QPointF headVertex = apex + rightUp * exitDistance(apex, rightUp, c, shape.outer, shape.outerTop);
    const double headVertexDegrees = degreesOf(headVertex - c);
    const double headStartDegrees = headVertexDegrees + qRadiansToDegrees(shape.headCorner / shape.outer);
    const QPointF headSide = headVertex - rightUp * shape.headCorner;
    const double tangentFromApex = shape.tipRadius / std::tan(beta);
    const QPointF tipRight = apex + rightUp * tangentFromApex;
    const QPointF tipCentre = apex + QPointF(0, shape.tipRadius / std::sin(beta));
    const QPointF innerEnd = apex + leftUp * exitDistance(apex, leftUp, c, shape.inner, shape.inner);
    const double innerEndDegrees = degreesOf(innerEnd - c);

    // The tail's cut and the ends of its rounded corners on the two edges.
    const double outerEndDegrees = shape.tailDegrees - qRadiansToDegrees(shape.tailCorner / shape.outer);
    const double innerStartDegrees = shape.tailDegrees - qRadiansToDegrees(shape.tailCorner / shape.inner);
    const QPointF outerVertex = c + radial * shape.outer;
    const QPointF innerVertex = c + radial * shape.inner;

    // The outer edge, clockwise from the tail to the head, in pieces that each keep to one half
    // (the upper half may be lower than a circle).
    double from = outerEndDegrees;
    const double to = headStartDegrees - 360;
    while (from > to + 1e-9) {
        const double boundary = std::ceil(from / 180 - 1e-9) * 180 - 180;
        const double end = std::max(boundary, to);
        const double middle = qDegreesToRadians((from + end) / 2);
        const double ry = std::sin(middle) > 0 ? shape.outerTop : shape.outer;
        path.arc(c.x(), c.y(), shape.outer, ry, from, end);
        from = end;
    }
    path.corner(headVertex.x(), headVertex.y(), headSide.x(), headSide.y(), shape.headCorner * cornerHandle)
        .line(tipRight.x(), tipRight.y())
        .arc(tipCentre.x(), tipCentre.y(), shape.tipRadius, -shape.halfAngleDegrees,
            shape.halfAngleDegrees - 180)
        .line(innerEnd.x(), innerEnd.y())
        .arc(c.x(), c.y(), shape.inner, innerEndDegrees, innerStartDegrees + 360);
    const QPointF innerCut = c + radial * (shape.inner + shape.tailCorner);
    const QPointF outerCut = c + radial * (shape.outer - shape.tailCorner);
    const double outerEndRadians = qDegreesToRadians(outerEndDegrees);
    const double outerEndRy = std::sin(outerEndRadians) > 0 ? shape.outerTop : shape.outer;
    const QPointF outerEnd
        = c + QPointF(shape.outer * std::cos(outerEndRadians), outerEndRy * std::sin(outerEndRadians));
    path.corner(innerVertex.x(), innerVertex.y(), innerCut.x(), innerCut.y(), shape.tailCorner * cornerHandle)
        .line(outerCut.x(), outerCut.y())
        .corner(outerVertex.x(), outerVertex.y(), outerEnd.x(), outerEnd.y(), shape.tailCorner * cornerHandle)
        .close();
}

void TimerDial::appendTick(DrawingPath& path, const QPointF& centre, double degrees, double from, double to,
    double width, double corner)
{
    const double angle = qDegreesToRadians(degrees);
    const QPointF u(std::cos(angle), std::sin(angle));
    const QPointF n(-u.y(), u.x());
    const double half = width / 2;
    const QPointF innerLeft = centre + u * from + n * half;
    const QPointF outerLeft = centre + u * to + n * half;
    const QPointF outerRight = centre + u * to - n * half;
    const QPointF innerRight = centre + u * from - n * half;
    const double handle = corner * cornerHandle;
    const struct {
        QPointF vertex;
        QPointF before;
        QPointF after;
    } corners[] = {
        { innerRight, innerRight + u * corner, innerRight + n * corner },
        { innerLeft, innerLeft - n * corner, innerLeft + u * corner },
        { outerLeft, outerLeft - u * corner, outerLeft - n * corner },
        { outerRight, outerRight + n * corner, outerRight - u * corner },
    };
    // Clockwise: across the inner end from the right-hand side to the left, out along the left
    // side, back across the outer end and in along the right side.
    path.move(corners[0].before.x(), corners[0].before.y());
    for (const auto& k : corners) {
        path.line(k.before.x(), k.before.y());
        path.corner(k.vertex.x(), k.vertex.y(), k.after.x(), k.after.y(), handle);
    }
    path.close();
}

} // namespace tw
