#pragma once

#include "ui/model/OutlineItem.h"

#include <QList>

#include <memory>

namespace tw {

// Feeds an outline from a tree of OutlineItems under an invisible root.
//
// "No item" (nullptr) stands for the root, as an outline asks about its top level. The answers
// never fail: a child index past the end of an item's children gives the item itself (so an
// outline that asks with stale counts gets a row it already knows rather than a crash), and a
// top-level index out of range gives nullptr.
//
// Main thread only.
class DataSource {
public:
    // The root is a Root item titled "Root" (row 0) with no children.
    DataSource();
    virtual ~DataSource();

    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    const std::shared_ptr<OutlineItem>& rootItem() const { return m_rootItem; }
    void setRootItem(std::shared_ptr<OutlineItem> root);

    qsizetype numberOfChildrenOfItem(const OutlineItem* item) const;
    std::shared_ptr<OutlineItem> child(qsizetype index, const std::shared_ptr<OutlineItem>& item) const;
    // A row's object value is its item.
    std::shared_ptr<OutlineItem> objectValue(const std::shared_ptr<OutlineItem>& item) const { return item; }
    // True exactly for an item with at least one child.
    bool isItemExpandable(const OutlineItem* item) const;

    // Every row in display order with every item expanded; the root is not a row.
    QList<std::shared_ptr<OutlineItem>> rows() const;

private:
    std::shared_ptr<OutlineItem> m_rootItem;
};

} // namespace tw
