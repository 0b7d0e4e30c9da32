// tw-parse FILE [--mode fountain|markdown|raw]
// tw-parse FILE --outline [--selection LOCATION[,LENGTH]]
//
// Parses a UTF-8 text file and prints the parse result in the stable dump form the parser
// case files use (see Parsers/ElementDump.h). With --outline it prints the navigator's outline
// of the text instead: kind, range, level and display text of each item; the text is outlined
// as it stands, line ends uncleaned, and --selection marks the item at that selection. FILE
// "-" reads standard input. Exit status: 0 on success, 1 when the file cannot be read, 2 on a
// usage error.

#include "Parsers/ElementDump.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "ToolSupport.h"

using namespace tw;

namespace {

int usage()
{
    std::fputs("usage: tw-parse FILE [--mode fountain|markdown|raw]\n"
               "       tw-parse FILE --outline [--selection LOCATION[,LENGTH]]\n",
        stderr);
    return 2;
}

// "LOCATION" or "LOCATION,LENGTH", both non-negative decimal numbers below 2^40 (far beyond any
// text, and small enough that their sum cannot overflow).
std::optional<Range> parseSelection(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() > 2)
        return std::nullopt;
    bool locationOk = false;
    bool lengthOk = true;
    const qlonglong location = parts.at(0).toLongLong(&locationOk);
    const qlonglong length = parts.size() == 2 ? parts.at(1).toLongLong(&lengthOk) : 0;
    constexpr qlonglong limit = qlonglong(1) << 40;
    if (!locationOk || !lengthOk || location < 0 || length < 0 || location >= limit || length >= limit)
        return std::nullopt;
    return Range(qsizetype(location), qsizetype(length));
}

} // namespace

int main(int argc, char** argv)
{
    ToolSupport::prepareEnvironment();
    QCoreApplication app(argc, argv);
    ToolSupport::startUp();
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    QString path;
    ParsedDocumentType mode = ParsedDocumentType::fountain;
    bool modeGiven = false;
    bool outline = false;
    std::optional<Range> selection;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--mode") {
            if (++i >= arguments.size())
                return usage();
            const QString name = arguments.at(i);
            if (name == u"fountain")
                mode = ParsedDocumentType::fountain;
            else if (name == u"markdown")
                mode = ParsedDocumentType::markdown;
            else if (name == u"raw")
                mode = ParsedDocumentType::raw;
            else
                return usage();
            modeGiven = true;
        } else if (argument == u"--outline") {
            outline = true;
        } else if (argument == u"--selection") {
            if (++i >= arguments.size())
                return usage();
            selection = parseSelection(arguments.at(i));
            if (!selection)
                return usage();
        } else if (argument.startsWith(u'-') && argument != u"-") {
            return usage();
        } else if (path.isEmpty()) {
            path = argument;
        } else {
            return usage();
        }
    }
    if (path.isEmpty() || (outline && modeGiven) || (selection && !outline))
        return usage();

    Error problem;
    const std::optional<QByteArray> bytes = ToolSupport::readInput(path, &problem);
    if (!bytes) {
        std::fprintf(stderr, "tw-parse: cannot read %s\n", qUtf8Printable(problem.localizedDescription));
        return 1;
    }
    const QString text = QString::fromUtf8(*bytes);
    if (selection && selection->location + selection->length > text.size()) {
        std::fprintf(stderr, "tw-parse: the selection %lld,%lld lies outside the text (%lld characters)\n",
            static_cast<long long>(selection->location), static_cast<long long>(selection->length),
            static_cast<long long>(text.size()));
        return 2;
    }
    const QString result
        = outline ? ElementDump::outlineAndDump(text, selection) : ElementDump::parseAndDump(text, mode);
    const QByteArray dump = result.toUtf8();
    std::fwrite(dump.constData(), 1, size_t(dump.size()), stdout);
    ToolSupport::finish(0);
}
