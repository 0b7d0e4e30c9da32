#include "pagination/PaginationTrail.h"

#include <algorithm>
#include <memory>

namespace tw {

bool PaginationTrail::canFollow(const ElementList& elements, qsizetype from, qsizetype to)
{
    to = to < 0 ? elements.size() : std::min(to, elements.size());
    for (qsizetype index = std::max<qsizetype>(from, 0); index < to; ++index) {
        const ElementPtr& element = elements.at(index);
        if (!element)
            continue;
        if (element->isTypeOf({ ElementType::toc, ElementType::pdf, ElementType::inlineImage })
            || (element->type == ElementType::directive && element->keyword == u"toc")
            || !element->url.isEmpty() || element->childSectionHeader)
            return false;
    }
    return true;
}

namespace {

// Equal strings: kept elements share their characters with the last run's, so the characters
// are compared only when they are not the same ones.
bool sameString(const QString& left, const QString& right)
{
    return left.size() == right.size() && (left.constData() == right.constData() || left == right);
}

bool sameString(const std::optional<QString>& left, const std::optional<QString>& right)
{
    return left.has_value() == right.has_value() && (!left || sameString(*left, *right));
}

} // namespace

bool PaginationTrail::sameElement(
    const Element& left, const Element& right, qint64 shift, bool itemNumbersPrinted)
{
    if (left.type != right.type || left.range.location + shift != right.range.location
        || left.range.length != right.range.length || left.level != right.level
        || !sameString(left.text, right.text) || !sameString(left.sceneNumber, right.sceneNumber)
        || !sameString(left.title, right.title) || left.imageSize != right.imageSize
        || !sameString(left.term, right.term) || !sameString(left.definition, right.definition)
        || !sameString(left.keyword, right.keyword) || !sameString(left.value, right.value)
        || (itemNumbersPrinted && left.itemNumber != right.itemNumber)
        || left.isHeaderRow != right.isHeaderRow || left.referencedPageIndex != right.referencedPageIndex
        || !sameString(left.referencedPageNumber, right.referencedPageNumber)
        || bool(left.childSectionHeader) != bool(right.childSectionHeader)
        || left.rowValues != right.rowValues || left.url != right.url)
        return false;
    if (bool(left.attributedString) != bool(right.attributedString))
        return false;
    return !left.attributedString || left.attributedString == right.attributedString
        || left.attributedString->sharesStorageWith(*right.attributedString)
        || *left.attributedString == *right.attributedString;
}

qsizetype PaginationTrail::firstChange(const ElementList& now) const
{
    const qsizetype common = std::min(qsizetype(elements.size()), now.size());
    qsizetype changed = 0;
    // Elements the parse kept from the last one are the very same.
    while (changed < common && now.at(changed)
        && (elements.at(size_t(changed)).get() == now.at(changed).get()
            || sameElement(*elements.at(size_t(changed)), *now.at(changed), 0, itemNumbersPrinted)))
        ++changed;
    return changed;
}

std::optional<PaginationTrail::Resumption> PaginationTrail::resumptionAt(qsizetype changed) const
{
    if (changed < 0 || size_t(changed) >= grouping.groupsClosedBefore.size())
        return std::nullopt;
    // The groups closed before the first changed element are the same in both runs.
    const qsizetype sameGroups = grouping.groupsClosedBefore.at(size_t(changed));
    // Page starts and states run in the order of groups and elements: those past the change are
    // skipped at once.
    const size_t startsBefore = pageStarts.partitionPoint(
        [sameGroups](const PageStart& start) { return start.group <= sameGroups; });
    const size_t statesBefore = grouping.states.partitionPoint(
        [changed](const ElementGrouper::State& state) { return state.element <= changed; });
    for (qsizetype start = qsizetype(startsBefore) - 1; start >= 0; --start) {
        const PageStart& page = pageStarts.at(size_t(start));
        if (page.group > sameGroups || page.pageCount == 0)
            continue;
        if (size_t(page.group) < foldedAcross.size() && foldedAcross.at(size_t(page.group)))
            continue;
        // A section header learns its page's number when the page closes, which the groups
        // after it may change (a page-number directive); the header, shared with the earlier
        // run, is never written to, so a page holding one is filled again from its start.
        const bool holdsSectionHeader = std::any_of(page.openPage->elements.cbegin(),
            page.openPage->elements.cend(), [](const PaginatedElementPtr& element) {
                return element && element->element && element->element->type == ElementType::sectionHeader;
            });
        if (holdsSectionHeader)
            continue;
        // The grouper resumes where the group before the page's first one was still open (or
        // earlier), so that every group from the page on is made afresh.
        for (qsizetype state = qsizetype(statesBefore) - 1; state >= 0; --state) {
            if (grouping.states.at(size_t(state)).groupCount < page.group)
                return Resumption { changed, start, state };
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<PaginationTrail::Tail> PaginationTrail::commonTail(
    const SharedChunks<std::shared_ptr<const Element>>& now, const FountainParseCache::MovedTail& moved) const
{
    if (now.empty() || elements.empty() || !now.back() || !elements.back())
        return std::nullopt;
    const qint64 shift = now.back()->range.location - elements.back()->range.location;
    const size_t common = std::min(now.size(), elements.size());
    // A copy differs from its original only by the move and the item number; both are held, so
    // equal addresses are the same element.
    const bool copiesAlike = moved.shift == shift && (moved.renumber == 0 || !itemNumbersPrinted);
    size_t same = 0;
    for (; same < common; ++same) {
        const std::shared_ptr<const Element>& earlier = elements.at(elements.size() - 1 - same);
        const qsizetype index = qsizetype(now.size() - 1 - same);
        const qsizetype original = moved.from + (index - moved.first);
        if (copiesAlike && index >= moved.first && original < moved.kept.size() && earlier
            && earlier.get() == moved.kept.at(original).get())
            continue;
        const std::shared_ptr<const Element>& later = now.at(size_t(index));
        // Elements the parse kept where they stood are the very same.
        const bool alike = earlier && later
            && ((shift == 0 && earlier == later) || sameElement(*earlier, *later, shift, itemNumbersPrinted));
        if (!alike)
            break;
    }
    if (same == 0)
        return std::nullopt;
    return Tail { shift, qsizetype(now.size()) - qsizetype(elements.size()), qsizetype(now.size() - same) };
}

std::optional<PaginationTrail::Rejoining> PaginationTrail::rejoiningAt(
    const Tail& tail, const ElementGrouper::State& state) const
{
    // The open group holds what the element before the state made, which must be shared too.
    if (state.element - 1 < tail.firstElement)
        return std::nullopt;
    const qsizetype earlierElement = state.element - tail.elementShift;
    const size_t found = grouping.states.partitionPoint(
        [earlierElement](const ElementGrouper::State& at) { return at.element < earlierElement; });
    if (found == grouping.states.size() || grouping.states.at(found).element != earlierElement)
        return std::nullopt;
    const ElementGrouper::State& earlier = grouping.states.at(found);
    if (earlier.openGroup.size() != state.openGroup.size()
        || earlier.swallowNextParagraphBreak != state.swallowNextParagraphBreak
        || earlier.swallowNextLineBreak != state.swallowNextLineBreak
        || earlier.previousElementType != state.previousElementType
        || earlier.keepElementWithNext != state.keepElementWithNext
        || earlier.openDialogueBlock != state.openDialogueBlock
        || earlier.dualDialogueCount != state.dualDialogueCount
        || earlier.lastSectionLevel != state.lastSectionLevel || foldedBefore(earlier.groupCount))
        return std::nullopt;
    return Rejoining { tail.shift, state.groupCount - earlier.groupCount, state.groupCount };
}

qsizetype PaginationTrail::pageStartAt(qsizetype group) const
{
    const size_t found
        = pageStarts.partitionPoint([group](const PageStart& start) { return start.group < group; });
    return found < pageStarts.size() && pageStarts.at(found).group == group ? qsizetype(found) : -1;
}

bool PaginationTrail::sameOpenPage(const Page& open, const Page& page, qint64 shift)
{
    if (open.elements.size() != page.elements.size() || !open.footnotes.isEmpty() || !page.footnotes.isEmpty()
        || open.directives.size() != page.directives.size() || open.spaceLeftOnPage != page.spaceLeftOnPage
        || open.maxHeight != page.maxHeight || open.pdfPage || page.pdfPage)
        return false;
    for (qsizetype index = 0; index < open.elements.size(); ++index) {
        const PaginatedElementPtr& left = open.elements.at(index);
        const PaginatedElementPtr& right = page.elements.at(index);
        if (!left || !right || !left->element || !right->element || left->frame != right->frame
            || left->continuous != right->continuous || left->element->type != right->element->type
            || left->element->text != right->element->text
            || (page.locationOf(*right->element) != open.locationOf(*left->element)
                && page.locationOf(*right->element)
                    != Page::movedLocation(left->element->range, open.textShift + shift))
            || !(left->attributedString.sharesStorageWith(right->attributedString)
                || left->attributedString == right->attributedString))
            return false;
    }
    return true;
}

} // namespace tw
