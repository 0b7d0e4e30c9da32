#include "window/DocumentContainerViewController.h"

#include "documents/Document.h"
#include "documents/FolderDocument.h"
#include "platform/widgets/Alert.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/AppLog.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "ui/ContainerView.h"
#include "ui/model/ThemeController.h"
#include "window/MainSplitViewController.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace tw {

DocumentContainerViewController::DocumentContainerViewController(QObject* parent)
    : ViewController(parent)
{
    makeSession();
}

DocumentContainerViewController::~DocumentContainerViewController()
{
    if (m_windowObserver)
        NotificationCenter::defaultCenter().removeObserver(m_windowObserver);
    dropDocument(false);
}

void DocumentContainerViewController::makeSession()
{
    m_session = std::make_unique<FolderDocumentSession>(*m_timers);
    connect(m_session.get(), &FolderDocumentSession::autosaveFailed, this, [](const Error& error) {
        qCWarning(appLog) << "The document could not be saved:" << error.localizedDescription;
    });
}

void DocumentContainerViewController::setTimerScheduler(TimerScheduler& timers)
{
    if (m_session && m_session->currentDocument())
        return;
    m_timers.set(&timers);
    makeSession();
}

void DocumentContainerViewController::loadView()
{
    m_backgroundView = new ContainerView;
    m_backgroundView->setObjectName(QStringLiteral("folderDocumentBackground"));
    auto* backgroundLayout = new QVBoxLayout(m_backgroundView);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    m_containerView = new QWidget;
    m_containerView->setObjectName(QStringLiteral("folderDocumentContainer"));
    auto* containerLayout = new QVBoxLayout(m_containerView);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    backgroundLayout->addWidget(m_containerView);
    setView(m_backgroundView);
}

ContainerView* DocumentContainerViewController::backgroundView()
{
    view();
    return m_backgroundView;
}

QWidget* DocumentContainerViewController::containerView()
{
    view();
    return m_containerView;
}

MainSplitViewController* DocumentContainerViewController::childViewController() const
{
    return m_childViewController.data();
}

Document* DocumentContainerViewController::currentDocument() const
{
    return m_session ? m_session->currentDocument() : nullptr;
}

void DocumentContainerViewController::setRepresentedObject(QObject* object)
{
    ViewController::setRepresentedObject(object);
    if (auto* folder = qobject_cast<FolderDocument*>(object))
        m_theme = ThemeController::forDocument(*folder)->currentTheme();
}

WindowController* DocumentContainerViewController::windowController() const
{
    // The window's controller is its delegate (the folder window controller makes itself so).
    Window* own = window();
    return own ? qobject_cast<WindowController*>(own->delegate()) : nullptr;
}

void DocumentContainerViewController::loadDocument(Binder& binder, BinderItem* item)
{
    FolderDocumentSession::SwitchResult result = m_session->switchTo(binder, item);
    if (!result.switched) {
        if (!result.error.isNull())
            showError(result.error);
        return;
    }
    loadContainer();
    // The previous document goes once its controller is off the pane (clearContainer).
    if (result.previous)
        result.previous.release()->deleteLater();
}

void DocumentContainerViewController::loadContainer()
{
    view();
    std::unique_ptr<MainSplitViewController> made
        = SceneRegistry::shared().instantiateController<MainSplitViewController>(
            QStringLiteral("Document"), QStringLiteral("Main Split View Controller"));
    if (!made)
        return;
    MainSplitViewController* child = made.release();
    child->setRepresentedObject(currentDocument());
    addChildViewController(child);
    QWidget* childView = child->view();

    // A picture of the previous document covers the pane while the new one is laid out.
    m_lastSwitchUsedSnapshot = false;
    if (m_childViewController && m_childViewController->viewIfLoaded()) {
        QWidget* oldView = m_childViewController->viewIfLoaded();
        if (!oldView->size().isEmpty()) {
            const QPixmap picture = oldView->grab();
            if (!picture.isNull()) {
                auto* mask = new QLabel(m_backgroundView);
                mask->setPixmap(picture);
                mask->setGeometry(m_backgroundView->rect());
                mask->show();
                m_maskImageView = mask;
                m_lastSwitchUsedSnapshot = true;
            }
        }
    }

    m_containerView->hide();
    m_containerView->layout()->addWidget(childView);
    clearContainer();
    if (WindowController* controller = windowController()) {
        controller->setDocument(currentDocument());
        if (Document* shown = currentDocument())
            shown->addWindowController(controller);
    }
    m_childViewController = child;
    m_containerView->show();
    childView->show();
    if (m_maskImageView)
        m_maskImageView->deleteLater();
    m_maskImageView = nullptr;
    Q_EMIT childViewControllerChanged(child);
}

void DocumentContainerViewController::clearContainer()
{
    if (WindowController* controller = windowController()) {
        if (auto* shown = qobject_cast<DocumentBase*>(controller->document()))
            shown->removeWindowController(controller);
        controller->setDocument(nullptr);
    }
    MainSplitViewController* previous = m_childViewController.data();
    m_childViewController = nullptr;
    if (!previous)
        return;
    if (QWidget* oldView = previous->viewIfLoaded()) {
        oldView->hide();
        if (m_containerView)
            m_containerView->layout()->removeWidget(oldView);
    }
    removeChildViewController(previous);
    previous->setRepresentedObject(nullptr);
    previous->deleteLater();
}

void DocumentContainerViewController::saveDocument()
{
    Document* shown = currentDocument();
    if (!shown)
        return;
    Error error;
    if (!shown->save(&error))
        showError(error);
}

void DocumentContainerViewController::releaseDocument()
{
    dropDocument(true);
}

void DocumentContainerViewController::dropDocument(bool notify)
{
    if (!m_session)
        return;
    m_session->stop();
    const bool hadChild = !m_childViewController.isNull();
    clearContainer();
    Error error;
    std::unique_ptr<Document> released = m_session->takeCurrentDocument(&error);
    if (!error.isNull())
        qCWarning(appLog) << "The document could not be saved:" << error.localizedDescription;
    if (released)
        released.release()->deleteLater();
    if (notify && hadChild)
        Q_EMIT childViewControllerChanged(nullptr);
}

void DocumentContainerViewController::showError(const Error& error)
{
    AlertPresenter::shared().beginSheet(Alert::fromError(error), window(), {});
}

void DocumentContainerViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    backgroundView()->setBackgroundColor(m_theme->backgroundColor());
    m_session->start();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (m_windowObserver)
        center.removeObserver(m_windowObserver);
    m_windowObserver = 0;
    if (Window* own = window()) {
        const QPointer<DocumentContainerViewController> guard(this);
        m_windowObserver = center.addObserver(
            Window::willCloseNotification(), own, this, [guard](const Notification& notification) {
                if (guard)
                    guard->windowWillClose(notification);
            });
    }
}

void DocumentContainerViewController::viewWillDisappear()
{
    ViewController::viewWillDisappear();
    m_session->stop();
    if (m_windowObserver)
        NotificationCenter::defaultCenter().removeObserver(m_windowObserver);
    m_windowObserver = 0;
}

void DocumentContainerViewController::windowWillClose(const Notification&)
{
    // The embedded controllers still record their state in the document (the sideboard's
    // width) after this; the window controller calls releaseDocument() once they have.
    m_session->saveCurrentIfNeeded();
    if (WindowController* controller = windowController()) {
        if (auto* shown = qobject_cast<DocumentBase*>(controller->document()))
            shown->removeWindowController(controller);
        controller->setDocument(nullptr);
    }
    setRepresentedObject(nullptr);
}

} // namespace tw
