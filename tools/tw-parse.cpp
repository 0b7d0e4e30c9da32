// tw-parse FILE [--mode fountain|markdown|raw]
//
// Parses a UTF-8 text file and prints the parse result in the stable dump form the parser
// case files use (see Parsers/ElementDump.h). Exit status: 0 on success, 1 when the file cannot
// be read, 2 on a usage error.

#include "Parsers/ElementDump.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: tw-parse FILE [--mode fountain|markdown|raw]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    QString path;
    ParsedDocumentType mode = ParsedDocumentType::fountain;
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

    QFile file(path);
    const bool opened = path == u"-" ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!opened) {
        std::fprintf(stderr, "tw-parse: cannot read %s: %s\n", qUtf8Printable(path),
            qUtf8Printable(file.errorString()));
        return 1;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const QByteArray dump = ElementDump::parseAndDump(text, mode).toUtf8();
    std::fwrite(dump.constData(), 1, size_t(dump.size()), stdout);
    return 0;
}
