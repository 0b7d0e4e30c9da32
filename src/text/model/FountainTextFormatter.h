#pragma once

#include "text/model/CommonTextFormatter.h"

#include <QHash>

namespace tw {

// Live styling of Fountain screenplays, on top of the shared mark-up: scene headings (typed or
// forced with "."), transitions ("...TO:", or forced with ">"), forced action ("!"), forced
// cues ("@"), lyrics ("~"), the column layout of dialogue blocks while live margins are on, and
// the highlighting of chosen characters' dialogue. Only attributes change, never characters.
//
// Dialogue geometry is a fraction of the text column (maxColumnWidth, W), so it follows the
// column chosen in the view rather than the font; with live margins on:
//   any other paragraph       tail 0.86535 W (measured from the leading edge)
//   character cue             head and first-line head 0.34683 W
//   dialogue                  head and first-line head 0.22337 W, tail 0.64337 W
//   parenthetical             first-line head 0.27275 W, head 0.27275 W + one letter, tail 0.63275 W
//   transitions               right-aligned
class FountainTextFormatter : public CommonTextFormatter {
public:
    FountainTextFormatter();

    QColor sceneHeaderColor() const { return m_sceneHeaderColor; }
    void setSceneHeaderColor(const QColor& color) { m_sceneHeaderColor = color; }
    // Text colour of the dialogue blocks of highlighted characters.
    QColor characterHighlightingTextColor() const { return m_characterHighlightingTextColor; }
    void setCharacterHighlightingTextColor(const QColor& color) { m_characterHighlightingTextColor = color; }
    // Upper-case character names (as characterName() derives them) to their highlight colour.
    // Changing the map restyles nothing by itself: the owner calls restyleAll.
    const QHash<QString, QColor>& characterNameColorPairs() const { return m_characterNameColorPairs; }
    void setCharacterNameColorPairs(const QHash<QString, QColor>& pairs)
    {
        m_characterNameColorPairs = pairs;
    }

    // The inherited style with a positive tail indent of 0.86535 of the column width.
    ParagraphStyle defaultParagraphStyle() const override;
    void stylizeRange(Range range) override;
    void colorize() override;

    // The speaker of a cue line: the part before the first "(" or "^" (extensions and the
    // dual-dialogue caret dropped), trimmed and upper-cased; "@" stays part of a forced cue's
    // name. Empty when the cue starts with "(" or "^".
    static QString characterName(const QString& cue);
    // A whole line that opens with INT, EXT, I/E or E/I (any case, after any "*", "_" or "+"),
    // as the styling reads scene headings.
    static bool isSceneHeading(const QString& text);

private:
    void styleDialogueBlocks();
    void colorDialogueBlocks();
    // The highlight colour of a dialogue block's cue, or an invalid colour when the block is a
    // scene heading or its character is not highlighted.
    QColor highlightForCue(const QString& cue) const;

    QColor m_sceneHeaderColor;
    QColor m_characterHighlightingTextColor;
    QHash<QString, QColor> m_characterNameColorPairs;
};

} // namespace tw
