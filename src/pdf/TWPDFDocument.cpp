#include "pdf/TWPDFDocument.h"

#include "pagination/LayoutThreads.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"
#include "pdf/PDFDirectWriter.h"
#include "pdf/PDFFinisher.h"
#include "pdf/PDFPrintablePage.h"
#include "pdf/TWPDFPage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QThreadPool>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <utility>
#include <vector>

namespace tw {

namespace {

// The CJK ideographs that `objects` and their children draw (PDFFinisher::drawnIdeographs).
QString ideographsOf(const QList<PDFPrintableObjectPtr>& objects)
{
    QString text;
    for (const PDFPrintableObjectPtr& object : objects) {
        if (!object)
            continue;
        if (object->attributedString)
            text += PDFFinisher::drawnIdeographs(object->attributedString->string());
        text += ideographsOf(object->children);
    }
    return PDFFinisher::drawnIdeographs(text);
}

} // namespace

namespace {

// Qt keeps page sizes in whole points and portrait; the finisher sets the exact media box
// afterwards, so here the page only has to be large enough to draw on.
QPageLayout pageLayoutForSize(const QSizeF& size)
{
    const QSizeF drawable(std::max<qreal>(1, size.width()), std::max<qreal>(1, size.height()));
    const bool landscape = drawable.width() > drawable.height();
    const QSizeF portrait = landscape ? drawable.transposed() : drawable;
    return QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
}

} // namespace

const QString& TWPDFDocument::creator()
{
    static const QString value = QStringLiteral("Tarnwick PDF Writer v2.0");
    return value;
}

const QString& TWPDFDocument::errorDomain()
{
    static const QString value = QStringLiteral("TWPDFDocument");
    return value;
}

TWPDFDocument::TWPDFDocument(const std::shared_ptr<Paginator>& paginator)
    : m_paginator(paginator)
    , m_progress(Progress::create(paginator ? paginator->printedPages().size() : 0))
{
}

TWPDFDocument::~TWPDFDocument() = default;

QVariantMap TWPDFDocument::documentAttributes() const
{
    return { { QStringLiteral("Creator"), creator() } };
}

void TWPDFDocument::renderDocumentPages()
{
    const std::shared_ptr<Paginator> paginator = m_paginator.lock();
    if (!paginator)
        return;
    const QList<PDFPrintablePagePtr>& printedPages = paginator->printedPages();
    if (printedPages.isEmpty())
        return;
    const std::shared_ptr<PageMetrics>& metrics = paginator->pageMetrics();
    const QSizeF pageSize = metrics ? metrics->pageSize : QSizeF(612, 792);
    const QMarginsF margins = metrics ? metrics->margins : QMarginsF();

    m_pages.reserve(m_pages.size() + printedPages.size());
    for (const PDFPrintablePagePtr& printed : printedPages) {
        // A cancelled build stops at the next page; it publishes nothing.
        if (m_progress->isCancelled())
            return;
        Page entry;
        if (printed && printed->pdfPage) {
            entry.includedPage = printed->pdfPage;
        } else {
            auto page = std::make_shared<TWPDFPage>();
            page->setPageSize(pageSize);
            page->setMargins(margins);
            if (printed) {
                page->setPrintableObjects(printed->objects);
                page->setWatermark(printed->watermark);
                page->setWrittenBefore(printed->written);
                for (const PDFLinkAnnotation& annotation : printed->annotations)
                    page->addAnnotation(annotation);
            }
            entry.page = std::move(page);
        }
        m_pages.append(std::move(entry));
        m_progress->setCompletedUnitCount(m_progress->completedUnitCount() + 1);
    }
}

std::optional<QByteArray> TWPDFDocument::dataRepresentation(Error* error) const
{
    const std::lock_guard lock(m_fileMutex);
    if (!m_produced) {
        m_file = produce(&m_fileError);
        // The file stays with the document: it keeps its bytes, not the room it grew into.
        if (m_file)
            m_file->squeeze();
        m_produced = true;
    }
    if (error)
        *error = m_file ? Error() : m_fileError;
    return m_file;
}

void TWPDFDocument::dropPageDrawings()
{
    const std::lock_guard lock(m_fileMutex);
    if (!m_produced || m_pagesDropped)
        return;
    m_droppedPageCount = int(m_pages.size());
    m_pagesDropped = true;
    // A long document's pages hold some hundred thousand items and their laid-out lines, which
    // take a while to free: that is done beside whatever the caller does next.
    QThreadPool::globalInstance()->start([pages = std::exchange(m_pages, {})]() mutable { pages.clear(); });
}

std::optional<QByteArray> TWPDFDocument::drawPages(
    qsizetype begin, qsizetype end, QList<QStringList>* replacementTexts) const
{
    // Qt writes the file in many small pieces; room for a typical page's share up front spares
    // the buffer growing again and again.
    constexpr qsizetype ExpectedBytesPerPage = 8 * 1024;
    QByteArray drawn;
    drawn.reserve(64 * 1024 + (end - begin) * ExpectedBytesPerPage);
    QBuffer buffer(&drawn);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setCreator(creator());
    const Page& first = m_pages.at(begin);
    writer.setPageLayout(pageLayoutForSize(first.page ? first.page->pageSize() : QSizeF(612, 792)));
    QPainter painter;
    if (!painter.begin(&writer))
        return std::nullopt;
    TextDrawing::Fonts fonts;
    PDFFinisher::ReplacementMarks marks;
    for (qsizetype i = begin; i < end; ++i) {
        const Page& entry = m_pages.at(i);
        if (i > begin) {
            // An included page is replaced later; its stand-in keeps the previous page's size.
            if (entry.page)
                writer.setPageLayout(pageLayoutForSize(entry.page->pageSize()));
            writer.newPage();
        }
        if (entry.page)
            entry.page->draw(painter, fonts, &marks);
        replacementTexts->append(marks.takeTexts());
    }
    painter.end();
    return drawn;
}

qsizetype TWPDFDocument::drawingRunCount(qsizetype pageCount)
{
    return std::clamp<qsizetype>(pageCount / MinimumPagesPerRun, 1, MaximumDrawingRuns);
}

std::optional<QByteArray> TWPDFDocument::produce(Error* error) const
{
    // Long documents are drawn in runs of consecutive pages, side by side where the machine has
    // the cores. Every run embeds the fonts it uses, so the number of runs shapes the file: it
    // follows the page count alone, and the same document gives the same bytes on any machine.
    // The cores decide only how many threads share the runs.
    const qsizetype pageCount = m_pages.size();
    const qsizetype runs = drawingRunCount(pageCount);
    const int threads = int(std::clamp<qsizetype>(LayoutThreads::threadCount(), 1, runs));
    // Plain documents (recorded text and fills in fonts the writer can embed, nothing else) are
    // written directly; the drawing with QPdfWriter and the finishing below are for everything
    // else, and for a document whose direct writing fails.
    if (!m_pages.isEmpty()) {
        QList<std::shared_ptr<TWPDFPage>> drawn;
        drawn.reserve(m_pages.size());
        for (const Page& entry : m_pages) {
            if (!entry.page || entry.includedPage)
                break;
            drawn.append(entry.page);
        }
        if (drawn.size() == m_pages.size()) {
            // The direct writer's file does not depend on how its pages are shared out, so
            // every core may take a share of at least MinimumPagesPerShare pages. It refuses
            // pages it cannot write as it meets them.
            const qsizetype shares
                = std::clamp<qsizetype>(pageCount / MinimumPagesPerShare, 1, LayoutThreads::threadCount());
            if (std::optional<QByteArray> file = PDFDirectWriter::write(drawn, creator(), int(shares),
                    nullptr, m_pageCache.get(), m_pageCache ? &m_writtenPages : nullptr))
                return file;
        }
    }

    QList<PDFFinisher::PageFinish> finishes;
    finishes.reserve(m_pages.size());
    for (const Page& entry : m_pages) {
        PDFFinisher::PageFinish finish;
        if (entry.page) {
            finish.size = entry.page->pageSize();
            finish.annotations = entry.page->annotations();
            finish.ideographs = ideographsOf(entry.page->printableObjects());
        } else {
            finish.includedPage = entry.includedPage;
        }
        finishes.append(std::move(finish));
    }

    // Each run of pages is drawn into a file of its own, which the finisher joins. Pages only
    // read their items, so they can be drawn side by side; every run repeats the fonts it uses,
    // which costs some size, not correctness. Each thread also reads its run back and finishes
    // its pages, so that only the joining and writing are left to the calling thread.
    std::vector<PDFFinisher::Run> finishedRuns;
    if (pageCount > 0) {
        QList<qsizetype> starts;
        for (qsizetype run = 0; run < runs; ++run)
            starts.append(pageCount * run / runs);
        starts.append(pageCount);
        // The first run is drawn on the calling thread.
        std::vector<std::optional<PDFFinisher::Run>> drawn;
        drawn.resize(size_t(runs));
        LayoutThreads::run(threads, [this, &starts, &drawn, &finishes, runs, threads](int thread) {
            for (qsizetype run = thread; run < runs; run += threads) {
                const qsizetype begin = starts.at(run);
                const qsizetype end = starts.at(run + 1);
                QList<QStringList> replacementTexts;
                if (std::optional<QByteArray> pdf = drawPages(begin, end, &replacementTexts)) {
                    QList<PDFFinisher::PageFinish> pages = finishes.mid(begin, end - begin);
                    for (qsizetype i = 0; i < pages.size() && i < replacementTexts.size(); ++i)
                        pages[i].replacementTexts = replacementTexts.at(i);
                    drawn[size_t(run)] = PDFFinisher::prepareRun(std::move(*pdf), pages);
                }
            }
        });
        finishedRuns.reserve(size_t(runs));
        for (std::optional<PDFFinisher::Run>& run : drawn) {
            if (!run) {
                if (error)
                    *error = Error(errorDomain(), DrawingFailed,
                        QCoreApplication::translate("TWPDFDocument", "The PDF pages could not be drawn."));
                return std::nullopt;
            }
            finishedRuns.push_back(std::move(*run));
        }
    }
    return PDFFinisher::finish(std::move(finishedRuns), finishes, creator(), error);
}

bool TWPDFDocument::write(const QString& path, Error* error) const
{
    const std::optional<QByteArray> data = dataRepresentation(error);
    if (!data)
        return false;
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    QString reason = file.errorString();
    errno = 0;
    // QSaveFile::commit() can report success after its final flush failed, so the data is
    // flushed and checked first.
    if (written && (file.write(*data) != data->size() || !file.flush())) {
        // A short write leaves the device's error string unset; errno says why (a full disk, a
        // file-size limit).
        reason = errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString();
        file.cancelWriting();
        written = false;
    } else if (written && !file.commit()) {
        reason = file.errorString();
        written = false;
    }
    if (!written) {
        if (error)
            *error = Error(errorDomain(), WriteFailed,
                QCoreApplication::translate("TWPDFDocument", "The PDF could not be written to “%1”: %2")
                    .arg(path, reason));
        return false;
    }
    return true;
}

} // namespace tw
