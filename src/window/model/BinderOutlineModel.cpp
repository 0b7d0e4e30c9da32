/*
 * Presents a binder's item tree to Qt's views as a one-column tree model. An index carries its
 * BinderItem as internal pointer, so itemForIndex turns it back into the item and the other
 * queries work from there, while containerFor maps the invalid index to the binder's root item.
 * Row numbers are not stored; indexForItem looks them up in the parent's child list. Indexes hold
 * raw pointers into the tree, so none may be used once that tree is gone.
 */
#include "window/model/BinderOutlineModel.h"

#include "documents/Binder.h"
#include "documents/BinderItem.h"

#include <QSize>
#include <QUrl>

namespace tw {

BinderOutlineModel::BinderOutlineModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

BinderOutlineModel::~BinderOutlineModel() = default;

void BinderOutlineModel::setBinder(Binder* binder)
{
    // The swap sits inside a reset so that views drop their old indexes, whose internal pointers
    // lead into the previous binder's tree.
    beginResetModel();
    m_binder = binder;
    endResetModel();
}

BinderItem* BinderOutlineModel::itemForIndex(const QModelIndex& index) const
{
    // The model is checked before the cast, because the internal pointer of another model's index,
    // such as a proxy's, need not be a BinderItem.
    if (!m_binder || !index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<BinderItem*>(index.internalPointer());
}

QModelIndex BinderOutlineModel::indexForItem(const BinderItem* item) const
{
    // An item without a parent gets the invalid index, which is also how Qt names the top of a
    // tree.
    if (!m_binder || !item || !item->parent)
        return {};
    const int row = int(item->parent->childItems().indexOf(item));
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<BinderItem*>(item));
}

QString BinderOutlineModel::cellIdentifier(const BinderItem& item)
{
    return item.type == BinderItemType::folder ? QStringLiteral("HeaderCell") : QStringLiteral("DataCell");
}

BinderOutlineModel::Action BinderOutlineModel::actionForItem(const BinderItem* item) const
{
    if (!m_binder || !item)
        return Action::Refuse;
    return item->type == BinderItemType::file ? Action::OpenFile : Action::ToggleFolder;
}

BinderItem* BinderOutlineModel::containerFor(const QModelIndex& parent) const
{
    if (!m_binder)
        return nullptr;
    return parent.isValid() ? itemForIndex(parent) : &m_binder->rootItem();
}

QModelIndex BinderOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    BinderItem* container = containerFor(parent);
    if (!container || column != 0 || row < 0)
        return {};
    const QList<BinderItem*> children = container->childItems();
    if (row >= children.size())
        return {};
    return createIndex(row, 0, children.at(row));
}

QModelIndex BinderOutlineModel::parent(const QModelIndex& child) const
{
    const BinderItem* item = itemForIndex(child);
    // Mirrors index(), which reads an invalid parent as the root: an item directly below the root
    // reports no parent index.
    if (!item || !item->parent || item->parent == &m_binder->rootItem())
        return {};
    return indexForItem(item->parent);
}

int BinderOutlineModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children. The invalid index has column -1 and so passes
    // on to the root.
    if (parent.column() > 0)
        return 0;
    const BinderItem* container = containerFor(parent);
    return container ? int(container->childItems().size()) : 0;
}

int BinderOutlineModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool BinderOutlineModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return rowCount(parent) > 0;
    // A folder is expandable even when empty, as a file never is.
    const BinderItem* item = itemForIndex(parent);
    return item && item->type == BinderItemType::folder;
}

QVariant BinderOutlineModel::data(const QModelIndex& index, int role) const
{
    BinderItem* item = itemForIndex(index);
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return item->name;
    case Qt::SizeHintRole:
        // Only the height is given; the width of -1 leaves that side unset.
        return QSize(-1, rowHeight);
    case ItemRole:
        return QVariant::fromValue(static_cast<void*>(item));
    case CellIdentifierRole:
        return cellIdentifier(*item);
    case IsFolderRole:
        return item->type == BinderItemType::folder;
    case IconPathRole: {
        // Resolved at each ask: a file moved within its volume is still found, as when it opens.
        const std::optional<QUrl> url = item->resolvedURL();
        return url ? url->toLocalFile() : QString();
    }
    default:
        return {};
    }
}

Qt::ItemFlags BinderOutlineModel::flags(const QModelIndex& index) const
{
    const BinderItem* item = itemForIndex(index);
    if (!item)
        return Qt::NoItemFlags;
    // Folder rows never stay selected: a click only opens or closes them.
    if (item->type == BinderItemType::folder)
        return Qt::ItemIsEnabled;
    // ItemNeverHasChildren agrees with hasChildren(), which is false for a file.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace tw
