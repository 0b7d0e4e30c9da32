// tw-export FILE OUT [--template NAME] [--paper WIDTHxHEIGHT] [--synopses] [--line-numbers]
//
// Exports a text document through the same writers the export commands use. The format comes
// from OUT's extension: fdx, rtf, docx, html, txt (also fountain, md: the text as it is). The
// document's mode comes from FILE's extension: fountain, md/markdown/mdown, otherwise plain
// text; a FILE ending in .fdx is imported first (Final Draft XML to Fountain). The stylesheet
// (the RTF's layout; for DOCX only whether footnotes are written) defaults to the mode's built-in
// default (Screenplay, Modern Standard, Plain Text); the paper size is in points.
//
// Exit status: 0 on success, 1 when FILE cannot be read or OUT cannot be written, 2 on a usage
// error.

#include "documents/PaginationPreferences.h"
#include "documents/TemplateType.h"
#include "interchange/InterchangeExport.h"
#include "interchange/TWFDXParser.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "ToolSupport.h"

using namespace tw;

namespace {

int usage()
{
    std::fputs("usage: tw-export FILE OUT [--template NAME] [--paper WIDTHxHEIGHT] [--synopses] "
               "[--line-numbers]\n"
               "  OUT's extension picks the format: fdx, rtf, docx, html, txt\n",
        stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Laying out rich text measures fonts, which needs a GUI application (offscreen is enough).
    ToolSupport::prepareEnvironment();
    QGuiApplication app(argc, argv);
    ToolSupport::startUp();
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    QStringList paths;
    std::optional<TemplateType> templateType;
    std::optional<QSizeF> paperSize;
    bool synopses = false;
    bool lineNumbers = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--template") {
            if (++i >= arguments.size())
                return usage();
            templateType = ToolSupport::stylesheetNamed(arguments.at(i));
            if (!templateType) {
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
            paperSize = QSizeF(width, height);
        } else if (argument == u"--synopses") {
            synopses = true;
        } else if (argument == u"--line-numbers") {
            lineNumbers = true;
        } else if (argument.startsWith(u'-')) {
            return usage();
        } else {
            paths.append(argument);
        }
    }
    if (paths.size() != 2)
        return usage();
    const QString& input = paths.at(0);
    const QString& output = paths.at(1);

    const std::optional<InterchangeExport::Format> format
        = InterchangeExport::formatForExtension(QFileInfo(output).suffix());
    if (!format) {
        std::fprintf(stderr, "tw-export: no export format for %s\n", qUtf8Printable(output));
        return 2;
    }

    Error problem;
    if (!ToolSupport::checkOutput(input, output, {}, &problem)) {
        std::fprintf(stderr, "tw-export: %s\n", qUtf8Printable(problem.localizedDescription));
        return 2;
    }
    const std::optional<QByteArray> bytes = ToolSupport::readInput(input, &problem);
    if (!bytes) {
        std::fprintf(stderr, "tw-export: cannot read %s\n", qUtf8Printable(problem.localizedDescription));
        return 1;
    }

    ExportSource source;
    source.paginationSettings = PaginationPreferences::read();
    const QString inputSuffix = QFileInfo(input).suffix().toLower();
    if (inputSuffix == u"fdx") {
        TWFDXParser parser;
        source.text = parser.parseData(*bytes);
        if (parser.warning())
            std::fprintf(stderr, "tw-export: %s\n", qUtf8Printable(*parser.warning()));
        source.mode = DocumentMode::fountain;
    } else {
        source.text = QString::fromUtf8(*bytes);
        if (inputSuffix == u"fountain")
            source.mode = DocumentMode::fountain;
        else if (inputSuffix == u"md" || inputSuffix == u"markdown" || inputSuffix == u"mdown")
            source.mode = DocumentMode::markdown;
        else
            source.mode = DocumentMode::plainText;
    }
    switch (source.mode) {
    case DocumentMode::fountain:
        source.fileTypeName = QStringLiteral("Fountain");
        break;
    case DocumentMode::markdown:
        source.fileTypeName = QStringLiteral("Markdown");
        break;
    case DocumentMode::plainText:
        source.fileTypeName = QStringLiteral("PlainText");
        break;
    }
    source.fileURL = QUrl::fromLocalFile(QFileInfo(input).absoluteFilePath());
    // The modes' built-in defaults, not the "Active Stylesheet" preference: the tool's output
    // does not depend on the user's settings.
    const TemplateType modeDefault = source.mode == DocumentMode::fountain ? TemplateType::Screenplay
        : source.mode == DocumentMode::markdown                            ? TemplateType::Modern
                                                                           : TemplateType::PlainText;
    source.templateType = templateType.value_or(modeDefault);
    source.paperSize = paperSize;
    source.includeSynopses = synopses;
    source.printLineNumbers = lineNumbers;

    if (const Error error = InterchangeExport::exportTo(source, *format, output)) {
        std::fprintf(stderr, "tw-export: cannot write %s: %s\n", qUtf8Printable(output),
            qUtf8Printable(error.localizedDescription));
        return 1;
    }
    ToolSupport::finish(0);
}
