#pragma once

#include "documents/DocumentMode.h"
#include "platform/NotificationCenter.h"
#include "platform/QtTimerScheduler.h"
#include "ui/TarnwickViewController.h"
#include "ui/ToolbarSelection.h"
#include "window/HideableToolbarDelegate.h"
#include "window/HideableToolbarView.h"
#include "window/model/Throttle.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>

namespace tw {

class ActivatableButton;
class Document;
class DotView;
class EditorButton;
class MainContainerView;
class NavButton;
class PreviewButton;
class SettingsButton;
class SplitViewController;
class SprintBarController;
class TWPopover;
class TemplateButton;
class TabViewController;
class ViewController;
class WindowController;

// The right-hand part of the document window: the toolbar (Editor and Preview buttons with
// the dot under the active one, the format button titled with the document's stylesheet, the
// theme button and the sprint bar's slot) over the Editor and Preview tabs.
//
// It hands its represented object to its tab controller; colours itself and its toolbar from
// the document's theme; switches tabs by posting switchToEditor / switchToPreview for its
// window (every window opens on its Editor tab); hides the toolbar when the text of its own
// window changes while hiding is allowed ("Auto Hide Toolbar"), moving the tabs up and posting
// adjustTextViewDown, and back down with adjustTextViewUp when the toolbar shows again; while a
// popover is open the toolbar does not hide. updatePDFPreview and resetPagination from any
// window make it ask its document for a new PDF; a typewriter toggle is throttled to one post
// of updateTypewriterMode per 0.05 s.
//
// The theme, template and sprint popovers hang from the toolbar: the theme picker under the theme
// button, the template chooser under the right-most 50 points of the format button, the sprint
// panel under the sprint bar. Each toolbar control toggles its popover; while one is open the
// toolbar does not hide, and whichever popover of the application closes, every document window
// restores its hiding, takes the highlight off its controls, closes its sprint bar when due and
// posts updateTouchBars. The sprint bar follows the application-wide sprint timer (see
// SprintBarModel).
//
// Closing the window saves the document first (a document with a file is marked changed and
// autosaved in place, an untitled one only when it has unsaved changes) and releases the
// document's heavy state (build results, text storage, characters list) only after that save
// succeeded: documentSavedOnClose tells whoever releases more (the folder window's pane) that
// the save is over. A failed save releases nothing, so nothing can later write an emptied
// document over its file.
class MainContainerViewController : public TarnwickViewController, public HideableToolbarDelegate {
    Q_OBJECT

public:
    static constexpr double typewriterThrottleInterval = 0.05;
    static constexpr double labelDelay = 0.1;
    static constexpr double rebuildDelayAfterAppearing = 0.1;

    // Makes the content controller of the template popover for the window's document (none
    // without one); nullptr shows nothing. The default instantiates the scene "Templates" /
    // "Templates View Controller" and hands it the document.
    using PopoverContentFactory = std::function<ViewController*(QWidget* parentWindow, Document* document)>;
    static void setTemplatePopoverContentFactory(PopoverContentFactory factory);

    explicit MainContainerViewController(QObject* parent = nullptr);
    ~MainContainerViewController() override;

    void setRepresentedObject(QObject* object) override;

    // The split view controller that holds this one (set by it).
    SplitViewController* splitViewController() const;
    void setSplitViewController(SplitViewController* controller);

    HideableToolbarView* toolbar() const { return m_toolbar; }
    // Shown at the toolbar's left while the window's sidebar is collapsed; it opens it again.
    NavButton* sidebarButton() const { return m_sidebarButton; }
    EditorButton* editorButton() const { return m_editorButton; }
    PreviewButton* previewButton() const { return m_previewButton; }
    DotView* dotView() const { return m_selection.dotView(); }
    SettingsButton* themeButton() const { return m_themeButton; }
    TemplateButton* formatButton() const { return m_formatButton; }
    QWidget* sprintBarSlot() const { return m_sprintBarSlot; }
    // The sprint bar in the slot and the window's sprint duties.
    SprintBarController* sprintBarController() const { return m_sprintBarController; }
    ActivatableButton* activeButton() const { return m_selection.activeButton(); }
    TabViewController* tabViewController() const { return m_tabController; }
    // 40 while the toolbar shows, 0 while it is hidden.
    int containerTopOffset() const;
    bool popoverIsOpen() const { return m_popoverIsOpen; }
    // The popover shown from this window's toolbar, while one is.
    TWPopover* openPopover() const;
    TWPopover* themePopover() const;
    TWPopover* templatePopover() const;
    TWPopover* sprintPopover() const;
    WindowController* compareWindowController() const;

    // Actions.
    void switchToEditor();
    void switchToPreview();
    void activateEditorButton(const Notification* notification = nullptr);
    void activatePreviewButton(const Notification* notification = nullptr);
    void openSidebar(ActivatableButton* sender);
    void toggleTypewriterMode();
    void cancelOperation();
    void openThemePopover();
    void openTemplatePopover();
    void openSprintPopover();
    // Segues start only while no popover is open.
    bool shouldPerformSegue(const QString& identifier) const;
    // The sprint bar's commands (the Touch Bar's stop sets the bar due to hide, then closes it).
    void setSprintBarShouldHide(bool hide);
    void closeSprintBar();
    void tweetSuccess();
    void setupTimerForSprintClose(double seconds);
    // Shows the compare sheet (scene "Compare") on the window.
    void openComparison();
    // Opens the document's text with its includes resolved as a new untitled document; beeps
    // without a document or when the assembly fails.
    void assemble();
    // "Show Sessions" needs a document; every other item is enabled.
    bool validateMenuItem(const QString& title) const;
    void resetPagination();
    void updateFormatTemplateLabel();

    // HideableToolbarDelegate.
    void viewDidHide() override;
    void viewDidShow() override;

    void updateColors() override;
    void windowWillClose(const Notification& notification) override;

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

Q_SIGNALS:
    // The window closed and its document's save has finished (`saved` false when it failed);
    // the document's state may be released from now on.
    void documentSavedOnClose(Document* document, bool saved);
    // What the tabs ask of the window's menus (MainTabViewController).
    void menusShouldFollowMode(DocumentMode mode);
    void viewToggleTitleChanged(const QString& title);

protected:
    void loadView() override;

private:
    // The stylesheet label's colour: the accent while its popover is shown, else the inactive
    // colour, each shaded where its light strokes, as painted, would not read on the toolbar
    // (ThemePalette::stylesheetLabel). Worked out again only when the label's text or the theme
    // changes.
    QColor formatLabelColor(bool popoverShown) const;
    // Colours the stylesheet label for the popover's state (kept for when the title changes).
    void colorFormatLabel(bool popoverShown);
    // In a narrow window the toolbar keeps what fits, never laying controls over one another:
    // the editor and preview buttons always, then the theme button and the sprint bar, then the
    // format button.
    void fitToolbarControls();
    // Shows the sidebar button exactly while the split view's sidebar is out of sight: collapsed,
    // or open but left out of a window too narrow for it (MainSplitRules::isSidebarHidden).
    void updateSidebarButton();
    void textDidChange(const Notification& notification);
    void bindToolbarHiding();
    void unbindToolbarHiding();
    enum class PopoverKind {
        Theme,
        Template,
        Sprint,
    };
    void openPopoverOfKind(PopoverKind kind);
    void popoverWillClose();
    void popoverDidClose();
    void saveAndReleaseOnClose(Document& document);
    bool isOwnWindow(const QObject* object) const;

    MainContainerView* m_view = nullptr;
    // The toolbar belongs to the view, which its parent controller may delete before this one.
    QPointer<HideableToolbarView> m_toolbar;
    NavButton* m_sidebarButton = nullptr;
    EditorButton* m_editorButton = nullptr;
    PreviewButton* m_previewButton = nullptr;
    SettingsButton* m_themeButton = nullptr;
    TemplateButton* m_formatButton = nullptr;
    bool m_formatLabelPopoverShown = false;
    mutable QString m_formatLabelKey;
    mutable QColor m_formatLabelColor;
    QWidget* m_sprintBarSlot = nullptr;
    SprintBarController* m_sprintBarController = nullptr;
    TabViewController* m_tabController = nullptr;
    // The editor or preview button that is active, with the dot under it.
    ToolbarSelection m_selection;
    QPointer<SplitViewController> m_splitViewController;
    QPointer<TWPopover> m_themePopover;
    QPointer<TWPopover> m_templatePopover;
    QPointer<TWPopover> m_sprintPopover;
    QPointer<TWPopover> m_openPopover;
    QPointer<WindowController> m_compareWindowController;
    QMetaObject::Connection m_hidingBinding;
    QMetaObject::Connection m_stylesheetBinding;
    NotificationCenter::Token m_documentRevertObserver = 0;
    bool m_popoverIsOpen = false;
    QtTimerScheduler m_timers;
    Throttle m_typewriterThrottle { m_timers, typewriterThrottleInterval };
};

} // namespace tw
