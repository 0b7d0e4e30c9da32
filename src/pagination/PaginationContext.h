#pragma once

#include "pagination/ElementFormatter.h"
#include "pagination/PaginatedElement.h"
#include "pagination/Templates/PageMetrics.h"
#include "platform/AttributedString.h"
#include "platform/ParagraphStyle.h"
#include "platform/Range.h"

#include <QList>
#include <memory>

namespace tw {

// A run of paginated elements that the page filler places, or the page-break rules split,
// together: a scene header with the paragraph after it, a cue with its speech.
using PaginatedGroup = QList<PaginatedElementPtr>;

// Texts of elements formatted ahead of grouping (PaginatedElementFactory::FormattedInAdvance).
struct FormattedTexts;

// What every piece of one pagination run reads: the page template and the element formatter
// made for it. The paginator owns one and replaces both together when its template is set;
// the pieces keep a reference and read the current values on each call.
struct PaginationContext {
    explicit PaginationContext(std::shared_ptr<PageMetrics> metrics)
        : pageMetrics(metrics ? std::move(metrics) : std::make_shared<PageMetrics>())
        , elementFormatter(pageMetrics)
    {
        elementFormatter.errorMessage = QString();
        elementFormatter.allowContinuedParsingOnError = true;
    }

    const PageMetrics& metrics() const { return *pageMetrics; }
    const ElementFormatter& formatter() const { return elementFormatter; }

    std::shared_ptr<PageMetrics> pageMetrics;
    ElementFormatter elementFormatter;
    // While set, the element factory takes an element's text from here where it was formatted
    // ahead and the element has not changed since.
    std::shared_ptr<FormattedTexts> formattedInAdvance;
};

// Gives every character of `text` the paragraph style `style` (what the pieces do when an
// element's text takes the layout of another kind); an empty text is left as it is.
inline void setParagraphStyleOverWhole(AttributedString& text, const ParagraphStyle& style)
{
    if (text.isEmpty())
        return;
    AttributedString::Attributes attributes;
    attributes.setParagraphStyle(style);
    text.addAttributes(attributes, Range(0, text.length()));
}

} // namespace tw
