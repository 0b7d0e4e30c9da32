/*
 * Carries out the export, page setup and print commands of one document. Text and interchange
 * exports prepare their content first, ask for a destination through exportWith(), write on a
 * queue and come back to the main queue in finishWrite(). PDF export and printing run a
 * BuildPDFOperation on a separate queue through runBuild(), which also returns to the main queue
 * before the result is used. Printing stores the built PDF as a file, shows the print panel and
 * may build again for another paper. Panels, queues and builds outlast the call that started them,
 * so their callbacks check that this object or the document still exists.
 */
#include "app/DocumentExportCommands.h"

#include "app/model/ExportPlan.h"
#include "documents/Document.h"
#include "documents/DocumentPrintInfo.h"
#include "documents/PDFBuild.h"
#include "documents/TextBundleDocument.h"
#include "documents/TextStorage.h"
#include "interchange/DOCXWriter.h"
#include "interchange/InterchangeExport.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/PDFOutput.h"
#include "pdf/PDFPageSelection.h"
#include "pdf/TWPDFDocument.h"
#include "platform/DocumentController.h"
#include "platform/MainQueue.h"
#include "platform/Paths.h"
#include "platform/PrintInfo.h"
#include "platform/widgets/Alert.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/PageSetupPanel.h"
#include "platform/widgets/PrintPanel.h"
#include "platform/widgets/SavePanel.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPrinter>

namespace tw {

namespace {

// Gives failures found here the same error domain as those of the interchange exporters, so that
// finishWrite() and the print methods report both alike.
Error writeFailure(const QString& description)
{
    return Error(InterchangeExport::errorDomain(), -1, description);
}

// The rows of a page rendered at a time: bounds the memory a page at a high printer
// resolution takes (a full Letter page at 600 dpi would be some 135 MB).
constexpr int RenderBandHeight = 512;

} // namespace

// Keeps one command object per document by searching the document's direct children before making
// a new one. The document is the parent and therefore deletes it; callers must not. A null
// document gives null.
DocumentExportCommands* DocumentExportCommands::commandsFor(Document* document)
{
    if (!document)
        return nullptr;
    if (auto* existing = document->findChild<DocumentExportCommands*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new DocumentExportCommands(document);
}

DocumentExportCommands::DocumentExportCommands(Document* document)
    : QObject(document)
    , m_document(document)
{
    // Builds run one after another in the order they were added, so a second export or print waits
    // for the first.
    m_buildQueue.setMaxConcurrentOperationCount(1);
}

DocumentExportCommands::~DocumentExportCommands()
{
    // Cancelled builds end without a result: the completion block in runBuild() returns early for
    // them.
    m_buildQueue.cancelAllOperations();
}

// The window that panels and alerts attach to, or null when the document has no controller, its
// first one is not a WindowController or its window is not loaded. Text exports go on without a
// window, while PDF export and printing stop.
QWidget* DocumentExportCommands::documentWindow() const
{
    if (!m_document)
        return nullptr;
    const QList<QObject*> controllers = m_document->windowControllers();
    if (controllers.isEmpty())
        return nullptr;
    // A document window's controller, or a folder window's while its pane shows the document.
    auto* controller = qobject_cast<WindowController*>(controllers.constFirst());
    return controller ? controller->windowIfLoaded() : nullptr;
}

// --- exports ------------------------------------------------------------------------------------

void DocumentExportCommands::exportAsFountain()
{
    exportPlainText(QStringLiteral("fountain"));
}

void DocumentExportCommands::exportAsMarkdown()
{
    exportPlainText(QStringLiteral("md"));
}

void DocumentExportCommands::exportAsTXT()
{
    exportPlainText(QStringLiteral("txt"));
}

void DocumentExportCommands::exportAsPlainText()
{
    if (m_document)
        exportPlainText(ExportPlan::plainTextExtension(m_document->mode()));
}

void DocumentExportCommands::exportPlainText(const QString& extension)
{
    if (!m_document || !m_document->textStorage())
        return;
    // The file is the document's text, as Save As writes it, whatever its length.
    const QByteArray data = InterchangeExport::plainTextData(InterchangeExport::sourceOf(*m_document));
    // The closure holds its own copy of the bytes, so edits made while the panel is open do not
    // reach the file.
    exportWith(extension, [data](const QString& path) { return InterchangeExport::writeData(data, path); });
}

void DocumentExportCommands::exportAsFDX()
{
    if (!m_document)
        return;
    QByteArray data;
    // Without a text storage the panel still opens, and the bytes to be written stay empty.
    if (m_document->textStorage()) {
        const ExportSource source = InterchangeExport::sourceOf(*m_document);
        if (refuseTooLong(source, InterchangeExport::Format::FDX, QStringLiteral("fdx")))
            return;
        data = InterchangeExport::fdxData(source);
    }
    exportWith(QStringLiteral("fdx"),
        [data](const QString& path) { return InterchangeExport::writeData(data, path); });
}

void DocumentExportCommands::exportAsHTML()
{
    if (!m_document || !m_document->textStorage())
        return;
    const ExportSource source = InterchangeExport::sourceOf(*m_document);
    if (refuseTooLong(source, InterchangeExport::Format::HTML, QStringLiteral("html")))
        return;
    const QByteArray data = InterchangeExport::htmlData(source);
    exportWith(QStringLiteral("html"),
        [data](const QString& path) { return InterchangeExport::writeData(data, path); });
}

void DocumentExportCommands::exportAsDOCX()
{
    if (!m_document || !m_document->textStorage() || m_document->fileType().isEmpty())
        return;
    const ExportSource source = InterchangeExport::sourceOf(*m_document);
    if (refuseTooLong(source, InterchangeExport::Format::DOCX, QStringLiteral("docx")))
        return;
    // The writer is made now from the current text and shared with the closure, which has to be
    // copyable because exportWith() copies it into a queued operation.
    std::shared_ptr<DOCXWriter> writer = InterchangeExport::docxWriter(source);
    exportWith(QStringLiteral("docx"), [writer](const QString& path) { return writer->write(path); });
}

// Tells the caller to stop when the text is over the format's limit. The error is not shown at
// once: the panel opens as usual, and a write that only returns the error takes it through
// finishWrite(), so the user sees the alert and exportFailed() is emitted like for any other
// failure. Cancelling the panel shows nothing.
bool DocumentExportCommands::refuseTooLong(
    const ExportSource& source, InterchangeExport::Format format, const QString& extension)
{
    const Error tooLong = InterchangeExport::lengthError(source, format);
    if (!tooLong)
        return false;
    exportWith(extension, [tooLong](const QString&) { return tooLong; });
    return true;
}

void DocumentExportCommands::exportAsRTF()
{
    if (!m_document || !m_document->textStorage())
        return;
    // A text over the limit makes no data; its error is what the write reports.
    Error error;
    const std::optional<QByteArray> data
        = InterchangeExport::rtfData(InterchangeExport::sourceOf(*m_document), &error);
    exportWith(QStringLiteral("rtf"), [data, error](const QString& path) {
        return data ? InterchangeExport::writeData(*data, path) : error;
    });
}

void DocumentExportCommands::exportAsTextBundle()
{
    if (!m_document)
        return;
    // The package is assembled from a copy now; only writing it waits for the panel.
    Error error;
    // The inner block limits the life of the temporary bundle document: it is gone before the
    // panel opens, and only the package and the error go on to the closure.
    FileWrapper package;
    {
        const auto copy = Document::make<TextBundleDocument>();
        copy->copyPropertiesFrom(*m_document);
        package = copy->fileWrapperOfType(Document::DocumentTypeName::bundleTypeName(), &error);
    }
    exportWith(QStringLiteral("textbundle"), [package, error](const QString& path) {
        // A missing package reports the error that came with it, or a general message if there was
        // none; otherwise the result of the write itself is returned.
        return package.isNull()
            ? (error ? error : writeFailure(QStringLiteral("The package could not be made.")))
            : package.write(path);
    });
}

namespace {

// Save panels open beside the document's file; for an untitled document in the home folder.
QString panelDirectory(const DocumentBase& document)
{
    return document.filePath().isEmpty() ? QDir::homePath() : QFileInfo(document.filePath()).absolutePath();
}

// The panel of an export to files of `extension`. A name that ends in another extension of the
// document type registered for it is kept (an export to ".md" may be named ".markdown").
SavePanel::Request exportPanelRequest(const Document& document, const QString& extension)
{
    const DocumentController& types = document.controller();
    // Puts the requested extension first without listing it twice: for "md", a type with
    // "markdown, md" becomes "md, markdown". If the type lists no extensions, the requested one
    // stands alone.
    QStringList extensions = types.extensionsForType(types.typeForExtension(extension));
    extensions.removeAll(extension);
    extensions.prepend(extension);
    SavePanel::Request request;
    request.setTypeExtensions(extensions);
    request.nameFieldValue = ExportPlan::nameFieldValue(document.fileURL());
    request.directory = panelDirectory(document);
    return request;
}

} // namespace

// Asks for a destination and then runs `write` on the write queue. Because it runs there and not
// on the main queue, `write` should use only what it has captured, not the document or a widget.
// The outcome is posted back to the main queue for finishWrite().
void DocumentExportCommands::exportWith(const QString& extension, Write write)
{
    if (!m_document)
        return;
    SavePanel::begin(exportPanelRequest(*m_document, extension), documentWindow(),
        [self = QPointer<DocumentExportCommands>(this), write = std::move(write)](
            const std::optional<QString>& path) {
            // A cancelled panel gives no path; the command then ends without a signal.
            if (!self || !path)
                return;
            self->m_writeQueue.addOperation([self, write, destination = *path] {
                const Error error = write(destination);
                // The alert and the signals belong on the main queue. This object may have been
                // deleted while the file was written, so the pointer is tested again there.
                MainQueue::post([self, destination, error] {
                    if (self)
                        self->finishWrite(destination, error);
                });
            });
        });
}

// Ends every export that got as far as a destination, with exactly one of exportFinished() and
// exportFailed(). The alert shows only the file's name, while the signals carry the whole path.
void DocumentExportCommands::finishWrite(const QString& path, const Error& error)
{
    if (!error) {
        Q_EMIT exportFinished(path);
        return;
    }
    const QString reason = error.localizedDescription.isEmpty()
        ? QStringLiteral("The file could not be written.")
        : error.localizedDescription;
    showFailure(QStringLiteral("“%1” could not be saved.").arg(QFileInfo(path).fileName()), reason);
    Q_EMIT exportFailed(path, reason);
}

void DocumentExportCommands::showFailure(const QString& message, const QString& reason)
{
    Alert alert;
    alert.messageText = message;
    alert.informativeText = reason;
    AlertPresenter::shared().beginSheet(alert, documentWindow(), {});
}

// --- PDF and printing ---------------------------------------------------------------------------

std::shared_ptr<PDFBuild> DocumentExportCommands::makeExplicitBuild()
{
    return std::make_shared<BuildPDFOperation>(explicitBuildInput());
}

// Dereferences the document without a test, so callers must check m_document first. The result is
// a value that can be kept and changed for a second build, as printing does.
BuildPDFOperation::Input DocumentExportCommands::explicitBuildInput() const
{
    BuildPDFOperation::Input input
        = BuildPDFOperation::Input::fromDocument(*m_document, PDFOutput::paperSize(*m_document));
    // The document's own rebuilds hand their paginator to the editor; this one is the user's.
    input.paginatorReceiver = nullptr;
    return input;
}

// Queues a build and calls `finished` on the main queue once it is done. A build that was
// cancelled, or whose commands object has gone by then, ends silently, so `finished` may use this
// object without a test of its own.
void DocumentExportCommands::runBuild(
    const std::shared_ptr<PDFBuild>& build, std::function<void(const PDFBuild&)> finished)
{
    // The build stores this block, so a strong pointer to the build in it would keep the build
    // alive for good. The block is set before the build is queued, since a quick build could
    // otherwise finish without it.
    build->setCompletionBlock(
        [weakBuild = std::weak_ptr<PDFBuild>(build), self = QPointer<DocumentExportCommands>(this),
            finished = std::move(finished)] {
            const std::shared_ptr<PDFBuild> done = weakBuild.lock();
            if (!done || done->isCancelled())
                return;
            // The strong pointer travels with the posted call and keeps the build's results alive
            // until `finished` has read them.
            MainQueue::post([self, done, finished] {
                if (self)
                    finished(*done);
            });
        });
    m_buildQueue.addOperation(build);
}

void DocumentExportCommands::exportAsPDF()
{
    if (!m_document)
        return;
    QWidget* window = documentWindow();
    if (!window) {
        SoundPlayer::shared().beep();
        return;
    }
    // Unlike the text exports, nothing is prepared before the panel: the build's input is taken
    // once a destination is chosen, so edits made before that are included.
    SavePanel::begin(exportPanelRequest(*m_document, QStringLiteral("pdf")), window,
        [self = QPointer<DocumentExportCommands>(this)](const std::optional<QString>& path) {
            if (!self || !path || !self->m_document)
                return;
            self->runBuild(self->makeExplicitBuild(), [self, destination = *path](const PDFBuild& build) {
                const std::shared_ptr<TWPDFDocument> pdf = build.results().pdf;
                Error error;
                // A build without a PDF passes on its own message, if it has one. With a PDF, the
                // error comes either from turning it into bytes or from writing them, and
                // finishWrite() handles all of these cases.
                if (!pdf) {
                    const std::optional<QString> message = build.results().errorMessage;
                    error = writeFailure(message.value_or(QStringLiteral("The PDF could not be made.")));
                } else {
                    const std::optional<QByteArray> data = pdf->dataRepresentation(&error);
                    if (data)
                        error = InterchangeExport::writeData(*data, destination);
                }
                self->finishWrite(destination, error);
            });
        });
}

void DocumentExportCommands::runPageLayout()
{
    if (!m_document)
        return;
    // The callback needs only the document, so it holds that and not this object. Dismissing the
    // panel gives no value and leaves the document's settings as they were.
    PageSetupPanel::begin(DocumentPrintInfo::printInfo(*m_document), documentWindow(),
        [document = m_document](const std::optional<PrintInfo>& chosen) {
            if (chosen && document)
                DocumentPrintInfo::setPrintInfo(*document, *chosen);
        });
}

void DocumentExportCommands::printDocument()
{
    if (!m_document || !documentWindow())
        return;
    // The input is kept beside the build because printBuiltPDF() compares its paper with the one
    // chosen in the panel and may build from it again.
    const BuildPDFOperation::Input input = explicitBuildInput();
    runBuild(std::make_shared<BuildPDFOperation>(input),
        [this, input](const PDFBuild& build) { printBuiltPDF(build, input); });
}

// Stores the built PDF in the preview cache and returns its path. Each failure has already been
// shown and sent as printFailed() when this returns nothing, so callers simply stop.
std::optional<QString> DocumentExportCommands::writePrintFile(const PDFBuild& build)
{
    const std::shared_ptr<TWPDFDocument> pdf = build.results().pdf;
    if (!pdf || !m_document) {
        const QString reason
            = build.results().errorMessage.value_or(QStringLiteral("The PDF could not be made."));
        showFailure(QStringLiteral("The document could not be printed."), reason);
        Q_EMIT printFailed(reason);
        return std::nullopt;
    }
    // The time goes in as seconds with the milliseconds as a fraction: 1500 ms becomes 1.5.
    const QString path = ExportPlan::printFilePath(Paths::previewCache(),
        double(QDateTime::currentMSecsSinceEpoch()) / 1000.0, m_document->displayName());
    Error error;
    // mkpath() also succeeds when the folder is already there. An empty path is caught first, and
    // in both failing cases no file is written.
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        error = writeFailure(QStringLiteral("The folder for the print file could not be made."));
    else
        pdf->write(path, &error);
    if (error) {
        showFailure(QStringLiteral("The document could not be printed."), error.localizedDescription);
        Q_EMIT printFailed(error.localizedDescription);
        return std::nullopt;
    }
    return path;
}

void DocumentExportCommands::printBuiltPDF(const PDFBuild& build, const BuildPDFOperation::Input& input)
{
    const std::optional<QString> path = writePrintFile(build);
    if (!path)
        return;
    // The printer is shared because the panel, and perhaps a second build, still need it after
    // this method has returned.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // With full page set, the origin is the corner of the paper and not of the printable area, so
    // the PDF's pages, drawn from (0, 0), are not shifted.
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(QPageSize(input.paperSize, QPageSize::Point), QPageLayout::Portrait,
        QMarginsF(), QPageLayout::Point));
    printer->setDocName(m_document->displayName());
    PrintPanel::begin(*printer, documentWindow(),
        [self = QPointer<DocumentExportCommands>(this), printer, path = *path, input](bool accepted) {
            if (!accepted || !self || !self->m_document)
                return;
            // The pages are upright, whatever the dialog was given.
            printer->setPageOrientation(QPageLayout::Portrait);
            const PrintInfo chosen = PrintInfo::forPaper(printer->pageLayout().pageSize());
            // The same paper means the pages already built fit, so the stored file prints without
            // a second build.
            if (isSamePaper(chosen.paperSize(), input.paperSize)) {
                self->printFile(path, *printer);
                return;
            }
            // Another paper chosen in the print dialog becomes the document's, as in Page Setup,
            // and the same text is laid out on it again before it prints.
            DocumentPrintInfo::setPrintInfo(*self->m_document, chosen);
            // Starts from the input taken when the print command was given, so only the paper
            // differs. The size is read back from the document and therefore has to follow
            // setPrintInfo(). The second build writes a print file of its own and goes to the same
            // printer without asking again.
            BuildPDFOperation::Input again = input;
            again.paperSize = PDFOutput::paperSize(*self->m_document);
            self->runBuild(
                std::make_shared<BuildPDFOperation>(again), [self, printer](const PDFBuild& repagedBuild) {
                    if (const std::optional<QString> repaged = self->writePrintFile(repagedBuild))
                        self->printFile(*repaged, *printer);
                });
        });
}

// Sends the print file to the chosen destination and ends with either printFinished() or
// printFailed(). The path in printFinished() is that of the print file, not of a PDF the user
// asked for.
void DocumentExportCommands::printFile(const QString& path, QPrinter& printer)
{
    Error printError;
    // A PDF file as the destination gets the document's own PDF (text, vectors and links), not
    // pictures of its pages.
    const bool printed = printsToPDFFile(printer) ? writePrintFileAsPDF(path, printer, &printError)
                                                  : printPDFFile(path, printer, &printError);
    if (!printed) {
        showFailure(QStringLiteral("The document could not be printed."), printError.localizedDescription);
        Q_EMIT printFailed(printError.localizedDescription);
        return;
    }
    Q_EMIT printFinished(path);
}

// 595 x 842 and 595.28 x 841.89 differ by 0.28 and 0.11 and count as the same paper; 612 x 792 is
// 17 points wider than the first and does not.
bool DocumentExportCommands::isSamePaper(const QSizeF& one, const QSizeF& other)
{
    // Papers are whole points; a printer's own definition of a paper may round differently.
    return qAbs(one.width() - other.width()) < 1.0 && qAbs(one.height() - other.height()) < 1.0;
}

// Both the format and a file name are required; a PDF printer without a name goes through the
// drawing path instead.
bool DocumentExportCommands::printsToPDFFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

bool DocumentExportCommands::writePrintFileAsPDF(
    const QString& pdfPath, const QPrinter& printer, Error* error)
{
    QFile file(pdfPath);
    if (!file.open(QIODevice::ReadOnly)) {
        Error::report(
            error, writeFailure(QStringLiteral("The print file “%1” could not be read.").arg(pdfPath)));
        return false;
    }
    std::optional<QByteArray> data = file.readAll();
    // The dialog counts pages from 1 and PDFPageSelection is given them from 0: pages 3 to 5
    // become 2 to 4. An end before the start, such as 3 to 0, selects page 3 alone. Without a page
    // range the whole file is written.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        const int first = printer.fromPage() - 1;
        const int last = printer.toPage() >= printer.fromPage() ? printer.toPage() - 1 : first;
        data = PDFPageSelection::pages(*data, first, last, error);
        if (!data)
            return false;
    }
    const Error failure = InterchangeExport::writeData(*data, printer.outputFileName());
    if (failure) {
        Error::report(error, failure);
        return false;
    }
    return true;
}

// Renders the chosen pages to images and paints them on the printer. It returns false with an
// error when the file cannot be loaded, has no pages or the printer does not start.
bool DocumentExportCommands::printPDFFile(const QString& pdfPath, QPrinter& printer, Error* error)
{
    QPdfDocument document;
    if (document.load(pdfPath) != QPdfDocument::Error::None || document.pageCount() < 1) {
        Error::report(
            error, writeFailure(QStringLiteral("The print file “%1” could not be read.").arg(pdfPath)));
        return false;
    }
    int first = 0;
    int last = document.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // Both ends are kept within the document, the first page being bounded before `last`
        // changes. In a file of 10 pages, 3 to 5 gives indexes 2 to 4, 3 to 0 runs from 2 to 9,
        // and a start at 12 gives only the last page, index 9.
        first = qBound(0, printer.fromPage() - 1, last);
        last = qBound(first, printer.toPage() > 0 ? printer.toPage() - 1 : last, last);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        Error::report(error, writeFailure(QStringLiteral("The printer could not start.")));
        return false;
    }
    // Device pixels per point: the page is drawn at its own size, the printer's resolution.
    const qreal scale = qreal(printer.resolution()) / 72.0;
    for (int page = first; page <= last; ++page) {
        // begin() has already opened the first sheet; a new page before it would print a blank
        // one.
        if (page > first)
            printer.newPage();
        const QSize pixels = (document.pagePointSize(page) * scale).toSize();
        for (int top = 0; top < pixels.height(); top += RenderBandHeight) {
            // The last band takes the rows that are left: 6600 rows make twelve bands of 512 and
            // one of 456.
            const QRect band(0, top, pixels.width(), qMin(RenderBandHeight, pixels.height() - top));
            QPdfDocumentRenderOptions options;
            // The scaled size is that of the whole page and the clip picks the band out of it, so
            // every band has the same scale and they join up when drawn at their own top.
            options.setScaledSize(pixels);
            options.setScaledClipRect(band);
            const QImage image = document.render(page, band.size(), options);
            painter.drawImage(band.topLeft(), image);
        }
    }
    painter.end();
    return true;
}

} // namespace tw
