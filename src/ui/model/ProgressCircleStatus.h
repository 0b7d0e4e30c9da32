#pragma once

namespace tw {

// What a goal ring shows: no goal (ready), a goal not yet reached (active), a goal reached or
// passed (success).
enum class ProgressCircleStatus { ready, active, success };

} // namespace tw
