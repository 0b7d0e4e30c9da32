/*
 * Covers how a Theme starts out and how dictionaries read from theme files change it. A fresh
 * theme is fully populated, and loadDataFromDictionary then overwrites only the members it finds
 * and accepts. The tests therefore compare either with the built-in values or with what an earlier
 * load left behind. The tables list file keys and property names literally, and their sizes are
 * held against Theme::colorCount so that they stay complete.
 */
#include "ui/model/Theme.h"
#include "common/ColorHex.h"

#include <gtest/gtest.h>

#include <QVariantList>

using namespace tw;

namespace {

// Takes channels from 0 to 255 and scales them to the 0 to 1 range of fromRgbF, with full opacity.
QColor rgb(int red, int green, int blue)
{
    return QColor::fromRgbF(red / 255.0, green / 255.0, blue / 255.0, 1);
}

// Takes a fraction because some defaults do not fall on an 8-bit step: 0.5 lies between 127 and
// 128 of 255, and QColor's == would notice the rounding. Two thirds is exactly 170, or 0xaa.
QColor grey(qreal level)
{
    return QColor::fromRgbF(level, level, level, 1);
}

void expectSameColours(const Theme& actual, const Theme& expected)
{
    // Walks the theme's own field table, so a colour added there is compared without a change
    // here. The property name in the message tells which one differed.
    for (const Theme::ColorField& field : Theme::colorFields())
        EXPECT_EQ(actual.color(field.color), expected.color(field.color)) << qPrintable(field.propertyName);
}

} // namespace

TEST(Theme, FreshThemeIsTheLightDefaultWithTheBuiltInColours)
{
    const Theme theme;
    EXPECT_EQ(theme.name(), u"Default");
    EXPECT_EQ(theme.mode(), ThemeDisplayMode::light);
    EXPECT_TRUE(theme.font().isSystemFont());
    EXPECT_EQ(theme.font().pointSize(), 17);

    const QColor black = grey(0), white = grey(1), mid = grey(0.5), light = grey(2.0 / 3.0);
    const QColor red = rgb(255, 0, 0), green = rgb(0, 255, 0), blue = rgb(0, 0, 255),
                 yellow = rgb(255, 255, 0);
    // Pairs each property name with its built-in colour. The expected values are written out
    // instead of being taken from a Theme, so a changed default shows up.
    const std::pair<const char*, QColor> expected[] = {
        { "textColor", black },
        { "backgroundColor", white },
        { "synopsisColor", mid },
        { "sidebarBackgroundColor", white },
        { "sidebarTextColor", black },
        { "sidebarBorderColor", light },
        { "borderColor", light },
        { "insertionPointColor", mid },
        { "sectionHeaderColor", rgb(0xaa, 0, 0) },
        { "sceneHeaderColor", rgb(0, 0, 0xaa) },
        { "markupColor", rgb(0xcc, 0xcc, 0xcc) },
        { "invisiblesColor", rgb(0xee, 0xee, 0xee) },
        { "flashBackgroundColor", yellow },
        { "textSelectionColor", rgb(0, 0xaa, 0) },
        { "linkColor", blue },
        { "notesColor", black },
        { "themePrimaryColor", red },
        { "themeSecondaryColor", green },
        { "inactiveColor", light },
        { "binActiveBackgroundColor", green },
        { "binInactiveBackgroundColor", green },
        { "binInactiveTextColor", green },
        { "binActiveTextColor", red },
        { "cellSelectionColor", white },
        { "codeBlockTextColor", yellow },
        { "codeBlockBackgroundColor", green },
        { "highlightTextColor", green },
        { "highlightBackgroundColor", blue },
        { "characterHighlightingTextColor", red },
    };
    // A colour added to Theme fails here until it gets a row in the table above.
    ASSERT_EQ(std::size(expected), std::size_t(Theme::colorCount));
    for (const auto& [name, colour] : expected) {
        // An unknown name yields an empty optional. The assertion that follows ends the test
        // before it could be dereferenced.
        const std::optional<QColor> actual = theme.colorNamed(QString::fromLatin1(name));
        ASSERT_TRUE(actual) << name;
        EXPECT_EQ(*actual, colour) << name;
    }
}

TEST(Theme, MembersApplyOneByOneAndWrongTypesAreIgnored)
{
    // One dictionary and the check to run on a fresh theme after loading it. The text in what
    // names the case in failure output.
    struct Case {
        const char* what;
        QVariantMap object;
        std::function<void(const Theme&)> check;
    };
    // Must outlive the cases, since two of the lambdas hold it by reference.
    const Theme defaults;
    // Values of the wrong type leave the default alone, while badly formed strings still have an
    // effect. "#123" doubles each digit to 11 22 33. "#12345" has an unusable length and gives mid
    // grey, not the black default. "1G2H3I" gives 1, 2 and 3, one for each pair of characters,
    // with the non-hex letters dropped. The mode is matched exactly, so "Dark" leaves the theme
    // light.
    const Case cases[] = {
        { "empty object", {},
            [&](const Theme& theme) {
                EXPECT_EQ(theme.name(), u"Default");
                EXPECT_EQ(theme.mode(), ThemeDisplayMode::light);
                expectSameColours(theme, defaults);
            } },
        { "mode dark", { { QStringLiteral("mode"), QStringLiteral("dark") } },
            [](const Theme& theme) { EXPECT_EQ(theme.mode(), ThemeDisplayMode::dark); } },
        { "mode Dark, capital D", { { QStringLiteral("mode"), QStringLiteral("Dark") } },
            [](const Theme& theme) { EXPECT_EQ(theme.mode(), ThemeDisplayMode::light); } },
        { "mode the number 1", { { QStringLiteral("mode"), 1 } },
            [](const Theme& theme) { EXPECT_EQ(theme.mode(), ThemeDisplayMode::light); } },
        { "three-digit colour", { { QStringLiteral("text_color"), QStringLiteral("#123") } },
            [](const Theme& theme) { EXPECT_EQ(theme.textColor(), rgb(0x11, 0x22, 0x33)); } },
        { "five-digit colour", { { QStringLiteral("text_color"), QStringLiteral("#12345") } },
            [](const Theme& theme) { EXPECT_EQ(theme.textColor(), grey(0.5)); } },
        { "colour as a number", { { QStringLiteral("text_color"), 5 } },
            [](const Theme& theme) { EXPECT_EQ(theme.textColor(), grey(0)); } },
        { "colour as null and as a list",
            { { QStringLiteral("link_color"), QVariant::fromValue(nullptr) },
                { QStringLiteral("notes_color"), QVariantList { QStringLiteral("#fff") } } },
            [](const Theme& theme) {
                // Blue and black are the defaults of these two fields. The list holds a valid
                // white, but it is not unwrapped.
                EXPECT_EQ(theme.linkColor(), rgb(0, 0, 255));
                EXPECT_EQ(theme.notesColor(), grey(0));
            } },
        { "non-hex digits", { { QStringLiteral("theme_primary"), QStringLiteral("1G2H3I") } },
            [](const Theme& theme) { EXPECT_EQ(theme.themePrimaryColor(), rgb(1, 2, 3)); } },
        { "name as a number", { { QStringLiteral("name"), 3 } },
            [](const Theme& theme) { EXPECT_EQ(theme.name(), u"Default"); } },
        { "name and an unknown key",
            { { QStringLiteral("name"), QStringLiteral("Dusk") },
                { QStringLiteral("font"), QStringLiteral("x") },
                { QStringLiteral("textColor"), QStringLiteral("#fff") } },
            [&](const Theme& theme) {
                EXPECT_EQ(theme.name(), u"Dusk");
                // "textColor" is the property name, not the file key "text_color", so its white is
                // ignored and the text stays black. The unknown "font" key changes nothing either,
                // while the name beside them is still applied.
                expectSameColours(theme, defaults);
                EXPECT_EQ(theme.font(), defaults.font());
            } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Built anew for each case, because a load keeps what it does not set and one case would
        // leak into the next.
        Theme theme;
        theme.loadDataFromDictionary(test.object);
        test.check(theme);
    }
}

TEST(Theme, EveryColourKeyOfAThemeFileSetsItsOwnField)
{
    // Spelled out here, apart from the code's table, so a mistyped key shows.
    const std::pair<const char*, const char*> keys[] = {
        { "text_color", "textColor" },
        { "background_color", "backgroundColor" },
        { "synopsis_color", "synopsisColor" },
        { "sidebar_background_color", "sidebarBackgroundColor" },
        { "sidebar_text_color", "sidebarTextColor" },
        { "sidebar_border_color", "sidebarBorderColor" },
        { "border_color", "borderColor" },
        { "insertion_point_color", "insertionPointColor" },
        { "section_header_color", "sectionHeaderColor" },
        { "scene_header_color", "sceneHeaderColor" },
        { "markup_color", "markupColor" },
        { "invisibles_color", "invisiblesColor" },
        { "flash_background_color", "flashBackgroundColor" },
        { "text_selection_color", "textSelectionColor" },
        { "link_color", "linkColor" },
        { "notes_color", "notesColor" },
        { "theme_primary", "themePrimaryColor" },
        { "theme_secondary", "themeSecondaryColor" },
        { "inactive", "inactiveColor" },
        { "bin_active_background_color", "binActiveBackgroundColor" },
        { "bin_inactive_background_color", "binInactiveBackgroundColor" },
        { "bin_inactive_text_color", "binInactiveTextColor" },
        { "bin_active_text_color", "binActiveTextColor" },
        { "cell_selection_color", "cellSelectionColor" },
        { "code_block_text_color", "codeBlockTextColor" },
        { "code_block_background_color", "codeBlockBackgroundColor" },
        { "highlight_text_color", "highlightTextColor" },
        { "highlight_background_color", "highlightBackgroundColor" },
        { "character_highlighting_text_color", "characterHighlightingTextColor" },
    };
    // Together with the distinct values below, this makes sure that no colour field goes without a
    // key.
    ASSERT_EQ(std::size(keys), std::size_t(Theme::colorCount));
    QVariantMap object;
    int index = 1;
    // Numbers the keys in table order as six hex digits: the first gets #000001, the sixteenth
    // #000010 and the last, the 29th, #00001d. No two are alike, so swapped keys show, and none
    // equals a built-in default, so an ignored key shows too.
    for (const auto& [key, property] : keys)
        object.insert(QString::fromLatin1(key), QStringLiteral("#%1").arg(index++, 6, 16, QLatin1Char('0')));
    Theme theme;
    theme.loadDataFromDictionary(object);
    // Restarts the numbering. Both loops must walk the array in the same order, because the map
    // itself sorts its keys and does not keep the order of insertion.
    index = 1;
    for (const auto& [key, property] : keys) {
        const std::optional<QColor> colour = theme.colorNamed(QString::fromLatin1(property));
        ASSERT_TRUE(colour) << property;
        // Compares in the same form the value was written in, with a hash, lower case and padded
        // to six digits. The message gives the file key, which is where a typing mistake would be.
        EXPECT_EQ(hexString(*colour), QStringLiteral("#%1").arg(index++, 6, 16, QLatin1Char('0'))) << key;
    }
}

TEST(Theme, LaterObjectsKeepWhatTheyDoNotSet)
{
    Theme theme;
    // Sets a mode and a link colour that differ from the defaults, light and blue. If the second
    // load reset the theme, both would visibly fall back.
    theme.loadDataFromDictionary({ { QStringLiteral("name"), QStringLiteral("First") },
        { QStringLiteral("mode"), QStringLiteral("dark") },
        { QStringLiteral("link_color"), QStringLiteral("#a00") } });
    // Names only two members, one of them already set. The colour has no leading hash and must
    // still be read as white.
    theme.loadDataFromDictionary({ { QStringLiteral("name"), QStringLiteral("Second") },
        { QStringLiteral("text_color"), QStringLiteral("fff") } });
    EXPECT_EQ(theme.name(), u"Second");
    // The second dictionary has no mode, so dark can only come from the first load. The link
    // colour below survives in the same way, with "#a00" read as aa 00 00.
    EXPECT_EQ(theme.mode(), ThemeDisplayMode::dark);
    EXPECT_EQ(theme.linkColor(), rgb(0xaa, 0, 0));
    EXPECT_EQ(theme.textColor(), grey(1));
}
