// tw-export FILE OUT [--template NAME] [--paper WIDTHxHEIGHT] [--synopses] [--line-numbers]
//
// Exports a document through the same writers the window's File ▸ Export commands use. FILE is
// opened as the application opens a file of its kind: Fountain (fountain, spmd), Markdown (md,
// markdown, mdown), plain text (txt, text), the application's own files (tarnwick) and TextBundle
// packages (textbundle); a Final Draft file (fdx) or a screenplay PDF (pdf) is imported into a
// new untitled document first. The export then takes what File ▸ Export takes from the window's
// document: its text without the side-data blocks, mode, file type, stylesheet, print choices,
// highlights and pictures, with the application's registered preferences (the user's settings
// are neither read nor changed). The format comes from OUT's extension: fdx, rtf, docx, html,
// txt (also fountain, md: the text as it is).
//
// --template NAME changes the stylesheet as the window's stylesheet choice does, with the mode
// and file type the stylesheet gives; the text is then read in that mode. --paper sets the paper
// size in points (the document's paper, US Letter for a tool, otherwise); --synopses and
// --line-numbers turn on what the document's own print choices leave off.
//
// The plain-text formats (txt, fountain, md) write the text whatever its length, as Save As
// does. A text longer than the PDF's typesetting limit is refused as fdx, rtf, docx or html,
// with a message that names the format, and nothing is written.
//
// Exit status: 0 on success, 1 when FILE is not a document the application can read, its text
// is too long for the format or OUT cannot be written, 2 on a usage error.

#include "common/UserDefaultsHandler.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/TemplateController.h"
#include "documents/TemplateType.h"
#include "interchange/FVScreenplayPDFParser.h"
#include "interchange/InterchangeExport.h"
#include "platform/DocumentController.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <variant>

#include "ToolSupport.h"

using namespace tw;

namespace {

int usage()
{
    std::fputs("usage: tw-export FILE OUT [--template NAME] [--paper WIDTHxHEIGHT] [--synopses] "
               "[--line-numbers]\n"
               "  FILE: fountain, spmd, md, markdown, mdown, txt, text, tarnwick, textbundle; fdx or pdf "
               "(imported as a screenplay)\n"
               "  OUT's extension picks the format: fdx, rtf, docx, html, txt\n",
        stderr);
    return 2;
}

struct Options {
    QString input;
    QString output;
    std::optional<TemplateType> templateType;
    std::optional<QSizeF> paperSize;
    bool synopses = false;
    bool lineNumbers = false;
};

// The options, or the exit status of a usage error.
std::variant<Options, int> parseOptions(const QStringList& arguments)
{
    Options options;
    QStringList paths;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--template") {
            if (++i >= arguments.size())
                return usage();
            options.templateType = ToolSupport::stylesheetNamed(arguments.at(i));
            if (!options.templateType) {
                std::fprintf(stderr, "tw-export: unknown stylesheet %s\n%s\n",
                    qUtf8Printable(arguments.at(i)), qUtf8Printable(ToolSupport::stylesheetNames()));
                return 2;
            }
        } else if (argument == u"--paper") {
            if (++i >= arguments.size())
                return usage();
            const QStringList parts = arguments.at(i).split(u'x');
            bool widthOK = false;
            bool heightOK = false;
            const double width = parts.size() == 2 ? parts.at(0).toDouble(&widthOK) : 0;
            const double height = parts.size() == 2 ? parts.at(1).toDouble(&heightOK) : 0;
            if (!widthOK || !heightOK || width <= 0 || height <= 0)
                return usage();
            options.paperSize = QSizeF(width, height);
        } else if (argument == u"--synopses") {
            options.synopses = true;
        } else if (argument == u"--line-numbers") {
            options.lineNumbers = true;
        } else if (argument.startsWith(u'-')) {
            return usage();
        } else {
            paths.append(argument);
        }
    }
    if (paths.size() != 2)
        return usage();
    options.input = paths.at(0);
    options.output = paths.at(1);
    return options;
}

// The export; the exit status.
int exportDocument(const Options& options)
{
    const std::optional<InterchangeExport::Format> format
        = InterchangeExport::formatForExtension(QFileInfo(options.output).suffix());
    if (!format) {
        std::fprintf(stderr, "tw-export: no export format for %s\n", qUtf8Printable(options.output));
        return 2;
    }
    Error problem;
    const std::optional<QString> resolved = ToolSupport::resolvedInput(options.input, &problem);
    if (!resolved) {
        std::fprintf(stderr, "tw-export: cannot read %s\n", qUtf8Printable(problem.localizedDescription));
        return 1;
    }
    const QString& input = *resolved;
    if (!ToolSupport::checkOutput(input, options.output, {}, &problem)) {
        std::fprintf(stderr, "tw-export: %s\n", qUtf8Printable(problem.localizedDescription));
        return 2;
    }

    DocumentController controller;
    DocumentTypes::registerAllTypes(controller);
    // The kind is the one of the file a link points to, as the window takes it.
    const std::optional<QString> typeName
        = ToolSupport::documentTypeOf(controller, options.input, "tw-export", &problem);
    if (!typeName) {
        std::fprintf(stderr, "tw-export: cannot read %s\n", qUtf8Printable(problem.localizedDescription));
        return 1;
    }
    // A text too long for the format is refused before it is read, where its file tells; plain
    // text has no limit, so its file is not counted.
    if (*format != InterchangeExport::Format::PlainText) {
        if (const std::optional<qsizetype> tooLong
            = ToolSupport::textLengthOverTypesetLimit(controller, input, *typeName)) {
            std::fprintf(stderr, "tw-export: %s\n",
                qUtf8Printable(InterchangeExport::textTooLongMessage(*format, *tooLong)));
            return 1;
        }
    }
    Error error;
    const std::optional<ToolSupport::OpenedDocument> opened
        = ToolSupport::openDocument(controller, input, *typeName, &error);
    if (!opened) {
        std::fprintf(stderr, "tw-export: cannot read %s: %s\n", qUtf8Printable(options.input),
            qUtf8Printable(error.localizedDescription));
        return 1;
    }
    Document& document = *opened->document;
    if (options.templateType) {
        // As the window's stylesheet choice: the stylesheet, the mode it gives and its file type.
        document.setTemplateType(*options.templateType);
        document.setFileType(TemplateController::fileTypeOfTemplateType(*options.templateType));
    }

    ExportSource source = InterchangeExport::sourceOf(document);
    if (options.paperSize)
        source.paperSize = options.paperSize;
    source.includeSynopses = source.includeSynopses || options.synopses;
    source.printLineNumbers = source.printLineNumbers || options.lineNumbers;
    if (const Error tooLong = InterchangeExport::lengthError(source, *format)) {
        std::fprintf(stderr, "tw-export: %s\n", qUtf8Printable(tooLong.localizedDescription));
        return 1;
    }
    if (const Error written = InterchangeExport::exportTo(source, *format, options.output)) {
        std::fprintf(stderr, "tw-export: cannot write %s: %s\n", qUtf8Printable(options.output),
            qUtf8Printable(written.localizedDescription));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Laying out rich text measures fonts, which needs a GUI application (offscreen is enough).
    ToolSupport::prepareEnvironment();
    QGuiApplication app(argc, argv);
    ToolSupport::startUp();
    UserDefaultsHandler::registerDefaults();
    const std::variant<Options, int> options = parseOptions(QCoreApplication::arguments().mid(1));
    const int status = std::holds_alternative<int>(options) ? std::get<int>(options)
                                                            : exportDocument(std::get<Options>(options));
    // A PDF import that ran out of time may have left its reader running.
    return FVScreenplayPDFParser::endOfMain(status, &ToolSupport::finish);
}
