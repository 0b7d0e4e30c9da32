/*
 * Turns drawing steps in local coordinates into a QPainterPath, then fills or strokes it in a
 * graphics context. Points enter the path through move(), line() and curve(), which place them,
 * while m_current stays in local coordinates so that corners and arcs can be worked out before
 * placement. The closed shapes are composed from these steps and arc(). m_open tells arc() whether
 * to start a subpath or join the one in progress, so a step that begins or ends a subpath must
 * keep it up to date.
 */
#include "glyphery/DrawingPath.h"

#include "glyphery/GraphicsContext.h"

#include <QtMath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace tw {

namespace {

// A zero vector gives a zero result instead of a division by zero; in corner() the control point
// then falls on the vertex itself.
QPointF unitVector(const QPointF& vector)
{
    const double length = std::hypot(vector.x(), vector.y());
    return length > 0 ? vector / length : QPointF();
}

} // namespace

DrawingPath::DrawingPath(const QPointF& origin, double sx, double sy)
    : m_origin(origin)
    , m_sx(sx)
    , m_sy(sy)
{
}

DrawingPath DrawingPath::proportional(const QRectF& frame)
{
    // After normalising, topLeft() holds the minimum x and y, which is the bottom-left corner when
    // y points up.
    const QRectF box = frame.normalized();
    return DrawingPath(box.topLeft(), box.width(), box.height());
}

DrawingPath DrawingPath::fromTopLeft(const QRectF& frame)
{
    const QRectF box = frame.normalized();
    // The negative y scale makes b run downwards. It also makes m_sx * m_sy negative, which tells
    // the turning code that local angles grow clockwise on screen.
    return DrawingPath(QPointF(box.x(), box.y() + box.height()), 1, -1);
}

QPointF DrawingPath::place(double a, double b) const
{
    return QPointF(m_origin.x() + a * m_sx, m_origin.y() + b * m_sy);
}

DrawingPath& DrawingPath::move(double a, double b)
{
    m_path.moveTo(place(a, b));
    m_current = QPointF(a, b);
    m_open = true;
    return *this;
}

DrawingPath& DrawingPath::line(double a, double b)
{
    m_path.lineTo(place(a, b));
    m_current = QPointF(a, b);
    return *this;
}

DrawingPath& DrawingPath::curve(double a, double b, double c1a, double c1b, double c2a, double c2b)
{
    m_path.cubicTo(place(c1a, c1b), place(c2a, c2b), place(a, b));
    m_current = QPointF(a, b);
    return *this;
}

double DrawingPath::derived(double value) const
{
    // With 100 steps, 1.23456 becomes 123 / 100 = 1.23.
    return m_derivedSteps > 0 ? std::round(value * m_derivedSteps) / m_derivedSteps : value;
}

DrawingPath& DrawingPath::derivedCurve(double a, double b, const QPointF& first, const QPointF& second)
{
    return curve(a, b, derived(first.x()), derived(first.y()), derived(second.x()), derived(second.y()));
}

// From (0, 0) to (9, 0) the control points are (3, 0) and (6, 0), before any rounding.
DrawingPath& DrawingPath::straight(double a, double b)
{
    const QPointF from = m_current;
    const QPointF chord = QPointF(a, b) - from;
    return derivedCurve(a, b, from + chord / 3, from + chord * 2 / 3);
}

DrawingPath& DrawingPath::corner(double ka, double kb, double a, double b, double fromVertex)
{
    const QPointF vertex(ka, kb);
    const QPointF first = vertex + unitVector(m_current - vertex) * fromVertex;
    const QPointF second = vertex + unitVector(QPointF(a, b) - vertex) * fromVertex;
    return derivedCurve(a, b, first, second);
}

std::pair<QPointF, QPointF> DrawingPath::arcControls(
    const QPointF& from, const QPointF& centre, const QPointF& to, bool anglesGrow)
{
    const QPointF start = from - centre;
    const QPointF end = to - centre;
    const double startAngle = std::atan2(start.y(), start.x());
    const double fullTurn = 2 * std::numbers::pi;
    double sweep = std::atan2(end.y(), end.x()) - startAngle;
    // The raw difference lies between minus and plus one full turn, so adding two turns keeps the
    // fmod argument positive. From 170 to -170 degrees it is -340: growing angles give 380 mod 360
    // = 20, falling angles give -340. Coinciding ends give a sweep of 0, not a full circle.
    sweep = anglesGrow ? std::fmod(sweep + 2 * fullTurn, fullTurn)
                       : -std::fmod(-sweep + 2 * fullTurn, fullTurn);
    // Averaging the two distances lets both handles share one length when the ends are not exactly
    // as far from the centre.
    const double radius = (std::hypot(start.x(), start.y()) + std::hypot(end.x(), end.y())) / 2;
    const double handle = 4.0 / 3.0 * std::tan(std::abs(sweep) / 4) * radius;
    const double sign = sweep >= 0 ? 1 : -1;
    const double endAngle = startAngle + sweep;
    const QPointF startTangent(-std::sin(startAngle) * sign, std::cos(startAngle) * sign);
    const QPointF endTangent(-std::sin(endAngle) * sign, std::cos(endAngle) * sign);
    // The tangents point along the direction of travel, so the second control point is found by
    // stepping back from the end.
    return { from + startTangent * handle, to - endTangent * handle };
}

DrawingPath& DrawingPath::arcTo(double ca, double cb, double a, double b, Turn turn)
{
    // Comparing the two flags flips the direction for mirrored placements: an anticlockwise turn
    // in y-down coordinates needs falling angles.
    const bool anglesGrow = (turn == Turn::Anticlockwise) == localAnglesGrowAnticlockwise();
    const auto [first, second] = arcControls(m_current, QPointF(ca, cb), QPointF(a, b), anglesGrow);
    return derivedCurve(a, b, first, second);
}

DrawingPath& DrawingPath::arc(
    double ca, double cb, double ra, double rb, double fromDegrees, double toDegrees)
{
    const auto pointAt
        = [&](double radians) { return QPointF(ca + ra * std::cos(radians), cb + rb * std::sin(radians)); };
    const auto tangentAt
        = [&](double radians) { return QPointF(-ra * std::sin(radians), rb * std::cos(radians)); };
    const double from = qDegreesToRadians(fromDegrees);
    const double sweep = qDegreesToRadians(toDegrees - fromDegrees);
    const QPointF start = pointAt(from);
    if (!m_open)
        move(start.x(), start.y());
    else if (std::hypot(start.x() - m_current.x(), start.y() - m_current.y()) > 1e-9)
        line(start.x(), start.y());

    // A 360 degree sweep gives 4 pieces and 100 degrees gives 2. Subtracting 1e-9 stops rounding
    // error from turning an exact 4 into 5, and the minimum of 1 avoids dividing by zero for an
    // empty sweep.
    const int pieces
        = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / pieces;
    // The handle takes the sign of the step, so a negative sweep reverses the tangents without a
    // separate case.
    const double handle = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        const double t0 = from + step * i;
        const double t1 = from + step * (i + 1);
        const QPointF p0 = pointAt(t0);
        const QPointF p1 = pointAt(t1);
        const QPointF c1 = p0 + tangentAt(t0) * handle;
        const QPointF c2 = p1 - tangentAt(t1) * handle;
        curve(p1.x(), p1.y(), c1.x(), c1.y(), c2.x(), c2.y());
    }
    return *this;
}

DrawingPath& DrawingPath::close()
{
    m_path.closeSubpath();
    // m_current is left at the last local point given, not at the subpath's start; clearing m_open
    // makes the next arc() begin with a move.
    m_open = false;
    return *this;
}

DrawingPath& DrawingPath::ellipse(const QRectF& box, Turn turn)
{
    const QRectF r = box.normalized();
    const double sweep = (turn == Turn::Anticlockwise) == localAnglesGrowAnticlockwise() ? 360 : -360;
    // Without this, arc() would draw a line from the unfinished subpath to the ellipse and merge
    // the two.
    if (m_open)
        close();
    return arc(r.center().x(), r.center().y(), r.width() / 2, r.height() / 2, 0, sweep).close();
}

DrawingPath& DrawingPath::circle(double ca, double cb, double radius, double startDegrees, Turn turn)
{
    const double sweep = (turn == Turn::Anticlockwise) == localAnglesGrowAnticlockwise() ? 360 : -360;
    if (m_open)
        close();
    return arc(ca, cb, radius, radius, startDegrees, startDegrees + sweep).close();
}

DrawingPath& DrawingPath::rectangle(const QRectF& box, Turn turn)
{
    const QRectF r = box.normalized();
    const bool up = (turn == Turn::Anticlockwise) == localAnglesGrowAnticlockwise();
    // From the minimum corner: along the a axis first for growing angles, along b otherwise.
    move(r.left(), r.top());
    if (up)
        line(r.right(), r.top()).line(r.right(), r.bottom()).line(r.left(), r.bottom());
    else
        line(r.left(), r.bottom()).line(r.right(), r.bottom()).line(r.right(), r.top());
    return close();
}

DrawingPath& DrawingPath::roundedRectangle(const QRectF& box, double radius, Turn turn)
{
    const QRectF r = box.normalized();
    // The radii are limited separately, so a corner can become elliptical: radius 3 in a box 10 by
    // 4 gives rx 3 and ry 2.
    const double rx = std::clamp(radius, 0.0, r.width() / 2);
    const double ry = std::clamp(radius, 0.0, r.height() / 2);
    if (m_open)
        close();
    if (rx <= 0 || ry <= 0)
        return rectangle(r, turn);
    // b is the smallest y and t the largest, because QRectF calls its minimum y the top.
    const double l = r.left(), b = r.top(), rt = r.right(), t = r.bottom();
    if ((turn == Turn::Anticlockwise) == localAnglesGrowAnticlockwise()) {
        move(l + rx, b);
        line(rt - rx, b);
        arc(rt - rx, b + ry, rx, ry, -90, 0);
        line(rt, t - ry);
        arc(rt - rx, t - ry, rx, ry, 0, 90);
        line(l + rx, t);
        arc(l + rx, t - ry, rx, ry, 90, 180);
        line(l, b + ry);
        arc(l + rx, b + ry, rx, ry, 180, 270);
    } else {
        // Same starting point as the other branch, but the outline runs the other way, so each arc
        // swaps its angles. The last arc ends at (rt - rx, b), and close() draws the remaining
        // edge.
        move(l + rx, b);
        arc(l + rx, b + ry, rx, ry, 270, 180);
        line(l, t - ry);
        arc(l + rx, t - ry, rx, ry, 180, 90);
        line(rt - rx, t);
        arc(rt - rx, t - ry, rx, ry, 90, 0);
        line(rt, b + ry);
        arc(rt - rx, b + ry, rx, ry, 0, -90);
    }
    return close();
}

void DrawingPath::fill(GraphicsContext& context, const QColor& color) const
{
    context.setFillColor(color);
    context.fill(m_path);
}

void DrawingPath::fill(const QColor& color) const
{
    if (GraphicsContext* context = GraphicsContext::current())
        fill(*context, color);
}

void DrawingPath::stroke(GraphicsContext& context, const QColor& color) const
{
    // The context's line attributes are read before any is changed and put back after the stroke.
    // The stroke colour is not saved, so it stays set; an attribute newly set here needs the same
    // save and restore.
    const qreal width = context.lineWidth();
    const Qt::PenCapStyle cap = context.lineCap();
    const Qt::PenJoinStyle join = context.lineJoin();
    const qreal miterLimit = context.miterLimit();
    const QList<qreal> dash = context.lineDash();
    const qreal phase = context.lineDashPhase();

    context.setStrokeColor(color);
    context.setLineWidth(m_lineWidth);
    context.setLineCap(m_lineCap);
    context.setLineJoin(Qt::MiterJoin);
    context.setMiterLimit(10);
    context.setLineDash(m_dash, m_dashPhase);
    context.stroke(m_path);

    context.setLineWidth(width);
    context.setLineCap(cap);
    context.setLineJoin(join);
    context.setMiterLimit(miterLimit);
    context.setLineDash(dash, phase);
}

} // namespace tw
