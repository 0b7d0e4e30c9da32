#include "documents/DocumentClassForType.h"

#include "documents/Document.h"
#include "documents/FountainDocument.h"
#include "documents/ImportedFDXDocument.h"
#include "documents/ImportedPDFDocument.h"
#include "documents/MarkdownDocument.h"
#include "documents/PlainTextDocument.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextBundleDocument.h"

std::unique_ptr<Document> makeDocumentForExtension(const QString& extension)
{
    const QString lower = extension.toLower();
    if (lower == u"fountain")
        return Document::make<FountainDocument>();
    if (lower == u"md" || lower == u"mdown" || lower == u"markdown")
        return Document::make<MarkdownDocument>();
    if (lower == u"txt")
        return Document::make<PlainTextDocument>();
    if (lower == u"pdf")
        return Document::make<ImportedPDFDocument>();
    if (lower == u"fdx")
        return Document::make<ImportedFDXDocument>();
    if (lower == u"tarnwick")
        return Document::make<TarnwickZipDocument>();
    if (lower == u"textbundle")
        return Document::make<TextBundleDocument>();
    return Document::make<Document>();
}
