#pragma once

#include "platform/SchedulerHolder.h"
#include "progress/model/SprintBarModel.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QUrl;
class QVariantAnimation;
class QWidget;

namespace tw {

class Document;
class SprintBar;
class SprintTimer;
class UserDefaults;

// The document window's sprint bar: puts a SprintBar into the toolbar's slot and shows what its
// SprintBarModel decides (see there for the bar's life). While bound (the window's view is
// shown) every change of the timer's remaining time is a tick of the model; binding counts as
// one, so a window opened during a sprint joins it at once.
//
// The widths change through an animation of the slot's width; setAnimationDurationScale(0)
// makes the changes immediate (tests). A click on the bar is the model's: it posts the result
// of a finished sprint or asks the window to open its sprint popover (setOpenSprintPopover).
class SprintBarController : public QObject {
    Q_OBJECT

public:
    static constexpr double completedFaceSeconds = SprintBarModel::finishedSeconds;

    // `slot` receives the bar. The timer, settings and scheduler default to the application's.
    SprintBarController(QWidget* slot, SprintTimer* timer = nullptr, UserDefaults* defaults = nullptr,
        TimerScheduler* scheduler = nullptr, QObject* parent = nullptr);
    ~SprintBarController() override;

    // Multiplies every width animation's duration; 0 changes the width at once.
    static void setAnimationDurationScale(double scale);

    SprintBar* bar() const { return m_bar; }
    SprintBarModel& model() { return *m_model; }
    void setDocument(Document* document);
    void setColors(const QColor& active, const QColor& inactive);
    // Opens the result post instead of the browser (tests).
    void setOpenURL(std::function<void(const QUrl&)> open);
    void setOpenSprintPopover(std::function<void()> open);

    void bind();
    void unbind();
    void windowWillClose();

    void sprintBarClicked();
    void closeSprintBar();
    void tweetSuccess();
    void setupTimerForSprintClose(double seconds);

private:
    void showBar();
    void animateWidth(double width, double seconds, std::function<void()> finished);
    void setWidth(int width);

    QPointer<QWidget> m_slot;
    SprintBar* m_bar = nullptr;
    QPointer<SprintBar> m_barGuard;
    SprintTimer& m_timer;
    UserDefaults& m_defaults;
    SchedulerHolder m_scheduler;
    std::unique_ptr<SprintBarModel> m_model;
    QPointer<Document> m_document;
    QPointer<QVariantAnimation> m_animation;
    std::function<void()> m_animationFinished;
    QMetaObject::Connection m_binding;
};

} // namespace tw
