/*
 * Builds a paginated screenplay from plain text by parsing it, handing the parsed document to a
 * paginator, setting the page metrics and paginating before it is returned.
 */
#pragma once

#include "Parsers/ParsedDocument.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"

#include <QString>

#include <memory>

namespace TestSupport {

// `text` parsed as Fountain and laid out on screenplay pages.
inline std::shared_ptr<tw::Paginator> laidOutScreenplay(const QString& text)
{
    auto parsed = std::make_shared<tw::ParsedDocument>();
    parsed->type = tw::ParsedDocumentType::fountain;
    parsed->parse(tw::AttributedString(text));
    auto paginator = std::make_shared<tw::Paginator>(parsed);
    paginator->setPageMetrics(tw::PageMetrics::Screenplay());
    // Callers get pages that are already computed and need no further call.
    paginator->paginate();
    return paginator;
}

} // namespace TestSupport
