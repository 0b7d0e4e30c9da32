/*
 * Draws a set of one-colour icons: each frame-and-colour routine builds one path and fills it
 * once, so all of an icon's shapes and holes must be in the path before the fill. Except for the
 * small disc of drawHalfCircle, the path comes from fixedIcon or stretchedIcon, which decide
 * whether the numbers that follow are design units or fractions of the frame. The settings ring is
 * computed instead of listed: one segment is built as data, then mapped, reversed and restarted to
 * give the others. The colour-only forms at the end supply a default frame, and classObject ties
 * message names to the frame forms. Calls share no changing state.
 */
#include "glyphery/StyleKit.h"

#include "glyphery/DrawingPath.h"
#include "glyphery/GraphicsContext.h"

#include <QList>
#include <cmath>

namespace tw {

// Artwork notes: fixed icons are written in design units (u right, v down from the canvas's
// top-left corner, hundredths of a unit); stretched icons in fractions of the frame (fx right,
// fy up from the bottom edge, five decimals). "Clockwise" is as seen on screen. Subpath
// directions matter wherever one subpath lies inside another: the inner one is a hole only
// because it winds the other way.

namespace {

using Turn = DrawingPath::Turn;

// The path of a fixed icon: design units from the canvas's top-left corner, derived control
// points in hundredths of a unit.
DrawingPath fixedIcon(const QRectF& frame)
{
    // The precision is set before any segment is added, so it is in place for each corner and arc
    // whose control points are worked out rather than given.
    DrawingPath path = DrawingPath::fromTopLeft(frame);
    path.setDerivedPointPrecision(100);
    return path;
}

// The path of a stretched icon: fractions of the frame, derived control points to five decimals.
DrawingPath stretchedIcon(const QRectF& frame)
{
    // Fractions need finer steps than units, because the frame multiplies them: at five decimals
    // one step on a 22-point frame is 0.00022 points, while hundredths would move a control point
    // by up to 0.11.
    DrawingPath path = DrawingPath::proportional(frame);
    path.setDerivedPointPrecision(100000);
    return path;
}
constexpr Turn clockwise = Turn::Clockwise;
constexpr Turn anticlockwise = Turn::Anticlockwise;

// Right-angled rounded corners of the sideboard icons put their control points 0.45 × radius
// from the corner's vertex.
constexpr double unitCorner = 0.45;

// A horizontal bar two units high from `top`, each end a half circle of radius 1;
// anticlockwise.
void roundEndedBar(DrawingPath& path, double left, double right, double top)
{
    // Each end is two quarter turns. The corner calls take the square corner first, then the point
    // where the quarter ends, then the distance of the controls from that corner. For left 16 and
    // top 19.01 the first quarter leaves (17, 19.01), rounds (16, 19.01) and ends at (16, 20.01);
    // the next ends at (17, 21.01). The bar must be at least 2 long, or its straight sides would
    // run backwards.
    const double bottom = top + 2;
    path.move(right - 1, top)
        .line(left + 1, top)
        .corner(left, top, left, top + 1, unitCorner)
        .corner(left, bottom, left + 1, bottom, unitCorner)
        .line(right - 1, bottom)
        .corner(right, bottom, right, top + 1, unitCorner)
        .corner(right, top, right - 1, top, unitCorner)
        .close();
}

// A vertical bar two units wide from `top` to `bottom`, each end a half circle of radius 1;
// anticlockwise.
void roundEndedColumn(DrawingPath& path, double left, double top, double bottom)
{
    // Works like roundEndedBar turned upright, with the caps at top and bottom. With top 14.02 and
    // bottom 26.97 the straight sides run from 15.02 to 25.97; a column under 2 high would make
    // them cross over. The width is fixed, so `left + 1` is both the column's middle and the point
    // where the two quarters of a cap meet.
    const double right = left + 2;
    path.move(left, top + 1)
        .line(left, bottom - 1)
        .corner(left, bottom, left + 1, bottom, unitCorner)
        .corner(right, bottom, right, bottom - 1, unitCorner)
        .line(right, top + 1)
        .corner(right, top, left + 1, top, unitCorner)
        .corner(left, top, left, top + 1, unitCorner)
        .close();
}

// A circle of radius 1, clockwise from its rightmost point.
void bullet(DrawingPath& path, double u, double v)
{
    // Each quarter rounds one corner of the 2 × 2 square about (u, v). As v grows downwards, going
    // from the right to v + 1 first is what makes the turn clockwise on screen.
    path.move(u + 1, v)
        .corner(u + 1, v + 1, u, v + 1, unitCorner)
        .corner(u - 1, v + 1, u - 1, v, unitCorner)
        .corner(u - 1, v - 1, u, v - 1, unitCorner)
        .corner(u + 1, v - 1, u + 1, v, unitCorner)
        .close();
}

// One closed outline as data, so the settings ring can build one segment and reach the other
// seven by symmetry.
struct Piece {
    // When false the piece is a straight line: append reads only `end`, and the two control points
    // may hold anything.
    bool curved;
    // The controls are in travel order, `first` belonging to the end where the piece begins. That
    // starting point is not stored: it is the previous piece's `end`, or the contour's `start` for
    // piece 0.
    QPointF first;
    QPointF second;
    QPointF end;
};

// The last piece must end exactly at `start`. Both reversed and startingNear rely on this: they
// reuse the points as they are and add no joining piece, so a contour left open would gain a wrong
// edge once it is restarted elsewhere.
struct Contour {
    QPointF start;
    QList<Piece> pieces;
};

// Rounds both coordinates to two decimals, halves away from zero, so that mapped and calculated
// points sit on the same grid as the listed ones; 25.3999999 becomes 25.4.
QPointF hundredths(const QPointF& point)
{
    return QPointF(std::round(point.x() * 100) / 100, std::round(point.y() * 100) / 100);
}

// Applies `map` to the start, the ends and the controls alike. That is enough for turns and mirror
// images, since a cubic's image is the cubic through the mapped points. The order of pieces stays,
// so a mirror map flips the winding and a turn keeps it. Straight pieces have their unused
// controls mapped too, with no effect.
template <typename Map> Contour mapped(const Contour& contour, Map map)
{
    Contour result { hundredths(map(contour.start)), {} };
    for (const Piece& piece : contour.pieces)
        result.pieces.append({ piece.curved, hundredths(map(piece.first)), hundredths(map(piece.second)),
            hundredths(map(piece.end)) });
    return result;
}

// The same outline run the other way (a mirror image turns clockwise into anticlockwise).
Contour reversed(const Contour& contour)
{
    // The start can stay because the contour is closed: pieces A to B, B to C and C to A become A
    // to C, C to B and B to A.
    Contour result { contour.start, {} };
    for (qsizetype i = contour.pieces.size() - 1; i >= 0; --i) {
        // Run backwards, a piece ends where it used to begin. Piece 0 has no predecessor, so its
        // beginning is the contour's start.
        const QPointF from = i > 0 ? contour.pieces.at(i - 1).end : contour.start;
        const Piece& piece = contour.pieces.at(i);
        // The controls change places with the direction; left in their old order, each curve would
        // be bent by the control meant for its other end.
        result.pieces.append({ piece.curved, piece.second, piece.first, from });
    }
    return result;
}

// The same outline started at the piece boundary nearest to `point`.
Contour startingNear(const Contour& contour, const QPointF& point)
{
    // `best` is the index of the piece that is to come first. Zero stands for the present start,
    // which is also what an empty contour keeps.
    qsizetype best = 0;
    double bestDistance = QLineF(contour.start, point).length();
    for (qsizetype i = 0; i < contour.pieces.size(); ++i) {
        const double distance = QLineF(contour.pieces.at(i).end, point).length();
        // The strict comparison keeps the earlier boundary on a tie. In particular the last
        // piece's end, which equals the start, cannot displace it.
        if (distance < bestDistance) {
            bestDistance = distance;
            // The end of piece i is the beginning of piece i + 1, and the end of the last piece
            // wraps round to piece 0.
            best = (i + 1) % contour.pieces.size();
        }
    }
    // Piece `best` begins at the end of the piece before it. For segment 1 and the point (23.38,
    // 15.75) the match is the end of piece 4, so `best` is 5 and the eight pieces follow in the
    // order 5, 6, 7, 0, 1, 2, 3, 4. Shape and winding do not change.
    Contour result { best == 0 ? contour.start : contour.pieces.at(best - 1).end, {} };
    for (qsizetype i = 0; i < contour.pieces.size(); ++i)
        result.pieces.append(contour.pieces.at((best + i) % contour.pieces.size()));
    return result;
}

// Adds the contour to the path as one closed subpath. DrawingPath::curve takes the end point
// before the two controls, whereas Piece lists it last, so the arguments are reordered here.
void append(DrawingPath& path, const Contour& contour)
{
    path.move(contour.start.x(), contour.start.y());
    for (const Piece& piece : contour.pieces) {
        if (piece.curved)
            path.curve(piece.end.x(), piece.end.y(), piece.first.x(), piece.first.y(), piece.second.x(),
                piece.second.y());
        else
            path.line(piece.end.x(), piece.end.y());
    }
    path.close();
}

// Segment 1 of the settings ring (bearings 0° to 45°), clockwise from the inner end of its
// edge along the vertical gap. Corners are arcs of radius 0.25 tangent to both sides; their
// centres follow from the tangent points on the ring's circles.
Contour settingsFirstSegment()
{
    // The middle of the 40 × 40 canvas. The maps in drawSettings subtract from 40, twice this
    // value, and settingsHole turns about the same point; all of them must move together.
    const QPointF centre(20, 20);
    constexpr double outerRadius = 9.5;
    constexpr double innerRadius = 5.22;
    constexpr double cornerRadius = 0.25;
    // The tangent points in travel order. The first edge keeps 0.61 to the right of the vertical
    // axis. The second runs parallel to the diagonal, as x + y is 39.13 at both its ends, and that
    // is about 0.61 from it too (0.87 / √2). Neighbouring mirror images therefore leave gaps of
    // equal width, about 1.22.
    const QPointF axisInner(20.61, 14.60), axisOuter(20.61, 10.79), outerStart(20.88, 10.54),
        outerEnd(26.07, 12.69), diagonalOuter(26.08, 13.05), diagonalInner(23.38, 15.75),
        innerStart(23.07, 15.78), innerEnd(20.82, 14.84);
    // Finds the centre of a small corner arc from the point where it touches a ring circle.
    // Tangent circles have their centres and the touching point on one line, so the centre lies on
    // the ray from the ring's centre through that point. For outerStart this gives about (20.86,
    // 10.79): level with axisOuter and 0.25 to its right, so the same arc touches the straight
    // edge as well.
    const auto cornerCentre = [&](const QPointF& onCircle, double circleRadius) {
        const QPointF offset = onCircle - centre;
        const double length = std::hypot(offset.x(), offset.y());
        // The corner arc lies inside the band: 0.25 inwards from the outer circle (radius 9.25),
        // 0.25 outwards from the inner one (radius 5.47). The inner radius is not greater than
        // itself, so it takes the second branch.
        const double radius
            = circleRadius > innerRadius ? circleRadius - cornerRadius : circleRadius + cornerRadius;
        // Divides by the measured distance, not the nominal radius, because the listed points are
        // rounded to hundredths and lie only nearly on their circles.
        return centre + offset * (radius / length);
    };
    // In design units (y down) a clockwise turn runs towards growing angles.
    const auto arc = [](const QPointF& from, const QPointF& about, const QPointF& to, Turn turn) {
        // Yields one cubic per arc. Its end point is kept as listed, so the next piece starts
        // exactly there; only the controls are rounded.
        const auto [first, second] = DrawingPath::arcControls(from, about, to, turn == clockwise);
        return Piece { true, hundredths(first), hundredths(second), to };
    };
    Contour segment { axisInner, {} };
    // Eight pieces: edge, corner, outer arc, corner, edge, corner, inner arc, corner. The inner
    // arc alone turns anticlockwise, since it leads back from the diagonal to the vertical axis.
    // The last corner ends at axisInner, which closes the contour as Contour requires.
    segment.pieces = {
        { false, {}, {}, axisOuter },
        arc(axisOuter, cornerCentre(outerStart, outerRadius), outerStart, clockwise),
        arc(outerStart, centre, outerEnd, clockwise),
        arc(outerEnd, cornerCentre(outerEnd, outerRadius), diagonalOuter, clockwise),
        { false, {}, {}, diagonalInner },
        arc(diagonalInner, cornerCentre(innerStart, innerRadius), innerStart, clockwise),
        arc(innerStart, centre, innerEnd, anticlockwise),
        arc(innerEnd, cornerCentre(innerEnd, innerRadius), axisInner, clockwise),
    };
    return segment;
}

// The hole of an outlined settings segment: four sharp corners joined by its two edges and by
// arcs of radius 6.22 and 8.5 about the ring's centre; clockwise, starting with the side that
// leaves `start`.
struct HoleSide {
    // The corner at which this side ends; it begins at the previous side's corner, or at the
    // hole's start for the first side.
    double u;
    double v;
    bool onArc; // the side ending here runs along an arc about the centre
    // Read only when `onArc` is set, so on straight sides the value is a filler.
    Turn turn;
};

// The sides must lead back to (u, v), as each of the lists in drawSettings does, so that close()
// adds no edge of its own.
void settingsHole(DrawingPath& path, double u, double v, const QList<HoleSide>& sides)
{
    path.move(u, v);
    for (const HoleSide& side : sides) {
        // arcTo is given the arc's centre first and its end second; the radius follows from the
        // current point, so both corners of an arc must be equally far from (20, 20).
        if (side.onArc)
            path.arcTo(20, 20, side.u, side.v, side.turn);
        else
            path.line(side.u, side.v);
    }
    path.close();
}

} // namespace

// Gives the table through which the icons can be drawn by message name. Each routine name is
// overloaded, so the cast to Routine is needed to pick the frame-and-colour form; the colour-only
// forms are not entered. A new icon needs an entry here to have a message form.
const DrawingClass& StyleKit::classObject()
{
    using Routine = void (*)(const QRectF&, const QColor&);
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const DrawingClass object(QStringLiteral("StyleKit"),
        {
            DrawingClass::method(
                QStringLiteral("drawNavigatorWithFrame:color:"), static_cast<Routine>(&drawNavigator)),
            DrawingClass::method(QStringLiteral("drawBinWithFrame:color:"), static_cast<Routine>(&drawBin)),
            DrawingClass::method(
                QStringLiteral("drawStatsWithFrame:color:"), static_cast<Routine>(&drawStats)),
            DrawingClass::method(
                QStringLiteral("drawScratchpadWithFrame:color:"), static_cast<Routine>(&drawScratchpad)),
            DrawingClass::method(
                QStringLiteral("drawEditorWithFrame:color:"), static_cast<Routine>(&drawEditor)),
            DrawingClass::method(
                QStringLiteral("drawPreviewWithFrame:color:"), static_cast<Routine>(&drawPreview)),
            DrawingClass::method(
                QStringLiteral("drawPeopleWithFrame:color:"), static_cast<Routine>(&drawPeople)),
            DrawingClass::method(
                QStringLiteral("drawLocationWithFrame:color:"), static_cast<Routine>(&drawLocation)),
            DrawingClass::method(
                QStringLiteral("drawLinksWithFrame:color:"), static_cast<Routine>(&drawLinks)),
            DrawingClass::method(QStringLiteral("drawFiltersectionWithFrame:color:"),
                static_cast<Routine>(&drawFiltersection)),
            DrawingClass::method(QStringLiteral("drawFiltersynopsesWithFrame:color:"),
                static_cast<Routine>(&drawFiltersynopses)),
            DrawingClass::method(QStringLiteral("drawFiltersceneheaderWithFrame:color:"),
                static_cast<Routine>(&drawFiltersceneheader)),
            DrawingClass::method(
                QStringLiteral("drawFilternotesWithFrame:color:"), static_cast<Routine>(&drawFilternotes)),
            DrawingClass::method(
                QStringLiteral("drawHalfCircleWithFrame:color:"), static_cast<Routine>(&drawHalfCircle)),
            DrawingClass::method(
                QStringLiteral("drawSettingsWithFrame:color:"), static_cast<Routine>(&drawSettings)),
            DrawingClass::method(
                QStringLiteral("drawExportWithFrame:color:"), static_cast<Routine>(&drawExport)),
            DrawingClass::method(QStringLiteral("drawDropDownArrowsWithFrame:color:"),
                static_cast<Routine>(&drawDropDownArrows)),
            DrawingClass::method(
                QStringLiteral("drawAddBinCardWithFrame:color:"), static_cast<Routine>(&drawAddBinCard)),
            DrawingClass::method(
                QStringLiteral("drawShowHideWithFrame:color:"), static_cast<Routine>(&drawShowHide)),
            DrawingClass::method(QStringLiteral("drawFilterincludeWithFrame:color:"),
                static_cast<Routine>(&drawFilterinclude)),
            DrawingClass::method(
                QStringLiteral("drawAssetsWithFrame:color:"), static_cast<Routine>(&drawAssets)),
            DrawingClass::method(
                QStringLiteral("drawFilterimagesWithFrame:color:"), static_cast<Routine>(&drawFilterimages)),
            DrawingClass::method(
                QStringLiteral("drawFilterinlineWithFrame:color:"), static_cast<Routine>(&drawFilterinline)),
            DrawingClass::method(QStringLiteral("drawFilterreferenceWithFrame:color:"),
                static_cast<Routine>(&drawFilterreference)),
        });
    return object;
}

// An opaque, slightly orange red. It is made directly with QColor, not through
// DrawingColor::calibratedRgb as the default colours of the pill, the goal ring and the sprint
// controls are.
QColor StyleKit::defaultColor()
{
    return QColor::fromRgbF(1, 0.149f, 0, 1);
}

// --- Sideboard tab icons ---------------------------------------------------------------------

void StyleKit::drawNavigator(const QRectF& frame, const QColor& color)
{
    // A bulleted list: three bars with a dot before each. The dots reach to u = 14 and the bars
    // start at 16, so nothing overlaps and the opposite windings of bars and dots do not matter.
    DrawingPath path = fixedIcon(frame);
    // The first bar is 2.02 high: its ends keep 0.02 of straight side between the corners.
    path.move(27, 15)
        .line(17, 15)
        .corner(16, 15, 16, 16, unitCorner)
        .line(16, 16.02)
        .corner(16, 17.02, 17, 17.02, unitCorner)
        .line(27, 17.02)
        .corner(28, 17.02, 28, 16.02, unitCorner)
        .line(28, 16)
        .corner(28, 15, 27, 15, unitCorner)
        .close();
    // The lower two bars are exactly 2 high and can use the shared helper. Their middles, 20.01
    // and 24, are the heights of the dots beside them.
    roundEndedBar(path, 16, 28, 19.01);
    roundEndedBar(path, 16, 28, 23);
    bullet(path, 13, 16.02);
    bullet(path, 13, 20.01);
    bullet(path, 13, 24);
    path.fill(color);
}

void StyleKit::drawBin(const QRectF& frame, const QColor& color)
{
    // A box with three slots cut through it. Unlike the bars of drawNavigator, the slots lie
    // inside another subpath, so their anticlockwise direction has to be kept.
    DrawingPath path = fixedIcon(frame);
    // The slots wind against the box, which makes them holes. The first slot is 2.02 high, its
    // ends made of one radius-1 corner and one slightly uneven one each.
    path.move(25, 14.98)
        .line(15, 14.98)
        .corner(14, 14.98, 14, 15.98, unitCorner)
        .corner(14, 17, 15, 17, unitCorner)
        .line(25, 17)
        .corner(26, 17, 26, 16, unitCorner)
        .corner(26, 14.98, 25, 14.98, unitCorner)
        .close();
    roundEndedBar(path, 14, 26, 19);
    roundEndedBar(path, 14, 26, 23);
    // The box's corners have radius 2. The last argument of corner is a distance, not a ratio, so
    // it has to double with the radius: 0.9 instead of 0.45.
    constexpr double boxCorner = 2 * unitCorner;
    // Clockwise from the left end of the top edge. The box spans 16 × 14 units and leaves 2 units
    // of solid margin at the left and right of the slots.
    path.move(14, 13)
        .line(26, 13)
        .corner(28, 13, 28, 15, boxCorner)
        .line(28, 25)
        .corner(28, 27, 26, 27, boxCorner)
        .line(14, 27)
        .corner(12, 27, 12, 25, boxCorner)
        .line(12, 15)
        .corner(12, 13, 14, 13, boxCorner)
        .close();
    path.fill(color);
}

void StyleKit::drawStats(const QRectF& frame, const QColor& color)
{
    DrawingPath path = fixedIcon(frame);
    // The four columns stand on one common line; only their tops differ, giving heights of 12.95,
    // 10.95, 14.95 and 11.95.
    constexpr double bottom = 26.97;
    // The left edges are 4 units apart and the columns 2 wide, so gaps and columns are equally
    // broad.
    roundEndedColumn(path, 13, 14.02, bottom);
    roundEndedColumn(path, 17, 16.02, bottom);
    roundEndedColumn(path, 21, 12.02, bottom);
    roundEndedColumn(path, 25, 15.02, bottom);
    path.fill(color);
}

void StyleKit::drawScratchpad(const QRectF& frame, const QColor& color)
{
    // Text lines and crease are holes in the page, so they must wind against it and lie wholly
    // within it. The crease is 1 unit wide and parts the folded corner from the sheet; the page's
    // cut runs from (27, 24) to (23, 28).
    DrawingPath path = fixedIcon(frame);
    // Four text lines, anticlockwise, cut out of the page.
    const struct {
        // Where the text line ends. The last two are shorter to stay clear of the crease, whose
        // corner is at (22, 23).
        double right;
        double top;
    } lines[] = { { 25, 14 }, { 25, 17 }, { 23, 20 }, { 20, 23 } };
    // Each text line starts at u = 15 and is 1 unit high, with 2 units of page between one and the
    // next.
    for (const auto& textLine : lines) {
        path.move(textLine.right, textLine.top)
            .line(15, textLine.top)
            .line(15, textLine.top + 1)
            .line(textLine.right, textLine.top + 1)
            .line(textLine.right, textLine.top)
            .close();
    }
    // The L-shaped crease, anticlockwise; some straight edges are stored as cubics.
    path.move(26, 23)
        .line(22, 23)
        .straight(22, 23.74)
        .straight(22, 24)
        .straight(22, 27)
        .line(23, 27)
        .straight(23, 24)
        .line(26, 24)
        .straight(26, 23)
        .line(26, 23)
        .close();
    // The page, clockwise, with its lower-right corner cut off at 45 degrees.
    path.move(27, 13)
        .line(27, 24)
        .line(23, 28)
        .line(14, 28)
        .corner(13, 28, 13, 27, unitCorner)
        .straight(13, 13.91)
        .straight(13, 13)
        .corner(13, 12, 14, 12, unitCorner)
        .line(26, 12)
        .corner(27, 12, 27, 13, unitCorner)
        .close();
    path.fill(color);
}

void StyleKit::drawAssets(const QRectF& frame, const QColor& color)
{
    // The space between the folder's back and its flap is not a hole: the outline runs in along
    // one side of the band and out along the other, which leaves that space outside. The band is 1
    // unit thick, for example from 10.83 to 11.83 at the left. Its corners have radius 0.8, hence
    // the control distance 0.36 = 0.45 × 0.8.
    DrawingPath path = fixedIcon(frame);
    // One contour: the back of the folder as a band with a tab, and the leaning front flap.
    path.move(29.03, 18.6)
        .curve(28.37, 18.26, 28.88, 18.4, 28.62, 18.26)
        .line(14.71, 18.26)
        .curve(13.96, 18.79, 14.4, 18.26, 14.07, 18.5)
        .line(11.83, 24.66)
        .line(11.83, 14.5)
        .line(16.59, 14.5)
        .line(16.59, 15.29)
        .corner(16.59, 16.09, 17.39, 16.09, 0.36)
        .line(26.71, 16.09)
        .line(26.71, 17.15)
        .line(27.71, 17.15)
        .line(27.71, 15.89)
        .corner(27.71, 15.09, 26.91, 15.09, 0.36)
        .line(17.59, 15.09)
        .line(17.59, 14.3)
        .corner(17.59, 13.5, 16.79, 13.5, 0.36)
        .line(11.63, 13.5)
        .corner(10.83, 13.5, 10.83, 14.3, 0.36)
        .line(10.83, 25.68)
        .curve(11.51, 26.48, 10.83, 26.13, 11.15, 26.48)
        .straight(11.54, 26.49)
        .line(25.41, 26.5)
        .curve(26.15, 26.01, 25.7, 26.5, 26.03, 26.28)
        .line(29.12, 19.34)
        .curve(29.03, 18.6, 29.22, 19.11, 29.16, 18.83)
        .close();
    path.fill(color);
}

// --- Spare panel icons -----------------------------------------------------------------------

void StyleKit::drawPeople(const QRectF& frame, const QColor& color)
{
    // A head above a pair of shoulders. They are 1 unit apart (the head ends at v = 20, the
    // shoulders start at 21), so their different windings have no effect.
    DrawingPath path = fixedIcon(frame);
    // A circle of radius 4 about (20, 16) in four cubics. The controls stand 2.21 from the axes,
    // which is the usual circle factor 0.5523 times the radius; a new radius needs new controls as
    // well.
    path.move(24, 16)
        .curve(20, 20, 24, 18.21, 22.21, 20)
        .curve(16, 16, 17.79, 20, 16, 18.21)
        .curve(20, 12, 16, 13.79, 17.79, 12)
        .curve(24, 16, 22.21, 12, 24, 13.79)
        .close();
    // The shoulders are quarter circles of radius 3.5, with controls at 0.5523 × 3.5 = 1.93 from
    // their tangent points; the base is flat.
    path.move(13, 27.03)
        .line(27, 27.03)
        .line(27, 24.5)
        .curve(23.5, 21, 27, 22.57, 25.43, 21)
        .line(16.5, 21)
        .curve(13, 24.5, 14.57, 21, 13, 22.57)
        .line(13, 27.03)
        .close();
    path.fill(color);
}

void StyleKit::drawLocation(const QRectF& frame, const QColor& color)
{
    // The hole is a circle of radius 3 about (20, 18). The pin's round head has radius 6 about the
    // same point, so the ring around the hole is 3 units thick at the top and sides.
    DrawingPath path = fixedIcon(frame);
    // The hole runs anticlockwise inside the clockwise pin.
    path.move(20, 15)
        .curve(17, 18, 18.34, 15, 17, 16.34)
        .curve(20, 21, 17, 19.66, 18.34, 21)
        .curve(23, 18, 21.66, 21, 23, 19.66)
        .curve(20, 15, 23, 16.34, 21.66, 15)
        .close();
    // Starts at the head's rightmost point and goes down to the tip at (20, 28). The right flank
    // is one cubic and the left one two, joined at (17.12, 25.72), so a change to one flank cannot
    // simply be mirrored into the other.
    path.move(26, 18)
        .curve(20, 28, 26, 21.31, 23, 27)
        .curve(17.12, 25.72, 19.01, 27.67, 18.01, 26.82)
        .curve(14, 18, 15.34, 23.49, 14, 20.21)
        .curve(20, 12, 14, 14.69, 16.69, 12)
        .curve(26, 18, 23.31, 12, 26, 14.69)
        .close();
    path.fill(color);
}

void StyleKit::drawLinks(const QRectF& frame, const QColor& color)
{
    // Two interlocking chain links, each the outline of a bent stroke about 1.6 units thick. A
    // bend pairs an outer half circle of radius 4.02 with an inner one of radius 2.42 about the
    // same centre, and each half circle is given as two quarter arcs. The second link's points are
    // (40 − u, 40 − v) of the first: (18.29, 21.71) becomes (21.71, 18.29). A change to one has to
    // be repeated in the other.
    DrawingPath path = fixedIcon(frame);
    // Upper-right hook, from the cap of its long arm.
    path.move(18.29, 21.71)
        .curve(17.84, 16.47, 16.78, 20.2, 16.33, 17.98)
        .line(21.14, 13.18)
        .arcTo(23.98, 16.02, 26.82, 13.18, clockwise)
        .arcTo(23.98, 16.02, 26.82, 18.86, clockwise)
        .line(25.69, 20)
        .arcTo(25.12, 19.43, 24.55, 20, clockwise)
        .arcTo(25.12, 19.43, 24.55, 18.86, clockwise)
        .line(25.69, 17.73)
        .arcTo(23.98, 16.02, 25.69, 14.31, anticlockwise)
        .arcTo(23.98, 16.02, 22.27, 14.31, anticlockwise)
        .line(18.98, 17.61)
        .curve(19.43, 20.57, 18.13, 18.46, 18.58, 19.72)
        .arcTo(18.86, 21.14, 19.43, 21.71, clockwise)
        .arcTo(18.86, 21.14, 18.29, 21.71, clockwise)
        .close();
    // Lower-left hook: the first turned half a turn about (20, 20), from the middle of its bend.
    path.move(13.18, 26.82)
        .arcTo(16.02, 23.98, 13.18, 21.14, clockwise)
        .line(14.31, 20)
        .arcTo(14.88, 20.57, 15.45, 20, clockwise)
        .arcTo(14.88, 20.57, 15.45, 21.14, clockwise)
        .line(14.31, 22.27)
        .arcTo(16.02, 23.98, 14.31, 25.69, anticlockwise)
        .arcTo(16.02, 23.98, 17.73, 25.69, anticlockwise)
        .line(21.02, 22.39)
        .curve(20.57, 19.43, 21.87, 21.54, 21.42, 20.28)
        .arcTo(21.14, 18.86, 20.57, 18.29, clockwise)
        .arcTo(21.14, 18.86, 21.71, 18.29, clockwise)
        .curve(22.16, 23.53, 23.22, 19.8, 23.67, 22.02)
        .line(18.86, 26.82)
        .arcTo(16.02, 23.98, 13.18, 26.82, clockwise)
        .close();
    path.fill(color);
}

// --- Toolbar mode icons ----------------------------------------------------------------------

void StyleKit::drawEditor(const QRectF& frame, const QColor& color)
{
    // Four bars of text with round ends. The ends are half circles only on a square frame; on any
    // other frame they stretch to half ellipses with the rest.
    DrawingPath path = stretchedIcon(frame);
    // The left end is the same for all four bars. The tangent lies 0.025 further in, half a bar's
    // height, and the control is 0.5523 × 0.025 = 0.0138 back from the tangent.
    constexpr double left = 0.31263;
    constexpr double leftTangent = 0.33763;
    constexpr double leftControl = 0.32383;
    const struct {
        // The right end's counterparts of the three left values: the extreme point, the tangent
        // and the control. They move together by the same amount when a bar changes length.
        double right, rightTangent, rightControl;
        // Heights are measured upwards, so `top` is greater than `bottom`. The lower quarters end
        // at `middle` and the upper ones begin at `upperMiddle`; where the two are equal, the ends
        // have no straight side.
        double top, bottom, middle, upperMiddle, lowerControl, upperControl;
    } bars[] = {
        // Drawn in the order second, third, fourth, first bar from the top. The second bar is
        // 0.0005 of the height taller and keeps that much straight side at each end.
        { 0.63737, 0.61237, 0.62617, 0.5762, 0.5257, 0.5507, 0.5512, 0.5369, 0.56501 },
        { 0.68737, 0.66237, 0.67617, 0.4757, 0.4257, 0.4507, 0.4507, 0.4369, 0.46451 },
        { 0.58737, 0.56237, 0.57617, 0.3757, 0.3257, 0.3507, 0.3507, 0.3369, 0.36451 },
        { 0.55085, 0.52585, 0.53966, 0.675, 0.625, 0.65, 0.65, 0.63619, 0.66381 },
    };
    for (const auto& bar : bars) {
        // Goes from the left end along the bottom edge to the right and back along the top,
        // anticlockwise on screen.
        path.move(left, bar.middle)
            .curve(leftTangent, bar.bottom, left, bar.lowerControl, leftControl, bar.bottom)
            .line(bar.rightTangent, bar.bottom)
            .curve(bar.right, bar.middle, bar.rightControl, bar.bottom, bar.right, bar.lowerControl);
        // Adds the short straight side only for the bar that has one; for the others it would be a
        // line of no length. Comparing doubles exactly is sound here, as equal values come from
        // equal literals.
        if (bar.upperMiddle != bar.middle)
            path.line(bar.right, bar.upperMiddle);
        path.curve(bar.rightTangent, bar.top, bar.right, bar.upperControl, bar.rightControl, bar.top)
            .line(leftTangent, bar.top)
            .curve(left, bar.upperMiddle, leftControl, bar.top, left, bar.upperControl);
        // The same straight side at the left end, which brings the path back to its starting point
        // before it is closed.
        if (bar.upperMiddle != bar.middle)
            path.line(left, bar.middle);
        path.close();
    }
    path.fill(color);
}

void StyleKit::drawPreview(const QRectF& frame, const QColor& color)
{
    // A page with three punched holes, one above the other near the left edge. On a 40 × 40 frame
    // the page measures 14 × 16 and the holes are 2 across.
    DrawingPath path = stretchedIcon(frame);
    // Three holes, anticlockwise from their top points, inside the clockwise page.
    for (const double centre : { 0.6, 0.5, 0.4 }) {
        // `centre` is the hole's height only. Its horizontal centre is 0.4 for all three, written
        // out in the calls below; that it equals the last height in the list is a coincidence. The
        // radius is 0.025 and the control offset 0.5523 times that, 0.01381.
        const double top = centre + 0.025;
        const double bottom = centre - 0.025;
        path.move(0.4, top)
            .curve(0.375, centre, 0.38619, top, 0.375, centre + 0.01381)
            .curve(0.4, bottom, 0.375, centre - 0.01381, 0.38619, bottom);
        // The loop variable holds the very literal 0.6 from the list, so the exact comparison
        // finds it. If that height is changed, this test and the listed points of the branch have
        // to change with it.
        if (centre == 0.6) {
            // The top hole stores its lower-right quarter as two pieces.
            path.curve(0.41058, 0.57734, 0.40378, 0.575, 0.40737, 0.57584)
                .curve(0.425, 0.6, 0.4191, 0.58133, 0.425, 0.58998);
        } else {
            path.curve(0.425, centre, 0.41381, bottom, 0.425, centre - 0.01381);
        }
        path.curve(0.4, top, 0.425, centre + 0.01381, 0.41381, top).close();
    }
    // Runs down the right side first, which is clockwise with heights measured upwards. The page's
    // corners have the same radius as the holes, 0.025.
    path.move(0.675, 0.675)
        .line(0.675, 0.325)
        .curve(0.65, 0.3, 0.675, 0.31119, 0.66381, 0.3)
        .line(0.35, 0.3)
        .curve(0.325, 0.325, 0.33619, 0.3, 0.325, 0.31119)
        .line(0.325, 0.675)
        .curve(0.35, 0.7, 0.325, 0.68881, 0.33619, 0.7)
        .line(0.65, 0.7)
        .curve(0.675, 0.675, 0.66381, 0.7, 0.675, 0.68881)
        .close();
    path.fill(color);
}

// --- Settings icon ---------------------------------------------------------------------------

void StyleKit::drawSettings(const QRectF& frame, const QColor& color)
{
    // Eight segments of a ring about (20, 20) between straight gaps; the right half solid, the
    // left half outlined by a hole wound against each outline. Segments are numbered clockwise
    // from 12 o'clock; all are images of the first under the symmetries of the square.
    const Contour first = settingsFirstSegment();
    // Returns segments 1 to 4 clockwise and 5 to 8 anticlockwise, the direction each half needs. A
    // mirror map turns the winding round and a rotation keeps it, so whether reversed is applied
    // depends on both the map and the half.
    const auto segment = [&first](int number) {
        switch (number) {
        case 2:
            // A mirror image in the diagonal between segments 1 and 2: (20.61, 14.60) goes to
            // (25.40, 19.39). Reversing restores the clockwise direction.
            return reversed(mapped(first, [](QPointF p) { return QPointF(40 - p.y(), 40 - p.x()); }));
        case 3:
            // A quarter turn clockwise, which needs no reversal.
            return mapped(first, [](QPointF p) { return QPointF(40 - p.y(), p.x()); });
        case 4:
            // The mirror image in the horizontal axis, reversed to stay clockwise.
            return reversed(mapped(first, [](QPointF p) { return QPointF(p.x(), 40 - p.y()); }));
        case 5:
            // Half a turn keeps the direction, so here the reversal is what makes the segment
            // anticlockwise, against its clockwise hole.
            return reversed(mapped(first, [](QPointF p) { return QPointF(40 - p.x(), 40 - p.y()); }));
        case 6:
            // A mirror image left as it comes: the flip already gives the anticlockwise direction
            // the left half needs.
            return mapped(first, [](QPointF p) { return QPointF(p.y(), p.x()); });
        case 7:
            // Three quarter turns clockwise; like segment 5 it needs the reversal to run against
            // its hole.
            return reversed(mapped(first, [](QPointF p) { return QPointF(p.y(), 40 - p.x()); }));
        case 8:
            // The mirror image in the vertical axis, already anticlockwise without a reversal.
            return mapped(first, [](QPointF p) { return QPointF(40 - p.x(), p.y()); });
        // Any number outside 2 to 8 yields segment 1, not an error.
        default:
            return first;
        }
    };

    DrawingPath path = fixedIcon(frame);
    // The given point only selects a boundary and is never drawn itself. Here (25.39, 20.61)
    // selects (25.40, 20.61), a hundredth away.
    append(path, startingNear(segment(3), QPointF(25.39, 20.61)));
    // Here the match is the mapped diagonalOuter at (13.05, 13.92), a tenth of a unit from the
    // point given.
    append(path, startingNear(segment(7), QPointF(12.97, 13.86)));
    // The hole of segment 7. The hole points are listed, not mapped, so they do not follow a
    // change to the first segment.
    settingsHole(path, 12.96, 15.24,
        { { 14.61, 16.89, false, clockwise }, { 13.99, 18.39, true, anticlockwise },
            { 11.66, 18.39, false, clockwise }, { 12.96, 15.24, true, clockwise } });
    append(path, startingNear(segment(8), QPointF(19.24, 10.56)));
    // The hole of segment 8. The solid band around it is 1 unit wide: the radii 9.5 and 5.22
    // become 8.5 and 6.22, and the edge 0.61 from the vertical axis becomes 1.61, which is u =
    // 18.39.
    settingsHole(path, 18.39, 11.66,
        { { 18.39, 13.99, false, clockwise }, { 16.89, 14.61, true, anticlockwise },
            { 15.24, 12.96, false, clockwise }, { 18.39, 11.66, true, clockwise } });
    append(path, startingNear(segment(1), QPointF(23.38, 15.75)));
    append(path, startingNear(segment(5), QPointF(16.88, 24.19)));
    // The hole of segment 5. It starts on the inner arc, so the outer arc comes second and the
    // inner one last; the clockwise direction is the same as in the other holes.
    settingsHole(path, 18.39, 26.01,
        { { 18.39, 28.34, false, clockwise }, { 15.24, 27.04, true, clockwise },
            { 16.89, 25.39, false, clockwise }, { 18.39, 26.01, true, anticlockwise } });
    append(path, startingNear(segment(2), QPointF(25.15, 19.18)));
    append(path, startingNear(segment(6), QPointF(14.70, 20.63)));
    // The hole of segment 6, which opens with the inner arc. Seen from the ring's centre the inner
    // side turns anticlockwise, although the hole as a whole is clockwise.
    settingsHole(path, 13.99, 21.61,
        { { 14.61, 23.11, true, anticlockwise }, { 12.96, 24.76, false, clockwise },
            { 11.66, 21.61, true, clockwise }, { 13.99, 21.61, false, clockwise } });
    append(path, startingNear(segment(4), QPointF(20.61, 25.40)));
    path.fill(color);
}

// --- Navigator filter icons ------------------------------------------------------------------

void StyleKit::drawFiltersection(const QRectF& frame, const QColor& color)
{
    // A slanted hash sign. Strokes and bars form one outline, so their crossings are not covered
    // twice. The strokes shift 1 unit for every 3 in height: the right edge is at 15 for v = 8,
    // 14.33 for v = 10 and 13.67 for v = 12. Moving a bar therefore means working out its crossing
    // points again, including those of the hole.
    DrawingPath path = fixedIcon(frame);
    // The outline of strokes and bars together, clockwise; its slanted edges are cubics that
    // draw straight.
    path.move(16, 5)
        .curve(15, 8, 16, 5, 15.57, 6.28)
        .line(17, 8)
        .line(17, 10)
        .line(14.33, 10)
        .curve(13.67, 12, 14.11, 10.66, 13.89, 11.34)
        .line(16, 12)
        .line(16, 14)
        .line(13, 14)
        .curve(12, 17, 12.43, 15.72, 12, 17)
        .line(10, 17)
        .curve(11, 14, 10, 17, 10.43, 15.72)
        .line(9, 14)
        .curve(8, 17, 8.43, 15.72, 8, 17)
        .line(6, 17)
        .curve(7, 14, 6, 17, 6.43, 15.72)
        .line(5, 14)
        .line(5, 12)
        .line(7.67, 12)
        .curve(8.21, 10.37, 7.85, 11.46, 8.03, 10.91)
        .line(8.33, 10)
        .line(6, 10)
        .line(6, 8)
        .line(9, 8)
        .curve(10, 5, 9.57, 6.28, 10, 5)
        .line(12, 5)
        .curve(11, 8, 12, 5, 11.57, 6.28)
        .line(13, 8)
        .curve(14, 5, 13.57, 6.28, 14, 5)
        .line(16, 5)
        .line(16, 5)
        .close();
    // The parallelogram enclosed in the middle, anticlockwise: a hole.
    path.move(12.33, 10)
        .line(10.33, 10)
        .curve(9.67, 12, 10.11, 10.66, 9.89, 11.34)
        .line(11.67, 12)
        .curve(12.33, 10, 11.89, 11.34, 12.11, 10.66)
        .close();
    path.fill(color);
}

void StyleKit::drawFiltersynopses(const QRectF& frame, const QColor& color)
{
    DrawingPath path = fixedIcon(frame);
    // Two plain bars, each 10 × 2 units with 2 units between them; neither lies inside the other,
    // so their direction is free.
    path.move(6, 10).line(16, 10).line(16, 8).line(6, 8).line(6, 10).close();
    path.move(6, 14).line(16, 14).line(16, 12).line(6, 12).line(6, 14).close();
    path.fill(color);
}

void StyleKit::drawFiltersceneheader(const QRectF& frame, const QColor& color)
{
    // An upright stroke, a slanted stroke and a letter E side by side. Edges that look vertical
    // are up to 0.02 off, as between 6.45 and 6.47, so the points cannot be derived from one
    // another exactly.
    DrawingPath path = fixedIcon(frame);
    path.move(6.45, 14.89).line(6.47, 7.01).line(4.5, 7.01).line(4.48, 14.89).line(6.45, 14.89).close();
    // The slanted stroke leans to the right: it stands at 7.79 to 9.57 and reaches 9.9 to 11.71 at
    // the top, slightly taller than its neighbours at both ends.
    path.move(9.57, 15.52).line(11.71, 6.48).line(9.9, 6.48).line(7.79, 15.52).line(9.57, 15.52).close();
    // The E in one outline, from the right end of its lowest arm. The middle arm ends at 17.49,
    // half a unit short of the lowest one.
    path.move(18, 13.21)
        .line(14.68, 13.21)
        .line(14.68, 11.63)
        .line(17.49, 11.63)
        .line(17.49, 10.18)
        .line(14.68, 10.18)
        .line(14.68, 8.63)
        .line(17.98, 8.63)
        .line(18, 7.01)
        .line(12.98, 7.01)
        .line(12.96, 14.88)
        .line(18, 14.88)
        .line(18, 13.21)
        .close();
    path.fill(color);
}

void StyleKit::drawFilternotes(const QRectF& frame, const QColor& color)
{
    DrawingPath path = fixedIcon(frame);
    // Two opening and two closing square brackets, each its own outline, drawn in the order
    // second, third, fourth, first from the left. This is the inner opening one.
    path.move(6.51, 6.53)
        .line(6.52, 15.49)
        .line(9.53, 15.49)
        .line(9.53, 14.01)
        .line(8, 14.01)
        .line(8, 7.97)
        .line(9.47, 7.97)
        .line(9.48, 6.53)
        .line(6.51, 6.53)
        .close();
    // The inner closing bracket. The space between it and the previous one, from about 9.5 to
    // 12.5, stays empty.
    path.move(15.47, 6.52)
        .line(12.51, 6.52)
        .line(12.5, 7.99)
        .line(14.01, 7.97)
        .line(14.01, 14)
        .line(12.47, 13.99)
        .line(12.49, 15.48)
        .line(15.48, 15.48)
        .line(15.47, 6.52)
        .close();
    // The outer closing bracket, the inner one moved about 4.53 units to the right. Single points
    // differ by a hundredth, so it is listed in full.
    path.move(20, 6.53)
        .line(17.04, 6.53)
        .line(17.03, 8)
        .line(18.54, 7.98)
        .line(18.54, 14.01)
        .line(17, 14)
        .line(17.02, 15.49)
        .line(20.01, 15.49)
        .line(20, 6.53)
        .close();
    // The outer opening bracket, about 4.52 units to the left of the inner one.
    path.move(1.99, 6.54)
        .line(2, 15.5)
        .line(5, 15.5)
        .line(5, 14.03)
        .line(3.48, 14.03)
        .line(3.48, 7.98)
        .line(4.95, 7.98)
        .line(4.96, 6.54)
        .line(1.99, 6.54)
        .close();
    path.fill(color);
}

void StyleKit::drawFilterinclude(const QRectF& frame, const QColor& color)
{
    // The numbers are whole steps of a 22-unit grid: 0.22727 is 5/22, 0.27273 is 6/22 and 0.72727
    // is 16/22. The band is one such step thick. The inner edge steps round the square from 12 to
    // 15 across and 13 to 16 up, so the folded corner stays solid.
    DrawingPath path = stretchedIcon(frame);
    // The band's inner edge, anticlockwise; it leaves out the folded corner.
    path.move(0.54545, 0.72727)
        .curve(0.31818, 0.72727, 0.54545, 0.72727, 0.39577, 0.72727)
        .curve(0.31818, 0.27273, 0.31818, 0.62455, 0.31818, 0.37545)
        .line(0.68182, 0.27273)
        .curve(0.68182, 0.59091, 0.68182, 0.35159, 0.68182, 0.5128)
        .line(0.54545, 0.59091)
        .curve(0.54545, 0.72727, 0.54545, 0.59091, 0.54545, 0.67342)
        .close();
    // The page's outer edge with its top-right corner cut off, clockwise.
    path.move(0.59101, 0.77263)
        .curve(0.72727, 0.63636, 0.59091, 0.77273, 0.72727, 0.63636)
        .line(0.72727, 0.59091)
        .line(0.72727, 0.27167)
        .curve(0.72727, 0.22727, 0.72727, 0.27273, 0.72727, 0.22727)
        .line(0.27273, 0.22727)
        .line(0.27273, 0.27273)
        .line(0.27273, 0.72611)
        .curve(0.27273, 0.77273, 0.27273, 0.72727, 0.27273, 0.77273)
        .line(0.59091, 0.77273)
        .line(0.59101, 0.77263)
        .close();
    path.fill(color);
}

// --- Link and image filter icons -------------------------------------------------------------

void StyleKit::drawFilterimages(const QRectF& frame, const QColor& color)
{
    // A framed picture built from nested subpaths. Counting clockwise as +1, the outer edge gives
    // −1 and the opening brings the inside back to 0, which leaves it empty; the sun and the
    // mountains add 1 again and are filled.
    DrawingPath path = stretchedIcon(frame);
    // The frame's outer edge, anticlockwise, and its opening, clockwise: only the band between
    // them is filled.
    path.move(0.78848, 0.71364)
        .line(0.21152, 0.71364)
        .curve(0.19091, 0.69227, 0.20013, 0.71364, 0.19091, 0.70407)
        .line(0.19091, 0.30778)
        .curve(0.21152, 0.28636, 0.19091, 0.29593, 0.20013, 0.28636)
        .line(0.78848, 0.28636)
        .curve(0.80909, 0.30778, 0.79987, 0.28636, 0.80909, 0.29593)
        .line(0.80909, 0.69227)
        .curve(0.78848, 0.71364, 0.80909, 0.70407, 0.79987, 0.71364)
        .close();
    // The opening has square corners although the outer edge is rounded. Sun and mountains must
    // stay within it, or they would merge with the band.
    path.move(0.76788, 0.32909)
        .line(0.23212, 0.32909)
        .line(0.23212, 0.67091)
        .line(0.76788, 0.67091)
        .line(0.76788, 0.32909)
        .close();
    // The sun and the mountains, clockwise, inside the opening.
    path.move(0.44736, 0.57243)
        .curve(0.39584, 0.51902, 0.44736, 0.54293, 0.42430, 0.51902)
        .curve(0.34433, 0.57243, 0.36739, 0.51902, 0.34433, 0.54293)
        .curve(0.39584, 0.62579, 0.34433, 0.60194, 0.36739, 0.62579)
        .curve(0.44736, 0.57243, 0.42430, 0.62579, 0.44736, 0.60194)
        .close();
    // Two peaks, the right one higher (0.56435 against 0.47487), with the valley between them at
    // 0.43235. The base stays 0.044 above the opening's lower edge, about one unit on a 22-point
    // frame.
    path.move(0.72515, 0.37350)
        .line(0.27485, 0.37350)
        .line(0.37268, 0.47487)
        .line(0.41365, 0.43235)
        .line(0.54102, 0.56435)
        .line(0.72515, 0.37350)
        .close();
    path.fill(color);
}

void StyleKit::drawFilterinline(const QRectF& frame, const QColor& color)
{
    // The chain of drawLinks in fractions, so it grows with the frame. Each bend is again two
    // quarter arcs about one centre. The second link is (1 − fx, 1 − fy) of the first, to within a
    // few hundred-thousandths, but is listed from the middle of its bend, so corresponding points
    // stand at different places in the two lists.
    DrawingPath path = stretchedIcon(frame);
    // Upper-right link, clockwise from its hook's cap.
    path.move(0.45154, 0.45154)
        .curve(0.43861, 0.60018, 0.40852, 0.49456, 0.39559, 0.55716)
        .line(0.53232, 0.69386)
        .arcTo(0.61309, 0.61309, 0.69386, 0.69386, clockwise)
        .arcTo(0.61309, 0.61309, 0.69386, 0.53232, clockwise)
        .line(0.66157, 0.50000)
        .arcTo(0.64541, 0.51616, 0.62924, 0.50000, clockwise)
        .arcTo(0.64541, 0.51616, 0.62924, 0.53232, clockwise)
        .line(0.66157, 0.56462)
        .arcTo(0.61309, 0.61309, 0.66157, 0.66157, anticlockwise)
        .arcTo(0.61309, 0.61309, 0.56462, 0.66157, anticlockwise)
        .line(0.47093, 0.56785)
        .curve(0.48386, 0.48386, 0.44666, 0.54358, 0.45959, 0.50813)
        .arcTo(0.46770, 0.46770, 0.48386, 0.45154, clockwise)
        .arcTo(0.46770, 0.46770, 0.45154, 0.45154, clockwise)
        .close();
    // Lower-left link: the first turned half a turn about the frame's centre.
    path.move(0.30614, 0.30614)
        .arcTo(0.38692, 0.38692, 0.30614, 0.46770, clockwise)
        .line(0.33846, 0.50000)
        .arcTo(0.35461, 0.48385, 0.37076, 0.50000, clockwise)
        .arcTo(0.35461, 0.48385, 0.37076, 0.46770, clockwise)
        .line(0.33846, 0.43538)
        .arcTo(0.38692, 0.38692, 0.33846, 0.33846, anticlockwise)
        .arcTo(0.38692, 0.38692, 0.43538, 0.33846, anticlockwise)
        .line(0.52909, 0.43215)
        .curve(0.51616, 0.51616, 0.55334, 0.45642, 0.54041, 0.49187)
        .arcTo(0.53231, 0.53231, 0.51616, 0.54846, clockwise)
        .arcTo(0.53231, 0.53231, 0.54846, 0.54846, clockwise)
        .curve(0.56139, 0.39985, 0.59148, 0.50544, 0.60441, 0.44284)
        .line(0.46770, 0.30614)
        .arcTo(0.38692, 0.38692, 0.30614, 0.30614, clockwise)
        .close();
    path.fill(color);
}

void StyleKit::drawFilterreference(const QRectF& frame, const QColor& color)
{
    // A tag with a punched hole. The hole's four listed points lie on the diagonals of a circle
    // about (0.601, 0.601), not at its top and sides. As fy grows upwards, this puts the hole by
    // the tag's top-right corner.
    DrawingPath path = stretchedIcon(frame);
    // The hole, clockwise, inside the anticlockwise outline.
    path.move(0.56803, 0.56804)
        .curve(0.56803, 0.63372, 0.54988, 0.58618, 0.54988, 0.61561)
        .curve(0.63371, 0.63372, 0.58617, 0.65186, 0.61557, 0.65186)
        .curve(0.63371, 0.56804, 0.65185, 0.61561, 0.65185, 0.58618)
        .curve(0.56803, 0.56804, 0.61557, 0.54989, 0.58617, 0.54989)
        .close();
    // From the upper end of the long slanted edge down to the left, round the lower tip and up the
    // other side. The two straight outer edges lie at 0.72727, which is 16 units on a 22-point
    // frame.
    path.move(0.53435, 0.72133)
        .line(0.27866, 0.45403)
        .curve(0.27866, 0.42524, 0.27063, 0.44564, 0.27063, 0.43267)
        .line(0.43689, 0.27869)
        .curve(0.46568, 0.27869, 0.44524, 0.27096, 0.45795, 0.27096)
        .line(0.72133, 0.53433)
        .curve(0.72727, 0.54872, 0.72513, 0.53813, 0.72727, 0.54331)
        .line(0.72727, 0.70693)
        .curve(0.70693, 0.72727, 0.72727, 0.71818, 0.71818, 0.72727)
        .line(0.54875, 0.72727)
        .curve(0.53435, 0.72133, 0.54318, 0.72727, 0.53798, 0.72512)
        .close();
    path.fill(color);
}

// --- Panel control glyphs --------------------------------------------------------------------

void StyleKit::drawExport(const QRectF& frame, const QColor& color)
{
    // An open tray with an arrow leaving it. The tray is a single outline that goes along its
    // outer edge and back along the inner one, so its inside is not a hole; the gap at the top
    // right makes room for the arrow.
    DrawingPath path = fixedIcon(frame);
    path.move(5, 6.01)
        .line(5.01, 17.02)
        .line(15.99, 17.02)
        .line(15.99, 12.03)
        .line(14.55, 12.02)
        .line(14.55, 15.58)
        .line(6.28, 15.58)
        .line(6.32, 7.46)
        .line(10.01, 7.46)
        .line(9.96, 6)
        .line(5, 6.01)
        .close();
    // The arrow, from the corner of its head at the upper right. The head and the shaft share one
    // outline, and the shaft's edges are cubics running diagonally down to its blunt end between
    // (11.03, 12.03) and (10.01, 10.93).
    path.move(17, 4.99)
        .curve(17, 9.96, 17, 4.98, 17, 9.96)
        .line(15.99, 9.96)
        .curve(16, 7.02, 15.99, 9.96, 16, 8.24)
        .curve(11.03, 12.03, 14.16, 8.84, 11.03, 12.03)
        .line(10.01, 10.93)
        .curve(15, 6.01, 10.01, 10.93, 13.16, 7.84)
        .line(12, 6.01)
        .line(12.01, 4.98)
        .line(17, 4.98)
        .line(17, 4.99)
        .close();
    path.fill(color);
}

void StyleKit::drawAddBinCard(const QRectF& frame, const QColor& color)
{
    DrawingPath path = fixedIcon(frame);
    // A plus sign with arms 2 units wide, reaching from 5 to 17 both ways. It is one outline, so
    // the middle is covered once. The vertical edges given as curves have all their points on one
    // u and draw straight; the upper left one is split in two at v = 7.83.
    path.move(12, 5)
        .curve(12, 10, 12, 5, 12, 7.37)
        .line(17, 10)
        .line(17, 12)
        .line(12, 12)
        .curve(12, 17, 12, 14.63, 12, 17)
        .line(10, 17)
        .curve(10, 12, 10, 17, 10, 14.63)
        .line(5, 12)
        .line(5, 10)
        .line(10, 10)
        .curve(10, 7.83, 10, 9.24, 10, 8.5)
        .curve(10, 5, 10, 6.2, 10, 5)
        .line(12, 5)
        .line(12, 5)
        .close();
    path.fill(color);
}

void StyleKit::drawShowHide(const QRectF& frame, const QColor& color)
{
    DrawingPath path = fixedIcon(frame);
    // Pupil and ring circle run clockwise, the almond anticlockwise: the ring's inside cancels
    // the almond and the pupil brings the fill back.
    path.move(12.31, 10.99)
        .curve(11.01, 12.29, 12.31, 11.71, 11.73, 12.29)
        .curve(9.71, 10.99, 10.3, 12.29, 9.71, 11.71)
        .curve(11.01, 9.69, 9.71, 10.27, 10.3, 9.69)
        .curve(12.31, 10.99, 11.73, 9.69, 12.31, 10.27)
        .close();
    // A circle of radius 3.4 about the almond's centre. It leaves 1.44 units of lid above and
    // below, as the almond reaches 4.84 units from the centre there.
    path.move(11, 14.4)
        .curve(7.6, 11, 9.12, 14.4, 7.6, 12.88)
        .curve(11, 7.6, 7.6, 9.12, 9.12, 7.6)
        .curve(14.4, 11, 12.88, 7.6, 14.4, 9.12)
        .curve(11, 14.4, 14.4, 12.88, 12.88, 14.4)
        .close();
    // The controls next to the left and right points coincide with those points, which makes the
    // tips at u = 3.16 and 18.84 sharp.
    path.move(11, 6.16)
        .curve(3.16, 11, 6.67, 6.16, 3.16, 11)
        .curve(11, 15.84, 3.16, 11, 6.67, 15.84)
        .curve(18.84, 11, 15.33, 15.84, 18.84, 11)
        .curve(11, 6.16, 18.84, 11, 15.33, 6.16)
        .close();
    path.fill(color);
}

void StyleKit::drawDropDownArrows(const QRectF& frame, const QColor& color)
{
    DrawingPath path = stretchedIcon(frame);
    // The upper arrow, an open chevron pointing up, with its tip at 0.993 of the height.
    // Stretching with the frame changes the angle of its arms as well as its size.
    path.move(0.50075, 0.99349)
        .line(0.91521, 0.67749)
        .curve(0.91521, 0.60725, 0.94064, 0.65809, 0.94064, 0.62665)
        .curve(0.89800, 0.59783, 0.91003, 0.60331, 0.90421, 0.60017)
        .curve(0.82309, 0.60725, 0.87365, 0.58866, 0.84335, 0.59180)
        .curve(0.49839, 0.85482, 0.82309, 0.60725, 0.62030, 0.76187)
        .curve(0.17370, 0.60725, 0.37649, 0.76187, 0.17370, 0.60725)
        .curve(0.08158, 0.60725, 0.14826, 0.58786, 0.10702, 0.58786)
        .curve(0.07228, 0.61618, 0.07796, 0.61001, 0.07486, 0.61301)
        .curve(0.08158, 0.67749, 0.05665, 0.63534, 0.05976, 0.66085)
        .line(0.49611, 0.99355)
        .line(0.50075, 0.99349)
        .close();
    // The lower arrow, pointing down with its tip at 0.009. It resembles the upper one turned over
    // but has its own points and order, so an edit to one does not carry over by arithmetic. The
    // two keep apart, the arms of the upper ending above 0.58 and those of the lower below 0.42.
    path.move(0.91629, 0.39743)
        .curve(0.91872, 0.32543, 0.94415, 0.37627, 0.94415, 0.34483)
        .line(0.50419, 0.00938)
        .curve(0.08509, 0.32543, 0.49961, 0.00938, 0.08509, 0.32543)
        .curve(0.07228, 0.33927, 0.07966, 0.32957, 0.07539, 0.33426)
        .curve(0.08509, 0.39567, 0.06081, 0.35770, 0.06508, 0.38041)
        .curve(0.17720, 0.39567, 0.11052, 0.41506, 0.15177, 0.41506)
        .curve(0.50190, 0.14810, 0.17720, 0.39567, 0.38000, 0.24105)
        .line(0.51312, 0.15666)
        .curve(0.82660, 0.39567, 0.63583, 0.25022, 0.82660, 0.39567)
        .curve(0.91872, 0.39567, 0.85204, 0.41506, 0.89328, 0.41506)
        .line(0.91629, 0.39743)
        .close();
    path.fill(color);
}

void StyleKit::drawHalfCircle(const QRectF& frame, const QColor& color)
{
    // Never scales: a disc 4 across whose square is centred by whole-unit offsets, halves
    // rounding up; a fractional origin passes through unchanged.
    constexpr double diameter = 4;
    // Normalising first lets a frame with negative width or height be centred like any other.
    const QRectF box = frame.normalized();
    // On an 8-wide frame the offset is floor(2.5) = 2; on a 9-wide one the exact 2.5 is rounded up
    // to 3. A frame narrower than the disc gives a negative offset, −1 for width 1, and the disc
    // then sticks out instead of shrinking.
    const double x = box.x() + std::floor((box.width() - diameter) * 0.5 + 0.5);
    const double y = box.y() + std::floor((box.height() - diameter) * 0.5 + 0.5);
    GraphicsContext* context = GraphicsContext::current();
    // Returns before anything is touched when there is no current context.
    if (!context)
        return;
    QPainterPath path;
    path.addEllipse(QRectF(x, y, diameter, diameter));
    // fill takes only the path, so the colour has to be set on the context first; it is not put
    // back afterwards.
    context->setFillColor(color);
    context->fill(path);
}

// --- The colour-only native forms ------------------------------------------------------------

void StyleKit::drawNavigator(const QColor& color)
{
    // The icons listed in design units have their numbers laid out for a canvas of this size, with
    // (20, 20) as its middle.
    drawNavigator(QRectF(0, 0, 40, 40), color);
}
void StyleKit::drawBin(const QColor& color)
{
    drawBin(QRectF(0, 0, 40, 40), color);
}
void StyleKit::drawStats(const QColor& color)
{
    drawStats(QRectF(0, 0, 40, 40), color);
}
void StyleKit::drawScratchpad(const QColor& color)
{
    drawScratchpad(QRectF(0, 0, 40, 40), color);
}
void StyleKit::drawEditor(const QColor& color)
{
    // The stretched icons would fit any frame; at this size a bar's height of 0.05 comes to 2
    // units, like the bars of the fixed icons.
    drawEditor(QRectF(0, 0, 40, 40), color);
}
void StyleKit::drawPreview(const QColor& color)
{
    drawPreview(QRectF(0, 0, 40, 40), color);
}
void StyleKit::drawPeople(const QColor& color)
{
    drawPeople(QRectF(0, 0, 40, 40), color);
}
void StyleKit::drawLocation(const QColor& color)
{
    drawLocation(QRectF(0, 0, 40, 40), color);
}
void StyleKit::drawLinks(const QColor& color)
{
    drawLinks(QRectF(0, 0, 40, 40), color);
}
void StyleKit::drawFiltersection(const QColor& color)
{
    // The filter icons use a 22 × 22 canvas, whose middle is (11, 11).
    drawFiltersection(QRectF(0, 0, 22, 22), color);
}
void StyleKit::drawFiltersynopses(const QColor& color)
{
    drawFiltersynopses(QRectF(0, 0, 22, 22), color);
}
void StyleKit::drawFiltersceneheader(const QColor& color)
{
    drawFiltersceneheader(QRectF(0, 0, 22, 22), color);
}
void StyleKit::drawFilternotes(const QColor& color)
{
    drawFilternotes(QRectF(0, 0, 22, 22), color);
}
void StyleKit::drawHalfCircle(const QColor& color)
{
    // Twice as wide as the disc and exactly as high, so the disc covers x from 2 to 6 and y from 0
    // to 4.
    drawHalfCircle(QRectF(0, 0, 8, 4), color);
}
void StyleKit::drawSettings(const QColor& color)
{
    drawSettings(QRectF(0, 0, 40, 40), color);
}
void StyleKit::drawExport(const QColor& color)
{
    drawExport(QRectF(0, 0, 22, 22), color);
}
void StyleKit::drawDropDownArrows(const QColor& color)
{
    // The only default frame that is taller than wide: the two arrows share its height, one above
    // the other.
    drawDropDownArrows(QRectF(0, 0, 12, 16), color);
}
void StyleKit::drawAddBinCard(const QColor& color)
{
    drawAddBinCard(QRectF(0, 0, 22, 22), color);
}
void StyleKit::drawShowHide(const QColor& color)
{
    drawShowHide(QRectF(0, 0, 22, 22), color);
}
void StyleKit::drawFilterinclude(const QColor& color)
{
    drawFilterinclude(QRectF(0, 0, 22, 22), color);
}
void StyleKit::drawAssets(const QColor& color)
{
    drawAssets(QRectF(0, 0, 40, 40), color);
}
void StyleKit::drawFilterimages(const QColor& color)
{
    drawFilterimages(QRectF(0, 0, 22, 22), color);
}
void StyleKit::drawFilterinline(const QColor& color)
{
    drawFilterinline(QRectF(0, 0, 22, 22), color);
}
void StyleKit::drawFilterreference(const QColor& color)
{
    drawFilterreference(QRectF(0, 0, 22, 22), color);
}

} // namespace tw
