#pragma once

#include <QtGlobal>
#include <compare>
#include <limits>

namespace tw {

// A span of UTF-16 code units in a QString: every text position in the program uses this unit.
// `NotFound` as location marks "no range" (as returned by failed searches).
struct Range {
    static constexpr qsizetype NotFound = std::numeric_limits<qsizetype>::max();

    qsizetype location = 0;
    qsizetype length = 0;

    constexpr Range() = default;
    constexpr Range(qsizetype loc, qsizetype len)
        : location(loc)
        , length(len)
    {
    }

    static constexpr Range notFound() { return Range(NotFound, 0); }

    constexpr bool isNotFound() const { return location == NotFound; }
    constexpr qsizetype end() const { return location + length; }
    constexpr bool isEmpty() const { return length == 0; }

    // True when `index` lies inside [location, end).
    constexpr bool contains(qsizetype index) const { return index >= location && index < end(); }
    constexpr bool contains(const Range& other) const
    {
        return other.location >= location && other.end() <= end();
    }

    // The overlap of two ranges; an empty range at the later start when they do not overlap
    // (mirrors the platform's intersection, which yields length 0).
    constexpr Range intersection(const Range& other) const
    {
        const qsizetype start = location > other.location ? location : other.location;
        const qsizetype stop = end() < other.end() ? end() : other.end();
        if (stop <= start)
            return Range(0, 0);
        return Range(start, stop - start);
    }
    constexpr bool intersects(const Range& other) const { return intersection(other).length > 0; }

    // The smallest range covering both.
    constexpr Range united(const Range& other) const
    {
        const qsizetype start = location < other.location ? location : other.location;
        const qsizetype stop = end() > other.end() ? end() : other.end();
        return Range(start, stop - start);
    }

    constexpr bool operator==(const Range&) const = default;
};

} // namespace tw
