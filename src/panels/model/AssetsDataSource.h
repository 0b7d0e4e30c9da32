#pragma once

#include "panels/model/AssetItem.h"

#include <QList>

namespace tw {

class Document;

// Every image and included document of one document, sorted by name: what the assets panel
// lists and what the preview checks the text's references against.
class AssetsDataSource {
public:
    const QList<AssetItem>& items() const { return m_items; }
    QList<AssetItem>& items() { return m_items; }

    // Replaces the items with the document's images (every child of its assets folder, whatever
    // its extension) and included documents (every key of its includes table), sorted by name.
    void loadItems(const Document& document);

    // The plain string order of the names: ASCII names byte by byte (so case-sensitive, every
    // upper-case initial before every lower-case one), other names by code point after
    // canonical composition. Items with equal names keep no particular order.
    static bool nameLessThan(const QString& a, const QString& b);

private:
    void loadImages(const Document& document);
    void loadIncludedFiles(const Document& document);
    void sortItems();

    QList<AssetItem> m_items;
};

} // namespace tw
