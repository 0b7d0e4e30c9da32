// tw-render FILE OUT.pdf [--stylesheet NAME] [--paper letter|a4] [--threads N]
//
// Renders a document to PDF through the application's own background build: the document is
// opened as the application's window opens a file of its kind (fountain, spmd, md, markdown,
// mdown, txt, text, tarnwick, textbundle; an fdx or screenplay pdf file is imported into a new
// untitled document, and any other file is refused), the PDF output is installed as at start-up,
// and the document queues its build with buildPDF(); the PDF the document receives is written
// to OUT.pdf.
//
// The stylesheet is a display name ("Screenplay", "Modern Standard", "Stage Play" ...) or a
// template name ("Modern", "MLA", "Raw" ...), in any case, and defaults to the one the document
// chooses for itself. The paper defaults to US Letter. --threads sets how many threads lay out
// and write the pages (1 to 8) in place of the machine's cores; the PDF is the same either way. Preferences
// are the application's registered defaults, kept in memory (ToolSupport), so the tool neither reads nor
// changes the user's settings and writes no settings file. OUT.pdf must end in ".pdf" and must not be FILE.
//
// A text file whose text is longer than a PDF build typesets is refused with the build's own
// message before it is opened: filling a document's text with tens of megabytes takes far
// longer than the build takes to refuse it. Only a file whose text would be the document's text
// as it stands (UTF-8, no metadata blocks to take out) is judged so; any other goes the
// ordinary road, where the build refuses it.
//
// Fonts start lean (ToolSupport::FontStart::Lean, LeanFontStart): fontconfig lists the
// installed fonts without its rule files and without the per-script collections no stylesheet
// names. A document that reaches past them (a character none of its fonts' own families draws, a
// family installed elsewhere) is rendered again from the start with every font, so the PDF is
// always the one a full start makes.
//
// With TW_RENDER_PHASES set (to anything but empty), the stages of the run are told on standard
// error, each with the milliseconds since main() began: the start-up, reading the document,
// the build's parse, grouping, filling the pages, presenting and rendering them and making the
// file as its progress passes each stage, and writing OUT.pdf. A long document's pages are
// presented and written as they are filled, so "presented and rendered" then marks what was left
// after the filling. For measuring; the PDF is the same.
//
// Exit status: 0 on success, 1 when the file cannot be read or the PDF cannot be produced or
// written, 2 on a usage error.

#include "common/UserDefaultsHandler.h"
#include "documents/Document.h"
#include "documents/DocumentServices.h"
#include "documents/DocumentTypes.h"
#include "documents/MetadataBlock.h"
#include "documents/TemplateController.h"
#include "documents/TemplateType.h"
#include "pagination/LayoutThreads.h"
#include "pagination/Templates/PageMetrics.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/PDFOutput.h"
#include "pdf/TWPDFDocument.h"
#include "platform/DocumentController.h"
#include "platform/Error.h"
#include "platform/Progress.h"
#include "platform/TextDrawing.h"

#include "ToolSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QStringList>
#include <QTextLayout>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>

using namespace tw;

namespace {

int usage()
{
    std::fputs(
        "usage: tw-render FILE OUT.pdf [--stylesheet NAME] [--paper letter|a4] [--threads N]\n", stderr);
    return 2;
}

// Below this many bytes of input a build measures and writes its pages on one thread, and
// threads resolving fonts would only hold up its own resolving.
constexpr qint64 SharedLayoutBytes = 24 * 1024;

// Starts the threads that will measure and write the pages while the build parses, each
// resolving the stylesheet's faces: Qt resolves fonts once per thread under one lock, so helpers
// that all meet their first text at once would wait for each other.
void prepareLayoutThreads(TemplateType type)
{
    const std::shared_ptr<PageMetrics> metrics = TemplateController::pageMetricsForTemplateType(type);
    QList<FontSpec> specs;
    for (const FontSpec& base : { metrics->font, metrics->bodyFont, metrics->headingFont }) {
        for (const unsigned traits : { 0U, unsigned(FontSpec::Bold), unsigned(FontSpec::Italic),
                 unsigned(FontSpec::Bold | FontSpec::Italic) }) {
            const FontSpec spec = base.withTraits(traits);
            if (!specs.contains(spec))
                specs.append(spec);
        }
    }
    LayoutThreads::prepare(LayoutThreads::threadCount(), [specs] {
        TextDrawing::Fonts fonts;
        for (const FontSpec& spec : specs) {
            QTextLayout layout(QStringLiteral("Aa"), fonts.font(spec));
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            fonts.rawFont(spec);
        }
    });
}

// The stages of a run with their times, on standard error, when TW_RENDER_PHASES asks for them.
// Stages may be marked from any thread.
class PhaseLog {
public:
    PhaseLog()
        : m_enabled(!qEnvironmentVariableIsEmpty("TW_RENDER_PHASES"))
    {
        m_clock.start();
    }

    void mark(const char* stage)
    {
        if (!m_enabled)
            return;
        const std::lock_guard lock(m_mutex);
        std::fprintf(stderr, "tw-render: %8.1f ms  %s\n", double(m_clock.nsecsElapsed()) / 1e6, stage);
    }

    // Marks the build's stages as its `progress` passes them: the parse is the first third of a
    // build, grouping and filling the pages the second (grouping its first half), presenting
    // and rendering the pages the last; the file is written after that.
    void follow(const std::shared_ptr<Progress>& progress)
    {
        if (!m_enabled || !progress)
            return;
        QObject::connect(
            progress.get(), &Progress::fractionCompletedChanged, progress.get(),
            [this](double fraction) {
                static constexpr std::pair<double, const char*> Stages[]
                    = { { 1.0 / 3, "parsed" }, { 0.5, "grouped" }, { 2.0 / 3, "laid out" },
                          { 1.0, "presented and rendered; writing the file" } };
                constexpr int Count = int(std::size(Stages));
                for (int passed = m_passed.load();
                     passed < Count && fraction >= Stages[passed].first - 1e-9;) {
                    if (m_passed.compare_exchange_weak(passed, passed + 1)) {
                        mark(Stages[passed].second);
                        ++passed;
                    }
                }
            },
            Qt::DirectConnection);
    }

private:
    bool m_enabled;
    QElapsedTimer m_clock;
    std::mutex m_mutex;
    std::atomic<int> m_passed { 0 };
};

// How long a build may take before the tool gives up: far beyond any real document.
constexpr int BuildTimeoutMilliseconds = 10 * 60 * 1000;

} // namespace

int main(int argc, char** argv)
{
    // Text is measured and drawn with the fonts of a GUI application; no display is needed.
    PhaseLog phases;
    ToolSupport::prepareEnvironment();
    QGuiApplication app(argc, argv);
    ToolSupport::startUp();
    phases.mark("application started");
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QCoreApplication::setApplicationName(QStringLiteral("tw-render"));
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    QStringList paths;
    std::optional<TemplateType> stylesheet;
    QSizeF paper = PDFOutput::LetterPaperSize;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--stylesheet" || argument == u"--paper" || argument == u"--threads") {
            if (++i >= arguments.size())
                return usage();
            const QString& value = arguments.at(i);
            if (argument == u"--threads") {
                bool number = false;
                const int count = value.toInt(&number);
                if (!number || count < 1 || count > LayoutThreads::MaximumThreads)
                    return usage();
                LayoutThreads::forceThreadCount(count);
            } else if (argument == u"--stylesheet") {
                stylesheet = ToolSupport::stylesheetNamed(value);
                if (!stylesheet) {
                    std::fprintf(stderr, "tw-render: unknown stylesheet %s\n%s\n", qUtf8Printable(value),
                        qUtf8Printable(ToolSupport::stylesheetNames()));
                    return 2;
                }
            } else if (value == u"letter") {
                paper = PDFOutput::LetterPaperSize;
            } else if (value == u"a4") {
                paper = PDFOutput::A4PaperSize;
            } else {
                return usage();
            }
        } else if (argument.startsWith(u'-')) {
            return usage();
        } else {
            paths.append(argument);
        }
    }
    if (paths.size() != 2)
        return usage();
    Error problem;
    const std::optional<QString> resolved = ToolSupport::resolvedInput(paths.at(0), &problem);
    if (!resolved) {
        std::fprintf(stderr, "tw-render: cannot read %s\n", qUtf8Printable(problem.localizedDescription));
        return 1;
    }
    const QString input = *resolved;
    const QString output = paths.at(1);
    if (!ToolSupport::checkOutput(input, output, { QStringLiteral("pdf") }, &problem)) {
        std::fprintf(stderr, "tw-render: %s\n", qUtf8Printable(problem.localizedDescription));
        return 2;
    }

    const std::jthread fonts = ToolSupport::startLoadingFonts(ToolSupport::FontStart::Lean);
    UserDefaultsHandler::registerDefaults();
    PDFOutput::install();
    PDFOutput::setPaperSizeProvider([paper](const Document&) { return paper; });
    // One build and no edits after it: nothing it could hand on to a later build (its layouts,
    // page trail, written pages, parsed paragraphs) is worth keeping, and keeping it costs a
    // copy of every element and page.
    DocumentServices::setPDFBuildFactory([paper, &phases](Document& document) -> std::shared_ptr<PDFBuild> {
        auto build
            = std::make_shared<BuildPDFOperation>(BuildPDFOperation::Input::fromDocument(document, paper));
        phases.follow(build->progress());
        return build;
    });

    DocumentController controller;
    DocumentTypes::registerAllTypes(controller);
    // The kind is the one of the file a link points to, as the window takes it (an .fdx or a
    // screenplay PDF is imported into a new untitled document).
    const std::optional<QString> typeName
        = ToolSupport::documentTypeOf(controller, paths.at(0), "tw-render", &problem);
    if (!typeName) {
        std::fprintf(stderr, "tw-render: cannot read %s\n", qUtf8Printable(problem.localizedDescription));
        return 1;
    }
    // Fountain, Markdown and plain text read their file as a string; a package or an import fills
    // the text storage itself and keeps it.
    const bool plainText = DocumentTypes::isPlainTextType(*typeName) && QFileInfo(input).isFile();
    const qint64 inputSize = QFileInfo(input).size();
    if (const std::optional<qsizetype> tooLong
        = ToolSupport::textLengthOverTypesetLimit(controller, input, *typeName)) {
        std::fprintf(
            stderr, "tw-render: %s\n", qUtf8Printable(BuildPDFOperation::textTooLongMessage(*tooLong)));
        return 1;
    }
    Error error;
    // Nothing shows the text: a plain-text file is read as a string, without a text document.
    const std::optional<ToolSupport::OpenedDocument> opened
        = ToolSupport::openDocument(controller, input, *typeName, &error, [plainText](DocumentBase& made) {
              if (auto* read = qobject_cast<Document*>(&made); read && plainText)
                  read->setTextStorage(nullptr);
          });
    if (!opened) {
        std::fprintf(stderr, "tw-render: cannot read %s: %s\n", qUtf8Printable(input),
            qUtf8Printable(error.localizedDescription));
        return 1;
    }
    Document* document = opened->document;
    if (stylesheet)
        document->setTemplateType(*stylesheet);
    phases.mark("document read");

    if (inputSize >= SharedLayoutBytes && LayoutThreads::threadCount() > 1)
        prepareLayoutThreads(document->templateType());
    bool finished = false;
    QObject::connect(document, &Document::buildFinished, &app, [&finished] {
        finished = true;
        QCoreApplication::quit();
    });
    QTimer::singleShot(BuildTimeoutMilliseconds, &app, &QCoreApplication::quit);
    document->buildPDF();
    QCoreApplication::exec();
    phases.mark("build finished");

    const std::shared_ptr<TWPDFDocument> pdf = document->pdf();
    if (!finished) {
        std::fprintf(stderr, "tw-render: the build of %s did not finish\n", qUtf8Printable(input));
        return 1;
    }
    const std::optional<QString> buildMessage = document->errorMessage();
    if (buildMessage && !buildMessage->isEmpty())
        std::fprintf(stderr, "tw-render: %s\n", qUtf8Printable(*buildMessage));
    // A build that refuses its document says why in its message and makes no PDF.
    if (!pdf) {
        if (!buildMessage || buildMessage->isEmpty())
            std::fprintf(stderr, "tw-render: the build of %s made no PDF\n", qUtf8Printable(input));
        return 1;
    }
    if (!pdf->write(output, &error)) {
        std::fprintf(stderr, "tw-render: %s\n", qUtf8Printable(error.localizedDescription));
        return 1;
    }
    phases.mark("file written");
    ToolSupport::finish(0);
}
