#pragma once

#include "documents/Binder.h"
#include "platform/NotificationCenter.h"
#include "platform/SchedulerHolder.h"
#include "platform/widgets/ViewController.h"
#include "ui/model/Theme.h"
#include "window/model/FolderDocumentSession.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace tw {

class ContainerView;
class Document;
class MainSplitViewController;
class Window;
class WindowController;

// The right side of a folder window: the file chosen in the binder outline, shown as a whole
// document in the same split view a document window has (scene "Document" / "Main Split View
// Controller"). It is the binder's delegate.
//
// The pane owns the shown document through FolderDocumentSession, which decides when it is
// written back and what is asked first; the pane only shows the questions (alerts and the save
// panel on its window) and swaps the embedded controller. Choosing a file opens it first; only
// once the shown document may go (written, or let go by the user's answer) is the new one
// embedded and the old one let go. A file that is gone or cannot be read leaves the pane as it
// was and shows the binder's error in an alert on the window. While the pane is on screen its
// document is saved every 6 seconds. The outline always shows the file the pane shows
// (shownItemChanged): a switch that is refused or waits for an answer puts it back.
//
// Closing the window asks as a switch does (shouldCloseWindow). While a document is shown the
// folder window's controller treats it as its document (and is listed among the document's
// window controllers), so the export commands, Save as PDF included, find the folder window.
// When the window closes the document is detached from the window controller and, once every
// close-time handler has run, written back without questions and released
// (releaseDocument). Main thread only.
class DocumentContainerViewController : public ViewController,
                                        public BinderDelegate,
                                        public FolderDocumentQuestions {
    Q_OBJECT

public:
    explicit DocumentContainerViewController(QObject* parent = nullptr);
    ~DocumentContainerViewController() override;

    void setRepresentedObject(QObject* object) override;

    // Replaces the scheduler of the save timer (tests); call before a document is shown.
    void setTimerScheduler(TimerScheduler& timers);

    // BinderDelegate.
    void loadDocument(Binder& binder, BinderItem* item) override;

    Document* currentDocument() const;
    MainSplitViewController* childViewController() const;
    const std::shared_ptr<Theme>& theme() const { return m_theme; }
    ContainerView* backgroundView();
    QWidget* containerView();
    // Whether the last switch covered the pane with a picture of the previous document.
    bool lastSwitchUsedSnapshot() const { return m_lastSwitchUsedSnapshot; }
    bool isAutosaving() const { return m_session && m_session->isRunning(); }

    const BinderItem* currentItem() const;
    // True while a question about the shown document is open.
    bool isAsking() const { return m_session && m_session->isAsking(); }

    // Saves the shown document to its file (File > Save); an outside change is asked about
    // first, a failure is shown in an alert.
    void saveDocument();

    // Asked by the window's controller before a close the user asked for: true when the window
    // may close now. Otherwise the pane asks about the shown document and, when the answers let
    // it go, closes `window` again itself.
    bool shouldCloseWindow(Window& window);
    // Makes the shown document ready to go, asking as a close does; `done` gets true when it may
    // go (for a road that closes the window by other means).
    void prepareToClose(std::function<void(bool mayClose)> done);
    // Puts what is typed in the shown document into its file, or, where writing the file would
    // lose something (see FolderDocumentSession::writeWithoutAsking), into a copy in the
    // autosave folder; asks nothing. True when the text is in one of them.
    bool writeWithoutAsking(Error* error = nullptr, QString* copyPath = nullptr);

    // Writes the shown document back without asking (above), takes its controller off the pane
    // and lets the document go; a copy kept or a failure is told. The window controller calls
    // this when the folder window closes.
    void releaseDocument();

    // FolderDocumentQuestions, shown on the pane's window.
    void askAboutOutsideChange(
        Document& document, std::function<void(OutsideChangeAnswer answer)> answer) override;
    void askAboutFailedSave(
        Document& document, const Error& error, std::function<void(FailedSaveAnswer answer)> answer) override;
    void chooseSavePath(
        Document& document, std::function<void(const std::optional<QString>& path)> chosen) override;
    void tellFailure(Document& document, Failure failure, const Error& error) override;

    // The texts of the questions.
    static QString outsideChangeMessage(const QString& displayName);
    static QString keepThisVersionButtonTitle(); // "Keep This Version"
    static QString loadVersionOnDiskButtonTitle(); // "Load Version on Disk"
    static QString saveFailedMessage(const QString& displayName);
    static QString saveAsButtonTitle(); // "Save As…"
    static QString dontSaveButtonTitle(); // "Don't Save"
    static QString cancelButtonTitle(); // "Cancel"

    void viewWillAppear() override;
    void viewWillDisappear() override;

Q_SIGNALS:
    // The embedded controller changed (none once the pane is emptied).
    void childViewControllerChanged(MainSplitViewController* controller);
    // The binder item of the file shown (none when nothing is); sent after every switch, and
    // after every choice that did not (or not yet) switch, so the outline can follow.
    void shownItemChanged(const BinderItem* item);

protected:
    void loadView() override;

private:
    void loadContainer();
    void clearContainer();
    void windowWillClose(const Notification& notification);
    WindowController* windowController() const;
    void showError(const Error& error);
    void makeSession();
    void dropDocument(bool notify);
    void tellKeptCopy(const Document& document, const Error& error, const QString& copyPath, bool notify);

    ContainerView* m_backgroundView = nullptr;
    QWidget* m_containerView = nullptr;
    QPointer<QLabel> m_maskImageView;
    QPointer<MainSplitViewController> m_childViewController;
    std::shared_ptr<Theme> m_theme = std::make_shared<Theme>();
    SchedulerHolder m_timers;
    std::unique_ptr<FolderDocumentSession> m_session;
    NotificationCenter::Token m_windowObserver = 0;
    bool m_lastSwitchUsedSnapshot = false;
    // Set once the answers let the window close; the close asked again then goes ahead.
    bool m_closeApproved = false;
};

} // namespace tw
