/*
 * Answers an outline's questions from a shared tree, treating a null item as the root. Both the
 * constructor and setRootItem leave a root in place, and the queries dereference it without
 * checking.
 */
#include "ui/model/DataSource.h"

namespace tw {

namespace {

std::shared_ptr<OutlineItem> newRoot()
{
    return std::make_shared<OutlineItem>(OutlineItemType::Root, QStringLiteral("Root"), 0);
}

// Adds each child before its own descendants, which gives display order: A with children B and C,
// followed by D, yields A, B, C, D. The starting item itself is not added.
void appendRows(const OutlineItem& item, QList<std::shared_ptr<OutlineItem>>& rows)
{
    for (const std::shared_ptr<OutlineItem>& child : item.children()) {
        rows.append(child);
        appendRows(*child, rows);
    }
}

} // namespace

DataSource::DataSource()
    : m_rootItem(newRoot())
{
}

DataSource::~DataSource() = default;

void DataSource::setRootItem(std::shared_ptr<OutlineItem> root)
{
    // A null root becomes a fresh empty one, so m_rootItem never ends up null here.
    m_rootItem = root ? std::move(root) : newRoot();
}

qsizetype DataSource::numberOfChildrenOfItem(const OutlineItem* item) const
{
    return (item ? item : m_rootItem.get())->children().size();
}

std::shared_ptr<OutlineItem> DataSource::child(
    qsizetype index, const std::shared_ptr<OutlineItem>& item) const
{
    if (item) {
        const QList<std::shared_ptr<OutlineItem>>& children = item->children();
        return index >= 0 && index < children.size() ? children.at(index) : item;
    }
    const QList<std::shared_ptr<OutlineItem>>& top = m_rootItem->children();
    return index >= 0 && index < top.size() ? top.at(index) : nullptr;
}

bool DataSource::isItemExpandable(const OutlineItem* item) const
{
    return item && !item->children().isEmpty();
}

QList<std::shared_ptr<OutlineItem>> DataSource::rows() const
{
    QList<std::shared_ptr<OutlineItem>> result;
    appendRows(*m_rootItem, result);
    return result;
}

} // namespace tw
