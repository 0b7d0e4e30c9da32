#pragma once

#include "platform/Range.h"

#include <QList>
#include <QString>

// Cuts text into sentences with ICU's sentence rules (root locale), the way the page-break
// rules split a paragraph between pages. Stateless; any thread.
class SentenceBreaker {
public:
    struct Sentence {
        // The sentence without the blanks and line ends that follow it; empty for a stretch
        // that holds only those.
        Range substringRange;
        // The sentence with everything up to the next sentence. The enclosing ranges of all
        // sentences cover the text without gaps, in order.
        Range enclosingRange;
    };

    SentenceBreaker() = delete;

    // Every sentence of `text`; none for an empty text. A paragraph separator always ends a
    // sentence.
    static QList<Sentence> sentences(const QString& text);
};
