#pragma once

#include <QString>

namespace tw {

// Keeps the system from idling (blanking the screen, suspending when idle) while it is held.
// hold() and release() may come in any order and any number of times: a second hold() while held
// does nothing, release() without a hold does nothing. Holding may fail (no session manager to
// ask); the caller goes on either way. Main thread only.
class IdleInhibitor {
public:
    virtual ~IdleInhibitor() = default;

    virtual void hold(const QString& reason) = 0;
    virtual void release() = 0;
};

} // namespace tw
