#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace tw {

// Turns the signals that end a desktop session (SIGTERM at logout and shutdown, SIGHUP when the
// terminal goes, SIGINT for Ctrl+C) into a Qt signal on the main thread, so the application
// can end through its own quit road instead of the default action, which loses every unsaved
// change.
//
// The handler only write()s one byte to a pipe (nothing else is safe there); a QSocketNotifier
// on the pipe's read end emits received() from the event loop. Every arrival is told, repeats
// included; the receiver decides what a second one means.
//
// One instance at a time may install its handlers; the destructor puts the earlier handlers
// back. Main thread only.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Installs the handlers for SIGTERM, SIGHUP and SIGINT; false (with nothing installed) when
    // the pipe could not be made or another instance is installed.
    bool install();
    bool isInstalled() const { return m_installed; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
    int m_readEnd = -1;
    bool m_installed = false;
};

} // namespace tw
