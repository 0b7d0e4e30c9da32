/*
 * Joins the placed elements of a finished pagination into one attributed string and hands it to
 * RTFConverter for encoding. paginatorForExport prepares such a pagination, rtfData checks it and
 * rebuilds the string, and write saves the result. While a page is walked, the element loop and
 * renderFootnotesOf share a running index into the page's footnotes, so that no note is written
 * twice.
 */
#include "interchange/RTFWriter.h"

#include "Parsers/AttributedStringHelpers.h"
#include "Parsers/ParsedDocument.h"
#include "documents/TemplateController.h"
#include "interchange/FootnoteReferences.h"
#include "interchange/RTFConverter.h"
#include "pagination/Paginator.h"
#include "pagination/PaginatorPresenters.h"
#include "platform/FileWrapper.h"

#include <algorithm>

namespace tw {

namespace {

// The rich-text export needs the laid-out pages only, not the PDF output's printed pages.
class NoPrintedPages : public PaginatorPresenters {
public:
    QList<PDFPrintablePagePtr> printedTitlePages(const Paginator&) override { return {}; }
    QList<PDFPrintablePagePtr> printedBodyPages(const Paginator&) override { return {}; }
};

} // namespace

QString RTFWriter::errorDomain()
{
    return QStringLiteral("com.fernvaleworks.Tarnwick");
}

RTFWriter::RTFWriter(std::shared_ptr<const Paginator> paginator)
    : m_paginator(std::move(paginator))
{
}

bool RTFWriter::isScriptLayout(const QString& templateName)
{
    return templateName == u"Screenplay" || templateName == u"Stage Play" || templateName == u"Multi-Cam"
        || templateName == u"Graphic Novel";
}

void RTFWriter::buildAttributedString()
{
    // Starts from empty text, so a second call does not append the document again.
    m_attributedString = AttributedString();
    if (!m_paginator)
        return;
    for (const PagePtr& page : m_paginator->pages()) {
        if (!page)
            continue;
        // Counts the notes of this page already dealt with. renderFootnotesOf moves it on, and the
        // loop after the elements picks up from where it stands.
        qsizetype nextNote = 0;
        for (const PaginatedElementPtr& element : page->elements) {
            if (!element)
                continue;
            renderElement(*element);
            renderFootnotesOf(*element, *page, nextNote);
        }
        // A note that no element's reference names still goes into the file, after the text of
        // its page, rather than being lost.
        for (; nextNote < page->footnotes.size(); ++nextNote) {
            if (const PaginatedElementPtr& note = page->footnotes.at(nextNote))
                renderElement(*note);
        }
    }
}

void RTFWriter::renderFootnotesOf(
    const PaginatedElement& paginatedElement, const Page& page, qsizetype& nextNote)
{
    // The layout puts an element's notes on its page right after placing the element, so they
    // are the page's next notes; the tags tell where they end.
    if (nextNote >= page.footnotes.size() || !paginatedElement.element)
        return;
    QStringList tags = FootnoteReferences::tags(paginatedElement.element->text);
    while (nextNote < page.footnotes.size() && !tags.isEmpty()) {
        const PaginatedElementPtr& note = page.footnotes.at(nextNote);
        // The index stays on such a note, so later elements stop here too, and the notes behind it
        // are written after the page's last element.
        if (!note || !note->element)
            return;
        const QString& noteText = note->element->text;
        // The tags may match in any order. Including ". " in the comparison keeps tag "1" from
        // claiming the note "12. text".
        const auto tag = std::find_if(tags.begin(), tags.end(),
            [&noteText](const QString& each) { return noteText.startsWith(each + QStringLiteral(". ")); });
        if (tag == tags.end())
            return;
        // A matched tag is used up. For tags "1" and "2" and the notes "1. a", "2. b" and "3. c",
        // two notes are written and the third is left for the next element.
        tags.erase(tag);
        renderElement(*note);
        ++nextNote;
    }
}

void RTFWriter::renderElement(const PaginatedElement& paginatedElement)
{
    if (!paginatedElement.element || !m_paginator)
        return;
    const Element& element = *paginatedElement.element;
    // The converter ends a paragraph at each line feed, so a line break adds one paragraph end and
    // a paragraph break two. Both return early, without indents or the extra line feed of the
    // templates that are not scripts.
    if (element.type == ElementType::lineBreak) {
        m_attributedString.append(QStringLiteral("\n"), AttributedString::Attributes());
        return;
    }
    if (element.type == ElementType::paragraphBreak) {
        m_attributedString.append(QStringLiteral("\n\n"), AttributedString::Attributes());
        return;
    }

    // Needs a paginator that has page metrics; rtfData makes sure of that before it builds the
    // text.
    const PageMetrics& metrics = *m_paginator->pageMetrics();
    const qreal left = metrics.leftMarginForElementType(element.type, element.level);
    const qreal width = metrics.widthForElementType(element.type, element.level);
    // Works on a copy, since the paginator is shared and only read; the indents belong to the
    // export alone.
    AttributedString copy = paginatedElement.attributedString;
    // The last argument is the right edge, not a width: an offset of 72 and a width of 252 give
    // 324.
    AttributedStringHelpers::adjustIndent(copy, left, left, left + width);
    m_attributedString.append(copy);
    if (!isScriptLayout(metrics.name))
        m_attributedString.append(QStringLiteral("\n"), AttributedString::Attributes());
}

// Without page metrics the defaults of the structure stay in force: 612 by 792 points with margins
// of 72.
RTFDocumentAttributes RTFWriter::documentAttributes() const
{
    RTFDocumentAttributes attributes;
    if (m_paginator && m_paginator->pageMetrics()) {
        attributes.paperSize = m_paginator->pageMetrics()->pageSize;
        attributes.margins = m_paginator->pageMetrics()->margins;
    }
    attributes.viewKind = 1;
    return attributes;
}

std::optional<QByteArray> RTFWriter::rtfData(Error* error)
{
    // Checked before anything is built, so a failure leaves the attributed string as it was. On
    // success the caller's error object is not touched.
    if (!m_paginator || !m_paginator->pageMetrics()) {
        if (error)
            *error = Error(errorDomain(), NoRTFDataErrorCode);
        return std::nullopt;
    }
    buildAttributedString();
    return RTFConverter::rtfData(m_attributedString, documentAttributes());
}

Error RTFWriter::write(const QString& path)
{
    Error error;
    const std::optional<QByteArray> data = rtfData(&error);
    // When there is no data, nothing is written to `path`.
    if (!data)
        return error;
    return FileWrapper::regularFile(*data).write(path);
}

std::shared_ptr<Paginator> RTFWriter::paginatorForExport(const ExportSource& source)
{
    auto document = std::make_shared<ParsedDocument>();
    switch (source.mode) {
    case DocumentMode::fountain:
        document->type = ParsedDocumentType::fountain;
        break;
    case DocumentMode::markdown:
        document->type = ParsedDocumentType::markdown;
        break;
    case DocumentMode::plainText:
        document->type = ParsedDocumentType::raw;
        break;
    }
    // The type and the file URL are in place before parsing starts, as parse is handed only the
    // text.
    document->parentFileURL = source.fileURL;
    document->parse(AttributedString(source.text));

    auto paginator = std::make_shared<Paginator>(document);
    paginator->setAssets(source.assets);
    paginator->setImageSources(
        ImageSources { source.fileURL, source.paginationSettings.loadRemoteImages, {} });
    paginator->setIncludeSynopses(source.includeSynopses);
    std::shared_ptr<PageMetrics> metrics
        = TemplateController::pageMetricsForTemplateType(source.templateType);
    metrics->applySettings(source.paginationSettings);
    // Comes after applySettings so that a usable paper size has the last word. An unset, invalid
    // or empty one leaves the size the metrics already have.
    if (source.paperSize && source.paperSize->isValid() && !source.paperSize->isEmpty())
        metrics->pageSize = *source.paperSize;
    paginator->setPageMetrics(metrics);
    paginator->setCompressBlankLines(source.paginationSettings.compressBlankLines);
    paginator->setDrawLineNumbers(source.printLineNumbers);
    paginator->setCharactersToHighlight(source.charactersToHighlight);
    paginator->setSkipPagination(true);
    paginator->setPresenters(std::make_shared<NoPrintedPages>());
    // Runs last, once the metrics, options and presenters are all set, so the layout is made with
    // them.
    paginator->paginate();
    return paginator;
}

} // namespace tw
