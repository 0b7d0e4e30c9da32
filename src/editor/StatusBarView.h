#pragma once

#include <QColor>
#include <QWidget>

namespace tw {

// The bar under the editor's text that holds the word and character counts. It fills its area
// with its background colour, leaving a strip of gradientHeight along the top unfilled, and
// draws no border.
class StatusBarView : public QWidget {
    Q_OBJECT

public:
    explicit StatusBarView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    qreal gradientHeight() const { return m_gradientHeight; }
    void setGradientHeight(qreal height) { m_gradientHeight = height; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor = Qt::white;
    qreal m_gradientHeight = 0;
};

} // namespace tw
