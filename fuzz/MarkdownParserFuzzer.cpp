// Markdown text of any bytes (read as UTF-8, as documents are) through the whole prose parse,
// and the parsed document laid out on pages in one of the Markdown stylesheets: the inline mark-up
// (code spans, links, pictures, emphasis, footnotes) is styled and measured only there, so a
// parse alone cannot find a layout that takes too long or breaks. The stylesheet is chosen from
// the input's bytes, so a seed is still the plain text of a document.

#include "FuzzSupport.h"

#include "Parsers/MarkdownParser.h"
#include "Parsers/ParsedDocument.h"
#include "documents/TemplateController.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"
#include "platform/AttributedString.h"

#include <memory>

using namespace tw;

namespace {

// One of the Markdown stylesheets, on Letter pages.
TemplateType stylesheetFor(const QByteArray& bytes)
{
    static const QList<TemplateType> markdown = [] {
        QList<TemplateType> sheets;
        for (const TemplateType type : allTemplates()) {
            if (TemplateController::documentModeForTemplateType(type) == DocumentMode::markdown)
                sheets.append(type);
        }
        return sheets;
    }();
    if (markdown.isEmpty())
        FuzzSupport::fail("no Markdown stylesheet");
    unsigned sum = 0;
    for (const char byte : bytes)
        sum += static_cast<unsigned char>(byte);
    return markdown.at(qsizetype(sum % unsigned(markdown.size())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialize();
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const AttributedString text(QString::fromUtf8(bytes));
    {
        MarkdownParser parser;
        AttributedString parsed = text;
        const ElementList elements = parser.parse(parsed);
        (void)elements;
    }

    auto document = std::make_shared<ParsedDocument>();
    document->type = ParsedDocumentType::markdown;
    document->parse(text);
    std::shared_ptr<PageMetrics> metrics
        = TemplateController::pageMetricsForTemplateType(stylesheetFor(bytes));
    metrics->pageSize = QSizeF(612, 792);
    Paginator paginator(document);
    paginator.setPageMetrics(metrics);
    paginator.paginate();
    return 0;
}
