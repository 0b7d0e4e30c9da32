#pragma once

#include "Parsers/Element.h"
#include "pagination/PaginationContext.h"
#include "platform/AttributedString.h"

#include <memory>

namespace tw {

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
    // position, the second's right of it, both 1/1.2 of the usual width; the formatter's
    // default text whatever the kind. Where that width would print over the other column or
    // past the text block, the frame is narrowed: a first-column frame ends one blank of the
    // body font before secondColumnStart(), a second-column frame at the text block's right
    // edge.
    PaginatedElementPtr dualDialogueElement(const ElementPtr& element, bool firstBlock);
    // Where the second column of a dual dialogue starts, in points from the text block's left
    // edge: the leftmost x the second speaker's cue, parentheticals, dialogue or lyrics take.
    qreal secondColumnStart() const;

private:
    // The text of `element` styled for its kind, its runs sharing the formatter's sets of
    // attributes.
    AttributedString formattedText(Element& element) const;
    AttributedString styledText(Element& element) const;
    // The width of a blank in the template's font, and in its body font (which dual-dialogue
    // texts are set in), each measured once per template.
    qreal blankWidth();
    qreal bodyBlankWidth();

    const PaginationContext& m_context;
    // Held so that the template measured for stays the one compared with.
    std::shared_ptr<const PageMetrics> m_blankWidthTemplate;
    qreal m_blankWidth = 0;
    std::shared_ptr<const PageMetrics> m_bodyBlankWidthTemplate;
    qreal m_bodyBlankWidth = 0;
};

} // namespace tw
