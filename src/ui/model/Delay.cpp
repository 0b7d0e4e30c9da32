/*
 * Converts seconds to whole nanoseconds, then to a millisecond interval for the main queue's
 * timer.
 */
#include "ui/model/Delay.h"

#include "platform/MainQueue.h"

#include <cmath>
#include <limits>

namespace tw {

qint64 delayNanoseconds(double seconds)
{
    const double nanoseconds = std::trunc(seconds * 1e9);
    if (std::isnan(nanoseconds) || nanoseconds <= 0)
        return 0;
    // As a double this literal is 2^63, one above the largest qint64, so the comparison also
    // catches infinity and keeps the cast below in range.
    if (nanoseconds >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    return qint64(nanoseconds);
}

void delay(double seconds, std::function<void()> closure)
{
    // For example, 1,200,000 nanoseconds becomes 2 milliseconds.
    const qint64 nanoseconds = delayNanoseconds(seconds);
    // Round up to the timer's millisecond so that the closure never runs early.
    const qint64 milliseconds = nanoseconds / 1'000'000 + (nanoseconds % 1'000'000 != 0 ? 1 : 0);
    const int interval = milliseconds > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                        : int(milliseconds);
    MainQueue::postAfter(interval, std::move(closure));
}

} // namespace tw
