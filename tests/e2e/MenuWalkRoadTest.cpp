/*
 * Opens a document in the launched application and chooses its menu items and toolbar controls in
 * turn, comparing the window's state before and after. Panels, alerts, the URL opener and quitting
 * are replaced by counters, so a step that would wait for a user becomes a number that goes up. An
 * item's path is: find its row in the table, prepare the window, refresh the menu, take a
 * snapshot, trigger, wait for the expected difference, then clean up. The text is not put back, so
 * later items work on what earlier ones left. Items that end their window come last, on freshly
 * opened documents. A second test uses the same setup to take pictures.
 */
#include "LaunchedApplication.h"
#include "ScreenShots.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "app/MainMenuController.h"
#include "app/MainWindowController.h"
#include "common/Global.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/PageSetupPanel.h"
#include "platform/widgets/Popover.h"
#include "platform/widgets/PrintPanel.h"
#include "platform/widgets/SavePanel.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/TabViewController.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "platform/widgets/Workspace.h"
#include "progress/SprintBarController.h"
#include "sideboard/SideboardViewController.h"
#include "text/CleanTextView.h"
#include "text/FindBar.h"
#include "text/InsertionPoint.h"
#include "text/model/TextEngine.h"
#include "ui/ActivatableButton.h"
#include "ui/TWPopover.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <iostream>

using namespace tw;
using namespace Qt::StringLiterals;

namespace MenuWalkRoadTests {

namespace {

// What choosing an item must visibly change.
enum class Effect {
    None, // only: no crash, and a command behind an enabled item
    DocumentOpened,
    WindowShown,
    Sheet,
    Dialog, // a file dialog or an alert
    SavePanel,
    PrintPanel,
    PageSetupPanel,
    URLOpened,
    Quit,
    TextChanged,
    TabChanged,
    SidebarChanged,
    Minimized,
    Popover,
    FullScreen,
    SelectionChanged,
    Clipboard,
    FindBar,
};

// When an item must be enabled.
enum class Reach {
    // An item with this value may be disabled without failing, and then its effect is not checked
    // either, because the walk moves on before triggering it.
    Any, // not checked
    Always, // in every document window
    // The package fixture opens in the fountain mode too, so these items are expected to be
    // enabled there as well.
    FountainOnly, // enabled for screenplays, disabled otherwise
    NotWithoutHosts, // disabled while the maker's hosts are not configured (as in this test)
};

using OpenDocument = ShownDocument;

// The state that changed() compares, copied out at one moment. The walk takes one just after an
// item's preparation and then new ones while it waits, so two snapshots differ by what the item
// did.
struct Snapshot {
    // Guarded pointers, since a snapshot outlives documents and windows that the item closes. An
    // entry whose object dies turns null but stays in the list, so the size recorded before the
    // item does not shrink.
    QList<QPointer<DocumentBase>> documents;
    QString text;
    Range selection;
    // One line for each format, not just the plain text; see take().
    QString clipboard;
    // Stays -1 when there is no tab controller to ask, as the panel does when there is no
    // sideboard.
    int tab = -1;
    bool sidebarCollapsed = false;
    int panel = -1;
    QPointer<Window> sheet;
    bool minimized = false;
    bool fullScreen = false;
    bool popover = false;
    bool findBar = false;
    QList<QPointer<QWidget>> windows;
    // Running totals since the walk was built, so an item is judged by growth and not by the
    // value: with 3 saves before it, a save item must bring 4 or more.
    int saves = 0, prints = 0, pageSetups = 0, alerts = 0, urls = 0, quits = 0;
};

// One expectation. The title is the menu item's text in rows() but the control's object name in
// toolbarRows().
struct Row {
    QString title;
    Effect effect;
    Reach reach;
    // Sets the window up so that the item has something to change.
    std::function<void(OpenDocument&)> prepare = {};
};

// Owns the launched application, its temporary folder and the counters. The panel runners, the
// answerer and the opener are set on types or shared objects, so two walks alive at once would
// replace each other's, and the first to end would remove the other's.
class MenuWalk {
public:
    MenuWalk()
    {
        // With no animation time, a toggled toolbar, sprint bar or insertion point reaches its end
        // state within the few event rounds of settle().
        HideableToolbarView::setAnimationDurationScale(0);
        SprintBarController::setAnimationDurationScale(0);
        InsertionPoint::setFadeDuration(0);
        PDFOutput::install();
        UserDefaults::standard().set(Global::UserDefaults::autoHideToolbar(), false);
        // The three panel runners count the request and report a cancelled panel at once. Nothing
        // is written or printed, no modal loop holds up the walk, and the command's cancel path is
        // what runs after the panel.
        SavePanel::setRunner([this](const SavePanel::Request&, QWidget*, const SavePanel::Completion& done) {
            ++saves;
            done(std::nullopt);
        });
        PrintPanel::setRunner([this](QPrinter&, QWidget*, const PrintPanel::Completion& done) {
            ++prints;
            done(false);
        });
        PageSetupPanel::setRunner([this](QPrinter&, QWidget*, const std::function<void(bool)>& done) {
            ++pageSetups;
            done(false);
        });
        // Reports success without opening anything, so an item that opens a URL goes on as if a
        // browser had taken it.
        Workspace::shared().setOpener([this](const QUrl&) {
            ++urls;
            return true;
        });
        // Every question is cancelled (or, without a Cancel button, given its first answer); a
        // progress alert is left to the work it shows, which ends it.
        AlertPresenter::shared().setAnswerer([this](const Alert& alert) -> std::optional<int> {
            // Counted before the answer is chosen, so a progress alert that gets no answer also
            // satisfies Effect::Dialog.
            ++alerts;
            if (alert.accessoryView)
                return std::nullopt;
            // A negative response means that the alert has no such button, and the first button is
            // then taken.
            const int cancel = alert.responseForButton(u"Cancel"_s);
            return cancel >= 0 ? cancel : Alert::firstButtonReturn;
        });
        // Quitting is only counted. The application has to stay alive for the items and fixtures
        // that follow.
        application.delegate.setQuitHandler([this] { ++quits; });
    }

    ~MenuWalk()
    {
        // The hooks capture this and write to its counters, so they are taken out before those
        // members are destroyed.
        AlertPresenter::shared().setAnswerer({});
        Workspace::shared().setOpener({});
        PrintPanel::setRunner({});
        PageSetupPanel::setRunner({});
        SavePanel::setRunner({});
        UserDefaults::standard().removeObject(Global::UserDefaults::autoHideToolbar());
        // The settings the walk's items flip go back to their registered values, so the tests
        // that run after it start from the same settings as on their own.
        namespace Keys = Global::UserDefaults;
        for (const QString& key :
            { Keys::sidebarIsOpen(), Keys::selectedSidebarItemIndex(), Keys::typewriterScrolling(),
                Keys::showLineNumbers(), Keys::showPageNumbersInEditor(), Keys::showInvisibles(),
                CleanTextView::automaticSpellCheckingKey(), CleanTextView::autocorrectEnabledKey(),
                CleanTextView::automaticGrammarCheckingKey(), CleanTextView::smartQuoteSubstitutionKey() })
            UserDefaults::standard().removeObject(key);
        // The answerer is already gone at this point. Clearing the change count first lets a
        // document with typed text close without a question that nobody would answer.
        for (DocumentBase* document : DocumentController::shared().documents()) {
            document->updateChangeCount(DocumentBase::ChangeType::Cleared);
            document->close();
        }
        // An empty list keeps nothing: what is still shown after the documents are closed goes as
        // well.
        closeWindowsOtherThan({});
        // Deferred deletions are delivered here, while the application member still exists, rather
        // than after it has been destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Writes the text to a file in the walk's own folder and returns its full path. The name needs
    // the right extension, since the tests expect a .fountain or .md file to open in the matching
    // mode.
    QString copyFixture(const QString& name, const QByteArray& text)
    {
        const QString path = folder.filePath(name);
        TestSupport::writeFile(path, text);
        return path;
    }

    // Opens through the application delegate, as a file handed to the program would be. On failure
    // it records a test failure and returns an empty result, so callers must check the fields
    // before using them.
    OpenDocument open(const QString& path)
    {
        const QList<DocumentBase*> opened = application.delegate.openFiles({ path }, true);
        EXPECT_EQ(opened.size(), 1);
        if (opened.size() != 1)
            return {};
        const OpenDocument open = ShownDocument::of(opened.first());
        // A line typed at the end, as a writer would: the document has unsaved changes.
        if (open.view)
            open.typeAtEnd(u"\nRain on the glass."_s);
        return open;
    }

    // Lists the visible top-level widgets that are a Window or a dialog. Menus, tooltips and other
    // top-level widgets are left out, so they do not count as a window that an item opened.
    static QList<QPointer<QWidget>> shownWindows()
    {
        QList<QPointer<QWidget>> shown;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && (qobject_cast<Window*>(widget) || qobject_cast<QDialog*>(widget)))
                shown.append(widget);
        }
        return shown;
    }

    // Reads the state without changing it. A part of the window that is missing leaves its default
    // in the snapshot, so this can still be called while a command is closing the window.
    Snapshot take(const OpenDocument& open) const
    {
        Snapshot shot;
        for (DocumentBase* document : DocumentController::shared().documents())
            shot.documents.append(document);
        // Visibility is asked relative to the window, so the bar still counts as shown while the
        // window itself is minimized.
        if (open.editor && open.editor->findBar())
            shot.findBar = open.editor->findBar()->isVisibleTo(open.window);
        if (open.editor && open.editor->engine()) {
            shot.text = open.editor->engine()->string();
            shot.selection = open.editor->engine()->selectedRange();
        }
        if (open.container() && open.container()->tabViewController())
            shot.tab = open.container()->tabViewController()->selectedTabViewItemIndex();
        if (open.split) {
            shot.sidebarCollapsed = open.split->isSidebarCollapsed();
            if (auto* sideboard = open.split->findChild<SideboardViewController*>())
                shot.panel = sideboard->selectedIndex();
        }
        if (open.window) {
            shot.sheet = open.window->attachedSheet();
            shot.minimized = open.window->isMinimized();
            shot.fullScreen = open.window->isFullScreen();
        }
        // Just whether some popover is open; which one is not recorded.
        shot.popover = open.container() && open.container()->openPopover();
        shot.windows = shownWindows();
        // What the clipboard holds, in every form (a rich-text copy leaves no plain text).
        if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) {
            // Base64 keeps binary formats intact inside a string. The plain text "Pasted" becomes
            // the line "text/plain:UGFzdGVk", and an image or rich text gets a line of its own in
            // the same way.
            for (const QString& format : data->formats())
                shot.clipboard += format + u':' + QString::fromLatin1(data->data(format).toBase64()) + u'\n';
        }
        shot.saves = saves;
        shot.prints = prints;
        shot.pageSetups = pageSetups;
        shot.alerts = alerts;
        shot.urls = urls;
        shot.quits = quits;
        return shot;
    }

    // Looks for a window that is shown now and was not before. The flag splits the result: true
    // accepts just file dialogs, false everything else, so an unexpected file dialog does not pass
    // for a window such as the preferences.
    static bool newWindowShown(const Snapshot& before, const Snapshot& after, bool fileDialog)
    {
        for (const QPointer<QWidget>& window : after.windows) {
            if (window && !before.windows.contains(window)
                && (qobject_cast<QFileDialog*>(window.data()) != nullptr) == fileDialog)
                return true;
        }
        return false;
    }

    // Decides whether the difference between two snapshots is the one the row promised. It does
    // not object to other differences, so an item that changes more than its row says still
    // passes.
    static bool changed(Effect effect, const Snapshot& before, const Snapshot& after)
    {
        switch (effect) {
        case Effect::None:
            // Satisfied at once, so a row with this effect adds no waiting; its item is checked
            // for its command, its reach and its check mark.
            return true;
        case Effect::DocumentOpened:
            return after.documents.size() > before.documents.size();
        case Effect::WindowShown:
            return newWindowShown(before, after, false);
        case Effect::Sheet:
            // Needs a window without a sheet to begin with. One left over from an earlier item
            // would make this fail, which is why cleanUp() ends it.
            return !before.sheet && after.sheet;
        case Effect::Dialog:
            return newWindowShown(before, after, true) || after.alerts > before.alerts;
        case Effect::SavePanel:
            return after.saves > before.saves;
        case Effect::PrintPanel:
            return after.prints > before.prints;
        case Effect::PageSetupPanel:
            return after.pageSetups > before.pageSetups;
        case Effect::URLOpened:
            return after.urls > before.urls;
        case Effect::Quit:
            return after.quits > before.quits;
        case Effect::TextChanged:
            return after.text != before.text;
        case Effect::TabChanged:
            return after.tab != before.tab;
        case Effect::SidebarChanged:
            // Either part is enough: showing or hiding the sidebar, or moving to another panel
            // while it stays open.
            return after.sidebarCollapsed != before.sidebarCollapsed || after.panel != before.panel;
        case Effect::Minimized:
            // A one-way test: the state has to turn on. Leaving it, or already being in it, does
            // not count, and the same holds for the popover, full screen and the find bar.
            return after.minimized && !before.minimized;
        case Effect::Popover:
            return after.popover && !before.popover;
        case Effect::FullScreen:
            return after.fullScreen && !before.fullScreen;
        case Effect::SelectionChanged:
            return after.selection != before.selection;
        case Effect::Clipboard:
            return after.clipboard != before.clipboard;
        case Effect::FindBar:
            return after.findBar && !before.findBar;
        }
        return false;
    }

    static void settle()
    {
        // processEvents() does not deliver deferred deletions when called outside a running event
        // loop, so they are sent by hand. Handling one event can post another, and the further
        // rounds pick those up.
        for (int round = 0; round < 3; ++round) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    static void closeWindowsOtherThan(const QList<QPointer<QWidget>>& kept)
    {
        // Closing one window can delete another in the list, which then reads as null and is
        // skipped.
        for (const QPointer<QWidget>& shown : shownWindows()) {
            if (!shown || kept.contains(shown))
                continue;
            // A dialog is rejected, so the code that opened it sees a cancel, while a Window is
            // closed by the call that raises no question.
            if (auto* dialog = qobject_cast<QDialog*>(shown.data()))
                dialog->reject();
            else if (auto* window = qobject_cast<Window*>(shown.data()))
                window->closeWithoutAsking();
            else
                shown->close();
        }
    }

    // Puts everything back as it was before the item, except what the item did to the text.
    void cleanUp(OpenDocument& open, const Snapshot& before)
    {
        // Lets what the item started appear first, so that the steps below find it and can close
        // it.
        settle();
        if (open.container() && open.container()->openPopover())
            open.container()->openPopover()->performClose();
        if (open.window && open.window->attachedSheet())
            open.window->endSheet(open.window->attachedSheet());
        // Judged by the snapshot, which is taken after the preparation: a bar that findRain()
        // opened was there before the item and is left open.
        if (open.editor && open.editor->findBar() && !before.findBar)
            open.editor->findBar()->dismiss();
        for (DocumentBase* document : DocumentController::shared().documents()) {
            // Documents the item opened are closed here, with their change counts cleared so that
            // no question comes up. Those that were open before are kept, including the one being
            // walked.
            if (!before.documents.contains(document)) {
                document->updateChangeCount(DocumentBase::ChangeType::Cleared);
                document->close();
            }
        }
        // The launch screen is closed through the delegate that owns its controller, before the
        // general sweep below could close the bare window.
        if (WindowController* launch = application.delegate.launchScreenWindowController();
            launch && launch->windowIfLoaded() && !before.windows.contains(launch->windowIfLoaded()))
            application.delegate.closeLaunchScreen();
        // The windows of the documents just closed get time to go, so the sweep deals with what is
        // really left.
        settle();
        closeWindowsOtherThan(before.windows);
        if (open.window) {
            // The window is brought back from both states before the next item, as Minimize and
            // Enter Full Screen need to start from a normal window.
            if (open.window->isMinimized())
                open.window->showNormal();
            if (open.window->isFullScreen())
                open.window->toggleFullScreen();
            open.window->activateWindow();
        }
        if (open.split && open.split->isSidebarCollapsed() != before.sidebarCollapsed)
            open.split->toggleSidebar();
        // Index 0 is the editor's tab. From any other tab the switch is awaited until the editor
        // has appeared, because the focus set below has to land in a text view that is on show.
        if (open.container() && open.container()->tabViewController()
            && open.container()->tabViewController()->selectedTabViewItemIndex() != 0) {
            open.container()->switchToEditor();
            EXPECT_TRUE(open.editor && TestSupport::waitFor([&] { return open.editor->isViewAppeared(); }));
        }
        // The commands that act on the focused text find the editor's.
        if (open.editor && open.editor->textView())
            open.editor->textView()->setFocus();
        settle();
    }

    // The menu bar's items in menu order, submenus opened (so they list their entries).
    static QList<QPointer<QAction>> leafItems(const QList<QAction*>& actions)
    {
        // Guarded pointers, because the list is used long after it is built and a menu that
        // refills itself may delete the actions it had. The caller skips those that have become
        // null.
        QList<QPointer<QAction>> items;
        for (QAction* action : actions) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            if (QMenu* menu = action->menu()) {
                // Menus that fill themselves on opening do so here, before their actions are read.
                // Without it their entries would be missing from the walk.
                Q_EMIT menu->aboutToShow();
                // Submenus are followed to any depth. The item that opens a submenu is not listed
                // itself, so it is not triggered.
                items += leafItems(menu->actions());
            } else {
                items.append(action);
            }
        }
        return items;
    }

    // Declared before the application, which gets a path inside it. Members are destroyed in
    // reverse order, so the folder is removed after the application has gone.
    QTemporaryDir folder;
    LaunchedApplication application { folder.filePath(u"caches"_s) };
    int saves = 0, prints = 0, pageSetups = 0, alerts = 0, urls = 0, quits = 0;
};

// Items that end the window they are chosen in: each is tried on a window of its own.
const QStringList windowEndingItems = { u"Close"_s, u"Convert to .tarnwick..."_s };

void selectLastWord(OpenDocument& open)
{
    TextEngine* engine = open.editor->engine();
    // The text is expected to end with the line open() typed, "Rain on the glass.". The last 6
    // characters are "glass.", so a range of 5 starting there selects "glass" and leaves the full
    // stop. A text shorter than 6 would give a negative start.
    const qsizetype length = engine->string().size();
    engine->setSelectedRange(Range(length - 6, 5));
}

// The find bar shows "Rain" as its query, the caret at the start of the text.
void findRain(OpenDocument& open)
{
    FindBar* bar = open.editor->findBar();
    bar->showFind(false);
    // The bar may still hold the query from an earlier call; typing on top of it would search for
    // "RainRain".
    bar->findField()->clear();
    QTest::keyClicks(bar->findField(), u"Rain"_s);
    // The empty selection at 0 gives both directions something to change. The word sits in the
    // line typed at the end, so Find Previous has to wrap round to reach it.
    open.editor->engine()->setSelectedRange(Range(0, 0));
    open.editor->textView()->setFocus();
}

// What each item must change. Items not named here are only chosen (a crash fails the test).
const QList<Row>& rows()
{
    // Built once and kept, so the pointers rowTitled() returns stay valid. Titles must equal the
    // item's text character for character, including the one-character ellipsis. Undo and Redo
    // have no preparation: they depend on edits made earlier in the walk, which cleanUp() leaves
    // in the text.
    static const QList<Row> table = {
        { u"New"_s, Effect::DocumentOpened, Reach::Always },
        { u"New Fountain Document"_s, Effect::DocumentOpened, Reach::Always },
        { u"Open…"_s, Effect::Dialog, Reach::Always },
        { u"Save"_s, Effect::None, Reach::Always },
        { u"Save As…"_s, Effect::SavePanel, Reach::Always },
        // Asks first (and is cancelled) once there are changes since the save.
        { u"Revert to Saved"_s, Effect::Dialog, Reach::Always,
            [](OpenDocument& open) { QTest::keyClicks(open.editor->textView(), u" Thunder."_s); } },
        { u"PDF…"_s, Effect::SavePanel, Reach::Always },
        { u"Final Draft (.fdx)…"_s, Effect::SavePanel, Reach::Always },
        { u"Rich Text (.rtf)…"_s, Effect::SavePanel, Reach::Always },
        { u"Word (.docx)…"_s, Effect::SavePanel, Reach::Always },
        { u"HTML…"_s, Effect::SavePanel, Reach::Always },
        { u"TextBundle…"_s, Effect::SavePanel, Reach::Always },
        { u"Fountain (.fountain)…"_s, Effect::SavePanel, Reach::Always },
        { u"Markdown (.md)…"_s, Effect::SavePanel, Reach::Always },
        { u"Text (.txt)…"_s, Effect::SavePanel, Reach::Always },
        { u"Page Setup…"_s, Effect::PageSetupPanel, Reach::Always },
        { u"Print…"_s, Effect::PrintPanel, Reach::Always },
        { u"Quit"_s, Effect::Quit, Reach::Always },
        { u"Preferences…"_s, Effect::WindowShown, Reach::Always },
        { u"Undo"_s, Effect::TextChanged, Reach::Always },
        { u"Redo"_s, Effect::TextChanged, Reach::Always },
        { u"Cut"_s, Effect::TextChanged, Reach::Always, selectLastWord },
        { u"Copy"_s, Effect::Clipboard, Reach::Always,
            [](OpenDocument& open) {
                // The clipboard is not put back between items. If it already held the same word,
                // copying it again would leave the snapshots equal and the row would fail.
                QGuiApplication::clipboard()->clear();
                selectLastWord(open);
            } },
        { u"Copy as Rich Text"_s, Effect::Clipboard, Reach::Always,
            [](OpenDocument& open) {
                QGuiApplication::clipboard()->clear();
                selectLastWord(open);
            } },
        { u"Paste"_s, Effect::TextChanged, Reach::Always,
            [](OpenDocument&) { QGuiApplication::clipboard()->setText(u"Pasted words."_s); } },
        { u"Paste as Markdown"_s, Effect::TextChanged, Reach::Always,
            [](OpenDocument&) { QGuiApplication::clipboard()->setText(u"Pasted words."_s); } },
        { u"Select All"_s, Effect::SelectionChanged, Reach::Always,
            [](OpenDocument& open) { open.editor->engine()->setSelectedRange(Range(0, 0)); } },
        { u"Find…"_s, Effect::FindBar, Reach::Always },
        { u"Find and Replace…"_s, Effect::FindBar, Reach::Always },
        { u"Find Next"_s, Effect::SelectionChanged, Reach::Always, findRain },
        { u"Find Previous"_s, Effect::SelectionChanged, Reach::Always, findRain },
        { u"Check Spelling While Typing"_s, Effect::None, Reach::Always },
        { u"Check Grammar With Spelling"_s, Effect::None, Reach::Always },
        { u"Correct Spelling Automatically"_s, Effect::None, Reach::Always },
        { u"Smart Quotes"_s, Effect::None, Reach::Always },
        { u"Cut to Bin"_s, Effect::TextChanged, Reach::Any, selectLastWord },
        { u"Insert Marker"_s, Effect::TextChanged, Reach::Always },
        { u"Add Scene Numbers"_s, Effect::TextChanged, Reach::FountainOnly },
        { u"Remove Scene Numbers"_s, Effect::TextChanged, Reach::FountainOnly },
        { u"Force Scene Header"_s, Effect::None, Reach::FountainOnly },
        { u"Force Transition"_s, Effect::None, Reach::FountainOnly },
        { u"Insert Note"_s, Effect::TextChanged, Reach::Any },
        { u"Title Page…"_s, Effect::Sheet, Reach::Any },
        { u"Insert Link"_s, Effect::TextChanged, Reach::Always },
        { u"Include Files…"_s, Effect::Dialog, Reach::Always },
        { u"Toggle Sidebar"_s, Effect::SidebarChanged, Reach::Always },
        { u"Typewriter Mode"_s, Effect::None, Reach::Always },
        { u"Show Invisibles"_s, Effect::None, Reach::Always },
        { u"Show Page Numbers"_s, Effect::None, Reach::Always },
        { u"Show Line Numbers"_s, Effect::None, Reach::Always },
        { u"Enter Full Screen"_s, Effect::FullScreen, Reach::Always },
        { u"Navigator"_s, Effect::SidebarChanged, Reach::Always,
            [](OpenDocument& open) {
                // Starting from another panel makes sure that choosing the Navigator changes
                // something even when it was already the selected one.
                open.split->switchToPanel(MainSplitViewController::SideboardPanel::Bin);
            } },
        { u"Bin"_s, Effect::SidebarChanged, Reach::Always },
        { u"Statistics"_s, Effect::SidebarChanged, Reach::Always },
        { u"Scratchpad"_s, Effect::SidebarChanged, Reach::Always },
        { u"Show Sessions"_s, Effect::Sheet, Reach::Always },
        { u"Characters"_s, Effect::WindowShown, Reach::Always },
        { u"Assemble Included Files"_s, Effect::DocumentOpened, Reach::Always },
        { u"Compare…"_s, Effect::Sheet, Reach::Always },
        { u"Writing Report"_s, Effect::WindowShown, Reach::Always },
        { u"Sprint History"_s, Effect::WindowShown, Reach::Always },
        { u"Minimize"_s, Effect::Minimized, Reach::Always },
        { u"Launch Screen"_s, Effect::WindowShown, Reach::Always },
        { u"Getting Started"_s, Effect::WindowShown, Reach::Always },
        { u"Send Feedback"_s, Effect::None, Reach::NotWithoutHosts },
        { u"Priority Support"_s, Effect::None, Reach::NotWithoutHosts },
        { u"Privacy Policy"_s, Effect::None, Reach::NotWithoutHosts },
        { u"Sample Documents"_s, Effect::None, Reach::NotWithoutHosts },
        { u"Fountain Cheat Sheet"_s, Effect::WindowShown, Reach::Always },
        { u"Markdown Cheat Sheet"_s, Effect::WindowShown, Reach::Always },
        { u"Release Notes"_s, Effect::WindowShown, Reach::Always },
        { u"Licenses"_s, Effect::URLOpened, Reach::Always },
    };
    return table;
}

const Row* rowTitled(const QString& title)
{
    // An exact match. A null result is normal: the item is then chosen without checking a
    // particular effect.
    for (const Row& row : rows()) {
        if (row.title == title)
            return &row;
    }
    return nullptr;
}

// The toolbar's controls by name, and what a click on each must change.
const QList<Row>& toolbarRows()
{
    static const QList<Row> table = {
        { u"sidebarButton"_s, Effect::SidebarChanged, Reach::Always,
            [](OpenDocument& open) {
                // Starts from a collapsed sidebar, so that the click has to open it.
                if (!open.split->isSidebarCollapsed())
                    open.split->toggleSidebar();
                QApplication::processEvents();
            } },
        { u"editorButton"_s, Effect::TabChanged, Reach::Always,
            [](OpenDocument& open) {
                // The click must leave another tab to count as a change. The snapshot is taken on
                // the preview, and after the click the editor's tab is selected again.
                open.container()->switchToPreview();
                QApplication::processEvents();
            } },
        { u"previewButton"_s, Effect::TabChanged, Reach::Always },
        { u"formatButton"_s, Effect::Popover, Reach::Always },
        { u"themeButton"_s, Effect::Popover, Reach::Always },
        { u"sprintBar"_s, Effect::Popover, Reach::Always },
    };
    return table;
}

// A click as the user makes it: the pointer enters the control, presses and releases.
void click(QWidget* control)
{
    const QPointF centre = QRectF(control->rect()).center();
    QEnterEvent enter(centre, centre, control->mapToGlobal(centre));
    // The test library's click consists of a press and a release. The enter event is sent
    // separately, for controls that track whether the pointer is over them.
    QApplication::sendEvent(control, &enter);
    QTest::mouseClick(control, Qt::LeftButton, {}, centre.toPoint());
}

// A document to walk: a name for the failure messages, the full path, and the mode it must have
// once opened.
struct Fixture {
    const char* name;
    QString file;
    DocumentMode mode;
};

} // namespace

// Every menu item and every toolbar control of the real document window, chosen in turn for a
// screenplay, a Markdown text and a package: nothing crashes, every enabled item has a command,
// the items the table names change what it says, and the items every window offers are enabled.
TEST(MenuWalkRoadTest, EveryItemAndControlOfTheDocumentWindowDoesWhatItSays)
{
    // A failed ASSERT returns from the test at once. The walk's destructor still runs then and
    // takes the hooks and changed settings out again.
    MenuWalk walk;
    const QString tarnwick = walk.folder.filePath(u"night-walk.tarnwick"_s);
    // The walk edits and may save the document, so it works on a copy and leaves the shared test
    // data as it is.
    ASSERT_TRUE(QFile::copy(TestSupport::dataPath(u"e2e/night-walk.tarnwick"_s), tarnwick));
    const Fixture fixtures[] = {
        { "Fountain",
            walk.copyFixture(u"Walk.fountain"_s,
                "Title: Walk\n\nINT. KITCHEN - NIGHT\n\nAnna pours tea.\n\nANNA\nIt's late.\n\n"),
            DocumentMode::fountain },
        { "Markdown",
            walk.copyFixture(u"Walk.md"_s, "# Walk\n\nA [link](https://example.org) and *words*.\n"),
            DocumentMode::markdown },
        { "package", tarnwick, DocumentMode::fountain },
    };
    // Collected over all the fixtures and printed once at the end; a set, since the same item
    // turns up for each of them.
    QSet<QString> commandless;
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        OpenDocument open = walk.open(fixture.file);
        ASSERT_TRUE(open.document && open.window && open.container() && open.editor);
        ASSERT_EQ(open.document->mode(), fixture.mode);
        MainMenuController* menus = open.controller->menuController();
        ASSERT_TRUE(menus && menus->menuBar());

        QStringList seen;
        // The list is made once, before anything is chosen. The items that end the window are
        // passed over here, as they would take away the window the rest of the walk needs.
        for (const QPointer<QAction>& item : MenuWalk::leafItems(menus->menuBar()->actions())) {
            if (!item || windowEndingItems.contains(item->text()))
                continue;
            const QString title = item->text();
            SCOPED_TRACE(title.toStdString());
            seen.append(title);
            const Row* row = rowTitled(title);
            // Runs before the menu is refreshed, because whether an item is enabled can depend on
            // the selection or the clipboard that it sets.
            if (row && row->prepare)
                row->prepare(open);
            // The enabled state is brought up to date as it would be when the user opens the menu.
            // Items whose parent is not a menu, and those of the open-recent menu, are validated
            // through the controller instead.
            auto* menu = qobject_cast<QMenu*>(item->parent());
            if (menu && menu != menus->openRecentMenu())
                Q_EMIT menu->aboutToShow();
            else
                menus->validateMenuItems();
            const bool enabled = item->isEnabled();
            if (row && row->reach == Reach::Always) {
                EXPECT_TRUE(enabled) << "greyed in every window";
            }
            if (row && row->reach == Reach::FountainOnly) {
                EXPECT_EQ(enabled, fixture.mode == DocumentMode::fountain);
            }
            if (row && row->reach == Reach::NotWithoutHosts) {
                EXPECT_FALSE(enabled) << "offered without the host it needs";
            }
            // A disabled item is not triggered. Having no command is just noted here, whereas for
            // an enabled item it is a failure.
            if (!enabled) {
                if (!menus->hasCommand(item))
                    commandless.insert(title);
                continue;
            }
            EXPECT_TRUE(menus->hasCommand(item)) << "enabled without a command";
            // Taken after the preparation, so that what the preparation did is not mistaken for
            // the item's own effect.
            const Snapshot before = walk.take(open);
            const bool checked = item->isChecked();
            item->trigger();
            MenuWalk::settle();
            // A setting's check mark follows it; choosing it again puts the setting back.
            if (item->isCheckable()) {
                EXPECT_NE(item->isChecked(), checked) << "the check mark did not follow";
                // The row's effect is looked at after this second choice. A checkable item
                // therefore needs Effect::None, or an effect that outlasts being switched back.
                item->trigger();
                MenuWalk::settle();
                EXPECT_EQ(item->isChecked(), checked);
            }
            // Some commands finish later (a PDF built first, scene numbers on a worker).
            if (row) {
                // A new snapshot is taken for each look, and the wait ends as soon as the change
                // is there. The limit matters just for commands that finish slowly or fail.
                EXPECT_TRUE(TestSupport::waitFor(
                    [&] { return MenuWalk::changed(row->effect, before, walk.take(open)); }, 20000))
                    << "changed nothing it should";
            }
            walk.cleanUp(open, before);
            // An ASSERT, because without its window the remaining items of this fixture would fail
            // one after another for the same reason.
            ASSERT_TRUE(open.window && open.window->isVisible()) << "the window went away";
        }
        std::cout << fixture.name << ": " << seen.size() << " menu items\n";
        // The loop above sees just the items that exist, so a renamed or removed one would go
        // unnoticed there. Rows with another reach are not required here: a missing "Add Scene
        // Numbers" would pass.
        for (const Row& row : rows()) {
            if (row.reach == Reach::Always) {
                EXPECT_TRUE(seen.contains(row.title)) << row.title.toStdString() << " is not in the menus";
            }
        }

        // The toolbar's controls.
        QList<QWidget*> controls;
        // Searches all levels below the toolbar and takes both kinds of button. Those without a
        // row are clicked too, to see that nothing crashes.
        for (QWidget* control : open.container()->toolbar()->findChildren<QWidget*>()) {
            if (qobject_cast<ActivatableButton*>(control) || qobject_cast<QAbstractButton*>(control))
                controls.append(control);
        }
        for (const Row& row : toolbarRows()) {
            SCOPED_TRACE(row.title.toStdString());
            // The click loop goes over the controls that were found, so a named one that has
            // disappeared has to be caught here.
            EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [&](QWidget* control) {
                return control->objectName() == row.title;
            })) << "not in the toolbar";
        }
        for (QWidget* control : controls) {
            // Watches the control while the preparation runs, since that can change the toolbar;
            // the check below then sees null instead of using a deleted widget.
            const QPointer<QWidget> guard(control);
            SCOPED_TRACE(control->objectName().toStdString());
            const Row* row = nullptr;
            for (const Row& candidate : toolbarRows()) {
                if (candidate.title == control->objectName())
                    row = &candidate;
            }
            if (row && row->prepare)
                row->prepare(open);
            // A hidden or disabled control is passed over. That is accepted for controls without a
            // row, but a failure for those the table names.
            if (!guard || !guard->isVisibleTo(open.window) || !guard->isEnabled()) {
                EXPECT_FALSE(row) << "a control the table names is not offered";
                continue;
            }
            const Snapshot before = walk.take(open);
            click(guard);
            MenuWalk::settle();
            if (row) {
                EXPECT_TRUE(TestSupport::waitFor(
                    [&] { return MenuWalk::changed(row->effect, before, walk.take(open)); }, 20000))
                    << "changed nothing it should";
            }
            walk.cleanUp(open, before);
            ASSERT_TRUE(open.window && open.window->isVisible()) << "the window went away";
        }

        // The items that end the window, each on a window of its own.
        open.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
        // The walked document is closed before the same file is opened again, so the items below
        // get a window without the walk's leftovers.
        open.document->close();
        MenuWalk::settle();
        for (const QString& title : windowEndingItems) {
            SCOPED_TRACE(title.toStdString());
            OpenDocument again = walk.open(fixture.file);
            ASSERT_TRUE(again.document && again.window);
            MainMenuController* ending = again.controller->menuController();
            // Found by title in the new window's own menus, as the items collected earlier
            // belonged to the window that was closed.
            QAction* item = ending->itemTitled(title);
            ASSERT_TRUE(item);
            ending->validateMenuItems();
            // The one accepted case is converting the package, which already has the target
            // format. Close being disabled, or a plain file that cannot be converted, fails here.
            if (!item->isEnabled()) {
                EXPECT_EQ(title, u"Convert to .tarnwick..."_s);
                EXPECT_EQ(fixture.file, tarnwick) << "a plain file can always be converted";
                again.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
                again.document->close();
                MenuWalk::settle();
                continue;
            }
            // Conversion may delete the original document, and a guarded pointer then reads as
            // null instead of dangling.
            const QPointer<Document> ended = again.document.data();
            item->trigger();
            // The window may be deleted or merely hidden; either counts as ended.
            ASSERT_TRUE(TestSupport::waitFor([&] { return !again.window || !again.window->isVisible(); }))
                << "the window stayed open";
            if (title == u"Convert to .tarnwick..."_s) {
                const QList<DocumentBase*> now = DocumentController::shared().documents();
                // The original has gone when its object is deleted or when the controller no
                // longer lists it.
                EXPECT_TRUE(!ended || !now.contains(ended.data())) << "the original stayed";
                EXPECT_TRUE(std::any_of(now.begin(), now.end(), [](DocumentBase* document) {
                    return document->displayName().endsWith(u" (converted)"_s);
                })) << "no converted document";
            }
            // Takes whatever the item left open, such as the converted document, so the next title
            // starts without it.
            for (DocumentBase* document : DocumentController::shared().documents()) {
                document->updateChangeCount(DocumentBase::ChangeType::Cleared);
                document->close();
            }
            MenuWalk::settle();
        }
    }
    // Not a failure: items that are there but have no command yet, for the record.
    if (!commandless.isEmpty()) {
        QStringList listed = commandless.values();
        // A set has no fixed order; sorting gives the same line for the same items on every run.
        listed.sort();
        std::cout << "Menu items without a command: " << listed.join(u", "_s).toStdString() << '\n';
    }
}

// Not a check: pictures of the Tools and Help menus and the writing-sessions sheet for review.
// Runs only when TW_SHOTS_DIR names the folder to write them to (on a real X display).
TEST(MenuWalkScreenshots, ToolsAndHelpMenusAndTheSessionsSheet)
{
    const QString shots = qEnvironmentVariable("TW_SHOTS_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "set TW_SHOTS_DIR to take the pictures";
    QDir().mkpath(shots);
    // Built after the skip, so a run without the folder does not launch the application at all.
    MenuWalk walk;
    OpenDocument open
        = walk.open(walk.copyFixture(u"Walk.fountain"_s, "INT. KITCHEN - NIGHT\n\nAnna pours tea.\n"));
    ASSERT_TRUE(open.window);
    open.window->resize(1100, 700);
    open.window->move(60, 40);
    QMenuBar* bar = open.controller->menuBar();
    for (const QString& title : { u"Tools"_s, u"Help"_s }) {
        for (QAction* menu : bar->actions()) {
            // The menu's text can carry a mnemonic mark, so "&Tools" has to match "Tools". The
            // text is returned as a copy, and removing the mark there leaves the menu itself
            // unchanged.
            if (menu->text().remove(u'&') != title)
                continue;
            bar->setActiveAction(menu);
            // The picture shows the screen as it is, so it must wait until the menu is really up.
            ASSERT_TRUE(TestSupport::waitFor([&] { return menu->menu() && menu->menu()->isVisible(); }));
            shootScreen(shots, title.toLower() + u"-menu.png"_s);
            // Closed before the next menu is opened, so that it does not appear in the following
            // picture.
            menu->menu()->close();
        }
    }
    // Triggered directly, without refreshing the menu first as the walk does.
    open.controller->menuController()->itemTitled(u"Show Sessions"_s)->trigger();
    ASSERT_TRUE(TestSupport::waitFor([&] { return open.window->attachedSheet() != nullptr; }));
    shootScreen(shots, u"sessions-sheet.png"_s);
    // Ended here, so the walk's destructor closes a document window that has no sheet on it.
    open.window->endSheet(open.window->attachedSheet());
}

} // namespace MenuWalkRoadTests
