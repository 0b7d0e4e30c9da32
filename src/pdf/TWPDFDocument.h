#pragma once

#include "pagination/PDFPageReference.h"
#include "pdf/PDFDirectWriter.h"
#include "platform/Error.h"
#include "platform/FileWrapper.h"
#include "platform/Progress.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tw {

class Paginator;
class TWPDFPage;

// The rendered PDF of one pagination run: one page per printed page of the paginator, in order.
// A printed page that stands for a page of an included PDF becomes that page, copied unchanged
// with its own size, content and annotations; every other printed page becomes a TWPDFPage of
// the template's size that draws the page's items and watermark and carries its links.
//
// Life: made and filled once (renderDocumentPages) by one build on the build's thread, then only
// read. The file itself is produced on demand (dataRepresentation, write): the pages are drawn
// with QPdfWriter at 72 dpi and the result finished with libqpdf (information dictionary, link
// annotations, included pages). The first result, file or error, is kept, so later calls from
// any thread return the same bytes without drawing again.
class TWPDFDocument {
public:
    // One page of the document: a drawn page, or a page of an included PDF.
    struct Page {
        std::shared_ptr<TWPDFPage> page;
        std::optional<PDFPageReference> includedPage;
    };

    // The only entry of the written file's information dictionary, under "Creator".
    static const QString& creator();
    // Errors of producing the file.
    static const QString& errorDomain();
    enum ErrorCode {
        DrawingFailed = 1,
        IncludedPDFUnreadable = 2,
        FinishingFailed = 3,
        WriteFailed = 4,
    };

    // Holds `paginator` weakly; the progress counts its printed pages as they are now.
    explicit TWPDFDocument(const std::shared_ptr<Paginator>& paginator);
    ~TWPDFDocument();

    TWPDFDocument(const TWPDFDocument&) = delete;
    TWPDFDocument& operator=(const TWPDFDocument&) = delete;

    // The information dictionary the written file carries: Creator only.
    QVariantMap documentAttributes() const;

    // One unit per printed page rendered.
    const std::shared_ptr<Progress>& progress() const { return m_progress; }

    // The build's asset collection, kept alive as long as the PDF; not read here.
    const std::optional<FileWrapper>& assets() const { return m_assets; }
    void setAssets(const std::optional<FileWrapper>& assets) { m_assets = assets; }
    // The pages written for earlier files of the same document, from which the file takes the
    // content of every page it would write the same way; set before the file is made.
    void setPageCache(std::shared_ptr<const PDFDirectWriter::PageCache> cache)
    {
        m_pageCache = std::move(cache);
    }
    // The pages written for the file, for a page cache to adopt; empty when there is no page
    // cache or the file was not written directly. Taken once.
    PDFDirectWriter::PageCache::Batch takeWrittenPages()
    {
        const std::lock_guard lock(m_fileMutex);
        return std::exchange(m_writtenPages, {});
    }

    // Appends one page per printed page of the paginator, after the pages already present.
    // Does nothing when the paginator is gone. Call once, before the file is first produced.
    // Stops at the next page when progress() is cancelled (the pages are then incomplete).
    void renderDocumentPages();

    int pageCount() const { return m_pagesDropped ? m_droppedPageCount : int(m_pages.size()); }
    // Empty once dropPageDrawings() freed them.
    const QList<Page>& pages() const { return m_pages; }
    // Frees the pages' drawings once the file has been produced, off the calling thread: the
    // file is all that is read after that (the page count stays). Nothing happens before the
    // file is produced.
    void dropPageDrawings();

    // The finished PDF file. None, with `error` set, when it cannot be produced: a page of an
    // included PDF that cannot be read (the file is gone, damaged beyond repair, protected, or
    // has no such page) names that file in the error.
    std::optional<QByteArray> dataRepresentation(Error* error = nullptr) const;
    // Writes the file to `path` atomically; false with `error` set on failure.
    bool write(const QString& path, Error* error = nullptr) const;

    // How many runs of consecutive pages a document of `pageCount` pages is drawn in. It depends
    // on the page count alone: each run embeds the fonts it uses, so the runs shape the file's
    // bytes, which must not change with the machine.
    static qsizetype drawingRunCount(qsizetype pageCount);

private:
    // A document is drawn in at most this many runs of consecutive pages, each of at least this
    // many pages.
    static constexpr int MaximumDrawingRuns = 4;
    static constexpr qsizetype MinimumPagesPerRun = 16;
    // The direct writer's file does not depend on how its pages are shared among threads; a
    // share of fewer pages than this costs more in waking a thread than it saves.
    static constexpr qsizetype MinimumPagesPerShare = 8;

    std::optional<QByteArray> produce(Error* error) const;
    // Pages [begin, end) as a PDF of their own; none when drawing cannot start.
    // `replacementTexts` gets each drawn page's PageFinish::replacementTexts, in order.
    std::optional<QByteArray> drawPages(
        qsizetype begin, qsizetype end, QList<QStringList>* replacementTexts) const;

    std::weak_ptr<Paginator> m_paginator;
    std::optional<FileWrapper> m_assets;
    std::shared_ptr<Progress> m_progress;
    QList<Page> m_pages;
    bool m_pagesDropped = false;
    int m_droppedPageCount = 0;

    mutable std::mutex m_fileMutex;
    mutable bool m_produced = false;
    std::shared_ptr<const PDFDirectWriter::PageCache> m_pageCache;
    mutable PDFDirectWriter::PageCache::Batch m_writtenPages;
    mutable std::optional<QByteArray> m_file;
    mutable Error m_fileError;
};

} // namespace tw
