#include "pagination/PaginationTrail.h"

#include <algorithm>
#include <memory>

namespace tw {

bool PaginationTrail::canFollow(const ElementList& elements)
{
    for (const ElementPtr& element : elements) {
        if (!element)
            continue;
        if (element->isTypeOf({ ElementType::toc, ElementType::pdf, ElementType::inlineImage })
            || (element->type == ElementType::directive && element->keyword == u"toc")
            || !element->url.isEmpty() || element->childSectionHeader)
            return false;
    }
    return true;
}

bool PaginationTrail::sameElement(const Element& left, const Element& right)
{
    if (left.type != right.type || left.range != right.range || left.level != right.level
        || left.text != right.text || left.sceneNumber != right.sceneNumber || left.title != right.title
        || left.url != right.url || left.imageSize != right.imageSize || left.term != right.term
        || left.definition != right.definition || left.keyword != right.keyword || left.value != right.value
        || left.itemNumber != right.itemNumber || left.rowValues != right.rowValues
        || left.isHeaderRow != right.isHeaderRow || left.referencedPageIndex != right.referencedPageIndex
        || left.referencedPageNumber != right.referencedPageNumber
        || bool(left.childSectionHeader) != bool(right.childSectionHeader))
        return false;
    if (bool(left.attributedString) != bool(right.attributedString))
        return false;
    return !left.attributedString || left.attributedString->sharesStorageWith(*right.attributedString)
        || *left.attributedString == *right.attributedString;
}

Element PaginationTrail::pristineCopy(const Element& element)
{
    Element copy = element;
    // The one member a run changes in place (a repeated cue's continuation mark); the copy's
    // characters stay shared until then.
    if (element.attributedString)
        copy.attributedString = std::make_shared<AttributedString>(*element.attributedString);
    return copy;
}

std::optional<PaginationTrail::Resumption> PaginationTrail::resumptionFor(const ElementList& now) const
{
    const qsizetype common = std::min(qsizetype(elements.size()), now.size());
    qsizetype changed = 0;
    while (
        changed < common && now.at(changed) && sameElement(*elements.at(size_t(changed)), *now.at(changed)))
        ++changed;
    if (size_t(changed) >= grouping.groupsClosedBefore.size())
        return std::nullopt;
    // The groups closed before the first changed element are the same in both runs.
    const qsizetype sameGroups = grouping.groupsClosedBefore.at(size_t(changed));
    for (qsizetype start = qsizetype(pageStarts.size()) - 1; start >= 0; --start) {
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
        for (qsizetype state = qsizetype(grouping.states.size()) - 1; state >= 0; --state) {
            const ElementGrouper::State& at = grouping.states.at(size_t(state));
            if (at.element <= changed && at.groupCount < page.group)
                return Resumption { changed, start, state };
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tw
