#include "AnsweredApplicationTest.h"
#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "platform/widgets/Window.h"
#include "sideboard/PlaceholderView.h"
#include "sideboard/ScratchpadTextView.h"
#include "sideboard/ScratchpadViewController.h"
#include "text/InsertionPoint.h"
#include "text/model/TextEngine.h"
#include "window/HideableToolbarView.h"
#include "window/MainSplitViewController.h"

#include "support/ManualTimerScheduler.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace ScratchpadRoadTests {

// In a document window, a click on the empty scratchpad's "Click here to edit" starts a note:
// what is typed next becomes the document's scratch pad, and the script is left as it was.
TEST(ScratchpadRoadTest, ClickingClickHereToEditKeepsWhatIsTyped)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"notes.fountain"_qs);
    const QByteArray script = "INT. HOUSE - DAY\n\nA kettle sings.\n";
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, script));
    LaunchedApplication application(folder.filePath(u"caches"_qs));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view && shown.editor->engine());
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    MainSplitViewController* split = shown.split;
    EditorViewController* editor = shown.editor;
    const QString text = editor->engine()->string();

    split->switchToPanel(MainSplitViewController::SideboardPanel::Scratchpad);
    auto* scratchpad = split->findChild<ScratchpadViewController*>();
    ASSERT_TRUE(scratchpad);
    ASSERT_TRUE(TestSupport::waitFor([&] { return scratchpad->isViewAppeared(); }));
    QLabel* label = scratchpad->placeholderView()->secondaryTextField();
    ASSERT_TRUE(TestSupport::waitFor([&] { return label->isVisible(); }));
    EXPECT_EQ(label->text(), u"Click here to edit");

    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    QTest::keyClicks(QApplication::focusWidget(), u"Call the agent"_qs);
    EXPECT_EQ(QApplication::focusWidget(), scratchpad->textView());
    EXPECT_EQ(document->scratchPad().string(), u"Call the agent");
    EXPECT_FALSE(scratchpad->placeholderView()->isVisible());
    EXPECT_EQ(editor->engine()->string(), text);

    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// The application as main() starts it, with its autosave clock and alerts in the test's hands.
class ScratchpadNoteRoadTest : public AnsweredApplicationTest {
protected:
    // Ctrl+5 in the window, then a click on the empty note's "Click here to edit": the keyboard
    // is in the note.
    static ScratchpadViewController* openScratchpad(const ShownDocument& shown)
    {
        shown.window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown.window));
        QTest::keyClick(shown.view, Qt::Key_5, Qt::ControlModifier);
        auto* scratchpad = shown.split->findChild<ScratchpadViewController*>();
        if (!scratchpad || !TestSupport::waitFor([&] { return scratchpad->isViewAppeared(); }))
            return nullptr;
        QLabel* label = scratchpad->placeholderView()->secondaryTextField();
        if (!TestSupport::waitFor([&] { return label->isVisible(); }))
            return nullptr;
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        EXPECT_EQ(QApplication::focusWidget(), scratchpad->textView());
        return scratchpad;
    }

    void waitForAutosave() { clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0); }
};

// A note typed into a Markdown file's scratchpad marks the window edited, autosave writes it
// into the file, Revert brings back the saved note, and Ctrl+W writes an unsaved one; the file
// opens again with it.
TEST_F(ScratchpadNoteRoadTest, ANoteTypedIntoAFileIsWrittenLikeTheText)
{
    const QByteArray text = "# Plans\n\nA line.\n";
    const QString path = write(u"sp.md"_qs, text);
    const ShownDocument shown = open(path);
    ASSERT_TRUE(shown.view);
    ScratchpadViewController* scratchpad = openScratchpad(shown);
    ASSERT_TRUE(scratchpad);
    EXPECT_EQ(shown.window->title(), u"sp.md") << "opening the scratchpad is no edit";

    QTest::keyClicks(QApplication::focusWidget(), u"A scratch note."_qs);
    EXPECT_EQ(shown.window->title(), u"sp.md — Edited");
    waitForAutosave();
    EXPECT_EQ(shown.window->title(), u"sp.md");
    const QString written = QString::fromUtf8(TestSupport::readFile(path));
    EXPECT_TRUE(written.startsWith(QString::fromUtf8(text))) << written.toStdString();
    EXPECT_TRUE(written.contains(u"A scratch note.")) << written.toStdString();

    // Saved, then changed again: Revert brings back the saved note.
    shown.menuItem(u"Save"_qs)->trigger();
    QTest::keyClicks(scratchpad->textView(), u" Not this."_qs);
    EXPECT_TRUE(shown.document->isDocumentEdited());
    answers = { u"Revert"_qs };
    shown.menuItem(u"Revert to Saved"_qs)->trigger();
    EXPECT_TRUE(TestSupport::waitFor([&] {
        return scratchpad->textView()->toPlainText() == u"A scratch note.";
    })) << scratchpad->textView()->toPlainText().toStdString();
    EXPECT_EQ(shown.document->scratchPad().string(), u"A scratch note.");
    EXPECT_FALSE(shown.document->isDocumentEdited());

    // Closing (Ctrl+W) with a note not yet written writes it: the window had a file, so it asks nothing.
    alerts.clear();
    scratchpad->textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(scratchpad->textView(), u" Call Ann."_qs);
    const QPointer<Document> document = shown.document;
    shown.window->performClose();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(TestSupport::readFile(path).contains("A scratch note. Call Ann."));

    const ShownDocument reopened = open(path);
    ASSERT_TRUE(reopened.document);
    EXPECT_EQ(reopened.document->scratchPad().string(), u"A scratch note. Call Ann.");
    EXPECT_FALSE(reopened.document->isDocumentEdited());
}

// A save ends the note's typing step, as it does the editor's: one Ctrl+Z after it takes back
// only what was typed since, so the autosave that follows keeps the saved note in the file. A
// second Ctrl+Z takes the note back as before.
TEST_F(ScratchpadNoteRoadTest, OneUndoAfterASaveKeepsTheSavedNote)
{
    const QString path = write(u"pad.md"_qs, "# Pad\n\nA line.\n");
    const ShownDocument shown = open(path);
    ASSERT_TRUE(shown.view);
    ScratchpadViewController* scratchpad = openScratchpad(shown);
    ASSERT_TRUE(scratchpad);
    ScratchpadTextView* note = scratchpad->textView();

    QTest::keyClicks(note, u"Note one is here."_qs);
    QTest::keyClick(note, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::readFile(path).contains("Note one is here."));
    EXPECT_EQ(shown.window->title(), u"pad.md");

    QTest::keyClicks(note, u" UNDOME"_qs);
    EXPECT_EQ(shown.window->title(), u"pad.md — Edited");
    QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(note->toPlainText(), u"Note one is here.");
    EXPECT_EQ(shown.document->scratchPad().string(), u"Note one is here.");
    EXPECT_EQ(shown.window->title(), u"pad.md");
    waitForAutosave();
    const QByteArray written = TestSupport::readFile(path);
    EXPECT_TRUE(written.contains("Note one is here.")) << written.constData();
    EXPECT_FALSE(written.contains("UNDOME")) << written.constData();

    QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(note->toPlainText(), QString());
    EXPECT_EQ(shown.document->scratchPad().string(), QString());
    EXPECT_EQ(shown.window->title(), u"pad.md — Edited");
}

// An untitled document whose only change is a note: closing it (Ctrl+W) asks, and autosave writes its copy.
TEST_F(ScratchpadNoteRoadTest, CtrlWOnAnUntitledDocumentWithOnlyANoteAsks)
{
    const QList<DocumentBase*> before = DocumentController::shared().documents();
    application->delegate.newDocument();
    ShownDocument shown;
    for (DocumentBase* document : DocumentController::shared().documents()) {
        if (!before.contains(document))
            shown = ShownDocument::of(document);
    }
    ASSERT_TRUE(shown.view);
    ScratchpadViewController* scratchpad = openScratchpad(shown);
    ASSERT_TRUE(scratchpad);
    EXPECT_FALSE(shown.document->isDocumentEdited());
    QTest::keyClicks(QApplication::focusWidget(), u"A scratch note."_qs);
    EXPECT_TRUE(shown.document->isDocumentEdited());

    waitForAutosave();
    const QString copy = shown.document->autosavedContentsPath();
    EXPECT_FALSE(copy.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(copy)) << copy.toStdString();

    answers = { u"Cancel"_qs };
    shown.window->performClose();
    ASSERT_TRUE(TestSupport::waitFor([&] { return answers.isEmpty(); }));
    QApplication::processEvents();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().messageText.startsWith(u"Do you want to save"))
        << alerts.first().messageText.toStdString();
    EXPECT_TRUE(shown.window && shown.window->isVisible());
    EXPECT_EQ(shown.document->scratchPad().string(), u"A scratch note.");
}

} // namespace ScratchpadRoadTests
