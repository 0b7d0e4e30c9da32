#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>

// Delivers the events that wait for the main thread (posted ones, the window system's), round
// after round, until a round finds none; true then, false when they still came after `rounds`
// rounds. Repaints are posted, and so is work that asks for more of them (a caret placed after
// an edit, a pointer that left a button), so once this returns true every repaint asked for so
// far is on the screen. Unlike a number of turns of the event loop it runs no timer: what a timer
// would change (a blink, a late restyle) does not land in some runs and not in others.
inline bool deliverPendingEvents(int rounds = 100)
{
    class Counter : public QObject {
    public:
        bool eventFilter(QObject*, QEvent*) override
        {
            ++delivered;
            return false;
        }
        int delivered = 0;
    } counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    bool quiet = false;
    for (int round = 0; round < rounds && !quiet; ++round) {
        counter.delivered = 0;
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        quiet = counter.delivered == 0;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    return quiet;
}
