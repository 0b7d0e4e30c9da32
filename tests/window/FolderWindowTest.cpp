/*
 * Runs a folder window on a temporary project folder and checks what clicks in the outline do to
 * the pane, the files on disk, the menu bar and the touch bar. open() goes through a document
 * controller of the fixture's own, and the tests then find rows by name and click them. Autosaving
 * runs on a manual timer, so time passes only when a test advances it. Alerts are recorded and
 * answered at once. The last two tests build their window or split view directly, without open().
 */
#include "app/ApplicationScenes.h"
#include "app/DocumentExportCommands.h"
#include "app/FolderWindowController.h"
#include "app/MainMenuController.h"
#include "common/Global.h"
#include "common/NotificationNames.h"
#include "common/UserDefaultsHandler.h"
#include "documents/Document.h"
#include "documents/FolderDocument.h"
#include "documents/TextStorage.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/SavePanel.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/TouchBar.h"
#include "progress/SprintBarController.h"
#include "sideboard/SideboardViewController.h"
#include "window/BinderViewController.h"
#include "window/DocumentContainerViewController.h"
#include "window/FolderSplitView.h"
#include "window/FolderSplitViewController.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/MainTabViewController.h"
#include "window/PreviewViewController.h"
#include "window/TouchBarManager.h"
#include "window/model/BinderOutlineModel.h"
#include "window/model/FolderDocumentSession.h"
#include "window/model/MainWindowGeometry.h"
#include "window/model/TemplateChooserModel.h"

#include "support/ManualTimerScheduler.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

using namespace tw;
using namespace Qt::StringLiterals;

namespace FolderWindowTests {

void writeFile(const QString& path, const QByteArray& bytes)
{
    TestSupport::writeFileMakingFolders(path, bytes);
}

QByteArray readFile(const QString& path)
{
    return TestSupport::readFile(path);
}

// The tests for a failed read compare the file with these same bytes afterwards, which shows that
// nothing was written over it.
const QByteArray unreadableBytes = QByteArrayLiteral("\xff\xfe\xfd not text \xc3");

// Lists the direct children of `parent` in the model's order, whether or not they are expanded in
// the view; the default parent is the root.
QStringList rowNames(QTreeView* view, const QModelIndex& parent = {})
{
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(parent); ++row)
        names.append(view->model()->index(row, 0, parent).data().toString());
    return names;
}

// A folder window on a small project folder: two scripts in natural order, a hidden file, a
// subfolder and a file that cannot be read.
class FolderWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplicationScenes::registerAll(SceneRegistry::shared());
        UserDefaultsHandler::registerDefaults();
        HideableToolbarView::setAnimationDurationScale(0);
        // The answerer stands in for the user, so no alert waits for a click. It captures the
        // fixture, which is why TearDown() takes it out again.
        AlertPresenter::shared().setAnswerer([this](const Alert& alert) -> std::optional<int> {
            m_alerts.append(alert);
            return Alert::firstButtonReturn;
        });
        // Scene 10 is written before Scene 2, so the order the outline shows cannot come from the
        // order of creation.
        writeFile(path(u"Scene 10.fountain"_s), "INT. TEN - DAY\n\nTen.\n");
        writeFile(path(u"Scene 2.fountain"_s), "INT. TWO - NIGHT\n\nTwo.\n");
        writeFile(path(u".draft.fountain"_s), "hidden\n");
        writeFile(path(u"Notes/idea.md"_s), "# Idea\n");
        writeFile(path(u"broken.fountain"_s), unreadableBytes);
    }

    void TearDown() override
    {
        // The window goes while m_timers and m_controller still exist, since its pane was given
        // the timers. After a test that closed the window the pointer is already null.
        delete m_window.data();
        AlertPresenter::shared().setAnswerer({});
        // The touch bar test installs a command that refers to a list on its own stack, so the
        // command must not outlive the test.
        TouchBarManager::setExportAsPDFCommand(nullptr);
        // These settings are shared by the whole process; a size left here would decide the window
        // size in later tests.
        UserDefaults::standard().removeObject(u"WindowWidth"_s);
        UserDefaults::standard().removeObject(u"WindowHeight"_s);
        UserDefaults::standard().removeObject(Global::UserDefaults::columnWidthIndex());
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Opens the folder as the application does: through the document controller.
    void open()
    {
        // The type, the folder type and the window factory have to be in place before
        // openDocument(), which needs them to turn a plain folder path into a FolderDocument.
        m_controller.registerDocumentType({ FolderDocument::typeName(), {},
            [] { return std::unique_ptr<DocumentBase>(new FolderDocument); } });
        m_controller.setFolderType(FolderDocument::typeName());
        m_controller.setWindowControllerFactory([](DocumentBase& document) -> QObject* {
            auto* folder = qobject_cast<FolderDocument*>(&document);
            // A document of another type gets no window controller.
            return folder ? FolderWindowController::makeFor(*folder) : nullptr;
        });
        Error error;
        m_folder = qobject_cast<FolderDocument*>(m_controller.openDocument(m_dir.path(), false, &error));
        ASSERT_TRUE(m_folder) << error.localizedDescription.toStdString();
        // Making the window controllers and showing the windows are separate steps here, which
        // leaves room to reach the pane before it comes on screen.
        m_folder->makeWindowControllers();
        ASSERT_EQ(m_folder->windowControllers().size(), 1);
        m_window = qobject_cast<FolderWindowController*>(m_folder->windowControllers().constFirst());
        ASSERT_TRUE(m_window);
        m_split = m_window->splitViewController();
        m_outline = m_split->binderViewController();
        m_pane = m_split->documentPane();
        ASSERT_TRUE(m_outline && m_pane);
        // Set before the windows are shown, because the pane autosaves while it is on screen; from
        // the start its timer is then one that advance() controls.
        m_pane->setTimerScheduler(m_timers);
        m_folder->showWindows();
        ASSERT_TRUE(TestSupport::waitFor([&] { return m_pane->isViewAppeared(); }));
    }

    // Searches the direct children of `parent` only and returns the first match, or an invalid
    // index when there is none. A file in a subfolder therefore needs the folder's index as
    // parent.
    QModelIndex row(const QString& name, const QModelIndex& parent = {}) const
    {
        QAbstractItemModel* model = m_outline->outlineView()->model();
        for (int r = 0; r < model->rowCount(parent); ++r) {
            if (model->index(r, 0, parent).data().toString() == name)
                return model->index(r, 0, parent);
        }
        return {};
    }

    // Clicks the middle of the row as it is laid out now. An invalid index, or a row inside a
    // collapsed folder, has an empty rectangle and fails here instead of clicking somewhere else.
    void click(const QModelIndex& index)
    {
        QTreeView* view = m_outline->outlineView();
        const QRect rect = view->visualRect(index);
        ASSERT_FALSE(rect.isEmpty());
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the tree view around it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Replaces the whole text and then counts one change, so the document is marked as edited as
    // it would be after typing.
    static void edit(Document& document, const QString& text)
    {
        document.textStorage()->setString(text);
        document.updateChangeCount(DocumentBase::ChangeType::Done);
    }

    // Members are destroyed in reverse order, so the folder on disk, declared first, outlives the
    // controller that opened it.
    QTemporaryDir m_dir;
    DocumentController m_controller;
    ManualTimerScheduler m_timers;
    // The fixture owns none of these objects. The guarded pointers let a test watch them go after
    // a close.
    QPointer<FolderDocument> m_folder;
    QPointer<FolderWindowController> m_window;
    QPointer<FolderSplitViewController> m_split;
    QPointer<BinderViewController> m_outline;
    QPointer<DocumentContainerViewController> m_pane;
    QList<Alert> m_alerts;
};

TEST_F(FolderWindowTest, ListsTheFolderAndOpensFilesAndFolders)
{
    open();
    QTreeView* view = m_outline->outlineView();
    // The order ignores case, mixes folders with files and compares numbers by value: b, N, S
    // although capitals come first in character codes, and 2 before 10 although the digit 1 sorts
    // before 2. The hidden .draft.fountain is left out.
    EXPECT_EQ(rowNames(view),
        (QStringList { u"broken.fountain"_s, u"Notes"_s, u"Scene 2.fountain"_s, u"Scene 10.fountain"_s }));
    EXPECT_EQ(view->visualRect(row(u"Notes"_s)).height(), BinderOutlineModel::rowHeight);
    EXPECT_EQ(m_pane->childViewController(), nullptr);

    // A folder click opens the folder, a second one closes it; neither selects it.
    const QModelIndex notes = row(u"Notes"_s);
    click(notes);
    EXPECT_TRUE(view->isExpanded(notes));
    EXPECT_EQ(rowNames(view, notes), QStringList { u"idea.md"_s });
    click(notes);
    EXPECT_FALSE(view->isExpanded(notes));
    EXPECT_FALSE(view->selectionModel()->isSelected(notes));
    EXPECT_EQ(m_pane->currentDocument(), nullptr);

    // A file click selects the row and shows the file as a whole document.
    click(row(u"Scene 2.fountain"_s));
    Document* shown = m_pane->currentDocument();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->filePath(), path(u"Scene 2.fountain"_s));
    EXPECT_TRUE(shown->textStorage()->string().contains(u"INT. TWO - NIGHT"_s));
    EXPECT_TRUE(view->selectionModel()->isSelected(row(u"Scene 2.fountain"_s)));
    ASSERT_NE(m_pane->childViewController(), nullptr);
    EXPECT_EQ(m_pane->childViewController()->document(), shown);
    EXPECT_EQ(m_window->document(), shown);
    // The first file has no predecessor in the pane; the next test expects a snapshot when one
    // shown file replaces another.
    EXPECT_FALSE(m_pane->lastSwitchUsedSnapshot());

    // Clicking a folder leaves the file row selected.
    click(notes);
    EXPECT_TRUE(view->selectionModel()->isSelected(row(u"Scene 2.fountain"_s)));
}

TEST_F(FolderWindowTest, SwitchingSavesTheModifiedFileFirstAndKeepsOneChild)
{
    open();
    click(row(u"Scene 2.fountain"_s));
    // Guarded, because the switch is expected to delete this document and its controller, and the
    // test waits for both pointers to turn null.
    QPointer<Document> first = m_pane->currentDocument();
    ASSERT_TRUE(first);
    edit(*first, u"INT. TWO - NIGHT\n\nRewritten.\n"_s);
    QPointer<MainSplitViewController> firstChild = m_pane->childViewController();

    click(row(u"Scene 10.fountain"_s));
    // The timers have not been advanced, so only the switch itself can have written the file.
    EXPECT_TRUE(readFile(path(u"Scene 2.fountain"_s)).contains("Rewritten."));
    Document* second = m_pane->currentDocument();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->filePath(), path(u"Scene 10.fountain"_s));
    EXPECT_TRUE(m_pane->lastSwitchUsedSnapshot());
    EXPECT_EQ(m_pane->childViewControllers().size(), 1);
    EXPECT_EQ(m_pane->childViewControllers().constFirst(), m_pane->childViewController());
    EXPECT_NE(m_pane->childViewController(), firstChild.data());
    EXPECT_EQ(m_window->document(), second);
    // The window controller moves on to the new document, and a document lists the controllers
    // that show it.
    EXPECT_EQ(second->windowControllers(), QList<QObject*> { m_window.data() });
    // The previous document and its controller go once the switch is over.
    EXPECT_TRUE(TestSupport::waitFor([&] { return !first && !firstChild; }));

    // The menu bar follows the shown document; Save writes it.
    ASSERT_TRUE(m_window->menuController());
    QAction* save = m_window->menuController()->itemTitled(u"Save"_s);
    ASSERT_TRUE(save);
    // The enabled state is brought up to date before the trigger, as an action that was disabled
    // ignores trigger().
    m_window->menuController()->validateMenuItems();
    EXPECT_TRUE(save->isEnabled());
    edit(*second, u"INT. TEN - DAY\n\nSaved from the menu.\n"_s);
    save->trigger();
    EXPECT_TRUE(readFile(path(u"Scene 10.fountain"_s)).contains("Saved from the menu."));
}

TEST_F(FolderWindowTest, AnUnreadableFileShowsAnErrorAndIsNeverSavedOver)
{
    open();
    click(row(u"Scene 2.fountain"_s));
    Document* shown = m_pane->currentDocument();
    // An unsaved change is left pending on purpose: a save made too early, or made to the wrong
    // file, would have something to write.
    edit(*shown, u"Still mine.\n"_s);
    MainSplitViewController* child = m_pane->childViewController();

    click(row(u"broken.fountain"_s));
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_TRUE(m_alerts.constFirst().messageText.contains(u"broken.fountain"_s));
    // The file is read before the pane lets go of the old one, so a failed read leaves the same
    // document and the same child controller in place.
    EXPECT_EQ(m_pane->currentDocument(), shown);
    EXPECT_EQ(m_pane->childViewController(), child);
    EXPECT_TRUE(shown->isDocumentEdited()) << "nothing is saved for a switch that did not happen";
    // The outline goes back to the file the pane shows.
    EXPECT_EQ(m_outline->outlineView()->selectionModel()->selectedIndexes(),
        QModelIndexList { row(u"Scene 2.fountain"_s) });
    // One interval later the pending text goes to Scene 2, the file the pane still shows, and the
    // broken file keeps its bytes.
    m_timers.advance(FolderDocumentSession::autosaveInterval);
    EXPECT_EQ(readFile(path(u"broken.fountain"_s)), unreadableBytes);
    EXPECT_TRUE(readFile(path(u"Scene 2.fountain"_s)).contains("Still mine."));
}

TEST_F(FolderWindowTest, TheTimerSavesWhileThePaneIsOnScreen)
{
    open();
    click(row(u"Scene 2.fountain"_s));
    Document* shown = m_pane->currentDocument();
    EXPECT_TRUE(m_pane->isAutosaving());
    edit(*shown, u"Timed save.\n"_s);
    m_timers.advance(FolderDocumentSession::autosaveInterval);
    EXPECT_TRUE(readFile(path(u"Scene 2.fountain"_s)).contains("Timed save."));

    m_window->window()->hide();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !m_pane->isViewAppeared(); }));
    EXPECT_FALSE(m_pane->isAutosaving());
    // The change is made after the window was hidden, so a save at the moment of hiding cannot be
    // mistaken for one by the timer. Three intervals pass without a write.
    edit(*shown, u"Not while hidden.\n"_s);
    m_timers.advance(FolderDocumentSession::autosaveInterval * 3);
    EXPECT_FALSE(readFile(path(u"Scene 2.fountain"_s)).contains("Not while hidden."));
}

TEST_F(FolderWindowTest, ClosingWritesBackAndDetachesTheFolder)
{
    open();
    click(row(u"Scene 2.fountain"_s));
    QPointer<Document> shown = m_pane->currentDocument();
    edit(*shown, u"Written at close.\n"_s);
    Binder* binder = m_folder->binder();
    // Checked before the close, so that the detaching below starts from a binder that was really
    // attached to the pane.
    ASSERT_EQ(binder->delegate, m_pane.data());

    m_window->window()->performClose();
    EXPECT_TRUE(readFile(path(u"Scene 2.fountain"_s)).contains("Written at close."));
    EXPECT_FALSE(m_controller.documents().contains(m_folder.data()));
    // The outline still exists right after performClose(), and its links to the folder are already
    // cut. These checks have to come before the wait below, after which the window is gone.
    EXPECT_EQ(m_outline->binder(), nullptr);
    EXPECT_EQ(m_outline->representedObject(), nullptr);
    EXPECT_TRUE(TestSupport::waitFor([&] { return !shown && !m_window && !m_folder; }));
}

TEST_F(FolderWindowTest, SaveAsPDFUsesTheFolderWindow)
{
    open();
    click(row(u"Scene 2.fountain"_s));
    QList<QWidget*> sheetWindows;
    QStringList sounds;
    // The runner takes the place of the save panel, notes the window it was asked for and
    // completes at once without a path, as a cancelled panel does.
    SavePanel::setRunner([&](const SavePanel::Request&, QWidget* window, const SavePanel::Completion& done) {
        sheetWindows.append(window);
        done(std::nullopt);
    });
    SoundPlayer::shared().setMonitor([&](const QString& name) { sounds.append(name); });
    DocumentExportCommands::commandsFor(m_pane->currentDocument())->exportAsPDF();
    // Runner and monitor refer to lists on this test's stack, so they are taken out before the
    // test ends.
    SavePanel::setRunner({});
    SoundPlayer::shared().setMonitor({});
    EXPECT_EQ(sheetWindows, QList<QWidget*> { m_window->window() });
    // Cancelling is not a failure, so no sound is played.
    EXPECT_TRUE(sounds.isEmpty());
}

TEST_F(FolderWindowTest, TouchesReachTheDocumentShownInThisWindow)
{
    QList<Document*> exported;
    TouchBarManager::setExportAsPDFCommand([&](Document& document) { exported.append(&document); });
    open();
    // The manager the tabs find is the window's own.
    TouchBarManager* manager = &TouchBarManager::forWindow(m_window->window());
    ASSERT_NE(manager, &TouchBarManager::shared());
    // With no document shown a touch does nothing.
    manager->makeItem(TouchBarManager::mainItem())->perform(1);

    // The touch reaches the document shown at the time, also after a switch.
    click(row(u"Scene 2.fountain"_s));
    const QPointer<MainSplitViewController> firstChild = m_pane->childViewController();
    // A second file replaces the first, so the touches below would miss if the manager still held
    // on to the first file's tabs.
    click(row(u"Scene 10.fountain"_s));
    // The replaced controllers go before the window does (their deletion is deferred).
    ASSERT_TRUE(TestSupport::waitFor([&] { return !firstChild; }));
    MainSplitViewController* split = m_pane->childViewController();
    ASSERT_TRUE(split && split->mainContainer());
    auto* tabs = qobject_cast<MainTabViewController*>(split->mainContainer()->tabViewController());
    auto* sideboard = qobject_cast<SideboardViewController*>(split->sidebarItem()->viewController());
    ASSERT_TRUE(tabs && sideboard);
    manager->makeItem(TouchBarManager::mainItem())->perform(1);
    // Index 1 is the preview and index 0 the editor, as the view menu test shows when it calls
    // selectPreview() and switchToEditor().
    EXPECT_EQ(tabs->selectedTabViewItemIndex(), 1);
    manager->makeItem(TouchBarManager::sidebarItem())->perform(1);
    EXPECT_EQ(sideboard->selectedIndex(), 1);

    // The preview's own bar exports the shown document.
    ASSERT_TRUE(tabs->previewViewController());
    TouchBar* previewBar = tabs->previewViewController()->touchBar();
    ASSERT_TRUE(previewBar && previewBar->item(TouchBarManager::saveAsPDFItem()));
    previewBar->item(TouchBarManager::saveAsPDFItem())->perform();
    EXPECT_EQ(exported, QList<Document*> { m_pane->currentDocument() });

    manager->makeItem(TouchBarManager::mainItem())->perform(0);
    EXPECT_EQ(tabs->selectedTabViewItemIndex(), 0);

    // Stop lets the shown document's sprint bar hide.
    SprintBarController* sprintBar = split->mainContainer()->sprintBarController();
    ASSERT_TRUE(sprintBar);
    // Starts from false, so the true expected below can only come from the touch.
    sprintBar->model().setSprintBarShouldHide(false);
    manager->makeItem(TouchBarManager::activeDodarIzorizItem())->perform();
    EXPECT_TRUE(sprintBar->model().sprintBarShouldHide());
}

TEST_F(FolderWindowTest, TheViewMenuItemFollowsTheShownTab)
{
    open();
    click(row(u"Scene 2.fountain"_s));
    const QPointer<MainSplitViewController> firstChild = m_pane->childViewController();
    click(row(u"Scene 10.fountain"_s));
    // The replaced controllers go before the window does (their deletion is deferred).
    ASSERT_TRUE(TestSupport::waitFor([&] { return !firstChild; }));
    MainSplitViewController* split = m_pane->childViewController();
    ASSERT_TRUE(split && split->mainContainer() && m_window->menuController());
    auto* tabs = qobject_cast<MainTabViewController*>(split->mainContainer()->tabViewController());
    ASSERT_TRUE(tabs);
    // Fetched after the switch: the menu bar belongs to the shown document, and an action taken
    // earlier would be that of the first file.
    QAction* toggle = m_window->menuController()->viewToggleMenuItem();
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->text(), MainTabViewController::GoToPreviewText());

    // The menu bar built at the switch is the one retitled, by the item and by other switches.
    const struct {
        std::function<void()> act;
        int shownTab;
        QString title;
    } steps[] = {
        { [&] { toggle->trigger(); }, 1, MainTabViewController::GoToEditorText() },
        { [&] { toggle->trigger(); }, 0, MainTabViewController::GoToPreviewText() },
        { [&] { tabs->selectPreview(); }, 1, MainTabViewController::GoToEditorText() },
        { [&] { split->mainContainer()->switchToEditor(); }, 0, MainTabViewController::GoToPreviewText() },
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(tabs->selectedTabViewItemIndex(), step.shownTab);
        EXPECT_EQ(toggle->text().toStdString(), step.title.toStdString());
    }
}

// The screenplay-only menu items follow the mode of the document the pane shows: a Markdown file
// disables them, a script enables them, and a stylesheet chosen for the pane's document moves them.
TEST_F(FolderWindowTest, ScreenplayOnlyItemsFollowThePanesDocument)
{
    open();
    // The menu controller is asked for on each call, as a switch of files builds a new menu bar,
    // and the items are validated before their state is read.
    const auto allowed = [&] {
        MainMenuController* menus = m_window->menuController();
        menus->validateMenuItems();
        return menus->forceSceneHeaderMenuItem()->isEnabled()
            && menus->addSceneNumbersMenuItem()->isEnabled();
    };
    // Waits until the pane has a child other than the one before the click. Showing the file that
    // is already shown would therefore run into the timeout. The guarded pointer also covers an
    // old child deleted meanwhile.
    const auto show = [&](const QModelIndex& index) {
        const QPointer<MainSplitViewController> before = m_pane->childViewController();
        click(index);
        ASSERT_TRUE(TestSupport::waitFor(
            [&] { return m_pane->childViewController() && m_pane->childViewController() != before; }));
        QApplication::processEvents();
    };
    show(row(u"Scene 2.fountain"_s));
    EXPECT_TRUE(allowed());
    // The row of idea.md has no rectangle to click until its folder is expanded.
    m_outline->outlineView()->expand(row(u"Notes"_s));
    show(row(u"idea.md"_s, row(u"Notes"_s)));
    EXPECT_FALSE(allowed());
    show(row(u"Scene 10.fountain"_s));
    EXPECT_TRUE(allowed());

    // The template chooser turns the pane's script into Markdown and back.
    Document* shown = m_pane->childViewController()->document();
    ASSERT_TRUE(shown);
    TemplateChooserModel chooser;
    // The same document stays in the pane while its mode changes, so the items have to follow the
    // mode and not just the switch of files.
    chooser.selectTemplate(OutlineItem(OutlineItemType::Template, u"Novel"_s, 2), shown);
    ASSERT_EQ(shown->mode(), DocumentMode::markdown);
    EXPECT_FALSE(allowed());
    chooser.selectTemplate(OutlineItem(OutlineItemType::Template, u"Screenplay"_s, 0), shown);
    EXPECT_TRUE(allowed());
}

TEST_F(FolderWindowTest, WindowSizeFollowsTheStoredSizeOrTheColumnWidth)
{
    struct Case {
        QVariant width;
        QVariant height;
        int columnWidthIndex;
        QSizeF expected;
    };
    // A stored size counts only when both parts are there. 900 by 700 is taken as it is; 900
    // without a height is dropped for the width of column setting 1, which is 1100; with nothing
    // stored, column setting 3 gives 300. An invalid QVariant stands for a missing value.
    const Case cases[] = {
        { 900, 700, 0, { 900, 700 } },
        { 900, QVariant(), 1, { 1100, MainWindowGeometry::defaultHeight } },
        { QVariant(), QVariant(), 3, { 300, MainWindowGeometry::defaultHeight } },
    };
    for (const Case& c : cases) {
        UserDefaults::standard().set(u"WindowWidth"_s, c.width);
        UserDefaults::standard().set(u"WindowHeight"_s, c.height);
        UserDefaults::standard().set(Global::UserDefaults::columnWidthIndex(), c.columnWidthIndex);
        // Folder and window are made anew for each case, after the settings are written. The
        // window is declared later and so destroyed before the folder it shows.
        FolderDocument folder;
        Error error;
        ASSERT_TRUE(folder.readFromPath(m_dir.path(), FolderDocument::typeName(), &error));
        std::unique_ptr<FolderWindowController> window(FolderWindowController::makeFor(folder));
        ASSERT_TRUE(window);
        // The expected size goes through the same limit as the window's, so the test also holds on
        // a screen smaller than 1100 points across.
        const QSizeF expected
            = MainWindowGeometry::limitedToScreen(c.expected, Window::mainScreenVisibleFrame());
        EXPECT_EQ(window->window()->frame().size(), expected) << c.columnWidthIndex;
    }
}

TEST_F(FolderWindowTest, TheDividerFollowsTheTheme)
{
    FolderSplitView split;
    auto classic = std::make_shared<Theme>();
    classic->setName(u"Classic"_s);
    classic->setColor(Theme::Color::sidebarBorder, QColor(1, 2, 3));
    classic->setColor(Theme::Color::background, QColor(4, 5, 6));
    split.setTheme(classic);
    EXPECT_EQ(split.dividerFillColor(), QColor(1, 2, 3));
    EXPECT_EQ(split.dividerColor(), QColor(4, 5, 6));
    // The copy keeps the colours and changes only the name. The fill then moves from the sidebar
    // border (1, 2, 3) to the background (4, 5, 6), so it is the name Classic that selects the
    // border colour.
    auto other = std::make_shared<Theme>(*classic);
    other->setName(u"Night"_s);
    split.setTheme(other);
    EXPECT_EQ(split.dividerFillColor(), QColor(4, 5, 6));
    EXPECT_EQ(split.handleWidth(), 2);
}

} // namespace FolderWindowTests
