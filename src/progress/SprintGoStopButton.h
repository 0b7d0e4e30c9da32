#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// The popover's Start/Stop button. Its face follows timerActive() alone ("Stop" with a square
// while a sprint runs, "Go" with a triangle otherwise), always in the blue "2faad1" with white
// text; title() is what the popover reads to decide what a click means.
class SprintGoStopButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    bool timerActive() const { return m_timerActive; }
    void setTimerActive(bool active) { m_timerActive = active; }
    bool timerStart() const { return m_timerStart; }
    void setTimerStart(bool start) { m_timerStart = start; }

    QSize sizeHint() const override { return QSize(113, 34); }

protected:
    void draw(const QRectF& dirtyRect) override;

private:
    QString m_title = QStringLiteral("Button");
    bool m_timerActive = false;
    bool m_timerStart = true;
};

} // namespace tw
