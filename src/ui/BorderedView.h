#pragma once

#include "ui/ContainerView.h"

namespace tw {

// A container with a rounded border drawn over its background: the search-field holders of the
// side panels. Defaults: a 1-pixel border of white at half opacity, corners of radius 5. The
// background fills the whole rectangle (its corners are not cut); the border follows the
// rounded outline inside the view's edge. Setting any of the three repaints the view.
class BorderedView : public ContainerView {
    Q_OBJECT

public:
    explicit BorderedView(QWidget* parent = nullptr);

    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_borderWidth = 1.0;
    qreal m_cornerRadius = 5.0;
    QColor m_borderColor = QColor(255, 255, 255, 128);
};

} // namespace tw
