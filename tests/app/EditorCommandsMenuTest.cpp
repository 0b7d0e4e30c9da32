/*
 * Drives the editor's commands through a window's menu and checks what they do to the text, the
 * selection, the bin, the undo stack, the alerts and the sounds. `open` leads a text through
 * document, window and editor to the text engine; `choose` then validates the menus and triggers
 * an item, so a test sets the selection first and chooses afterwards. The alert answerer, the
 * sound monitor and the animation scale are process-wide, set in SetUp and put back in TearDown.
 * In the longer tests the steps build on one another's text, so changing one string shifts the
 * ranges used after it.
 */
#include "../window/DocumentWindowFixture.h"

#include "app/MainMenuController.h"
#include "documents/DocumentMode.h"
#include "documents/TextStorage.h"
#include "editor/AlertProgressView.h"
#include "editor/EditorCommandsController.h"
#include "editor/EditorViewController.h"
#include "editor/StandardTitlePageEditorViewController.h"
#include "editor/model/SceneNumberingTask.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/WindowController.h"
#include "text/model/TextEngine.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QUndoStack>

using namespace tw;
using namespace Qt::StringLiterals;

namespace EditorCommandsMenuTests {

// A document window whose editor shows `text`; alerts are recorded and left open, sounds heard.
class EditorCommandsMenuTest : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        // Scaled to nothing, animations add no real time to the waits in the tests.
        EditorCommandsController::setAnimationDurationScale(0);
        // Giving no answer keeps the alert open, so a test can ask for the sheet's number and end
        // it itself with endAlert.
        AlertPresenter::shared().setAnswerer([this](const Alert& alert) -> std::optional<int> {
            m_alerts.append(alert.messageText);
            return std::nullopt;
        });
        SoundPlayer::shared().setMonitor([this](const QString& name) { m_sounds.append(name); });
    }
    void TearDown() override
    {
        // The base teardown runs while the hooks are still in place. The hooks capture this
        // fixture but sit in shared objects that outlive it, so they must be cleared before it is
        // destroyed.
        DocumentWindowFixture::TearDown();
        AlertPresenter::shared().setAnswerer({});
        SoundPlayer::shared().setMonitor({});
        EditorCommandsController::setAnimationDurationScale(1);
    }

    // Plain pointers into one open window; none of them owns anything, so they hold only while
    // that window and its document live.
    struct Editor {
        MainMenuController* menus = nullptr;
        EditorViewController* editor = nullptr;
        TextEngine* engine = nullptr;
        Document* document = nullptr;
    };
    // Text and mode are set before the window opens, so the editor starts on the finished
    // document.
    Editor open(const QString& text, DocumentMode mode = DocumentMode::fountain)
    {
        auto document = Document::make();
        document->textStorage()->setString(text);
        document->setMode(mode);
        OpenWindow& window = openWindow(std::move(document));
        Editor result;
        result.menus = window.controller->menuController();
        result.editor = window.container->findChild<EditorViewController*>();
        // The local pointer was moved into the window above, so the document has to be fetched
        // back from there.
        result.document = window.document.get();
        // The engine may arrive some time after the window, hence the wait.
        EXPECT_TRUE(
            result.editor && TestSupport::waitFor([&] { return result.editor->engine() != nullptr; }));
        result.engine = result.editor->engine();
        result.menus->updateMenuItemsForMode(mode);
        return result;
    }
    // Chooses the item as the user would: only when it is enabled.
    static bool choose(MainMenuController* menus, const QString& title)
    {
        // Validation works out the enabled state from the selection and mode of this moment;
        // without it the item would keep the state of an earlier one.
        menus->validateMenuItems();
        QAction* item = menus->itemTitled(title);
        if (!item || !item->isEnabled())
            return false;
        item->trigger();
        return true;
    }

    QStringList m_alerts;
    QStringList m_sounds;
};

// One editor serves the whole table: each case changes its mode and selection and validates again,
// which also shows that items switched off by one case come back in a later one.
TEST_F(EditorCommandsMenuTest, ItemsAreEnabledByTitleSelectionAndMode)
{
    const QStringList needSelection { u"Cut to Bin"_s, u"Copy to Bin"_s, u"Convert to Bulleted List"_s,
        u"Convert to Numbered List"_s, u"Remove Formatting"_s };
    const QStringList needFountain { u"Add Scene Numbers"_s, u"Remove Scene Numbers"_s,
        u"Force Scene Header"_s, u"Force Transition"_s };
    const QStringList always { u"Bold"_s, u"Italic"_s, u"Underline"_s, u"Highlight"_s, u"Strikethrough"_s,
        u"Center"_s, u"Insert Note"_s, u"Omit"_s, u"Insert Header"_s, u"Insert Footer"_s,
        u"Insert Page Break"_s, u"Insert Marker"_s, u"Go to Next Marker"_s, u"Title Page…"_s };
    // The last two fields are the expected state of the two restricted lists; the items in
    // `always` need no field.
    struct Case {
        DocumentMode mode;
        Range selection;
        bool selectionItems;
        bool fountainItems;
    };
    // The selection's length decides, not its place: in fountain mode Range(2, 0) is a bare caret
    // and disables the first list, while Range(2, 1) enables it. Markdown with five characters
    // selected shows the two conditions are independent: selection items on, screenplay items off.
    const Case cases[] = {
        { DocumentMode::fountain, Range(2, 0), false, true },
        { DocumentMode::fountain, Range(2, 1), true, true },
        { DocumentMode::markdown, Range(2, 0), false, false },
        { DocumentMode::markdown, Range(0, 5), true, false },
        { DocumentMode::plainText, Range(0, 5), true, false },
    };
    Editor editor = open(u"INT. HOUSE - DAY\n\nAction."_s);
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << int(test.mode) << " selection " << test.selection.length);
        // The document and the menus are each told of the mode, and both must know it before the
        // items are validated.
        editor.document->setMode(test.mode);
        editor.menus->updateMenuItemsForMode(test.mode);
        editor.engine->setSelectedRange(test.selection);
        editor.menus->validateMenuItems();
        for (const QString& title : needSelection + needFountain + always) {
            QAction* item = editor.menus->itemTitled(title);
            ASSERT_TRUE(item) << title.toStdString();
            // Each title stands in one list, so the first list that contains it settles the
            // expectation.
            const bool expected = needSelection.contains(title) ? test.selectionItems
                : needFountain.contains(title)                  ? test.fountainItems
                                                                : true;
            EXPECT_EQ(item->isEnabled(), expected) << title.toStdString();
        }
    }
    // Titles are compared exactly: another letter case is no known title.
    editor.engine->setSelectedRange(Range(0, 0));
    EXPECT_FALSE(editor.editor->commands()->validateMenuItem(u"Remove Formatting"_s));
    // A title the commands do not know is accepted, even with nothing selected, whereas the known
    // spelling is refused above.
    EXPECT_TRUE(editor.editor->commands()->validateMenuItem(u"remove formatting"_s));
}

TEST_F(EditorCommandsMenuTest, MenuCommandsEditTheEditorsText)
{
    Editor editor = open(u"INT. HOUSE\n\nA ***big*** word."_s);
    MainMenuController* menus = editor.menus;
    // The heading's 10 characters and two line breaks put the last line at 12; its 17 characters
    // include six asterisks, so 11 stay selected once they are gone.
    editor.engine->setSelectedRange(Range(12, 17));
    ASSERT_TRUE(choose(menus, u"Remove Formatting"_s));
    EXPECT_EQ(editor.engine->string(), u"INT. HOUSE\n\nA big word."_s);
    EXPECT_EQ(editor.engine->selectedRange(), Range(12, 11));

    // "A " takes 12 and 13, so "big" starts at 14; Bold wraps just those three letters.
    editor.engine->setSelectedRange(Range(14, 3));
    ASSERT_TRUE(choose(menus, u"Bold"_s));
    EXPECT_EQ(editor.engine->string(), u"INT. HOUSE\n\nA **big** word."_s);

    // A caret at the line's start is enough here: the mark goes before the line without any
    // selection.
    editor.engine->setSelectedRange(Range(12, 0));
    ASSERT_TRUE(choose(menus, u"Force Transition"_s));
    EXPECT_EQ(editor.engine->string(), u"INT. HOUSE\n\n> A **big** word."_s);

    // Markers: inserted, then found again by going round, with the icon; alone it beeps.
    editor.engine->setSelectedRange(Range(0, 3));
    ASSERT_TRUE(choose(menus, u"Insert Marker"_s));
    EXPECT_TRUE(editor.engine->string().startsWith(u"{{%m}}INT. HOUSE"_s));
    // The marker is 6 characters long and goes in before the selection, which moves from 0 to 6
    // and keeps its length of 3.
    EXPECT_EQ(editor.engine->selectedRange(), Range(6, 3));
    // The spy must exist before the first search, or the signal for going round would be missed.
    QSignalSpy wrapped(editor.editor->commands(), &EditorCommandsController::wrappedSearchIconShown);
    // The selection lies behind the sole marker, so nothing is found up to the end and the search
    // starts over, selecting the marker at 0 to 6.
    ASSERT_TRUE(choose(menus, u"Go to Next Marker"_s));
    EXPECT_EQ(editor.engine->selectedRange(), Range(0, 6));
    EXPECT_EQ(wrapped.size(), 1) << "went round to the start";
    EXPECT_TRUE(m_sounds.isEmpty());
    // Now the marker itself is selected and there is no other one to go to, so the command beeps.
    ASSERT_TRUE(choose(menus, u"Go to Next Marker"_s));
    EXPECT_EQ(m_sounds, QStringList({ u"beep"_s }));
    // The icon goes away by itself, after the event loop has run.
    EXPECT_TRUE(TestSupport::waitFor([&] { return !editor.editor->commands()->wrapView(); }));

    // The bin takes the selected block.
    editor.engine->setSelectedRange(Range(0, 16));
    ASSERT_TRUE(choose(menus, u"Cut to Bin"_s));
    EXPECT_EQ(editor.document->binnedObjects(), QStringList({ u"{{%m}}INT. HOUSE"_s }));
    EXPECT_EQ(editor.engine->string(), u"\n\n> A **big** word."_s);
    // With the heading gone, two line breaks remain in front, so 2 to 4 is "> ". Copying leaves
    // the text alone and puts the new piece first in the bin.
    editor.engine->setSelectedRange(Range(2, 2));
    ASSERT_TRUE(choose(menus, u"Copy to Bin"_s));
    EXPECT_EQ(editor.document->binnedObjects(), QStringList({ u"> "_s, u"{{%m}}INT. HOUSE"_s }));
    EXPECT_EQ(editor.engine->string(), u"\n\n> A **big** word."_s);

    // The text view's context menu reaches the same commands.
    QMenu context;
    editor.editor->textView()->addCustomMenuItems(context);
    // Selected after the menu was filled: the item acts on the selection at the time it is
    // triggered. Position 4 is the "A" behind two line breaks and "> ", and cutting it leaves two
    // spaces.
    editor.engine->setSelectedRange(Range(4, 1));
    for (QAction* item : context.actions()) {
        if (item->text() == u"Cut to Bin"_s)
            item->trigger();
    }
    EXPECT_EQ(editor.document->binnedObjects().first(), u"A"_s);
    EXPECT_EQ(editor.engine->string(), u"\n\n>  **big** word."_s);
}

TEST_F(EditorCommandsMenuTest, SceneNumbersComeUnderASheetThatCancelLeavesUnchanged)
{
    // Three headings, the middle one already numbered 9, so the run has to replace a number as
    // well as add some.
    const QString text = u"INT. A\n\nAction.\n\nEXT. B #9#\n\nINT. C"_s;
    Editor editor = open(text);
    EditorCommandsController* commands = editor.editor->commands();
    const int stepsBefore = editor.document->undoManager()->stack()->count();

    // Cancel pressed after the work, while its result waits for the main thread.
    ASSERT_TRUE(choose(editor.menus, u"Add Scene Numbers"_s));
    EXPECT_EQ(m_alerts, QStringList({ u"Adding Scene Numbers"_s }));
    const quint64 cancelled = commands->sceneNumberingSheet();
    // This waits for the worker alone and does not deliver its result, which leaves the moment for
    // Cancel open.
    ASSERT_TRUE(commands->workQueue().waitUntilAllOperationsAreFinished(5000));
    AlertPresenter::shared().endAlert(cancelled, Alert::firstButtonReturn);
    // Delivers the waiting result, and in the second round whatever the first one posted; the text
    // and the undo count must still be as before.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.engine->string(), text);
    EXPECT_EQ(editor.document->undoManager()->stack()->count(), stepsBefore);

    // Run to its end: the progress bar shows each step, the sheet closes itself.
    ASSERT_TRUE(choose(editor.menus, u"Add Scene Numbers"_s));
    // Attached before the wait below runs the event loop, so the first step is not lost.
    QSignalSpy steps(commands->alertProgressView()->progressIndicator(), &QProgressBar::valueChanged);
    const quint64 sheet = commands->sceneNumberingSheet();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !AlertPresenter::shared().isOpen(sheet); }));
    EXPECT_EQ(editor.engine->string(), u"INT. A #1#\n\nAction.\n\nEXT. B #2#\n\nINT. C #3#"_s);
    QList<int> values;
    for (const QList<QVariant>& step : steps)
        values.append(step.first().toInt());
    // The bar counts in thousandths, so 0.3 is 300. QProgressBar sends valueChanged only when the
    // value differs, which drops the repeat.
    EXPECT_EQ(values, QList<int>({ 100, 300, 600, 1000 })) << "0.3 comes twice, shown once";
    // Three headings changed, yet they make one undo step, so a single undo takes the numbering
    // back as a whole.
    EXPECT_EQ(editor.document->undoManager()->stack()->count(), stepsBefore + 1);

    ASSERT_TRUE(choose(editor.menus, u"Remove Scene Numbers"_s));
    EXPECT_EQ(m_alerts.last(), u"Removing Scene Numbers"_s);
    const quint64 removal = commands->sceneNumberingSheet();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !AlertPresenter::shared().isOpen(removal); }));
    EXPECT_EQ(editor.engine->string(), u"INT. A\n\nAction.\n\nEXT. B\n\nINT. C"_s);
    editor.document->undoManager()->undo();
    EXPECT_EQ(editor.engine->string(), u"INT. A #1#\n\nAction.\n\nEXT. B #2#\n\nINT. C #3#"_s);
}

TEST_F(EditorCommandsMenuTest, TheTitlePageItemOpensTheTitlePageSheetOnTheEditorsText)
{
    // The registry is shared by the whole process, so the scene may be registered already.
    if (!SceneRegistry::shared().contains(u"TitlePageEditor"_s))
        StandardTitlePageEditorViewController::registerScene(SceneRegistry::shared());
    Editor editor = open(u"Title: Rain\n\nFADE IN:"_s);
    EditorCommandsController* commands = editor.editor->commands();
    ASSERT_TRUE(choose(editor.menus, u"Title Page…"_s));
    // A QPointer turns null when its object is deleted, which lets the end of the test see the old
    // controller go.
    const QPointer<WindowController> first = commands->titlePageEditorWindowController();
    ASSERT_TRUE(first);
    auto* sheet = qobject_cast<StandardTitlePageEditorViewController*>(first->contentViewController());
    ASSERT_TRUE(sheet);
    // The sheet is handed the text view itself and so works on the open editor's text.
    EXPECT_EQ(sheet->representedObject(), static_cast<QObject*>(editor.editor->textView()));
    EXPECT_TRUE(TestSupport::waitFor(
        [&] { return first->windowIfLoaded() && first->windowIfLoaded()->isVisible(); }));
    first->close();
    ASSERT_TRUE(choose(editor.menus, u"Title Page…"_s));
    EXPECT_TRUE(commands->titlePageEditorWindowController());
    EXPECT_FALSE(first) << "a new window controller replaces the last";
}

} // namespace EditorCommandsMenuTests
