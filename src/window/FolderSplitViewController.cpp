/*
 * Builds the two panes of a folder window, shares the width between them and takes the folder
 * document apart when the window closes. setupItems() has to run before the represented object is
 * set, as the object and the binder's delegate are passed on through the items. Drags, splitter
 * resizes and the shown document's needs all meet in placeOutline(), which keeps the width wished
 * for apart from the width laid out. The notification observers live from viewWillAppear() to
 * viewWillDisappear().
 */
#include "window/FolderSplitViewController.h"

#include "common/NotificationNames.h"
#include "documents/FolderDocument.h"
#include "platform/DocumentController.h"
#include "platform/widgets/Window.h"
#include "ui/model/ThemeController.h"
#include "window/BinderViewController.h"
#include "window/DocumentContainerViewController.h"
#include "window/FolderSplitView.h"
#include "window/MainSplitViewController.h"
#include "window/model/MainSplitRules.h"

#include <QEvent>
#include <QPointer>
#include <QSplitter>

#include <algorithm>

namespace tw {

FolderSplitViewController::FolderSplitViewController(QObject* parent)
    : SplitViewController(parent)
{
}

FolderSplitViewController::~FolderSplitViewController()
{
    NotificationCenter::defaultCenter().removeObservers({ &m_themeObserver, &m_windowObserver });
}

void FolderSplitViewController::loadView()
{
    setView(new FolderSplitView);
}

FolderSplitView* FolderSplitViewController::folderSplitView()
{
    return qobject_cast<FolderSplitView*>(splitView());
}

void FolderSplitViewController::setupItems()
{
    // A second call would add another outline and pane. The order of adding counts too, since
    // binderViewController() takes the first item and documentPane() the last.
    if (!splitViewItems().isEmpty())
        return;
    auto* binder = new BinderViewController;
    SplitViewItem* outline = addSplitViewItem(binder);
    outline->setMinimumThickness(outlineMinimumWidth);
    auto* pane = new DocumentContainerViewController;
    addSplitViewItem(pane);
    // The outline always shows the file the pane shows, also when a choice was refused.
    connect(pane, &DocumentContainerViewController::shownItemChanged, binder,
        &BinderViewController::showItemSelected);
    connect(pane, &DocumentContainerViewController::childViewControllerChanged, this,
        &FolderSplitViewController::followShownSplit);
    if (QSplitter* splitter = splitView()) {
        splitter->setStretchFactor(0, 0);
        splitter->setStretchFactor(1, 1);
        splitter->setSizes({ outlineInitialWidth, 1000 });
        // QSplitter sends splitterMoved for moves of the handle, not for setSizes(), so the layout
        // done by placeOutline() is not mistaken for a drag.
        connect(splitter, &QSplitter::splitterMoved, this, [this] { placeOutline(true); });
    }
    m_wantedOutlineWidth = outlineInitialWidth;
}

void FolderSplitViewController::followShownSplit(MainSplitViewController* split)
{
    // Only the split now shown may move the outline, so the old one's signal is dropped first.
    // Without a split the outline is placed for a needed width of 0.
    disconnect(m_shownSplitConnection);
    // Queued: the shown split tells of its new needs while its sideboard is still changing.
    if (split)
        m_shownSplitConnection = connect(
            split, &MainSplitViewController::neededWidthChanged, this, [this] { placeOutline(false); },
            Qt::QueuedConnection);
    placeOutline(false);
}

bool FolderSplitViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Placed while the splitter is being resized, as the main split places its sideboard; the
    // splitter then lays the new sizes out itself.
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize)
        placeOutline(false);
    return SplitViewController::eventFilter(watched, event);
}

void FolderSplitViewController::placeOutline(bool adoptOutlineWidth)
{
    auto* splitter = qobject_cast<QSplitter*>(viewIfLoaded());
    if (!splitter || splitter->count() < 2 || m_placingOutline)
        return;
    const QList<int> sizes = splitter->sizes();
    const int outline = sizes.value(0);
    // Only a drag changes the wish: if 240 is wanted and a narrow window squeezes the outline to
    // 180, the next resize still starts from 240. A width of 0 is not taken as a wish.
    if (adoptOutlineWidth && outline > 0)
        m_wantedOutlineWidth = outline;
    const DocumentContainerViewController* pane = documentPane();
    const MainSplitViewController* shown = pane ? pane->childViewController() : nullptr;
    const int width = MainSplitRules::paneWidthBesideMainSplit(splitter->width(), splitter->handleWidth(),
        m_wantedOutlineWidth, outlineMinimumWidth, shown ? shown->neededWidth() : 0);
    // A drag is held where the shown document still has its room.
    if (adoptOutlineWidth)
        m_wantedOutlineWidth = width;
    if (outline == width)
        return;
    // The flag makes a nested call, reached through events while the sizes are applied, return at
    // once.
    m_placingOutline = true;
    // With a splitter 1000 wide, a handle of 2 and an outline of 240, the pane gets 758. The
    // maximum keeps the pane's share from going negative when the splitter is narrower than the
    // outline's width.
    const int total = std::max(splitter->width() - splitter->handleWidth(), width);
    splitter->setSizes({ width, total - width });
    m_placingOutline = false;
}

BinderViewController* FolderSplitViewController::binderViewController() const
{
    const QList<SplitViewItem*> items = splitViewItems();
    return items.isEmpty() ? nullptr
                           : qobject_cast<BinderViewController*>(items.constFirst()->viewController());
}

DocumentContainerViewController* FolderSplitViewController::documentPane() const
{
    const QList<SplitViewItem*> items = splitViewItems();
    return items.isEmpty()
        ? nullptr
        : qobject_cast<DocumentContainerViewController*>(items.constLast()->viewController());
}

void FolderSplitViewController::setRepresentedObject(QObject* object)
{
    SplitViewController::setRepresentedObject(object);
    if (BinderViewController* outline = binderViewController())
        outline->setRepresentedObject(object);
    if (DocumentContainerViewController* pane = documentPane()) {
        pane->setRepresentedObject(object);
        // A null object casts to null and leaves the binder's delegate as it was, which is why
        // windowWillClose() clears the delegate itself.
        auto* folder = qobject_cast<FolderDocument*>(object);
        if (folder && folder->binder())
            folder->binder()->delegate = pane;
    }
}

void FolderSplitViewController::updateTheme()
{
    ThemeController controller;
    controller.loadCurrentTheme();
    m_theme = controller.currentTheme();
    if (FolderSplitView* splitter = folderSplitView())
        splitter->setTheme(m_theme);
}

void FolderSplitViewController::viewWillAppear()
{
    SplitViewController::viewWillAppear();
    updateTheme();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const QPointer<FolderSplitViewController> guard(this);
    // A token of 0 means not observing. Without this removal, appearing twice in a row would leave
    // the first observer registered with its token lost.
    if (m_themeObserver)
        center.removeObserver(m_themeObserver);
    m_themeObserver = center.addObserver(
        NotificationName::documentThemeDidChange(), nullptr, this, [guard](const Notification&) {
            if (guard)
                guard->updateTheme();
        });
    if (m_windowObserver)
        center.removeObserver(m_windowObserver);
    m_windowObserver = 0;
    // Looked up anew at each appearance because the observer is tied to one window; without a
    // window none is added and the token stays 0.
    if (Window* own = window()) {
        m_windowObserver
            = center.addObserver(Window::willCloseNotification(), own, this, [guard](const Notification&) {
                  if (guard)
                      guard->windowWillClose();
              });
    }
}

void FolderSplitViewController::viewWillDisappear()
{
    SplitViewController::viewWillDisappear();
    NotificationCenter::defaultCenter().removeObservers({ &m_themeObserver, &m_windowObserver });
}

void FolderSplitViewController::windowWillClose()
{
    // The outline lets go of the tree before the tree goes.
    if (BinderViewController* outline = binderViewController())
        outline->setBinder(nullptr);
    for (SplitViewItem* item : splitViewItems()) {
        if (ViewController* controller = item->viewController())
            controller->setRepresentedObject(nullptr);
    }
    if (auto* folder = qobject_cast<FolderDocument*>(representedObject())) {
        // Cleared while the folder still leads to the binder, so that the binder keeps no pointer
        // to the pane.
        if (folder->binder())
            folder->binder()->delegate = nullptr;
        folder->setBinder(nullptr);
        folder->controller().removeDocument(folder);
    }
    // Comes last because the folder above is found through representedObject(). The override
    // passes the null on to the outline and the pane again.
    setRepresentedObject(nullptr);
}

} // namespace tw
