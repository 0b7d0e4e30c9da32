/*
 * Turns picture bytes or a picture's URL into a QImage whose device pixel ratio makes its
 * device-independent size come out in points. Local files and https addresses take separate
 * checks, in order, and the first that fails gives its reason and a null image. Both paths then
 * meet in imageFromData(), which decodes with Qt and searches the same bytes for a declared
 * resolution. Nothing is kept between calls but the fallback picture.
 */
#include "pagination/ImageLoader.h"

#include "pagination/RemoteImageFetcher.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>

// The resource initialiser of a static library has to be referenced to be linked in; it must
// be called from the global namespace.
static void initialiseCoreResources()
{
    Q_INIT_RESOURCE(core_resources);
}

namespace tw {

namespace {

constexpr qreal pointsPerInch = 72;
constexpr qreal metresPerInch = 0.0254;
constexpr qreal centimetresPerInch = 2.54;

// Does no bounds check: the caller makes sure that four bytes follow `offset`.
quint32 readBigEndian32(const QByteArray& data, qsizetype offset)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(data.constData() + offset));
}

quint16 readBigEndian16(const QByteArray& data, qsizetype offset)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(data.constData() + offset));
}

// The pHYs chunk, which must come before the first IDAT chunk; unit 1 is pixels per metre.
qreal pngResolution(const QByteArray& data)
{
    // Chunks start after the 8-byte signature. Each holds a length (4), a type (4), its data and a
    // checksum (4), so 12 bytes beside the data: after a 13-byte IHDR the next chunk starts at 8 +
    // 12 + 13 = 33.
    qsizetype offset = 8;
    while (offset + 12 <= data.size()) {
        const quint32 length = readBigEndian32(data, offset);
        const QByteArray type = data.mid(offset + 4, 4);
        if (type == "IDAT" || type == "IEND")
            return 0;
        if (type == "pHYs" && length >= 9 && offset + 8 + 9 <= data.size()) {
            const quint32 pixelsPerUnit = readBigEndian32(data, offset + 8);
            const auto unit = static_cast<quint8>(data.at(offset + 16));
            // For example, 2835 pixels per metre × 0.0254 gives about 72 dpi. Any other unit
            // states only an aspect ratio, which counts as no resolution.
            return unit == 1 ? pixelsPerUnit * metresPerInch : 0;
        }
        // A chunk longer than all the data is damaged, and nothing after it can be located.
        if (length > quint32(data.size()))
            return 0;
        offset += 12 + qsizetype(length);
    }
    return 0;
}

// The JFIF APP0 segment right after the start-of-image marker; units 1 = dpi, 2 = dots per cm.
qreal jpegResolution(const QByteArray& data)
{
    if (data.size() < 18 || static_cast<uchar>(data.at(2)) != 0xFF || static_cast<uchar>(data.at(3)) != 0xE0)
        return 0;
    // The length is passed because the identifier ends in a zero byte, which a plain literal
    // comparison would drop.
    if (data.mid(6, 5) != QByteArray("JFIF\0", 5))
        return 0;
    const auto units = static_cast<quint8>(data.at(13));
    const quint16 density = readBigEndian16(data, 14);
    if (units == 1)
        return density;
    if (units == 2)
        return density * centimetresPerInch;
    return 0;
}

} // namespace

qreal ImageLoader::declaredResolution(const QByteArray& data)
{
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return pngResolution(data);
    if (data.startsWith("\xFF\xD8"))
        return jpegResolution(data);
    return 0;
}

QImage ImageLoader::imageFromData(const QByteArray& data)
{
    if (data.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file, so a photograph saved sideways comes out upright
    // and its size is the turned one.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return QImage();
    const qreal resolution = declaredResolution(data);
    // At 144 dpi the ratio is 2, so 600 pixels take 300 points; without a resolution one pixel is
    // one point.
    image.setDevicePixelRatio(resolution > 0 ? resolution / pointsPerInch : 1.0);
    return image;
}

bool ImageLoader::isInsideFolder(const QString& path, const QString& folder)
{
    // The canonical path is empty when the file does not exist, which the check below turns into a
    // refusal.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (target.isEmpty() || root.isEmpty())
        return false;
    // The added slash keeps "/docs/book-old/a.png" from counting as inside "/docs/book". The root
    // folder already ends in one, and a second would match nothing.
    return target.startsWith(root == u"/" ? root : root + u'/');
}

QImage ImageLoader::imageFromURL(const QUrl& url, const ImageSources& sources, QString* problem)
{
    // `problem` is written only on refusal; on success it keeps what the caller had in it.
    const auto refuse = [problem](const QString& why) {
        if (problem)
            *problem = why;
        return QImage();
    };
    if (url.isLocalFile()) {
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
            return refuse(QStringLiteral("it names a file on another computer"));
        if (sources.packageOnly)
            return refuse(QStringLiteral("a package takes pictures only from its own assets"));
        if (!sources.documentURL.isLocalFile())
            return refuse(
                QStringLiteral("pictures on disk are loaded only from the folder of a saved document"));
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        if (!info.exists())
            return refuse(QStringLiteral("the file does not exist"));
        if (!isInsideFolder(path, QFileInfo(sources.documentURL.toLocalFile()).absolutePath()))
            return refuse(QStringLiteral("it lies outside the document's folder"));
        // A subfolder passes the folder check too, so it is turned away here.
        if (!info.isFile() || info.size() > maximumFileSize)
            return refuse(QStringLiteral("it is not a picture file of at most 64 MB"));
        QFile file(info.canonicalFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return refuse(QStringLiteral("the file cannot be read"));
        // Read what the file holds: asked for the most a picture may be, the read would set
        // aside that much (64 MB) for every picture, however small, which a page of many
        // pictures pays for again and again.
        const QImage image = imageFromData(file.read(std::min<qint64>(file.size(), maximumFileSize)));
        return image.isNull() ? refuse(QStringLiteral("the file is not a picture")) : image;
    }
    if (url.scheme() != QLatin1String("https"))
        return refuse(QStringLiteral("pictures on the web are loaded only over https"));
    if (!sources.loadRemoteImages)
        return refuse(QStringLiteral("loading remote images is off (Print preferences)"));
    // An empty answer from the fetch decodes to a null image, so a failed download and bytes that
    // are no picture give the same reason.
    const QByteArray data = sources.fetch ? sources.fetch(url) : RemoteImageFetcher::fetch(url);
    const QImage image = imageFromData(data);
    return image.isNull() ? refuse(QStringLiteral("it could not be fetched as a picture")) : image;
}

QImage ImageLoader::brokenImage()
{
    // Runs once, on the first call. The resources must be registered before the ":/" path is
    // opened, and a failed load is kept as a null image.
    static const QImage image = [] {
        initialiseCoreResources();
        QFile file(QStringLiteral(":/images/broken-img-link.png"));
        return file.open(QIODevice::ReadOnly) ? imageFromData(file.readAll()) : QImage();
    }();
    return image;
}

} // namespace tw
