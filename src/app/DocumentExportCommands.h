#pragma once

#include "interchange/InterchangeExport.h"
#include "pdf/BuildPDFOperation.h"
#include "platform/Error.h"
#include "platform/OperationQueue.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace tw {

class Document;
class PDFBuild;

// The export and print commands of one open document.
//
// Each export takes what it writes from the document when the command runs (so edits made
// while the save panel is open do not reach the file), asks for a destination in a SavePanel
// sheet on the document's window that allows one file type and offers the document's name
// (ExportPlan::nameFieldValue), and writes the file on a background queue, atomically, through
// the interchange export path. A failed write shows an alert on the window that names the file
// and the reason; nothing is written when the panel is cancelled.
//
// Save as PDF and Print each run a PDF build of their own from a snapshot of the document taken
// when the command runs (Save as PDF: when its panel closes with a destination). These builds
// do not run on the document's pagination queue, whose builds every edit cancels: the user's
// explicit command always ends in a file or a printout, or in an alert saying why not. Save as
// PDF needs the document window for its sheet and beeps without one; printing needs it too and
// does nothing without one. Printing writes the PDF to a file of its own in the previews
// folder (ExportPlan::printFilePath) and shows the PrintPanel on the paper of that PDF. A paper
// chosen there that differs from it becomes the document's print settings, as in Page Setup (the
// preview and the editor follow), and the same text is laid out on it again before it prints:
// what comes out is always on the paper the dialog showed when the user pressed Print. The
// pages print upright. A printing device gets each page drawn at its resolution, unscaled; a
// PDF file chosen as the destination gets that PDF itself (its chosen page range cut out), so
// its text stays text.
//
// Page Setup (runPageLayout) shows the PageSetupPanel on the document's print settings; the
// paper chosen there becomes its print settings, which rebuilds the preview on it.
//
// One instance per document, a child of it (commandsFor). Main thread only. Destroying it
// cancels its builds and waits for its writes.
class DocumentExportCommands : public QObject {
    Q_OBJECT

public:
    // The commands of `document`, made on first use.
    static DocumentExportCommands* commandsFor(Document* document);

    explicit DocumentExportCommands(Document* document);
    ~DocumentExportCommands() override;

    void exportAsFountain();
    void exportAsMarkdown();
    void exportAsTXT();
    // The text in the document's own format ("fountain", "md" or "txt" by its mode).
    void exportAsPlainText();
    void exportAsFDX();
    void exportAsHTML();
    void exportAsDOCX();
    void exportAsRTF();
    void exportAsTextBundle();
    void exportAsPDF();
    void printDocument();
    // Lets the user choose the document's paper.
    void runPageLayout();
    // Cancels the PDF builds of exports and printing under way; what they were for is dropped
    // (the application is ending). Waits for none of them.
    void cancelBuilds() { m_buildQueue.cancelAllOperations(); }

    // The text as it stands, to a file of type `extension`.
    void exportPlainText(const QString& extension);

    // Draws the pages of the PDF file at `pdfPath` on `printer`, each at the printer's
    // resolution and its own size from the paper's corner (no scaling), within the printer's
    // page range when one is set. False with `error` set when the file cannot be read or the
    // printer cannot start.
    static bool printPDFFile(const QString& pdfPath, QPrinter& printer, Error* error = nullptr);
    // True when two paper sizes in points are the same paper (within a point).
    static bool isSamePaper(const QSizeF& one, const QSizeF& other);
    // True when the printer writes a PDF file rather than going to a printing device.
    static bool printsToPDFFile(const QPrinter& printer);
    // Writes the PDF file at `pdfPath` as it is (or the printer's page range of it) to the
    // printer's output file, atomically. False with `error` set when it cannot be read, the
    // range lies outside its pages or the file cannot be written.
    static bool writePrintFileAsPDF(const QString& pdfPath, const QPrinter& printer, Error* error = nullptr);

Q_SIGNALS:
    // A file was written to `path`.
    void exportFinished(const QString& path);
    // Writing `path` failed; the alert is up.
    void exportFailed(const QString& path, const QString& reason);
    // The print file at `pdfPath` went to the printer.
    void printFinished(const QString& pdfPath);
    // Printing stopped with an alert (the build or the print file failed).
    void printFailed(const QString& reason);

private:
    using Write = std::function<Error(const QString& path)>;

    QWidget* documentWindow() const;
    // Asks for a destination, then runs `write` on the background queue.
    void exportWith(const QString& extension, Write write);
    void finishWrite(const QString& path, const Error& error);
    // A text longer than `format` takes (InterchangeExport::lengthError) is refused as the PDF
    // export refuses one too long to typeset: the destination is asked for, then the alert gives
    // the export's message and nothing is written. True when refused.
    bool refuseTooLong(
        const ExportSource& source, InterchangeExport::Format format, const QString& extension);
    void showFailure(const QString& message, const QString& reason);
    // A build of the document as it is now, not cancelled by later edits.
    std::shared_ptr<PDFBuild> makeExplicitBuild();
    // What such a build reads of the document now.
    BuildPDFOperation::Input explicitBuildInput() const;
    void runBuild(const std::shared_ptr<PDFBuild>& build, std::function<void(const PDFBuild&)> finished);
    // Writes the build's PDF to a print file of its own; none, with an alert up, when it failed.
    std::optional<QString> writePrintFile(const PDFBuild& build);
    // Shows the print dialog for the print build of `input`, then prints on the paper chosen.
    void printBuiltPDF(const PDFBuild& build, const BuildPDFOperation::Input& input);
    // Sends the print file to the printer (or the PDF file it writes).
    void printFile(const QString& path, QPrinter& printer);

    QPointer<Document> m_document;
    // One build at a time, apart from the document's own rebuilds.
    OperationQueue m_buildQueue;
    OperationQueue m_writeQueue;
};

} // namespace tw
