#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace tw {

// A milestone's ring with a short label inside it (the statistics panel's milestones list). The
// view first paints as a plain widget, then the drawing library's milestone ring in `color` (the
// platform red unless set), pinned to its top-left corner, then the label centred in the ring.
class MilestoneView : public QWidget {
    Q_OBJECT

public:
    // The ring's fixed size in points.
    static constexpr int ringSize = 27;

    explicit MilestoneView(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);

    QSize sizeHint() const override { return QSize(ringSize, ringSize); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = QColor(255, 0, 0);
    QColor m_textColor = Qt::black;
    QString m_text;
};

} // namespace tw
