#include "glyphery/GraphicsContext.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace tw {

namespace {

thread_local std::vector<GraphicsContext*> t_currentContexts;

constexpr qreal minimumDash = 0.0001;

// Text is laid out against a 72 dpi device so that a font's point size is its size in user
// units, whatever the device the text ends up on.
const QImage& pointSizedDevice()
{
    thread_local const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(72.0 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// Lays the text out in lines of `width` from y = 0 downwards; returns the total line height.
qreal layOut(QTextLayout& layout, qreal width, Qt::Alignment alignment)
{
    QFont font = layout.font();
    font.setHintingPreference(QFont::PreferNoHinting);
    layout.setFont(font);
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(std::max<qreal>(width, 0));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

QPainterPath windingPath(const QPainterPath& path)
{
    QPainterPath result = path;
    result.setFillRule(Qt::WindingFill);
    return result;
}

QPainterPath circlePath(const QPointF& centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// Convex hull of two circles: both discs and, when neither holds the other, the band between
// their outer common tangents.
QPainterPath circleHull(const QPointF& c0, qreal r0, const QPointF& c1, qreal r1)
{
    QPainterPath hull = circlePath(c0, r0).united(circlePath(c1, r1));
    const QPointF delta = c1 - c0;
    const qreal distance = std::hypot(delta.x(), delta.y());
    if (distance <= std::abs(r1 - r0))
        return hull;
    const qreal angle = std::atan2(delta.y(), delta.x());
    const qreal spread = std::acos((r0 - r1) / distance);
    QPolygonF band;
    for (const qreal side : { spread, -spread }) {
        const QPointF normal(std::cos(angle + side), std::sin(angle + side));
        band << c0 + normal * r0 << c1 + normal * r1;
    }
    std::swap(band[2], band[3]);
    QPainterPath quad;
    quad.addPolygon(band);
    quad.closeSubpath();
    return hull.united(quad);
}

} // namespace

GraphicsContext::GraphicsContext(QPainter& painter, qreal height)
    : m_painter(&painter)
    , m_flipped(false)
{
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->translate(0, height);
    m_painter->scale(1, -1);
    m_base = m_painter->worldTransform();
}

GraphicsContext::GraphicsContext(QPainter& painter)
    : m_painter(&painter)
    , m_flipped(true)
{
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_base = m_painter->worldTransform();
}

GraphicsContext::~GraphicsContext()
{
    // A context that is destroyed while still current must not stay reachable.
    std::erase(t_currentContexts, this);
    for (; !m_saved.empty(); m_saved.pop_back())
        m_painter->restore();
    m_painter->restore();
}

GraphicsContext::Scope::Scope(GraphicsContext& context)
    : m_context(&context)
{
    t_currentContexts.push_back(m_context);
}

GraphicsContext::Scope::~Scope()
{
    const auto found = std::find(t_currentContexts.rbegin(), t_currentContexts.rend(), m_context);
    if (found != t_currentContexts.rend())
        t_currentContexts.erase(std::next(found).base());
}

GraphicsContext* GraphicsContext::current()
{
    return t_currentContexts.empty() ? nullptr : t_currentContexts.back();
}

void GraphicsContext::save()
{
    m_saved.push_back(m_state);
    m_painter->save();
}

void GraphicsContext::restore()
{
    if (m_saved.empty())
        return;
    m_state = m_saved.back();
    m_saved.pop_back();
    m_painter->restore();
}

void GraphicsContext::setLineDash(const QList<qreal>& lengths, qreal phase)
{
    m_state.dash = lengths;
    m_state.dashPhase = phase;
}

void GraphicsContext::translate(qreal dx, qreal dy)
{
    m_painter->translate(dx, dy);
}

void GraphicsContext::rotate(qreal degrees)
{
    // In a y-up space Qt's positive turn (from +x towards +y) is anticlockwise on screen.
    m_painter->rotate(degrees);
}

void GraphicsContext::scale(qreal sx, qreal sy)
{
    m_painter->scale(sx, sy);
}

QTransform GraphicsContext::transform() const
{
    return m_painter->worldTransform() * m_base.inverted();
}

void GraphicsContext::clip(const QPainterPath& path)
{
    m_painter->setClipPath(windingPath(path), m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void GraphicsContext::clipToRect(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect.normalized());
    clip(path);
}

void GraphicsContext::fill(const QPainterPath& path)
{
    m_painter->fillPath(windingPath(path), m_state.fillColor);
}

void GraphicsContext::fillRect(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect.normalized());
    fill(path);
}

void GraphicsContext::stroke(const QPainterPath& path)
{
    const qreal width = std::max<qreal>(m_state.lineWidth, 0);
    QPen pen(m_state.strokeColor, width);
    pen.setCapStyle(m_state.lineCap);
    pen.setJoinStyle(m_state.lineJoin);
    // Qt measures the miter from the join point in line widths; the limit here is the miter's
    // full length (inner to outer corner) in line widths, twice as long.
    pen.setMiterLimit(m_state.miterLimit / 2);
    if (!m_state.dash.isEmpty()) {
        // Qt counts dashes in line widths; a cosmetic (zero-width) pen counts one.
        const qreal unit = width > 0 ? width : 1;
        QList<qreal> pattern;
        for (const qreal length : m_state.dash)
            pattern.append(std::max(length, minimumDash) / unit);
        if (pattern.size() % 2 != 0)
            pattern.append(pattern);
        pen.setDashPattern(pattern);
        pen.setDashOffset(m_state.dashPhase / unit);
    }
    m_painter->strokePath(path, pen);
}

void GraphicsContext::drawLinearGradient(const QGradientStops& stops, const QPainterPath& path, qreal degrees)
{
    if (path.isEmpty() || stops.isEmpty())
        return;
    const QRectF box = path.boundingRect();
    const qreal radians = qDegreesToRadians(degrees);
    const QPointF direction(std::cos(radians), std::sin(radians));
    const qreal halfLength
        = (std::abs(box.width() * direction.x()) + std::abs(box.height() * direction.y())) / 2;
    const QPointF centre = box.center();
    QLinearGradient gradient(centre - direction * halfLength, centre + direction * halfLength);
    gradient.setStops(stops);
    gradient.setSpread(QGradient::PadSpread);
    m_painter->fillPath(windingPath(path), gradient);
}

QRectF GraphicsContext::visibleArea() const
{
    const QRectF device(0, 0, m_painter->device()->width(), m_painter->device()->height());
    return m_painter->worldTransform().inverted().mapRect(device).adjusted(-1, -1, 1, 1);
}

void GraphicsContext::drawRadialGradient(const QGradientStops& stops, const QPointF& startCentre,
    qreal startRadius, const QPointF& endCentre, qreal endRadius, int extension)
{
    if (stops.isEmpty())
        return;
    startRadius = std::max<qreal>(startRadius, 0);
    endRadius = std::max<qreal>(endRadius, 0);
    QRadialGradient gradient(endCentre, endRadius, startCentre, startRadius);
    gradient.setStops(stops);
    gradient.setSpread(QGradient::PadSpread);

    const QPointF delta = endCentre - startCentre;
    const qreal distance = std::hypot(delta.x(), delta.y());
    const bool endHoldsStart = distance + startRadius <= endRadius;
    const bool startHoldsEnd = distance + endRadius <= startRadius;
    const QPainterPath startDisc = circlePath(startCentre, startRadius);
    const QPainterPath endDisc = circlePath(endCentre, endRadius);
    QPainterPath everything;
    everything.addRect(visibleArea());
    // The circles in between interpolate centre and radius; when one circle holds the other,
    // every circle in between holds the smaller one too, which makes the swept area a ring.
    QPainterPath area;
    const bool before = extension & ExtendBeforeStart;
    const bool after = extension & ExtendAfterEnd;
    if (before && after)
        area = everything;
    else if (endHoldsStart)
        area = before ? endDisc : after ? everything.subtracted(startDisc) : endDisc.subtracted(startDisc);
    else if (startHoldsEnd)
        area = after ? startDisc : before ? everything.subtracted(endDisc) : startDisc.subtracted(endDisc);
    else
        area = circleHull(startCentre, startRadius, endCentre, endRadius);
    // Boolean path operations produce even-odd outlines; their own fill rule must stay.
    m_painter->fillPath(area, gradient);
}

qreal GraphicsContext::textHeight(const QString& text, const QFont& font, qreal width)
{
    if (text.isEmpty())
        return 0;
    QTextLayout layout(text, font, const_cast<QImage*>(&pointSizedDevice()));
    return layOut(layout, width, Qt::AlignLeft);
}

void GraphicsContext::drawTextBlock(const QString& text, const QRectF& box, const QFont& font,
    const QColor& color, Qt::Alignment alignment, qreal shift)
{
    if (text.isEmpty())
        return;
    QTextLayout layout(text, font, const_cast<QImage*>(&pointSizedDevice()));
    const qreal height = layOut(layout, box.width(), alignment);
    const QRectF textRect(box.x(), box.y() + (box.height() - height) * 0.5 + shift, box.width(), height);

    save();
    clipToRect(box);
    // The layout runs downwards from its top-left corner; in a y-up space that corner is the
    // text rectangle's maximum y, and the local flip keeps the glyphs upright.
    if (m_flipped) {
        m_painter->translate(textRect.x(), textRect.y());
    } else {
        m_painter->translate(textRect.x(), textRect.y() + textRect.height());
        m_painter->scale(1, -1);
    }
    m_painter->setPen(color);
    layout.draw(m_painter, QPointF(0, 0));
    restore();
}

} // namespace tw
