#include "ui/model/ThemePalette.h"

#include "ui/model/ColorContrast.h"
#include "ui/model/Theme.h"

namespace tw::ThemePalette {

QColor selectedText(const Theme& theme)
{
    const QColor selection = ColorContrast::composited(theme.textSelectionColor(), theme.backgroundColor());
    return ColorContrast::readable(theme.textColor(), theme.sidebarTextColor(), selection);
}

void applySelection(QPalette& palette, const Theme& theme)
{
    const QColor text = selectedText(theme);
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Highlight, theme.textSelectionColor());
        palette.setColor(group, QPalette::HighlightedText, text);
    }
}

SearchFieldColors searchField(const Theme& theme)
{
    SearchFieldColors colors;
    const QColor white(Qt::white);
    colors.fill = ColorContrast::ratio(theme.sidebarTextColor(), white) >= ColorContrast::readableRatio
        ? white
        : theme.backgroundColor();
    colors.text = ColorContrast::readable(theme.sidebarTextColor(), theme.textColor(), colors.fill);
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
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::WindowText, caption);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, surface);
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::BrightText, text);
        palette.setColor(group, QPalette::Link, ColorContrast::readable(theme.linkColor(), text, base));
        QColor placeholder = text;
        placeholder.setAlphaF(0.5f);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, theme.inactiveColor());
    palette.setColor(QPalette::Disabled, QPalette::Base, surface);
    applySelection(palette, theme);
    return palette;
}

} // namespace tw::ThemePalette
