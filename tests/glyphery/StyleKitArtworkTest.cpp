// The artwork of each icon: painted and clear points, holes, and the painted bounding box in
// default, offset, larger, smaller and empty frames. Rendered at 16 pixels per unit; all
// coordinates are user space with y up (a design point (u, v) of a default H-high frame lies at
// (u, H − v)).
#include "GlypheryTestSupport.h"
#include "IconCanvas.h"
#include "IconRoutines.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tw;
using namespace GlypheryTest;

namespace {

// Checks the icon routines by drawing them and sampling the result. A table holds one row per
// case: a routine name, the frame to draw in, the expected painted box and points that must or
// must not carry paint. One parameterized test runs once per row: it looks the routine up by name,
// renders it into an off-screen canvas large enough for both frame and expected box, then compares
// the box and the points. Runs share nothing but the constant table, so their order doesn't
// matter, and the row's label becomes both the test's name and its printed value.
struct Example {
    const char* label;
    // Lookup key handed to iconRoutine, so it has to match a name known there exactly; the label
    // is free text and plays no part in the lookup.
    const char* routine;
    // Passed to the routine unchanged, even when empty or far from the origin. How the expected
    // box follows from it depends on the icon. Fixed-size artwork hangs from the frame's left and
    // maximum-y edges: Navigator's box 12..28 by 15..25 in a 40-high frame becomes 12..28 by
    // 55..65 in an 80-high one, and Bin in a 20-high frame drops to y = -7. Stretched artwork
    // scales each axis separately: Preview's x range 13..27 becomes 26..54 when the width doubles,
    // while its y range stays 12..28.
    QRectF frame;
    // The arguments of box are edges, not a size: left, minimum y, right, maximum y. Moving
    // Navigator's frame by (100, 50) therefore changes all four numbers, from 12, 15, 28, 25 to
    // 112, 65, 128, 75.
    QRectF bounds; // expected painted bounding box; null: nothing painted
    // Absolute user-space points, not relative to the frame: the tag's centre (11, 11) is listed
    // as (24, 28) once its frame starts at (13, 17). The empty default lets a row end after its
    // bounds.
    std::vector<QPointF> painted = {};
    // Points inside holes, between strokes or where the icon would lie if its placement were
    // wrong. Navigator in the 80-high frame lists (22, 24), which is painted in the default frame.
    // A row with clear points but no painted ones needs an explicit {} first.
    std::vector<QPointF> clear = {};
};

const Example examples[] = {
    // Sideboard tabs.
    { "navigator default", "Navigator", QRectF(0, 0, 40, 40), box(12, 15, 28, 25),
        { { 22, 24 }, { 13, 23.98 }, { 27.5, 23.98 }, { 13, 20 }, { 13, 16 } },
        { { 15, 24 }, { 20, 22 }, { 20, 18 }, { 13, 22 } } },
    { "navigator offset", "Navigator", QRectF(100, 50, 40, 40), box(112, 65, 128, 75), { { 122, 74 } },
        { { 115, 74 } } },
    { "navigator in a larger frame", "Navigator", QRectF(0, 0, 80, 80), box(12, 55, 28, 65), { { 22, 64 } },
        { { 22, 24 } } },
    { "bin default", "Bin", QRectF(0, 0, 40, 40), box(12, 13, 28, 27),
        { { 20, 22 }, { 20, 18 }, { 13, 20 }, { 20, 26.5 }, { 20, 13.5 } },
        { { 20, 24 }, { 20, 20 }, { 20, 16 }, { 14.6, 24 }, { 25.4, 16 } } },
    { "bin in a smaller frame", "Bin", QRectF(0, 0, 20, 20), box(12, -7, 28, 7), { { 13, 0 } },
        { { 20, 4 } } },
    { "stats default", "Stats", QRectF(0, 0, 40, 40), box(13, 13.03, 27, 27.98),
        { { 22, 27.5 }, { 22, 14 }, { 14, 25 }, { 18, 23 }, { 26, 24 } },
        { { 16, 20 }, { 20, 20 }, { 24, 20 }, { 16, 14 }, { 22, 28.2 }, { 22, 12.8 } } },
    { "stats in a smaller frame", "Stats", QRectF(0, 0, 20, 20), box(13, -6.97, 27, 7.98) },
    { "scratchpad default", "Scratchpad", QRectF(0, 0, 40, 40), box(13, 12, 27, 28),
        { { 14, 20 }, { 26.5, 20 }, { 25, 14.5 }, { 26.5, 16.5 }, { 22.5, 12.5 }, { 20, 27.5 } },
        { { 20, 25.5 }, { 20, 22.5 }, { 19, 19.5 }, { 17, 16.5 }, { 24, 16.5 }, { 22.5, 14.5 },
            { 26.5, 12.5 } } },
    { "scratchpad offset in a larger frame", "Scratchpad", QRectF(10, 5, 80, 60), box(23, 37, 37, 53),
        { { 24, 45 } }, { { 30, 50.5 } } },
    { "scratchpad in a smaller frame", "Scratchpad", QRectF(0, 0, 20, 20), box(13, -8, 27, 8) },
    { "assets default", "Assets", QRectF(0, 0, 40, 40), box(10.83, 13.5, 29.17, 26.5),
        { { 11.3, 20 }, { 20, 18 }, { 20, 24.3 }, { 27.2, 23.6 } },
        { { 20, 23 }, { 12.6, 20 }, { 27.2, 22.3 } } },

    // Spare panel icons.
    { "people default", "People", QRectF(0, 0, 40, 40), box(13, 12.97, 27, 28),
        { { 20, 24 }, { 20, 16 }, { 16.5, 24 }, { 14, 14 } }, { { 20, 19.5 }, { 14, 21 }, { 26.8, 18.8 } } },
    { "location default", "Location", QRectF(0, 0, 40, 40), box(14, 12, 26, 28),
        { { 20, 26.5 }, { 15, 22 }, { 25, 22 }, { 20, 14 } },
        { { 20, 22 }, { 18, 22 }, { 22, 22 }, { 20, 24.5 } } },
    { "location in a smaller offset frame", "Location", QRectF(100, 0, 20, 20), box(114, -8, 126, 8),
        { { 120, 6.5 } }, { { 120, 2 } } },
    { "links default", "Links", QRectF(0, 0, 40, 40), box(12, 12, 28, 28),
        { { 23.98, 27.2 }, { 16.02, 12.8 }, { 18.86, 18.86 }, { 21.14, 21.14 } },
        { { 20, 20 }, { 23.98, 23.98 }, { 16.02, 16.02 }, { 14, 26 }, { 26, 14 } } },

    // Toolbar mode icons (stretched).
    { "editor default", "Editor", QRectF(0, 0, 40, 40), box(12.5052, 13.028, 27.4948, 27),
        { { 15, 26 }, { 25, 22 }, { 26.5, 18 }, { 20, 14 } },
        { { 15, 24 }, { 23, 26 }, { 26, 14 }, { 15, 20 } } },
    { "editor at half size", "Editor", QRectF(0, 0, 20, 20), box(6.2526, 6.514, 13.7474, 13.5) },
    { "editor twice as wide", "Editor", QRectF(0, 0, 80, 40), box(25.0104, 13.028, 54.9896, 27) },
    { "editor of zero width", "Editor", QRectF(10, 10, 0, 40), QRectF() },
    { "preview default", "Preview", QRectF(0, 0, 40, 40), box(13, 12, 27, 28),
        { { 20, 20 }, { 14, 20 }, { 16, 22 }, { 16, 18 } },
        { { 16, 24 }, { 16, 20 }, { 16, 16 }, { 12.5, 20 } } },
    { "preview twice as wide", "Preview", QRectF(0, 0, 80, 40), box(26, 12, 54, 28),
        { { 32, 25.5 }, { 34.5, 20 } }, { { 32, 24 }, { 33.8, 24 }, { 30.2, 20 }, { 32, 16.8 } } },
    { "preview of zero height", "Preview", QRectF(0, 10, 40, 0), QRectF() },

    // Settings ring.
    { "settings default", "Settings", QRectF(0, 0, 40, 40), box(10.54, 10.54, 29.46, 29.46),
        { { 27, 23 }, { 22.82, 26.8 }, { 13, 21 }, { 16.56, 28.31 }, { 27, 21 } },
        { { 20, 20 }, { 20, 28 }, { 25, 25 }, { 13, 23 }, { 17.18, 26.8 }, { 23.83, 29.24 }, { 21.91, 24.62 },
            { 13, 17 }, { 17.18, 13.2 } } },
    { "settings offset", "Settings", QRectF(100, 50, 40, 40), box(110.54, 60.54, 129.46, 79.46),
        { { 127, 73 } }, { { 120, 70 } } },
    { "settings in a larger frame", "Settings", QRectF(0, 0, 80, 80), box(10.54, 50.54, 29.46, 69.46), {},
        { { 20, 60 } } },
    { "settings in a smaller frame", "Settings", QRectF(0, 0, 20, 20), box(10.54, -9.46, 29.46, 9.46), {},
        { { 20, 0 } } },

    // Navigator filters.
    { "number sign default", "Filtersection", QRectF(0, 0, 22, 22), box(5, 5, 17, 17),
        { { 11, 13 }, { 11, 9 }, { 15.5, 16.5 }, { 6.5, 5.5 } }, { { 11, 11 }, { 8, 15 }, { 14, 7 } } },
    { "number sign in a larger frame", "Filtersection", QRectF(0, 0, 44, 44), box(5, 27, 17, 39), {},
        { { 11, 33 } } },
    { "number sign in a smaller frame", "Filtersection", QRectF(0, 0, 11, 11), box(5, -6, 17, 6) },
    { "number sign in an empty frame", "Filtersection", QRectF(0, 0, 0, 0), box(5, -17, 17, -5) },
    { "number sign offset", "Filtersection", QRectF(100, 50, 22, 22), box(105, 55, 117, 67), {},
        { { 111, 61 } } },
    { "equals sign default", "Filtersynopses", QRectF(0, 0, 22, 22), box(6, 8, 16, 14),
        { { 11, 13 }, { 11, 9 } }, { { 11, 11 } } },
    { "letters I/E default", "Filtersceneheader", QRectF(0, 0, 22, 22), box(4.48, 6.48, 18, 15.52),
        { { 5.5, 11 }, { 13.8, 11 }, { 16, 14 }, { 16, 11 }, { 16, 8 }, { 9.75, 11 } },
        { { 7.2, 11 }, { 16, 12.6 }, { 16, 9.6 }, { 12, 11 } } },
    { "brackets default", "Filternotes", QRectF(0, 0, 22, 22), box(1.99, 6.5, 20.01, 15.48),
        { { 2.7, 11 }, { 7.2, 11 }, { 14.7, 11 }, { 19.2, 11 }, { 4, 7.2 } },
        { { 5.7, 11 }, { 11, 11 }, { 16.2, 11 }, { 4, 11 } } },
    { "page default", "Filterinclude", QRectF(0, 0, 22, 22), box(6, 5, 16, 17),
        { { 13, 15 }, { 6.5, 11 }, { 11, 5.5 }, { 15.5, 10 } }, { { 9, 11 }, { 15.5, 16 }, { 11, 15.5 } } },
    { "page in a larger frame", "Filterinclude", QRectF(0, 0, 44, 44), box(12, 10, 32, 34), { { 13, 20 } },
        { { 15, 20 } } },
    { "page twice as wide", "Filterinclude", QRectF(0, 0, 44, 22), box(12, 5, 32, 17), { { 13, 11 } },
        { { 14.5, 11 } } },
    { "page in a smaller frame", "Filterinclude", QRectF(0, 0, 11, 11), box(3, 2.5, 8, 8.5) },
    { "page in an empty frame", "Filterinclude", QRectF(0, 0, 0, 0), QRectF() },

    // Link and image filters (stretched).
    { "picture default", "Filterimages", QRectF(0, 0, 22, 22), box(4.2, 6.3, 17.8, 15.7),
        { { 4.6, 11 }, { 11, 15.3 }, { 8.708, 12.593 }, { 11.902, 10 }, { 7, 8.5 } },
        { { 15, 14 }, { 6, 11 }, { 11, 13.5 }, { 16, 11 } } },
    { "picture at half size", "Filterimages", QRectF(0, 0, 11, 11), box(2.1, 3.15, 8.9, 7.85) },
    { "chain default", "Filterinline", QRectF(0, 0, 22, 22), box(5.999, 5.999, 16.001, 16.001),
        { { 13.488, 15.488 }, { 8.512, 6.512 }, { 10.289, 10.289 }, { 11.711, 11.711 } },
        { { 13.488, 13.488 }, { 8.512, 8.512 }, { 11, 11 }, { 6.5, 15.5 }, { 15.5, 6.5 } } },
    { "chain twice as wide", "Filterinline", QRectF(0, 0, 44, 22), box(11.998, 5.999, 32.002, 16.001) },
    { "tag default", "Filterreference", QRectF(0, 0, 22, 22), box(6, 6, 16, 16),
        { { 11, 11 }, { 15.5, 15.5 } }, { { 13.219, 13.219 }, { 7, 15 }, { 15, 7 } } },
    { "tag offset", "Filterreference", QRectF(13, 17, 22, 22), box(19, 23, 29, 33), { { 24, 28 } },
        { { 26.219, 30.219 } } },
    { "tag twice as wide", "Filterreference", QRectF(0, 0, 44, 22), box(12, 6, 32, 16),
        { { 26.438 + 2.4, 13.219 } },
        { { 26.438, 13.219 }, { 26.438 + 1.8, 13.219 }, { 26.438 - 1.8, 13.219 } } },

    // Panel controls.
    { "export default", "Export", QRectF(0, 0, 22, 22), box(5, 4.98, 17, 17.02),
        { { 5.5, 11 }, { 11, 5.5 }, { 15.3, 7 }, { 16.5, 15 }, { 13, 13 } },
        { { 9, 11 }, { 15, 11 }, { 8, 14 } } },
    { "export in a narrow frame", "Export", QRectF(0, 0, 10, 22), box(5, 4.98, 17, 17.02) },
    { "add card default", "AddBinCard", QRectF(0, 0, 22, 22), box(5, 5, 17, 17),
        { { 11, 11 }, { 11, 16 }, { 6, 11 }, { 16, 11 }, { 11, 6 } },
        { { 7, 7 }, { 15, 15 }, { 7, 15 }, { 15, 7 } } },
    { "eye default", "ShowHide", QRectF(0, 0, 22, 22), box(3.16, 6.16, 18.84, 15.84),
        { { 11, 11 }, { 11, 15 }, { 5, 11 }, { 17, 11 }, { 11, 7 } },
        { { 13.3, 11 }, { 8.7, 11 }, { 11, 13.3 }, { 11, 8.7 }, { 4, 14 } } },
    { "arrows default", "DropDownArrows", QRectF(0, 0, 12, 16), box(0.75, 0.15, 11.25, 15.9),
        { { 6, 15.5 }, { 6, 0.5 }, { 10.5, 10.5 }, { 1.5, 5.5 } }, { { 6, 12 }, { 6, 8 }, { 6, 4 } } },
    { "arrows twice as wide", "DropDownArrows", QRectF(0, 0, 24, 16), box(1.5, 0.15, 22.5, 15.9) },
    { "arrows in the pop-up cell's rectangle", "DropDownArrows", QRectF(42, 5, 9, 12),
        box(42.56, 5.11, 50.44, 16.92) },
    { "dot default", "HalfCircle", QRectF(0, 0, 8, 4), box(2, 0, 6, 4), { { 4, 2 } },
        { { 1, 2 }, { 7, 2 } } },
    { "dot 9 by 5", "HalfCircle", QRectF(0, 0, 9, 5), box(3, 1, 7, 5) },
    { "dot 10 by 6", "HalfCircle", QRectF(0, 0, 10, 6), box(3, 1, 7, 5) },
    { "dot 7 by 4", "HalfCircle", QRectF(0, 0, 7, 4), box(2, 0, 6, 4) },
    { "dot 5 by 4", "HalfCircle", QRectF(0, 0, 5, 4), box(1, 0, 5, 4) },
    { "dot 6 by 4", "HalfCircle", QRectF(0, 0, 6, 4), box(1, 0, 5, 4) },
    { "dot 8.6 by 4", "HalfCircle", QRectF(0, 0, 8.6, 4), box(2, 0, 6, 4) },
    { "dot with a fractional origin", "HalfCircle", QRectF(10.3, 20.7, 8, 4), box(12.3, 20.7, 16.3, 24.7) },
    { "dot in a 2 by 2 frame", "HalfCircle", QRectF(0, 0, 2, 2), box(-1, -1, 3, 3) },
    { "dot in an empty frame", "HalfCircle", QRectF(0, 0, 0, 0), box(-2, -2, 2, 2) },
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Example. Without it a failing row would be printed as raw bytes.
void PrintTo(const Example& example, std::ostream* out)
{
    *out << example.label;
}

// Needs no set-up; it exists to tie the row type to the suite name that TEST_P and the
// instantiation both use.
class Artwork : public ::testing::TestWithParam<Example> { };

TEST_P(Artwork, PaintsWhereTheArtworkSays)
{
    const Example& example = GetParam();
    const IconRoutine& routine = iconRoutine(QString::fromLatin1(example.routine));
    // Covers artwork that leaves its frame, plus 3 units on each side so that stray paint just
    // beyond the expected box is still seen rather than cropped. For Bin in the 20 by 20 frame,
    // the union spans x 0..28 and y -7..20, and the window x -3..31 and y -10..23. QRectF::united
    // ignores a null rectangle, so rows with null bounds use the frame alone, and rows with a null
    // frame the bounds alone.
    const QRectF window = example.frame.united(example.bounds).adjusted(-3, -3, 3, 3);
    // The context argument is ignored because the routine takes only the frame and ink. The lambda
    // captures by reference, which works because example and routine are declared before the
    // canvas and outlive it.
    const IconCanvas canvas(
        window, [&](GraphicsContext&) { routine.native(example.frame, ink); }, 16);

    const QRectF bounds = canvas.paintedBounds();
    // QRectF::isNull holds only when width and height are both zero, as in the QRectF() of the
    // zero-width Editor row. Such a row demands a wholly blank canvas, since there are no edges to
    // compare.
    if (example.bounds.isNull()) {
        EXPECT_TRUE(canvas.isBlank());
    } else {
        // In user units, so 1.6 pixels at this scale. An edge that lands on the neighbouring pixel
        // boundary is off by at most 0.0625 and passes, while a dot rounded to the wrong whole
        // unit fails.
        constexpr double tolerance = 0.1;
        EXPECT_NEAR(bounds.left(), example.bounds.left(), tolerance) << "left";
        EXPECT_NEAR(bounds.right(), example.bounds.right(), tolerance) << "right";
        // QRectF calls the smaller y top, but y points up here, so top() is the lower edge on
        // screen; the messages name the edge as it is seen.
        EXPECT_NEAR(bounds.top(), example.bounds.top(), tolerance) << "bottom (minimum y)";
        EXPECT_NEAR(bounds.bottom(), example.bounds.bottom(), tolerance) << "top (maximum y)";
    }
    // The box can't tell a solid shape from an outline, so the points check the inside. These are
    // EXPECTs, so one run reports each wrong point along with any wrong edge.
    for (const QPointF& point : example.painted)
        EXPECT_TRUE(canvas.painted(point.x(), point.y())) << "painted at " << point.x() << ", " << point.y();
    for (const QPointF& point : example.clear)
        EXPECT_TRUE(canvas.clear(point.x(), point.y())) << "clear at " << point.x() << ", " << point.y();
}

// The last argument builds the test name from the label; GoogleTest would otherwise number the
// rows. Names must be unique within the suite, so two labels may not differ only in punctuation or
// spaces.
INSTANTIATE_TEST_SUITE_P(StyleKit, Artwork, ::testing::ValuesIn(examples), [](const auto& parameter) {
    std::string name = parameter.param.label;
    for (char& c : name) {
        // GoogleTest accepts only letters, digits and underscores here: "dot 8.6 by 4" becomes
        // dot_8_6_by_4. The cast is needed because std::isalnum is undefined for negative values,
        // which a plain char can hold.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
});

} // namespace
