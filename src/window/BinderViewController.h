#pragma once

#include "platform/NotificationCenter.h"
#include "platform/widgets/ViewController.h"
#include "ui/model/Theme.h"

#include <memory>

class QTreeView;
class QItemSelection;

namespace tw {

class Binder;
class BinderItem;
class BinderOutlineModel;
class FolderRowView;

// The left side of a folder window: the outline of the folder document's binder (rows from
// BinderOutlineModel, drawn by FolderRowView). Choosing a file row asks the binder's delegate
// (the document pane) to open that file and leaves the row selected; clicking a folder row
// opens or closes it and never selects it.
//
// It takes the binder from its represented object when that is a FolderDocument, follows the
// current theme when any document's theme changes, and lets go of the binder, its theme and its
// represented object when its own window closes. Main thread only.
class BinderViewController : public ViewController {
    Q_OBJECT

public:
    explicit BinderViewController(QObject* parent = nullptr);
    ~BinderViewController() override;

    void setRepresentedObject(QObject* object) override;

    Binder* binder() const { return m_binder; }
    // Shows the tree of `binder` (none: no rows). Whoever destroys a tree first sets none here.
    void setBinder(Binder* binder);
    const std::shared_ptr<Theme>& theme() const { return m_theme; }
    QTreeView* outlineView();
    BinderOutlineModel* outlineModel() const { return m_model; }

    // Selects the row of `item` (none: no row) without opening it: the outline follows the
    // file the pane shows.
    void showItemSelected(const BinderItem* item);

    // What a click on the row of `item` does (see above); true when the row is to be selected.
    bool shouldSelectItem(BinderItem* item);

    void applyTheme(std::shared_ptr<Theme> theme);

    void viewWillAppear() override;
    void viewDidDisappear() override;

protected:
    void loadView() override;

private:
    void rowClicked(const QModelIndex& index);
    void selectionChanged(const QItemSelection& selected);
    void windowWillClose(const Notification& notification);

    Binder* m_binder = nullptr;
    QTreeView* m_outlineView = nullptr;
    BinderOutlineModel* m_model = nullptr;
    FolderRowView* m_rowView = nullptr;
    std::shared_ptr<Theme> m_theme = std::make_shared<Theme>();
    NotificationCenter::Token m_windowObserver = 0;
    NotificationCenter::Token m_themeObserver = 0;
    // Set while a click on a file row is being carried out, so its selection does not open the
    // file a second time.
    bool m_selecting = false;
};

} // namespace tw
