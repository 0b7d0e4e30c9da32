/*
 * Converts record files to line lists and back; a save goes to a temporary file that replaces the
 * old one only on commit.
 */
#include "progress/model/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tw {

std::optional<QStringList> RecordFile::readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(u'\n');
    // Text ending in a line feed splits into one piece too many: "a\nb\n" gives "a", "b" and "".
    // Only that last piece goes; blank lines further up stay.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

bool RecordFile::writeLines(const QString& path, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    // commit() also fails after an earlier write error, so the result of write() needs no check of
    // its own.
    return file.commit();
}

std::optional<QString> RecordFile::ensureFolder(const QString& folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return std::nullopt;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return std::nullopt;
    return folder;
}

} // namespace tw
