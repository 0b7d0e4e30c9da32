#pragma once

#include <QColor>
#include <QPalette>

namespace tw {

class Theme;

// The widget palettes that make standard controls follow a theme.
//
// window(): for whole windows and sheets of standard controls (lists, tables, fields, buttons):
// the sidebar's colours for the window's surface and its captions, the editor's background and
// text colours for editable and list areas, the theme's selection colour under the theme's text
// colour for chosen rows and selected text. Disabled text takes the theme's inactive colour.
//
// Text on the selection is the theme's text colour (kept readable on the selection), never the
// toolkit's default white: most themes select with a pale tint.
namespace ThemePalette {

QPalette window(const Theme& theme);

// The search fields of the side panels: a plain field, white as such fields are where the
// sidebar's text reads on white, else the editor's background; its text the sidebar's text
// colour (the editor's where that does not read); the placeholder's colour, before its
// faint alpha, the bin's active text colour where that reads on the fill, else the text's.
// The container takes the fill too, so the field is never a saturated block.
struct SearchFieldColors {
    QColor fill;
    QColor text;
    QColor placeholder;
    QColor border;
};
SearchFieldColors searchField(const Theme& theme);

// The colour selected text and chosen list rows are drawn in: the theme's text colour, or
// black or white where that does not read on the theme's selection colour.
QColor selectedText(const Theme& theme);

// Sets `palette`'s selection roles (Highlight, HighlightedText, in every group) from `theme`.
void applySelection(QPalette& palette, const Theme& theme);

} // namespace ThemePalette

} // namespace tw
