#pragma once

#include <QByteArray>
#include <QUrl>
#include <functional>

namespace tw {

// Where the pictures a document names may be loaded from. Documents travel, so a picture
// reference is outside input: the default loads nothing but the document's own assets.
//
// - Local pictures (relative paths, absolute paths, file URLs) load only when the file's real
//   path (symbolic links followed) lies inside the folder of `documentURL`; "..", links and
//   absolute paths that lead elsewhere are refused. Without a document location nothing local
//   loads.
// - A package (`packageOnly`) loads no local picture at all: it takes pictures only from its
//   own assets ("assets/<name>"), which the formatter looks up itself.
// - Pictures on the web load only when `loadRemoteImages` is on (the user's choice, off unless
//   set) and only over https; plain http is never fetched, since it would tell anyone on the way
//   when and where the document was opened.
struct ImageSources {
    // The document's file (a local file URL); empty for a document never saved.
    QUrl documentURL;
    bool loadRemoteImages = false;
    // The bytes of an https picture, or a null array; RemoteImageFetcher::fetch when unset.
    // Called on the formatting thread.
    std::function<QByteArray(const QUrl&)> fetch;
    // The document is a package: no picture is read from the disk around it.
    bool packageOnly = false;
};

} // namespace tw
