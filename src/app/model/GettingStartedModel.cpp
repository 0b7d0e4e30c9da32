/*
 * Walks through the guide's pages while keeping the page index, the dot list and the clip player
 * in step. Moves end in showCurrentPage, which marks the dot, records the page and starts its
 * clip. The stored list is read afresh on each use and is the sole source for completed dots. A
 * refresh overwrites every dot, so the active mark has to be set after it. Player and restart
 * timer are torn down together in stopVideo, which runs before each new clip.
 */
#include "app/model/GettingStartedModel.h"

#include "common/Global.h"
#include "platform/UserDefaults.h"

namespace tw {

GettingStartedModel::GettingStartedModel(UserDefaults& defaults, TimerScheduler& timers)
    : m_defaults(defaults)
    , m_timers(timers)
    , m_dots(pageCount, ProgressDotState::ready)
{
}

GettingStartedModel::~GettingStartedModel()
{
    // The end handler and the restart timer both capture this object, so they must be gone before
    // its members are.
    stopVideo();
}

const QStringList& GettingStartedModel::pageNames()
{
    static const QStringList names { QStringLiteral("Welcome"), QStringLiteral("WritingInPlainText"),
        QStringLiteral("Previewing"), QStringLiteral("Templates"), QStringLiteral("PrintingSharing"),
        QStringLiteral("BoldItalicEtc"), QStringLiteral("NotesSynopses"), QStringLiteral("Navigator"),
        QStringLiteral("SidebarOptions"), QStringLiteral("DodarIzorizs") };
    return names;
}

const QStringList& GettingStartedModel::clipNames()
{
    // Entries pair with pageNames() by position, and both lists must hold pageCount names.
    static const QStringList names { QString(), QStringLiteral("plain-text.mp4"),
        QStringLiteral("previewing.mp4"), QStringLiteral("templates.mp4"), QStringLiteral("printing.mp4"),
        QStringLiteral("bold-italics.mp4"), QStringLiteral("notes-synopses.mp4"),
        QStringLiteral("navigator.mp4"), QStringLiteral("sidebar.mp4"), QStringLiteral("dodarizoriz.mp4") };
    return names;
}

std::optional<QList<int>> GettingStartedModel::completedPages() const
{
    const QVariant stored = m_defaults.objectForKey(Global::UserDefaults::completedGettingStartedPages());
    // Strings and byte arrays are refused by type, whatever canConvert says about them.
    if (!stored.isValid() || !stored.canConvert<QVariantList>() || stored.typeId() == QMetaType::QString
        || stored.typeId() == QMetaType::QByteArray)
        return std::nullopt;
    QList<int> pages;
    for (const QVariant& item : stored.toList()) {
        const int type = item.typeId();
        // One item of another type rejects the whole list: [0, 1, "2"] gives nothing, not [0, 1].
        // An empty list is still a valid answer, and markPageAsRead can add to it.
        if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::UInt
            && type != QMetaType::ULongLong)
            return std::nullopt;
        pages.append(item.toInt());
    }
    return pages;
}

void GettingStartedModel::viewDidLoad()
{
    if (m_pageLoader)
        m_pageLoader(m_currentPageIndex);
}

void GettingStartedModel::viewWillAppear()
{
    updateProgressDotStates();
    m_dots[m_currentPageIndex] = ProgressDotState::active;
}

void GettingStartedModel::nextScreen()
{
    updateProgressDotStates();
    if (m_currentPageIndex + 1 < pageCount)
        ++m_currentPageIndex;
    showCurrentPage(true);
}

void GettingStartedModel::previousScreen()
{
    updateProgressDotStates();
    if (m_currentPageIndex > 0)
        --m_currentPageIndex;
    showCurrentPage(true);
}

void GettingStartedModel::jumpToPage(int index)
{
    if (index < 0 || index >= pageCount)
        return;
    m_currentPageIndex = index;
    // The old clip stops before the loader replaces its page. As the page is built here,
    // showCurrentPage is told not to build it again.
    stopVideo();
    if (m_pageLoader)
        m_pageLoader(m_currentPageIndex);
    updateProgressDotStates();
    showCurrentPage(false);
}

void GettingStartedModel::showCurrentPage(bool reloadFirst)
{
    if (reloadFirst) {
        // The leaving page's clip stops before its page goes.
        stopVideo();
        if (m_pageLoader)
            m_pageLoader(m_currentPageIndex);
    }
    m_dots[m_currentPageIndex] = ProgressDotState::active;
    markPageAsRead(m_currentPageIndex);
    loadVideo(m_currentPageIndex);
}

void GettingStartedModel::updateProgressDotStates()
{
    const std::optional<QList<int>> pages = completedPages();
    if (!pages)
        return;
    // Stored [0, 3] turns dots 0 and 3 completed and the other eight ready. Stored numbers that
    // are not page indexes match no dot.
    for (int index = 0; index < pageCount; ++index)
        m_dots[index] = pages->contains(index) ? ProgressDotState::completed : ProgressDotState::ready;
}

void GettingStartedModel::markPageAsRead(int index)
{
    const std::optional<QList<int>> pages = completedPages();
    if (!pages || pages->contains(index))
        return;
    QVariantList stored;
    for (int page : *pages)
        stored.append(page);
    // New pages go at the end, so [0, 2] becomes [0, 2, 1] when page 1 is shown.
    stored.append(index);
    m_defaults.set(Global::UserDefaults::completedGettingStartedPages(), stored);
}

void GettingStartedModel::suspendClip()
{
    // Without a player the flag keeps its value: a page without a clip has nothing to resume, and
    // a second suspend does not undo the first.
    if (!m_player)
        return;
    stopVideo();
    m_suspended = true;
}

void GettingStartedModel::resumeClip()
{
    if (!m_suspended)
        return;
    m_suspended = false;
    loadVideo(m_currentPageIndex);
}

void GettingStartedModel::stopVideo()
{
    if (m_restartTimer)
        m_timers.cancel(m_restartTimer);
    m_restartTimer = 0;
    if (m_player) {
        // The handler is removed before stop(), so an end reported while stopping cannot schedule
        // a restart.
        m_player->setEndHandler({});
        m_player->stop();
        m_player.reset();
    }
}

void GettingStartedModel::loadVideo(int index)
{
    // The page that leaves takes its clip with it.
    stopVideo();
    m_suspended = false;
    const QString name = clipNames().value(index);
    if (name.isEmpty() || !m_clipLocator || !m_playerFactory)
        return;
    const QUrl source = m_clipLocator(name);
    if (!source.isValid())
        return;
    m_player = m_playerFactory();
    if (!m_player)
        return;
    ClipPlayer* player = m_player.get();
    // The lambdas hold a plain pointer that owns nothing, so it is compared with the current
    // player before use. A repeated end report replaces the pending timer, leaving one restart at
    // most.
    player->setEndHandler([this, player] {
        if (m_restartTimer)
            m_timers.cancel(m_restartTimer);
        m_restartTimer = m_timers.schedule(restartDelaySeconds, [this, player] {
            m_restartTimer = 0;
            if (m_player.get() == player)
                player->restart();
        });
    });
    player->play(source);
}

} // namespace tw
