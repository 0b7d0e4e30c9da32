/*
 * Turns a file extension into a document object: the fixed comparisons run first, then the
 * installed import types, and a plain Document takes whatever is left.
 */
#include "documents/DocumentClassForType.h"

#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/FountainDocument.h"
#include "documents/MarkdownDocument.h"
#include "documents/PlainTextDocument.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextBundleDocument.h"

namespace tw {

std::unique_ptr<Document> makeDocumentForExtension(const QString& extension)
{
    const QString lower = extension.toLower();
    if (lower == u"fountain")
        return Document::make<FountainDocument>();
    if (lower == u"md" || lower == u"mdown" || lower == u"markdown")
        return Document::make<MarkdownDocument>();
    if (lower == u"txt")
        return Document::make<PlainTextDocument>();
    if (lower == u"tarnwick")
        return Document::make<TarnwickZipDocument>();
    if (lower == u"textbundle")
        return Document::make<TextBundleDocument>();
    // An extension matched above never gets this far, and of two import types that list the same
    // one, the earlier wins. The lowered text is looked up, so "PDF" finds an entry "pdf".
    for (const DocumentTypes::ImportType& type : DocumentTypes::importTypes()) {
        if (type.extensions.contains(lower))
            return type.make(nullptr);
    }
    return Document::make<Document>();
}

} // namespace tw
