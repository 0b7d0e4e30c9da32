#pragma once

#include <QString>

#include <optional>

namespace tw {

// The folders the application keeps its data in, and the one check every file name taken from a
// document, an archive or the network must pass before it becomes part of a path.
//
// The folder functions only compute paths; callers create what they need.
class Paths {
public:
    Paths() = delete;

    // <generic data>/Tarnwick: templates, records and other application data.
    static QString applicationSupport();
    // The user's cache folder (<generic cache>).
    static QString caches();
    static QString temporary();

    // <caches>/Tarnwick-2/previews: PDF previews; deleted at launch and at exit.
    static QString previewCache();
    // <caches>/Tarnwick-2/reports.
    static QString reportsCache();
    // <caches>/com.fernvaleworks.Tarnwick/UnzippedDocuments: where zip documents are unpacked.
    static QString unzippedDocuments();

    // True when `name` names an entry directly inside a folder: not empty, not "." or "..", and
    // free of "/", "\" and NUL.
    static bool isSafeLeafName(const QString& name);

    // `directory` + "/" + `leaf`, or nothing when `leaf` is not a safe leaf name.
    static std::optional<QString> childPath(const QString& directory, const QString& leaf);

    // Deletes the folder `path` with all it holds, but only when it is a real folder (not a
    // link) that lies, once links are resolved, strictly inside `cachesFolder` (never "/").
    // False when nothing was deleted or the deletion failed.
    static bool removeFolderInsideCaches(const QString& cachesFolder, const QString& path);
};

} // namespace tw
