#pragma once

#include "pagination/ElementHeights.h"
#include "pagination/PaginatedElementFactory.h"
#include "pagination/PaginationContext.h"
#include "platform/AttributedString.h"
#include "platform/Range.h"

#include <QString>

#include <optional>
#include <vector>

namespace tw {

class ElementHeights;
class PageFiller;

// Carries out the page-break rules (PageBreakRules) for a group that does not fit the space
// left on the current page: moves it whole, or splits it between this page and the next ones —
// speeches with MORE under the part that stays and the cue repeated with CONT'D above the rest,
// other blocks between sentences or between lines. A split may close several pages; every
// page takes something, so a block taller than any page still ends.
class BlockSplitter {
public:
    // The line added under the last line of a speech that continues on the next page.
    static inline const QString MoreString = QStringLiteral("   (MORE)");
    // The mark added to a character cue repeated at the head of the next page.
    static inline const QString ContinuedString = QStringLiteral(" (CONT\u2019D)");
    // Drawn invisibly after the last line of a justified paragraph cut by a page break, so that
    // the line is stretched like the lines above it.
    static inline const QString JustificationAppendedText = QStringLiteral(" &abcdefghijklmnopqrstuvwxyz&");

    // The two parts of an element's text at a break: what stays and what goes on.
    struct SplitText {
        AttributedString beforeText;
        AttributedString afterText;
    };

    // `sourceText` is the document's text, where the pieces of a split element find their
    // ranges.
    BlockSplitter(const PaginationContext& context, ElementHeights& heights, PageFiller& filler,
        const QString& sourceText);

    // Moves or splits `group`, which does not fit the space left on the current page.
    void handlePageBreak(const PaginatedGroup& group);

    // The leading part of `element`'s text that fits `breakAt` points and the rest: between
    // sentences when the template breaks smartly (once a sentence does not fit, the rest goes
    // on), else after the last whole line that fits.
    SplitText splitPaginatedElementText(const PaginatedElement& element, qreal breakAt);

    // The "   (MORE)" line, formatted and measured as a parenthetical.
    PaginatedElementPtr moreElement();
    // The cue repeated at the head of a page, marked " (CONT'D)" once when the template asks.
    // The mark is added to the cue element itself, which is shared with the document; a cue
    // already ending in a continued mark (as typed, in any case, with either apostrophe) gets
    // none.
    PaginatedElementPtr newCharacterCue(const PaginatedElement& cue);
    // Whether a cue's text already ends in a continued mark.
    static bool endsWithContinuedMark(const QString& cueText);

private:
    // What a split leaves for the next page: the group to place there and the room it has.
    struct Continuation {
        PaginatedGroup group;
        qreal breakAt;
        // Whether the group, should it fill the page to the point, ends the page. A rest moved
        // whole to a fresh page is placed as the page filling would place it, leaving the page
        // open, so that a speech ending a document exactly at a page's foot adds no empty page.
        bool exactFitEndsPage = true;
    };
    // How a speech meets the break on one page: what of it stays there and what goes on.
    struct SpeechPlan {
        enum class Kind {
            // All of it fits above the break.
            Whole,
            // All of it stays, and the page ends after it.
            FinishWithWhole,
            // Nothing of it stays: it starts the next page.
            MoveOn,
            // Nothing of it can be cut on a page that holds nothing: it is placed whole.
            PlaceWhole,
            // `first` stays (with MORE when the template asks); the rest goes on under the
            // repeated cue.
            Cut,
        };
        explicit SpeechPlan(Kind planKind = Kind::Whole)
            : kind(planKind)
        {
        }
        Kind kind;
        PaginatedGroup first;
        // For a cut: the cue to repeat, the index of the first element that goes on whole, and
        // when an element was cut inside, that element and the part of its text that goes on.
        PaginatedElementPtr cue;
        qsizetype restFrom = 0;
        PaginatedElementPtr overflowing;
        std::optional<AttributedString> continuedText;
        Range continuedRange;
        // Whether the rest, should it fill the next page to the point, ends that page.
        bool exactFitEndsPage = true;
    };
    // Decides, without placing anything, what of `group` (a speech) stays above `breakAt`.
    // `pageIsEmpty` tells that the page holds nothing, where moving on gains no room.
    SpeechPlan planSpeech(const PaginatedGroup& group, qreal breakAt, bool pageIsEmpty);
    // What of a speech cut by `plan` goes on to the next page: the repeated cue, the continued
    // part of the element cut inside, the elements after it. Call once the cut part is placed.
    PaginatedGroup restOfSpeech(const PaginatedGroup& group, const SpeechPlan& plan);
    // Splits a dual dialogue that no page can hold: page by page, each column cut where it
    // overflows, with its own MORE and repeated cue, the two set side by side as long as both
    // go on. Where a column cannot be cut, the two speeches are set one after the other.
    void splitDualDialogue(const PaginatedGroup& group);

    using SplitStep = std::optional<Continuation> (BlockSplitter::*)(const PaginatedGroup&, qreal);
    // Runs `step` page after page in a loop rather than by recursion: a block of thousands of
    // pages would otherwise keep every page's remaining text alive on the stack at once.
    void splitPageByPage(const PaginatedGroup& group, qreal breakAt, SplitStep step);
    // One page of a split: closes it and returns what goes on, if anything.
    std::optional<Continuation> splitDialogueBlockOnce(const PaginatedGroup& group, qreal breakAt);
    std::optional<Continuation> splitNonDialogueBlockOnce(const PaginatedGroup& group, qreal breakAt);
    // Places the whole group when all of it fits above the break: on the page, or as the page's
    // last group when it ends exactly at the break (unless m_exactFitEndsPage is off). False when
    // part of it falls below.
    bool placeWholeGroupIfItFits(
        const PaginatedGroup& group, qreal breakAt, const ElementHeights::GroupFit& fit);
    bool canSqueezeGroupOntoPage(const PaginatedGroup& group, qsizetype splitOnIndex, qreal breakAt);
    bool alwaysPushGroupToNextPage(
        const PaginatedGroup& group, const QList<ElementType>& tryingToSplitOnTypes, qsizetype splitOnIndex);
    // For a group that a rule would move whole to the next page but that no page can hold: on a
    // page that holds something, the page is closed and the group goes on to be split on the
    // next; on an empty one, none (the caller cuts it there).
    std::optional<Continuation> moveOnToBeSplit(const PaginatedGroup& group);
    bool splitOnLastParagraphBreakOfGroup(const PaginatedGroup& group, qsizetype splitOnIndex);
    SplitText splitTextBySentences(const PaginatedElement& element, qreal breakAt);
    SplitText splitTextByLines(const PaginatedElement& element, qreal breakAt);
    // Measures the continued part of a split element from the lines measured for the element,
    // so that the pieces of a block cost about one layout of it.
    void measureContinuedText(const PaginatedElement& element, const AttributedString& continuedText);
    // Where the continued part of a split element starts in the document's text: the source
    // range of `continuedText`, the formatted tail of `element`.
    Range rangeOfContinuedText(const Element& element, const QString& continuedText) const;

    const PaginationContext& m_context;
    ElementHeights& m_heights;
    PageFiller& m_filler;
    QString m_sourceText;
    // The continued text last matched in the document's text, where its block ends there, and
    // the source position each of its characters was matched at.
    struct MatchedTail {
        QString text;
        qsizetype sourceEnd = -1;
        std::vector<qsizetype> positions;
    };
    mutable MatchedTail m_matchedTail;
    // For the step under way: whether a group that fits exactly ends the page.
    bool m_exactFitEndsPage = true;
    // The last rest split off by lines and given a flush first line over its whole length.
    AttributedString m_flushRest;
};

} // namespace tw
