#pragma once

#include <QWidget>

namespace tw {

// The thin vertical line that joins two progress dots of the getting-started guide: a bar one
// point wide at the widget's left edge, drawn by the drawing library.
class GettingStartedLine : public QWidget {
    Q_OBJECT

public:
    explicit GettingStartedLine(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(1, 20); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tw
