#include "platform/PackageLimits.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace tw {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PackageLimits", text);
}

// The entries directly inside `folder`, by name in code-unit order (the order a package read
// from the folder keeps its members in); listing stops after `most` entries, so a folder of
// millions of names costs no more than the limit it breaks.
QFileInfoList entriesOf(const QString& folder, qint64 most)
{
    QFileInfoList entries;
    QDirIterator members(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (members.hasNext() && entries.size() < most) {
        members.next();
        entries.append(members.fileInfo());
    }
    std::sort(entries.begin(), entries.end(),
        [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    return entries;
}

} // namespace

QString PackageLimits::errorDomain()
{
    return QStringLiteral("PackageLimits");
}

qint64 PackageLimits::megabytesAbove(qint64 bytes)
{
    constexpr qint64 megabyte = 1024 * 1024;
    return (bytes + megabyte - 1) / megabyte;
}

std::optional<Error> PackageLimits::folderError(const QString& path) const
{
    const QFileInfo root(path);
    if (root.isSymLink() || !root.isDir())
        return std::nullopt;
    // Depth first with an explicit stack of pending entries, so a deeply nested folder costs
    // no recursion; each folder's members are pushed in reverse to come off in name order.
    struct Pending {
        QFileInfo info;
        QStringList components;
    };
    QList<Pending> stack;
    qint64 count = 0;
    qint64 total = 0;
    // Entries listed but not yet walked count against the limit already.
    const auto pushMembers = [&](const QString& folder, const QStringList& components) {
        const QFileInfoList entries = entriesOf(folder, maximumEntryCount - count - stack.size() + 1);
        for (auto it = entries.crbegin(); it != entries.crend(); ++it)
            stack.append({ *it, components + QStringList { it->fileName() } });
    };
    pushMembers(path, {});
    while (!stack.isEmpty()) {
        const Pending entry = stack.takeLast();
        if (++count > maximumEntryCount)
            return Error(errorDomain(), TooManyEntries,
                tr("The document cannot be opened: it holds more than %1 files and folders.")
                    .arg(maximumEntryCount));
        if (entry.info.isSymLink())
            continue;
        if (entry.info.isDir()) {
            pushMembers(entry.info.filePath(), entry.components);
            continue;
        }
        if (!entry.info.isFile())
            continue;
        const qint64 size = entry.info.size();
        if (checkEntry) {
            if (std::optional<Error> refused = checkEntry(entry.components, size))
                return refused;
        }
        if (size > maximumEntrySize)
            return Error(errorDomain(), FileTooLarge,
                tr("The document cannot be opened: its file \"%1\" is %2 MB, more than the %3 MB a file "
                   "in a document may have.")
                    .arg(entry.components.join(u'/'))
                    .arg(megabytesAbove(size))
                    .arg(maximumEntrySize / (1024 * 1024)));
        total += size;
        if (total > maximumTotalSize)
            return Error(errorDomain(), PackageTooLarge,
                tr("The document cannot be opened: its files come to more than the %1 MB a document "
                   "may hold.")
                    .arg(maximumTotalSize / (1024 * 1024)));
    }
    return std::nullopt;
}

} // namespace tw
