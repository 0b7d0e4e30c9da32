/*
 * Builds the menu bar of one window and keeps its items enabled, checked and titled to match what
 * the window shows. Each item made through addItem() is recorded in m_items with its rule, and
 * validateMenuItems() applies those rules when a menu opens, before a shortcut is matched and when
 * the document's mode changes. Commands and rules hold guarded pointers or lookups instead of the
 * editor or document itself, so they find the current target at each use and do nothing once it is
 * gone. buildMenuBar() is the entry point and runs once per controller; a new split view gets a
 * new controller.
 */
#include "app/MainMenuController.h"

#include "app/AppDelegate.h"
#include "app/DocumentExportCommands.h"
#include "app/DocumentSaving.h"
#include "app/StandardEditCommands.h"
#include "app/model/ExportPlan.h"
#include "app/model/RecentDocuments.h"
#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "editor/EditorCommandsController.h"
#include "editor/EditorViewController.h"
#include "editor/model/CompletionsHandler.h"
#include "panels/CheatSheetWindows.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/TabViewController.h"
#include "platform/widgets/Window.h"
#include "text/CleanTextView.h"
#include "text/FindBar.h"
#include "text/TWTextView.h"
#include "text/model/CompletionTrigger.h"
#include "text/model/TextEngine.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/MainTabViewController.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QWindow>

namespace tw {

MainMenuController::MainMenuController(QObject* parent)
    : QObject(parent)
{
}

// The bar is a child of the window, not of this controller, so it is not deleted here.
// DocumentWindowBase::buildMenuBar() deletes the old bar first and then its controller. The
// application-wide event filter goes with the QObject.
MainMenuController::~MainMenuController() = default;

// Records the action in m_items, where validateMenuItems() finds it. An empty command leaves the
// item disabled until setItemCommand() supplies one; an empty rule means the item is allowed
// whenever it has a command. Callers that bind several shortcuts pass none here and set the list
// and its context on the returned action.
QAction* MainMenuController::addItem(
    QMenu* menu, const QString& title, std::function<void()> command, Rule rule, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(title);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // Read before the command is moved into the connection below, because a moved-from
    // std::function can no longer tell whether it held anything.
    const bool hasCommand = bool(command);
    if (command)
        connect(action, &QAction::triggered, this, [command = std::move(command)] { command(); });
    m_items.append({ action, hasCommand, std::move(rule) });
    return action;
}

namespace {

// The application runs in every window but the ones tests build without it: its commands are
// then disabled.
std::function<void()> appCommand(void (AppDelegate::*command)())
{
    return [command] {
        // Looked up when the command runs, not when the menu is built, so a bar made without an
        // application delegate can still be used.
        if (AppDelegate* app = AppDelegate::shared())
            (app->*command)();
    };
}

bool hasApp()
{
    return AppDelegate::shared() != nullptr;
}

// Turns a const check of the application delegate into an item rule. Without a delegate the rule
// gives false, so the item is disabled instead of the check being called on null.
std::function<bool()> appAllows(bool (AppDelegate::*check)() const)
{
    return [check] {
        const AppDelegate* app = AppDelegate::shared();
        return app && (app->*check)();
    };
}

} // namespace

QMenuBar* MainMenuController::buildMenuBar(Window* window, MainSplitViewController* split)
{
    // The window and split view are stored first, because the functions that add the menus copy
    // them into the guards their commands capture. Set later, those guards would stay null and the
    // commands would do nothing.
    m_window = window;
    m_split = split;
    auto* bar = new QMenuBar(window);
    m_menuBar = bar;
    addFileMenu(bar);
    addEditMenu(bar);
    addFormatMenu(bar);
    addViewMenu(bar);
    addToolsMenu(bar);
    addWindowMenu(bar);
    addHelpMenu(bar);
    // Comes last: it connects the menus that exist at that moment, so a menu added afterwards
    // would not validate its items when it opens.
    attachToWindow(bar);
    return bar;
}

QAction* MainMenuController::addAppItem(
    QMenu* menu, const QString& title, void (AppDelegate::*command)(), const QKeySequence& shortcut)
{
    return addItem(menu, title, appCommand(command), hasApp, shortcut);
}

// Returns a function instead of the container, so a command built now reaches whatever container
// the split view has when it runs. Once the split view is destroyed the guard is null and so is
// the result.
std::function<MainContainerViewController*()> MainMenuController::containerLookup() const
{
    const QPointer<MainSplitViewController> splitGuard(m_split);
    return [splitGuard]() -> MainContainerViewController* {
        return splitGuard ? splitGuard->mainContainer() : nullptr;
    };
}

MainMenuController::EditorLookup MainMenuController::shownEditorLookup() const
{
    // The editing commands reach the editor only while its tab is the one showing.
    return [container = containerLookup()]() -> EditorViewController* {
        MainContainerViewController* main = container();
        TabViewController* tabs = main ? main->tabViewController() : nullptr;
        auto* editor = tabs ? qobject_cast<EditorViewController*>(tabs->selectedViewController()) : nullptr;
        // An editor without an engine counts as no editor, so the editing items are disabled
        // instead of running with no text behind them.
        return editor && editor->engine() ? editor : nullptr;
    };
}

MainMenuController::Rule MainMenuController::splitRule(const QString& title) const
{
    // The title is the key by which validateMenuItem() decides, and it is captured here once. It
    // must match the string the split view knows, and a later change of the item's visible text
    // does not alter the question asked.
    const QPointer<MainSplitViewController> splitGuard(m_split);
    return [splitGuard, title] { return splitGuard && splitGuard->validateMenuItem(title); };
}

// Adds an item that calls a method of the shown editor's command controller. The command and the
// rule share one lookup, so an item triggered after the editor has gone does nothing. The title
// doubles as the key for the controller's validateMenuItem(), so renaming an item here also
// changes what is asked there.
QAction* MainMenuController::addEditorItem(QMenu* menu, const QString& title,
    void (EditorCommandsController::*command)(), const QKeySequence& shortcut, Rule extraRule)
{
    auto editorCommands = [shownEditor = shownEditorLookup()]() -> EditorCommandsController* {
        EditorViewController* editor = shownEditor();
        return editor ? editor->commands() : nullptr;
    };
    return addItem(
        menu, title,
        [editorCommands, command] {
            if (EditorCommandsController* commands = editorCommands())
                (commands->*command)();
        },
        [editorCommands, title, extraRule = std::move(extraRule)] {
            EditorCommandsController* commands = editorCommands();
            // All three must agree: a controller exists, it allows the title, and the extra rule,
            // if given, allows the item. The extra rule can therefore only narrow what the
            // controller permits.
            return commands && commands->validateMenuItem(title) && (!extraRule || extraRule());
        },
        shortcut);
}

void MainMenuController::addFileMenu(QMenuBar* bar)
{
    const QPointer<MainSplitViewController> splitGuard(m_split);
    const QPointer<Window> windowGuard(m_window);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    addAppItem(file, QStringLiteral("New"), &AppDelegate::newDocument, QKeySequence::New);
    addAppItem(file, QStringLiteral("New Fountain Document"), &AppDelegate::newFountainDocument);
    addItem(
        file, QStringLiteral("Open…"),
        [windowGuard] {
            if (AppDelegate* app = AppDelegate::shared())
                app->openDocumentWithChooser(windowGuard);
        },
        hasApp, QKeySequence::Open);
    addOpenRecentMenu(file);
    file->addSeparator();
    // Has no rule, so it stays enabled with no document shown; performClose() lets the window's
    // delegate refuse.
    addItem(
        file, QStringLiteral("Close"),
        [windowGuard] {
            if (windowGuard)
                windowGuard->performClose();
        },
        {}, QKeySequence::Close);
    // Save, Save As and Revert act on the document this window shows.
    auto shownDocument
        = [splitGuard]() -> Document* { return splitGuard ? splitGuard->document() : nullptr; };
    const Rule hasShownDocument = [shownDocument] { return shownDocument() != nullptr; };
    addItem(
        file, QStringLiteral("Save"),
        [this, shownDocument, windowGuard] {
            // Read at the moment of saving, so a command set by setSaveCommand() after the bar was
            // built still takes effect. It replaces the default save completely, but the item is
            // still enabled only while the split view has a document.
            if (m_saveCommand) {
                m_saveCommand();
                return;
            }
            if (Document* document = shownDocument())
                DocumentSaving::save(*document, windowGuard);
        },
        hasShownDocument, QKeySequence::Save);
    addItem(
        file, QStringLiteral("Save As…"),
        [shownDocument, windowGuard] {
            if (Document* document = shownDocument())
                DocumentSaving::saveAs(*document, windowGuard);
        },
        hasShownDocument, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    addItem(
        file, QStringLiteral("Revert to Saved"),
        [shownDocument, windowGuard] {
            if (Document* document = shownDocument())
                DocumentSaving::revertToSaved(*document, windowGuard);
        },
        [shownDocument] {
            // Having a document is not enough here: the item is enabled only when DocumentSaving
            // also says that the document can be reverted.
            const Document* document = shownDocument();
            return document && DocumentSaving::canRevert(*document);
        });
    addItem(
        file, QStringLiteral("Convert to .tarnwick..."),
        [splitGuard] {
            if (splitGuard)
                splitGuard->convertToTarnwick();
        },
        splitRule(QStringLiteral("Convert to .tarnwick...")));
    // Disabled while empty. addExportItems() fills it and enables it again, then adds Page Setup
    // and Print to the File menu itself, which is why it runs before the separator and Quit.
    m_exportToMenu = file->addMenu(QStringLiteral("Export"));
    m_exportToMenu->setEnabled(false);
    addExportItems(file, m_split);
    file->addSeparator();
    QAction* quit = addAppItem(file, QStringLiteral("Quit"), &AppDelegate::terminate, QKeySequence::Quit);
    // An explicit role lets Qt put the item where the platform expects it, as in the application
    // menu on macOS, instead of guessing from its text. Preferences in the Edit menu is given its
    // role for the same reason.
    quit->setMenuRole(QAction::QuitRole);
}

void MainMenuController::addEditMenu(QMenuBar* bar)
{
    const EditorLookup shownEditor = shownEditorLookup();
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    // Undo, cut, copy, paste and the like act on the focused widget, whereas the items for the bin
    // and the markers further down go to the shown editor wherever the focus is.
    addStandardEditItems(edit, shownEditor);
    edit->addSeparator();
    addEditorItem(edit, QStringLiteral("Cut to Bin"), &EditorCommandsController::moveToBin);
    addEditorItem(edit, QStringLiteral("Copy to Bin"), &EditorCommandsController::copyToBin);
    edit->addSeparator();
    addEditorItem(edit, QStringLiteral("Insert Marker"), &EditorCommandsController::insertMarker,
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    addEditorItem(edit, QStringLiteral("Go to Next Marker"), &EditorCommandsController::goToNextMarker,
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    edit->addSeparator();
    addFindItems(edit, shownEditor);
    addSpellingItems(edit);
    addCompletionItem(edit, shownEditor);
    edit->addSeparator();
    QAction* preferences = addAppItem(
        edit, QStringLiteral("Preferences…"), &AppDelegate::openPreferences, QKeySequence::Preferences);
    preferences->setMenuRole(QAction::PreferencesRole);
}

void MainMenuController::addFormatMenu(QMenuBar* bar)
{
    m_formatMenu = bar->addMenu(QStringLiteral("F&ormat"));
    // Reads the flag each time the rule runs, so updateMenuItemsForMode() only has to store the
    // new value and validate; the four items that use the rule need no handling of their own.
    const Rule screenplayOnly = [this] { return m_screenplayItemsAllowed; };
    m_addSceneNumbersMenuItem = addEditorItem(m_formatMenu, QStringLiteral("Add Scene Numbers"),
        &EditorCommandsController::insertSceneNumbers, {}, screenplayOnly);
    m_removeSceneNumbersMenuItem = addEditorItem(m_formatMenu, QStringLiteral("Remove Scene Numbers"),
        &EditorCommandsController::removeSceneNumbers, {}, screenplayOnly);
    m_forceSceneHeaderMenuItem = addEditorItem(m_formatMenu, QStringLiteral("Force Scene Header"),
        &EditorCommandsController::forceSceneHeader, {}, screenplayOnly);
    m_forceTransitionMenuItem = addEditorItem(m_formatMenu, QStringLiteral("Force Transition"),
        &EditorCommandsController::forceTransition, {}, screenplayOnly);
    m_formatMenu->addSeparator();
    // The titles are also the strings the command controller validates by, so a changed spelling
    // here has to be changed there too. Entries with an empty key sequence get no shortcut.
    const struct {
        const char* title;
        void (EditorCommandsController::*command)();
        QKeySequence shortcut;
    } markup[] = {
        { "Bold", &EditorCommandsController::bold, QKeySequence::Bold },
        { "Italic", &EditorCommandsController::italic, QKeySequence::Italic },
        { "Underline", &EditorCommandsController::makeUnderline, QKeySequence::Underline },
        { "Highlight", &EditorCommandsController::makeHighlight, {} },
        { "Strikethrough", &EditorCommandsController::makeStrikethrough, {} },
        { "Center", &EditorCommandsController::center, {} },
        { "Insert Note", &EditorCommandsController::insertNote, {} },
        { "Omit", &EditorCommandsController::omit, {} },
        { "Insert Header", &EditorCommandsController::insertHeader, {} },
        { "Insert Footer", &EditorCommandsController::insertFooter, {} },
        { "Insert Page Break", &EditorCommandsController::insertFountainPageBreak, {} },
        { "Remove Formatting", &EditorCommandsController::removeFormatting, {} },
        { "Title Page…", &EditorCommandsController::insertTitlePage, {} },
        { "Convert to Bulleted List", &EditorCommandsController::convertToBulletedList, {} },
        { "Convert to Numbered List", &EditorCommandsController::convertToNumberedList, {} },
    };
    // Read as UTF-8 because one title holds an ellipsis character, which Latin-1 cannot represent.
    for (const auto& entry : markup)
        addEditorItem(m_formatMenu, QString::fromUtf8(entry.title), entry.command, entry.shortcut);
    // The editor's link and include commands, allowed in every mode.
    const EditorLookup shownEditor = shownEditorLookup();
    // Builds a command from a method of the editor view controller. The method pointer is copied
    // into the inner function, while the editor is looked up at each trigger.
    auto editorCommand = [shownEditor](void (EditorViewController::*command)()) {
        return [shownEditor, command] {
            if (EditorViewController* found = shownEditor())
                (found->*command)();
        };
    };
    const Rule hasEditor = [shownEditor] { return shownEditor() != nullptr; };
    m_formatMenu->addSeparator();
    addItem(m_formatMenu, QStringLiteral("Insert Link"), editorCommand(&EditorViewController::insertLink),
        hasEditor);
    addItem(m_formatMenu, QStringLiteral("Convert Links to Inline"),
        editorCommand(&EditorViewController::convertLinksToInline), hasEditor);
    addItem(m_formatMenu, QStringLiteral("Convert Links to References"),
        editorCommand(&EditorViewController::convertLinksToReferences), hasEditor);
    addItem(m_formatMenu, QStringLiteral("Include Files…"),
        editorCommand(&EditorViewController::includeFiles), hasEditor);
}

void MainMenuController::addViewMenu(QMenuBar* bar)
{
    const QPointer<MainSplitViewController> splitGuard(m_split);
    const auto container = containerLookup();
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    // The document window's tab controller titles the item after the tab that is not showing
    // and performs it.
    m_viewToggleMenuItem = addItem(
        view, MainTabViewController::GoToPreviewText(),
        [this, container] {
            // Only a MainTabViewController can toggle the view; with another kind of tab
            // controller, or none, the item does nothing. The action is passed along so that the
            // tab controller can give it its new title.
            MainContainerViewController* main = container();
            auto* tabs = main ? qobject_cast<MainTabViewController*>(main->tabViewController()) : nullptr;
            if (tabs)
                tabs->toggleView(m_viewToggleMenuItem);
        },
        [container] { return container() != nullptr; }, previewToggleShortcut());
    addItem(
        view, QStringLiteral("Toggle Sidebar"),
        [splitGuard] {
            if (splitGuard)
                splitGuard->toggleSidebar();
        },
        [splitGuard] { return bool(splitGuard); }, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    view->addSeparator();
    const struct {
        const char* title;
        MainSplitViewController::SideboardPanel panel;
    } panels[] = {
        // In the order of the sideboard's buttons, so Ctrl+N and Ctrl+Alt+N open the panel of the
        // Nth icon (the icons' tooltips name Ctrl+N).
        { "Navigator", MainSplitViewController::SideboardPanel::Navigator },
        { "Bin", MainSplitViewController::SideboardPanel::Bin },
        { "Statistics", MainSplitViewController::SideboardPanel::Statistics },
        { "Locations", MainSplitViewController::SideboardPanel::Locations },
        { "Scratchpad", MainSplitViewController::SideboardPanel::Scratchpad },
    };
    int number = 1;
    for (const auto& entry : panels) {
        // Copied out of the table entry, because the command is run long after the table and the
        // loop variable are gone.
        const MainSplitViewController::SideboardPanel panel = entry.panel;
        // Counts up from the key for zero: the first entry, Navigator, gets digit 1 and the fifth,
        // Scratchpad, gets digit 5. The numbering follows the table's order, so moving an entry
        // changes its shortcut, and a tenth entry would run past the digit keys.
        const Qt::Key digit = Qt::Key(Qt::Key_0 + number++);
        QAction* item = addItem(
            view, QString::fromLatin1(entry.title),
            [splitGuard, panel] {
                if (splitGuard)
                    splitGuard->switchToPanel(panel);
            },
            [splitGuard] { return bool(splitGuard); });
        // setShortcuts() binds both sequences at once. addItem() was given no shortcut and so did
        // not set the context, which is why it is set here.
        item->setShortcuts({ QKeySequence(Qt::CTRL | digit), QKeySequence(Qt::CTRL | Qt::ALT | digit) });
        item->setShortcutContext(Qt::WindowShortcut);
    }
    view->addSeparator();
    addViewSettingItems(view, container);
    view->addSeparator();
    addFullScreenItem(view);
}

void MainMenuController::addWindowMenu(QMenuBar* bar)
{
    const QPointer<Window> windowGuard(m_window);
    QMenu* windowMenu = bar->addMenu(QStringLiteral("&Window"));
    // Needs neither a document nor the application, so there is no rule; the guard covers a window
    // that has already been destroyed.
    addItem(
        windowMenu, QStringLiteral("Minimize"),
        [windowGuard] {
            if (windowGuard)
                windowGuard->showMinimized();
        },
        {}, QKeySequence(Qt::CTRL | Qt::Key_M));
    addAppItem(windowMenu, QStringLiteral("Launch Screen"), &AppDelegate::openLaunchScreen);
}

void MainMenuController::attachToWindow(QMenuBar* bar)
{
    // The search is recursive, so submenus such as Find and Export validate when they open as
    // well. Every opening validates the whole bar, not just the menu concerned.
    for (QMenu* menu : bar->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, &MainMenuController::validateMenuItems);
    // Installed on the application because a key event goes to the focused widget or the native
    // window, neither of which this controller owns. As a result eventFilter() sees the events of
    // every window.
    qApp->installEventFilter(this);
    // A window without a layout keeps the bar as an ordinary child widget, and nothing then
    // reserves room for it above the content.
    if (m_window && m_window->layout())
        m_window->layout()->setMenuBar(bar);
    MainSplitViewController* split = m_split.data();
    if (split) {
        connect(split, &MainSplitViewController::menusShouldFollowMode, this,
            &MainMenuController::updateMenuItemsForMode);
        // The tab controller can switch views without the menu item being used, so the new title
        // arrives by signal and the item follows it.
        connect(split, &MainSplitViewController::viewToggleTitleChanged, this, [this](const QString& title) {
            if (QAction* item = viewToggleMenuItem())
                item->setText(title);
        });
        // A template chosen for the document (or any other change of its mode) moves them too.
        NotificationCenter::defaultCenter().addObserver(NotificationName::documentModeDidChange(), nullptr,
            this, [this](const Notification& notification) {
                // The observer is not tied to one document, so notices about documents in other
                // windows arrive too. Only the document this split view shows at that moment may
                // change the menus.
                const Document* shown = m_split ? m_split->document() : nullptr;
                if (shown && notification.object == shown)
                    updateMenuItemsForMode(shown->mode());
            });
    }
    // The signals above report changes only, so the mode the document already has is applied once
    // here.
    if (split && split->document())
        updateMenuItemsForMode(split->document()->mode());
    // Covers a bar without a document, for which updateMenuItemsForMode() has not run. New actions
    // start out enabled, so without this call items that have no command or are not allowed would
    // look usable.
    validateMenuItems();
}

QKeySequence MainMenuController::previewToggleShortcut()
{
    // Ctrl+Return belongs to the editor: it upper-cases the line and starts a new one.
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
}

void MainMenuController::addViewSettingItems(
    QMenu* view, const std::function<MainContainerViewController*()>& container)
{
    namespace Keys = Global::UserDefaults;
    // Each item shows its preference with a check mark and flips it; the editors follow the
    // preference, and the mark follows it whoever changes it (the preferences window too).
    auto addSetting
        = [this, view](const QString& title, const QString& key, std::function<void()> after = {}) {
              QAction* item = addItem(view, title, [key, after = std::move(after)] {
                  UserDefaults& defaults = UserDefaults::standard();
                  // Flips the stored value, not the item's check mark. The changed signal then
                  // sets the mark from the stored value, so the two agree even if they had drifted
                  // apart.
                  defaults.set(key, !defaults.boolForKey(key));
                  // Runs after the new value is stored, so the extra step already works with the
                  // new setting.
                  if (after)
                      after();
              });
              item->setCheckable(true);
              item->setChecked(UserDefaults::standard().boolForKey(key));
              // The key is kept beside the action so that the one connection below can serve all
              // the settings in this menu.
              m_settingItems.append({ item, key });
              return item;
          };
    // Typewriter mode also asks the editors to lay out their margins again (throttled).
    addSetting(QStringLiteral("Typewriter Mode"), Keys::typewriterScrolling(), [container] {
        if (MainContainerViewController* main = container())
            main->toggleTypewriterMode();
    });
    addSetting(QStringLiteral("Show Invisibles"), Keys::showInvisibles());
    addSetting(QStringLiteral("Show Page Numbers"), Keys::showPageNumbersInEditor());
    addSetting(QStringLiteral("Show Line Numbers"), Keys::showLineNumbers());
    // setChecked() does not emit triggered, so bringing a mark up to date here cannot run the
    // item's command and flip the preference back.
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        for (const SettingItem& setting : std::as_const(m_settingItems)) {
            if (setting.key == key && setting.action)
                setting.action->setChecked(UserDefaults::standard().boolForKey(key));
        }
    });
}

QString MainMenuController::fullScreenTitle(bool fullScreen)
{
    return fullScreen ? QStringLiteral("Exit Full Screen") : QStringLiteral("Enter Full Screen");
}

void MainMenuController::addFullScreenItem(QMenu* view)
{
    const QPointer<Window> windowGuard(m_window);
    // The rule has to reach the action it belongs to, but the action exists only after addItem()
    // returns. The rule therefore shares this holder, which is filled afterwards; addItem() stores
    // the rule without running it, so the empty holder is not used too early.
    auto item = std::make_shared<QPointer<QAction>>();
    // The title tells what the item will do; it is brought up to date when the menu opens.
    *item = addItem(
        view, fullScreenTitle(false),
        [windowGuard] {
            if (windowGuard)
                windowGuard->toggleFullScreen();
        },
        [windowGuard, item] {
            // The rule renames the item as a side effect of validation. An item in a full screen
            // window reads Exit Full Screen, otherwise Enter Full Screen.
            if (*item)
                (*item)->setText(fullScreenTitle(windowGuard && windowGuard->isFullScreen()));
            return bool(windowGuard);
        });
    // F11 is bound on every platform, followed by the platform's own keys. If those include F11 as
    // well, the check keeps it from being listed twice.
    QList<QKeySequence> shortcuts { QKeySequence(Qt::Key_F11) };
    for (const QKeySequence& standard : QKeySequence::keyBindings(QKeySequence::FullScreen)) {
        if (!shortcuts.contains(standard))
            shortcuts.append(standard);
    }
    (*item)->setShortcuts(shortcuts);
    (*item)->setShortcutContext(Qt::WindowShortcut);
}

void MainMenuController::addToolsMenu(QMenuBar* bar)
{
    const QPointer<MainSplitViewController> splitGuard(m_split);
    // A container found through this lookup implies that the split view still exists, since the
    // lookup goes through a guard on the same object. The rule of Assemble Included Files relies
    // on that when it uses splitGuard without testing it.
    const auto container = containerLookup();

    m_toolsMenu = bar->addMenu(QStringLiteral("&Tools"));
    addItem(
        m_toolsMenu, QStringLiteral("Show Sessions"),
        [splitGuard] {
            if (splitGuard)
                splitGuard->showSessions();
        },
        splitRule(QStringLiteral("Show Sessions")));
    addItem(
        m_toolsMenu, QStringLiteral("Gender Analysis"),
        [splitGuard] {
            if (splitGuard)
                splitGuard->showGenderAnalysis();
        },
        splitRule(QStringLiteral("Gender Analysis")));
    addAppItem(m_toolsMenu, QStringLiteral("Characters"), &AppDelegate::openCharactersPanel);
    m_toolsMenu->addSeparator();
    // The document's text with its included files resolved, as a new untitled document.
    addItem(
        m_toolsMenu, QStringLiteral("Assemble Included Files"),
        [container] {
            if (MainContainerViewController* main = container())
                main->assemble();
        },
        [splitGuard, container] { return container() && splitGuard->document(); });
    // A sheet: offered while the window has none.
    addItem(
        m_toolsMenu, QStringLiteral("Compare…"),
        [container] {
            if (MainContainerViewController* main = container())
                main->openComparison();
        },
        [container] {
            // The window is taken from the container instead of from m_window, and without a
            // container the item is disabled. While a sheet is attached, a second comparison
            // cannot be started from the menu.
            MainContainerViewController* main = container();
            Window* own = main ? main->window() : nullptr;
            return own && !own->attachedSheet();
        });
    m_toolsMenu->addSeparator();
    addAppItem(m_toolsMenu, QStringLiteral("Writing Report"), &AppDelegate::openReport);
    addAppItem(m_toolsMenu, QStringLiteral("Sprint History"), &AppDelegate::openSprintHistory);
}

void MainMenuController::addHelpMenu(QMenuBar* bar)
{
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    addAppItem(help, QStringLiteral("Getting Started"), &AppDelegate::showGettingStarted);
    // The web forms and pages of the maker's site are offered only when its hosts are configured.
    addItem(help, QStringLiteral("Send Feedback"), appCommand(&AppDelegate::openFeedback),
        appAllows(&AppDelegate::canOpenFeedback));
    addItem(help, QStringLiteral("Priority Support"), appCommand(&AppDelegate::openSupport),
        appAllows(&AppDelegate::canOpenSupport));
    addItem(help, QStringLiteral("Privacy Policy"), appCommand(&AppDelegate::openPrivacyPolicy),
        appAllows(&AppDelegate::canOpenPrivacyPolicy));
    // The reference pages of the two mark-ups; the sheets need no document.
    help->addSeparator();
    // The two cheat sheets have neither an application check nor a rule, so they remain enabled
    // even in a bar built without the application delegate.
    addItem(help, QStringLiteral("Fountain Cheat Sheet"), [] {
        CheatSheetWindows::show(
            CheatSheetWindows::fountainStoryboard(), QStringLiteral("Fountain Cheat Sheet"));
    });
    addItem(help, QStringLiteral("Markdown Cheat Sheet"), [] {
        CheatSheetWindows::show(
            CheatSheetWindows::markdownStoryboard(), QStringLiteral("Markdown Cheat Sheet"));
    });
    addItem(help, QStringLiteral("Sample Documents"), appCommand(&AppDelegate::openSampleDocumentsLink),
        appAllows(&AppDelegate::canOpenSampleDocuments));
    help->addSeparator();
    addAppItem(help, QStringLiteral("Release Notes"), &AppDelegate::openReleaseNotes);
    addAppItem(help, QStringLiteral("Licenses"), &AppDelegate::openLicenses);
    help->addSeparator();
    // Made without a command, so validation keeps it disabled. setItemCommand() can attach one by
    // this exact title, ellipsis included, but doing so does not make the item visible.
    m_checkForUpdatesMenuItem = addItem(help, QStringLiteral("Check for Updates…"));
    m_checkForUpdatesMenuItem->setVisible(false);
    m_debugPreferencesMenuItem
        = addAppItem(help, QStringLiteral("Debug Preferences…"), &AppDelegate::openDebugPreferences);
    // Sets the visibility for the current preference; the connection below only hears of later
    // changes, so without this call the item would show until the preference next changed.
    updateDebugItem();
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == Global::UserDefaults::enableDebugMode())
            updateDebugItem();
    });
}

// Sees every event in the application, so it tests the event type before anything else. It returns
// false on each path: it prepares the menus or schedules work, but the event still reaches its
// receiver.
bool MainMenuController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_menuBar
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape closes a menu opened from the bar (Alt+E) but leaves the bar holding the
        // keyboard, where the next typed letter would be lost: it goes back to where it was.
        const auto* menu = qobject_cast<QMenu*>(watched);
        // Matches only menus that hang directly on this bar. The Find submenu belongs to Edit, for
        // example, so Escape there closes the submenu without taking the keyboard from the bar.
        if (menu && m_menuBar->actions().contains(menu->menuAction())) {
            const QPointer<QMenuBar> bar(m_menuBar);
            // The filter runs before the menu has handled the key, so the menu is still open now.
            // Queuing the step lets the menu close first, and only then can it be seen whether the
            // bar kept the focus.
            QMetaObject::invokeMethod(
                this,
                [bar] {
                    // If the bar is gone, has already given up the focus, or another popup is
                    // open, there is nothing to hand back, and an extra Escape could close
                    // something else.
                    if (!bar || !bar->hasFocus() || QApplication::activePopupWidget())
                        return;
                    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    // This second Escape passes through the same filter, but its receiver is the
                    // menu bar and not a QMenu, so it does not schedule itself again.
                    QCoreApplication::sendEvent(bar, &escape);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
    // Qt sends ShortcutOverride before it looks for a matching shortcut, and a disabled action's
    // shortcut does not fire. Validating at this point matters because the menus may not have been
    // opened since the state changed: after text is selected, Copy must be enabled before Ctrl+C
    // is matched.
    if (event->type() != QEvent::ShortcutOverride || !m_window)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift alone does not count, so typing a capital letter does not run every rule in the bar.
    // Ctrl+Shift+S counts through Ctrl, and Shift+F3 through the function key test below.
    const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool functionKey = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
    if (!command && !functionKey)
        return false;
    const QWidget* widget = qobject_cast<const QWidget*>(watched);
    const QWindow* handle = qobject_cast<const QWindow*>(watched);
    // The event may be seen at the native window or at a widget inside it, so both are accepted.
    // Each menu controller has its own filter, and this test keeps it from validating for keys
    // typed in another window or in a separate dialog. The native handle is null until the window
    // has been created.
    const bool here = widget ? widget->window() == m_window
                             : handle && m_window->windowHandle() && handle == m_window->windowHandle();
    if (here)
        validateMenuItems();
    return false;
}

void MainMenuController::updateDebugItem()
{
    if (m_debugPreferencesMenuItem)
        m_debugPreferencesMenuItem->setVisible(
            UserDefaults::standard().boolForKey(Global::UserDefaults::enableDebugMode()));
}

// Searches the bar and its submenus and gives the first action whose current text is the title.
// Items that rename themselves, such as the full screen item, are found only under the text they
// have now, and a top-level menu only with its ampersand.
QAction* MainMenuController::itemTitled(const QString& title) const
{
    if (!m_menuBar)
        return nullptr;
    for (QAction* action : m_menuBar->findChildren<QAction*>()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

void MainMenuController::updateMenuItemsForMode(DocumentMode mode)
{
    // Stored before validation, because the screenplay rules read the flag while
    // validateMenuItems() runs.
    m_screenplayItemsAllowed = mode == DocumentMode::fountain;
    validateMenuItems();
}

// Looks in both lists, since the Open Recent entries are made anew at each filling and are not
// recorded in m_items. Clear Menu is among those entries and counts as having a command.
bool MainMenuController::hasCommand(const QAction* action) const
{
    for (const Item& item : m_items) {
        if (item.action == action)
            return item.hasCommand;
    }
    for (const QPointer<QAction>& entry : m_openRecentEntries) {
        if (entry == action)
            return true;
    }
    return false;
}

// Answers from the rule alone: no rule means allowed, whether or not the item has a command. An
// action that is not in m_items, such as an Open Recent entry, gives false.
bool MainMenuController::isItemAllowed(const QAction* action) const
{
    for (const Item& item : m_items) {
        if (item.action == action)
            return !item.rule || item.rule();
    }
    return false;
}

void MainMenuController::addExportItems(QMenu* file, MainSplitViewController* split)
{
    const QPointer<MainSplitViewController> splitGuard(split);
    // Asks for the export commands at each use, so they belong to the document the split view
    // shows then, not to the one it showed when the menu was built.
    auto commands = [splitGuard]() -> DocumentExportCommands* {
        return splitGuard ? DocumentExportCommands::commandsFor(splitGuard->document()) : nullptr;
    };
    const Rule hasDocument = [splitGuard] { return splitGuard && splitGuard->document(); };
    using Command = void (DocumentExportCommands::*)();
    // Wraps a method of the export commands as an item command, so the table below needs to list
    // only titles and methods.
    auto run = [commands](Command command) {
        return [commands, command] {
            if (DocumentExportCommands* target = commands())
                (target->*command)();
        };
    };
    const struct {
        const char16_t* title;
        Command command;
    } exports[] = {
        { u"PDF…", &DocumentExportCommands::exportAsPDF },
        { u"Final Draft (.fdx)…", &DocumentExportCommands::exportAsFDX },
        { u"Rich Text (.rtf)…", &DocumentExportCommands::exportAsRTF },
        { u"Word (.docx)…", &DocumentExportCommands::exportAsDOCX },
        { u"HTML…", &DocumentExportCommands::exportAsHTML },
        { u"TextBundle…", &DocumentExportCommands::exportAsTextBundle },
        { u"Fountain (.fountain)…", &DocumentExportCommands::exportAsFountain },
        { u"Markdown (.md)…", &DocumentExportCommands::exportAsMarkdown },
        { u"Text (.txt)…", &DocumentExportCommands::exportAsTXT },
    };
    for (const auto& item : exports)
        addItem(m_exportToMenu, QString::fromUtf16(item.title), run(item.command), hasDocument);
    // The document's own format: validation titles the item by the document's mode.
    auto plainTextItem = std::make_shared<QPointer<QAction>>();
    // Works like the full screen item: the rule renames its own action through a shared holder
    // that is filled after addItem() returns. With no document the title stays as it was and the
    // item is disabled.
    const Rule plainTextRule = [splitGuard, plainTextItem] {
        Document* document = splitGuard ? splitGuard->document() : nullptr;
        if (document && *plainTextItem)
            (*plainTextItem)->setText(ExportPlan::plainTextMenuTitle(document->mode()));
        return document != nullptr;
    };
    *plainTextItem = addItem(m_exportToMenu, QStringLiteral("Export as Plain Text"),
        run(&DocumentExportCommands::exportAsPlainText), plainTextRule);
    // Undoes the disabling in addFileMenu() now that the menu has items; from here on each item's
    // own rule decides.
    m_exportToMenu->setEnabled(true);
    // Without a shortcut: Ctrl+Shift+P goes to the preview.
    addItem(file, QStringLiteral("Page Setup…"), run(&DocumentExportCommands::runPageLayout), hasDocument);
    addItem(file, QStringLiteral("Print…"), run(&DocumentExportCommands::printDocument), hasDocument,
        QKeySequence::Print);
}

void MainMenuController::addOpenRecentMenu(QMenu* file)
{
    QMenu* recent = file->addMenu(QStringLiteral("Open Recent"));
    m_openRecentMenu = recent;
    // Listed afresh each time it opens: files that are gone are left out.
    connect(recent, &QMenu::aboutToShow, this, [this] { fillOpenRecentMenu(); });
    // Filled once at build time as well, so the entries already exist for hasCommand() and
    // itemTitled() before the menu is first opened.
    fillOpenRecentMenu();
}

void MainMenuController::fillOpenRecentMenu()
{
    QMenu* recent = m_openRecentMenu.data();
    if (!recent)
        return;
    // Deletes the old actions, which the menu owns, so the list of entries is emptied with it.
    // These entries have no rule and are not in m_items, so validation never touches actions that
    // have been deleted here.
    recent->clear();
    m_openRecentEntries.clear();
    AppDelegate* app = AppDelegate::shared();
    // Without the application delegate the list is empty, and the menu holds only a disabled Clear
    // Menu.
    const QStringList paths = app ? RecentDocuments(app->defaults()).paths() : QStringList();
    for (const QString& path : paths) {
        // A missing file is left out of the menu but stays in the stored list, so it appears again
        // if it has returned by the next opening, for example on a drive that was reconnected.
        if (!QFileInfo::exists(path))
            continue;
        // Shows the file name only. Two files with the same name in different folders look alike
        // here; the tool tip tells them apart, and each entry opens its own full path.
        QAction* item = recent->addAction(QFileInfo(path).fileName());
        item->setToolTip(path);
        item->setData(path);
        connect(item, &QAction::triggered, this, [path] {
            if (AppDelegate* shared = AppDelegate::shared())
                shared->openFiles({ path });
        });
        m_openRecentEntries.append(item);
    }
    recent->addSeparator();
    QAction* clear = recent->addAction(QStringLiteral("Clear Menu"));
    m_openRecentEntries.append(clear);
    // Goes by the stored list, not by the entries shown. If three paths are stored and all three
    // files are gone, the menu lists none of them but Clear Menu is still enabled.
    clear->setEnabled(app && !paths.isEmpty());
    connect(clear, &QAction::triggered, this, [] {
        if (AppDelegate* shared = AppDelegate::shared())
            RecentDocuments(shared->defaults()).clear();
    });
}

// An empty function brings back the default save of the shown document. The command belongs to
// this controller, so an owner that builds the bar again has to set it on the new one, as
// FolderWindowController does.
void MainMenuController::setSaveCommand(std::function<void()> command)
{
    m_saveCommand = std::move(command);
}

// Enables exactly the items that have a command and whose rule, if there is one, allows them. The
// rules run while m_items is being walked, so a rule must not add items. They should also be
// quick, because this runs for each key press with Ctrl, Alt or Meta in the window.
void MainMenuController::validateMenuItems()
{
    for (const Item& item : m_items) {
        if (item.action)
            item.action->setEnabled(item.hasCommand && (!item.rule || item.rule()));
    }
}

// Supplies a command for an item that was built without one. The item is found by its current
// text, and the first match settles the matter; a title that no item has changes nothing.
void MainMenuController::setItemCommand(
    const QString& title, std::function<void()> command, std::function<bool()> rule)
{
    for (Item& item : m_items) {
        if (!item.action || item.action->text() != title)
            continue;
        // An item that already has a command keeps it, so triggering it never runs two. An empty
        // command is refused, since the item would otherwise be enabled with nothing to run.
        if (item.hasCommand || !command)
            return;
        item.hasCommand = true;
        // Replaces the rule the item was built with; an empty one makes the item allowed at all
        // times.
        item.rule = std::move(rule);
        connect(item.action, &QAction::triggered, this, [command = std::move(command)] { command(); });
        validateMenuItems();
        return;
    }
}

void MainMenuController::addStandardEditItems(QMenu* edit, const EditorLookup& shownEditor)
{
    using Command = StandardEditCommands::Command;
    const QPointer<Window> windowGuard(m_window);
    // Adds an item that acts on whichever widget has the focus in this window. Copy therefore
    // works in a search field as well as in the editor, and both the command and its rule look the
    // focus up anew.
    auto add = [this, edit, windowGuard](
                   const QString& title, Command command, const QKeySequence& shortcut) {
        addItem(
            edit, title,
            [windowGuard, command] {
                StandardEditCommands::perform(command, StandardEditCommands::focusedWidgetIn(windowGuard));
            },
            [windowGuard, command] {
                return StandardEditCommands::canPerform(
                    command, StandardEditCommands::focusedWidgetIn(windowGuard));
            },
            shortcut);
    };
    // The editor's text view when it is the one the keys go to.
    auto focusedEditor = [windowGuard, shownEditor]() -> TWTextView* {
        // Stricter than the shown editor: its text view must have an engine and be the focused
        // widget. The rich text and Markdown items use it because they call methods of TWTextView
        // that other focused widgets lack.
        EditorViewController* editor = shownEditor();
        TWTextView* view = editor ? editor->textView() : nullptr;
        return view && view->engine() && StandardEditCommands::focusedWidgetIn(windowGuard) == view ? view
                                                                                                    : nullptr;
    };
    add(QStringLiteral("Undo"), Command::undo, QKeySequence::Undo);
    add(QStringLiteral("Redo"), Command::redo, QKeySequence::Redo);
    edit->addSeparator();
    add(QStringLiteral("Cut"), Command::cut, QKeySequence::Cut);
    add(QStringLiteral("Copy"), Command::copy, QKeySequence::Copy);
    addItem(
        edit, QStringLiteral("Copy as Rich Text"),
        [focusedEditor] {
            if (TWTextView* view = focusedEditor())
                view->copyAsRichText();
        },
        [focusedEditor] {
            TWTextView* view = focusedEditor();
            // Needs a real selection: a bare caret has length 0 and leaves the item disabled.
            return view && view->engine()->selectedRange().length > 0;
        },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    add(QStringLiteral("Paste"), Command::paste, QKeySequence::Paste);
    addItem(
        edit, QStringLiteral("Paste as Markdown"),
        [focusedEditor] {
            if (TWTextView* view = focusedEditor())
                view->pasteAsMarkdown();
        },
        [focusedEditor] {
            TWTextView* view = focusedEditor();
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            // The clipboard may offer no data object at all, hence the null test. Either plain
            // text or HTML is enough, and a read-only view refuses both.
            return view && !view->isReadOnly() && data && (data->hasText() || data->hasHtml());
        },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
    add(QStringLiteral("Select All"), Command::selectAll, QKeySequence::SelectAll);
}

void MainMenuController::addFindItems(QMenu* edit, const EditorLookup& shownEditor)
{
    QMenu* find = edit->addMenu(QStringLiteral("Find"));
    auto findBar = [shownEditor]() -> FindBar* {
        EditorViewController* editor = shownEditor();
        return editor ? editor->findBar() : nullptr;
    };
    // Takes a plain function pointer, so the commands below are lambdas without captures. The bar
    // is looked up when the item is triggered and passed in by reference; without one nothing
    // happens.
    auto onBar = [findBar](void (*command)(FindBar&)) {
        return [findBar, command] {
            if (FindBar* bar = findBar())
                command(*bar);
        };
    };
    const Rule hasBar = [findBar] { return findBar() != nullptr; };
    // Find Next and Find Previous need something to look for, so they stay disabled until the
    // finder has a query, even though the bar exists.
    const Rule hasQuery = [findBar] {
        FindBar* bar = findBar();
        return bar && !bar->finder().query().isEmpty();
    };
    const Rule hasSelection = [findBar] {
        FindBar* bar = findBar();
        TWTextView* view = bar ? bar->textView() : nullptr;
        // Tests the selection in the bar's own text view and does not ask for the focus, unlike
        // Copy as Rich Text.
        return view && view->engine() && view->engine()->selectedRange().length > 0;
    };
    addItem(find, QStringLiteral("Find…"), onBar([](FindBar& bar) { bar.showFind(false); }), hasBar,
        QKeySequence::Find);
    // The desktop's key scheme gives these standard keys, and may give none (a bare window
    // manager): the usual keys are bound as well, after the scheme's own.
    const auto keys = [](QKeySequence::StandardKey standard, std::initializer_list<QKeyCombination> usual) {
        // Starts from the scheme's keys and appends only those not yet there. For Find Next, a
        // scheme that gives F3 alone yields F3, Ctrl+G; one that gives nothing yields Ctrl+G, F3.
        QList<QKeySequence> sequences = QKeySequence::keyBindings(standard);
        for (const QKeyCombination key : usual) {
            if (!sequences.contains(QKeySequence(key)))
                sequences.append(QKeySequence(key));
        }
        return sequences;
    };
    QAction* replace = addItem(
        find, QStringLiteral("Find and Replace…"), onBar([](FindBar& bar) { bar.showFind(true); }), hasBar);
    replace->setShortcuts(keys(QKeySequence::Replace, { Qt::CTRL | Qt::Key_H }));
    QAction* next
        = addItem(find, QStringLiteral("Find Next"), onBar([](FindBar& bar) { bar.findNext(); }), hasQuery);
    next->setShortcuts(keys(QKeySequence::FindNext, { Qt::CTRL | Qt::Key_G, QKeyCombination(Qt::Key_F3) }));
    QAction* previous = addItem(
        find, QStringLiteral("Find Previous"), onBar([](FindBar& bar) { bar.findPrevious(); }), hasQuery);
    previous->setShortcuts(
        keys(QKeySequence::FindPrevious, { Qt::CTRL | Qt::SHIFT | Qt::Key_G, Qt::SHIFT | Qt::Key_F3 }));
    // These three got their shortcuts after addItem(), which sets the context only for a shortcut
    // passed to it.
    for (QAction* action : { replace, next, previous })
        action->setShortcutContext(Qt::WindowShortcut);
    addItem(find, QStringLiteral("Use Selection for Find"),
        onBar([](FindBar& bar) { bar.useSelectionForFind(); }), hasSelection,
        QKeySequence(Qt::CTRL | Qt::Key_E));
    addItem(find, QStringLiteral("Jump to Selection"), onBar([](FindBar& bar) { bar.jumpToSelection(); }),
        hasBar, QKeySequence(Qt::CTRL | Qt::Key_J));
}

void MainMenuController::addCompletionItem(QMenu* edit, const EditorLookup& shownEditor)
{
    const QPointer<Window> windowGuard(m_window);
    // Gives the editor only when completion can act: the view has an engine, is writable and
    // focused, and the handler is set to the standard type. The command asks again when it runs,
    // so a change since the last validation makes it do nothing.
    auto standardEditor = [windowGuard, shownEditor]() -> EditorViewController* {
        EditorViewController* editor = shownEditor();
        TWTextView* view = editor ? editor->textView() : nullptr;
        CompletionsHandler* handler = editor ? editor->completionsHandler() : nullptr;
        if (!view || !view->engine() || view->isReadOnly() || !handler
            || handler->completionType() != CompletionType::standard
            || StandardEditCommands::focusedWidgetIn(windowGuard) != view)
            return nullptr;
        return editor;
    };
    addItem(
        edit, QStringLiteral("Complete"),
        [standardEditor] {
            if (EditorViewController* editor = standardEditor())
                editor->textView()->completion()->complete();
        },
        [standardEditor] { return standardEditor() != nullptr; }, QKeySequence(Qt::CTRL | Qt::Key_Space));
}

void MainMenuController::addSpellingItems(QMenu* edit)
{
    // Runs before updateCheckingItems() reads the switches, so that one the user has never set
    // shows its registered default.
    CleanTextView::registerCheckingDefaults();
    // Only makes the item and notes its key. The mark is not set here, as in the View menu's
    // settings, but for all the switches together by updateCheckingItems() below.
    auto addSwitch = [this](QMenu* menu, const QString& title, const QString& key) {
        QAction* item = addItem(menu, title, [key] {
            UserDefaults& defaults = UserDefaults::standard();
            defaults.set(key, !defaults.boolForKey(key));
        });
        item->setCheckable(true);
        m_checkingItems.append({ item, key });
    };
    QMenu* spelling = edit->addMenu(QStringLiteral("Spelling and Grammar"));
    addSwitch(
        spelling, QStringLiteral("Check Spelling While Typing"), CleanTextView::automaticSpellCheckingKey());
    addSwitch(spelling, QStringLiteral("Check Grammar With Spelling"),
        CleanTextView::automaticGrammarCheckingKey());
    addSwitch(
        spelling, QStringLiteral("Correct Spelling Automatically"), CleanTextView::autocorrectEnabledKey());
    QMenu* substitutions = edit->addMenu(QStringLiteral("Substitutions"));
    addSwitch(substitutions, QStringLiteral("Smart Quotes"), CleanTextView::smartQuoteSubstitutionKey());
    updateCheckingItems();
    // A switch changed anywhere (a text view, the preferences, another window) shows here.
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        for (const auto& [item, itemKey] : std::as_const(m_checkingItems)) {
            if (itemKey == key) {
                // One matching key refreshes all the marks, so the search stops there. Changes to
                // other preferences match no key and cost only the comparison.
                updateCheckingItems();
                return;
            }
        }
    });
}

void MainMenuController::updateCheckingItems()
{
    const UserDefaults& defaults = UserDefaults::standard();
    for (const auto& [item, key] : std::as_const(m_checkingItems)) {
        // Sets the mark from the stored value without emitting triggered, so the refresh does not
        // flip the switch again.
        if (item)
            item->setChecked(defaults.boolForKey(key));
    }
}

} // namespace tw
