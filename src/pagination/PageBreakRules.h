#pragma once

#include "Parsers/ElementType.h"
#include "pagination/PaginationContext.h"

#include <QList>

namespace tw {

// The rules that decide what becomes of a group that does not fit the space left on a page:
// whether it moves whole to the next page, stays whole and ends the page, is cut before one of
// its elements, or has the text of its overflowing element split. Each rule is a named row of
// a table, tried in order; BlockSplitter carries the decisions out.
//
// A speech is a group holding a character cue. Its elements are G[0] … G[N-1]; G[i] is the
// first one that does not fit (the "overflowing" element), so G[0] … G[i-1] fit.
class PageBreakRules {
public:
    enum class Action {
        // The whole group starts the next page.
        PushGroup,
        // The whole group stays on this page, which ends after it.
        FinishPageWithGroup,
        // The page ends before G[at] (with MORE when the template asks); G[at] … start the next
        // page under the repeated cue, unsplit.
        BreakBefore,
        // No rule applies: go on to the next step.
        Continue,
    };

    struct Decision {
        Action action = Action::Continue;
        // For BreakBefore: the index of the first element of the next page.
        qsizetype at = 0;
        // The name of the rule that decided; empty for Continue.
        const char* rule = "";
    };

    // What a speech rule looks at.
    struct Speech {
        const PaginatedGroup& group;
        // i: the index of the overflowing element.
        qsizetype overflowing = 0;
        // The space left on the page.
        qreal breakAt = 0;
    };

    // How many leading elements of a speech are never left alone at the foot of a page: the cue
    // and the one element under it.
    static constexpr qsizetype CueAndOneElement = 2;
    // A block followed only by its blank line stays whole on its page while it overflows by
    // less than this many lines of the template's font (when breaking between sentences).
    static constexpr qreal SqueezeOverflowInLines = 2;

    // Rules tried before any text of a speech is split.
    static Decision speechBeforeSplitting(const Speech& speech);
    // Rules for a speech of which nothing of the overflowing line fits.
    static Decision speechWhenNothingOfTheLineFits(const Speech& speech);
    // Rules for a speech once its overflowing line is split into a part that fits (of
    // `fittingLength`) and the rest (of `restLength`).
    static Decision speechAfterSplitting(const Speech& speech, qsizetype fittingLength, qsizetype restLength);

    // Whether a group that starts with an element of `type` is split like a block of text when
    // it holds no speech; any other such group moves whole.
    static bool splitsAsTextBlock(ElementType type);
    // Kinds of element that are never cut: a header or synopsis moves with its group, and a
    // block whose content is not text of its own (table rows, term lists, pictures) would lose
    // it in a cut.
    static const QList<ElementType>& neverCut();
};

} // namespace tw
