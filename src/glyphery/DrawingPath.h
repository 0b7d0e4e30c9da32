#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <utility>

namespace tw {

class GraphicsContext;

// Builds one path of a drawing in the drawing's own local coordinates and places every point,
// control points included, by an affine placement: local (a, b) lands on
// (origin.x + a × sx, origin.y + b × sy) of the current user space (y up). The fitting kinds of
// the drawings are placements:
// - proportional: fractions of the standardised frame, b up from its bottom edge;
// - at(origin): points relative to an origin (an anchor or a corner), b up;
// - fromTopLeft: dx right and dy down from the frame's top-left corner (minX, maxY).
// The icons use fromTopLeft for artwork in fixed design units and proportional for artwork that
// stretches with its frame, with the control points the builder derives itself rounded (see
// setDerivedPointPrecision).
//
// Like the path objects of 2-D drawing layers it carries its own stroke attributes (line width,
// cap and dash; joins are mitred), which apply to its stroke only and never touch the context's. Clockwise
// and anticlockwise mean as seen on screen in a y-up context. Internal to the library.
class DrawingPath {
public:
    enum class Turn { Clockwise, Anticlockwise };

    explicit DrawingPath(const QPointF& origin = QPointF(), double sx = 1, double sy = 1);
    static DrawingPath proportional(const QRectF& frame);
    static DrawingPath at(const QPointF& origin) { return DrawingPath(origin); }
    static DrawingPath fromTopLeft(const QRectF& frame);

    DrawingPath& move(double a, double b);
    DrawingPath& line(double a, double b);
    DrawingPath& curve(double a, double b, double c1a, double c1b, double c2a, double c2b);
    // A cubic that draws straight: its control points at the thirds of its chord.
    DrawingPath& straight(double a, double b);
    // A rounded corner from the current point to (a, b) about the vertex (ka, kb) where the two
    // edges meet: each control point lies on its end's edge, `fromVertex` from the vertex.
    DrawingPath& corner(double ka, double kb, double a, double b, double fromVertex);
    // An arc of the ellipse about (ca, cb) with radii ra and rb, from local angle `fromDegrees` to
    // `toDegrees` (a point at angle t is (ca + ra cos t, cb + rb sin t); the sweep runs the way
    // the sign of to − from says, and may exceed a full turn). Each piece of at most 90 degrees is
    // one cubic whose control points lie on the tangents, 4/3 × tan(sweep / 4) out, which is
    // 0.5523 × the radius for a quarter. Starts a subpath when none is open, otherwise draws a
    // straight line to the arc's start first if the current point is elsewhere.
    DrawingPath& arc(double ca, double cb, double ra, double rb, double fromDegrees, double toDegrees);
    DrawingPath& arc(double ca, double cb, double radius, double fromDegrees, double toDegrees)
    {
        return arc(ca, cb, radius, radius, fromDegrees, toDegrees);
    }
    // One cubic along the circle about (ca, cb) from the current point to (a, b), turning the
    // given way; its control points lie on the tangents, 4/3 × tan(sweep / 4) × radius out.
    DrawingPath& arcTo(double ca, double cb, double a, double b, Turn turn);
    DrawingPath& close();

    // Closed shapes, each its own subpath.
    // The ellipse inscribed in the local box: four quarter arcs from its rightmost point.
    DrawingPath& ellipse(const QRectF& box, Turn turn);
    // A full circle of quarter arcs starting at local angle `startDegrees`.
    DrawingPath& circle(double ca, double cb, double radius, double startDegrees, Turn turn);
    DrawingPath& rectangle(const QRectF& box, Turn turn);
    // Corner radii are limited to half the box's width and height.
    DrawingPath& roundedRectangle(const QRectF& box, double radius, Turn turn = Turn::Anticlockwise);

    // Control points of one cubic along the circle about `centre` from `from` to `to`, unrounded;
    // `anglesGrow` says whether the turn runs towards growing atan2 angles in the coordinates
    // given (clockwise on screen in y-down design units).
    static std::pair<QPointF, QPointF> arcControls(
        const QPointF& from, const QPointF& centre, const QPointF& to, bool anglesGrow);

    // Rounds the control points that corner(), straight() and arcTo() derive to 1/steps of a
    // local unit (100 gives hundredths); 0, the default, keeps them as computed. Points given
    // to the builder are never rounded.
    void setDerivedPointPrecision(double steps) { m_derivedSteps = steps; }

    const QPainterPath& path() const { return m_path; }
    QPointF currentPoint() const { return m_current; }

    void setLineWidth(double width) { m_lineWidth = width; }
    void setLineCap(Qt::PenCapStyle cap) { m_lineCap = cap; }
    void setLineDash(const QList<qreal>& lengths, qreal phase = 0)
    {
        m_dash = lengths;
        m_dashPhase = phase;
    }

    // Makes the colour the context's fill colour and fills the path (nonzero winding).
    void fill(GraphicsContext& context, const QColor& color) const;
    // The same in the current graphics context; nothing when there is none.
    void fill(const QColor& color) const;
    // Makes the colour the context's stroke colour and strokes the path with the path's own line
    // attributes (defaults: width 1, flat caps, miter joins, miter limit 10, no dash); the
    // context's line attributes are left as they were.
    void stroke(GraphicsContext& context, const QColor& color) const;

private:
    QPointF place(double a, double b) const;
    bool localAnglesGrowAnticlockwise() const { return m_sx * m_sy > 0; }
    double derived(double value) const;
    DrawingPath& derivedCurve(double a, double b, const QPointF& first, const QPointF& second);

    QPointF m_origin;
    double m_sx;
    double m_sy;
    QPainterPath m_path;
    QPointF m_current;
    bool m_open = false;
    double m_derivedSteps = 0;

    double m_lineWidth = 1;
    Qt::PenCapStyle m_lineCap = Qt::FlatCap;
    QList<qreal> m_dash;
    qreal m_dashPhase = 0;
};

} // namespace tw
