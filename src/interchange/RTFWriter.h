#pragma once

#include "interchange/ExportSource.h"
#include "interchange/RTFDocumentAttributes.h"
#include "pagination/Page.h"
#include "pagination/PaginatedElement.h"
#include "platform/AttributedString.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace tw {

class Paginator;

// Writes a document as Rich Text Format that keeps the look of its page template: every placed
// element is the text the element formatter styled for the pages, indented to the left offset
// and width the template gives its kind, and the file carries the template's paper size and
// margins. Works from a finished pagination run (usually one made with page breaks skipped);
// page boundaries leave no mark.
//
// Where the template prints footnotes, the layout has replaced each reference by its raised tag
// and given the page a note for it ("tag. text"). Each note follows, as a paragraph of its own
// formatted as the PDF prints it, the element that refers to it, in the order the PDF prints
// the notes of that element.
//
// Templates named exactly "Screenplay", "Stage Play", "Multi-Cam" or "Graphic Novel" have a
// script layout, whose formatted elements end their own lines; every other template's elements
// are each followed by a line feed.
//
// Used once per export; the paginator is only read. Runs on any one thread.
class RTFWriter {
public:
    // Error domain and code when no RTF could be made.
    static QString errorDomain();
    static constexpr int NoRTFDataErrorCode = -919;

    explicit RTFWriter(std::shared_ptr<const Paginator> paginator);

    const std::shared_ptr<const Paginator>& paginator() const { return m_paginator; }
    const AttributedString& attributedString() const { return m_attributedString; }

    // Rebuilds attributedString() from the paginator's pages.
    void buildAttributedString();
    // Appends one placed element to attributedString().
    void renderElement(const PaginatedElement& paginatedElement);

    // The page settings written with the text: the template's page size and margins.
    RTFDocumentAttributes documentAttributes() const;

    // Builds the text and converts it. Fails (NoRTFDataErrorCode) without a paginator.
    std::optional<QByteArray> rtfData(Error* error = nullptr);
    // Writes rtfData() to `path` atomically; a null Error on success.
    Error write(const QString& path);

    static bool isScriptLayout(const QString& templateName);

    // The pagination the rich-text export runs: the text parsed by the document's mode, laid
    // out by its stylesheet's template with the paper size of the print settings, on one
    // endless page. No printed pages are made.
    static std::shared_ptr<Paginator> paginatorForExport(const ExportSource& source);

private:
    // Appends the notes of `page` that `paginatedElement` refers to: from `nextNote` on, as long
    // as the page's next note is one of the element's references. Moves `nextNote` past them.
    void renderFootnotesOf(const PaginatedElement& paginatedElement, const Page& page, qsizetype& nextNote);

    std::shared_ptr<const Paginator> m_paginator;
    AttributedString m_attributedString;
};

} // namespace tw
