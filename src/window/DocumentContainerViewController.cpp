/*
 * Shows one document at a time in a pane: a session holds, loads and saves it, and a child
 * controller displays it. loadDocument() has the session switch; then loadContainer() puts in the
 * new child, clearContainer() takes out the old one, and the previous document is deleted last.
 * The session sends its questions back here, where they become sheets whose answers return through
 * callbacks, perhaps much later, so callbacks that use this object hold it by a QPointer. At
 * closing, shouldCloseWindow() comes first, then windowWillClose(), then releaseDocument().
 */
#include "window/DocumentContainerViewController.h"

#include "documents/Document.h"
#include "documents/FolderDocument.h"
#include "platform/DocumentController.h"
#include "platform/Error.h"
#include "platform/Sentences.h"
#include "platform/widgets/Alert.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/AppLog.h"
#include "platform/widgets/SavePanel.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "ui/ContainerView.h"
#include "ui/model/ThemeController.h"
#include "window/MainSplitViewController.h"
#include "window/PlainTextSaveQuestion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace tw {

DocumentContainerViewController::DocumentContainerViewController(QObject* parent)
    : ViewController(parent)
{
    makeSession();
    // The application may end without closing this window: what is typed is written first.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            // This writes without questions. A failure, or a copy kept beside an untouched file,
            // goes to the log alone, because notify is false.
            Error error;
            QString copyPath;
            if (Document* shown = currentDocument(); shown && shown->isDocumentEdited()
                && (!m_session->writeCurrentWithoutAsking(&error, &copyPath) || !copyPath.isEmpty()))
                tellKeptCopy(*shown, error, copyPath, false);
        });
}

DocumentContainerViewController::~DocumentContainerViewController()
{
    if (m_windowObserver)
        NotificationCenter::defaultCenter().removeObserver(m_windowObserver);
    // False keeps the signals and the alert out of destruction.
    dropDocument(false);
}

void DocumentContainerViewController::makeSession()
{
    m_session = std::make_unique<FolderDocumentSession>(*m_timers);
    m_session->setQuestions(this);
    connect(m_session.get(), &FolderDocumentSession::autosaveFailed, this, [](const Error& error) {
        qCWarning(appLog) << "The document could not be saved:" << error.localizedDescription;
    });
}

void DocumentContainerViewController::setTimerScheduler(TimerScheduler& timers)
{
    // The session is made anew for the new timers, and a document held by the old one would be
    // lost with it, so the call has no effect once a document is there.
    if (m_session && m_session->currentDocument())
        return;
    // Read before makeSession() replaces the session that is running, so that the new one can be
    // started in its place.
    const bool running = isAutosaving();
    m_timers.set(&timers);
    makeSession();
    if (running)
        m_session->start();
}

void DocumentContainerViewController::loadView()
{
    // Two nested widgets are needed: the outer one carries the background colour and the covering
    // picture, while the inner one holds the child's view and is hidden during a switch.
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
    // Null or another kind of object keeps the last theme, so m_theme still serves after
    // windowWillClose() has cleared the represented object.
    if (auto* folder = qobject_cast<FolderDocument*>(object))
        m_theme = ThemeController::forDocument(*folder)->currentTheme();
}

WindowController* DocumentContainerViewController::windowController() const
{
    // The window's controller is its delegate (the folder window controller makes itself so).
    Window* own = window();
    // Null when the view lies in no window or the delegate is of another kind; callers check for
    // it.
    return own ? qobject_cast<WindowController*>(own->delegate()) : nullptr;
}

const BinderItem* DocumentContainerViewController::currentItem() const
{
    return m_session ? m_session->currentItem() : nullptr;
}

void DocumentContainerViewController::loadDocument(Binder& binder, BinderItem* item)
{
    // The session may answer only after a question to the user, and this controller may be gone by
    // then.
    const QPointer<DocumentContainerViewController> guard(this);
    m_session->switchTo(binder, item, [guard](FolderDocumentSession::SwitchResult result) {
        if (!guard)
            return;
        if (result.switched) {
            guard->loadContainer();
            // The previous document goes once its controller is off the pane (clearContainer).
            if (result.previous)
                result.previous.release()->deleteLater();
        } else if (!result.error.isNull()) {
            guard->showError(result.error);
        }
        // Sent whether the switch worked, failed or was given up, so that the outline goes back to
        // what the pane shows. With A shown and B failing to load, the signal carries A again.
        Q_EMIT guard->shownItemChanged(guard->currentItem());
    });
    // While a question is open the outline shows the file the question is about.
    if (guard && guard->isAsking())
        Q_EMIT guard->shownItemChanged(guard->currentItem());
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
    // The document is set before view() is called, so the child has it when its view is built.
    child->setRepresentedObject(currentDocument());
    addChildViewController(child);
    QWidget* childView = child->view();

    // A picture of the previous document covers the pane while the new one is laid out.
    m_lastSwitchUsedSnapshot = false;
    if (m_childViewController && m_childViewController->viewIfLoaded()) {
        QWidget* oldView = m_childViewController->viewIfLoaded();
        // A view without a size gives no picture; the switch then goes on without a cover.
        if (!oldView->size().isEmpty()) {
            const QPixmap picture = oldView->grab();
            if (!picture.isNull()) {
                // The label is a child of the background, not of the container, which is hidden
                // below and would hide the label too.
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
    // This must come before m_childViewController gets the new child, since clearContainer()
    // removes whatever that member points to. It also takes the document from the window
    // controller, so the new one is set afterwards.
    clearContainer();
    if (WindowController* controller = windowController()) {
        // The link goes both ways: the controller knows its document, and the document lists the
        // controller.
        controller->setDocument(currentDocument());
        if (Document* shown = currentDocument())
            shown->addWindowController(controller);
    }
    m_childViewController = child;
    m_containerView->show();
    childView->show();
    // The cover goes when control is back in the event loop, after the new view has been shown.
    if (m_maskImageView)
        m_maskImageView->deleteLater();
    m_maskImageView = nullptr;
    Q_EMIT childViewControllerChanged(child);
}

void DocumentContainerViewController::clearContainer()
{
    // The document is taken from the window controller, not from currentDocument(): during a
    // switch the session already holds the new document, and it is the old one that must lose its
    // controller.
    if (WindowController* controller = windowController()) {
        if (auto* shown = qobject_cast<DocumentBase*>(controller->document()))
            shown->removeWindowController(controller);
        controller->setDocument(nullptr);
    }
    MainSplitViewController* previous = m_childViewController.data();
    // Cleared before the teardown, so code reached from it finds no child instead of one that is
    // half removed.
    m_childViewController = nullptr;
    if (!previous)
        return;
    // viewIfLoaded() avoids building a view merely to remove it.
    if (QWidget* oldView = previous->viewIfLoaded()) {
        oldView->hide();
        if (m_containerView)
            m_containerView->layout()->removeWidget(oldView);
    }
    removeChildViewController(previous);
    // The child lets go of the document now, though it is deleted later; the document may be
    // deleted soon after.
    previous->setRepresentedObject(nullptr);
    previous->deleteLater();
}

void DocumentContainerViewController::saveDocument()
{
    m_session->saveCurrent();
}

bool DocumentContainerViewController::shouldCloseWindow(Window& window)
{
    // Approval was given by an earlier round through this method, or there is no document to ask
    // about.
    if (m_closeApproved || !currentDocument())
        return true;
    // A question is already open, and its answer must come before the window can close.
    if (isAsking())
        return false;
    // The answer may come at once (a file written without a question) or later, from an alert.
    struct Answer {
        bool asking = true;
        bool answered = false;
        bool mayClose = false;
    };
    // Shared with the callback, which may run after this method has returned and its locals are
    // gone.
    const auto answer = std::make_shared<Answer>();
    const QPointer<DocumentContainerViewController> guard(this);
    const QPointer<Window> windowGuard(&window);
    m_session->prepareToLeave([guard, windowGuard, answer](bool mayClose) {
        // While prepareToLeave() is still running, the answer is only noted and becomes the return
        // value below; closing from here would start a second close inside the first.
        if (answer->asking) {
            answer->answered = true;
            answer->mayClose = mayClose;
            return;
        }
        if (guard && windowGuard && mayClose) {
            // For a late answer, this method has already returned false. With the approval set
            // first, the close started here gets true from the first check and asks nothing again.
            guard->m_closeApproved = true;
            windowGuard->performClose();
        }
    });
    answer->asking = false;
    // No answer yet counts as no: the window stays open, and the callback closes it if the user
    // agrees.
    return answer->answered && answer->mayClose;
}

void DocumentContainerViewController::prepareToClose(std::function<void(bool mayClose)> done)
{
    m_session->prepareToLeave(std::move(done));
}

bool DocumentContainerViewController::writeWithoutAsking(Error* error, QString* copyPath)
{
    return m_session->writeCurrentWithoutAsking(error, copyPath);
}

void DocumentContainerViewController::releaseDocument()
{
    dropDocument(true);
}

// Takes the document out of the session and deletes it later; the destructor and releaseDocument()
// both end here. A second call finds no child and no document and so sends no signals.
void DocumentContainerViewController::dropDocument(bool notify)
{
    if (!m_session)
        return;
    m_session->stop();
    // Read now because clearContainer() resets the member.
    const bool hadChild = !m_childViewController.isNull();
    // The child leaves before the document is taken from the session, so no view is left on a
    // document about to go.
    clearContainer();
    Error error;
    QString copyPath;
    std::unique_ptr<Document> released = m_session->takeCurrentDocument(&error, &copyPath);
    // A document may come back together with an error or the path of a copy. The message needs its
    // display name, so it is told before the document is handed over for deletion.
    if (released && (!error.isNull() || !copyPath.isEmpty()))
        tellKeptCopy(*released, error, copyPath, notify);
    if (released)
        released.release()->deleteLater();
    // Listeners hear of the empty pane only if there was a child to lose.
    if (notify && hadChild) {
        Q_EMIT childViewControllerChanged(nullptr);
        Q_EMIT shownItemChanged(nullptr);
    }
}

void DocumentContainerViewController::tellKeptCopy(
    const Document& document, const Error& error, const QString& copyPath, bool notify)
{
    Alert alert;
    alert.style = Alert::Style::Critical;
    alert.messageText = saveFailedMessage(document.displayName());
    // Without a copy the error is the only thing to tell; with one, the user needs to know where
    // the changes are.
    alert.informativeText = copyPath.isEmpty()
        ? error.localizedDescription
        : tr("The file was left as it was; the changes made here are kept in “%1” and open as an "
             "untitled document at the next start.")
              .arg(QDir::toNativeSeparators(copyPath));
    // Logged in either case, so that the message is kept when no alert is shown.
    qCWarning(appLog).noquote() << alert.messageText << alert.informativeText;
    // The window is gone: the alert stands on its own.
    if (notify)
        AlertPresenter::shared().beginSheet(alert, nullptr, [](int) {});
}

QString DocumentContainerViewController::outsideChangeMessage(const QString& displayName)
{
    return tr("The file of the document “%1” was changed by another application.").arg(displayName);
}

QString DocumentContainerViewController::keepThisVersionButtonTitle()
{
    return tr("Keep This Version");
}

QString DocumentContainerViewController::loadVersionOnDiskButtonTitle()
{
    return tr("Load Version on Disk");
}

// One headline for tellKeptCopy(), askAboutFailedSave() and tellFailure(), so that a failed save
// reads the same in each.
QString DocumentContainerViewController::saveFailedMessage(const QString& displayName)
{
    return tr("The document “%1” could not be saved.").arg(displayName);
}

QString DocumentContainerViewController::saveAsButtonTitle()
{
    return tr("Save As…");
}

QString DocumentContainerViewController::dontSaveButtonTitle()
{
    return tr("Don't Save");
}

QString DocumentContainerViewController::cancelButtonTitle()
{
    return tr("Cancel");
}

void DocumentContainerViewController::askAboutOutsideChange(
    Document& document, std::function<void(OutsideChangeAnswer answer)> answer)
{
    Alert alert;
    alert.messageText = outsideChangeMessage(document.displayName());
    alert.informativeText = tr("This document has changes that are not saved. Keep this version to save "
                               "it over the file, or load the version on disk and lose the changes made "
                               "here.");
    alert.buttonTitles = { keepThisVersionButtonTitle(), loadVersionOnDiskButtonTitle() };
    // Responses count up from firstButtonReturn in the order of buttonTitles: the first is Keep
    // This Version, the next is Load Version on Disk. Any other response is Dismissed, so neither
    // version is picked by accident. The document is not captured, as it may be gone when the
    // answer comes.
    AlertPresenter::shared().beginSheet(alert, window(), [answer](int response) {
        if (response == Alert::firstButtonReturn)
            answer(OutsideChangeAnswer::KeepThisVersion);
        else if (response == Alert::firstButtonReturn + 1)
            answer(OutsideChangeAnswer::LoadVersionOnDisk);
        else
            answer(OutsideChangeAnswer::Dismissed);
    });
}

void DocumentContainerViewController::askAboutFailedSave(
    Document& document, const Error& error, std::function<void(FailedSaveAnswer answer)> answer)
{
    Alert alert;
    alert.style = Alert::Style::Critical;
    alert.messageText = saveFailedMessage(document.displayName());
    alert.informativeText
        = Sentences::join({ error.localizedDescription.isEmpty() ? tr("The file could not be written.")
                                                                 : error.localizedDescription,
            tr("Save it under another name, or let the changes made here go.") });
    // The order fixes the mapping below: Save As is the first response and Don't Save the second.
    // Cancel, the third, shares its branch with any other response, so an alert that ends in some
    // other way does not drop changes.
    alert.buttonTitles = { saveAsButtonTitle(), dontSaveButtonTitle(), cancelButtonTitle() };
    AlertPresenter::shared().beginSheet(alert, window(), [answer](int response) {
        if (response == Alert::firstButtonReturn)
            answer(FailedSaveAnswer::SaveAs);
        else if (response == Alert::firstButtonReturn + 1)
            answer(FailedSaveAnswer::DontSave);
        else
            answer(FailedSaveAnswer::Cancel);
    });
}

void DocumentContainerViewController::chooseSavePath(
    Document& document, std::function<void(const std::optional<QString>& path)> chosen)
{
    SavePanel::Request request;
    request.setTypeExtensions(document.controller().extensionsForType(document.fileType()));
    // When the type offers no extension, the file's own is used; suffix() gives the part after the
    // last dot, so "scene.txt" gives "txt".
    if (request.allowedExtension.isEmpty())
        request.allowedExtension = QFileInfo(document.filePath()).suffix();
    request.nameFieldValue = document.displayName();
    // The panel stays open while the user chooses, and the document or the window may go in that
    // time.
    const QPointer<Document> guard(&document);
    const QPointer<QWidget> windowGuard(window());
    SavePanel::begin(request, window(),
        [guard, windowGuard, chosen = std::move(chosen)](const std::optional<QString>& path) {
            // The callback is still called when nothing was chosen, so that whoever waits for the
            // path can end its work.
            if (!guard || !path || path->isEmpty()) {
                chosen(path);
                return;
            }
            // A package going into a plain-text file asks first, as the document window's Save
            // As does; Cancel writes nothing.
            PlainTextSaveQuestion::ask(*guard, *path, windowGuard,
                [chosen, path](bool writeAsText) { chosen(writeAsText ? path : std::nullopt); });
        });
}

// Only tells; there is nothing to answer, so the response is ignored. A failed reload has its own
// headline and also says what becomes of the document.
void DocumentContainerViewController::tellFailure(Document& document, Failure failure, const Error& error)
{
    Alert alert;
    alert.style = Alert::Style::Critical;
    alert.messageText = failure == Failure::Reload
        ? tr("The changed file of the document “%1” could not be read.").arg(document.displayName())
        : saveFailedMessage(document.displayName());
    alert.informativeText = Sentences::join({ error.localizedDescription,
        failure == Failure::Reload ? tr("The document keeps what it shows; it is not saved over the file.")
                                   : QString() });
    AlertPresenter::shared().beginSheet(alert, window(), [](int) {});
}

void DocumentContainerViewController::showError(const Error& error)
{
    AlertPresenter::shared().beginSheet(Alert::fromError(error), window(), {});
}

void DocumentContainerViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    // An approval holds for one closing; a window shown again has to ask anew.
    m_closeApproved = false;
    backgroundView()->setBackgroundColor(m_theme->backgroundColor());
    // The session runs while the view is on screen; viewWillDisappear() stops it.
    m_session->start();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The view may appear twice in a row; dropping the old observer keeps windowWillClose() from
    // running twice for one closing.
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
    // Zero means no observer, so the destructor does not remove it again.
    m_windowObserver = 0;
}

void DocumentContainerViewController::windowWillClose(const Notification&)
{
    // The embedded controllers still record their state in the document (the sideboard's
    // width) after this; the window controller writes it back (releaseDocument()) once they
    // have.
    if (WindowController* controller = windowController()) {
        // Both directions of the link are cut here, but the session keeps the document alive until
        // releaseDocument().
        if (auto* shown = qobject_cast<DocumentBase*>(controller->document()))
            shown->removeWindowController(controller);
        controller->setDocument(nullptr);
    }
    setRepresentedObject(nullptr);
}

} // namespace tw
