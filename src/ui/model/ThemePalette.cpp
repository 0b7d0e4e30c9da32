/*
 * Derives the colours that views paint with from a theme's raw colours, measuring each candidate
 * against the ground it will lie on and adjusting it where the contrast falls short. The functions
 * keep no state: a caller passes a theme or palette and gets a colour, so results must be asked
 * for again once the theme changes. Single-colour functions mostly go through onGround; the
 * overloads that take a drawing start from that flat result and refine it by how the strokes come
 * out when painted. The window palette is assembled role by role and ends with the same selection
 * step that is offered separately for existing palettes.
 */
#include "ui/model/ThemePalette.h"

#include "ui/model/ColorContrast.h"
#include "ui/model/Theme.h"

#include <algorithm>

namespace tw::ThemePalette {

QColor selectedText(const Theme& theme)
{
    // The selection is laid over the editor background first, so a translucent tint is judged by
    // the colour that appears, not by its raw channels.
    const QColor selection = ColorContrast::composited(theme.textSelectionColor(), theme.backgroundColor());
    return ColorContrast::readable(theme.textColor(), theme.sidebarTextColor(), selection);
}

void applySelection(QPalette& palette, const Theme& theme)
{
    const QColor text = selectedText(theme);
    // Setting the three groups alike keeps a selection's look when its window loses focus or the
    // control is disabled. Highlight keeps the theme's own colour, alpha included; only the text
    // colour was worked out on the composited one.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Highlight, theme.textSelectionColor());
        palette.setColor(group, QPalette::HighlightedText, text);
    }
}

QColor onGround(const QColor& color, const QColor& ground, double minimum)
{
    return ColorContrast::shaded(color, ground, minimum);
}

QColor lineNumbers(const Theme& theme)
{
    return onGround(theme.markupColor(), theme.backgroundColor());
}

QColor sidebarGlyph(const Theme& theme)
{
    return onGround(theme.inactiveColor(), theme.sidebarBackgroundColor(), controlRatio);
}

QColor sidebarGlyphActive(const Theme& theme)
{
    return onGround(theme.themeSecondaryColor(), theme.sidebarBackgroundColor(), controlRatio);
}

QColor navigatorIcon(const Theme& theme)
{
    // Shaded on one ground, then on the other: where both grounds are light (or both dark), the
    // second step only moves the colour further from the first ground.
    const QColor onSidebar
        = onGround(theme.themeSecondaryColor(), theme.sidebarBackgroundColor(), controlRatio);
    return onGround(onSidebar, theme.cellSelectionColor(), controlRatio);
}

QColor navigatorIcon(
    const Theme& theme, const QSize& size, const PaintedContrast::Drawing& drawing, qreal pixelRatio)
{
    const QColor sidebar = theme.sidebarBackgroundColor();
    // Both grounds go in together because one icon colour has to serve the row whether it is
    // chosen or not. The chosen row's colour is composited over the sidebar, since that is what
    // shows beneath a translucent one.
    return PaintedContrast::shaded(navigatorIcon(theme),
        { sidebar, ColorContrast::composited(theme.cellSelectionColor(), sidebar) }, controlRatio, size,
        drawing, pixelRatio);
}

QColor linksPanelIcon(
    const Theme& theme, const QSize& size, const PaintedContrast::Drawing& drawing, qreal pixelRatio)
{
    const QColor sidebar = theme.sidebarBackgroundColor();
    return PaintedContrast::shaded(sidebarGlyph(theme),
        { sidebar, ColorContrast::composited(theme.cellSelectionColor(), sidebar) }, controlRatio, size,
        drawing, pixelRatio);
}

QColor panelPlaceholder(const Theme& theme)
{
    return onGround(theme.inactiveColor(), theme.sidebarBackgroundColor());
}

QColor toolbarGlyph(const Theme& theme)
{
    return onGround(theme.inactiveColor(), theme.backgroundColor(), controlRatio);
}

QColor goalCount(const Theme& theme, bool reached)
{
    return onGround(
        reached ? theme.themeSecondaryColor() : theme.themePrimaryColor(), theme.sidebarBackgroundColor());
}

QColor navigatorNote(const Theme& theme)
{
    return onGround(theme.notesColor(), theme.sidebarBackgroundColor(), thinTextRatio);
}

QColor placeholderPrompt(const Theme& theme)
{
    return onGround(theme.themeSecondaryColor(), theme.sidebarBackgroundColor(), thinTextRatio);
}

QColor placeholderPrompt(
    const Theme& theme, const QSize& size, const PaintedContrast::Drawing& drawing, qreal pixelRatio)
{
    // Two thresholds work in turn here: the flat colour already aims at thinTextRatio (7), and the
    // painted check then asks only for the readable ratio, measured after antialiasing has thinned
    // the strokes.
    return PaintedContrast::shaded(placeholderPrompt(theme), { theme.sidebarBackgroundColor() },
        ColorContrast::readableRatio, size, drawing, pixelRatio);
}

QColor stylesheetLabel(const Theme& theme, bool popoverShown)
{
    return onGround(
        popoverShown ? theme.themePrimaryColor() : theme.inactiveColor(), theme.backgroundColor());
}

QColor stylesheetLabel(const Theme& theme, bool popoverShown, const QSize& size,
    const PaintedContrast::Drawing& drawing, qreal pixelRatio)
{
    return PaintedContrast::shaded(stylesheetLabel(theme, popoverShown), { theme.backgroundColor() },
        ColorContrast::readableRatio, size, drawing, pixelRatio);
}

QColor captionOnFills(std::initializer_list<QColor> fills)
{
    const QColor white(Qt::white), black(Qt::black);
    // 21 is the highest contrast ratio there is (black against white), so the first fill always
    // replaces it or equals it. With no fills both stay at 21 and the result is white.
    double whiteWorst = 21, blackWorst = 21;
    for (const QColor& fill : fills) {
        whiteWorst = std::min(whiteWorst, ColorContrast::ratio(white, fill));
        blackWorst = std::min(blackWorst, ColorContrast::ratio(black, fill));
    }
    // White wins as soon as it is readable on its worst fill, even if black would score higher: on
    // a grey of #767676 white has about 4.54 and black about 4.62, and white is returned. On a
    // fill where white has only 3, black has 7 and is taken. A tie goes to white.
    return whiteWorst >= ColorContrast::readableRatio || whiteWorst >= blackWorst ? white : black;
}

QColor chosenRowText(const Theme& theme)
{
    return ColorContrast::readable(
        theme.sidebarTextColor(), theme.binActiveTextColor(), theme.binActiveBackgroundColor());
}

QColor controlFrame(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    // The toolkit's own frame: the window colour a little darker.
    const QColor own = window.darker(140);
    // A frame borders two areas, the window outside and the box's fill inside, so it must pass on
    // both. The fill is composited over the window in case Base is translucent.
    auto reads = [&](const QColor& frame) {
        return ColorContrast::ratio(frame, window) >= controlRatio
            && ColorContrast::ratio(frame, ColorContrast::composited(base, window)) >= controlRatio;
    };
    // Darkening cannot help on a black window, where the darker shade is black again with a ratio
    // of 1; such palettes fall through to the mixing below.
    if (reads(own))
        return own;
    // Toward the window text: the frame then stands out from both grounds as text does.
    const QColor text = palette.color(QPalette::WindowText);
    // Walks from the window colour to the text colour in steps of 5% and stops at the first mix
    // that passes, so the frame is no stronger than needed. With a channel at 0.9 in the window
    // and 0.1 in the text, step 5 gives 0.9 - 0.8 × 0.25 = 0.7. Step 20 is the text colour itself,
    // so the return after the loop is reached only when even that misses the ratio on one of the
    // grounds.
    for (int step = 1; step <= 20; ++step) {
        const float t = float(step) / 20;
        const QColor mixed = QColor::fromRgbF(window.redF() + (text.redF() - window.redF()) * t,
            window.greenF() + (text.greenF() - window.greenF()) * t,
            window.blueF() + (text.blueF() - window.blueF()) * t);
        if (reads(mixed))
            return mixed;
    }
    return text;
}

QColor focusRing(const QPalette& palette)
{
    return ColorContrast::shaded(
        palette.color(QPalette::Highlight), palette.color(QPalette::Window), controlRatio);
}

SearchFieldColors searchField(const Theme& theme)
{
    SearchFieldColors colors;
    const QColor white(Qt::white);
    // The fill has to be settled first, because the text and placeholder colours below are both
    // chosen against it.
    colors.fill = ColorContrast::ratio(theme.sidebarTextColor(), white) >= ColorContrast::readableRatio
        ? white
        : theme.backgroundColor();
    colors.text = ColorContrast::readable(theme.sidebarTextColor(), theme.textColor(), colors.fill);
    // Falls back on the text colour just computed, not the theme's raw one, so this line must stay
    // after the assignment of colors.text.
    colors.placeholder = ColorContrast::readable(theme.binActiveTextColor(), colors.text, colors.fill);
    colors.border = theme.sidebarBorderColor();
    return colors;
}

QPalette window(const Theme& theme)
{
    const QColor surface = theme.sidebarBackgroundColor();
    const QColor caption = ColorContrast::readable(theme.sidebarTextColor(), theme.textColor(), surface);
    const QColor base = theme.backgroundColor();
    const QColor text = ColorContrast::readable(theme.textColor(), theme.sidebarTextColor(), base);
    // The button/window constructor derives the bevel shades (light, mid, dark, shadow) from
    // the button colour, so frames and handles keep their relief in dark themes.
    QPalette palette(base, surface);
    // Disabled is left out here and gets its own values below; roles set in neither place keep
    // what the constructor derived.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::WindowText, caption);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, surface);
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::BrightText, text);
        // The already adjusted text colour is the fallback, so a link colour that does not read on
        // the base turns into ordinary text.
        palette.setColor(group, QPalette::Link, ColorContrast::readable(theme.linkColor(), text, base));
        QColor placeholder = text;
        // Works on a copy, so the half transparency affects only the placeholder role and not the
        // text roles.
        placeholder.setAlphaF(0.5f);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, theme.inactiveColor());
    // A disabled field takes the window's surface as its base, so it no longer stands out as an
    // editable area.
    palette.setColor(QPalette::Disabled, QPalette::Base, surface);
    applySelection(palette, theme);
    return palette;
}

} // namespace tw::ThemePalette
