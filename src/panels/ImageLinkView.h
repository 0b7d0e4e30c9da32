#pragma once

#include <QColor>
#include <QWidget>

namespace tw {

// The image tag glyph of a links-panel image row, scaled to the view. Main thread only.
class ImageLinkView : public QWidget {
    Q_OBJECT

public:
    explicit ImageLinkView(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = QColor(Qt::gray);
};

} // namespace tw
