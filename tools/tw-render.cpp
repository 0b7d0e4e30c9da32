// tw-render FILE OUT.pdf [--stylesheet NAME] [--paper letter|a4]
//
// Renders a document to PDF through the application's own background build: the document is
// opened as the application opens a file of its kind, the PDF output is installed as at
// start-up, and the document queues its build with buildPDF(); the PDF the document receives
// is written to OUT.pdf.
//
// The stylesheet is a display name ("Screenplay", "Modern Standard", "Stage Play" ...) and
// defaults to the one the document chooses for itself. The paper defaults to US Letter.
// Preferences are the application's registered defaults: the tool runs in a temporary home, so
// it neither reads nor changes the user's settings.
//
// Exit status: 0 on success, 1 when the file cannot be read or the PDF cannot be produced or
// written, 2 on a usage error.

#include "common/UserDefaultsHandler.h"
#include "documents/Document.h"
#include "documents/DocumentClassForType.h"
#include "documents/DocumentTypes.h"
#include "documents/TemplateType.h"
#include "imports/DocumentImports.h"
#include "pdf/PDFOutput.h"
#include "pdf/TWPDFDocument.h"
#include "platform/Error.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

int usage()
{
    std::fputs("usage: tw-render FILE OUT.pdf [--stylesheet NAME] [--paper letter|a4]\n", stderr);
    return 2;
}

QString typeNameForPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"md" || suffix == u"markdown" || suffix == u"mdown")
        return DocumentTypes::markdown();
    if (suffix == u"txt")
        return DocumentTypes::plainText();
    return DocumentTypes::fountain();
}

// How long a build may take before the tool gives up: far beyond any real document.
constexpr int BuildTimeoutMilliseconds = 10 * 60 * 1000;

} // namespace

int main(int argc, char** argv)
{
    // The application writes preferences as documents change mode; keep them in a home of the
    // tool's own.
    QTemporaryDir home;
    if (home.isValid()) {
        for (const char* variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            qputenv(variable, QFile::encodeName(home.path() + u'/' + QString::fromLatin1(variable)));
    }
    // Text is measured and drawn with the fonts of a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    DocumentImports::install();
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QCoreApplication::setApplicationName(QStringLiteral("tw-render"));
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    QStringList paths;
    std::optional<TemplateType> stylesheet;
    QSizeF paper = PDFOutput::LetterPaperSize;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--stylesheet" || argument == u"--paper") {
            if (++i >= arguments.size())
                return usage();
            const QString& value = arguments.at(i);
            if (argument == u"--stylesheet") {
                stylesheet = templateTypeFromRawValue(value);
                if (!stylesheet) {
                    std::fprintf(stderr, "tw-render: unknown stylesheet %s\n", qUtf8Printable(value));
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
    const QString input = QFileInfo(paths.at(0)).absoluteFilePath();
    const QString output = paths.at(1);

    UserDefaultsHandler::registerDefaults();
    PDFOutput::install();
    PDFOutput::setPaperSizeProvider([paper](const Document&) { return paper; });

    std::unique_ptr<Document> document = makeDocumentForExtension(QFileInfo(input).suffix());
    Error error;
    if (!document || !document->readFromPath(input, typeNameForPath(input), &error)) {
        std::fprintf(stderr, "tw-render: cannot read %s: %s\n", qUtf8Printable(input),
            qUtf8Printable(error.localizedDescription));
        return 1;
    }
    document->setFilePath(input);
    if (stylesheet)
        document->setTemplateType(*stylesheet);

    bool finished = false;
    QObject::connect(document.get(), &Document::buildFinished, &app, [&finished] {
        finished = true;
        QCoreApplication::quit();
    });
    QTimer::singleShot(BuildTimeoutMilliseconds, &app, &QCoreApplication::quit);
    document->buildPDF();
    QCoreApplication::exec();

    const std::shared_ptr<TWPDFDocument> pdf = document->pdf();
    if (!finished || !pdf) {
        std::fprintf(stderr, "tw-render: the build of %s did not finish\n", qUtf8Printable(input));
        return 1;
    }
    if (const std::optional<QString> message = document->errorMessage(); message && !message->isEmpty())
        std::fprintf(stderr, "tw-render: %s\n", qUtf8Printable(*message));
    if (!pdf->write(output, &error)) {
        std::fprintf(stderr, "tw-render: %s\n", qUtf8Printable(error.localizedDescription));
        return 1;
    }
    return 0;
}
