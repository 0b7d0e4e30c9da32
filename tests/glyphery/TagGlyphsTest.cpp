// The link and include tags, the close glyph, the character-highlight circles and the selection
// pill: where they paint, their holes, extents and rounding rules. Rendered at 16 pixels per point
// in y-up user coordinates.
#include "GlypheryTestSupport.h"
#include "IconCanvas.h"

#include "glyphery/CharacterHighlightStyleKit.h"
#include "glyphery/CloseBtn.h"
#include "glyphery/LinksStyleKit.h"
#include "glyphery/SelectionPill.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tw;
using namespace GlypheryTest;

// File-local names stay apart from the other tests built in the same unit.
namespace TagGlyphsTests {

namespace {

struct Example {
    const char* label;
    void (*draw)(const QRectF&, const QColor&);
    QRectF frame;
    QRectF bounds; // null: nothing is painted
    std::vector<QPointF> painted = {};
    std::vector<QPointF> clear = {};
};

using Tag = void (*)(const QRectF&, const QColor&);

constexpr Tag linkTag = &LinksStyleKit::drawLinkTag;
constexpr Tag imgTag = &LinksStyleKit::drawImgTag;
constexpr Tag urlTag = &LinksStyleKit::drawUrlTag;
constexpr Tag cloudTag = &LinksStyleKit::drawCloudImgTag;
constexpr Tag includeTag = &LinksStyleKit::drawIncludeTag;
constexpr Tag aliasTag = &LinksStyleKit::drawIncludeAliasTag;
constexpr Tag closeGlyph = &CloseBtn::drawCloseButton;

// Fractions of the 21-point design frame, in points.
constexpr double d(double fraction)
{
    return fraction * 21;
}

const Example examples[] = {
    // A tag from 3 to 18 points with a hole about 3.07 across centred near (13.83, 13.83).
    { "link tag", linkTag, QRectF(0, 0, 21, 21), box(3, 3, 18, 18),
        { { 13.83 + 1.9, 13.83 }, { 13.83, 13.83 - 1.9 }, { 7, 7 }, { 17.5, 17.5 }, { 3.3, 8.5 } },
        { { 13.83, 13.83 }, { 13.83 - 1.2, 13.83 }, { 13.83, 13.83 + 1.2 }, { 3.5, 3.5 }, { 4, 15 } } },
    // Twice as wide: the hole becomes an oval 6.13 wide and 3.07 high.
    { "link tag twice as wide", linkTag, QRectF(0, 0, 42, 21), box(6, 3, 36, 18),
        { { 27.66 + 3.4, 13.83 }, { 27.66 - 3.4, 13.83 }, { 27.66, 13.83 + 1.9 } },
        { { 27.66 + 2.8, 13.83 }, { 27.66 - 2.8, 13.83 }, { 27.66, 13.83 + 1.3 } } },
    { "link tag moved", linkTag, QRectF(10, 20, 21, 21), box(13, 23, 28, 38), { { 25.73, 33.83 } },
        { { 23.83, 33.83 } } },
    { "link tag of zero width", linkTag, QRectF(10, 10, 0, 21), QRectF() },
    { "link tag of zero height", linkTag, QRectF(10, 10, 21, 0), QRectF() },

    // The frame, its opening clear, the sun and the mountains painted again inside it.
    { "image tag", imgTag, QRectF(0, 0, 21, 21), box(2.5, 5, 18.5, 16),
        { { d(0.14), d(0.5) }, { d(0.5), d(0.75) }, { d(0.3716), d(0.5888) }, { d(0.55), d(0.45) },
            { d(0.3), d(0.36) } },
        { { d(0.75), d(0.65) }, { d(0.25), d(0.6) }, { d(0.8), d(0.4) }, { d(0.5), d(0.2) } } },
    // Two links that do not touch: the frame's centre lies in the gap between their long arms.
    { "URL tag", urlTag, QRectF(0, 0, 21, 21), box(3.5, 3.5, 17.5, 17.5),
        { { d(0.7606), d(0.7606) }, { d(0.2394), d(0.2394) }, { d(0.4526), d(0.4526) },
            { d(0.5474), d(0.5474) }, { d(0.7133), d(0.5237) } },
        { { 10.5, 10.5 }, { d(0.6659), d(0.6659) }, { d(0.3341), d(0.3341) }, { d(0.2), d(0.8) } } },
    // The cloud reaches furthest, to 0.9323 of the width; it keeps clear of the frame's band.
    { "cloud image tag", cloudTag, QRectF(0, 0, 21, 21), box(d(0.09521), d(0.18925), d(0.9323), d(0.8544)),
        { { d(0.75), d(0.75) }, { d(0.53), d(0.6751) }, { d(0.12), d(0.45) }, { d(0.35), d(0.54) } },
        { { d(0.83), d(0.57) }, { d(0.6), d(0.58) }, { d(0.5), d(0.69) }, { d(0.7), d(0.45) },
            { d(0.9), d(0.3) } } },
    // The page: its inside clear but for the folded corner; the cut corner clear.
    { "include tag", includeTag, QRectF(0, 0, 21, 21), box(4.5, 3.5, 16.5, 17.5),
        { { d(0.64), d(0.7) }, { d(0.24), d(0.3) }, { d(0.5), d(0.8) }, { d(0.5), d(0.19) } },
        { { d(0.4), d(0.5) }, { d(0.7), d(0.5) }, { d(0.78), d(0.82) } } },
    // The page open at its lower left corner, where the arrow enters.
    { "include-alias tag", aliasTag, QRectF(0, 0, 21, 21), box(4.5, 3.5, 16.5, 17.5),
        { { d(0.24), d(0.5) }, { d(0.6), d(0.19) }, { d(0.46), d(0.42) }, { d(0.3), d(0.26) },
            { d(0.64), d(0.7) } },
        { { d(0.24), d(0.33) }, { d(0.3), d(0.19) }, { d(0.6), d(0.4) }, { d(0.78), d(0.82) } } },

    // The ring's band lies between radius 5 and 6 about (6, 6); the cross covers the centre.
    { "close glyph", closeGlyph, QRectF(0, 0, 12, 12), box(0, 0, 12, 12),
        { { 6, 11.5 }, { 6, 0.5 }, { 0.5, 6 }, { 6, 6 }, { 3.6, 3.6 }, { 8.4, 3.6 } },
        { { 6, 10.5 }, { 6, 1.5 }, { 6, 8.5 }, { 3.6, 6 } } },
    // Stretched: the band is 2 points wide at the sides and 1 at the top and bottom.
    { "close glyph twice as wide", closeGlyph, QRectF(0, 0, 24, 12), box(0, 0, 24, 12),
        { { 1, 6 }, { 23, 6 }, { 12, 11.5 }, { 12, 6 } }, { { 2.5, 6 }, { 21.5, 6 }, { 12, 10.5 } } },
    { "close glyph moved", closeGlyph, QRectF(100, 50, 12, 12), box(100, 50, 112, 62), { { 106, 61.5 } },
        { { 106, 60.5 } } },
};

void PrintTo(const Example& example, std::ostream* out)
{
    *out << example.label;
}

class TagArtwork : public ::testing::TestWithParam<Example> { };

TEST_P(TagArtwork, PaintsWhereTheArtworkSays)
{
    const Example& example = GetParam();
    const QRectF window = example.frame.united(example.bounds).adjusted(-3, -3, 3, 3);
    const IconCanvas canvas(
        window, [&](GraphicsContext&) { example.draw(example.frame, ink); }, 16);
    if (example.bounds.isNull())
        EXPECT_TRUE(canvas.isBlank());
    else
        expectBounds(canvas.paintedBounds(), example.bounds, 0.1, example.label);
    for (const QPointF& point : example.painted)
        EXPECT_TRUE(canvas.painted(point.x(), point.y())) << "painted at " << point.x() << ", " << point.y();
    for (const QPointF& point : example.clear)
        EXPECT_TRUE(canvas.clear(point.x(), point.y())) << "clear at " << point.x() << ", " << point.y();
}

INSTANTIATE_TEST_SUITE_P(Glyphery, TagArtwork, ::testing::ValuesIn(examples), [](const auto& parameter) {
    std::string name = parameter.param.label;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
});

TEST(TagGlyphs, EveryGlyphStaysInItsFrameAndATranslucentColourIsEven)
{
    const QColor translucent(0, 0, 0, 102); // black at 40 %, as the filled close button draws it
    for (const Tag tag : { linkTag, imgTag, urlTag, cloudTag, includeTag, aliasTag, closeGlyph }) {
        for (const QRectF& frame : { QRectF(0, 0, 21, 21), QRectF(5, 5, 42, 21), QRectF(0, 0, 12, 30) }) {
            const IconCanvas canvas(
                frame.adjusted(-2, -2, 2, 2), [&](GraphicsContext&) { tag(frame, translucent); }, 8);
            const QRectF bounds = canvas.boundsWhere([](const QColor& c) { return c.alpha() > 0; });
            EXPECT_TRUE(frame.adjusted(-0.13, -0.13, 0.13, 0.13).contains(bounds));
            EXPECT_NEAR(canvas.maximumAlpha(), 0.4, 0.005) << "one fill, no part painted twice";
        }
    }
}

TEST(TagGlyphs, TheCrossOfTheCloseGlyphIsCoveredOnceWhereItsBarsCross)
{
    const IconCanvas canvas(
        QRectF(0, 0, 12, 12),
        [](GraphicsContext&) { CloseBtn::drawCloseButton(QRectF(0, 0, 12, 12), QColor(0, 0, 0, 102)); }, 16);
    EXPECT_NEAR(canvas.alphaAt(6, 6), 0.4, 0.01);
    EXPECT_NEAR(canvas.alphaAt(6, 11.5), 0.4, 0.01);
}

TEST(CharacterHighlight, CirclesAndTheSlashFollowTheFrameWithOnePointLines)
{
    const auto canvasOf = [](const QRectF& frame, const std::function<void(const QRectF&)>& draw) {
        return IconCanvas(
            frame.adjusted(-2, -2, 2, 2), [&](GraphicsContext&) { draw(frame); }, 16);
    };
    const auto full = [](const QRectF& f) { CharacterHighlightStyleKit::drawHighlightcirclefull(f, ink); };
    const auto empty = [](const QRectF& f) { CharacterHighlightStyleKit::drawHighlightcircleempty(f, ink); };
    const auto clear = [](const QRectF& f) { CharacterHighlightStyleKit::drawHighlightclear(f, ink); };

    // Default frame: a filled circle 20 across; an outline from 0.5 to 19.5, one point wide.
    const QRectF design(0, 0, 20, 20);
    expectBounds(canvasOf(design, full).paintedBounds(), design, 0.07, "filled circle");
    EXPECT_TRUE(canvasOf(design, full).painted(10, 10));
    const IconCanvas outlined = canvasOf(design, empty);
    expectBounds(outlined.paintedBounds(), design, 0.07, "outlined circle");
    EXPECT_TRUE(outlined.painted(0.5, 10));
    EXPECT_TRUE(outlined.clear(1.3, 10));
    EXPECT_TRUE(outlined.clear(10, 10));

    // 40 x 40: the outline runs at 1 to 39 and is still one point wide; the slash runs from
    // (6.13, 6.13) to (33, 33), closer to the lower-left corner than to the upper-right one.
    const QRectF larger(0, 0, 40, 40);
    const IconCanvas slashed = canvasOf(larger, clear);
    EXPECT_TRUE(slashed.painted(1, 20));
    EXPECT_TRUE(slashed.clear(0.3, 20));
    EXPECT_TRUE(slashed.clear(1.8, 20));
    for (const double t : { 6.5, 19.57, 32.7 })
        EXPECT_TRUE(slashed.painted(t, t)) << t;
    // The upper end stops inside the ring's line; the lower end pokes just past it.
    EXPECT_TRUE(slashed.clear(34, 34)) << "the slash ends at (33, 33)";
    EXPECT_TRUE(slashed.painted(6.2, 6.2)) << "the slash starts at (6.13, 6.13)";
    EXPECT_TRUE(slashed.clear(5.8, 5.8)) << "the slash starts at (6.13, 6.13)";

    // Not square: ellipses, and the slash between the same fractions is no longer at 45 degrees.
    const QRectF wide(0, 0, 40, 20);
    const IconCanvas stretched = canvasOf(wide, clear);
    expectBounds(stretched.paintedBounds(), box(0.5, 0, 39.5, 20), 0.07, "slashed ellipse");
    EXPECT_TRUE(stretched.painted(19.565, 9.7825));
    EXPECT_TRUE(stretched.clear(15, 15));
    expectBounds(canvasOf(QRectF(14, 3, 12, 12), full).paintedBounds(), QRectF(14, 3, 12, 12), 0.07, "moved");
}

TEST(SelectionPill, IsTwentySixHighAtTheTopAndAsWideAsTheRoundedWidth)
{
    const struct {
        QRectF frame;
        QRectF pill;
    } cases[] = {
        { QRectF(0, 0, 120, 26), QRectF(0, 0, 120, 26) }, { QRectF(0, 0, 200, 40), QRectF(0, 14, 200, 26) },
        { QRectF(0, 0, 120, 20), QRectF(0, -6, 120, 26) }, // overhangs the bottom, not clipped
        { QRectF(0, 0, 100.4, 26), QRectF(0, 0, 100, 26) },
        { QRectF(0, 0, 100.5, 26), QRectF(0, 0, 101, 26) },
        { QRectF(10.25, 5, 50.5, 30), QRectF(10.25, 9, 51, 26) }, // starts at the unrounded x
    };
    for (const auto& test : cases) {
        const IconCanvas canvas(
            test.frame.united(test.pill).adjusted(-2, -2, 2, 2),
            [&](GraphicsContext&) { SelectionPill::drawPill(test.frame, ink); }, 8);
        expectBounds(canvas.paintedBounds(), test.pill, 0.13, "pill");
        // Corners of radius 4: the very corner stays clear, the middle of each side is painted.
        EXPECT_TRUE(canvas.clear(test.pill.right() - 0.3, test.pill.bottom() - 0.3));
        EXPECT_TRUE(canvas.painted(test.pill.center().x(), test.pill.bottom() - 0.3));
    }
}

} // namespace

} // namespace TagGlyphsTests
