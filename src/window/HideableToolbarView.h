#pragma once

#include "platform/QtTimerScheduler.h"
#include "ui/ToolbarView.h"
#include "window/model/HideableToolbarModel.h"

#include <QPointer>

#include <memory>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace tw {

class HideableToolbarDelegate;

// The document window's toolbar strip, which fades itself out when hiding is allowed and the
// owner asks (the user types), and fades back in while the pointer rests on it. The rules and
// timings are HideableToolbarModel's; this view supplies the pointer, the opacity and the fade.
//
// A hidden toolbar is still there at opacity 0, so the pointer can find it. The fades are
// property animations of animationDurationScale() times the model's 0.2 s (tests set 0, and
// then a fade completes at once).
class HideableToolbarView : public ToolbarView {
    Q_OBJECT
    Q_PROPERTY(bool allowHiding READ allowHiding WRITE setAllowHiding)

public:
    explicit HideableToolbarView(QWidget* parent = nullptr);
    ~HideableToolbarView() override;

    // Not owned; the owner clears it before it goes.
    HideableToolbarDelegate* delegate() const { return m_delegate; }
    void setDelegate(HideableToolbarDelegate* delegate) { m_delegate = delegate; }

    // Kept for the owner; the view itself does not use it.
    QWidget* parentWindow() const { return m_parentWindow.data(); }
    void setParentWindow(QWidget* window) { m_parentWindow = window; }

    bool allowHiding() const { return m_model->allowHiding(); }
    void setAllowHiding(bool allow) { m_model->setAllowHiding(allow); }
    bool suppressHiding() const { return m_model->suppressHiding(); }

    void hideView() { m_model->hideView(); }
    void showView() { m_model->showView(); }

    // 1 shown, 0 hidden, in between while fading.
    double alphaValue() const;

    static double animationDurationScale();
    static void setAnimationDurationScale(double scale);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void fade(double target, double seconds, std::function<void()> done);

    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPointer<QPropertyAnimation> m_animation;
    HideableToolbarDelegate* m_delegate = nullptr;
    QPointer<QWidget> m_parentWindow;
    QtTimerScheduler m_timers;
    std::unique_ptr<HideableToolbarModel> m_model;
};

} // namespace tw
