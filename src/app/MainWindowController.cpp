#include "app/MainWindowController.h"

#include "app/AppDelegate.h"
#include "app/DocumentSaving.h"
#include "app/MainMenuController.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/DocumentBase.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "sideboard/SideboardViewController.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/MainTabViewController.h"
#include "window/TouchBarManager.h"
#include "window/model/MainWindowGeometry.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>

namespace tw {

const QString& MainWindowController::touchBarCustomizationIdentifier()
{
    return TouchBarManager::touchBarCustomizationIdentifier();
}

const QString& MainWindowController::sidebarItemIdentifier()
{
    return TouchBarManager::sidebarItem();
}

const QString& MainWindowController::mainItemIdentifier()
{
    return TouchBarManager::mainItem();
}

MainWindowController::MainWindowController(QObject* parent)
    : DocumentWindowBase(parent)
{
}

MainWindowController::~MainWindowController()
{
    NotificationCenter::defaultCenter().removeObservers(this);
}

QMenuBar* MainWindowController::menuBar() const
{
    MainMenuController* menus = menuController();
    return menus ? menus->menuBar() : nullptr;
}

void MainWindowController::windowDidLoad()
{
    Window* own = adoptWindow();
    if (!own)
        return;
    if (auto* document = qobject_cast<DocumentBase*>(this->document())) {
        connect(document, &DocumentBase::displayNameChanged, this, &MainWindowController::updateTitle);
        connect(document, &DocumentBase::savedToFile, this, [this] { m_toldAutosaveFailure.clear(); });
        connect(document, &DocumentBase::reloadedFromDisk, this, [this] { m_toldAutosaveFailure.clear(); });
        connect(document, &DocumentBase::documentEditedChanged, this, &MainWindowController::updateTitle);
        connect(document, &DocumentBase::autosaveFailed, this, [this](const Error& error) {
            auto* failed = qobject_cast<DocumentBase*>(this->document());
            if (!failed || m_autosaveAlertOpen)
                return;
            // A failure told once is not told again after every pause: only when its cause
            // changed (another reason) or after the document was written meanwhile.
            const QString cause
                = error.domain + u'/' + QString::number(error.code) + u'/' + error.localizedDescription;
            if (cause == m_toldAutosaveFailure)
                return;
            m_toldAutosaveFailure = cause;
            // One alert at a time: typing on keeps failing the same way until it is answered.
            m_autosaveAlertOpen = true;
            const Alert alert = DocumentSaving::saveFailureAlert(*failed, error);
            const QPointer<MainWindowController> guard(this);
            AlertPresenter::shared().beginSheet(alert, windowIfLoaded(), [guard](int) {
                if (guard)
                    guard->m_autosaveAlertOpen = false;
            });
        });
    }
    updateTitle();
    NotificationCenter::defaultCenter().addObserver(
        Window::didBecomeMainNotification(), own, this, [this](const Notification&) { saveWindowSize(); });
    own->setMinimumSize(MainWindowGeometry::minimumWidth, MainWindowGeometry::minimumHeight);
    placeWindow();
    makeTouchBarManager([this] { return qobject_cast<MainSplitViewController*>(contentViewController()); });
    NotificationCenter::defaultCenter().addObserver(NotificationName::updateTouchBars(), nullptr, this,
        [this](const Notification&) { invalidateTouchBars(); });
    m_touchBar = makeTouchBar();
    ++m_touchBarGeneration;

    buildMenuBar(qobject_cast<MainSplitViewController*>(contentViewController()));
}

void MainWindowController::centerOnScreen()
{
    Window* own = windowIfLoaded();
    const QRectF screen = Window::mainScreenFrame();
    if (!own || screen.isEmpty())
        return;
    // A new window steps aside from any document window it would cover exactly.
    QList<QPointF> taken;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* other = qobject_cast<Window*>(widget);
        if (other && other != own && other->isVisible()
            && qobject_cast<MainWindowController*>(other->delegate()))
            taken.append(other->frame().topLeft());
    }
    const QRectF visible = Window::mainScreenVisibleFrame();
    const QSizeF size = own->frame().size();
    own->setFrameOrigin(MainWindowGeometry::cascadedOrigin(
        MainWindowGeometry::initialOrigin(size, screen, visible), size, taken, visible));
}

MainTabViewController* MainWindowController::mainTabViewController() const
{
    const auto* split = qobject_cast<MainSplitViewController*>(contentViewController());
    const MainContainerViewController* container = split ? split->mainContainer() : nullptr;
    return container ? qobject_cast<MainTabViewController*>(container->tabViewController()) : nullptr;
}

SideboardViewController* MainWindowController::sideboardViewController() const
{
    const auto* split = qobject_cast<MainSplitViewController*>(contentViewController());
    const SplitViewItem* item = split ? split->sidebarItem() : nullptr;
    return item ? qobject_cast<SideboardViewController*>(item->viewController()) : nullptr;
}

std::unique_ptr<TouchBar> MainWindowController::makeTouchBar() const
{
    const QStringList items = { sidebarItemIdentifier(), TouchBar::fixedSpaceLarge(), mainItemIdentifier(),
        TouchBar::flexibleSpace(), TouchBar::otherItemsProxy() };
    const QStringList customizable = { sidebarItemIdentifier(), mainItemIdentifier() };
    TouchBarManager* manager = touchBarManager();
    if (!manager) {
        auto bar = std::make_unique<TouchBar>();
        bar->customizationIdentifier = touchBarCustomizationIdentifier();
        bar->defaultItemIdentifiers = items;
        bar->customizationAllowedItemIdentifiers = customizable;
        return bar;
    }
    // The segments show the tab and the sideboard panel this window shows now.
    if (const MainTabViewController* tabs = mainTabViewController())
        manager->setEditButtonIsActive(tabs->selectedTabViewItemIndex() != 1);
    if (const SideboardViewController* sideboard = sideboardViewController();
        sideboard && sideboard->selectedIndex() >= 0)
        manager->setSelectedSidebarIndex(sideboard->selectedIndex());
    return manager->makeTouchBar(items, customizable);
}

void MainWindowController::invalidateTouchBars()
{
    m_touchBar.reset();
    m_touchBar = makeTouchBar();
    ++m_touchBarGeneration;
}

bool MainWindowController::eventFilter(QObject* watched, QEvent* event)
{
    Window* own = windowIfLoaded();
    if (watched == own && event->type() == QEvent::Show)
        m_sizeRecorder.windowShown();
    if (watched == own && event->type() == QEvent::Resize) {
        saveWindowSize();
        // Only a change of the content is the user's resize; its frame is what is stored.
        if (isPlacedOnScreen() && own->size() != sizeSetHere()) {
            const QSize decoration = own->frameGeometry().size() - own->size();
            m_sizeRecorder.windowResized(own->frame().size(), own->isFullScreen() || own->isMaximized(),
                QSizeF(own->minimumSize() + decoration));
        }
    }
    if (watched == own && event->type() == QEvent::KeyPress) {
        // Reached only by an Escape that the focused view left unused (an open completion list
        // or a find bar takes its own).
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* split = qobject_cast<MainSplitViewController*>(contentViewController());
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && own->isFullScreen() && split
            && split->mainContainer()) {
            split->mainContainer()->cancelOperation();
            return true;
        }
    }
    // The first show places the window again.
    return DocumentWindowBase::eventFilter(watched, event);
}

void MainWindowController::saveWindowSize()
{
    // The size itself is stored by the editor after a live resize; here the characters panel
    // follows the front-most window.
    AppDelegate::updateCharactersListShortly();
}

void MainWindowController::updateTitle()
{
    Window* own = windowIfLoaded();
    auto* document = qobject_cast<DocumentBase*>(this->document());
    if (own && document)
        own->setTitle(DocumentSaving::windowTitle(document->displayName(), document->isDocumentEdited()));
}

bool MainWindowController::windowShouldClose(Window& window)
{
    auto* document = qobject_cast<DocumentBase*>(this->document());
    if (m_closeApproved || !document || document->isClosed() || !document->isDocumentEdited())
        return true;
    if (m_closeQuestionOpen)
        return false;
    m_closeQuestionOpen = true;
    const QPointer<MainWindowController> guard(this);
    const QPointer<Window> windowGuard(&window);
    // The answer may come at once (a file written without a question) or later, from an alert.
    struct Answer {
        bool asking = true;
        bool answered = false;
        bool mayClose = false;
    };
    const auto answer = std::make_shared<Answer>();
    DocumentSaving::prepareToClose(
        *document, &window, [guard, windowGuard, answer](DocumentSaving::Outcome outcome) {
            const bool mayClose
                = outcome == DocumentSaving::Outcome::Saved || outcome == DocumentSaving::Outcome::Discarded;
            if (answer->asking) {
                answer->answered = true;
                answer->mayClose = mayClose;
                return;
            }
            if (!guard)
                return;
            guard->m_closeQuestionOpen = false;
            if (mayClose && windowGuard) {
                guard->m_closeApproved = true;
                guard->m_changesDiscarded = outcome == DocumentSaving::Outcome::Discarded;
                windowGuard->performClose();
            }
        });
    answer->asking = false;
    if (answer->answered) {
        m_closeQuestionOpen = false;
        return answer->mayClose;
    }
    return false;
}

void MainWindowController::windowWillClose(Window& window)
{
    Q_UNUSED(window)
    if (!beginClosing())
        return;
    const QPointer<DocumentBase> document = qobject_cast<DocumentBase*>(this->document());
    if (document && !document->isClosed()) {
        // Closing never loses typing: unsaved changes go to the file (or the autosave copy).
        // What could not be written is said, once, after the window has gone. A document whose
        // state the window's close already released was written then; a later mark (the
        // sideboard width recorded as the split goes) has nothing left to write.
        const auto* released = qobject_cast<Document*>(document.data());
        Error error;
        if (document->isDocumentEdited() && !(released && !released->textStorage())
            && !document->autosave(&error) && !m_changesDiscarded)
            DocumentSaving::reportFailure(*document, error, nullptr);
        releaseDocument(*document);
    }
    deleteLater();
}

} // namespace tw
