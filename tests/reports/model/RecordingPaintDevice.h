/*
 * Lets a test read back what a QPainter drew. Drawing on the device goes to its engine, where
 * updateState keeps the current brush and transform and the recording calls append mapped geometry
 * to public lists. Tests read those lists through engine() once the painter has ended; they keep
 * growing until clear() is called. separators() then picks the column separators out of the
 * recorded fills.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QTextItem>
#include <QTransform>

// A paint device of one US Letter page at 72 dpi that draws nothing and records what a painter
// asks of it: filled rectangles with their colour, images with their target, and text items,
// all in the device's space (the painter's transform applied).
namespace ReportTestSupport {

struct FilledRect {
    QRectF rect;
    QColor color;
};

struct DrawnImage {
    QRectF target;
    QSize size;
};

class RecordingPaintEngine : public QPaintEngine {
public:
    // AllFeatures tells QPainter that the engine handles transforms itself, so coordinates arrive
    // unmapped and the recording methods have to apply m_transform.
    RecordingPaintEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& changed) override
    {
        // A state carries current values for the parts flagged dirty, so the other parts must keep
        // their earlier copy.
        if (changed.state() & QPaintEngine::DirtyBrush)
            m_brush = changed.brush();
        if (changed.state() & QPaintEngine::DirtyTransform)
            m_transform = changed.transform();
    }

    void drawRects(const QRectF* rects, int rectCount) override
    {
        for (int i = 0; i < rectCount; ++i)
            fills.append(FilledRect { m_transform.mapRect(rects[i]), m_brush.color() });
    }
    void drawRects(const QRect* rects, int rectCount) override
    {
        for (int i = 0; i < rectCount; ++i)
            fills.append(FilledRect { m_transform.mapRect(QRectF(rects[i])), m_brush.color() });
    }
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF&) override
    {
        images.append(DrawnImage { m_transform.mapRect(target), pixmap.size() });
    }
    void drawImage(
        const QRectF& target, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override
    {
        images.append(DrawnImage { m_transform.mapRect(target), image.size() });
    }
    void drawTextItem(const QPointF& point, const QTextItem& item) override
    {
        // Appended in pairs: textOrigins[i] is the baseline origin of texts[i].
        textOrigins.append(m_transform.map(point));
        texts.append(item.text());
    }
    void drawPath(const QPainterPath&) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { }
    void drawLines(const QLineF*, int) override { }
    void drawLines(const QLine*, int) override { }
    void drawEllipse(const QRectF&) override { }
    void drawPoints(const QPointF*, int) override { }

    // Brush and transform stay as they are, because a painter reports changes and would not send
    // unchanged values again.
    void clear()
    {
        fills.clear();
        images.clear();
        texts.clear();
        textOrigins.clear();
    }

    QList<FilledRect> fills;
    QList<DrawnImage> images;
    QStringList texts;
    QList<QPointF> textOrigins;

private:
    QBrush m_brush;
    QTransform m_transform;
};

class RecordingPaintDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    RecordingPaintEngine& engine() const { return m_engine; }

protected:
    // At 72 dpi one device unit is one point: 612 is 8.5 inches and 792 is 11. The millimetre
    // values are rounded from 215.9 and 279.4.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 612;
        case PdmHeight:
            return 792;
        case PdmWidthMM:
            return 216;
        case PdmHeightMM:
            return 279;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmNumColors:
            return 1 << 24;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads this ratio as an integer multiplied by the scale, so returning the scale
            // itself means a ratio of 1.
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Mutable because paintEngine() is const in Qt, yet painting has to change the engine.
    mutable RecordingPaintEngine m_engine;
};

// Separator fills: 0.5 points wide in the separator grey.
inline QList<QRectF> separators(const QList<FilledRect>& fills)
{
    QList<QRectF> result;
    for (const FilledRect& fill : fills) {
        // A wider fill in the same grey is left out. The width is compared approximately because
        // mapping can leave a rounding error.
        if (fill.color == QColor(0xbc, 0xbe, 0xc0) && qFuzzyCompare(fill.rect.width(), 0.5))
            result.append(fill.rect);
    }
    return result;
}

} // namespace ReportTestSupport
