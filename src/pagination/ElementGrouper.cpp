/*
 * Cuts a flat list of script elements into groups that later steps can treat as units, and folds
 * neighbouring text elements together afterwards. One pass over the list decides for each element
 * whether it prints, whether it closes the open group, and which side of a dual dialogue it
 * belongs to; the decisions rest on flags left by the elements before it, so order matters. Those
 * flags can be saved as a State and restored, which lets a run stop and go on, or lets parts of a
 * document be grouped on several threads and then checked in order. Folding of code blocks and
 * actions comes after grouping, because it works on the finished groups and measures again what
 * grew.
 */
#include "pagination/ElementGrouper.h"

#include "pagination/ElementHeights.h"
#include "pagination/LayoutThreads.h"
#include "platform/CharacterSet.h"

#include <QSet>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <utility>

namespace tw {

namespace {

// Locale-independent full upper-casing (a sharp s becomes "SS").
QString uppercased(const QString& text)
{
    // The result can be longer than the input, so its length is read from the ICU buffer and not
    // from the text; QString then copies the characters before the buffer goes out of scope.
    icu::UnicodeString buffer(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    buffer.toUpper(icu::Locale::getRoot());
    return QString(reinterpret_cast<const QChar*>(buffer.getBuffer()), buffer.length());
}

// The words of a "toc" value, cut at blanks and tabs.
QStringList blankSeparatedWords(const QString& text)
{
    // Two blanks in a row yield an empty word, and an empty text yields one empty word. The caller
    // looks only at words holding "#", so these do no harm.
    static const CharacterSet blanks = CharacterSet::whitespaces();
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (blanks.contains(c)) {
            words.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    words.append(word);
    return words;
}

// A code block or an action folds into a directly preceding action, blockquote or list item. A
// code block takes no folds itself, and a null element on either side means no fold.
bool foldsIntoPrevious(const PaginatedElementPtr& element, const PaginatedElementPtr& previous)
{
    return element && element->element
        && element->element->isTypeOf({ ElementType::codeBlock, ElementType::action }) && previous
        && previous->element
        && previous->element->isTypeOf({ ElementType::action, ElementType::blockquote,
            ElementType::unorderedListItem, ElementType::orderedListItem });
}

// Whether an element of `groups`, then of `open`, in that order, would fold into the one before
// it, the first into `previous`; `previous` ends as the last element.
bool anyFolds(const QList<PaginatedGroup>& groups, const PaginatedGroup& open, PaginatedElementPtr& previous)
{
    // The walk goes on after the first fold is found, since `previous` must still end as the last
    // element for the check against the next part.
    bool folds = false;
    const auto follow = [&](const PaginatedGroup& group) {
        for (const PaginatedElementPtr& element : group) {
            folds = folds || foldsIntoPrevious(element, previous);
            previous = element;
        }
    };
    for (const PaginatedGroup& group : groups)
        follow(group);
    follow(open);
    return folds;
}

} // namespace

ElementGrouper::ElementGrouper(const PaginationContext& context, const Options& options)
    : m_context(context)
    , m_options(options)
    , m_factory(context)
{
}

// Runs the grouping from the start or from a saved state and returns only the groups closed during
// this call. With `trace`, states are recorded on the way and `stopAt` may end the run early; with
// `ended`, the group still open at the end is handed over in that state instead of being closed
// into the result.
QList<PaginatedGroup> ElementGrouper::groupElements(const ElementList& input, Progress* progress,
    const State* from, Trace* trace, const std::function<bool(const State&)>& stopAt,
    std::optional<State>* stopped, State* ended)
{
    // Merging shortens the list, so every element index in a State or Trace counts in the merged
    // list, not in `input`.
    const ElementList elements = m_context.metrics().keepParentheticalsWithDialogueLines
        ? mergeParentheticalsForMultiCam(input)
        : input;

    qint64 lastSectionLevel = 0;
    qsizetype firstGroup = 0;
    qsizetype start = 0;
    if (from) {
        // The groups made before the saved state are not in m_groups. `firstGroup` carries their
        // number, so that recorded counts stay counts over the whole document.
        start = std::min(from->element, elements.size());
        firstGroup = from->groupCount;
        m_currentGroup = from->openGroup;
        m_swallowNextParagraphBreak = from->swallowNextParagraphBreak;
        m_swallowNextLineBreak = from->swallowNextLineBreak;
        m_previousElementType = from->previousElementType;
        m_keepElementWithNext = from->keepElementWithNext;
        m_openDialogueBlock = from->openDialogueBlock;
        m_dualDialogueCount = from->dualDialogueCount;
        lastSectionLevel = from->lastSectionLevel;
    }
    // No count of closed groups equals -1, so the first element looked at always gets a state.
    qsizetype groupsAtLastState = -1;
    // Records the state before element `index`; true when the caller asks to stop there.
    const auto record = [&](qsizetype index) {
        // A count is kept for each element, but a state only for the first element after the count
        // changes. With 0, 0, 1 groups closed before elements 0, 1 and 2, the counts are 0, 0, 1
        // and the states stand at elements 0 and 2. Past the last element only the count is added.
        const qsizetype closed = firstGroup + m_groups.size();
        trace->groupsClosedBefore.push_back(closed);
        if (closed == groupsAtLastState || index >= elements.size())
            return false;
        groupsAtLastState = closed;
        trace->states.push_back(State { index, closed, m_currentGroup, m_swallowNextParagraphBreak,
            m_swallowNextLineBreak, m_previousElementType, m_keepElementWithNext, m_openDialogueBlock,
            m_dualDialogueCount, lastSectionLevel });
        if (!stopAt || !stopAt(trace->states.back()))
            return false;
        // The call that goes on from here records this element again.
        if (stopped)
            *stopped = trace->states.back();
        // Both entries are taken back together; otherwise the continuing call would leave this
        // element in the trace twice.
        trace->states.pop_back();
        trace->groupsClosedBefore.pop_back();
        return true;
    };

    // A resumed run counts the elements before its start as done. A list of 250 elements reports
    // every second one, and a list under 200 reports each one.
    qint64 counted = start;
    // Progress moves in hundredths: each report runs up the chain of parents.
    const qint64 reportEvery = std::max<qint64>(1, elements.size() / 100);
    for (qsizetype index = start; index < elements.size(); ++index) {
        const ElementPtr& listed = elements.at(index);
        // Grouping may change an element's type in place, so with copyElements the work is done on
        // a copy and the listed element keeps its type.
        const ElementPtr element
            = m_options.copyElements && listed ? std::make_shared<Element>(*listed) : listed;
        // Recording comes before every skip below, null elements included, so that the trace has
        // an entry for each index passed. On a stop, the open group travels in the recorded state.
        if (trace && record(index))
            return std::exchange(m_groups, {});
        if (progress && ++counted % reportEvery == 0) {
            // Groups nobody waits for any more are not made; the caller discards the rest.
            if (progress->isCancelled())
                break;
            progress->setCompletedUnitCount(counted);
        }
        if (!element)
            continue;
        const ElementType kind = element->type;

        // Hidden elements and notes also leave paragraphBreak as the previous type, so a blank
        // right after one of them is dropped here as well.
        if (m_options.compressBlankLines && kind == ElementType::paragraphBreak
            && m_previousElementType == ElementType::paragraphBreak)
            continue;
        // The first blank after a page break is dropped. Because the page break also set
        // m_swallowNextParagraphBreak, a second blank is swallowed further on, and only a third
        // can print.
        if (m_previousElementType == ElementType::pageBreak && kind == ElementType::paragraphBreak) {
            m_previousElementType = ElementType::paragraphBreak;
            continue;
        }
        // These elements leave the flags and the previous type untouched, so the element after
        // them is judged as if they were not there.
        if ((kind == ElementType::directive && element->keyword == u"toc") || kind == ElementType::pdf) {
            groupElementByItself(element);
            continue;
        }

        // A header of a smaller level number closes the open group: level 1 after level 2 does,
        // level 2 after level 1 may stay with it. The level is noted even when the template hides
        // section headers, as this runs before the print check.
        if (kind == ElementType::sectionHeader) {
            if (element->level < lastSectionLevel)
                closeCurrentGroup();
            lastSectionLevel = element->level;
        }
        // While a dual dialogue is open, blanks take the general path below instead, where a blank
        // after the second side ends the dialogue.
        if (kind == ElementType::paragraphBreak && m_dualDialogueCount == 0) {
            groupNonDualDialogueParagraphBreak(element);
            // The previous type is still that of the element before this one, unless the call
            // above turned this blank into a line break and set it to lineBreak. Only a second
            // blank that stayed a paragraph break closes the group.
            if (m_previousElementType == ElementType::paragraphBreak)
                closeCurrentGroup();
            // Taken from the element and not from `kind`, because the element may just have become
            // a line break.
            m_previousElementType = element->type;
            continue;
        }
        if (kind == ElementType::lineBreak && m_swallowNextLineBreak)
            continue;
        // A hidden element counts as a blank for what follows. If a blank already stood before it,
        // the blank after it is swallowed too, so blank, hidden synopsis, blank prints one blank
        // instead of two.
        if (!shouldPrintElement(*element)) {
            if (m_previousElementType == ElementType::paragraphBreak)
                m_swallowNextParagraphBreak = true;
            m_previousElementType = ElementType::paragraphBreak;
            continue;
        }

        m_swallowNextParagraphBreak = false;
        m_swallowNextLineBreak = false;
        m_previousElementType = kind;

        // The section level starts again at 0, so the first header after a page break is never
        // taken for a step back up.
        if (kind == ElementType::pageBreak) {
            m_swallowNextParagraphBreak = true;
            groupElementByItself(element);
            lastSectionLevel = 0;
            continue;
        }
        // A note joins the open group without any closing check and leaves the keep-with-next flag
        // as it was, so it does not part a cue from its dialogue.
        if (kind == ElementType::note) {
            addToCurrentGroupBySide(element);
            m_swallowNextParagraphBreak = true;
            m_previousElementType = ElementType::paragraphBreak;
            continue;
        }

        // The order of these steps matters. The closing check needs the count still at 0 for the
        // first cue; the count must then rise before the element is added, because it selects the
        // side. The first cue makes it 1, the second 2, and both sides end in one group.
        closeCurrentGroupIfNewDualDialogue(*element);
        if (kind == ElementType::dualDialogueCharacterCue && m_dualDialogueCount <= 1) {
            ++m_dualDialogueCount;
            m_keepElementWithNext = true;
        }
        if (shouldCloseCurrentGroup(*element))
            closeCurrentGroup();
        addToCurrentGroupBySide(element);
        // Set after the element is placed, since both flags describe it to the element that comes
        // next.
        m_openDialogueBlock = isOpenDialogueBlock(*element);
        m_keepElementWithNext = shouldKeepElementWithNext(*element);
    }
    if (trace)
        record(elements.size());
    // Taking the open group out of the member leaves closeCurrentGroup() below with nothing to do,
    // so the group is not returned twice.
    if (ended) {
        *ended = State { elements.size(), firstGroup + m_groups.size(), std::exchange(m_currentGroup, {}),
            m_swallowNextParagraphBreak, m_swallowNextLineBreak, m_previousElementType, m_keepElementWithNext,
            m_openDialogueBlock, m_dualDialogueCount, lastSectionLevel };
    }
    closeCurrentGroup();
    // Merged parentheticals leave fewer elements than were counted in.
    if (progress)
        progress->setCompletedUnitCount(progress->totalUnitCount());
    return std::exchange(m_groups, {});
}

// Picks where parts begin: the first scene header in each part's even share of the list. With 100
// elements and 4 parts the shares searched are 25 to 49, 50 to 74 and 75 to 99; a share without a
// scene header adds no start, so there may be fewer parts than asked for. The starts strictly
// increase.
std::vector<qsizetype> ElementGrouper::partStarts(const ElementList& elements, int parts)
{
    std::vector<qsizetype> starts { 0 };
    const qsizetype count = elements.size();
    for (int part = 1; part < parts; ++part) {
        const qsizetype end = count * (part + 1) / parts;
        for (qsizetype index = std::max(starts.back() + 1, count * part / parts); index < end; ++index) {
            const ElementPtr& element = elements.at(index);
            if (element && element->type == ElementType::sceneHeader) {
                starts.push_back(index);
                break;
            }
        }
    }
    return starts;
}

// Groups all parts at once, each from an assumed state, then walks them in order and compares that
// assumption with the state the part before really ended in. A part whose assumption fails is
// grouped again from the real state, so the result does not depend on the guess.
QList<PaginatedGroup> ElementGrouper::groupElementsInParts(const PaginationContext& context,
    const Options& options, const ElementList& elements, const std::vector<qsizetype>& starts, bool* mayFold)
{
    const std::size_t partCount = starts.size();
    const auto partOf = [&](std::size_t part) {
        const qsizetype begin = starts[part];
        const qsizetype end = part + 1 < partCount ? starts[part + 1] : elements.size();
        return elements.mid(begin, end - begin);
    };
    // The section level in force where each part begins, as far as the elements tell it.
    std::vector<qint64> sectionLevels(partCount, 0);
    {
        // Follows the same rules as the grouping loop: a header sets the level, a page break
        // resets it. Where the real run differs, the comparison of levels further down notices it.
        qint64 level = 0;
        std::size_t part = 1;
        for (qsizetype index = 0; index < elements.size() && part < partCount; ++index) {
            while (part < partCount && index == starts[part])
                sectionLevels[part++] = level;
            const ElementPtr& element = elements.at(index);
            if (element && element->type == ElementType::sectionHeader)
                level = element->level;
            else if (element && element->type == ElementType::pageBreak)
                level = 0;
        }
    }
    // Grouping turns some blanks into line breaks in place; a part grouped again starts from
    // the kinds as they were.
    std::vector<ElementType> kinds(std::size_t(elements.size()), ElementType::action);
    // Null entries keep the filler type, which is never read, since the restoring loop skips them
    // too.
    for (qsizetype index = 0; index < elements.size(); ++index) {
        if (const ElementPtr& element = elements.at(index))
            kinds[std::size_t(index)] = element->type;
    }
    const auto groupPart
        = [&](const PaginationContext& own, std::size_t part, const State* from, State& ended) {
              // Each run gets a new grouper, because groupElements leaves its flags as they stood
              // at the last element.
              ElementGrouper grouper(own, options);
              return grouper.groupElements(partOf(part), nullptr, from, nullptr, {}, nullptr, &ended);
          };
    // A fresh start at a scene header: nothing open, nothing swallowed, the section level in
    // force.
    const auto freshStart = [&](std::size_t part) {
        State state;
        state.swallowNextParagraphBreak = false;
        state.swallowNextLineBreak = false;
        state.lastSectionLevel = sectionLevels[part];
        return state;
    };

    std::vector<QList<PaginatedGroup>> grouped(partCount);
    std::vector<State> ended(partCount);
    // Whether an element of a part folds into the one before it, and the part's last element.
    std::vector<char> folds(partCount, 0);
    std::vector<PaginatedElementPtr> lastElements(partCount);
    const int threads = int(std::min<std::size_t>(partCount, std::size_t(LayoutThreads::MaximumThreads)));
    LayoutThreads::run(threads, [&](int thread) {
        // A formatter keeps what it measured for itself: each part formats with its own copy.
        PaginationContext own(context.pageMetrics);
        own.elementFormatter = context.elementFormatter;
        // Parts are dealt out in strides: with 10 parts and 4 threads, thread 1 takes parts 1, 5
        // and 9. No two threads write the same entry, and `folds` holds chars because neighbouring
        // entries of a vector<bool> share storage and could not be written from several threads.
        for (std::size_t part = std::size_t(thread); part < partCount; part += std::size_t(threads)) {
            const State fresh = freshStart(part);
            grouped[part] = groupPart(own, part, part == 0 ? nullptr : &fresh, ended[part]);
            folds[part] = anyFolds(grouped[part], ended[part].openGroup, lastElements[part]) ? 1 : 0;
        }
    });

    QList<PaginatedGroup> groups;
    // This must run in part order, as grouping a part again replaces its ended state, which the
    // next part is then compared with.
    for (std::size_t part = 0; part < partCount; ++part) {
        if (part > 0) {
            State before = ended[part - 1];
            // The assumption holds when no dual dialogue is open, the scene header would close
            // whatever group is open, and the section level matches. The remaining flags need no
            // comparison, because a scene header overwrites them before they are read for a later
            // element.
            const bool afresh = before.dualDialogueCount == 0
                && (before.openGroup.isEmpty() || !before.keepElementWithNext)
                && before.lastSectionLevel == sectionLevels[part];
            if (afresh) {
                // The scene header closes the group left open.
                if (!before.openGroup.isEmpty())
                    groups.append(before.openGroup);
            } else {
                // Grouping copies leaves the listed elements as they were, and they may be
                // shared with other builds: nothing to restore then.
                const qsizetype end = part + 1 < partCount ? starts[part + 1] : elements.size();
                for (qsizetype index = starts[part]; !options.copyElements && index < end; ++index) {
                    if (const ElementPtr& element = elements.at(index))
                        element->type = kinds[std::size_t(index)];
                }
                // The part is passed as a list of its own, so the index starts at 0 again. The
                // group left open travels inside `before` and comes back among this part's groups,
                // which is why it is not appended here.
                before.element = 0;
                grouped[part] = groupPart(context, part, &before, ended[part]);
                // anyFolds also reads this as the element before the first one, so the last
                // element of the discarded grouping must not stay in it.
                lastElements[part] = nullptr;
                folds[part] = anyFolds(grouped[part], ended[part].openGroup, lastElements[part]) ? 1 : 0;
            }
            // Where the part meets the one before it.
            PaginatedElementPtr previous = lastElements[part - 1];
            const PaginatedGroup& first
                = grouped[part].isEmpty() ? ended[part].openGroup : grouped[part].first();
            folds[part] = folds[part] || anyFolds({}, first, previous);
        }
        groups += grouped[part];
    }
    // No later part exists to take over the last open group, so it is added here.
    if (!ended.back().openGroup.isEmpty())
        groups.append(ended.back().openGroup);
    if (mayFold)
        *mayFold = std::any_of(folds.begin(), folds.end(), [](char fold) { return fold != 0; });
    return groups;
}

// The tests are in order of precedence: "Raw" prints everything, even page breaks when pagination
// is skipped, and for section headers the template alone decides. includeSynopses overrides a
// template that hides synopses.
bool ElementGrouper::shouldPrintElement(const Element& element) const
{
    if (m_context.metrics().name == u"Raw")
        return true;
    if (element.type == ElementType::sectionHeader)
        return m_context.metrics().printSectionHeaders;
    if (element.type == ElementType::synopsis && !m_options.includeSynopses)
        return m_context.metrics().printSynopsis;
    if (m_options.skipPagination)
        return element.type != ElementType::pageBreak;
    return true;
}

// An empty group is never stored, so callers may close at any time without checking first.
void ElementGrouper::closeCurrentGroup()
{
    if (m_currentGroup.isEmpty())
        return;
    m_groups.append(m_currentGroup);
    m_currentGroup.clear();
}

// The print check is repeated because table-of-contents, PDF and blank elements arrive here before
// the main loop has made it.
void ElementGrouper::addElementToCurrentGroup(const ElementPtr& element)
{
    if (!shouldPrintElement(*element))
        return;
    m_currentGroup.append(m_factory.configurePaginatedElement(element));
}

void ElementGrouper::groupElementByItself(const ElementPtr& element)
{
    closeCurrentGroup();
    addElementToCurrentGroup(element);
    closeCurrentGroup();
}

// In a run of blanks where the template does not print paragraph breaks, kinds alternate: after a
// paragraph of text the first blank stays a paragraph break, the second becomes a line break, the
// third is a paragraph break again.
void ElementGrouper::groupNonDualDialogueParagraphBreak(const ElementPtr& element)
{
    if (m_previousElementType == ElementType::paragraphBreak && !m_context.metrics().printParagraphBreaks
        && !m_swallowNextParagraphBreak) {
        element->type = ElementType::lineBreak;
        m_previousElementType = ElementType::lineBreak;
        addElementToCurrentGroup(element);
        return;
    }
    if (!(m_previousElementType == ElementType::paragraphBreak && m_swallowNextParagraphBreak))
        addElementToCurrentGroup(element);
    // A blank ends the speech, so the keep-with-next flag left by the dialogue is dropped and the
    // next element starts a new group.
    if (m_openDialogueBlock) {
        m_openDialogueBlock = false;
        m_keepElementWithNext = false;
    }
    m_swallowNextParagraphBreak = false;
}

// No print check is made here; the main loop lets only printing elements reach this call.
void ElementGrouper::addDualDialogueElementToCurrentGroup(const ElementPtr& element, bool firstBlock)
{
    m_currentGroup.append(m_factory.dualDialogueElement(element, firstBlock));
}

void ElementGrouper::addToCurrentGroupBySide(const ElementPtr& element)
{
    if (m_dualDialogueCount == 2)
        addDualDialogueElementToCurrentGroup(element, false);
    else if (m_dualDialogueCount == 1)
        addDualDialogueElementToCurrentGroup(element, true);
    else
        addElementToCurrentGroup(element);
}

// Closes even if the element before asked to be kept with the next one, so that a dual dialogue
// begins its own group. The second cue finds the count at 1 and passes.
void ElementGrouper::closeCurrentGroupIfNewDualDialogue(const Element& element)
{
    if (element.type == ElementType::dualDialogueCharacterCue && m_dualDialogueCount == 0
        && !m_currentGroup.isEmpty())
        closeCurrentGroup();
}

// Besides answering, this ends a dual dialogue, so it must run before the element is added: the
// blank after the second side then goes in as an ordinary element of a new group. Outside a dual
// dialogue, a character cue after open dialogue closes the group although dialogue asks to be kept
// with what follows.
bool ElementGrouper::shouldCloseCurrentGroup(const Element& element)
{
    switch (m_dualDialogueCount) {
    case 0:
        if (!m_keepElementWithNext)
            return true;
        return element.isTypeOf({ ElementType::characterCue, ElementType::paragraphBreak })
            && m_openDialogueBlock;
    case 1:
        return false;
    default:
        if (element.type == ElementType::paragraphBreak) {
            m_dualDialogueCount = 0;
            return true;
        }
        return false;
    }
}

bool ElementGrouper::isOpenDialogueBlock(const Element& element)
{
    return element.isTypeOf({ ElementType::characterCue, ElementType::dualDialogueCharacterCue,
        ElementType::dialogue, ElementType::parenthetical, ElementType::lyric });
}

bool ElementGrouper::shouldKeepElementWithNext(const Element& element)
{
    return element.isTypeOf({ ElementType::sceneHeader, ElementType::characterCue, ElementType::dialogue,
        ElementType::parenthetical, ElementType::lyric, ElementType::dualDialogueCharacterCue,
        ElementType::sectionHeader, ElementType::lineBreak });
}

// Folds each parenthetical and the dialogue or lyric after it into one element. A line break
// between them does not prevent this: cue, parenthetical, line break, dialogue becomes cue, merged
// dialogue, line break.
ElementList ElementGrouper::mergeParentheticalsForMultiCam(const ElementList& elements)
{
    if (elements.isEmpty())
        return {};
    ElementList result { elements.first() };
    // Where in `result` the element a dialogue line may fold into stands.
    qsizetype remembered = 0;
    for (qsizetype index = 1; index < elements.size(); ++index) {
        const ElementPtr& current = elements.at(index);
        const Element* previous = result.at(remembered).get();
        if (current && previous && canMergeIntoPrevious(*current, *previous)) {
            // The listed elements may be a cached parse that later builds read again: the fold
            // goes into a copy, which stays remembered.
            auto merged = std::make_shared<Element>(*previous);
            mergeCurrentElementIntoPrevious(*current, *merged);
            result[remembered] = std::move(merged);
            continue;
        }
        result.append(current);
        // A line break, except one at index 1, leaves `remembered` on the element before it, so a
        // dialogue after the break can still reach its parenthetical.
        if (!current || !previous || !(current->type == ElementType::lineBreak && index >= 2))
            remembered = result.size() - 1;
    }
    return result;
}

bool ElementGrouper::canMergeIntoPrevious(const Element& current, const Element& previous)
{
    return current.isTypeOf({ ElementType::dialogue, ElementType::lyric })
        && previous.type == ElementType::parenthetical;
}

void ElementGrouper::mergeCurrentElementIntoPrevious(const Element& current, Element& previous)
{
    previous.type = current.type;
    // "(beat)" and "Hello" become "(BEAT) Hello".
    previous.text = uppercased(previous.text) + u' ' + current.text;
    // The range runs from the start of the parenthetical to the end of the current element,
    // including what lies between: a start of 10 and an end of 22 give a length of 12.
    previous.range = Range(previous.range.location, current.range.end() - previous.range.location);
    previous.attributedString = std::make_shared<AttributedString>(previous.text);
}

void ElementGrouper::mergeCodeBlocksIntoPreviousLines(QList<PaginatedGroup>& groups, ElementHeights& heights)
{
    mergeCodeBlocksIntoPreviousLines(groups, heights, 0, nullptr);
}

// Works on the groups from `from` on; of the earlier ones only the last element matters, as a
// possible target. When `mayFoldBefore` is false and the first element would fold into it, the
// function returns false before changing anything. In `crossed`, a group is marked when a fold
// passes over the boundary in front of it: text in group 3 taking a code block from group 5 marks
// 4 and 5.
bool ElementGrouper::mergeCodeBlocksIntoPreviousLines(QList<PaginatedGroup>& groups, ElementHeights& heights,
    qsizetype from, std::vector<char>* crossed, bool mayFoldBefore)
{
    // The element the next one may fold into, and the group it stands in.
    PaginatedElementPtr previous;
    qsizetype previousGroup = -1;
    for (qsizetype index = std::min(from, groups.size()) - 1; index >= 0 && previousGroup < 0; --index) {
        if (!groups.at(index).isEmpty()) {
            previous = groups.at(index).last();
            previousGroup = index;
        }
    }
    // Only the first element of the first non-empty group can fold across `from`, so the search
    // ends there.
    for (qsizetype index = from; index < groups.size(); ++index) {
        if (!groups.at(index).isEmpty()) {
            if (!mayFoldBefore && foldsIntoPrevious(groups.at(index).first(), previous))
                return false;
            break;
        }
    }
    if (crossed)
        crossed->resize(size_t(groups.size()) + 1, 0);
    // An element that takes folds is measured once, after the last of them: measuring it after
    // each one would lay its growing text out again and again, which for a paragraph of many
    // code spans costs the square of its length. No fold reads the height in between.
    bool previousGrew = false;
    const auto measureGrown = [&] {
        if (previousGrew)
            heights.elementHeight(*previous, 0);
        previousGrew = false;
    };
    // Groups (previousGroup, markedUpTo] are marked already for the current `previous`, so
    // each group is marked at most once for it.
    qsizetype markedUpTo = previousGroup;
    for (qsizetype index = from; index < groups.size(); ++index) {
        const PaginatedGroup& group = groups.at(index);
        PaginatedGroup newGroup;
        bool changed = false;
        for (const PaginatedElementPtr& element : group) {
            if (foldsIntoPrevious(element, previous)) {
                // `previous` stays the same after a fold, so a paragraph, a code block and another
                // action in a row all end up in the paragraph. Plain and formatted text grow
                // together, with no separator added.
                previous->element->text += element->element->text;
                previous->attributedString.append(element->attributedString);
                previousGrew = true;
                changed = true;
                if (crossed) {
                    for (qsizetype marked = std::max(markedUpTo, previousGroup) + 1; marked <= index;
                         ++marked)
                        (*crossed)[size_t(marked)] = 1;
                    markedUpTo = std::max(markedUpTo, index);
                }
            } else {
                measureGrown();
                newGroup.append(element);
                previous = element;
                previousGroup = index;
            }
        }
        // Replaced only after the loop, since `group` refers into the list. A group that lost all
        // its elements stays as an empty one, which keeps the indexes used by `crossed` valid.
        if (changed)
            groups[index] = newGroup;
    }
    // The last element that took folds has no successor to trigger its measuring.
    measureGrown();
    return true;
}

// Collects the section headers that follow a "toc" element; those before the first one are left
// out. A value of "# ###" selects levels 1 and 3, and no selected level means all levels. Levels
// from several "toc" elements add up, each counting only for headers after it.
ElementList ElementGrouper::sectionHeaderElements(const QList<PaginatedGroup>& groups)
{
    ElementList result;
    QSet<qint64> levels;
    bool listing = false;
    for (const PaginatedGroup& group : groups) {
        for (const PaginatedElementPtr& paginated : group) {
            if (!paginated || !paginated->element)
                continue;
            const ElementPtr& element = paginated->element;
            if (element->keyword == u"toc") {
                if (element->value && !element->value->isEmpty()) {
                    // A word selects the level of its length when it holds at least one "#".
                    for (const QString& word : blankSeparatedWords(*element->value)) {
                        if (word.contains(u'#'))
                            levels.insert(word.size());
                    }
                }
                listing = true;
            }
            if (listing && element->type == ElementType::sectionHeader
                && (levels.isEmpty() || levels.contains(element->level)))
                result.append(element);
        }
    }
    return result;
}

} // namespace tw
