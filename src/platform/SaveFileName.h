#pragma once

#include <QString>
#include <QStringList>

namespace tw {

// The name a save panel writes under. A panel for one file type keeps its files named for that
// type: a name typed with another extension ("dock.fountain" in a panel for ".tarnwick" files)
// would otherwise put the type's bytes into a file that every other program reads by its name.
// Every save and export panel goes through this one rule.
class SaveFileName {
public:
    SaveFileName() = delete;

    // `chosen` as the panel writes it. `typeExtensions` are the extensions of the panel's type
    // (of the chosen type, where a panel offers several), without their dots, the one to add
    // first. A file name that ends in one of them, in any letter case (as a file's type is told
    // from its extension), is left alone; any other gets the first added after a dot
    // ("dock.fountain" → "dock.fountain.tarnwick"), or after its last character where it ends
    // in a dot ("dock." → "dock.tarnwick"). A path that names no file (empty, ending in a
    // separator, "." or "..") and a type without extensions leave `chosen` as it is.
    static QString forType(const QString& chosen, const QStringList& typeExtensions);
};

} // namespace tw
