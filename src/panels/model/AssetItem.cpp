/*
 * Splits a file name into a base name and a lower-case extension, then joins them again into a
 * path and the text that embeds the asset in a document.
 */
#include "panels/model/AssetItem.h"

#include <QStringList>

namespace tw {

using namespace Qt::StringLiterals;

AssetItem::AssetItem(
    AssetItemType type, const QString& identifier, const QString& name, const QString& fileExtension)
    : m_type(type)
    , m_identifier(identifier)
    , m_name(name)
    , m_fileExtension(fileExtension)
{
}

AssetItem AssetItem::fromIdentifier(AssetItemType type, const QString& identifier)
{
    return AssetItem(
        type, identifier, deletingPathExtension(identifier), pathExtension(identifier).toLower());
}

namespace {

// The index of the dot that starts the extension, or -1 when the name has none.
qsizetype extensionDot(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot at the very start or end begins no extension: ".profile" and "notes." give -1, while
    // "a.tar.gz" gives 5, so its extension is "gz".
    if (dot <= 0 || dot == fileName.size() - 1)
        return -1;
    return dot;
}

} // namespace

QString AssetItem::pathExtension(const QString& fileName)
{
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString AssetItem::deletingPathExtension(const QString& fileName)
{
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? fileName : fileName.left(dot);
}

bool AssetItem::isImage() const
{
    static const QStringList extensions
        = { u"jpg"_s, u"jpeg"_s, u"png"_s, u"jpeg2000"_s, u"gif"_s, u"bmp"_s };
    // Goes by the extension, not by m_type. It is lowered here because the constructor stores it
    // as given.
    return extensions.contains(m_fileExtension.toLower());
}

QString AssetItem::path() const
{
    const QString file = m_name + u'.' + m_fileExtension;
    return m_type == AssetItemType::image ? u"assets/"_s + file : file;
}

QString AssetItem::output() const
{
    // An image "cat.png" gives "![cat](assets/cat.png)"; for another type "notes.txt" gives
    // "{{INCLUDE: notes.txt}}".
    if (m_type == AssetItemType::image)
        return u"!["_s + m_name + u"]("_s + path() + u')';
    return u"{{INCLUDE: "_s + path() + u"}}"_s;
}

} // namespace tw
