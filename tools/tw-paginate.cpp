// tw-paginate FILE [--stylesheet NAME] [--paper letter|a4] [--mode fountain|markdown|raw] [--full-text]
//
// Parses a UTF-8 text file, lays it out with a stylesheet's page template and prints every page
// with its placed elements (kind, frame, source range, the head of the formatted text) and the
// page-break locations, in the form of pagination/PaginationDump.h.
//
// The mode comes from --mode, else from the file's extension (fountain; md, markdown, mdown;
// txt), else from the stylesheet, else Fountain. The stylesheet is a display name ("Screenplay",
// "Modern Standard", "Stage Play" ...) and defaults to the mode's default. Preferences are read
// as the application reads them, over its registered defaults. --full-text prints whole texts
// instead of their first 48 characters.
//
// Exit status: 0 on success, 1 when the file cannot be read, 2 on a usage error.

#include "Parsers/ParsedDocument.h"
#include "common/UserDefaultsHandler.h"
#include "documents/PaginationPreferences.h"
#include "documents/TemplateController.h"
#include "pagination/PaginationDump.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "ToolSupport.h"

using namespace tw;

namespace {

int usage()
{
    std::fputs("usage: tw-paginate FILE [--stylesheet NAME] [--paper letter|a4] "
               "[--mode fountain|markdown|raw] [--full-text]\n",
        stderr);
    return 2;
}

std::optional<ParsedDocumentType> modeNamed(const QString& name)
{
    if (name == u"fountain")
        return ParsedDocumentType::fountain;
    if (name == u"markdown")
        return ParsedDocumentType::markdown;
    if (name == u"raw")
        return ParsedDocumentType::raw;
    return std::nullopt;
}

std::optional<ParsedDocumentType> modeOfExtension(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"fountain")
        return ParsedDocumentType::fountain;
    if (suffix == u"md" || suffix == u"markdown" || suffix == u"mdown")
        return ParsedDocumentType::markdown;
    if (suffix == u"txt")
        return ParsedDocumentType::raw;
    return std::nullopt;
}

ParsedDocumentType modeOfTemplate(TemplateType type)
{
    switch (TemplateController::documentModeForTemplateType(type)) {
    case DocumentMode::fountain:
        return ParsedDocumentType::fountain;
    case DocumentMode::markdown:
        return ParsedDocumentType::markdown;
    case DocumentMode::plainText:
        break;
    }
    return ParsedDocumentType::raw;
}

TemplateType defaultTemplate(ParsedDocumentType mode)
{
    switch (mode) {
    case ParsedDocumentType::fountain:
        return TemplateType::Screenplay;
    case ParsedDocumentType::markdown:
        return TemplateType::Modern;
    case ParsedDocumentType::raw:
        break;
    }
    return TemplateType::PlainText;
}

} // namespace

int main(int argc, char** argv)
{
    // Text is measured with the fonts of a GUI application; no display is needed for that.
    ToolSupport::prepareEnvironment();
    QGuiApplication app(argc, argv);
    ToolSupport::startUp();
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    QString path;
    std::optional<TemplateType> stylesheet;
    std::optional<ParsedDocumentType> mode;
    QSizeF paper(612, 792);
    bool fullText = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--stylesheet" || argument == u"--paper" || argument == u"--mode") {
            if (++i >= arguments.size())
                return usage();
            const QString& value = arguments.at(i);
            if (argument == u"--stylesheet") {
                stylesheet = ToolSupport::stylesheetNamed(value);
                if (!stylesheet) {
                    std::fprintf(stderr, "tw-paginate: unknown stylesheet %s\n%s\n", qUtf8Printable(value),
                        qUtf8Printable(ToolSupport::stylesheetNames()));
                    return 2;
                }
            } else if (argument == u"--paper") {
                if (value == u"letter")
                    paper = QSizeF(612, 792);
                else if (value == u"a4")
                    paper = QSizeF(595, 842);
                else
                    return usage();
            } else {
                mode = modeNamed(value);
                if (!mode)
                    return usage();
            }
        } else if (argument == u"--full-text") {
            fullText = true;
        } else if (argument.startsWith(u'-') && argument != u"-") {
            return usage();
        } else if (path.isEmpty()) {
            path = argument;
        } else {
            return usage();
        }
    }
    if (path.isEmpty())
        return usage();

    const std::jthread fonts = ToolSupport::startLoadingFonts();
    Error problem;
    const std::optional<QByteArray> bytes = ToolSupport::readInput(path, &problem);
    if (!bytes) {
        std::fprintf(stderr, "tw-paginate: cannot read %s\n", qUtf8Printable(problem.localizedDescription));
        return 1;
    }
    const QString text = QString::fromUtf8(*bytes);

    if (!mode)
        mode = modeOfExtension(path);
    if (!mode)
        mode = stylesheet ? modeOfTemplate(*stylesheet) : ParsedDocumentType::fountain;
    if (!stylesheet)
        stylesheet = defaultTemplate(*mode);

    UserDefaultsHandler::registerDefaults();

    auto document = std::make_shared<ParsedDocument>();
    document->type = *mode;
    document->parentFileURL = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    document->parse(AttributedString(text));

    const PaginationSettings settings = PaginationPreferences::read();
    std::shared_ptr<PageMetrics> metrics = TemplateController::pageMetricsForTemplateType(*stylesheet);
    metrics->pageSize = paper;
    metrics->applySettings(settings);
    Paginator paginator(document);
    paginator.setPageMetrics(metrics);
    paginator.setCompressBlankLines(settings.compressBlankLines);
    paginator.paginate();

    const QByteArray dump = PaginationDump::dump(paginator, fullText ? 0 : 48).toUtf8();
    std::fwrite(dump.constData(), 1, size_t(dump.size()), stdout);
    ToolSupport::finish(0);
}
