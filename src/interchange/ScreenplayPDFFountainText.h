#pragma once

#include "interchange/ScreenplayPDFElement.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tw {

// Writes the elements read from a screenplay PDF as Fountain text through FountainWriter, which
// adds a forcing mark ("." "!" "@" ">") only where the Fountain line rules would read a written
// line as another kind, so every element reads back as the kind the importer found.
//
// Action and dialogue keep the writer's line breaks (lines not marked `wrapped`); wrapped lines
// are joined with a blank, a word broken at its hyphen without one. Words set in bold or italic
// faces become Fountain emphasis in action, dialogue and parentheticals; headings, cues and
// transitions are printed in a style of their own, so they keep the plain text. Backslashes,
// "*", "_" and the second bracket of "[[" are escaped, so they stay literal.
//
// Stateless; thread-safe.
class ScreenplayPDFFountainText {
public:
    ScreenplayPDFFountainText() = delete;

    // The Fountain text of `elements`, ending with a line feed ("" for none). A page break before
    // an element outside a speech is written as "===" unless `ignorePageBreaks`.
    static QString write(const QList<ScreenplayPDFElement>& elements, bool ignorePageBreaks);

    // The element's text as Fountain lines: wrapped lines joined, line breaks kept. `styled`
    // takes emphasis from the words' faces; otherwise the plain text, escaped.
    static QStringList textLines(const ScreenplayPDFElement& element, bool styled);

    // One printed line as Fountain with emphasis marks, mark-up characters escaped.
    static QString styledText(const ScreenplayPDFLine& line);

    // `text` with the characters Fountain reads as mark-up escaped.
    static QString literal(const QString& text);
};

} // namespace tw
