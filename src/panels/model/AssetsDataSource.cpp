/*
 * Lists a document's assets by reading only the keys of its two containers, never file contents.
 * Loading clears the list, appends images, then includes, and sorts last. A document without an
 * assets folder still lists its includes.
 */
#include "panels/model/AssetsDataSource.h"

#include "documents/Document.h"

#include <algorithm>

namespace tw {

void AssetsDataSource::loadItems(const Document& document)
{
    m_items.clear();
    loadImages(document);
    loadIncludedFiles(document);
    sortItems();
}

void AssetsDataSource::loadImages(const Document& document)
{
    const auto& assets = document.assets();
    if (!assets || !assets->isDirectory())
        return;
    const auto children = assets->fileWrappers();
    for (auto it = children.cbegin(); it != children.cend(); ++it)
        m_items.append(AssetItem::fromIdentifier(AssetItemType::image, it.key()));
}

void AssetsDataSource::loadIncludedFiles(const Document& document)
{
    const auto& includes = document.includes();
    for (auto it = includes.cbegin(); it != includes.cend(); ++it)
        m_items.append(AssetItem::fromIdentifier(AssetItemType::file, it.key()));
}

void AssetsDataSource::sortItems()
{
    // Names lack their extension, so "a.png" and "a.md" compare equal; the stable sort then leaves
    // the image first, as loaded.
    std::stable_sort(m_items.begin(), m_items.end(),
        [](const AssetItem& a, const AssetItem& b) { return nameLessThan(a.name(), b.name()); });
}

bool AssetsDataSource::nameLessThan(const QString& a, const QString& b)
{
    const auto isAscii = [](const QString& s) {
        return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
    };
    if (isAscii(a) && isAscii(b))
        return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
    // Composing makes "e" plus U+0301 equal to U+00E9. Code points are compared because surrogates
    // in UTF-16 would sort characters above U+FFFF before U+E000.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

} // namespace tw
