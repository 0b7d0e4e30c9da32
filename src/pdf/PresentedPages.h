#pragma once

#include "pagination/Page.h"
#include "pdf/PDFPrintablePage.h"

#include <QMap>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace tw {

// The body pages one run printed, with what each drawing read beyond the page's own elements,
// so that the next run of the same document, laid out alike, takes a page it kept from this run
// (the same page, or a copy with its text positions moved: nothing printed depends on those)
// without drawing it again. Never changed once its run has finished.
struct PresentedPages {
    struct Entry {
        // The laid-out page, and what was printed of it.
        std::shared_ptr<const Page> page;
        PDFPrintablePagePtr printed;
        // What the drawing found when it began: the dual-dialogue cues met on the pages
        // before, the number of body pages when a running line shows it, and the section
        // titles in force before the page when a running line shows them.
        int dualDialogueCuesBefore = 0;
        std::optional<qsizetype> pageCount;
        std::optional<QMap<qint64, QString>> sectionTitlesBefore;
        // What it leaves for the pages after it: the dual-dialogue cues met so far, and the
        // first section title of each level the page itself holds.
        int dualDialogueCuesAfter = 0;
        QMap<qint64, QString> ownSectionTitles;
    };
    // By body page, from 0.
    std::vector<Entry> pages;
    // How many of them were taken as the run before printed them.
    qsizetype takenOver = 0;
};

} // namespace tw
