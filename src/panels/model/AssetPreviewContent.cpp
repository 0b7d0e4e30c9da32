/*
 * Judges a file by its bytes, never by its extension, in a fixed order: the PDF signature, then
 * any image Qt can decode, then UTF-8 text. Each test that fails falls through to the next. The
 * result starts as kind none with path and title set, so every early return is already a valid
 * answer.
 */
#include "panels/model/AssetPreviewContent.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringDecoder>

namespace tw {

namespace {

// Text is UTF-8 without NUL characters; anything else is data the preview does not show.
bool readsAsText(const QByteArray& data, QString& text)
{
    if (data.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(data);
    return !decoder.hasError();
}

} // namespace

AssetPreviewContent AssetPreviewContent::load(const QString& path)
{
    AssetPreviewContent content;
    content.m_path = path;
    content.m_title = QFileInfo(path).fileName();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return content;
    const QByteArray data = file.read(maximumBytes);
    const bool whole = file.atEnd();
    file.close();

    if (data.startsWith("%PDF-")) {
        content.m_kind = Kind::pdf;
        return content;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Half an image could decode to a damaged picture, so only a file read to its end is tried.
    if (whole && reader.canRead()) {
        const QImage image = reader.read();
        if (!image.isNull()) {
            content.m_kind = Kind::image;
            content.m_image = image;
            return content;
        }
    }
    // A cut in the middle of a character is no reason to refuse the text.
    QByteArray textData = data;
    if (!whole) {
        // Drops continuation bytes, then their lead byte: a cut after E2 82 of the three-byte E2
        // 82 AC removes both. A complete multi-byte character at the cut goes too.
        while (!textData.isEmpty() && (uchar(textData.back()) & 0xC0) == 0x80)
            textData.chop(1);
        if (!textData.isEmpty() && uchar(textData.back()) >= 0xC0)
            textData.chop(1);
    }
    QString text;
    if (readsAsText(textData, text)) {
        content.m_kind = Kind::text;
        content.m_text = text;
        content.m_truncated = !whole;
    }
    return content;
}

} // namespace tw
