#include "ui/model/ActionButtonStyle.h"
#include "ui/model/ColorContrast.h"
#include "ui/model/Theme.h"
#include "ui/model/ThemeController.h"

#include "support/ShippedThemes.h"
#include "ui/model/ThemePalette.h"

#include "common/ColorHex.h"
#include "panels/model/GenderAnalysisModel.h"
#include "text/model/SelectionColors.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

using namespace tw;

namespace ThemeLegibilityTests {

constexpr double text = ColorContrast::readableRatio;
constexpr double control = ThemePalette::controlRatio;

// One thing a widget draws in theme colours: what is drawn, on what, and the least contrast it
// needs (text 4.5:1; icons, frames and focus rings 3:1). A translucent colour is measured as
// painted over its ground.
struct Pair {
    const char* what;
    std::function<QColor(const Theme&)> drawn;
    std::function<QColor(const Theme&)> ground;
    double minimum;
};

QPalette windowPalette(const Theme& theme)
{
    return ThemePalette::window(theme);
}

QColor role(const Theme& theme, QPalette::ColorRole which)
{
    return windowPalette(theme).color(QPalette::Active, which);
}

QColor selection(const Theme& theme)
{
    return ColorContrast::composited(theme.textSelectionColor(), theme.backgroundColor());
}

QColor selectedColour(const Theme& theme, const QColor& own)
{
    return SelectionColors::shownColour(own, selection(theme), ThemePalette::selectedText(theme));
}

const std::vector<Pair>& drawnPairs()
{
    using T = const Theme&;
    static const std::vector<Pair> pairs = {
        // The editor.
        { "text", [](T t) { return t.textColor(); }, [](T t) { return t.backgroundColor(); }, text },
        { "mark-up", [](T t) { return t.markupColor(); }, [](T t) { return t.backgroundColor(); }, text },
        { "synopsis", [](T t) { return t.synopsisColor(); }, [](T t) { return t.backgroundColor(); }, text },
        { "scene header", [](T t) { return t.sceneHeaderColor(); }, [](T t) { return t.backgroundColor(); },
            text },
        { "section header", [](T t) { return t.sectionHeaderColor(); },
            [](T t) { return t.backgroundColor(); }, text },
        { "note", [](T t) { return t.notesColor(); }, [](T t) { return t.backgroundColor(); }, text },
        { "link", [](T t) { return t.linkColor(); }, [](T t) { return t.backgroundColor(); }, text },
        { "code block", [](T t) { return t.codeBlockTextColor(); },
            [](T t) { return t.codeBlockBackgroundColor(); }, text },
        { "highlighted text", [](T t) { return t.highlightTextColor(); },
            [](T t) { return t.highlightBackgroundColor(); }, text },
        { "found text on its flash", [](T t) { return t.textColor(); },
            [](T t) { return t.flashBackgroundColor(); }, text },
        { "selected text", [](T t) { return ThemePalette::selectedText(t); },
            [](T t) { return ColorContrast::composited(t.textSelectionColor(), t.backgroundColor()); },
            text },
        // Selected text keeps its own colour only where that reads on the selection.
        { "selected mark-up", [](T t) { return selectedColour(t, t.markupColor()); }, selection, text },
        { "selected synopsis", [](T t) { return selectedColour(t, t.synopsisColor()); }, selection, text },
        { "selected scene header", [](T t) { return selectedColour(t, t.sceneHeaderColor()); }, selection,
            text },
        { "selected section header", [](T t) { return selectedColour(t, t.sectionHeaderColor()); }, selection,
            text },
        { "selected note", [](T t) { return selectedColour(t, t.notesColor()); }, selection, text },
        { "selected link", [](T t) { return selectedColour(t, t.linkColor()); }, selection, text },
        { "line numbers", [](T t) { return ThemePalette::lineNumbers(t); },
            [](T t) { return t.backgroundColor(); }, text },
        { "insertion point", [](T t) { return t.insertionPointColor(); },
            [](T t) { return t.backgroundColor(); }, control },
        // The toolbar and the preview's bar (both on the editor's background).
        { "toolbar glyph",
            [](T t) { return ThemePalette::onGround(t.inactiveColor(), t.backgroundColor(), control); },
            [](T t) { return t.backgroundColor(); }, control },
        { "toolbar glyph, active",
            [](T t) { return ThemePalette::onGround(t.themePrimaryColor(), t.backgroundColor(), control); },
            [](T t) { return t.backgroundColor(); }, control },
        { "sprint bar, idle", [](T t) { return ThemePalette::toolbarGlyph(t); },
            [](T t) { return t.backgroundColor(); }, control },
        { "stylesheet label",
            [](T t) { return ThemePalette::onGround(t.inactiveColor(), t.backgroundColor()); },
            [](T t) { return t.backgroundColor(); }, text },
        { "stylesheet label, popover shown",
            [](T t) { return ThemePalette::onGround(t.themePrimaryColor(), t.backgroundColor()); },
            [](T t) { return t.backgroundColor(); }, text },
        { "Save As PDF",
            [](T t) {
                return ThemePalette::captionOnFills({ t.themePrimaryColor(), t.themeSecondaryColor() });
            },
            [](T t) { return t.themeSecondaryColor(); }, text },
        { "Save As PDF, pressed",
            [](T t) {
                return ThemePalette::captionOnFills({ t.themePrimaryColor(), t.themeSecondaryColor() });
            },
            [](T t) { return t.themePrimaryColor(); }, text },
        // The side panels.
        { "sidebar text", [](T t) { return t.sidebarTextColor(); },
            [](T t) { return t.sidebarBackgroundColor(); }, text },
        { "sidebar tab, eye, export and add-card icons, idle",
            [](T t) { return ThemePalette::sidebarGlyph(t); }, [](T t) { return t.sidebarBackgroundColor(); },
            control },
        { "sidebar tab, chosen, the dot under it, the eye with its popover open",
            [](T t) { return ThemePalette::sidebarGlyphActive(t); },
            [](T t) { return t.sidebarBackgroundColor(); }, control },
        { "navigator note row (small italic)", [](T t) { return ThemePalette::navigatorNote(t); },
            [](T t) { return t.sidebarBackgroundColor(); }, ThemePalette::thinTextRatio },
        { "navigator link, picture and include icons", [](T t) { return ThemePalette::navigatorIcon(t); },
            [](T t) { return t.sidebarBackgroundColor(); }, control },
        { "navigator icons on the chosen row", [](T t) { return ThemePalette::navigatorIcon(t); },
            [](T t) { return t.cellSelectionColor(); }, control },
        { "panel message (nothing to show)", [](T t) { return ThemePalette::panelPlaceholder(t); },
            [](T t) { return t.sidebarBackgroundColor(); }, text },
        { "scratchpad's Click here to edit (small italic)",
            [](T t) { return ThemePalette::placeholderPrompt(t); },
            [](T t) { return t.sidebarBackgroundColor(); }, ThemePalette::thinTextRatio },
        { "goal count", [](T t) { return ThemePalette::goalCount(t, false); },
            [](T t) { return t.sidebarBackgroundColor(); }, text },
        { "goal count, goal reached", [](T t) { return ThemePalette::goalCount(t, true); },
            [](T t) { return t.sidebarBackgroundColor(); }, text },
        { "chosen sidebar cell", [](T t) { return t.sidebarTextColor(); },
            [](T t) { return t.cellSelectionColor(); }, text },
        { "bin card", [](T t) { return t.binInactiveTextColor(); },
            [](T t) { return t.binInactiveBackgroundColor(); }, text },
        { "chosen bin card", [](T t) { return t.binActiveTextColor(); },
            [](T t) { return t.binActiveBackgroundColor(); }, text },
        { "selected folder-window row", [](T t) { return ThemePalette::chosenRowText(t); },
            [](T t) { return t.binActiveBackgroundColor(); }, text },
        { "Set Goal and View All",
            [](T t) { return ThemePalette::onGround(t.themeSecondaryColor(), t.sidebarBackgroundColor()); },
            [](T t) { return t.sidebarBackgroundColor(); }, text },
        { "search field text", [](T t) { return ThemePalette::searchField(t).text; },
            [](T t) { return ThemePalette::searchField(t).fill; }, text },
        // Windows of standard controls (Preferences, the Characters window, sheets).
        { "window caption", [](T t) { return role(t, QPalette::WindowText); },
            [](T t) { return role(t, QPalette::Window); }, text },
        { "list and field text", [](T t) { return role(t, QPalette::Text); },
            [](T t) { return role(t, QPalette::Base); }, text },
        { "button caption", [](T t) { return role(t, QPalette::ButtonText); },
            [](T t) { return role(t, QPalette::Button); }, text },
        { "selected row", [](T t) { return role(t, QPalette::HighlightedText); },
            [](T t) {
                return ColorContrast::composited(role(t, QPalette::Highlight), role(t, QPalette::Base));
            },
            text },
        { "link in a window", [](T t) { return role(t, QPalette::Link); },
            [](T t) { return role(t, QPalette::Base); }, text },
        { "check-box frame on the window", [](T t) { return ThemePalette::controlFrame(windowPalette(t)); },
            [](T t) { return role(t, QPalette::Window); }, control },
        { "check-box frame on its fill", [](T t) { return ThemePalette::controlFrame(windowPalette(t)); },
            [](T t) { return role(t, QPalette::Base); }, control },
        { "focus ring", [](T t) { return ThemePalette::focusRing(windowPalette(t)); },
            [](T t) { return role(t, QPalette::Window); }, control },
    };
    return pairs;
}

// Every text and control a widget draws in theme colours reads on its ground in every shipped
// theme.
TEST(ThemeLegibility, EveryDrawnPairReadsInEveryShippedTheme)
{
    const QList<ListedTheme> themes = TestSupport::shippedThemes();
    ASSERT_EQ(themes.size(), 4);
    for (const ListedTheme& listed : themes) {
        for (const Pair& pair : drawnPairs()) {
            const QColor drawn = pair.drawn(listed.theme);
            const QColor ground = pair.ground(listed.theme);
            EXPECT_GE(ColorContrast::ratio(drawn, ground), pair.minimum)
                << qPrintable(listed.name) << ", " << pair.what << ": "
                << qPrintable(drawn.name(QColor::HexArgb)) << " on " << qPrintable(ground.name());
        }
    }
}

// The derived colours read for any theme, also one whose colours were never chosen to match:
// the built-in fallback and one whose every colour is the same mid grey.
TEST(ThemeLegibility, DerivedColoursReadInAnyTheme)
{
    Theme grey;
    for (int which = 0; which < Theme::colorCount; ++which)
        grey.setColor(Theme::Color(which), QColor(0x80, 0x80, 0x80));
    for (const Theme& theme : { Theme(), grey }) {
        const QPalette palette = ThemePalette::window(theme);
        const QColor window = palette.color(QPalette::Window);
        const QColor base = palette.color(QPalette::Base);
        EXPECT_GE(ColorContrast::ratio(ThemePalette::controlFrame(palette), window), control);
        EXPECT_GE(ColorContrast::ratio(ThemePalette::controlFrame(palette), base), control);
        EXPECT_GE(ColorContrast::ratio(ThemePalette::focusRing(palette), window), control);
        EXPECT_GE(ColorContrast::ratio(ThemePalette::lineNumbers(theme), theme.backgroundColor()), text);
        EXPECT_GE(ColorContrast::ratio(ThemePalette::chosenRowText(theme), theme.binActiveBackgroundColor()),
            ColorContrast::ratio(theme.sidebarTextColor(), theme.binActiveBackgroundColor()));
    }
}

TEST(ThemeLegibility, CaptionOnFillsReadsOnEveryFill)
{
    const struct {
        std::vector<QColor> fills;
        QColor caption;
    } cases[] = {
        { { QColor(0x1f, 0x4e, 0x79) }, Qt::white },
        { { QColor(0xf0, 0xc0, 0x40) }, Qt::black },
        // White reads on the dark fill but not on the pale one: black reads better on the worst.
        { { QColor(0x1f, 0x4e, 0x79), QColor(0x9a, 0xc8, 0xe8) }, Qt::black },
    };
    for (const auto& row : cases) {
        QColor caption;
        if (row.fills.size() == 1)
            caption = ThemePalette::captionOnFills({ row.fills[0] });
        else
            caption = ThemePalette::captionOnFills({ row.fills[0], row.fills[1] });
        EXPECT_EQ(caption, row.caption) << qPrintable(row.fills.front().name());
    }
}

// Colours fixed by value for one look, kept whatever they measure on their ground: the accent
// buttons of the launch window ("2faad1" with a white caption), the sprint's Go/Stop, View All and
// Announce buttons and the selection pill in the same accent, the search fields' placeholder at
// alpha 0.3, the light popovers whatever the theme, the zoom overlay and the characters' empty
// highlight circle ("b5b5b5"), the gender sheet's captions. The ones a model hands out are checked
// to stay as fixed.
TEST(ThemeLegibility, ColoursFixedByValueStayAsNamedExceptions)
{
    const ActionButtonStyle accent = ActionButtonStyle::forFilled(true);
    EXPECT_EQ(accent.inactiveColor, colorFromHex(QStringLiteral("2faad1"), 1));
    EXPECT_EQ(accent.textColor, QColor(Qt::white));
    // Below the text ratio, and kept: the exception is deliberate.
    EXPECT_LT(ColorContrast::ratio(accent.textColor, accent.inactiveColor), text);
    // The gender sheet's male caption: its colour by value, shaded on the sheet only where it does
    // not reach the text ratio there (antialiased on a screen it measures a little lower).
    EXPECT_EQ(GenderAnalysisModel::DARK_BLUE(), colorFromHex(QStringLiteral("356878"), 1));
}

} // namespace ThemeLegibilityTests
