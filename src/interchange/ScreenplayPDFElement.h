#pragma once

#include "Parsers/ElementType.h"
#include "interchange/ScreenplayPDFLine.h"

#include <QList>

namespace tw {

// One element of a screenplay read from a PDF: its kind and the printed lines it is made of.
// `wrapped` holds one flag per line after the first: true when that line goes on from the one
// before because the text wrapped there, false when the writer broke the line.
//
// Kinds used: sceneHeader, action, characterCue, dualDialogueCharacterCue (the second of two
// speeches printed side by side), parenthetical, dialogue, transition, centered.
struct ScreenplayPDFElement {
    ElementType type = ElementType::action;
    QList<ScreenplayPDFLine> lines;
    QList<bool> wrapped;
    bool pageBreakBefore = false; // the element is the first of its page
    int page = 0;
};

} // namespace tw
