#pragma once

#include <QString>
#include <QtGlobal>

namespace tw {

// Where a page begins in the document's text and the number the page carries; the editor
// draws page-break marks and page numbers from a list of these, sorted by location.
class PageBreakLocation {
public:
    PageBreakLocation() = default;
    PageBreakLocation(qint64 breakLocation, const QString& number)
        : location(breakLocation)
        , pageNumber(number)
    {
    }

    // UTF-16 offset in the text where the page's first placed element starts; for a page
    // without elements, the previous page's location (0 for the first page).
    qint64 location = 0;
    QString pageNumber = QStringLiteral("0");

    friend bool operator==(const PageBreakLocation&, const PageBreakLocation&) = default;
};

} // namespace tw
