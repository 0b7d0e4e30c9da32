#pragma once

#include "panels/model/AssetItemType.h"

#include <QString>

namespace tw {

// One image or included document of a document, as the assets panel lists it and as the text
// refers to it.
//
// `identifier` is the file name as stored (the child's name in the assets folder, or the key of
// the includes table); `name` is it without its last extension and `fileExtension` that
// extension in lower case (empty when there is none). `path` and `output` are derived on every
// read from `name` and `fileExtension`, so a file stored as "Scan.PNG" is referred to as
// "assets/Scan.png", and one stored without an extension as "README." (the dot always stands).
class AssetItem {
public:
    AssetItem(
        AssetItemType type, const QString& identifier, const QString& name, const QString& fileExtension);

    // An item for the stored file name `identifier`, its name and extension split off it.
    static AssetItem fromIdentifier(AssetItemType type, const QString& identifier);

    // The last extension of a file name (after the last dot, when that dot is neither the first
    // nor the last character), and the name without it.
    static QString pathExtension(const QString& fileName);
    static QString deletingPathExtension(const QString& fileName);

    AssetItemType type() const { return m_type; }
    const QString& identifier() const { return m_identifier; }
    const QString& name() const { return m_name; }
    const QString& fileExtension() const { return m_fileExtension; }

    // Whether the document's text refers to the item; false until the panel sets it.
    bool isUsed() const { return m_isUsed; }
    void setIsUsed(bool isUsed) { m_isUsed = isUsed; }

    // True for the extensions of the image kinds we show, judged by the extension alone (an
    // included document named "x.png" counts as well).
    bool isImage() const;
    // Where the text points: "assets/<name>.<ext>" for an image, "<name>.<ext>" for an include.
    QString path() const;
    // The reference the text uses for the item: "![name](path)" or "{{INCLUDE: path}}", nothing
    // escaped.
    QString output() const;

private:
    AssetItemType m_type;
    QString m_identifier;
    QString m_name;
    QString m_fileExtension;
    bool m_isUsed = false;
};

} // namespace tw
