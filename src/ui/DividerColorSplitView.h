#pragma once

#include <QColor>
#include <QSplitter>

namespace tw {

// A splitter whose dividers are plain bars of one colour (red until the owner sets one from the
// theme's border colour). Setting the colour repaints the dividers at once.
class DividerColorSplitView : public QSplitter {
    Q_OBJECT

public:
    explicit DividerColorSplitView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor dividerColor() const { return m_color; }

protected:
    QSplitterHandle* createHandle() override;

private:
    QColor m_color = QColor(Qt::red);
};

} // namespace tw
