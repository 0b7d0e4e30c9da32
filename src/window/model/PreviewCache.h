#pragma once

#include <QString>

namespace tw {

// The folder of PDF previews, "<caches>/Tarnwick-2/previews", which a crash can leave behind
// and which the application clears at launch and at exit.
//
// Clearing removes the folder with everything inside, but only when it is what it should be:
// the caches folder is given (an empty or relative base path clears nothing, so a missing
// caches location can never turn into a path below "/" or the working folder), the previews
// entry is a real folder (not a symbolic link, whose target could lie anywhere, and not a
// file) and its real path lies inside the caches folder's real path. Anything else is left
// alone. Failures to remove are not reported.
class PreviewCache {
public:
    PreviewCache() = delete;

    // The previews folder below `cachesFolder`; empty when `cachesFolder` is empty or relative.
    static QString folder(const QString& cachesFolder);
    // Returns whether a previews folder was found and removed.
    static bool clear(const QString& cachesFolder);
    // A path for one more preview file, "<folder>/<new UUID>.pdf", after making the folder when
    // it is missing; empty when there is no folder or it cannot be made. Nothing but clear()
    // removes these files.
    static QString newFilePath(const QString& cachesFolder);
};

} // namespace tw
