#include "app/MainWindowController.h"

#include "app/AppDelegate.h"
#include "app/MainMenuController.h"
#include "app/model/MainWindowGeometry.h"
#include "common/NotificationNames.h"
#include "platform/DocumentBase.h"
#include "platform/UserDefaults.h"
#include "ui/model/Delay.h"
#include "window/MainSplitViewController.h"

#include <QEvent>
#include <QMenuBar>
#include <QPointer>

namespace tw {

namespace {

constexpr double charactersListDelay = 0.1;

} // namespace

const QString& MainWindowController::touchBarCustomizationIdentifier()
{
    static const QString identifier = QStringLiteral("com.fernvaleworks.Tarnwick.touchBar");
    return identifier;
}

const QString& MainWindowController::sidebarItemIdentifier()
{
    static const QString identifier = QStringLiteral("com.fernvaleworks.Tarnwick.TouchBarItem.sidebar");
    return identifier;
}

const QString& MainWindowController::mainItemIdentifier()
{
    static const QString identifier = QStringLiteral("com.fernvaleworks.Tarnwick.TouchBarItem.main");
    return identifier;
}

MainWindowController::MainWindowController(QObject* parent)
    : WindowController(parent)
{
}

MainWindowController::~MainWindowController()
{
    NotificationCenter::defaultCenter().removeObservers(this);
    if (Window* own = windowIfLoaded())
        own->removeEventFilter(this);
}

QMenuBar* MainWindowController::menuBar() const
{
    return m_menuController ? m_menuController->menuBar() : nullptr;
}

void MainWindowController::windowDidLoad()
{
    Window* own = windowIfLoaded();
    if (!own)
        return;
    own->setDelegate(this);
    own->setAttribute(Qt::WA_DeleteOnClose, false);
    if (auto* document = qobject_cast<DocumentBase*>(this->document()))
        own->setTitle(document->displayName());
    NotificationCenter::defaultCenter().addObserver(
        Window::didBecomeMainNotification(), own, this, [this](const Notification&) { saveWindowSize(); });
    own->installEventFilter(this);
    adjustWindowSize();
    centerOnScreen();
    NotificationCenter::defaultCenter().addObserver(NotificationName::updateTouchBars(), nullptr, this,
        [this](const Notification&) { invalidateTouchBars(); });
    m_touchBar = makeTouchBar();
    ++m_touchBarGeneration;

    m_menuController = new MainMenuController(this);
    m_menuController->buildMenuBar(own, qobject_cast<MainSplitViewController*>(contentViewController()));
}

void MainWindowController::adjustWindowSize()
{
    Window* own = windowIfLoaded();
    if (!own)
        return;
    const QSizeF size = MainWindowGeometry::limitedToScreen(
        MainWindowGeometry::requestedSize(UserDefaults::standard()), Window::mainScreenVisibleFrame());
    own->setFrame(QRectF(own->frame().topLeft(), size));
}

void MainWindowController::centerOnScreen()
{
    Window* own = windowIfLoaded();
    const QRectF screen = Window::mainScreenFrame();
    if (!own || screen.isEmpty())
        return;
    own->setFrameOrigin(
        MainWindowGeometry::initialOrigin(own->frame().size(), screen, Window::mainScreenVisibleFrame()));
}

std::unique_ptr<TouchBar> MainWindowController::makeTouchBar() const
{
    auto bar = std::make_unique<TouchBar>();
    bar->customizationIdentifier = touchBarCustomizationIdentifier();
    bar->defaultItemIdentifiers = { sidebarItemIdentifier(), TouchBar::fixedSpaceLarge(),
        mainItemIdentifier(), TouchBar::flexibleSpace(), TouchBar::otherItemsProxy() };
    bar->customizationAllowedItemIdentifiers = { sidebarItemIdentifier(), mainItemIdentifier() };
    return bar;
}

void MainWindowController::invalidateTouchBars()
{
    m_touchBar.reset();
    m_touchBar = makeTouchBar();
    ++m_touchBarGeneration;
}

bool MainWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowIfLoaded() && event->type() == QEvent::Resize)
        saveWindowSize();
    if (watched == windowIfLoaded() && event->type() == QEvent::Show && !m_placedOnScreen) {
        // The window system reports the frame's decoration only once the window is shown, so
        // the frame is sized and placed again then, decoration included.
        m_placedOnScreen = true;
        adjustWindowSize();
        centerOnScreen();
    }
    return WindowController::eventFilter(watched, event);
}

void MainWindowController::saveWindowSize()
{
    // The size itself is stored by the editor after a live resize; here the characters panel
    // follows the front-most window.
    delay(charactersListDelay, [] {
        if (AppDelegate* app = AppDelegate::shared())
            app->updateCharactersList();
    });
}

void MainWindowController::windowWillClose(Window& window)
{
    Q_UNUSED(window)
    if (m_closing)
        return;
    m_closing = true;
    const QPointer<DocumentBase> document = qobject_cast<DocumentBase*>(this->document());
    if (document && !document->isClosed()) {
        // Closing never loses typing: unsaved changes go to the file (or the autosave copy).
        if (document->isDocumentEdited())
            document->autosave(nullptr);
        document->removeWindowController(this);
        if (document->windowControllers().isEmpty())
            document->close();
    }
    deleteLater();
}

} // namespace tw
