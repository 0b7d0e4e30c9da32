#pragma once

#include <QImage>
#include <QString>

namespace tw {

// What the assets panel's preview shows of one file: the picture of an image, the first page of
// a PDF (drawn by the preview itself), the text of a text document, or nothing but its name.
//
// The file is read once, up to `maximumBytes`; a text longer than that shows its beginning. A
// file that is missing, unreadable or holds other data shows nothing but its name. No thread of
// its own; safe on any thread.
class AssetPreviewContent {
public:
    enum class Kind { none, image, pdf, text };

    static constexpr qint64 maximumBytes = 8 * 1024 * 1024;

    static AssetPreviewContent load(const QString& path);

    Kind kind() const { return m_kind; }
    // The file's name, the preview's title.
    const QString& title() const { return m_title; }
    const QString& path() const { return m_path; }
    const QImage& image() const { return m_image; }
    const QString& text() const { return m_text; }
    // The text stops before the end of the file.
    bool isTruncated() const { return m_truncated; }

private:
    Kind m_kind = Kind::none;
    QString m_title;
    QString m_path;
    QImage m_image;
    QString m_text;
    bool m_truncated = false;
};

} // namespace tw
