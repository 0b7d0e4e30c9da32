#pragma once

#include "Parsers/TWDOutlineObjectType.h"

#include <QColor>
#include <QWidget>

class QPainter;

namespace tw {

// The tag glyph of a navigator row for an included file, a link, a reference link or an image,
// drawn in `color`; any other kind draws nothing.
class NavCellIconView : public QWidget {
    Q_OBJECT

public:
    explicit NavCellIconView(QWidget* parent = nullptr);

    TWDOutlineObjectType type() const { return m_type; }
    void setType(TWDOutlineObjectType type) { m_type = type; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }

    QSize sizeHint() const override { return QSize(16, 16); }

    // Draws the tag of `type` in `color` into `frame` of `painter` (what paintEvent draws).
    static void drawTag(
        QPainter& painter, const QRectF& frame, TWDOutlineObjectType type, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TWDOutlineObjectType m_type = TWDOutlineObjectType::none;
    QColor m_color = QColor(Qt::red);
};

} // namespace tw
