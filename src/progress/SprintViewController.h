#pragma once

#include "platform/SchedulerHolder.h"
#include "platform/widgets/ViewController.h"

#include <QPointer>

#include <functional>
#include <memory>

class QLineEdit;
class QTableWidget;
class QUrl;

namespace tw {

class Popover;
class SprintGoStopButton;
class SprintHistoryManager;
class SprintPopoverModel;
class SprintTimer;
class UserDefaults;

// The content of the sprint popover (scene "Sprint"): the minutes field, the Start/Stop button,
// the five newest sprints, the announce and post-result buttons and the link to the writing
// report. Its logic is SprintPopoverModel's; the controller only shows the model's state and
// forwards the user's actions.
class SprintViewController : public ViewController {
    Q_OBJECT

public:
    struct Services {
        SprintTimer* timer = nullptr; // defaults: the shared timer, history and settings
        SprintHistoryManager* history = nullptr;
        UserDefaults* defaults = nullptr;
        TimerScheduler* scheduler = nullptr; // the delays of the model; default: the event loop
        std::function<void()> openReport; // what "View All" runs; default: nothing
        std::function<void(const QUrl&)> openURL; // the post composer; default: the browser
    };

    explicit SprintViewController(QObject* parent = nullptr);
    explicit SprintViewController(Services services, QObject* parent = nullptr);
    ~SprintViewController() override;

    // Registers the "Sprint" scene, whose "View All" runs `openReport` (the application's report
    // window).
    static void registerScene(class SceneRegistry& registry, std::function<void()> openReport = {});

    void setParentPopover(Popover* popover);
    void setParentWindow(QWidget* window);

    SprintPopoverModel& model() { return *m_model; }
    QLineEdit* durationField() const { return m_durationField; }
    SprintGoStopButton* startStopButton() const { return m_startStopButton; }
    QTableWidget* tableView() const { return m_tableView; }

    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;

    void toggleTimer();
    void start();
    void announce();
    void tweetPreviousResult();
    void viewAllSprints();

protected:
    void loadView() override;

private:
    void showModel();
    void reloadData();

    // Before the services: it holds the scheduler they name.
    SchedulerHolder m_scheduler;
    Services m_services;
    std::unique_ptr<SprintPopoverModel> m_model;
    QPointer<Popover> m_parentPopover;
    QPointer<QWidget> m_parentWindow;
    QLineEdit* m_durationField = nullptr;
    SprintGoStopButton* m_startStopButton = nullptr;
    QTableWidget* m_tableView = nullptr;
};

} // namespace tw
