#pragma once

#include "platform/Error.h"

#include <QString>
#include <optional>

namespace tw {

// The folder of rendered report files, "<caches>/Tarnwick-2/reports". Every rendering of the
// report window writes a new file there; the application removes the folder at launch (what a
// crash left) and at exit, so the files do not pile up.
//
// Removing follows the rule of the previews folder: only a real folder (not a link, not a file)
// whose real path lies inside the caches folder's real path is removed; an empty or relative
// caches path removes nothing.
class ReportFiles {
public:
    static const QString& errorDomain();
    enum ErrorCode {
        NoCachesFolder = 1,
        FolderNotCreated = 2,
    };

    ReportFiles() = delete;

    // The reports folder below `cachesFolder`; empty when `cachesFolder` is empty or relative.
    static QString folder(const QString& cachesFolder);
    // A path for a new report file: the reports folder (made, with the folders above it, when
    // missing), a new UUID in its standard text form and ".pdf". None, with `error` set, when
    // the caches folder is not usable or the folder cannot be made.
    static std::optional<QString> newFilePath(const QString& cachesFolder, Error* error = nullptr);
    // Returns whether a reports folder was found and removed.
    static bool clear(const QString& cachesFolder);
};

} // namespace tw
