#pragma once

#include "documents/ChunkedText.h"
#include "documents/DocumentMode.h"
#include "documents/PDFBuild.h"
#include "documents/PDFBuildResults.h"
#include "documents/TemplateType.h"
#include "pagination/PaginationSettings.h"
#include "platform/FileWrapper.h"

#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace tw {

class BuildReuse;
class Document;
class Paginator;
class PaginatorPresenters;
class ParsedDocument;

// Builds the PDF of one document off the main thread: parses the text, lays it out with the
// template of the document's stylesheet at the paper size of its print settings (pagination
// runs the presenters, which make the printed pages), renders the printed pages into a
// TWPDFDocument and produces the file, so that whoever receives the result never draws on the
// main thread.
//
// Everything the build reads of its document is copied into an Input on the main thread when
// the build is made; main() never touches the document. A document that closes or is
// destroyed, or a newer edit, cancels the builds on its pagination queue, which then stop at
// their next cancellation point: after the parse, at the next page group of the pagination, at
// the next page of the rendering, before the file. Cancelling cancels the build's progress, which
// the pagination and the rendering watch. A cancelled build publishes nothing: every result keeps
// its initial value.
//
// Progress: three units, one each for the parse, the pagination and the rendering.
class BuildPDFOperation : public PDFBuild {
public:
    // The longest text typeset: 8 Mi characters, some 2,500 pages of prose, far beyond any
    // manuscript. A longer text would take minutes and gigabytes to lay out; its build ends at
    // once with a message saying so, and makes no PDF.
    static constexpr qsizetype MaximumTypesetLength = 8LL * 1024 * 1024;
    // The message of such a build.
    static QString textTooLongMessage(qsizetype length);

    // What the build reads of its document, copied on the main thread.
    struct Input {
        QString string;
        // The document's text as a snapshot; when `string` is empty the build makes it `string`
        // on its own thread (a long text is too slow to copy on the main thread after every key).
        ChunkedText text;
        DocumentMode mode = DocumentMode::fountain;
        // The document's file; empty for a document never saved.
        QUrl fileURL;
        QMap<QString, QByteArray> includes;
        std::optional<FileWrapper> assets;
        // The document is a package: its pictures come from its assets only.
        bool isPackage = false;
        bool includeSynopsesInPDF = false;
        bool appendNotesToPDF = false;
        bool printLineNumbersInPDF = false;
        TemplateType templateType = TemplateType::Screenplay;
        // The paper size of the print settings in points; replaces the template's own size.
        QSizeF paperSize { 612, 792 };
        QMap<QString, QColor> charactersToHighlight;
        // Receives the paginator on the main thread once the build has finished uncancelled; the
        // document's hands it to its paginator delegate. The paginator gets no delegate of its
        // own: nothing of the document's is called from the build's thread.
        std::function<void(const std::shared_ptr<Paginator>&)> paginatorReceiver;
        // The user's layout choices, read from the preferences with the rest of the input.
        PaginationSettings settings;
        // What the document's earlier builds hand on; none for a build from nothing (printing,
        // exporting).
        std::shared_ptr<BuildReuse> reuse;
        // The presenters of this build; the installed ones when null.
        std::shared_ptr<PaginatorPresenters> presenters;

        // Copies what a build reads of `document`. Main thread only.
        static Input fromDocument(const Document& document, const QSizeF& paperSize);
    };

    explicit BuildPDFOperation(Input input);
    ~BuildPDFOperation() override;

    std::shared_ptr<Progress> progress() const override { return m_progress; }
    // Complete once the operation finished uncancelled; initial values otherwise.
    PDFBuildResults results() const override { return m_results; }
    // How many body pages a finished rebuild took as the build before it printed them.
    qsizetype printedPagesTakenOver() const { return m_printedPagesTakenOver; }
    const Input& input() const { return m_input; }
    // Also cancels the progress, so that the stage under way stops early.
    void cancel() override;

protected:
    void main() override;

private:
    FileWrapper collectAssets(const ParsedDocument& parsed) const;

    Input m_input;
    std::shared_ptr<Progress> m_progress;
    PDFBuildResults m_results;
    qsizetype m_printedPagesTakenOver = 0;
};

} // namespace tw
