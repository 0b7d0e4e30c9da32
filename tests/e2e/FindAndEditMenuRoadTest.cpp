/*
 * Drives the Edit menu and the find bar through the real main window, with key presses and menu
 * triggers, and checks the text, selection, focus and settings that result. Each test builds an
 * OpenScript, which writes a file, opens it, focuses its editor and closes it unsaved at the end
 * of the scope. Tests assert ready() before touching its pointers, then fetch menu items by title,
 * which revalidates the menu against the current focus and selection. The clipboard and the user
 * defaults are shared by the whole process, so tests set the state they rely on first. The last
 * test takes pictures instead of checking behaviour.
 */
#include "LaunchedApplication.h"
#include "ScreenShots.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "app/MainMenuController.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Window.h"
#include "sideboard/PlaceholderView.h"
#include "sideboard/ScratchpadTextView.h"
#include "sideboard/ScratchpadViewController.h"
#include "text/CleanTextView.h"
#include "text/CompletionPopup.h"
#include "text/FindBar.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/SpellChecker.h"
#include "text/model/TextEngine.h"
#include "ui/model/OutlineItem.h"
#include "ui/model/ThemePickerModel.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;
using namespace Qt::StringLiterals;

namespace FindAndEditMenuRoadTests {

// The tests address this text by offset. The heading takes 0 to 16 and two line breaks follow, so
// "Rain" stands at 19 and again at 37, and the lower-case "rain" at 65. Changing any character
// before those moves the ranges and counts expected below.
const QString script
    = u"INT. BARN - NIGHT\n\nRain on the roof. Rain in the yard.\n\nMARY\nThe rain won't stop.\n"_s;

// One Fountain document open in the real main window, its editor focused.
struct OpenScript {
    // Opens the file through the application delegate, as the program would. When no editor view
    // comes up it returns early, leaving view and engine null, so that ready() reports the failure
    // to the test instead of the constructor crashing on it.
    explicit OpenScript(
        QTemporaryDir& folder, const QString& name = u"barn.fountain"_s, const QString& text = script)
        : application(folder.filePath(u"caches"_s))
    {
        // Both setters are static and run before the window exists, so the toolbar and insertion
        // point are set up without timed transitions that checks would have to wait out.
        HideableToolbarView::setAnimationDurationScale(0);
        InsertionPoint::setFadeDuration(0);
        const QString path = folder.filePath(name);
        TestSupport::writeFile(path, text.toUtf8());
        const ShownDocument shown = ShownDocument::open(application.delegate, path);
        document = shown.document;
        controller = shown.controller;
        window = shown.window;
        editor = shown.editor;
        if (!shown.view)
            return;
        view = shown.view;
        engine = editor->engine();
        window->activateWindow();
        // Activation goes through the window system and arrives later. Keyboard focus belongs to
        // the active window, so the editor is focused after this wait; a timeout here is not
        // reported.
        TestSupport::waitFor([&] { return QApplication::activeWindow() == window; });
        view->setFocus();
    }
    // The document closes unsaved, its window with it, so the next test starts with none open.
    ~OpenScript()
    {
        // Null when opening failed or a test has already closed the document; there is then
        // nothing to close.
        if (document) {
            document->discardAutosavedContents();
            // Marks the document as unedited, so that the text a test typed does not count as
            // unsaved changes when it closes.
            document->updateChangeCount(DocumentBase::ChangeType::Cleared);
            document->close();
        }
        // The QPointer turns null when the document object is destroyed, which may need the event
        // loop to run. Waits up to 3000 ms for that while the application member is still alive.
        TestSupport::waitFor([&] { return !document; }, 3000);
    }
    bool ready() const { return view && engine && controller && controller->menuController(); }
    QAction* item(const QString& title) const
    {
        // Enabled states are brought up to date here, on demand. After a change of focus,
        // selection or clipboard, ask for the item again rather than reading a QAction kept from
        // before.
        controller->menuController()->validateMenuItems();
        return controller->menuController()->itemTitled(title);
    }
    bool enabled(const QString& title) const
    {
        // A title the menu lacks gives false, the same as a disabled item.
        QAction* action = item(title);
        return action && action->isEnabled();
    }

    // Declared first, so it is built before the constructor body opens the document and destroyed
    // after the other members.
    LaunchedApplication application;
    QPointer<Document> document;
    MainWindowController* controller = nullptr;
    QPointer<Window> window;
    // Plain pointers, unlike the QPointers above: they do not turn null when the window goes, so
    // use them only while the document is open.
    EditorViewController* editor = nullptr;
    TWTextView* view = nullptr;
    TextEngine* engine = nullptr;
};

TEST(FindAndEditMenuRoadTest, EditMenuFollowsTheFocusedEditor)
{
    // Declared before the OpenScript, so the folder is removed after the document in it has
    // closed.
    QTemporaryDir folder;
    OpenScript open(folder);
    ASSERT_TRUE(open.ready());
    // The clipboard outlives a test, and text left on it would enable Paste in the table below.
    QGuiApplication::clipboard()->clear();
    open.engine->setSelectedRange(Range(0, 0));

    // Each row gives the expected state with a bare caret and then with "Rain" selected. Undo,
    // Redo and Paste are off in both, since nothing has been edited and the clipboard is empty;
    // Select All and Find need no selection.
    const struct {
        const char16_t* title;
        bool withoutSelection;
        bool withSelection;
    } rows[] = {
        { u"Undo", false, false },
        { u"Redo", false, false },
        { u"Cut", false, true },
        { u"Copy", false, true },
        { u"Copy as Rich Text", false, true },
        { u"Paste", false, false },
        { u"Select All", true, true },
        { u"Use Selection for Find", false, true },
        { u"Find…", true, true },
    };
    for (const auto& row : rows)
        EXPECT_EQ(open.enabled(QString::fromUtf16(row.title)), row.withoutSelection)
            << QString::fromUtf16(row.title).toStdString();
    open.engine->setSelectedRange(Range(19, 4)); // "Rain"
    for (const auto& row : rows)
        EXPECT_EQ(open.enabled(QString::fromUtf16(row.title)), row.withSelection)
            << QString::fromUtf16(row.title).toStdString();

    // Copy puts the selection on the clipboard; Paste is then allowed and puts it back.
    open.item(u"Copy"_s)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Rain"_s);
    EXPECT_TRUE(open.enabled(u"Paste"_s));
    EXPECT_TRUE(open.enabled(u"Paste as Markdown"_s));
    // With the caret at 0 the paste lands before the heading and replaces nothing, giving
    // "RainINT. BARN".
    open.engine->setSelectedRange(Range(0, 0));
    open.item(u"Paste"_s)->trigger();
    EXPECT_TRUE(open.engine->string().startsWith(u"RainINT. BARN"_s));
    // The paste is a step that Undo (now allowed) takes back.
    ASSERT_TRUE(open.enabled(u"Undo"_s));
    open.item(u"Undo"_s)->trigger();
    EXPECT_EQ(open.engine->string(), script);
    EXPECT_TRUE(open.enabled(u"Redo"_s));

    // Select All, then Cut: everything goes to the clipboard.
    open.item(u"Select All"_s)->trigger();
    EXPECT_EQ(open.engine->selectedRange(), Range(0, script.size()));
    open.item(u"Cut"_s)->trigger();
    EXPECT_EQ(open.engine->string(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), script);
    open.item(u"Undo"_s)->trigger();
    EXPECT_EQ(open.engine->string(), script);

    // The scratchpad, once it has the focus, has the items to itself, with its own history.
    auto* split = qobject_cast<MainSplitViewController*>(open.controller->contentViewController());
    ASSERT_TRUE(split);
    split->switchToPanel(MainSplitViewController::SideboardPanel::Scratchpad);
    auto* pad = split->findChild<ScratchpadViewController*>();
    ASSERT_TRUE(pad && TestSupport::waitFor([&] { return pad->isViewAppeared(); }));
    QLabel* invitation = pad->placeholderView()->secondaryTextField();
    ASSERT_TRUE(TestSupport::waitFor([&] { return invitation->isVisible(); }));
    // The scratchpad starts with a placeholder; clicking its label leads to the text view, which
    // is waited for until it has the focus.
    QTest::mouseClick(invitation, Qt::LeftButton, Qt::NoModifier, invitation->rect().center());
    ScratchpadTextView* scratchpad = pad->textView();
    ASSERT_TRUE(scratchpad && TestSupport::waitFor([&] { return scratchpad->hasFocus(); }));
    QTest::keyClicks(scratchpad, u"Call the vet"_s);
    EXPECT_TRUE(open.enabled(u"Undo"_s));
    EXPECT_FALSE(open.enabled(u"Copy as Rich Text"_s));
    open.item(u"Select All"_s)->trigger();
    open.item(u"Copy"_s)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Call the vet"_s);
    open.item(u"Undo"_s)->trigger();
    // One Undo takes back all the typed keys together. The script is compared next to show that
    // the step did not reach the editor's own history.
    EXPECT_EQ(scratchpad->toPlainText(), QString());
    EXPECT_EQ(open.engine->string(), script);

    // With the focus in no text, nothing can be chosen.
    scratchpad->clearFocus();
    open.window->setFocus();
    EXPECT_FALSE(open.enabled(u"Copy"_s));
    EXPECT_FALSE(open.enabled(u"Undo"_s));
}

TEST(FindAndEditMenuRoadTest, FindBarFindsCountsAndReplacesAllInOneUndo)
{
    QTemporaryDir folder;
    OpenScript open(folder);
    ASSERT_TRUE(open.ready());
    FindBar* bar = open.editor->findBar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible());

    QTest::keyClick(open.view, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->isReplaceShown());
    EXPECT_TRUE(bar->findField()->hasFocus());

    // Typing finds from the caret on.
    open.engine->setSelectedRange(Range(0, 0));
    // Case is ignored at first, so the matches are at 19, 37 and 65, and the one nearest after the
    // caret at 0 is number 1 of 3.
    QTest::keyClicks(bar->findField(), u"rain"_s);
    EXPECT_EQ(open.engine->selectedRange(), Range(19, 4));
    EXPECT_EQ(bar->statusLabel()->text(), u"1 of 3"_s);
    QTest::keyClick(bar->findField(), Qt::Key_Return);
    // Return in the field steps on from the match at 19 to the one at 37; the next Return reaches
    // the last, at 65.
    EXPECT_EQ(open.engine->selectedRange(), Range(37, 4));
    QTest::keyClick(bar->findField(), Qt::Key_Return);
    EXPECT_EQ(bar->statusLabel()->text(), u"3 of 3"_s);
    // Round the end and back again.
    open.item(u"Find Next"_s)->trigger();
    EXPECT_EQ(bar->statusLabel()->text(), u"1 of 3"_s);
    open.item(u"Find Previous"_s)->trigger();
    EXPECT_EQ(bar->statusLabel()->text(), u"3 of 3"_s);

    // Case matters once asked: only the two capitalised ones.
    bar->findChild<QAbstractButton*>(u"matchCaseButton"_s)->click();
    bar->findField()->clear();
    QTest::keyClicks(bar->findField(), u"Rain"_s);
    // Just the total is checked, because which of the two is current depends on where the earlier
    // steps left the selection.
    EXPECT_TRUE(bar->statusLabel()->text().endsWith(u"of 2"_s)) << bar->statusLabel()->text().toStdString();

    // Replace all, then one Undo in the editor brings every one back.
    open.item(u"Find and Replace…"_s)->trigger();
    ASSERT_TRUE(bar->isReplaceShown());
    QTest::keyClicks(bar->replaceField(), u"Snow"_s);
    bar->findChild<QPushButton*>(u"replaceAllButton"_s)->click();
    // Match case is still on from the step above, so the "rain" at 65 in Mary's line stays and the
    // count is 2.
    EXPECT_EQ(open.engine->string(),
        u"INT. BARN - NIGHT\n\nSnow on the roof. Snow in the yard.\n\nMARY\nThe rain won't stop.\n"_s);
    EXPECT_EQ(bar->statusLabel()->text(), u"2 replaced"_s);
    // Undo goes to the text that has the focus, so the editor must have it back before the item is
    // triggered.
    open.view->setFocus();
    open.item(u"Undo"_s)->trigger();
    EXPECT_EQ(open.engine->string(), script);

    // Escape closes the bar and gives the editor the focus.
    bar->findField()->setFocus();
    QTest::keyClick(bar->findField(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(open.view->hasFocus());

    // Escape in the editor closes it as well.
    open.item(u"Find…"_s)->trigger();
    ASSERT_TRUE(bar->isVisible());
    open.view->setFocus();
    QTest::keyClick(open.view, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(open.engine->string(), script);

    // The selection becomes the search string.
    open.engine->setSelectedRange(Range(5, 4)); // "BARN"
    // The bar is hidden at this point; its field takes the selected text all the same.
    open.item(u"Use Selection for Find"_s)->trigger();
    EXPECT_EQ(bar->findField()->text(), u"BARN"_s);
}

TEST(FindAndEditMenuRoadTest, CheckingSwitchesShowTheirSettingAndTheEditorFollows)
{
    QTemporaryDir folder;
    OpenScript open(folder);
    ASSERT_TRUE(open.ready());
    UserDefaults& defaults = UserDefaults::standard();
    const struct {
        const char16_t* title;
        QString key;
    } switches[] = {
        { u"Check Spelling While Typing", CleanTextView::automaticSpellCheckingKey() },
        { u"Check Grammar With Spelling", CleanTextView::automaticGrammarCheckingKey() },
        { u"Correct Spelling Automatically", CleanTextView::autocorrectEnabledKey() },
        { u"Smart Quotes", CleanTextView::smartQuoteSubstitutionKey() },
    };
    for (const auto& row : switches) {
        QAction* item = open.item(QString::fromUtf16(row.title));
        ASSERT_TRUE(item && item->isCheckable() && item->isEnabled());
        // Works from whatever value is stored, flips it and puts it back, so the loop neither
        // depends on the defaults nor changes them.
        const bool before = defaults.boolForKey(row.key);
        EXPECT_EQ(item->isChecked(), before);
        item->trigger();
        EXPECT_EQ(defaults.boolForKey(row.key), !before);
        // The same QAction is read again without revalidating the menu, so its tick has to follow
        // the stored setting by itself.
        EXPECT_EQ(item->isChecked(), !before);
        // A change made elsewhere shows in the menu too.
        defaults.set(row.key, before);
        EXPECT_EQ(item->isChecked(), before);
    }

    // Smart quotes off from the menu: a typed quote stays straight at once.
    defaults.set(CleanTextView::smartQuoteSubstitutionKey(), true);
    open.item(u"Smart Quotes"_s)->trigger();
    EXPECT_FALSE(open.view->isAutomaticQuoteSubstitutionEnabled());
    open.engine->setSelectedRange(Range(script.size(), 0));
    QTest::keyClicks(open.view, u"'x"_s);
    EXPECT_TRUE(open.engine->string().endsWith(u"'x"_s));
    open.item(u"Smart Quotes"_s)->trigger();
    EXPECT_TRUE(open.view->isAutomaticQuoteSubstitutionEnabled());
    // The space before the quote makes it open a word, hence the left mark U+2018 rather than the
    // closing one, U+2019.
    QTest::keyClicks(open.view, u" 'y"_s);
    EXPECT_TRUE(open.engine->string().endsWith(u"\u2018y"_s)) << open.engine->string().toStdString();

    // Spell checking off from the menu: the editor's underlines go at once.
    defaults.set(CleanTextView::automaticSpellCheckingKey(), true);
    EXPECT_TRUE(open.view->isContinuousSpellCheckingEnabled());
    open.item(u"Check Spelling While Typing"_s)->trigger();
    EXPECT_FALSE(open.view->isContinuousSpellCheckingEnabled());
    // The trigger above switched the stored setting off; this leaves it on for whatever runs next
    // in the process.
    defaults.set(CleanTextView::automaticSpellCheckingKey(), true);
}

TEST(FindAndEditMenuRoadTest, PlainTextCompletesWordsFromTheSpellingDictionary)
{
    if (!SpellChecker::shared()->isValid())
        GTEST_SKIP() << "no en_US dictionary";
    {
        // The inner scope ends the first OpenScript, its application included, before the second
        // one is built below.
        QTemporaryDir folder;
        OpenScript open(folder, u"notes.txt"_s, u"A new screenpl"_s);
        ASSERT_TRUE(open.ready());
        open.engine->setSelectedRange(Range(open.engine->length(), 0));
        // Only asked for: the list does not open by itself outside screenplays.
        ASSERT_TRUE(open.enabled(u"Complete"_s));
        QTest::keyClick(open.view, Qt::Key_Space, Qt::ControlModifier);
        CompletionPopup* list = open.view->completionPopup();
        ASSERT_TRUE(list->isVisible());
        // Asserted rather than expected, because item(0) of an empty list would be null and is
        // dereferenced next.
        ASSERT_GT(list->count(), 0);
        EXPECT_EQ(list->item(0)->text(), u"screenplay"_s);
        // Tab accepts the first entry, which replaces the begun "screenpl" instead of being added
        // after it.
        QTest::keyClick(open.view, Qt::Key_Tab);
        EXPECT_EQ(open.engine->string(), u"A new screenplay"_s);
    }
    // A screenplay completes by its own rules; the item is not offered there.
    QTemporaryDir other;
    OpenScript fountain(other);
    ASSERT_TRUE(fountain.ready());
    EXPECT_FALSE(fountain.enabled(u"Complete"_s));
}

// Two items with one key would each leave it to the other: Qt fires neither.
TEST(FindAndEditMenuRoadTest, NoTwoItemsOfTheWindowShareAKey)
{
    QTemporaryDir folder;
    OpenScript open(folder);
    ASSERT_TRUE(open.ready());
    QHash<QKeySequence, QString> owners;
    // The search is recursive, so it also reaches actions owned by the submenus, not just the
    // titles on the bar.
    for (QAction* action : open.controller->menuController()->menuBar()->findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) {
            // Empty when the key has no owner yet. A repeat under the same title is let through; a
            // different title fails and names both items.
            const QString other = owners.value(key);
            EXPECT_TRUE(other.isEmpty() || other == action->text())
                << key.toString().toStdString() << ": " << other.toStdString() << " and "
                << action->text().toStdString();
            owners.insert(key, action->text());
        }
    }
    // Also shows that the loop met real shortcuts, since an empty list of actions would pass it
    // unnoticed.
    EXPECT_EQ(owners.value(QKeySequence(QKeySequence::Find)), u"Find…"_s);
}

// Not a check: pictures of the find bar and the Edit menu for review. Runs only when
// TW_SHOTS_DIR names the folder to write them to (on a real X display).
TEST(FindAndEditMenuScreenshots, FindBarAndEditMenuWithASelection)
{
    const QString shots = qEnvironmentVariable("TW_SHOTS_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "set TW_SHOTS_DIR to take the pictures";
    QDir().mkpath(shots);
    QTemporaryDir folder;
    OpenScript open(folder);
    ASSERT_TRUE(open.ready());
    open.window->resize(1100, 760);
    open.item(u"Find and Replace…"_s)->trigger();
    FindBar* bar = open.editor->findBar();
    QTest::keyClicks(bar->findField(), u"rain"_s);
    QTest::keyClicks(bar->replaceField(), u"snow"_s);
    shootScreen(shots, u"find-bar.png"_s);

    bar->dismiss();
    // Selects "Rain on the roof": 16 characters from 19, without the full stop.
    open.engine->setSelectedRange(Range(19, 16));
    QMenu* edit = nullptr;
    for (QAction* action : open.controller->menuController()->menuBar()->actions()) {
        if (action->menu() && action->text() == u"&Edit")
            edit = action->menu();
    }
    ASSERT_TRUE(edit);
    // Making the title active opens its menu without the mouse, so that the picture catches it
    // open.
    open.controller->menuController()->menuBar()->setActiveAction(edit->menuAction());
    shootScreen(shots, u"edit-menu-with-selection.png"_s);
    edit->hide();

    // The bar in a dark theme.
    ThemePickerModel picker;
    ASSERT_TRUE(
        picker.select(OutlineItem(OutlineItemType::Theme, u"Midnight"_s, 0), open.document, open.window));
    open.item(u"Find…"_s)->trigger();
    // Emptied first, so that the new search text is not typed after the old one.
    bar->findField()->setText(QString());
    QTest::keyClicks(bar->findField(), u"the"_s);
    shootScreen(shots, u"find-bar-midnight.png"_s);
}

} // namespace FindAndEditMenuRoadTests
