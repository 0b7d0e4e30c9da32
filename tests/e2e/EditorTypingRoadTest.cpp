#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "common/Global.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/Window.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/UsageEventRecorder.h"
#include "text/InsertionPoint.h"
#include "text/model/TextEngine.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace EditorTypingRoadTests {

// The road main() takes, then a scene typed into the real editor of the real window.
TEST(EditorTypingRoadTest, ASceneTypedIntoAFountainFileIsStyledCountedAndSaved)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    UserDefaults::standard().set(Global::UserDefaults::showStatusBar(), true);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scene.fountain"));
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, "Title: Rain\n\nFADE IN:\n"));

    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    AppDelegate& delegate = application.delegate;

    const QList<DocumentBase*> opened = delegate.openFiles({ path }, true);
    ASSERT_EQ(opened.size(), 1);
    const ShownDocument shown = ShownDocument::of(opened.first());
    ASSERT_TRUE(shown.view && shown.editor->engine());
    const QPointer<Document> document = shown.document;
    ASSERT_EQ(document->windowControllers().size(), 1);
    const QPointer<Window> window = shown.window;
    EditorViewController* editor = shown.editor;
    TWTextView* view = shown.view;
    TextEngine* engine = editor->engine();
    EXPECT_EQ(engine->string(), u"Title: Rain\n\nFADE IN:\n");

    // Type a scene after the transition, line by line with Return: heading, action, cue, dialogue.
    window->activateWindow();
    view->setFocus();
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::End);
    view->setTextCursor(cursor);
    const int changesBefore = document->changeCount();
    const QStringList lines { u""_qs, u"EXT. GARDEN - NIGHT"_qs, u""_qs, u"Rain falls on the roses."_qs,
        u""_qs, u"MARY"_qs, u"Where is he?"_qs };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            // A list opened by the pause after a cue takes Return: close it first.
            QTest::keyClick(view, Qt::Key_Escape);
            QTest::keyClick(view, Qt::Key_Return);
        }
        QTest::keyClicks(view, lines.at(i));
    }
    // The completion list may open after the pause; Escape leaves the text alone.
    QTest::keyClick(view, Qt::Key_Escape);
    const QString expected
        = u"Title: Rain\n\nFADE IN:\n\nEXT. GARDEN - NIGHT\n\nRain falls on the roses.\n\nMARY\nWhere is he?"_qs;
    ASSERT_EQ(engine->string(), expected) << engine->string().toStdString();
    EXPECT_GT(document->changeCount(), changesBefore);

    // Styled as a screenplay: the heading bold, the cue and the dialogue at their indents.
    QApplication::processEvents();
    const qsizetype heading = expected.indexOf(u"EXT.");
    const qsizetype action = expected.indexOf(u"Rain");
    const qsizetype cue = expected.indexOf(u"MARY");
    const qsizetype dialogue = expected.indexOf(u"Where");
    EXPECT_TRUE(engine->attributesAt(heading).font().value_or(FontSpec()).isBold());
    EXPECT_FALSE(engine->attributesAt(action).font().value_or(FontSpec()).isBold());
    const qreal actionIndent = engine->paragraphStyleAt(action).headIndent();
    const qreal cueIndent = engine->paragraphStyleAt(cue).headIndent();
    const qreal dialogueIndent = engine->paragraphStyleAt(dialogue).headIndent();
    EXPECT_GT(cueIndent, dialogueIndent);
    EXPECT_GT(dialogueIndent, actionIndent);

    // The status bar counts the whole text once typing paused.
    EXPECT_TRUE(TestSupport::waitFor([&] { return editor->wordCountLabel()->text() == u"16"; }))
        << editor->wordCountLabel()->text().toStdString();
    EXPECT_EQ(editor->characterCountLabel()->text(), QString::number(expected.size()));

    // Every change is a step that undo takes back: undoing them all restores the file's text.
    int undone = 0;
    while (document->undoManager()->canUndo() && undone < 100) {
        document->undoManager()->undo();
        ++undone;
    }
    EXPECT_EQ(engine->string(), u"Title: Rain\n\nFADE IN:\n");
    EXPECT_EQ(document->changeCount(), changesBefore);
    for (int i = 0; i < undone; ++i)
        document->undoManager()->redo();
    ASSERT_EQ(engine->string(), expected);

    // Saving writes the typed text.
    Error error;
    ASSERT_TRUE(document->save(&error)) << error.localizedDescription.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).startsWith(expected));
    file.close();

    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

} // namespace EditorTypingRoadTests
