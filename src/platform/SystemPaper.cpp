/*
 * Settles the default paper by trying sources in order. systemSources() collects the settings from
 * the environment, and read() looks up first the variable and then the file through paperNamed().
 * defaultPaper() keeps that result in a static, so later changes to the environment or the file go
 * unnoticed.
 */
#include "platform/SystemPaper.h"

#include <QFile>

namespace tw {

namespace {

// libpaper's names of the papers a document can be laid out on, with the same sizes.
struct NamedPaper {
    const char16_t* name;
    QPageSize::PageSizeId paper;
};

constexpr NamedPaper NamedPapers[] = {
    { u"a3", QPageSize::A3 },
    { u"a4", QPageSize::A4 },
    { u"a5", QPageSize::A5 },
    { u"a6", QPageSize::A6 },
    { u"b4", QPageSize::B4 },
    { u"b5", QPageSize::B5 },
    { u"letter", QPageSize::Letter },
    { u"legal", QPageSize::Legal },
    // libpaper's executive is 7.25 × 10.5 inches.
    { u"executive", QPageSize::ExecutiveStandard },
    { u"statement", QPageSize::Statement },
    { u"halfletter", QPageSize::Statement },
    { u"tabloid", QPageSize::Tabloid },
    { u"11x17", QPageSize::Tabloid },
};

// A papersize file holds a name in its first lines; more is not read.
constexpr qint64 PapersizeFileLimit = 4096;

} // namespace

QPageSize::PageSizeId SystemPaper::defaultPaper()
{
    static const QPageSize::PageSizeId paper = read(systemSources());
    return paper;
}

SystemPaper::Sources SystemPaper::systemSources()
{
    Sources sources;
    // A variable that is set but empty is still stored; it matches no name, so read() goes on to
    // the file.
    if (qEnvironmentVariableIsSet("PAPERSIZE"))
        sources.papersizeVariable = qgetenv("PAPERSIZE");
    const QString configured = qEnvironmentVariable("PAPERCONF");
    // An empty PAPERCONF counts as unset.
    sources.papersizeFile = configured.isEmpty() ? QStringLiteral("/etc/papersize") : configured;
    return sources;
}

QPageSize::PageSizeId SystemPaper::read(const Sources& sources)
{
    if (sources.papersizeVariable) {
        // The whole trimmed value must be a name: "a4 plain" fails here, though in the file its
        // first word would do.
        if (const std::optional<QPageSize::PageSizeId> paper
            = paperNamed(QString::fromUtf8(*sources.papersizeVariable).trimmed()))
            return *paper;
    }
    if (!sources.papersizeFile.isEmpty()) {
        QFile file(sources.papersizeFile);
        // A file that cannot be opened is no error; the result is then Letter.
        if (file.open(QIODevice::ReadOnly)) {
            if (const std::optional<QPageSize::PageSizeId> paper
                = paperNamed(nameInPapersizeFile(file.read(PapersizeFileLimit))))
                return *paper;
        }
    }
    return QPageSize::Letter;
}

std::optional<QPageSize::PageSizeId> SystemPaper::paperNamed(QStringView name)
{
    for (const NamedPaper& named : NamedPapers) {
        if (name.compare(QStringView(named.name), Qt::CaseInsensitive) == 0)
            return named.paper;
    }
    return std::nullopt;
}

QString SystemPaper::nameInPapersizeFile(const QByteArray& contents)
{
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        // Trimming first lets an indented "#" count as a comment and removes the carriage return
        // of CRLF line ends.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // simplified() turns tabs into spaces, so "a4<tab>plain" also gives "a4". Only this first
        // usable line counts: if its name is unknown, later lines are not tried.
        return QString::fromUtf8(line.simplified().split(' ').first());
    }
    return {};
}

} // namespace tw
