#pragma once

#include "ui/model/ProgressCircleStatus.h"

#include <QColor>
#include <QWidget>

namespace tw {

// The statistics panel's goal ring: the goal ring with a progress arc while a goal is not yet
// reached, the past-goal ring once it is, the bare ring when there is no goal (see
// ProgressRingPlan). The graphics are fixed at 156 × 156 points from the bottom-left corner of
// the view, whatever its size.
//
// The owner sets the status first, then the progress or colours; a change of status alone
// repaints nothing.
class ProgressCircle : public QWidget {
    Q_OBJECT

public:
    using Status = ProgressCircleStatus;

    explicit ProgressCircle(QWidget* parent = nullptr);

    Status status() const { return m_status; }
    void setStatus(Status status) { m_status = status; }
    // Colour of the ring while active.
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // Colour of the ring while success or ready.
    QColor successColor() const { return m_successColor; }
    void setSuccessColor(const QColor& color);
    // Fraction of the goal: 0 to 1 while active; while success, how far the goal was passed.
    double progress() const { return m_progress; }
    void setProgress(double progress);

    QSize sizeHint() const override { return QSize(156, 156); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Status m_status = Status::ready;
    QColor m_color;
    QColor m_successColor = Qt::red;
    double m_progress = 0;
};

} // namespace tw
