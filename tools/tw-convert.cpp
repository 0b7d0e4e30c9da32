// tw-convert IN OUT
//
// Opens IN with the document class the application uses for its extension (fountain/spmd,
// md/markdown/mdown, txt/text, textbundle, tarnwick) and saves it as OUT in the type named by
// OUT's extension, through the same classes: the text, the side data and the settings go as
// far as the target format keeps them. OUT is replaced as one step. A package (tarnwick,
// textbundle) made from a Markdown text takes the pictures the text shows from inside its
// folder into its assets, as the application's Convert to .tarnwick does; IN is never written.
//
// IN may also be a Final Draft file (fdx) or a screenplay PDF (pdf): it is imported as the
// application imports it, into a new untitled document, and that document is saved as OUT.
//
// Exit status: 0 on success, 1 when IN cannot be read or OUT cannot be written, 2 on a usage
// error or an unknown extension.

#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/PackageConversion.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextBundleDocument.h"
#include "imports/ImportedDocument.h"
#include "interchange/FVScreenplayPDFParser.h"
#include "platform/DocumentController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

#include "ToolSupport.h"

using namespace tw;

namespace {

int usage()
{
    std::fputs("usage: tw-convert IN OUT\n"
               "  extensions: fountain, spmd, md, markdown, mdown, txt, text, textbundle, tarnwick\n"
               "  IN may also be fdx or pdf (imported as a screenplay)\n",
        stderr);
    return 2;
}

int fail(const char* what, const QString& path, const Error& error)
{
    std::fprintf(stderr, "tw-convert: cannot %s %s: %s (%s %d)\n", what, qUtf8Printable(path),
        qUtf8Printable(error.localizedDescription), qUtf8Printable(error.domain), error.code);
    return 1;
}

// The conversion; ends the tool when it succeeds, returns the exit status when it fails.
int convert(const QStringList& arguments)
{
    if (arguments.size() != 2)
        return usage();
    // A package folder may be named with a trailing "/", as a shell completes it.
    const QString named = QDir::cleanPath(QFileInfo(arguments.at(0)).absoluteFilePath());
    const QString output = QFileInfo(arguments.at(1)).absoluteFilePath();

    DocumentController controller;
    DocumentTypes::registerAllTypes(controller);
    // Typed as the window types it: a link by the file it points to.
    const QString inputType = controller.typeForPath(ToolSupport::typedPath(named));
    const QString outputType = controller.typeForPath(output);
    const bool importOnly = outputType == ImportedDocument::finalDraftTypeName()
        || outputType == ImportedDocument::pdfTypeName();
    if (inputType.isEmpty() || outputType.isEmpty() || importOnly) {
        std::fprintf(stderr, "tw-convert: unknown extension of %s\n",
            qUtf8Printable(inputType.isEmpty() ? named : output));
        return 2;
    }

    Error problem;
    const std::optional<QString> resolved = ToolSupport::resolvedInput(named, &problem);
    if (!resolved) {
        std::fprintf(stderr, "tw-convert: cannot open %s\n", qUtf8Printable(problem.localizedDescription));
        return 1;
    }
    const QString input = *resolved;
    if (!ToolSupport::checkOutput(input, output, {}, &problem)) {
        std::fprintf(stderr, "tw-convert: %s\n", qUtf8Printable(problem.localizedDescription));
        return 2;
    }

    Error error;
    const std::optional<ToolSupport::OpenedDocument> opened
        = ToolSupport::openDocument(controller, input, inputType, &error);
    if (!opened)
        return fail("open", input, error);
    Document* source = opened->document;
    std::unique_ptr<DocumentBase> made = controller.makeUntitledDocumentOfType(outputType, &error);
    auto* target = qobject_cast<Document*>(made.get());
    if (!target)
        return fail("make a document for", output, error);
    target->copyPropertiesFrom(*source);
    // A package takes the text as File ▸ Convert to .tarnwick… gives it: a copy of its own, with
    // the pictures a Markdown text shows from its folder in the package's assets.
    if (qobject_cast<TarnwickZipDocument*>(target) || qobject_cast<TextBundleDocument*>(target))
        PackageConversion::fill(*target, *source);
    target->setDisplayName(QFileInfo(output).fileName());
    if (!target->writeToPath(output, outputType, &error))
        return fail("write", output, error);
    ToolSupport::finish(0);
}

} // namespace

int main(int argc, char** argv)
{
    // Documents measure text for their statistics, which needs a GUI application (offscreen is
    // enough).
    ToolSupport::prepareEnvironment();
    QGuiApplication app(argc, argv);
    ToolSupport::startUp();
    const int status = convert(QCoreApplication::arguments().mid(1));
    // A PDF import that ran out of time may have left its reader running.
    return FVScreenplayPDFParser::endOfMain(status, &ToolSupport::finish);
}
