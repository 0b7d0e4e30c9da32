// Fountain text of any bytes (read as UTF-8, as documents are) through the whole screenplay parse
// and, for inputs up to 64 KiB, through pagination with the Screenplay template and the
// application's choices (MORE and CONT'D, double-spaced bold scene headings): a hostile text
// must lay out in about the time one layout of it takes, and a slow replay shows it.

#include "FuzzSupport.h"

#include "Parsers/FountainParser.h"
#include "Parsers/ParsedDocument.h"
#include "pagination/PaginationSettings.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"
#include "platform/AttributedString.h"

#include <memory>

using namespace tw;

namespace {

constexpr size_t MaximumPaginatedSize = 64 * 1024;

void paginate(const QString& text)
{
    auto document = std::make_shared<ParsedDocument>();
    document->type = ParsedDocumentType::fountain;
    document->parse(AttributedString(text));
    std::shared_ptr<PageMetrics> metrics = PageMetrics::Screenplay();
    PaginationSettings settings;
    settings.doubleSpaceSceneHeaders = true;
    settings.boldSceneHeaders = true;
    settings.automaticMoreAndContd = true;
    metrics->applySettings(settings);
    Paginator paginator(document);
    paginator.setPageMetrics(metrics);
    paginator.paginate();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialize();
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    FountainParser parser;
    const ElementList elements = parser.parse(AttributedString(text));
    (void)elements;
    if (size <= MaximumPaginatedSize)
        paginate(text);
    return 0;
}
