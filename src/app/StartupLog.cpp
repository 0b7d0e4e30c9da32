/*
 * Writes timed memory readings to standard error as start-up proceeds. installFromEnvironment puts
 * one log object on the application as an event filter and has it observe pagination; from then on
 * paint events and the first pagination drive the output. m_built, set by the first pagination,
 * silences later ones and calls off the ten-second fallback that eventFilter starts in "quit"
 * mode.
 */
#include "app/StartupLog.h"

#include "common/NotificationNames.h"
#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace tw {

// The second field of statm counts resident pages, so it is multiplied by the page size: 25600
// pages of 4096 bytes give 100 MiB.
double StartupLog::residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong() * sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

StartupLog::StartupLog(const QString& mode, QObject* parent)
    : QObject(parent)
    , m_quit(mode == u"quit")
    , m_quitAfterPaint(mode == u"paint")
{
}

bool StartupLog::installFromEnvironment(QObject* parent)
{
    // A variable that is set but empty still installs the log; it then only writes and never
    // quits.
    if (!qEnvironmentVariableIsSet("TARNWICK_STARTUP_LOG"))
        return false;
    auto* log = new StartupLog(qEnvironmentVariable("TARNWICK_STARTUP_LOG"), parent);
    qApp->installEventFilter(log);
    QPointer<StartupLog> self(log);
    NotificationCenter::defaultCenter().addObserver(
        NotificationName::documentDidPaginate(), nullptr, log, [self](const Notification&) {
            if (!self || self->m_built)
                return;
            self->m_built = true;
            write("first document build finished");
            // Half a second later what the build left behind has been freed and trimmed.
            QTimer::singleShot(500, self, [self] {
                write("first document build settled");
                if (self && self->m_quit)
                    QCoreApplication::quit();
            });
        });
    write("main");
    return true;
}

void StartupLog::write(const char* event, const QString& detail)
{
    std::fprintf(stderr, "startup %.3f %s%s%s rss %.1f MB\n", double(QDateTime::currentMSecsSinceEpoch()),
        event, detail.isEmpty() ? "" : " ", qPrintable(detail), residentMegabytes());
    std::fflush(stderr);
}

// Installed on the application, so it sees the paint events of child widgets too; each is traced
// to its top-level window, and m_painted lets a window through once. The event itself is passed on
// unchanged.
bool StartupLog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* window = widget ? widget->window() : nullptr;
        if (window && !m_painted.contains(window)) {
            m_painted.insert(window);
            // Taken now and captured by value, since the window may be gone when the timer runs.
            const QString name
                = QString::fromLatin1(window->metaObject()->className()) + u' ' + window->windowTitle();
            // Logged once the paint under way (the whole window's) is done.
            QPointer<StartupLog> self(this);
            QTimer::singleShot(0, this, [self, name] {
                write("window painted", name);
                if (self && self->m_quitAfterPaint)
                    QCoreApplication::quit();
                // Without this wait, "quit" mode would run on for good if no document were ever
                // paginated.
                if (self && self->m_quit && !self->m_built)
                    QTimer::singleShot(10000, qApp, [self] {
                        if (self && !self->m_built)
                            QCoreApplication::quit();
                    });
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tw
