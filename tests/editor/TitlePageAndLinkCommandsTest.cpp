/*
 * Drives the title page sheet, the link commands and file inclusion in a real document window and
 * compares the engine's text afterwards. A test starts with openEditor, which puts a fountain
 * document into a window and remembers that window in m_open. openSheet works from m_open, so it
 * has to come second. The sheet and the link commands are started through their menu items, while
 * includeFiles is called directly, with the file chooser and the alert answers replaced so that no
 * dialog waits for a user.
 */
#include "app/MainMenuController.h"
#include "documents/TextStorage.h"
#include "editor/EditorViewController.h"
#include "editor/StandardTitlePageEditorViewController.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/WindowController.h"
#include "text/model/TextEngine.h"
#include "ui/FieldTextView.h"

#include "window/DocumentWindowFixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tw;
using namespace Qt::StringLiterals;

namespace TitlePageAndLinkCommandsTests {

using Field = TitlePageEditorModel::Field;

class TitlePageAndLinkCommandsTest : public DocumentWindowFixture {
protected:
    // Mode and text are set before openWindow, because the document is moved away there and the
    // local pointer can't be used afterwards.
    EditorViewController* openEditor(const QString& text)
    {
        std::unique_ptr<Document> document = Document::make();
        document->setMode(DocumentMode::fountain);
        document->textStorage()->setString(text);
        OpenWindow& open = openWindow(std::move(document));
        m_open = &open;
        auto* editor = open.container->findChild<EditorViewController*>();
        EXPECT_TRUE(editor);
        // The lambda tests the pointer first, so an editor that was not found ends as a failed
        // expectation and not as a crash.
        EXPECT_TRUE(TestSupport::waitFor([editor] { return editor && editor->isViewAppeared(); }));
        return editor;
    }

    // Opens the sheet from the menu bar and waits until it shows.
    StandardTitlePageEditorViewController* openSheet(EditorViewController* editor)
    {
        QAction* item = m_open->controller->menuController()->itemTitled(u"Title Page…"_s);
        EXPECT_TRUE(item);
        // A disabled QAction ignores trigger(), so the items are validated before the enabled
        // state is checked and the item is fired.
        m_open->controller->menuController()->validateMenuItems();
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        WindowController* sheet = editor->titlePageEditorWindowController();
        EXPECT_TRUE(sheet);
        // Null is handed on here, and the tests stop on it with ASSERT_TRUE before they touch the
        // sheet.
        if (!sheet)
            return nullptr;
        auto* controller
            = qobject_cast<StandardTitlePageEditorViewController*>(sheet->contentViewController());
        EXPECT_TRUE(TestSupport::waitFor([controller] { return controller->isViewAppeared(); }));
        EXPECT_EQ(m_open->window->attachedSheet(), sheet->window());
        return controller;
    }

    static QString fieldText(StandardTitlePageEditorViewController* sheet, Field field)
    {
        return sheet->textView(field)->toPlainText();
    }

    // Null until openEditor has run. It points at the entry openWindow returned and does not own
    // it.
    OpenWindow* m_open = nullptr;
};

TEST_F(TitlePageAndLinkCommandsTest, TheSheetReadsTheTitlePageAndInsertsItBack)
{
    const QString text = u"Title: Big Fish\nAuthors: Kim\nNotes: late\n\nINT. X - DAY\n"_s;
    EditorViewController* editor = openEditor(text);
    StandardTitlePageEditorViewController* sheet = openSheet(editor);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(fieldText(sheet, Field::Title), u"Big Fish"_s);
    EXPECT_EQ(fieldText(sheet, Field::Authors), u"Kim"_s);
    EXPECT_EQ(fieldText(sheet, Field::Credit), QString());

    sheet->textView(Field::Credit)->setPlainText(u"written by"_s);
    sheet->insertTitlePageValue();
    // The new Credit line lands between Title and Authors, not at the end of the title page. The
    // Notes line and the scene below must come through unchanged.
    EXPECT_EQ(editor->engine()->string(),
        u"Title: Big Fish\nCredit: written by\nAuthors: Kim\nNotes: late\n\nINT. X - DAY\n"_s);
    EXPECT_FALSE(m_open->window->attachedSheet());
    // One undo has to restore the whole old text, so the insertion must count as a single step.
    editor->document()->undoManager()->undo();
    EXPECT_EQ(editor->engine()->string(), text);
}

TEST_F(TitlePageAndLinkCommandsTest, TabMovesThroughTheFieldsAndCancelChangesNothing)
{
    const QString text = u"INT. X - DAY\n"_s;
    EditorViewController* editor = openEditor(text);
    StandardTitlePageEditorViewController* sheet = openSheet(editor);
    ASSERT_TRUE(sheet);
    // Without a title page the samples show, and the title field has the focus, all selected.
    EXPECT_EQ(fieldText(sheet, Field::Title), u"This Particular Screenplay"_s);
    EXPECT_EQ(sheet->indexOfViewWithFocus(), 0);
    EXPECT_EQ(sheet->textView(Field::Title)->textCursor().selectedText(), u"This Particular Screenplay"_s);

    // Pressing Tab fieldCount times visits each field and comes back to the start: on the last
    // press the expected index is fieldCount % fieldCount = 0. The field being left must drop its
    // selection and put its cursor at 0.
    for (int expected = 1; expected <= TitlePageEditorModel::fieldCount; ++expected) {
        FieldTextView* from = sheet->allTextViews().at(sheet->indexOfViewWithFocus());
        QTest::keyClick(from, Qt::Key_Tab);
        EXPECT_FALSE(from->textCursor().hasSelection());
        EXPECT_EQ(from->textCursor().position(), 0);
        EXPECT_EQ(sheet->indexOfViewWithFocus(), expected % TitlePageEditorModel::fieldCount);
    }
    // From the revision field back to the title, whose text is selected again; no tab typed.
    FieldTextView* title = sheet->textView(Field::Title);
    EXPECT_EQ(title->textCursor().selectedText(), title->toPlainText());
    EXPECT_FALSE(sheet->textView(Field::Revision)->toPlainText().contains(u'\t'));

    // The edit makes the sheet differ from the document, so the unchanged engine text below shows
    // that close() writes nothing back.
    title->setPlainText(u"Changed"_s);
    sheet->close();
    EXPECT_FALSE(m_open->window->attachedSheet());
    EXPECT_EQ(editor->engine()->string(), text);
}

TEST_F(TitlePageAndLinkCommandsTest, LinkCommandsRunFromTheMenuBar)
{
    EditorViewController* editor = openEditor(u"[A](https://www.example.com/a) end"_s);
    MainMenuController* menus = m_open->controller->menuController();
    menus->validateMenuItems();
    QAction* toReferences = menus->itemTitled(u"Convert Links to References"_s);
    ASSERT_TRUE(toReferences);
    EXPECT_TRUE(toReferences->isEnabled());
    toReferences->trigger();
    // The address moves into a definition after a blank line, and the link in the text keeps just
    // the label.
    EXPECT_EQ(editor->engine()->string(), u"[A][example] end\n\n[example]: https://www.example.com/a\n"_s);
    menus->itemTitled(u"Convert Links to Inline"_s)->trigger();
    // Converting back takes out the definition but leaves two line feeds, so the round trip does
    // not end on the exact starting string.
    EXPECT_EQ(editor->engine()->string(), u"[A](https://www.example.com/a) end\n\n"_s);

    editor->engine()->setSelectedRange(Range(0, 0));
    menus->itemTitled(u"Insert Link"_s)->trigger();
    EXPECT_TRUE(editor->engine()->string().startsWith(u"[title](url)[A]"_s));
    // The caret ends at 1, just behind the opening bracket, with nothing selected.
    EXPECT_EQ(editor->engine()->selectedRange(), Range(1, 0));
}

TEST_F(TitlePageAndLinkCommandsTest, IncludedFilesGoInOnlyWhereIncludesAreAllowed)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"Scene.fountain"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("INT. Y - NIGHT\n");
    file.close();
    const QList<QUrl> chosen = { QUrl::fromLocalFile(file.fileName()) };

    EditorViewController* editor = openEditor(u"ab"_s);
    int asked = 0;
    // The replacement calls done at once, so the insertion is complete when includeFiles returns
    // and needs no waiting. The counter shows later whether a second call got as far as asking.
    editor->setIncludeFileChooser([&](QWidget*, std::function<void(const QList<QUrl>&)> done) {
        ++asked;
        done(chosen);
    });
    editor->engine()->setSelectedRange(Range(1, 0));
    editor->includeFiles();
    EXPECT_EQ(asked, 1);
    // The chosen URL holds the full path, but the directive names the file alone.
    EXPECT_EQ(editor->engine()->string(), u"a{{INCLUDE: Scene.fountain}}b"_s);

    // A text that cannot hold includes explains why and never asks for files.
    std::vector<QString> alerts;
    AlertPresenter::shared().setAnswerer([&alerts](const Alert& alert) -> std::optional<int> {
        alerts.push_back(alert.messageText);
        return Alert::firstButtonReturn + 1; // Cancel
    });
    editor->textView()->setAllowIncludes(false);
    editor->includeFiles();
    // The presenter is shared and the answerer refers to the local alerts vector, so it is taken
    // out before the test ends.
    AlertPresenter::shared().setAnswerer({});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(editor->engine()->string(), u"a{{INCLUDE: Scene.fountain}}b"_s);
}

} // namespace TitlePageAndLinkCommandsTests
