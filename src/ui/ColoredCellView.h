#pragma once

#include <QColor>
#include <QWidget>

namespace tw {

// A table cell with a fill colour laid over what the cell shows (the milestone table's date and
// count cells). Both colours keep their defaults in the application: clear, so the fill
// changes nothing, and a text colour of red that nothing reads.
class ColoredCellView : public QWidget {
    Q_OBJECT

public:
    explicit ColoredCellView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { m_textColor = color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor = QColor(Qt::transparent);
    QColor m_textColor = QColor(Qt::red);
};

} // namespace tw
