#pragma once

#include "documents/Binder.h"
#include "platform/NotificationCenter.h"
#include "platform/SchedulerHolder.h"
#include "platform/widgets/ViewController.h"
#include "ui/model/Theme.h"
#include "window/model/FolderDocumentSession.h"

#include <QPointer>

#include <memory>

class QLabel;

namespace tw {

class ContainerView;
class Document;
class MainSplitViewController;
class WindowController;

// The right side of a folder window: the file chosen in the binder outline, shown as a whole
// document in the same split view a document window has (scene "Document" / "Main Split View
// Controller"). It is the binder's delegate.
//
// The pane owns the shown document (through FolderDocumentSession, which decides when it is
// written back): choosing a file opens it first; only when that worked is the shown document
// saved (when it has unsaved changes, and never over a file whose read failed), the new one
// embedded and the old one let go. A file that is gone or cannot be read leaves the pane as it
// was and shows the binder's error in an alert on the window. While the pane is on screen its
// document is saved by the same rule every 6 seconds; the timer stops when the pane goes.
//
// While a document is shown the folder window's controller treats it as its document (and is
// listed among the document's window controllers), so the export commands, Save as PDF
// included, find the folder window. When the window closes the document is detached from the
// window controller and, once every close-time handler has run, written back and released
// (releaseDocument). Main thread only.
class DocumentContainerViewController : public ViewController, public BinderDelegate {
    Q_OBJECT

public:
    explicit DocumentContainerViewController(QObject* parent = nullptr);
    ~DocumentContainerViewController() override;

    void setRepresentedObject(QObject* object) override;

    // Replaces the scheduler of the save timer (tests); call before the pane appears.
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

    // Saves the shown document to its file (File > Save); a failure is shown in an alert.
    void saveDocument();

    // Writes the shown document back when it needs it, takes its controller off the pane and
    // lets the document go. The window controller calls this when the folder window closes.
    void releaseDocument();

    void viewWillAppear() override;
    void viewWillDisappear() override;

Q_SIGNALS:
    // The embedded controller changed (none once the pane is emptied).
    void childViewControllerChanged(MainSplitViewController* controller);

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

    ContainerView* m_backgroundView = nullptr;
    QWidget* m_containerView = nullptr;
    QPointer<QLabel> m_maskImageView;
    QPointer<MainSplitViewController> m_childViewController;
    std::shared_ptr<Theme> m_theme = std::make_shared<Theme>();
    SchedulerHolder m_timers;
    std::unique_ptr<FolderDocumentSession> m_session;
    NotificationCenter::Token m_windowObserver = 0;
    bool m_lastSwitchUsedSnapshot = false;
};

} // namespace tw
