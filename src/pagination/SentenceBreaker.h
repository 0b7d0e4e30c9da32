#pragma once

#include "platform/Range.h"

#include <QList>
#include <QString>
#include <functional>

namespace tw {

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
    // The same sentences, in order, handed to `visit` one at a time until it answers false; the
    // text is only read as far as the sentences visited, so a caller that needs the first few
    // sentences of a long text pays for those only. `visit` must not walk sentences itself (the
    // thread's break iterator is in use).
    static void forEachSentence(const QString& text, const std::function<bool(const Sentence&)>& visit);
};

} // namespace tw
