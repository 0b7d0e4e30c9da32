/*
 * Measures contrast from what is really painted instead of from the nominal colours. Two sample
 * drawings, a thin antialiased line and a solid square, go through the ratio and the shading
 * functions, which shows that thin strokes need a stronger colour than solid shapes. The last test
 * sends laid-out text through the same measurement. ColorContrast supplies the nominal ratios and
 * luminances to compare with.
 */
#include "ui/model/PaintedContrast.h"
#include "ui/model/ColorContrast.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

using namespace tw;

namespace PaintedContrastTests {

// A stroke half a pixel wide never covers a pixel whole, so it paints lighter than its colour; a
// solid square paints its colour.
const PaintedContrast::Drawing hairline = [](QPainter& painter, const QColor& color) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Around y = 8.5 the pen spans 8.25 to 8.75, so it covers half of pixel row 8 and blends with
    // the ground there.
    painter.setPen(QPen(color, 0.5));
    painter.drawLine(QPointF(2, 8.5), QPointF(14, 8.5));
};
// The edges lie on whole pixels, so no pixel of the square is partly covered.
const PaintedContrast::Drawing block
    = [](QPainter& painter, const QColor& color) { painter.fillRect(QRect(4, 4, 8, 8), color); };
const QSize iconSize(16, 16);

TEST(PaintedContrast, AHairlinePaintsWeakerThanItsColourAndASolidShapeAsStrong)
{
    const QColor grey(0x76, 0x76, 0x76), white(Qt::white);
    const double colour = ColorContrast::ratio(grey, white);
    EXPECT_NEAR(PaintedContrast::paintedRatio(block, iconSize, grey, white), colour, 0.01);
    EXPECT_LT(PaintedContrast::paintedRatio(hairline, iconSize, grey, white), colour - 1);
    // An empty size leaves nothing to paint, and 1 is the lowest ratio two colours can have.
    EXPECT_DOUBLE_EQ(PaintedContrast::paintedRatio(block, QSize(), grey, white), 1.0);
}

TEST(PaintedContrast, ShadedGoesOnlyAsFarAsThePaintedStrokesNeed)
{
    const QColor light(0xf4, 0xf4, 0xf2), chosen(0xdd, 0xe9, 0xf5), dark(0x1e, 0x1f, 0x24);
    const QColor orange(0xe0, 0x7a, 0x3a), grey(0xa0, 0xa0, 0xa0);
    const struct {
        const char* name;
        QColor color;
        QList<QColor> grounds;
        const PaintedContrast::Drawing* drawing;
        double minimum;
    } cases[] = {
        { "a solid shape that reads keeps its colour", QColor(0x55, 0x55, 0x55), { light }, &block, 3 },
        { "a solid shape is shaded as its colour is", grey, { light }, &block, 3 },
        { "a hairline on a light list and its chosen row", orange, { light, chosen }, &hairline, 3 },
        { "a hairline on a dark ground lightens", QColor(0x80, 0x60, 0x40), { dark }, &hairline, 3 },
        { "strokes too thin for any shade end in black", grey, { light }, &hairline, 15 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QColor shaded = PaintedContrast::shaded(c.color, c.grounds, c.minimum, iconSize, *c.drawing);
        // Starts at the highest possible ratio, black on white: (1 + 0.05) / (0 + 0.05) = 21. The
        // loop then keeps the ground with the poorest contrast, since the shade has to read on all
        // of them.
        double weakest = 21;
        for (const QColor& ground : c.grounds)
            weakest = std::min(weakest, PaintedContrast::paintedRatio(*c.drawing, iconSize, shaded, ground));
        // Only the row asking for 15 comes here. Its hairline cannot reach that ratio, so the end
        // colour is checked and the minimum is not.
        if (c.minimum > 10) {
            EXPECT_EQ(shaded, QColor(Qt::black));
            continue;
        }
        EXPECT_GE(weakest, c.minimum);
        if (PaintedContrast::paintedRatio(*c.drawing, iconSize, c.color, c.grounds.first()) >= c.minimum) {
            EXPECT_EQ(shaded, c.color);
        } else {
            // Darker on a light ground, lighter on a dark one.
            const QColor first = c.grounds.first();
            // Around 0.18 black and white contrast about equally with a ground: 1.05 / 0.23 and
            // 0.23 / 0.05 are both near 4.6. Above it there is more room towards black, below it
            // towards white.
            const bool darker = ColorContrast::relativeLuminance(first) > 0.18;
            EXPECT_EQ(
                ColorContrast::relativeLuminance(shaded) < ColorContrast::relativeLuminance(c.color), darker);
        }
    }
}

TEST(PaintedContrast, TextIsDrawnWhereItsLayoutPutsIt)
{
    QFont font;
    // A size in pixels keeps the layout independent of the screen's resolution.
    font.setPixelSize(12);
    const PaintedContrast::Glyph glyph = PaintedContrast::text(u"Click here to edit"_qs, font, Qt::AlignLeft);
    ASSERT_FALSE(glyph.size.isEmpty());
    EXPECT_GE(glyph.size.width(), QFontMetrics(font).horizontalAdvance(u"Click here to edit"_qs));
    // Black text on white shows dark pixels wherever it is placed.
    EXPECT_GT(PaintedContrast::paintedRatio(glyph.drawing, glyph.size, Qt::black, Qt::white), 4.5);
}

} // namespace PaintedContrastTests
