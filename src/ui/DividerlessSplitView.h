#pragma once

#include <QColor>
#include <QSplitter>

namespace tw {

// A splitter without a visible divider: no thickness, nothing drawn. (Qt still lets the user
// grab the boundary between the panes by a few pixels on either side.)
class DividerlessSplitView : public QSplitter {
    Q_OBJECT

public:
    explicit DividerlessSplitView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    qreal dividerThickness() const { return 0.0; }
    QColor dividerColor() const { return QColor(Qt::transparent); }
};

} // namespace tw
