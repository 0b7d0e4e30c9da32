#pragma once

#include <QtGlobal>

namespace tw {

// Extra space above and below a section header of one level, in multiples of the point size
// of the template's base font; the paginator turns it into points.
struct Padding {
    qreal top = 0;
    qreal bottom = 0;

    friend constexpr bool operator==(const Padding&, const Padding&) = default;
};

} // namespace tw
