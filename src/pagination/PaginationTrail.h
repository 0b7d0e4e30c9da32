#pragma once

#include "Parsers/Element.h"
#include "Parsers/FountainParseCache.h"
#include "pagination/ElementGrouper.h"
#include "pagination/Page.h"
#include "pagination/PaginationContext.h"
#include "pagination/SharedChunks.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace tw {

// What a finished pagination run leaves behind so that the next run of the same document, after
// an edit, takes over the pages before the first one the edit can change instead of grouping,
// formatting and filling them again.
//
// Grouping and filling go front to back, and what they do at an element or group depends only
// on what came before it. So a run whose elements equal the last run's up to the first changed
// one makes the same groups as long as none of them reaches that element, and fills the same
// pages as long as it places those groups. The trail records where the last run stood at each
// point it can be taken up from: the grouper's state after each group closed, and the filler's
// before the first group placed on each page. A run from a trail starts grouping at the last
// such state before the changed element, keeps the last run's groups and closed pages up to the
// last page start whose groups before it are all unchanged, and fills from there.
//
// Complete and never changed once its run has finished; the pages and groups it holds are the
// last run's own, which the next run shares and only reads. Whatever reads the whole document
// while laying out (a table of contents, footnotes, folded parentheticals, pictures and included
// PDFs) keeps a document from leaving a trail; such a document is laid out whole every time.
class PaginationTrail {
public:
    // Where the filling stood before the first group it placed on a page.
    struct PageStart {
        // The group placed next, and what was closed before it.
        qsizetype group = 0;
        qsizetype pageCount = 0;
        qsizetype breakCount = 0;
        ElementList globalDirectives;
        // The number the page being filled will receive.
        QString pageNumber;
        // A copy of the page being filled, with what the groups before put on it, and the
        // position below that.
        std::shared_ptr<const Page> openPage;
        qreal y = 0;
        // Whether content was placed since the last forced break (a level-1 section header may
        // then start a page).
        bool afterContent = false;
        qreal previousBlankHeight = 0;
    };

    // Where a run takes up an earlier one: the page start to fill from, and the grouper state
    // to group from, both indices into the earlier trail.
    struct Resumption {
        // The first element that differs from the earlier run's.
        qsizetype changedElement = 0;
        qsizetype pageStart = 0;
        qsizetype grouperState = 0;
    };

    // Whether a run over `elements` may leave a trail: nothing in it reads the whole document.
    // Only the elements in [from, to) are looked at (all when `to` is negative), the others
    // being alike to those of a run that could.
    static bool canFollow(const ElementList& elements, qsizetype from = 0, qsizetype to = -1);
    // Whether two elements as parsed are the same to grouping, formatting, filling and printing,
    // `right` standing `shift` characters further on in its text. Their item numbers count only
    // where `itemNumbersPrinted`: nothing else reads them.
    static bool sameElement(const Element& left, const Element& right, qint64 shift, bool itemNumbersPrinted);

    // The index of the first of `elements` (as parsed, unchanged yet) that differs from this
    // trail's, or the number of elements both have when all of those are alike.
    qsizetype firstChange(const ElementList& elements) const;
    // Where a run whose first element that differs from this trail's is `changed` takes up this
    // trail; none when it would gain nothing or cannot.
    std::optional<Resumption> resumptionAt(qsizetype changed) const;

    // Where a run that differs from this trail's run falls back into step with it after the
    // change: from group `firstGroup` on (the run's numbering) it makes this trail's groups,
    // `groupShift` later in the list and `shift` characters further on in the text. So once its
    // filling also stands where this trail's stood at a page start from there on, the rest of
    // its pages are this trail's, moved on by `shift`.
    struct Rejoining {
        qint64 shift = 0;
        qsizetype groupShift = 0;
        qsizetype firstGroup = 0;
    };
    // The elements a run and this trail's run share at their ends: from `firstElement` on (the
    // run's numbering) the run's elements are this trail's, `elementShift` later in the list and
    // `shift` characters further on in the text.
    struct Tail {
        qint64 shift = 0;
        qsizetype elementShift = 0;
        qsizetype firstElement = 0;
    };
    // The tail a run whose elements as parsed are `now` shares with this trail's; none when
    // their last elements differ. Where `moved` says that the parse copied elements of this
    // trail's parse, those copies are known alike to the elements they were copied from without
    // comparing the two.
    std::optional<Tail> commonTail(const SharedChunks<std::shared_ptr<const Element>>& now,
        const FountainParseCache::MovedTail& moved = {}) const;
    // Whether a run sharing `tail`, whose grouper records `state`, groups alike from there on:
    // the state lies in the tail and equals this trail's at the same element, and no code block
    // was folded across the group boundary there. The rejoining that follows, or none.
    std::optional<Rejoining> rejoiningAt(const Tail& tail, const ElementGrouper::State& state) const;
    // Whether this trail's run folded a code block across the boundary before group `group`.
    bool foldedBefore(qsizetype group) const
    {
        return group < 0 || size_t(group) >= foldedAcross.size() || foldedAcross.at(size_t(group));
    }
    // The index of the page start before group `group` (this trail's numbering), or -1.
    qsizetype pageStartAt(qsizetype group) const;
    // Whether `page`, a page being filled by another run, holds what `start`'s page held: the same
    // elements, set alike in the same places, each at the same place in its text or `shift`
    // characters further on.
    static bool sameOpenPage(const Page& open, const Page& page, qint64 shift);

    // The elements as parsed, before the run changed them; a run from a trail shares those
    // before the first changed one. Like the grouping's records and the page starts, kept in
    // chunks that the next run shares as far as it takes this run over, so that neither making
    // its trail nor letting this one go walks the part before the edit.
    SharedChunks<std::shared_ptr<const Element>> elements;
    // Whether the run printed item numbers (line numbers): an edit that adds or removes an item
    // renumbers every later one, so elsewhere the elements after it may still be taken over.
    bool itemNumbersPrinted = false;
    // How many of the elements are directives (a run over directives is laid out to its end).
    qsizetype directives = 0;
    ElementGrouper::Trace grouping;
    // The groups placed, code blocks merged.
    QList<PaginatedGroup> groups;
    // For each group index: whether a code block or action of a group at or after it was
    // folded into an element before it (the groups before it then depend on what follows).
    std::vector<char> foldedAcross;
    SharedChunks<PageStart> pageStarts;
    QList<PagePtr> pages;
    QList<qint64> locationsOfPageBreaks;
};

} // namespace tw
