#pragma once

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

    // The picture at a file URL (a local regular file) or an http/https URL (fetched through
    // RemoteImageFetcher, so never on the main thread and within its time and size limits).
    // A null image for any other scheme and on every failure.
    static QImage imageFromURL(const QUrl& url);

    // The application's "broken-img-link" picture, shown in place of a picture that cannot
    // be loaded; a null image only if the resource is missing.
    static QImage brokenImage();

    // The horizontal resolution, in dots per inch, that PNG or JPEG (JFIF) data declares;
    // 0 when it declares none (or only an aspect ratio).
    static qreal declaredResolution(const QByteArray& data);
};

} // namespace tw
