#pragma once

#include <QColor>
#include <QLabel>

namespace tw {

// A label that draws a one-point line in `borderColor` along the bottom edge of each area it
// repaints. A new colour shows at the next repaint; setting it does not ask for one.
class CustomHeaderLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)

public:
    using QLabel::QLabel;

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color) { m_borderColor = color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_borderColor = QColor::fromRgbF(0.5, 0.5, 0.5);
};

} // namespace tw
