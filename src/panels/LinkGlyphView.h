#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace tw {

// A links-panel glyph drawn by one LinksStyleKit routine in one colour, scaled to the view; it
// lets mouse events through to the row. ReferenceTagView and ImageLinkView differ only by the
// routine. Main thread only.
class LinkGlyphView : public QWidget {
    Q_OBJECT

public:
    // Draws the glyph into `frame` of the current graphics context.
    using Drawing = void (*)(const QRectF& frame, const QColor& color);

    explicit LinkGlyphView(Drawing drawing, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    // Paints the glyph as the view does, into `painter`'s area `size` at its origin.
    void paintGlyph(QPainter& painter, const QSizeF& size, const QColor& color) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawing m_drawing;
    QColor m_color = QColor(Qt::gray);
};

} // namespace tw
