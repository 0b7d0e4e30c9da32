/*
 * Checks the contrast arithmetic first and then the palettes built on it. Literal colour pairs pin
 * down ratio, readable and shaded. The last test then uses ratio and composited as measuring tools
 * on the colours ThemePalette derives from real themes. A wrong ratio would therefore make the
 * theme checks meaningless too. The shared threshold is 4.5.
 */
#include "ui/model/ThemePalette.h"
#include "ui/model/ColorContrast.h"
#include "ui/model/Theme.h"
#include "ui/model/ThemeController.h"

#include "support/ShippedThemes.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tw;

namespace ThemePaletteTests {

TEST(ColorContrast, RatiosOfOpaqueAndTranslucentColours)
{
    // Ratios run from 1, for two equal colours, to 21 for black against white, whichever of the
    // two is in front. A translucent foreground is blended over the background before it is
    // measured, so fully transparent black on white gives 1, not 21.
    const struct {
        QColor foreground;
        QColor background;
        double ratio;
    } cases[] = {
        { Qt::black, Qt::white, 21.0 },
        { Qt::white, Qt::black, 21.0 },
        { QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77), 1.0 },
        // The pair that was unreadable: white text on a pale blue selection.
        { Qt::white, QColor(0xcf, 0xe4, 0xf7), 1.30 },
        { QColor(0x76, 0x76, 0x76), Qt::white, 4.54 },
        // Black at half strength on white is the grey it paints.
        { QColor(0, 0, 0, 128), Qt::white, 4.00 },
        { QColor(0, 0, 0, 0), Qt::white, 1.0 },
    };
    for (const auto& row : cases)
        EXPECT_NEAR(ColorContrast::ratio(row.foreground, row.background), row.ratio, 0.01) << qPrintable(
            row.foreground.name(QColor::HexArgb)) << " on " << qPrintable(row.background.name());
}

TEST(ColorContrast, ReadableKeepsALegibleColourAndOtherwiseTakesTheFallback)
{
    // White on pale reaches only 1.30, so the second row must give up its preferred colour. In the
    // third row the grey fallback also fails on white, at about 2.85, and black wins with 21.
    const QColor white(Qt::white), black(Qt::black), red(Qt::red), pale(0xcf, 0xe4, 0xf7);
    const QColor dark(0x1a, 0x1a, 0x1a), midnight(0x16, 0x18, 0x1d);
    const struct {
        QColor preferred;
        QColor fallback;
        QColor background;
        QColor expected;
    } cases[] = {
        { dark, white, pale, dark },
        { white, dark, pale, dark },
        // Neither reads (red on white is 4:1): the plainer of black and white.
        { red, QColor(0x99, 0x99, 0x99), white, black },
        { QColor(0x35, 0x68, 0x78), QColor(0xd6, 0xd9, 0xde), midnight, QColor(0xd6, 0xd9, 0xde) },
    };
    for (const auto& row : cases)
        EXPECT_EQ(ColorContrast::readable(row.preferred, row.fallback, row.background), row.expected)
            << qPrintable(row.preferred.name()) << " on " << qPrintable(row.background.name());
}

TEST(ColorContrast, ShadedKeepsTheHueAndMovesAwayFromTheBackgroundUntilItReads)
{
    const QColor blue(0x2f, 0xaa, 0xd1), light(0xef, 0xef, 0xef), dark(0x16, 0x18, 0x1d);
    EXPECT_EQ(ColorContrast::shaded(blue, dark), blue) << "reads already";
    // Mid grey is the hard case: white on 0x80 reaches only about 3.95 while black reaches about
    // 5.3, so the colour has to get darker there to pass 4.5.
    for (const QColor& background : { light, dark, QColor(0x80, 0x80, 0x80) }) {
        const QColor shaded = ColorContrast::shaded(QColor(0x35, 0x68, 0x78), background);
        EXPECT_GE(ColorContrast::ratio(shaded, background), 4.5) << qPrintable(background.name());
        // hslHueF runs from 0 to 1 and is -1 for a colour without hue, so ending at plain black or
        // white would fail here.
        EXPECT_NEAR(shaded.hslHueF(), QColor(0x35, 0x68, 0x78).hslHueF(), 0.02)
            << qPrintable(background.name());
    }
    const QColor onLight = ColorContrast::shaded(blue, light);
    EXPECT_GE(ColorContrast::ratio(onLight, light), 4.5);
    EXPECT_LT(onLight.lightnessF(), blue.lightnessF());
}

// The colours the palettes hand out read on the surfaces they are handed out for, in every
// shipped theme, and in the built-in one whose defaults are not chosen to match.
TEST(ThemePalette, SelectionSearchFieldAndWindowTextReadInEveryTheme)
{
    // The default-constructed theme plus four shipped ones make the five asserted below. The
    // assertion also stops an empty listing from passing unnoticed.
    QList<Theme> themes { Theme() };
    for (const ListedTheme& listed : TestSupport::shippedThemes())
        themes.append(listed.theme);
    ASSERT_EQ(themes.size(), 5);
    for (const Theme& theme : themes) {
        SCOPED_TRACE(qPrintable(theme.name()));
        // Flattened first, because the selection colour may carry alpha and the text is read
        // against the blended result.
        const QColor selection
            = ColorContrast::composited(theme.textSelectionColor(), theme.backgroundColor());
        EXPECT_GE(ColorContrast::ratio(ThemePalette::selectedText(theme), selection), 4.5);

        const ThemePalette::SearchFieldColors field = ThemePalette::searchField(theme);
        EXPECT_GE(ColorContrast::ratio(field.text, field.fill), 4.5);
        EXPECT_NE(field.fill, theme.binActiveBackgroundColor());
        EXPECT_EQ(field.border, theme.sidebarBorderColor());

        const QPalette window = ThemePalette::window(theme);
        // Both groups are checked, so text stays readable when the window loses focus.
        for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
            EXPECT_GE(ColorContrast::ratio(
                          window.color(group, QPalette::WindowText), window.color(group, QPalette::Window)),
                4.5);
            EXPECT_GE(ColorContrast::ratio(
                          window.color(group, QPalette::Text), window.color(group, QPalette::Base)),
                4.5);
            EXPECT_GE(ColorContrast::ratio(window.color(group, QPalette::HighlightedText),
                          ColorContrast::composited(
                              window.color(group, QPalette::Highlight), window.color(group, QPalette::Base))),
                4.5);
        }
    }
    // A light theme keeps the search field white; a dark one takes its editor background.
    for (const ListedTheme& listed : TestSupport::shippedThemes()) {
        // The built-in theme is left out of this loop; only the shipped ones have their exact fill
        // pinned.
        const QColor fill = ThemePalette::searchField(listed.theme).fill;
        EXPECT_EQ(fill,
            listed.theme.mode() == ThemeDisplayMode::light ? QColor(Qt::white)
                                                           : listed.theme.backgroundColor())
            << qPrintable(listed.name);
    }
}

} // namespace ThemePaletteTests
