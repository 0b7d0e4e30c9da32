#pragma once

namespace tw {

// Kinds of navigator outline items. The values are stored and compared as plain integers;
// 1 is not used.
enum class TWDOutlineObjectType : int {
    none = 0,
    sectionHeader = 2,
    synopsis = 3,
    sceneHeader = 4,
    note = 5,
    includedFile = 6,
    link = 7,
    referenceLink = 8,
    image = 9,
};

} // namespace tw
