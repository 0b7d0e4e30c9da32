#pragma once

#include "pagination/Padding.h"
#include "pagination/PaginationContext.h"
#include "platform/AttributedString.h"
#include "platform/TextMeasurer.h"

#include <QHash>
#include <QList>
#include <functional>

// Measures placed elements and groups for the page filler and the page-break rules.
//
// An element's height, as every sum here uses it, is frame.y (the space above it) plus
// frame.height (its text and any padding below). Measuring writes both into the frame.
//
// Laying text out is most of a run's cost and the same texts recur (blank lines, cues,
// parentheticals, the pieces of a split block), so the lines of every text measured are kept,
// by text and width, until clearCache(). One object serves one run on one thread.
class ElementHeights {
public:
    // The part of a group that fits a height: the summed height of its leading elements that
    // fit and how many they are (the index of the first one that does not).
    struct GroupFit {
        qreal totalHeight = 0;
        qsizetype indexAtBreak = 0;

        friend bool operator==(const GroupFit&, const GroupFit&) = default;
    };

    // `pageHasElements` tells whether the page being filled already holds an element; a scene
    // header measured for such a page gets a blank line above it when the template asks.
    ElementHeights(const PaginationContext& context, std::function<bool()> pageHasElements);

    // Measures `element` into its frame (the height of its text plus `addPadding` below it,
    // extra space above scene headers in frame.y) and returns frame.y + frame.height. Table
    // rows are laid out into their cells and answer the row height alone.
    qreal elementHeight(PaginatedElement& element, qreal addPadding);
    // The sum of the heights of a group, with the space above section headers (less the blank
    // measured just before them, which may end the previous group) and a line below
    // table-of-contents entries. Directives take no space.
    qreal groupHeight(const PaginatedGroup& group);

    // How much of `group` fits into `remainingHeight`, from the stored heights; nothing is
    // measured. A sum equal to the height still fits.
    static GroupFit heightOfGroupBeforePageBreak(const PaginatedGroup& group, qreal remainingHeight);
    static bool groupContainsDialogue(const PaginatedGroup& group);
    static bool groupContainsDualDialogue(const PaginatedGroup& group);
    static PaginatedElementPtr firstCharacterCueInGroup(const PaginatedGroup& group);

    // The bounding height of `text` laid out at `width`.
    qreal textHeight(const AttributedString& text, qreal width);
    // The lines of `text` laid out at `width`.
    const QList<TextMeasurer::Line>& textLines(const AttributedString& text, qreal width);
    // The heights that each leading part of `text` ending at `ends` (ascending) would measure
    // alone, from one layout of the whole text where that gives the same answer.
    QList<qreal> leadingPartHeights(const AttributedString& text, qreal width, const QList<qsizetype>& ends);

    // Forgets the measured texts.
    void clearCache() { m_measuredTexts.clear(); }

private:
    qreal heightWithProportionalFont(PaginatedElement& element, qreal maxWidth);
    qreal heightForTermList(PaginatedElement& element);
    qreal elementHeightForTableRow(PaginatedElement& element);
    Padding paddingForSectionHeader(const PaginatedElement& element) const;

    const PaginationContext& m_context;
    std::function<bool()> m_pageHasElements;
    // The height of the blank (paragraph or line break) measured last, 0 after anything else;
    // it trims the space above a section header measured next.
    qreal m_previousSectionHeaderBottomPadding = 0;
    struct MeasuredText {
        AttributedString text;
        qreal width = 0;
        QList<TextMeasurer::Line> lines;
    };
    QHash<QString, QList<MeasuredText>> m_measuredTexts;
};
