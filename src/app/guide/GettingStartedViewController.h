#pragma once

#include "app/model/GettingStartedModel.h"
#include "platform/SchedulerHolder.h"
#include "platform/widgets/ViewController.h"

#include <QList>
#include <QPointer>

#include <memory>

class QPushButton;

namespace tw {

class ClipPipeline;
class ProgressDot;

// The getting-started guide's content: the column of ten progress dots joined by lines, the
// page area (mainView) and the Previous, Next and Close buttons. The model decides; this
// controller builds the page widgets, plays clips in the page's clip container and shows the
// dot states. Clips come from the resources (":/guide/<name>"); the player factory can be
// replaced (tests use a fake player).
class GettingStartedViewController : public ViewController {
    Q_OBJECT

public:
    explicit GettingStartedViewController(
        UserDefaults& defaults, TimerScheduler* timers = nullptr, QObject* parent = nullptr);
    ~GettingStartedViewController() override;

    GettingStartedModel& model() { return *m_model; }
    const QList<ProgressDot*>& allDots() const { return m_dots; }
    QWidget* mainView() const { return m_mainView.data(); }
    QWidget* videoContainer() const { return m_videoContainer.data(); }

    // Makes players for the current page's container; the default plays with QtClipPlayer on the
    // window's one ClipPipeline, or shows the clips' stills with ClipStillPlayer where the media
    // backend cannot play them.
    void setPlayerFactory(std::function<std::unique_ptr<ClipPlayer>(QWidget* container)> factory);
    // The clip's resource address, or an invalid URL when the application has no such clip.
    static QUrl clipURL(const QString& clipName);

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

    void nextScreen();
    void previousScreen();
    void jumpToPage(ProgressDot* sender);
    void closeWindow();

protected:
    void loadView() override;

private:
    void loadPage(int index);
    void showDotStates();

    SchedulerHolder m_timers;
    std::unique_ptr<GettingStartedModel> m_model;
    std::function<std::unique_ptr<ClipPlayer>(QWidget*)> m_playerFactory;
    // Made with the first clip and kept for the window's life.
    std::unique_ptr<ClipPipeline> m_clips;
    QList<ProgressDot*> m_dots;
    QPointer<QWidget> m_mainView;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_videoContainer;
};

} // namespace tw
