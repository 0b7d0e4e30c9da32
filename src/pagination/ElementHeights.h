#pragma once

#include "pagination/Padding.h"
#include "pagination/PaginationContext.h"
#include "platform/AttributedString.h"
#include "platform/TextMeasurer.h"

#include <QHash>
#include <QList>
#include <functional>
#include <utility>

namespace tw {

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
    // The lines of `text` laid out at `width`. The reference is valid until the next call
    // that measures.
    const QList<TextMeasurer::Line>& textLines(const AttributedString& text, qreal width);
    // The height that the leading part of `text` ending at `end` would measure alone at
    // `width`, read off the lines of the whole text where that gives the same answer (every
    // line as high as its paragraph style fixes, no space between paragraphs), else measured.
    qreal leadingPartHeight(const AttributedString& text, qreal width, qsizetype end);
    // Length of the longest leading part of `text` whose lines lie wholly within `height`
    // at `width`; always the end of a line, 0 when the first line is taller.
    qsizetype fittingLength(const AttributedString& text, qreal width, qreal height);

    // Forgets the measured texts.
    void clearCache()
    {
        m_measuredTexts.clear();
        m_tailSources.clear();
    }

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
        // Every line as high as its paragraph style fixes, no space around paragraphs.
        bool uniformLines = false;
    };
    const MeasuredText& measured(const AttributedString& text, qreal width);
    // The lines of `text` taken from those of a text measured before of which `text` is the
    // tail from a paragraph start on: paragraphs are laid out each on its own, so only their
    // vertical positions change. False when no such text was measured.
    bool linesOfTail(const AttributedString& text, qreal width, QList<TextMeasurer::Line>& lines) const;

    QHash<QString, QList<MeasuredText>> m_measuredTexts;
    // The long texts measured last (text, width), newest first: where a continued part of a
    // split block finds its lines.
    QList<std::pair<QString, qreal>> m_tailSources;
};

} // namespace tw
