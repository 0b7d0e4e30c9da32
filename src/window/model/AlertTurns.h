#pragma once

#include <QList>

#include <optional>

namespace tw {

// The alerts one view shows on its window, one at a time: an alert asked for while another is
// open waits, in the order asked, until every one before it has been answered. A kind of alert
// is shown or waiting at most once: asking for a kind that is open or waiting changes nothing.
// Kinds are the caller's own numbers. Main thread only; a value type.
class AlertTurns {
public:
    enum class Turn {
        Now, // nothing of this view is open: show it now (it is open from here on)
        Later, // another is open: it waits for its turn
        Dropped, // the same kind is open or waiting already
    };

    Turn ask(int kind);
    // The open alert was answered. Returns the waiting kind whose turn it is now (which is then
    // the open one), or none when nothing waits.
    std::optional<int> answered();

    std::optional<int> open() const { return m_open; }
    const QList<int>& waiting() const { return m_waiting; }
    bool isAsked(int kind) const { return m_open == kind || m_waiting.contains(kind); }

private:
    std::optional<int> m_open;
    QList<int> m_waiting;
};

} // namespace tw
