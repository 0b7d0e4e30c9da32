#pragma once

#include "platform/FileWrapper.h"
#include "platform/Range.h"

#include <QList>
#include <utility>

#include <QString>
#include <QUrl>

namespace tw {

// The pictures a Markdown text shows from the disk, taken into a package when the document is
// converted into one: a package shows pictures only from its own assets.
class PackagePictures {
public:
    PackagePictures() = delete;

    struct Taken {
        // `text` with the path of every picture taken replaced by "assets/<name>".
        QString text;
        // Each path replaced in `text`, with its new path, the last in the text first (so
        // that applying them in this order to the original keeps the earlier ranges valid).
        QList<std::pair<Range, QString>> replacements;
    };

    // For each picture mark-up "![alt](path)" of `text` whose path names a picture on the disk
    // that a Markdown document at `documentURL` shows (a relative path, an absolute path or a
    // file URL leading inside the document's folder, to a picture file of at most 64 MB: the
    // rule of ImageSources), copies the file's bytes into `assets` (made a directory when it is
    // none) under a free name, and points the mark-up at it. Web pictures, "assets/" paths and
    // pictures the rule refuses stay as written. One file named twice is copied once.
    static Taken takeInto(const QString& text, const QUrl& documentURL, FileWrapper& assets);
};

} // namespace tw
