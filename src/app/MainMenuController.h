#pragma once

#include "documents/DocumentMode.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace tw {

class AppDelegate;
class EditorCommandsController;
class MainContainerViewController;
class EditorViewController;
class MainSplitViewController;
class Window;

// Builds the menu bar of one document window and keeps its items in step.
//
// Commands the shell owns work: New, New Fountain Document, Open…, Open Recent (with "Clear
// Menu"), Close, Save, Save As…, Revert to Saved (DocumentSaving), Quit, Convert to .tarnwick..., the view
// commands (Editor/Preview, sideboard toggle and panels, the editor's typewriter, invisibles, page and
// line number settings, full screen), Launch Screen, Minimize, the Tools menu (writing sessions,
// gender analysis, characters, assembling the included files, the compare sheet, the writing report,
// the sprint history) and the Help menu (guide, cheat sheets, release notes, licences, and, when the
// maker's hosts are configured, feedback, support, privacy page and sample documents). Items whose
// commands belong to parts not built yet are
// present and disabled. Before a menu opens every item is validated: an item is enabled when it has a command
// and its rule allows it (the split's rules for "Show Sessions", "Gender Analysis" and "Convert to
// .tarnwick...", the document mode for the four screenplay-only items). The editing commands of the Edit and
// Format menus (bin, markers, mark-up, scene numbers, lists, forced elements) go to the editor of
// the tab showing, which also decides by the item's title whether they can be chosen; with the
// preview showing they are disabled.
// The Help menu opens the Fountain and Markdown cheat sheets, one window each.
//
// The outlets other parts change (the format, export and tools menus, the view-toggle item,
// the four screenplay-only items) are reachable by name. Main thread only.
class MainMenuController : public QObject {
    Q_OBJECT

public:
    explicit MainMenuController(QObject* parent = nullptr);
    ~MainMenuController() override;

    // Makes the menu bar for `window`, whose content is `split` (either may be null; their
    // commands are then disabled). The bar belongs to `window`'s layout.
    QMenuBar* buildMenuBar(Window* window, MainSplitViewController* split);
    QMenuBar* menuBar() const { return m_menuBar.data(); }

    QMenu* formatMenu() const { return m_formatMenu.data(); }
    QMenu* exportToMenu() const { return m_exportToMenu.data(); }
    QMenu* toolsMenu() const { return m_toolsMenu.data(); }
    QAction* viewToggleMenuItem() const { return m_viewToggleMenuItem.data(); }
    QAction* addSceneNumbersMenuItem() const { return m_addSceneNumbersMenuItem.data(); }
    QAction* removeSceneNumbersMenuItem() const { return m_removeSceneNumbersMenuItem.data(); }
    QAction* forceSceneHeaderMenuItem() const { return m_forceSceneHeaderMenuItem.data(); }
    QAction* forceTransitionMenuItem() const { return m_forceTransitionMenuItem.data(); }
    QAction* checkForUpdatesMenuItem() const { return m_checkForUpdatesMenuItem.data(); }
    QAction* debugPreferencesMenuItem() const { return m_debugPreferencesMenuItem.data(); }

    // The item titled `title` (the first one), or nullptr.
    QAction* itemTitled(const QString& title) const;

    // The screenplay-only items are allowed for Fountain documents only.
    void updateMenuItemsForMode(DocumentMode mode);
    // Gives the item titled `title` (the first one) a command and a rule, for windows whose
    // content carries out a command the document window leaves to others. Nothing happens when
    // there is no such item or it has a command already.
    void setItemCommand(const QString& title, std::function<void()> command, std::function<bool()> rule = {});

    // Replaces what "Save" does (the folder window saves its pane's document its own way).
    void setSaveCommand(std::function<void()> command);
    QMenu* openRecentMenu() const { return m_openRecentMenu.data(); }
    // Lists the recent documents that still exist, then "Clear Menu" (done before it opens).
    void fillOpenRecentMenu();

    // Enables or disables every item by its command and rule.
    void validateMenuItems();
    // Whether the item's rule allows it now, whether or not it has a command yet.
    bool isItemAllowed(const QAction* action) const;
    // Whether choosing the item does something: an item made with a command, or one of the
    // entries Open Recent lists.
    bool hasCommand(const QAction* action) const;

    // The shortcut of the Editor/Preview item (View menu).
    static QKeySequence previewToggleShortcut();
    // "Enter Full Screen" or "Exit Full Screen".
    static QString fullScreenTitle(bool fullScreen);

protected:
    // Before a key with Ctrl, Alt or Meta (or a function key) is matched against the shortcuts of
    // this window, the items are validated afresh, so a shortcut follows the state of the moment
    // (the focused text, its selection, the tab showing), not the state when a menu last opened.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Rule = std::function<bool()>;
    QAction* addItem(QMenu* menu, const QString& title, std::function<void()> command = {}, Rule rule = {},
        const QKeySequence& shortcut = {});
    void updateDebugItem();
    // The export menu's items, Page Setup and Print, sent to the commands of the split's document.
    void addExportItems(QMenu* file, MainSplitViewController* split);
    void addOpenRecentMenu(QMenu* file);
    // The View menu's checkable settings: typewriter mode, invisibles, page and line numbers.
    void addViewSettingItems(QMenu* view, const std::function<MainContainerViewController*()>& container);
    // Full screen on and off: F11 and the platform's full-screen key.
    void addFullScreenItem(QMenu* view);
    // One function a menu, in the order of the bar. The File menu: new, open, close, save,
    // revert, convert, export, page setup, print and quit.
    void addFileMenu(QMenuBar* bar);
    // The Edit menu: the standard editing items, the bin and marker commands, find, spelling,
    // completion and the preferences.
    void addEditMenu(QMenuBar* bar);
    // The Format menu: the screenplay-only items, the mark-up commands, links and includes.
    void addFormatMenu(QMenuBar* bar);
    // The View menu: Editor/Preview, the sideboard and its panels, the editor's settings and
    // full screen.
    void addViewMenu(QMenuBar* bar);
    // The Tools menu: the split's and container's document commands and the progress windows.
    void addToolsMenu(QMenuBar* bar);
    // The Window menu: minimise and the launch screen.
    void addWindowMenu(QMenuBar* bar);
    // The Help menu: the guide, the maker's forms and pages, the cheat sheets, the release
    // notes and the licences.
    void addHelpMenu(QMenuBar* bar);
    // Puts the bar in its window, validates the items before a menu opens and keeps the
    // screenplay-only items and the view toggle in step with the split.
    void attachToWindow(QMenuBar* bar);

    // An item whose command goes to the application, enabled while one runs.
    QAction* addAppItem(
        QMenu* menu, const QString& title, void (AppDelegate::*command)(), const QKeySequence& shortcut = {});
    // An item whose command goes to the editing commands of the editor showing, which decide by
    // the item's title whether it can be chosen (and `extraRule`, when given, must allow it too).
    QAction* addEditorItem(QMenu* menu, const QString& title, void (EditorCommandsController::*command)(),
        const QKeySequence& shortcut = {}, Rule extraRule = {});
    using EditorLookup = std::function<EditorViewController*()>;
    // Lookups over the split the bar was built for, empty once it has gone.
    std::function<MainContainerViewController*()> containerLookup() const;
    EditorLookup shownEditorLookup() const;
    // The split's own rule for the item titled `title`.
    Rule splitRule(const QString& title) const;
    // Undo, Redo, Cut, Copy, Paste and Select All, sent to the focused text widget, with the
    // editor's Copy as Rich Text and Paste as Markdown beside Copy and Paste.
    void addStandardEditItems(QMenu* edit, const EditorLookup& shownEditor);
    // The Find submenu: the find bar over the editor of the tab showing.
    void addFindItems(QMenu* edit, const EditorLookup& shownEditor);
    // "Complete": the spelling dictionary's completions of the word before the caret, for the
    // texts whose completion kind is the standard one (plain text).
    void addCompletionItem(QMenu* edit, const EditorLookup& shownEditor);
    // The text-checking switches the text views keep in the settings, checked as they are set.
    void addSpellingItems(QMenu* edit);
    void updateCheckingItems();

    QPointer<QMenuBar> m_menuBar;
    QPointer<Window> m_window;
    QPointer<MainSplitViewController> m_split;
    struct Item {
        QPointer<QAction> action;
        bool hasCommand = false;
        Rule rule;
    };
    QList<Item> m_items;
    struct SettingItem {
        QPointer<QAction> action;
        QString key;
    };
    QList<SettingItem> m_settingItems;
    bool m_screenplayItemsAllowed = true;
    QPointer<QMenu> m_formatMenu;
    QPointer<QMenu> m_exportToMenu;
    QPointer<QMenu> m_toolsMenu;
    QPointer<QMenu> m_openRecentMenu;
    QList<QPointer<QAction>> m_openRecentEntries;
    std::function<void()> m_saveCommand;
    QPointer<QAction> m_viewToggleMenuItem;
    QPointer<QAction> m_addSceneNumbersMenuItem;
    QPointer<QAction> m_removeSceneNumbersMenuItem;
    QPointer<QAction> m_forceSceneHeaderMenuItem;
    QPointer<QAction> m_forceTransitionMenuItem;
    QPointer<QAction> m_checkForUpdatesMenuItem;
    QPointer<QAction> m_debugPreferencesMenuItem;
    // Checkable items and the settings keys they show.
    QList<std::pair<QPointer<QAction>, QString>> m_checkingItems;
};

} // namespace tw
