#pragma once

#include "Parsers/Element.h"
#include "pagination/PaginatedElementFactory.h"
#include "pagination/PaginationContext.h"
#include "pagination/SharedChunks.h"
#include "platform/Progress.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tw {

class ElementHeights;

// Cuts a document's flat element list into the groups the page filler places, or the
// page-break rules split, together: a scene header stays with the paragraph after it, a cue
// with its speech, both speakers of dual dialogue with each other; page breaks, tables of
// contents and included PDFs stand alone. Grouping also decides what prints, collapses runs of
// blank lines, turns surplus paragraph breaks into line breaks, gives dual dialogue its two
// columns and, for templates that keep parentheticals with dialogue lines, folds each
// parenthetical into the line after it.
//
// The elements are changed in place (kinds, merged texts), so a document is grouped once. One
// grouper serves one call of groupElements().
class ElementGrouper {
public:
    struct Options {
        // Print synopses even where the template does not.
        bool includeSynopses = false;
        // Everything on one page: page breaks do not print.
        bool skipPagination = false;
        // Collapse runs of paragraph breaks into one.
        bool compressBlankLines = false;
        // Group a copy of each element, leaving the list's elements as they are (a pagination
        // trail keeps them as parsed); otherwise grouping changes some in place.
        bool copyElements = false;
    };

    // Where grouping stands before an element: what it carries from the elements before. Taken
    // from a run over the same leading elements, it lets a later run start there.
    struct State {
        // The element read next, and how many groups are closed before it.
        qsizetype element = 0;
        qsizetype groupCount = 0;
        // The group being filled; it closes as group `groupCount`.
        PaginatedGroup openGroup;
        bool swallowNextParagraphBreak = true;
        bool swallowNextLineBreak = true;
        ElementType previousElementType = ElementType::paragraphBreak;
        bool keepElementWithNext = false;
        bool openDialogueBlock = false;
        qint64 dualDialogueCount = 0;
        qint64 lastSectionLevel = 0;
    };
    // What a run records for a later one: for every element read (and once more at the end),
    // how many groups were closed before it; and the state before each element that follows
    // a group's closing. A later run that takes up this one shares the records before the
    // point it resumes at.
    struct Trace {
        SharedChunks<qsizetype> groupsClosedBefore;
        SharedChunks<State> states;
    };

    ElementGrouper(const PaginationContext& context, const Options& options);

    // The groups of `elements`, in document order; counts one unit of `progress` (when given)
    // for every element. With `from`, grouping starts at its element in its state, and only the
    // groups closed from then on are returned, the first of them numbered `from->groupCount`;
    // `from` must come from a run over elements equal to these up to its element, with the same
    // template and options, and without the parenthetical merge. `trace` (when given) receives
    // what this call records, from its first element on.
    // With `trace`, `stopAt` (when given) is asked about every state recorded; once it answers
    // true, grouping stops there: the groups closed so far are returned, that state (left out
    // of `trace`) goes to `stopped`, and a later call from it goes on exactly where this one
    // stopped.
    // With `ended`, the group open after the last element is not closed: it is left, with the
    // rest of the state after the last element, in `ended`, for a call over the elements that
    // follow to go on from.
    QList<PaginatedGroup> groupElements(const ElementList& elements, Progress* progress = nullptr,
        const State* from = nullptr, Trace* trace = nullptr,
        const std::function<bool(const State&)>& stopAt = {}, std::optional<State>* stopped = nullptr,
        State* ended = nullptr);

    // Where a document's elements may be cut into `parts` parts that are grouped side by side:
    // the first index of each part, 0 first, ascending. A part begins at a scene header (it
    // always prints, and closes the group before it unless a dual dialogue or a kept element
    // is open), the first one at or after an even share of the elements; parts without one
    // are left out.
    static std::vector<qsizetype> partStarts(const ElementList& elements, int parts);
    // The groups groupElements() gives `elements` from the start, made by grouping the parts
    // that begin at `starts` (partStarts()) side by side, each with a formatter of its own.
    // Each part is grouped as if grouping started afresh at its scene header; a part whose
    // grouping before it ends otherwise (a dual dialogue or a kept element still open, another
    // section level in force) is grouped again, from where the part before it ended. Not for
    // templates that fold parentheticals, nor with copies or a trace.
    // `mayFold` (when given) is set false only when no element of the groups would fold into
    // the one before it (mergeCodeBlocksIntoPreviousLines() would change nothing), as the parts
    // find while they group.
    static QList<PaginatedGroup> groupElementsInParts(const PaginationContext& context,
        const Options& options, const ElementList& elements, const std::vector<qsizetype>& starts,
        bool* mayFold = nullptr);

    // Whether `element` is printed at all.
    bool shouldPrintElement(const Element& element) const;
    // Folds each parenthetical into the dialogue line or lyric after it ("(BEAT) Go."), for
    // templates that keep parentheticals with dialogue lines. The elements given stay as they
    // are: a folded parenthetical is a new element in the list returned.
    static ElementList mergeParentheticalsForMultiCam(const ElementList& elements);

    // Folds code blocks and actions into the action, quote or list item right before them
    // (across groups), so that a block of several lines paginates as one element; the element
    // folded into is measured again. Keeps the number of groups, leaving emptied ones empty.
    static void mergeCodeBlocksIntoPreviousLines(QList<PaginatedGroup>& groups, ElementHeights& heights);
    // The same for the groups from `from` on, those before having been merged already. Returns
    // false, changing nothing, when the first of them would fold into an element before `from`,
    // unless `mayFoldBefore`. `crossed` (when given) is grown to the number of groups and, for
    // every fold of an element of group h into one of group t < h, marks each group index in (t, h].
    static bool mergeCodeBlocksIntoPreviousLines(QList<PaginatedGroup>& groups, ElementHeights& heights,
        qsizetype from, std::vector<char>* crossed, bool mayFoldBefore = false);
    // The section headers that a table of contents lists, in document order: those after the
    // first "toc" directive, at the levels its value selects (all when none).
    static ElementList sectionHeaderElements(const QList<PaginatedGroup>& groups);

private:
    void closeCurrentGroup();
    void addElementToCurrentGroup(const ElementPtr& element);
    void groupElementByItself(const ElementPtr& element);
    void groupNonDualDialogueParagraphBreak(const ElementPtr& element);
    void addDualDialogueElementToCurrentGroup(const ElementPtr& element, bool firstBlock);
    // Adds `element` to the side of a dual dialogue being grouped (the first cue opens the
    // first side, the second the other), or as a plain element outside one.
    void addToCurrentGroupBySide(const ElementPtr& element);
    void closeCurrentGroupIfNewDualDialogue(const Element& element);
    bool shouldCloseCurrentGroup(const Element& element);
    static bool isOpenDialogueBlock(const Element& element);
    static bool shouldKeepElementWithNext(const Element& element);
    static bool canMergeIntoPrevious(const Element& current, const Element& previous);
    static void mergeCurrentElementIntoPrevious(const Element& current, Element& previous);

    const PaginationContext& m_context;
    Options m_options;
    PaginatedElementFactory m_factory;
    QList<PaginatedGroup> m_groups;
    PaginatedGroup m_currentGroup;
    bool m_swallowNextParagraphBreak = true;
    bool m_swallowNextLineBreak = true;
    ElementType m_previousElementType = ElementType::paragraphBreak;
    bool m_keepElementWithNext = false;
    bool m_openDialogueBlock = false;
    qint64 m_dualDialogueCount = 0;
};

} // namespace tw
