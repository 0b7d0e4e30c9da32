/*
 * Copies colours from a theme into a formatter, first through the base interface and then through
 * whichever more specific interfaces the object turns out to have at run time.
 */
#include "editor/model/FormatterThemeColors.h"

#include "text/model/CommonTextFormatter.h"
#include "text/model/FountainTextFormatter.h"
#include "text/model/MarkdownTextFormatter.h"
#include "text/model/TextFormatter.h"
#include "ui/model/Theme.h"

namespace tw {

void FormatterThemeColors::apply(TextFormatter& formatter, const Theme& theme)
{
    formatter.setTextColor(theme.textColor());
    formatter.setMarkupColor(theme.markupColor());
    // The pointer form of dynamic_cast yields null for a formatter of another type, which skips
    // the block; the reference form would throw.
    if (auto* common = dynamic_cast<CommonTextFormatter*>(&formatter)) {
        common->setSectionHeaderColor(theme.sectionHeaderColor());
        common->setHighlightTextColor(theme.highlightTextColor());
        common->setHighlightBackgroundColor(theme.highlightBackgroundColor());
        common->setSynopsisColor(theme.synopsisColor());
        common->setNotesColor(theme.notesColor());
    }
    // A separate test rather than an else branch, so a formatter that is also a
    // CommonTextFormatter receives both groups of colours.
    if (auto* prose = dynamic_cast<MarkdownTextFormatter*>(&formatter)) {
        prose->setLinkColor(theme.linkColor());
        prose->setCodeBlockTextColor(theme.codeBlockTextColor());
        prose->setCodeBlockBackgroundColor(theme.codeBlockBackgroundColor());
    }
    if (auto* screenplay = dynamic_cast<FountainTextFormatter*>(&formatter)) {
        screenplay->setSceneHeaderColor(theme.sceneHeaderColor());
        screenplay->setCharacterHighlightingTextColor(theme.characterHighlightingTextColor());
    }
}

} // namespace tw
