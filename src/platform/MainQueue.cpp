#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace tw {

namespace {

// Carries one piece of work; created by the posting thread, run and deleted on the main thread.
class WorkEvent : public QEvent {
public:
    explicit WorkEvent(std::function<void()> work)
        : QEvent(eventType())
        , m_work(std::move(work))
    {
    }

    static QEvent::Type eventType()
    {
        static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    void run()
    {
        // Taken out first so that the work and what it captures die here, on the main thread,
        // right after it ran.
        std::function<void()> work = std::move(m_work);
        work();
    }

private:
    std::function<void()> m_work;
};

// Lives on the main thread and runs the work events posted to it. Unlike a queued functor call,
// the work (and everything it captures) is always destroyed on the main thread, never on the
// posting one.
class WorkReceiver : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == WorkEvent::eventType()) {
            static_cast<WorkEvent*>(event)->run();
            return true;
        }
        return QObject::event(event);
    }
};

WorkReceiver* receiver(QCoreApplication* application)
{
    static WorkReceiver* const instance = [application] {
        auto* created = new WorkReceiver; // never freed, like the application's other singletons
        created->moveToThread(application->thread());
        return created;
    }();
    return instance;
}

} // namespace

bool MainQueue::post(std::function<void()> work)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || !work)
        return false;
    QCoreApplication::postEvent(receiver(application), new WorkEvent(std::move(work)));
    return true;
}

bool MainQueue::postAfter(int milliseconds, std::function<void()> work)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || !work)
        return false;
    milliseconds = std::max(0, milliseconds);
    // The timer must be created on the thread whose event loop runs it.
    auto startTimer = [milliseconds, work = std::move(work)]() mutable {
        if (QCoreApplication* app = QCoreApplication::instance())
            QTimer::singleShot(milliseconds, Qt::PreciseTimer, app, std::move(work));
    };
    if (isMainThread()) {
        startTimer();
        return true;
    }
    return post(std::move(startTimer));
}

bool MainQueue::isMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace tw
