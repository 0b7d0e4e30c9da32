/*
 * Builds an icon outline step by step and fills it in the current graphics context. Points stay in
 * the icon's own coordinates until place() maps them into the frame as they enter the path. The
 * last point given is kept unplaced, because straight(), corner() and arc() derive their control
 * points from it and then hand over to curve(). Begin each subpath with move(), so that this point
 * matches the path's own position.
 */
#include "glyphery/IconPath.h"

#include "glyphery/GraphicsContext.h"

#include <cmath>
#include <numbers>

namespace tw {

namespace {

// A zero vector stays zero, so an end lying on the corner's vertex puts its control point there
// instead of dividing by zero.
QPointF unitVector(const QPointF& vector)
{
    const double length = std::hypot(vector.x(), vector.y());
    return length > 0 ? vector / length : QPointF();
}

} // namespace

IconPath::IconPath(const QRectF& frame, bool stretched)
    : m_frame(frame.normalized())
    , m_stretched(stretched)
{
}

IconPath IconPath::fixed(const QRectF& frame)
{
    return IconPath(frame, false);
}

IconPath IconPath::stretched(const QRectF& frame)
{
    return IconPath(frame, true);
}

QPointF IconPath::place(double a, double b) const
{
    const double minX = m_frame.x();
    const double minY = m_frame.y();
    if (m_stretched)
        return QPointF(minX + a * m_frame.width(), minY + b * m_frame.height());
    // Flips v: with minY 10 and height 20, b = 5 lands at y = 25.
    return QPointF(minX + a, minY + m_frame.height() - b);
}

double IconPath::rounded(double value) const
{
    const double scale = m_stretched ? 100000.0 : 100.0;
    return std::round(value * scale) / scale;
}

IconPath& IconPath::move(double a, double b)
{
    m_path.moveTo(place(a, b));
    m_current = QPointF(a, b);
    return *this;
}

IconPath& IconPath::line(double a, double b)
{
    m_path.lineTo(place(a, b));
    m_current = QPointF(a, b);
    return *this;
}

IconPath& IconPath::curve(double a, double b, double c1a, double c1b, double c2a, double c2b)
{
    m_path.cubicTo(place(c1a, c1b), place(c2a, c2b), place(a, b));
    m_current = QPointF(a, b);
    return *this;
}

IconPath& IconPath::straight(double a, double b)
{
    const QPointF from = m_current;
    const QPointF chord = QPointF(a, b) - from;
    const QPointF first = from + chord / 3;
    const QPointF second = from + chord * 2 / 3;
    return curve(a, b, rounded(first.x()), rounded(first.y()), rounded(second.x()), rounded(second.y()));
}

IconPath& IconPath::corner(double ka, double kb, double a, double b, double fromVertex)
{
    const QPointF vertex(ka, kb);
    // With vertex (10, 0), current point (4, 0) and `fromVertex` 2, this control point is (8, 0).
    const QPointF first = vertex + unitVector(m_current - vertex) * fromVertex;
    const QPointF second = vertex + unitVector(QPointF(a, b) - vertex) * fromVertex;
    return curve(a, b, rounded(first.x()), rounded(first.y()), rounded(second.x()), rounded(second.y()));
}

std::pair<QPointF, QPointF> IconPath::arcControls(
    const QPointF& from, const QPointF& centre, const QPointF& to, bool anglesGrow)
{
    const QPointF start = from - centre;
    const QPointF end = to - centre;
    const double startAngle = std::atan2(start.y(), start.x());
    const double fullTurn = 2 * std::numbers::pi;
    double sweep = std::atan2(end.y(), end.x()) - startAngle;
    // atan2 differences jump at the half turn, so whole turns are added before fmod: from 170° to
    // −170° with growing angles, −340° becomes 20°. Coinciding directions give a sweep of zero,
    // not a full circle.
    sweep = anglesGrow ? std::fmod(sweep + 2 * fullTurn, fullTurn)
                       : -std::fmod(-sweep + 2 * fullTurn, fullTurn);
    const double radius = (std::hypot(start.x(), start.y()) + std::hypot(end.x(), end.y())) / 2;
    // A quarter turn at radius 10 gives a handle of about 5.52.
    const double handle = 4.0 / 3.0 * std::tan(std::abs(sweep) / 4) * radius;
    const double sign = sweep >= 0 ? 1 : -1;
    const double endAngle = startAngle + sweep;
    const QPointF startTangent(-std::sin(startAngle) * sign, std::cos(startAngle) * sign);
    const QPointF endTangent(-std::sin(endAngle) * sign, std::cos(endAngle) * sign);
    return { from + startTangent * handle, to - endTangent * handle };
}

IconPath& IconPath::arc(double ca, double cb, double a, double b, Turn turn)
{
    // Angles grow anticlockwise on screen in the y-up space of stretched fractions and
    // clockwise in the y-down space of design units.
    const bool anglesGrow = (turn == Turn::Anticlockwise) == m_stretched;
    const auto [first, second] = arcControls(m_current, QPointF(ca, cb), QPointF(a, b), anglesGrow);
    return curve(a, b, rounded(first.x()), rounded(first.y()), rounded(second.x()), rounded(second.y()));
}

IconPath& IconPath::close()
{
    m_path.closeSubpath();
    return *this;
}

void IconPath::fill(const QColor& color) const
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    // The colour remains the context's fill colour afterwards, as nothing here saves or restores
    // the state.
    context->setFillColor(color);
    context->fill(m_path);
}

} // namespace tw
