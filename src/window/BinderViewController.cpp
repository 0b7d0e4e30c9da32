/*
 * Ties a tree view, its model and its row delegate to one binder. A click on a file row arrives as
 * a selection change and a click on a folder row as the tree's clicked signal; both end in
 * shouldSelectItem(), which asks the model for the action. The tree and model exist once
 * loadView() has run, so methods that need them from outside call view() first. m_selecting marks
 * selection changes that must not load a file. The two observers are set up in viewWillAppear()
 * and dropped in viewDidDisappear().
 */
#include "window/BinderViewController.h"

#include "common/NotificationNames.h"
#include "documents/Binder.h"
#include "documents/FolderDocument.h"
#include "platform/widgets/Window.h"
#include "ui/model/ThemeController.h"
#include "window/FolderRowView.h"
#include "window/model/BinderOutlineModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTreeView>

namespace tw {

namespace {

// A click on a row that cannot be selected (a folder) leaves the selection as it is, where the
// tree would otherwise clear it.
class OutlineView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event) const override
    {
        // An invalid index, as for a click below the last row, goes on to the base class.
        if (index.isValid() && !index.flags().testFlag(Qt::ItemIsSelectable))
            return QItemSelectionModel::NoUpdate;
        return QTreeView::selectionCommand(index, event);
    }
};

} // namespace

BinderViewController::BinderViewController(QObject* parent)
    : ViewController(parent)
{
}

BinderViewController::~BinderViewController()
{
    NotificationCenter::defaultCenter().removeObservers({ &m_windowObserver, &m_themeObserver });
}

void BinderViewController::loadView()
{
    m_model = new BinderOutlineModel(this);
    m_rowView = new FolderRowView(this);
    m_outlineView = new OutlineView;
    m_outlineView->setObjectName(QStringLiteral("binderOutline"));
    m_outlineView->setHeaderHidden(true);
    m_outlineView->setFrameShape(QFrame::NoFrame);
    // The tree measures one row and uses its height for the others, so the delegate must give rows
    // of equal height.
    m_outlineView->setUniformRowHeights(true);
    // rowClicked() opens and closes folders; the tree's own double-click expansion would toggle
    // them once more.
    m_outlineView->setExpandsOnDoubleClick(false);
    m_outlineView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_outlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outlineView->setItemDelegate(m_rowView);
    m_outlineView->setModel(m_model);
    m_outlineView->setAutoFillBackground(true);
    m_outlineView->viewport()->setAutoFillBackground(true);
    connect(m_outlineView, &QTreeView::clicked, this, &BinderViewController::rowClicked);
    // setModel() creates the selection model, so this connection has to come after it. Another
    // setModel() would bring a new selection model without this connection.
    connect(m_outlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this](const QItemSelection& selected, const QItemSelection&) { selectionChanged(selected); });
    setView(m_outlineView);
    // A theme set before the view existed was only stored; this puts it on the new widgets.
    applyTheme(m_theme);
}

QTreeView* BinderViewController::outlineView()
{
    view();
    return m_outlineView;
}

void BinderViewController::setRepresentedObject(QObject* object)
{
    ViewController::setRepresentedObject(object);
    // Null or an object of another kind leaves the binder and theme as they are, which is why
    // windowWillClose() clears both itself.
    if (auto* folder = qobject_cast<FolderDocument*>(object)) {
        setBinder(folder->binder());
        applyTheme(ThemeController::forDocument(*folder)->currentTheme());
    }
}

void BinderViewController::setBinder(Binder* binder)
{
    m_binder = binder;
    // Makes sure loadView() has created m_model before it is used.
    view();
    m_model->setBinder(binder);
}

bool BinderViewController::shouldSelectItem(BinderItem* item)
{
    view();
    switch (m_model->actionForItem(item)) {
    case BinderOutlineModel::Action::OpenFile:
        if (m_binder->delegate)
            m_binder->delegate->loadDocument(*m_binder, item);
        return true;
    case BinderOutlineModel::Action::ToggleFolder: {
        const QModelIndex index = m_model->indexForItem(item);
        m_outlineView->setExpanded(index, !m_outlineView->isExpanded(index));
        return false;
    }
    case BinderOutlineModel::Action::Refuse:
        // A refused item reaches the delegate as no item, and its row stays unselected.
        if (m_binder && m_binder->delegate)
            m_binder->delegate->loadDocument(*m_binder, nullptr);
        return false;
    }
    return false;
}

void BinderViewController::rowClicked(const QModelIndex& index)
{
    // File rows act through their selection; a click on a folder row opens or closes it.
    BinderItem* item = m_model->itemForIndex(index);
    // File rows are skipped because selectionChanged() has handled them; acting here too would
    // load the file twice. The result is not needed, as the row of a folder is not to be selected.
    if (item && item->type == BinderItemType::folder)
        shouldSelectItem(item);
}

void BinderViewController::selectionChanged(const QItemSelection& selected)
{
    // The selection is empty when rows were only deselected, as after clearSelection().
    if (m_selecting || selected.indexes().isEmpty())
        return;
    BinderItem* item = m_model->itemForIndex(selected.indexes().constFirst());
    if (!item || item->type != BinderItemType::file)
        return;
    // The delegate may call back into showItemSelected() while it loads; with the flag set, that
    // change of selection starts no second load.
    m_selecting = true;
    shouldSelectItem(item);
    m_selecting = false;
}

void BinderViewController::showItemSelected(const BinderItem* item)
{
    view();
    QItemSelectionModel* selection = m_outlineView->selectionModel();
    const QModelIndex index = item ? m_model->indexForItem(item) : QModelIndex();
    if (index.isValid() && selection->isSelected(index) && selection->selectedIndexes().size() == 1)
        return;
    // The old value is restored, not plain false: when this runs inside selectionChanged() the
    // flag is already true and must stay so until that method ends.
    const bool wasSelecting = m_selecting;
    m_selecting = true;
    if (index.isValid())
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selection->clearSelection();
    m_selecting = wasSelecting;
}

void BinderViewController::applyTheme(std::shared_ptr<Theme> theme)
{
    // Null becomes a default theme, so m_theme can be used without a check.
    m_theme = theme ? std::move(theme) : std::make_shared<Theme>();
    if (!m_outlineView)
        return;
    QPalette palette = m_outlineView->palette();
    palette.setColor(QPalette::Base, m_theme->sidebarBackgroundColor());
    palette.setColor(QPalette::Window, m_theme->sidebarBackgroundColor());
    palette.setColor(QPalette::Text, m_theme->sidebarTextColor());
    m_outlineView->setPalette(palette);
    m_outlineView->viewport()->setPalette(palette);
    m_rowView->setTextColor(m_theme->sidebarTextColor());
    m_outlineView->viewport()->update();
}

void BinderViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    applyTheme(m_theme);
    m_model->setBinder(m_binder);
    // The root item is no row: its children are the top level, shown from the start.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The view may appear again without having disappeared; removing the old observer keeps a
    // change from being handled twice.
    if (m_themeObserver)
        center.removeObserver(m_themeObserver);
    const QPointer<BinderViewController> guard(this);
    m_themeObserver = center.addObserver(
        NotificationName::documentThemeDidChange(), nullptr, this, [guard](const Notification&) {
            // The theme is loaded afresh, not taken from the notification, whose sender may be any
            // document.
            ThemeController controller;
            controller.loadCurrentTheme();
            if (guard)
                guard->applyTheme(controller.currentTheme());
        });
    if (m_windowObserver)
        center.removeObserver(m_windowObserver);
    if (Window* own = window()) {
        m_windowObserver = center.addObserver(
            Window::willCloseNotification(), own, this, [guard](const Notification& notification) {
                if (guard)
                    guard->windowWillClose(notification);
            });
    }
}

void BinderViewController::viewDidDisappear()
{
    ViewController::viewDidDisappear();
    NotificationCenter::defaultCenter().removeObservers({ &m_themeObserver, &m_windowObserver });
}

void BinderViewController::windowWillClose(const Notification&)
{
    // The binder goes first, so the model has let go of the tree before the represented object is
    // cleared.
    setBinder(nullptr);
    applyTheme(std::make_shared<Theme>());
    setRepresentedObject(nullptr);
}

} // namespace tw
