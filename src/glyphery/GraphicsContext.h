#pragma once

#include "glyphery/GlypheryExport.h"

#include <QColor>
#include <QFont>
#include <QGradientStops>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <vector>

class QPainter;

namespace tw {

// The graphics context the drawing routines paint into: a thin layer over a QPainter with the
// conventions the drawings are written for.
//
// - Coordinates: a context is either y-up (the default; y grows upwards and the origin is the
//   bottom-left corner of the area it was made for) or flipped (the painter's own y-down space).
//   Lengths are points; the painter's transform decides how many pixels a point covers.
// - State: fill colour, stroke colour, line width, cap, join, miter limit and dash pattern are
//   held by the context, not by the painter's pen and brush, and take effect only in fill() and
//   stroke(). save()/restore() keep them together with the painter's transform and clip.
//   Defaults: black fill and stroke, width 1, flat caps, miter joins, miter limit 10, no dash.
// - Filling always uses the nonzero winding rule: a hole is a subpath wound against the one
//   around it. Anti-aliasing is on.
// - Current context: each thread has its own stack of current contexts (Scope pushes one for
//   its lifetime). The drawing routines use current(); they draw nothing when it is null.
//
// The context saves the painter when made and restores it when destroyed, so whatever a drawing
// leaves behind (unbalanced saves included) never reaches the painter's owner. Not copyable;
// used on one thread.
class GLYPHERY_EXPORT GraphicsContext {
public:
    // A y-up context: user point (x, y) lands on (x, height − y) of the painter's coordinates
    // at the time the context is made.
    GraphicsContext(QPainter& painter, qreal height);
    // A flipped context: the painter's coordinates as they are (y grows downwards).
    explicit GraphicsContext(QPainter& painter);
    ~GraphicsContext();

    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Makes a context the current one of the calling thread until the scope ends; scopes nest.
    class GLYPHERY_EXPORT Scope {
    public:
        explicit Scope(GraphicsContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        GraphicsContext* m_context;
    };

    // The innermost current context of the calling thread, or null.
    static GraphicsContext* current();

    QPainter& painter() const { return *m_painter; }
    bool isFlipped() const { return m_flipped; }

    // Graphics state. restore() without a matching save() does nothing.
    void save();
    void restore();
    int saveDepth() const { return static_cast<int>(m_saved.size()); }

    void setFillColor(const QColor& color) { m_state.fillColor = color; }
    QColor fillColor() const { return m_state.fillColor; }
    void setStrokeColor(const QColor& color) { m_state.strokeColor = color; }
    QColor strokeColor() const { return m_state.strokeColor; }
    // Width in points; 0 draws the thinnest line the device can show.
    void setLineWidth(qreal width) { m_state.lineWidth = width; }
    qreal lineWidth() const { return m_state.lineWidth; }
    void setLineCap(Qt::PenCapStyle cap) { m_state.lineCap = cap; }
    Qt::PenCapStyle lineCap() const { return m_state.lineCap; }
    void setLineJoin(Qt::PenJoinStyle join) { m_state.lineJoin = join; }
    Qt::PenJoinStyle lineJoin() const { return m_state.lineJoin; }
    // Ratio of a miter's length (inner to outer corner) to the line width beyond which the
    // miter is cut; Qt cuts the tip off rather than bevelling.
    void setMiterLimit(qreal limit) { m_state.miterLimit = limit; }
    qreal miterLimit() const { return m_state.miterLimit; }
    // Alternating dash and gap lengths in points, starting `phase` points into the pattern. An
    // odd count repeats the pattern once to pair the lengths up; lengths below 0.0001 count as
    // 0.0001 (a round or square cap turns such a dash into a dot). Empty: a solid line.
    void setLineDash(const QList<qreal>& lengths, qreal phase = 0);
    QList<qreal> lineDash() const { return m_state.dash; }
    qreal lineDashPhase() const { return m_state.dashPhase; }

    // Transform of the user space, applied before the existing one. Turns are in degrees,
    // anticlockwise in a y-up context.
    void translate(qreal dx, qreal dy);
    void rotate(qreal degrees);
    void scale(qreal sx, qreal sy);
    // Maps user coordinates to the context's base coordinates (those it started with).
    QTransform transform() const;

    // Narrows the clip to the inside of the path (nonzero winding) or to a rectangle.
    void clip(const QPainterPath& path);
    void clipToRect(const QRectF& rect);

    void fill(const QPainterPath& path);
    void fillRect(const QRectF& rect);
    void stroke(const QPainterPath& path);

    // Paints a linear gradient inside the path along the direction `degrees` (0: left to right,
    // 90: bottom to top in a y-up context), spanning the path's bounding box so that its first
    // and last stops meet the box's extreme corners. Changes no state.
    void drawLinearGradient(const QGradientStops& stops, const QPainterPath& path, qreal degrees);

    enum GradientExtension { ExtendNone = 0, ExtendBeforeStart = 1, ExtendAfterEnd = 2 };
    // Paints a radial gradient from the start circle (first stop) to the end circle (last
    // stop), within the current clip. Without extension only the area the circles sweep is
    // painted; ExtendBeforeStart also paints inside the start circle in the first stop's colour
    // and ExtendAfterEnd beyond the end circle in the last's. For circles that do not nest, the
    // swept area is taken as the convex hull of the two. Changes no state.
    void drawRadialGradient(const QGradientStops& stops, const QPointF& startCentre, qreal startRadius,
        const QPointF& endCentre, qreal endRadius, int extension = ExtendNone);

    // A text block: the text laid out at the box's width (font sizes in points, design metrics,
    // no hinting) and measured to height h; the text rectangle keeps the box's x and width, is h
    // high and sits at y = box.y + (box.height − h) / 2 + shift, "upward" in a y-up context. The
    // text is drawn upright in that rectangle in `color` with the horizontal alignment (left,
    // right or centred), clipped to the box (not to the shifted rectangle). No state changes.
    void drawTextBlock(const QString& text, const QRectF& box, const QFont& font, const QColor& color,
        Qt::Alignment alignment, qreal shift = 0);
    // Height of the text's bounding rectangle when laid out at `width` with unbounded height.
    static qreal textHeight(const QString& text, const QFont& font, qreal width);

private:
    struct State {
        QColor fillColor = Qt::black;
        QColor strokeColor = Qt::black;
        qreal lineWidth = 1;
        Qt::PenCapStyle lineCap = Qt::FlatCap;
        Qt::PenJoinStyle lineJoin = Qt::MiterJoin;
        qreal miterLimit = 10;
        QList<qreal> dash;
        qreal dashPhase = 0;
    };

    QRectF visibleArea() const;

    QPainter* m_painter;
    bool m_flipped;
    QTransform m_base;
    State m_state;
    std::vector<State> m_saved;
};

} // namespace tw
