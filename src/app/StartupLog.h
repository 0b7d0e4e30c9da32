#pragma once

#include <QObject>
#include <QSet>

namespace tw {

// Developer aid for measuring start-up: writes to standard error, with the wall-clock time in
// milliseconds since the epoch and the resident memory, when main() starts, when each top-level
// window is first painted, and when the first document build finishes. Installed only when the
// environment variable TARNWICK_STARTUP_LOG is set; with the value "quit" the application quits
// once the first document build has finished (or 10 s after the first window when no build
// finishes), with "paint" once the first window is painted.
class StartupLog : public QObject {
    Q_OBJECT
public:
    // Installs the log when TARNWICK_STARTUP_LOG is set; returns whether it did.
    static bool installFromEnvironment(QObject* parent);

    // Writes one line: the time, `event` and the resident memory.
    static void write(const char* event, const QString& detail = QString());

    // The process's resident memory in MiB, read from /proc/self/statm (0 where unreadable).
    static double residentMegabytes();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StartupLog(const QString& mode, QObject* parent);

    bool m_quit = false;
    bool m_quitAfterPaint = false;
    bool m_built = false;
    QSet<QObject*> m_painted;
};

} // namespace tw
