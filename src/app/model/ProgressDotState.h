#pragma once

namespace tw {

// How a page of the getting-started guide stands: not yet seen, on screen, or seen.
enum class ProgressDotState {
    ready = 0,
    active = 1,
    completed = 2,
};

} // namespace tw
