#pragma once

#include <QtGlobal>

#include <functional>

namespace tw {

// Runs `closure` on the main thread once `seconds` have passed. Returns at once: the closure
// never runs inside the call, not even for 0 seconds, and nothing can cancel it; it and what it
// captures stay alive until it has run. May be called from any thread (the wait then counts from
// when the main thread takes the request). Dropped unrun only if the application object goes
// away first.
//
// The delay is `seconds` truncated toward zero to whole nanoseconds (see delayNanoseconds), and
// the closure never runs before that time; the main thread's timers are whole milliseconds, so
// it may run up to a millisecond later.
void delay(double seconds, std::function<void()> closure);

// `seconds` times 1e9 truncated toward zero. Not-a-number and negative delays give 0, and
// delays too long to count in 64 bits saturate.
qint64 delayNanoseconds(double seconds);

} // namespace tw
