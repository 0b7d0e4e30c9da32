// tw-style FILE [--mode fountain|markdown] [--live-margins on|off] [--italic-synopses on|off]
//          [--highlight NAME]...
// tw-style CASE.case
//
// Styles a UTF-8 text file as the editor's live styling does and prints the styled runs in the
// form of editor/model/StylingDump.h. The mode comes from --mode, else from the file's extension
// (md, markdown, mdown: Markdown), else Fountain. --highlight names a character (upper case)
// whose dialogue is highlighted; repeat it for more.
//
// Given a styling case file (extension "case"), it reads the options and the text from the file
// and prints the whole case file again with a fresh dump as its expected part: how a case file
// is written or brought up to date after a deliberate change (check the new dump by hand).
//
// Exit status: 0 on success, 1 when the file cannot be read or is no case file, 2 on a usage
// error.

#include "common/UserDefaultsHandler.h"
#include "editor/model/StylingDump.h"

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
    std::fputs("usage: tw-style FILE [--mode fountain|markdown] [--live-margins on|off]\n"
               "                [--italic-synopses on|off] [--highlight NAME]...\n"
               "       tw-style CASE.case\n",
        stderr);
    return 2;
}

std::optional<bool> onOff(const QString& value)
{
    if (value == u"on")
        return true;
    if (value == u"off")
        return false;
    return std::nullopt;
}

// What the command line asks for; nothing on a usage error.
struct Request {
    QString path;
    StylingDump::Options options;
    bool modeGiven = false;
    bool optionGiven = false;
};

std::optional<Request> readArguments(const QStringList& arguments)
{
    Request request;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--mode" || argument == u"--live-margins" || argument == u"--italic-synopses"
            || argument == u"--highlight") {
            if (++i >= arguments.size())
                return std::nullopt;
            const QString& value = arguments.at(i);
            request.optionGiven = true;
            if (argument == u"--mode") {
                if (value == u"fountain")
                    request.options.mode = StylingDump::Mode::fountain;
                else if (value == u"markdown")
                    request.options.mode = StylingDump::Mode::markdown;
                else
                    return std::nullopt;
                request.modeGiven = true;
            } else if (argument == u"--highlight") {
                request.options.highlighted.append(value);
            } else {
                const std::optional<bool> on = onOff(value);
                if (!on)
                    return std::nullopt;
                (argument == u"--live-margins" ? request.options.liveMargins : request.options.italicSynopses)
                    = *on;
            }
        } else if (argument.startsWith(u'-') && argument != u"-") {
            return std::nullopt;
        } else if (request.path.isEmpty()) {
            request.path = argument;
        } else {
            return std::nullopt;
        }
    }
    if (request.path.isEmpty())
        return std::nullopt;
    return request;
}

} // namespace

int main(int argc, char** argv)
{
    // Text is measured with the fonts of a GUI application; no display is needed for that.
    ToolSupport::prepareEnvironment();
    QGuiApplication app(argc, argv);
    ToolSupport::startUp();
    std::optional<Request> request = readArguments(QCoreApplication::arguments().mid(1));
    if (!request)
        return usage();
    const QString suffix = QFileInfo(request->path).suffix().toLower();
    const bool caseFile = suffix == u"case";
    if (caseFile && request->optionGiven)
        return usage();

    const std::jthread fonts = ToolSupport::startLoadingFonts();
    Error problem;
    const std::optional<QByteArray> bytes = ToolSupport::readInput(request->path, &problem);
    if (!bytes) {
        std::fprintf(stderr, "tw-style: cannot read %s\n", qUtf8Printable(problem.localizedDescription));
        return 1;
    }
    const QString text = QString::fromUtf8(*bytes);
    UserDefaultsHandler::registerDefaults();

    QString result;
    if (caseFile) {
        QString why;
        const std::optional<StylingDump::Case> file = StylingDump::readCase(text, &why);
        if (!file) {
            std::fprintf(stderr, "tw-style: %s is no styling case file: %s\n", qUtf8Printable(request->path),
                qUtf8Printable(why));
            return 1;
        }
        result = StylingDump::writeCase(*file, StylingDump::styleAndDump(file->text, file->options));
    } else {
        if (!request->modeGiven && (suffix == u"md" || suffix == u"markdown" || suffix == u"mdown"))
            request->options.mode = StylingDump::Mode::markdown;
        result = StylingDump::styleAndDump(text, request->options);
    }
    const QByteArray dump = result.toUtf8();
    std::fwrite(dump.constData(), 1, size_t(dump.size()), stdout);
    ToolSupport::finish(0);
}
