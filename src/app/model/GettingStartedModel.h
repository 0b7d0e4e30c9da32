#pragma once

#include "app/model/ClipPlayer.h"
#include "app/model/ProgressDotState.h"
#include "platform/TimerScheduler.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace tw {

class UserDefaults;

// The getting-started guide without its widgets: ten pages, the state of each page's progress
// dot, the pages seen ("CompletedGettingStartedPages", the indexes in the order they were first
// seen) and the looping clip of the page on screen.
//
// Moving (next, previous, jump) rebuilds the page (the page loader the view installs), sets the
// dots from the stored list, makes the current page's dot active, records the page and starts
// its clip. Next on the last page and previous on the first stay where they are and rebuild.
// A stored list that is missing or not a list of integers leaves the dots as they are and
// records nothing.
//
// Clips: a page's clip is found by the locator (an invalid URL: no clip) and played by a player
// from the factory (nullptr: the page has nowhere to show it). At its end the clip stands still
// for one second and starts again. The player of a page is stopped and dropped as soon as
// another page is loaded, whether or not that page has a clip, so a hidden clip never keeps
// playing; each page change also cancels a pending restart. Main thread only.
class GettingStartedModel {
public:
    using PlayerFactory = std::function<std::unique_ptr<ClipPlayer>()>;
    using ClipLocator = std::function<QUrl(const QString& clipName)>;
    using PageLoader = std::function<void(int index)>;

    static constexpr int pageCount = 10;
    static constexpr double restartDelaySeconds = 1.0;

    GettingStartedModel(UserDefaults& defaults, TimerScheduler& timers);
    ~GettingStartedModel();

    // The page names, by index ("Welcome", "WritingInPlainText", ...).
    static const QStringList& pageNames();
    // The clip of each page by index; empty for the welcome page.
    static const QStringList& clipNames();

    void setPlayerFactory(PlayerFactory factory) { m_playerFactory = std::move(factory); }
    void setClipLocator(ClipLocator locator) { m_clipLocator = std::move(locator); }
    void setPageLoader(PageLoader loader) { m_pageLoader = std::move(loader); }

    int currentPageIndex() const { return m_currentPageIndex; }
    ProgressDotState dotState(int index) const { return m_dots.value(index, ProgressDotState::ready); }
    QList<ProgressDotState> dotStates() const { return m_dots; }
    // The stored list, or nothing when it is missing or not a list of integers.
    std::optional<QList<int>> completedPages() const;

    // The view has loaded: builds the current page (no clip starts on opening).
    void viewDidLoad();
    // The view will show: the dots from the stored list, the current one active.
    void viewWillAppear();

    void nextScreen();
    void previousScreen();
    // `index` must be a page index; anything else is ignored.
    void jumpToPage(int index);

    // The window went off screen: its clip stops (and its restart is cancelled) until
    // resumeClip(), which starts the current page's clip again.
    void suspendClip();
    void resumeClip();

    ClipPlayer* player() const { return m_player.get(); }
    bool isRestartPending() const { return m_restartTimer != 0; }

private:
    void showCurrentPage(bool reloadFirst);
    void updateProgressDotStates();
    void markPageAsRead(int index);
    void loadVideo(int index);
    void stopVideo();

    UserDefaults& m_defaults;
    TimerScheduler& m_timers;
    PlayerFactory m_playerFactory;
    ClipLocator m_clipLocator;
    PageLoader m_pageLoader;
    int m_currentPageIndex = 0;
    QList<ProgressDotState> m_dots;
    std::unique_ptr<ClipPlayer> m_player;
    TimerScheduler::Handle m_restartTimer = 0;
    bool m_suspended = false;
};

} // namespace tw
