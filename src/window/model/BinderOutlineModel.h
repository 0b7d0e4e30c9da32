#pragma once

#include <QAbstractItemModel>
#include <QString>

namespace tw {

class Binder;
class BinderItem;

// The rows of a folder window's outline: the binder's tree below its root item (the root itself
// is no row), folders as expandable header rows and files as data rows, one column, every row
// 24 pixels high. Without a binder the outline has no rows.
//
// The model does not own the binder; whoever sets one clears it (setBinder(nullptr)) before the
// tree goes. The tree is read once when a folder opens and never changes afterwards, so the
// model only ever resets.
//
// What a click on a row does is decided here too (actionForItem), so the view only carries it
// out. Main thread only.
class BinderOutlineModel : public QAbstractItemModel {
    Q_OBJECT

public:
    static constexpr int rowHeight = 24;

    enum Role {
        // The row's BinderItem* (as a pointer in a QVariant).
        ItemRole = Qt::UserRole + 1,
        // "HeaderCell" for a folder row, "DataCell" for a file row.
        CellIdentifierRole,
        // True for a folder row.
        IsFolderRole,
        // The path of the file or folder the row's bookmark resolves to, whose type gives the
        // row's icon; empty when the item has no bookmark or it no longer resolves (the row then
        // shows a text file's icon).
        IconPathRole,
    };

    // What a click on a row asks for.
    enum class Action {
        // Open the file in the document pane and select its row.
        OpenFile,
        // Expand or collapse the folder; the row is not selected.
        ToggleFolder,
        // Nothing: no binder, or no item under the click.
        Refuse,
    };

    explicit BinderOutlineModel(QObject* parent = nullptr);
    ~BinderOutlineModel() override;

    Binder* binder() const { return m_binder; }
    void setBinder(Binder* binder);

    BinderItem* itemForIndex(const QModelIndex& index) const;
    QModelIndex indexForItem(const BinderItem* item) const;

    static QString cellIdentifier(const BinderItem& item);
    Action actionForItem(const BinderItem* item) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The item whose children form the rows below `parent`; nullptr without a binder.
    BinderItem* containerFor(const QModelIndex& parent) const;

    Binder* m_binder = nullptr;
};

} // namespace tw
