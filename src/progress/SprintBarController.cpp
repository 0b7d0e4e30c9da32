#include "progress/SprintBarController.h"

#include "app/model/QtTimerScheduler.h"
#include "app/model/TwitterHelper.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/UserDefaults.h"
#include "progress/SprintBar.h"
#include "progress/SprintViewController.h"
#include "progress/model/DurationText.h"
#include "progress/model/SprintHistoryManager.h"
#include "progress/model/SprintTimer.h"
#include "ui/TWPopover.h"

#include <QHBoxLayout>
#include <QUrl>

#include <cmath>

namespace tw {

SprintBarController::SprintBarController(
    QWidget* slot, SprintTimer* timer, UserDefaults* defaults, TimerScheduler* scheduler, QObject* parent)
    : QObject(parent)
    , m_slot(slot)
    , m_timer(timer ? *timer : SprintTimer::sharedTimer())
    , m_defaults(defaults ? *defaults : UserDefaults::standard())
    , m_scheduler(scheduler)
{
    if (!m_scheduler) {
        m_ownScheduler = std::make_unique<QtTimerScheduler>();
        m_scheduler = m_ownScheduler.get();
    }
    m_bar = new SprintBar(slot);
    m_bar->setObjectName(QStringLiteral("sprintBar"));
    m_bar->setTextColor(Qt::white);
    m_bar->setAction([this] { sprintBarClicked(); });
    if (slot) {
        auto* layout = new QHBoxLayout(slot);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_bar);
    }
    setOpen(false);
}

SprintBarController::~SprintBarController()
{
    unbind();
    if (m_closeTimer)
        m_scheduler->cancel(m_closeTimer);
}

void SprintBarController::setDocument(Document* document)
{
    m_document = document;
}

void SprintBarController::setColors(const QColor& active, const QColor& inactive)
{
    m_bar->setActiveColor(active);
    m_bar->setInactiveColor(inactive);
    m_bar->setTextColor(Qt::white);
    m_bar->update();
}

void SprintBarController::bind()
{
    unbind();
    m_binding
        = connect(&m_timer, &SprintTimer::elapsedTimeChanged, this, &SprintBarController::elapsedTimeChanged);
    elapsedTimeChanged(m_timer.elapsedTime());
}

void SprintBarController::unbind()
{
    QObject::disconnect(m_binding);
}

QString SprintBarController::documentText() const
{
    if (!m_document || !m_document->textStorage())
        return QString();
    return m_document->textStorage()->string();
}

void SprintBarController::setOpen(bool open)
{
    const int width = open ? SprintBar::ActiveWidth : SprintBar::InactiveWidth;
    if (m_slot)
        m_slot->setFixedWidth(width);
    m_bar->setFixedWidth(width);
    m_bar->update();
}

void SprintBarController::elapsedTimeChanged(double remaining)
{
    if (!m_document || !m_document->textStorage())
        return;
    if (m_timer.cancelled() && !m_timer.isRunning()) {
        m_bar->setIsActive(false);
        m_bar->setShowCompleted(false);
        setOpen(false);
        return;
    }
    if (!m_timer.isRunning())
        return; // idle, or the stop() right after the end: the completed face stays
    const QDateTime sprint = m_timer.startTime();
    m_bar->setIsActive(true);
    m_bar->setTimeVisible(true);
    if (m_collectedSprint != sprint) {
        m_collectedSprint = sprint;
        m_showingCompletion = false;
        m_bar->setShowCompleted(false);
        m_timer.appendStartingString(documentText());
        setOpen(true);
    }
    const double duration = m_timer.duration();
    if (SprintTimer::hasReachedEnd(remaining)) {
        m_bar->setShowCompleted(true);
        m_bar->setPercentComplete(100);
        m_showingCompletion = true;
        if (m_endedSprint != sprint) {
            m_endedSprint = sprint;
            m_timer.appendEndingString(documentText());
        }
        if (m_closeTimer)
            m_scheduler->cancel(m_closeTimer);
        m_closeTimer = m_scheduler->schedule(completedFaceSeconds, [this] {
            m_closeTimer = 0;
            m_showingCompletion = false;
            m_bar->setShowCompleted(false);
            m_bar->setIsActive(false);
            setOpen(false);
        });
    } else {
        m_bar->setTimeCompleted(DurationText::stringValueWithFormat(remaining));
        m_bar->setPercentComplete(duration > 0 ? (duration - remaining) / duration * 100 : 100);
    }
    m_bar->update();
}

void SprintBarController::windowWillClose()
{
    if (m_timer.isRunning() && m_endedSprint != m_timer.startTime()) {
        m_endedSprint = m_timer.startTime();
        m_timer.appendEndingString(documentText());
    }
}

void SprintBarController::tweetSuccess()
{
    const QList<SprintRecord>& sprints = SprintHistoryManager::sharedManager().sprints();
    if (sprints.isEmpty()) {
        TwitterHelper::tweet(QStringLiteral("I finished my sprint! Yay!"), QString(), m_defaults, m_openURL);
        return;
    }
    const SprintRecord& last = sprints.constLast();
    TwitterHelper::tweetSuccess(
        static_cast<int>(std::trunc(last.duration / 60)), last.wordCount, m_defaults, m_openURL);
}

bool SprintBarController::isPopoverOpen() const
{
    return m_popover && m_popover->isShown();
}

void SprintBarController::sprintBarClicked()
{
    if (m_showingCompletion) {
        tweetSuccess();
        return;
    }
    if (m_popover && m_popover->isShown()) {
        m_popover->performClose();
        return;
    }
    if (!m_popover) {
        m_popover = new TWPopover(m_bar->window());
        connect(m_popover, &Popover::didClose, m_bar, [this] { m_bar->setActive(false); });
    }
    auto* content = new SprintViewController;
    content->setParentPopover(m_popover);
    content->setParentWindow(m_bar->window());
    content->setRepresentedObject(m_document);
    m_popover->setContentViewController(content);
    m_bar->setActive(true);
    m_popover->show(m_bar->rect(), m_bar, Popover::Edge::MaxY);
}

} // namespace tw
