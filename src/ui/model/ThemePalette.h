#pragma once

#include "ui/model/PaintedContrast.h"

#include <QColor>
#include <QPalette>

#include <initializer_list>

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

// The least contrast of controls that are not text (icons, check-box frames, focus rings) on
// what lies around them (WCAG's non-text contrast).
inline constexpr double controlRatio = 3.0;

// A theme colour used for text or a glyph on `ground` (an accent caption, a toolbar icon, the
// editor's line numbers): the colour itself where it reaches `minimum`, else its hue shaded
// toward black or white until it does.
QColor onGround(const QColor& color, const QColor& ground, double minimum = 4.5);

// The editor's line numbers: the mark-up colour, shaded where it does not read on the editor.
QColor lineNumbers(const Theme& theme);

// An idle icon on the sidebar (its tab buttons, the navigator's eye and its visibility icons,
// the panels' export button, the bin's add button): the inactive colour, shaded where it does not
// reach the control ratio on the sidebar.
QColor sidebarGlyph(const Theme& theme);

// The chosen tab's icon on the sidebar and the dot under it, and the navigator's eye while its
// popover is open: the secondary colour, shaded where it does not reach the control ratio on the
// sidebar.
QColor sidebarGlyphActive(const Theme& theme);

// The tag icon of a navigator row (included file, link, reference link, image): the secondary
// colour, shaded where it does not reach the control ratio on the sidebar or on the chosen row.
QColor navigatorIcon(const Theme& theme);

// The same as painted: `drawing` is the row's icon, `size` its frame. Where the icon's thin
// strokes never fill a pixel (the chain link at 16 pixels), its colour is shaded further until its
// strongest pixels reach the control ratio on the sidebar and on the chosen row.
QColor navigatorIcon(
    const Theme& theme, const QSize& size, const PaintedContrast::Drawing& drawing, qreal pixelRatio = 1);

// The picture icon of an image row in the links panel: the inactive colour shaded as the sidebar's
// idle icons are (sidebarGlyph), and further where its strokes as painted do not reach the control
// ratio on the sidebar and on the chosen row.
QColor linksPanelIcon(
    const Theme& theme, const QSize& size, const PaintedContrast::Drawing& drawing, qreal pixelRatio = 1);

// The message a side panel shows while it has nothing to show: the inactive colour, shaded
// where it does not read on the sidebar.
QColor panelPlaceholder(const Theme& theme);

// An idle glyph on the editor's toolbar (view buttons, theme button, the sprint bar): the
// inactive colour, shaded where it does not reach the control ratio on the editor's background.
QColor toolbarGlyph(const Theme& theme);

// The count beside a goal ("96 of 90 words"): the primary colour, or the secondary once the goal
// is reached, shaded where it does not read on the sidebar.
QColor goalCount(const Theme& theme, bool reached);

// Small italic type keeps little of its colour once its thin strokes are antialiased: the
// navigator's note rows measured 3.7–3.9:1 on screen in colours of 5.5–5.8:1. Such text is
// shaded to this ratio so that what reaches the screen still reads.
inline constexpr double thinTextRatio = 7.0;

// A note's row in the navigator (small italic type): the notes colour, shaded where it does not
// reach thinTextRatio on the sidebar.
QColor navigatorNote(const Theme& theme);

// The scratchpad's "Click here to edit" (small light italic type): the secondary colour, shaded
// where it does not reach thinTextRatio on the sidebar.
QColor placeholderPrompt(const Theme& theme);

// The same as painted (`drawing` the prompt's text in its font): shaded further where its
// strongest pixels do not reach 4.5:1 on the sidebar.
QColor placeholderPrompt(
    const Theme& theme, const QSize& size, const PaintedContrast::Drawing& drawing, qreal pixelRatio = 1);

// The stylesheet's name on the editor's toolbar (light type): the inactive colour, or the primary
// one while the stylesheet popover is open, shaded where it does not read on the editor's
// background, and further where its strokes as painted (`drawing`) do not reach 4.5:1 there.
QColor stylesheetLabel(const Theme& theme, bool popoverShown);
QColor stylesheetLabel(const Theme& theme, bool popoverShown, const QSize& size,
    const PaintedContrast::Drawing& drawing, qreal pixelRatio = 1);

// The caption of a filled button whose fill is any of `fills` (idle, pressed): white where it
// reads on every fill, else whichever of white and black reads best on the worst of them.
QColor captionOnFills(std::initializer_list<QColor> fills);

// The text of a chosen row in the side lists that mark the choice with the bin's active
// background (the folder window): the sidebar's text where it reads there, else the bin's
// active text colour.
QColor chosenRowText(const Theme& theme);

// The frame of a check box or radio button drawn in `palette`: the style's own shade where it
// reaches the control ratio on both the window and the box's fill (Base), else the window
// text's hue shaded until it does.
QColor controlFrame(const QPalette& palette);

// The focus ring of such a control: the palette's selection colour where it reaches the control
// ratio on the window, else that hue shaded until it does.
QColor focusRing(const QPalette& palette);

} // namespace ThemePalette

} // namespace tw
