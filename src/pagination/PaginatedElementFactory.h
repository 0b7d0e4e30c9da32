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

    // A placed element for `element`: x and width from the template (blockquotes at their
    // level, every other kind at level 0), the formatted text.
    PaginatedElementPtr configurePaginatedElement(const ElementPtr& element) const;
    // The formatted text of `element` for its kind.
    AttributedString attributedStringForElement(Element& element) const;
    // A placed element of a dual-dialogue block: the first speaker's column left of the usual
    // position, the second's right of it, both 1/1.2 of the usual width; the formatter's
    // default text whatever the kind.
    PaginatedElementPtr dualDialogueElement(const ElementPtr& element, bool firstBlock);

private:
    // The width of a blank in the template's font, measured once per template.
    qreal blankWidth();

    const PaginationContext& m_context;
    // Held so that the template measured for stays the one compared with.
    std::shared_ptr<const PageMetrics> m_blankWidthTemplate;
    qreal m_blankWidth = 0;
};

} // namespace tw
