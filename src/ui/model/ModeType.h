#pragma once

namespace tw {

// The syntax of the document a button serves.
enum class ModeType { fountain, markdown };

} // namespace tw
