#pragma once

#include "Parsers/Element.h"
#include "pagination/PDFPageReference.h"
#include "pagination/PaginatedElement.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace tw {

class Page;
using PagePtr = std::shared_ptr<Page>;

// One laid-out page. The paginator fills it (elements, footnotes, directives, space left),
// closes it by setting its page number and from then on it is only read.
class Page {
public:
    // `maxHeight`: height of the text block, the page height less the top and bottom margins.
    explicit Page(qreal maxHeight);

    static PagePtr create(qreal maxHeight) { return std::make_shared<Page>(maxHeight); }

    // The descriptions of the placed elements, one per line; for diagnostics.
    QString description() const;

    // Vertical space still free: maxHeight less the bottom of what was placed last.
    qreal spaceLeftOnPage;
    // Placed elements, top to bottom, in placement order.
    QList<PaginatedElementPtr> elements;
    // The notes placed on this page ("tag. text"), each inside the text block, in order.
    QList<PaginatedElementPtr> footnotes;
    // Directives that apply to this page (header, footer, watermark, page number ...).
    ElementList directives;
    // The printed number, set when the page is closed. Text, since a directive may set any label.
    QString pageNumber = QStringLiteral("0");
    // For a page taken over from an included PDF: that page, drawn unchanged.
    std::optional<PDFPageReference> pdfPage;
    qreal maxHeight;
    // For a page a run took over from the run before as a copy with its text positions moved:
    // the earlier page it repeats, placed alike. Unset on every other page.
    std::weak_ptr<const Page> repeats;
    // What to add to the text position of every element this page holds (placed, footnotes and
    // directives): a page taken over past an edit shares the earlier page's elements, which
    // stand where they stood in the earlier text.
    qint64 textShift = 0;

    // Where an element this page holds stands in the text: its range's start, moved by
    // textShift. What the paginator makes itself (a "(MORE)") stands nowhere, at an empty range
    // at 0, and stays there.
    qint64 locationOf(const Element& element) const { return movedLocation(element.range, textShift); }
    static qint64 movedLocation(const Range& range, qint64 shift)
    {
        return range.location == 0 && range.length == 0 ? 0 : range.location + shift;
    }
};

} // namespace tw
