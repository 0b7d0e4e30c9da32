#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <utility>

namespace tw {

// Builds the one path of an icon and fills it once into the current graphics context.
//
// Points are given in the icon's own terms and placed into the caller's frame (taken with
// positive sizes) by its fitting mode:
// - fixed: design units, u to the right and v downwards from the canvas's top-left corner,
//   drawn at (minX + u, maxY − v) whatever the frame's size;
// - stretched: fractions (fx, fy) of the frame, fy upwards from its bottom edge, drawn at
//   (minX + fx × width, minY + fy × height).
// Control points the builder derives itself (corners, arcs) are rounded to the mode's
// precision: hundredths of a unit when fixed, five decimals of the frame when stretched.
// Clockwise and anticlockwise mean as seen on screen (y up). Internal to the library.
class IconPath {
public:
    enum class Turn { Clockwise, Anticlockwise };

    static IconPath fixed(const QRectF& frame);
    static IconPath stretched(const QRectF& frame);

    IconPath& move(double a, double b);
    IconPath& line(double a, double b);
    IconPath& curve(double a, double b, double c1a, double c1b, double c2a, double c2b);
    // A cubic that draws straight: its control points at the thirds of its chord.
    IconPath& straight(double a, double b);
    // A rounded corner from the current point to (a, b) about the vertex (ka, kb) where the two
    // edges meet: each control point lies on its end's edge, `fromVertex` from the vertex.
    IconPath& corner(double ka, double kb, double a, double b, double fromVertex);
    // One cubic along the circle about (ca, cb) from the current point to (a, b), turning the
    // given way; its control points lie on the tangents, 4/3 × tan(sweep / 4) × radius out.
    IconPath& arc(double ca, double cb, double a, double b, Turn turn);
    IconPath& close();

    // Control points of one cubic along the circle about `centre` from `from` to `to`, unrounded;
    // `anglesGrow` says whether the turn runs towards growing atan2 angles in the coordinates
    // given (clockwise on screen in y-down design units).
    static std::pair<QPointF, QPointF> arcControls(
        const QPointF& from, const QPointF& centre, const QPointF& to, bool anglesGrow);

    const QPainterPath& path() const { return m_path; }
    QPointF currentPoint() const { return m_current; }
    // Makes the colour the context's fill colour and fills the path (nonzero winding).
    void fill(const QColor& color) const;

private:
    IconPath(const QRectF& frame, bool stretched);
    QPointF place(double a, double b) const;
    double rounded(double value) const;

    QRectF m_frame;
    bool m_stretched;
    QPointF m_current;
    QPainterPath m_path;
};

} // namespace tw
