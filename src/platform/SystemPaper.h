#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <QStringView>

#include <optional>

namespace tw {

// The paper the desktop prints on by default, read the way other programs on the system read it
// (libpaper's rules): the PAPERSIZE environment variable names it; without one, the first word of
// the system's papersize file does (the file PAPERCONF names, else /etc/papersize; blank lines
// and lines starting with "#" are skipped); without either, it is US Letter. Names are
// libpaper's ("a4", "letter", "legal"...), in any case. A source that names a paper this table
// does not know, or names none, is passed over for the next one.
//
// A document that was never given print settings prints on this paper.
class SystemPaper {
public:
    SystemPaper() = delete;

    // Where the default is read from: the value of PAPERSIZE (none when unset) and the path of
    // the papersize file.
    struct Sources {
        std::optional<QByteArray> papersizeVariable;
        QString papersizeFile;
    };

    // The system's default paper, read once per process from the environment and the system
    // file. Thread-safe.
    static QPageSize::PageSizeId defaultPaper();

    // The default paper as `sources` give it.
    static QPageSize::PageSizeId read(const Sources& sources);
    // The sources of this process: PAPERSIZE, and PAPERCONF or /etc/papersize.
    static Sources systemSources();

    // The paper a libpaper name stands for, or none for a name not in the table. Every paper
    // is upright (portrait); a landscape-only name ("ledger") is not in the table.
    static std::optional<QPageSize::PageSizeId> paperNamed(QStringView name);
    // The first paper name in the text of a papersize file, or an empty string.
    static QString nameInPapersizeFile(const QByteArray& contents);
};

} // namespace tw
