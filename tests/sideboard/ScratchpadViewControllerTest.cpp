/*
 * Checks the scratchpad panel, a text view bound to the note stored in a document. Keys, clipboard
 * actions and undo go into the view, and the tests then read the result from the document's
 * scratchPad, its edited state and the placeholder. The binding holds only while the panel is
 * shown: appearing loads the stored note, and hiding leaves the note to others. The remaining
 * tests cover saving to a file, cleaning of pasted text, the reload notification and the note's
 * font size.
 */
#include "sideboard/ScratchpadViewController.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextStorage.h"
#include "platform/NotificationCenter.h"
#include "sideboard/PlaceholderView.h"
#include "sideboard/ScratchpadTextView.h"
#include "ui/ActivatableButton.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tw;

namespace ScratchpadViewControllerTests {

class ScratchpadViewControllerTest : public ::testing::Test {
protected:
    // Shows the panel for `document` and waits until it is on screen.
    std::unique_ptr<ScratchpadViewController> showPanel(Document* document)
    {
        // The panel gets a raw pointer, so the tests declare the document before the panel and the
        // panel is destroyed first.
        auto panel = std::make_unique<ScratchpadViewController>();
        panel->setRepresentedObject(document);
        panel->view()->resize(260, 400);
        panel->view()->show();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(TestSupport::waitFor([&] { return panel->isViewAppeared(); }));
        return panel;
    }

    static bool placeholderShows(const ScratchpadViewController& panel)
    {
        // isVisible() is also false when a parent is hidden, so this tells something only while
        // the panel itself is on screen.
        return panel.placeholderView()->isVisible() && !panel.exportButton()->isEnabled();
    }
};

TEST_F(ScratchpadViewControllerTest, PlaceholderShowsWhileTheNoteIsBlank)
{
    const std::unique_ptr<Document> document = Document::make();
    const auto panel = showPanel(document.get());
    EXPECT_TRUE(placeholderShows(*panel));
    EXPECT_EQ(panel->placeholderView()->text(), ScratchpadViewController::placeholderText());
    EXPECT_TRUE(panel->placeholderView()->secondaryTextField()->isVisible());

    QTest::keyClicks(panel->textView(), QStringLiteral("  "));
    // The Return key is stored as a single line feed.
    QTest::keyClick(panel->textView(), Qt::Key_Return);
    EXPECT_TRUE(placeholderShows(*panel));
    EXPECT_EQ(document->scratchPad().string(), u"  \n"); // blank, yet kept

    QTest::keyClicks(panel->textView(), QStringLiteral("Call the agent"));
    EXPECT_FALSE(panel->placeholderView()->isVisible());
    EXPECT_TRUE(panel->exportButton()->isEnabled());
    EXPECT_EQ(document->scratchPad().string(), u"  \nCall the agent");
    EXPECT_EQ(panel->exportString(), u"  \nCall the agent");
    EXPECT_TRUE(document->isDocumentEdited()) << "every kind of document keeps its note";
}

// Typing, pasting, cutting and undoing in the note mark the document edited until the note is
// back to the saved one; showing the panel again marks nothing and keeps the view's history.
TEST_F(ScratchpadViewControllerTest, EditsOfTheNoteMarkTheDocumentAndShowingItDoesNot)
{
    const std::unique_ptr<Document> document = Document::make();
    document->setScratchPad(AttributedString(u"Saved"_qs));
    // Makes "Saved" the clean state that the undo steps below have to come back to.
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    const auto panel = showPanel(document.get());
    ScratchpadTextView* view = panel->textView();
    EXPECT_FALSE(document->isDocumentEdited());
    // Typed and pasted text has to go after the stored word.
    view->moveCursor(QTextCursor::End);

    const std::pair<const char*, std::function<void()>> edits[] = {
        { "typing", [&] { QTest::keyClicks(view, u"!"_qs); } },
        { "pasting",
            [&] {
                QApplication::clipboard()->setText(u" more"_qs);
                view->paste();
            } },
        { "cutting",
            [&] {
                // Cutting everything leaves an empty note, which still differs from the saved one
                // and so counts as an edit.
                view->selectAll();
                view->cut();
            } },
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        edit();
        EXPECT_NE(document->scratchPad().string(), u"Saved");
        EXPECT_TRUE(document->isDocumentEdited());
        view->undo();
        EXPECT_EQ(document->scratchPad().string(), u"Saved");
        // The mark follows the undo history and not just the fact that something was typed: undo
        // back to the saved note clears it, and redo sets it again.
        EXPECT_FALSE(document->isDocumentEdited());
        view->redo();
        EXPECT_TRUE(document->isDocumentEdited());
        // Puts the note back to "Saved", so the next edit starts from the same clean state.
        view->undo();
        view->moveCursor(QTextCursor::End);
    }
    // The clipboard is shared by the whole application, so later tests must not find this text in
    // it.
    QApplication::clipboard()->clear();

    // Showing the panel again marks nothing, and the view keeps what it can undo.
    QTest::keyClicks(view, u"?"_qs);
    panel->view()->hide();
    panel->view()->show();
    ASSERT_TRUE(TestSupport::waitFor([&] { return panel->isViewAppeared(); }));
    EXPECT_EQ(view->toPlainText(), u"Saved?");
    // This undo reaches an edit made before the panel was hidden. Loading the unchanged note again
    // on showing must therefore not reset the view's text.
    view->undo();
    EXPECT_EQ(document->scratchPad().string(), u"Saved");
    EXPECT_FALSE(document->isDocumentEdited());

    // A note read again while the panel was hidden (a revert to a file without one) is shown.
    panel->view()->hide();
    document->setScratchPad(AttributedString());
    panel->view()->show();
    ASSERT_TRUE(TestSupport::waitFor([&] { return panel->isViewAppeared(); }));
    EXPECT_EQ(view->toPlainText(), QString());
    EXPECT_TRUE(placeholderShows(*panel));
}

// A click on either message of the placeholder starts editing: the keys typed next reach the
// note, after what it already holds.
TEST_F(ScratchpadViewControllerTest, AClickOnThePlaceholderKeepsWhatIsTypedNext)
{
    for (const bool secondary : { true, false }) {
        SCOPED_TRACE(secondary);
        const std::unique_ptr<Document> document = Document::make();
        // A single space is blank enough to keep the placeholder up, yet it is content. The
        // expected " Buy milk" thus proves that the caret was put at the end of the note.
        document->setScratchPad(AttributedString(u" "_qs));
        const auto panel = showPanel(document.get());
        QWidget* window = panel->view()->window();
        window->activateWindow();
        // Keyboard focus is given only inside the active window; without this wait focusWidget()
        // could be null.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QLabel* label = secondary ? panel->placeholderView()->secondaryTextField()
                                  : panel->placeholderView()->textField();
        ASSERT_TRUE(label->isVisible());
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), panel->textView());
        // The keys go to whichever widget has the focus, as a user's would, and not straight to
        // the text view.
        QTest::keyClicks(QApplication::focusWidget(), u"Buy milk"_qs);
        EXPECT_EQ(document->scratchPad().string(), u" Buy milk");
        EXPECT_FALSE(placeholderShows(*panel));
    }
}

TEST_F(ScratchpadViewControllerTest, EditsAreSavedIntoTheDocumentFileAndReadBack)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Notes.tarnwick"));
    const QString type = QStringLiteral("com.fernvaleworks.tarnwick");
    {
        // Document and panel live only in this block, so what is read back below can come from the
        // file alone.
        const auto document = Document::make<TarnwickZipDocument>();
        document->textStorage()->setString(QStringLiteral("INT. HOUSE - DAY\n"));
        const auto panel = showPanel(document.get());
        QTest::keyClicks(panel->textView(), QStringLiteral("Ideas"));
        QTest::keyClick(panel->textView(), Qt::Key_Return);
        QTest::keyClicks(panel->textView(), QStringLiteral("- a storm"));
        // The file keeps the note, so typing it is an edit that closing saves.
        EXPECT_TRUE(document->isDocumentEdited());
        Error error;
        ASSERT_TRUE(document->writeToPath(path, type, &error)) << error.localizedDescription.toStdString();
    }
    const auto reopened = Document::make<TarnwickZipDocument>();
    Error error;
    ASSERT_TRUE(reopened->readFromPath(path, type, &error)) << error.localizedDescription.toStdString();
    EXPECT_EQ(reopened->scratchPad().string(), u"Ideas\n- a storm");
    const auto panel = showPanel(reopened.get());
    EXPECT_EQ(panel->textView()->toPlainText(), u"Ideas\n- a storm");
    EXPECT_FALSE(panel->placeholderView()->isVisible());
    EXPECT_FALSE(reopened->isDocumentEdited()); // showing the stored note is no edit
}

TEST_F(ScratchpadViewControllerTest, PastedLineEndsBecomeLineFeedsInOneUndoStep)
{
    const std::unique_ptr<Document> document = Document::make();
    const auto panel = showPanel(document.get());
    ScratchpadTextView* view = panel->textView();
    // A carriage return with its line feed gives one line feed and not two, and a lone carriage
    // return gives one as well. In the last case the tab stays and the escape character is
    // dropped.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"one\r\ntwo\r\n", u"one\ntwo\n" },
        { u"one\rtwo\r", u"one\ntwo\n" },
        { u"tab\there\x1b", u"tab\there" },
    };
    for (const auto& [pasted, expected] : cases) {
        // Qt's text editors forget their undo history on setPlainText, so each case starts with
        // nothing to undo.
        view->setPlainText(QStringLiteral("note "));
        view->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(QString::fromUtf16(pasted));
        view->paste();
        EXPECT_EQ(view->toPlainText(), QStringLiteral("note ") + QString::fromUtf16(expected));
        EXPECT_EQ(document->scratchPad().string(), view->toPlainText());
        // A single undo has to take back the whole paste. If the line ends were converted in a
        // step of their own, the text would stop halfway.
        view->undo();
        EXPECT_EQ(view->toPlainText(), u"note ");
    }
    QApplication::clipboard()->clear();
    // Pasting from the emptied clipboard must leave the note alone.
    view->paste();
    EXPECT_EQ(view->toPlainText(), u"note ");
}

TEST_F(ScratchpadViewControllerTest, ShowingAgainReadsTheStoredNoteAndOnlyItsOwnReload)
{
    const std::unique_ptr<Document> document = Document::make();
    const std::unique_ptr<Document> other = Document::make();
    const auto panel = showPanel(document.get());
    QTest::keyClicks(panel->textView(), QStringLiteral("draft"));

    // Hidden, the panel is not bound: the document's note is left to others.
    panel->view()->hide();
    document->setScratchPad(AttributedString(QStringLiteral("from elsewhere")));
    // The key is sent to the hidden view directly. It may change the view, but it must not reach
    // the document.
    QTest::keyClicks(panel->textView(), QStringLiteral("!"));
    EXPECT_EQ(document->scratchPad().string(), u"from elsewhere");
    panel->view()->show();
    ASSERT_TRUE(TestSupport::waitFor([&] { return panel->isViewAppeared(); }));
    // Neither "draft" nor the "!" typed while hidden survives; the stored note wins when the panel
    // appears.
    EXPECT_EQ(panel->textView()->toPlainText(), u"from elsewhere");

    other->setScratchPad(AttributedString(QStringLiteral("not mine")));
    // The sender names the document that was reloaded, and the panel ignores a sender that is not
    // its own document.
    NotificationCenter::defaultCenter().post(NotificationName::forceDocumentReload(), other.get());
    EXPECT_EQ(panel->textView()->toPlainText(), u"from elsewhere");
    document->setScratchPad(AttributedString(QStringLiteral("reverted")));
    NotificationCenter::defaultCenter().post(NotificationName::forceDocumentReload(), document.get());
    EXPECT_EQ(panel->textView()->toPlainText(), u"reverted");
    // Loading the note into the view must not write something different back.
    EXPECT_EQ(document->scratchPad().string(), u"reverted");
}

TEST_F(ScratchpadViewControllerTest, NoteSizeIsThePanelSizeScaledByThirteenElevenths)
{
    // The panel sizes are 11, 13 and 16 points for choices 0, 1 and 2, and 5 for the others tried
    // here. Choice 1 gives 13 * 13 / 11 = 169 / 11, about 15.36, and choice 3 gives 5 * 13 / 11 =
    // 65 / 11, about 5.91.
    const std::pair<qint64, double> cases[]
        = { { 0, 13 }, { 1, 169.0 / 11 }, { 2, 208.0 / 11 }, { 3, 65.0 / 11 }, { -1, 65.0 / 11 } };
    for (const auto& [choice, points] : cases)
        EXPECT_DOUBLE_EQ(ScratchpadViewController::notePointSize(choice), points) << choice;
}

} // namespace ScratchpadViewControllerTests
