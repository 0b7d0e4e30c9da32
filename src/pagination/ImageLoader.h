#pragma once

#include "pagination/ImageSources.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>

namespace tw {

// Loads the pictures that documents embed, sized in points the way a page shows them: the
// pixel size × 72 / the resolution the file declares (72 dpi when it declares none). The size
// in points is the returned image's device-independent size (its device pixel ratio is the
// declared resolution / 72), which is what text attachments are laid out with.
class ImageLoader {
public:
    // Local files larger than this are not read.
    static constexpr qint64 maximumFileSize = 64 * 1024 * 1024;

    // The picture in `data` (any format Qt reads), or a null image.
    static QImage imageFromData(const QByteArray& data);

    // The picture at `url` when `sources` allow it (see ImageSources): a local regular file
    // inside the document's folder, or an https address fetched through `sources.fetch`
    // (RemoteImageFetcher::fetch by default, so never on the main thread and within its time and
    // size limits) when remote pictures are on. Otherwise, and on every failure, a null image
    // and in `problem` why, for the warning that names the picture.
    static QImage imageFromURL(const QUrl& url, const ImageSources& sources, QString* problem = nullptr);

    // Whether the real path of `path` (symbolic links followed, so it must exist) lies inside
    // the real path of `folder`.
    static bool isInsideFolder(const QString& path, const QString& folder);

    // The application's "broken-img-link" picture, shown in place of a picture that cannot
    // be loaded; a null image only if the resource is missing.
    static QImage brokenImage();

    // The horizontal resolution, in dots per inch, that PNG or JPEG (JFIF) data declares;
    // 0 when it declares none (or only an aspect ratio).
    static qreal declaredResolution(const QByteArray& data);
};

} // namespace tw
