#include "sideboard/model/BinCardLook.h"

#include "ui/model/ColorContrast.h"

#include <gtest/gtest.h>

using namespace tw;

namespace BinCardLookTests {

// The card's text reads on its fill in every state; a faded card stays faded only where its
// faded text still reads, else it takes the inactive colours at full strength.
TEST(BinCardLook, FadedWhereItReadsElseTheInactiveColours)
{
    const QColor white(Qt::white), black(Qt::black);
    const QColor blue(0x2c, 0x6a, 0xa8), paleGrey(0xe9, 0xe9, 0xe6), darkGrey(0x33, 0x33, 0x33);
    const QColor sidebar(0xf4, 0xf4, 0xf2), night(0x16, 0x18, 0x1d), nightCard(0x25, 0x29, 0x31);
    const struct {
        const char* name;
        BinCardLook::Colors colors;
        bool selected;
        BinCardLook expected;
    } cases[] = {
        { "selected", { blue, white, paleGrey, darkGrey, sidebar }, true, { blue, white, 1.0 } },
        // White on blue at 0.6 over a pale sidebar is 1.6:1.
        { "unselected on a pale sidebar", { blue, white, paleGrey, darkGrey, sidebar }, false,
            { paleGrey, darkGrey, 1.0 } },
        { "unselected on a dark sidebar", { blue, white, nightCard, QColor(0xc9, 0xce, 0xd6), night }, false,
            { nightCard, QColor(0xc9, 0xce, 0xd6), 1.0 } },
        // Black on white faded is #666 on white, 5.7:1: it stays faded.
        { "faded black on white", { white, black, paleGrey, darkGrey, white }, false, { white, black, 0.6 } },
        // Neither text colour reads on the inactive fill: black does.
        { "unreadable inactive text", { blue, white, paleGrey, white, sidebar }, false,
            { paleGrey, black, 1.0 } },
    };
    for (const auto& row : cases) {
        const BinCardLook look = BinCardLook::forCard(row.colors, row.selected);
        EXPECT_EQ(look.fill, row.expected.fill) << row.name;
        EXPECT_EQ(look.text, row.expected.text) << row.name;
        EXPECT_DOUBLE_EQ(look.opacity, row.expected.opacity) << row.name;
    }
}

} // namespace BinCardLookTests
