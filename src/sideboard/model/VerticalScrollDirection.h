#pragma once

namespace tw {

// The direction of the last vertical scroll a sideboard scroll view saw.
enum class VerticalScrollDirection {
    neutral,
    up,
    down,
};

} // namespace tw
