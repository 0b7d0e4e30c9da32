#pragma once

#include "Parsers/Element.h"
#include "pagination/PaginationContext.h"
#include "platform/AttributedString.h"

#include <memory>

namespace tw {

class ElementHeights;

// Makes the placed elements of a run: the frame's x and width from the template's geometry
// and the text as the element formatter styles it for the element's kind. Frames come out with
// y and height 0; measuring (ElementHeights) and placing (PageFiller) set them.
class PaginatedElementFactory {
public:
    explicit PaginatedElementFactory(const PaginationContext& context)
        : m_context(context)
    {
    }

    // Formats the texts of a document's elements on the layout threads, all at once, and keeps
    // them in `context` for as long as it lives, where configurePaginatedElement() takes them:
    // an element's text depends on the element and the formatter alone. An element changed
    // since (grouping turns blanks into line breaks and joins parentheticals with their speech)
    // is formatted anew when it is asked for, so the texts are those formatted one by one.
    // Pictures and code blocks, which read more of their element, are left to be formatted
    // when asked for; so is all of a short document, which would lose more to waking threads
    // than it gains. `elements` must not change while the texts are formatted.
    class FormattedInAdvance {
    public:
        FormattedInAdvance(PaginationContext& context, const ElementList& elements);
        ~FormattedInAdvance();
        FormattedInAdvance(const FormattedInAdvance&) = delete;
        FormattedInAdvance& operator=(const FormattedInAdvance&) = delete;

        // Fewer elements than this (some 300 pages) are formatted when asked for: the threads may
        // still be resolving their fonts.
        static constexpr qsizetype MinimumElements = 10000;

    private:
        PaginationContext& m_context;
    };

    // A placed element for `element`: x and width from the template (blockquotes at their
    // level, every other kind at level 0), the formatted text.
    PaginatedElementPtr configurePaginatedElement(const ElementPtr& element) const;
    // The formatted text of `element` for its kind.
    AttributedString attributedStringForElement(Element& element) const;
    // A placed element of a dual-dialogue block: the first speaker's column left of the usual
    // position, the second's right of it, both 1/1.2 of the usual width but ending no further
    // right than rightEdge() (and never narrower than a blank of the body font); the formatter's
    // default text whatever the kind. Where the first column's text reaches the second's is
    // settled once both are known (keepDualDialogueColumnsApart()).
    PaginatedElementPtr dualDialogueElement(const ElementPtr& element, bool firstBlock);
    // Narrows each first-column frame of a dual dialogue whose text, laid out at the frame's
    // width, prints a line that reaches the text the second column prints beside it, that is,
    // ends less than two blanks of the body font before it (both columns stacked from the same
    // top as the page filler stacks them; one blank would read as a word space): the frame then
    // ends two blanks before the leftmost such text, and again as long as its taller layout
    // meets more. Every other frame keeps its
    // width, and none is made wider, so the pieces of a dual dialogue cut across pages keep
    // what the whole was given. `group` is a dual dialogue as grouping made it (the first column
    // runs from the first dual-dialogue cue to the second); a group without a second cue is
    // left alone. Texts are laid out by `heights`, which keeps them for the measuring that
    // follows. Returns the elements whose frame changed.
    QList<PaginatedElementPtr> keepDualDialogueColumnsApart(
        const PaginatedGroup& group, ElementHeights& heights);
    // The same for the two columns given apart, as a dual dialogue cut across pages sets what
    // goes on of them side by side.
    QList<PaginatedElementPtr> keepDualDialogueColumnsApart(
        const PaginatedGroup& first, const PaginatedGroup& second, ElementHeights& heights);
    // The template's own right edge, in points from the text block's left edge: where its
    // widest kind of element ends (the dual-dialogue cue's width, which only sizes its
    // dual-dialogue frame, left out): 492 in the screenplay templates on Letter paper, 468 in
    // the others (the geometry follows the paper's width alone, so on A4 the others' edge is
    // 455, four points right of the text block's).
    qreal rightEdge() const;

private:
    // The text of `element` styled for its kind, its runs sharing the formatter's sets of
    // attributes.
    AttributedString formattedText(Element& element) const;
    AttributedString styledText(Element& element) const;
    // The width of a blank in the template's font, and in its body font (which dual-dialogue
    // texts are set in), each measured once per template.
    qreal blankWidth();
    qreal bodyBlankWidth();
    // The frame dualDialogueElement() gives an element of kind `type` in its column.
    QRectF dualDialogueFrame(ElementType type, bool firstBlock);
    // Calls `visit(element, top)` for each element of `column` that takes room on a page, with
    // its top as the page filler stacks the column from 0; `visit` answers the width the
    // element is laid out at.
    template <typename Visit>
    void stackColumn(const PaginatedGroup& column, ElementHeights& heights, Visit visit) const;

    const PaginationContext& m_context;
    // Held so that the template measured for stays the one compared with.
    std::shared_ptr<const PageMetrics> m_blankWidthTemplate;
    qreal m_blankWidth = 0;
    std::shared_ptr<const PageMetrics> m_bodyBlankWidthTemplate;
    qreal m_bodyBlankWidth = 0;
};

} // namespace tw
