#pragma once

#include "documents/DocumentMode.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/TabViewController.h"

#include <QString>

class QAction;

namespace tw {

class EditorViewController;
class PreviewViewController;

// The Editor and Preview tabs of a document window ("Editor" first, then "Preview"), one shown
// at a time and no tab strip: the main container's buttons, the menu's view-toggle item and
// the Touch Bar switch them, and this is the one place that does.
//
// It hands its represented object to both tabs (also when it is cleared, and again, cleared,
// when its window closes), keeps the window menu's view-toggle item titled after the tab that
// is not showing ("Go to Preview" while the editor shows, "Go to Editor" while the preview
// shows), and follows three notifications posted for its own window only: switchToEditor,
// switchToPreview and flashTextRangeInEditor (the latter moves the preview while it shows; the
// editor handles it itself otherwise).
//
// Linked scrolling ("Link Scrolling", on unless written false): a switch to the preview hands
// it the text location at the top of the editor (cleared when linking is off) just before the
// tab shows, so the PDF it already has opens at that page; a switch to the
// editor scrolls it so the text of the preview's current page is at the top. Each runs once per
// switch, so scrolling inside one tab never moves the other.
//
// Main thread only.
class MainTabViewController : public TabViewController {
    Q_OBJECT

public:
    static const QString& GoToEditorText(); // "Go to Editor"
    static const QString& GoToPreviewText(); // "Go to Preview"
    static const QString& editorIdentifier(); // "Editor"
    static const QString& previewIdentifier(); // "Preview"

    explicit MainTabViewController(QObject* parent = nullptr);
    ~MainTabViewController() override;

    void setRepresentedObject(QObject* object) override;

    // The tabs as their own classes; nullptr when the item holds something else.
    EditorViewController* editorViewController() const;
    PreviewViewController* previewViewController() const;

    // Handlers of the window's notifications (ignored unless they name this window).
    void switchToEditor(const Notification& notification);
    void switchToPreview(const Notification& notification);
    void jumpToSectionInPreview(const Notification& notification);
    // The view-toggle item's action: shows the tab its title names.
    void toggleView(QAction* sender);
    // Show a tab with linked scrolling and tell the main container which button to mark.
    void selectEditor();
    void selectPreview();

    void addNotifications();
    void removeNotificationObservers();
    void updateGoToTextBasedOnActiveTabState();
    void updateSidebarPanelsBasedOnDocumentFormat();

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

    // The window became the active one: the shared menu follows this window.
    void windowDidBecomeMain();

Q_SIGNALS:
    // The window's menus follow the mode of the document shown (the screenplay items are
    // allowed in Fountain only), and its view-toggle item is titled after the tab not showing.
    // The menu controller of the window connects these.
    void menusShouldFollowMode(DocumentMode mode);
    void viewToggleTitleChanged(const QString& title);

private:
    bool isOwnWindow(const Notification& notification) const;
    void selectTab(const QString& identifier);
    void setViewToggleTitle(const QString& title);
    void scrollPDFViewToMatchEditor();
    void scrollEditorToMatchPDFView();
    static bool shouldLinkScrolling();

    NotificationCenter::Token m_windowObserver = 0;
    NotificationCenter::Token m_becameMainObserver = 0;
    QList<NotificationCenter::Token> m_windowNotifications;
};

} // namespace tw
