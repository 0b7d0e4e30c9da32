#pragma once

#include <QPointer>
#include <QProgressBar>
#include <QWidget>

namespace tw {

// The accessory of the scene-numbering sheet: a determinate progress bar showing fractions
// from 0 to 1.
class AlertProgressView : public QWidget {
    Q_OBJECT

public:
    explicit AlertProgressView(QWidget* parent = nullptr);

    QProgressBar* progressIndicator() const { return m_progressIndicator; }
    // The fraction shown, from 0 to 1.
    double fraction() const;

    // May be called from any thread: the bar is changed on the main thread.
    void updateProgress(double fraction);

private:
    QPointer<QProgressBar> m_progressIndicator;
};

} // namespace tw
