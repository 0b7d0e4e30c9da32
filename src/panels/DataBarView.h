#pragma once

#include "panels/model/GenderAnalysisModel.h"

#include <QColor>
#include <QList>
#include <QWidget>

namespace tw {

// A horizontal bar of shares: the whole bar in the base colour, then from the left edge one
// full-height segment per entry of data(), each as wide as its fraction of the bar, in its
// colour. Whatever the entries leave over shows the base colour. Setting either property
// repaints. Main thread only.
class DataBarView : public QWidget {
    Q_OBJECT

public:
    explicit DataBarView(QWidget* parent = nullptr);

    QColor baseColor() const { return m_baseColor; }
    void setBaseColor(const QColor& color);
    const QList<BarData>& data() const { return m_data; }
    void setData(const QList<BarData>& data);

    QSize sizeHint() const override { return QSize(240, 12); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_baseColor = QColor(Qt::gray);
    QList<BarData> m_data;
};

} // namespace tw
