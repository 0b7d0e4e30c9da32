/*
 * Checks the reading of hex colour texts and the writing of colours back to text. The first test
 * runs a table through colorFromHex with alpha 0.25 and expects either exact components or the
 * grey fallback, which carries the same alpha. The second hands colours to hexString, most of them
 * made by colorFromHex, and compares the text.
 */
#include "common/ColorHex.h"

#include <gtest/gtest.h>

using namespace tw;

TEST(ColorHexTest, ReadsHexTexts)
{
    // Three digits are doubled, so #a00 gives 0xaa = 170. A component is read up to its first
    // non-hex character: 1G gives 1, GG gives 0. After the trimming and the loss of one #, the
    // rows whose length is neither three nor six expect the grey.
    const struct {
        QString text;
        int red, green, blue; // -1: the 0.5 grey
    } cases[] = {
        { QStringLiteral("#FFF"), 255, 255, 255 },
        { QStringLiteral("fff"), 255, 255, 255 },
        { QStringLiteral("  #ffffff\t"), 255, 255, 255 },
        { QStringLiteral("FFFFFF"), 255, 255, 255 },
        { QStringLiteral("\u00a0#2FAAD1\u3000"), 0x2f, 0xaa, 0xd1 }, // space separators count as spaces
        { QStringLiteral("#a00"), 170, 0, 0 },
        { QStringLiteral("#ccc"), 204, 204, 204 },
        { QStringLiteral("GGGGGG"), 0, 0, 0 },
        { QStringLiteral("1G2H3I"), 1, 2, 3 },
        { QStringLiteral("12 4 6"), 0x12, 0, 0 }, // a component starting with a space reads 0
        { QString(), -1, -1, -1 },
        { QStringLiteral("#FFFFFF80"), -1, -1, -1 },
        { QStringLiteral("##FFFFFF"), -1, -1, -1 },
        { QStringLiteral("FFFFFF\n"), -1, -1, -1 },
        { QStringLiteral("FFFFFF\u2028"), -1, -1, -1 },
        { QStringLiteral("#FFFF"), -1, -1, -1 },
        { QStringLiteral("#"), -1, -1, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QColor color = colorFromHex(c.text, 0.25);
        ASSERT_TRUE(color.isValid());
        if (c.red < 0) {
            EXPECT_NEAR(color.redF(), 0.5, 1e-4);
            EXPECT_NEAR(color.greenF(), 0.5, 1e-4);
            EXPECT_NEAR(color.blueF(), 0.5, 1e-4);
        } else {
            EXPECT_EQ(color.red(), c.red);
            EXPECT_EQ(color.green(), c.green);
            EXPECT_EQ(color.blue(), c.blue);
            // QColor keeps 16 bits per component, and 255 * 257 = 65535, so n / 255.0 is held
            // exactly; 0.5 and 0.25 are not, hence their wider tolerance.
            EXPECT_NEAR(color.redF(), c.red / 255.0, 1e-6);
        }
        EXPECT_NEAR(color.alphaF(), 0.25, 1e-4);
    }
    EXPECT_NEAR(colorFromHex(QStringLiteral("fff"), 1.0).alphaF(), 1.0, 1e-6);
}

TEST(ColorHexTest, WritesSixLowercaseDigitsWithoutAlpha)
{
    EXPECT_EQ(hexString(colorFromHex(QStringLiteral("2FAAD1"), 1.0)), QStringLiteral("#2faad1"));
    EXPECT_EQ(hexString(QColor(Qt::white)), QStringLiteral("#ffffff"));
    EXPECT_EQ(hexString(colorFromHex(QStringLiteral("#a00"), 0.3)), QStringLiteral("#aa0000"));
    EXPECT_EQ(
        hexString(colorFromHex(QStringLiteral("bogus"), 1.0)), QStringLiteral("#808080")); // 127.5 rounds up
    EXPECT_EQ(hexString(QColor::fromHsv(120, 255, 255)), QStringLiteral("#00ff00"));
    EXPECT_EQ(hexString(QColor()), QString());
}
