#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tw {

// The application-wide record files (sprint history, milestones): UTF-8 text, one record a line,
// each line followed by a line feed, rewritten whole and atomically.
class RecordFile {
public:
    RecordFile() = delete;

    // The lines of the file at `path`, without their line ends (LF or CR LF) and without the
    // empty piece after the final line feed; none when the file is missing or unreadable.
    static std::optional<QStringList> readLines(const QString& path);
    // Writes every line followed by a line feed, atomically; false when that failed.
    static bool writeLines(const QString& path, const QStringList& lines);
    // `folder`, created with its parents when missing; none when it cannot be made.
    static std::optional<QString> ensureFolder(const QString& folder);
};

} // namespace tw
