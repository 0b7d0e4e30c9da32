#pragma once

#include "documents/PagedCue.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace tw {

class Page;

class Paginator;
class TWPDFDocument;

// What a finished PDF build hands to its document.
struct PDFBuildResults {
    int pageCount = 0; // body pages; the title page is not counted
    bool hasIncludes = false;
    QList<qint64> locationsOfPageBreaks; // text offsets at which pages begin
    bool hasTitlePage = false;
    std::optional<QString> errorMessage;
    std::shared_ptr<Paginator> paginator;
    // The cues on the paginator's pages, gathered on the build's thread; or, where the pages
    // live on anyway in what the build left for the next one, the pages to gather them from
    // should anyone ask.
    std::optional<QList<PagedCue>> cuesOnPages;
    QList<std::shared_ptr<Page>> pagesOfCues;
    std::shared_ptr<TWPDFDocument> pdf;
};

} // namespace tw
