#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "platform/widgets/Window.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/ManualTimerScheduler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace CaretRoadTests {

namespace {

const QColor caretColor(0xFF, 0x00, 0xFF);

// The box of the caret's pixels in the painted viewport; empty when none is drawn.
QRect drawnCaret(TWTextView* view)
{
    const QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = image.devicePixelRatio();
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(line[x]) == caretColor)
                box |= QRect(int(x / scale), int(y / scale), 1, 1);
        }
    }
    return box;
}

// The insertion point's own rectangle, narrowed to the column where the caret belongs.
QRect insertionRect(TWTextView* view)
{
    const QRect cursor = view->cursorRect();
    return QRect(cursor.center().x(), cursor.top() + 1, 1, std::max(1, cursor.height() - 2));
}

} // namespace

// The caret of the real editor keeps blinking while the view has focus, and after a key that
// moves its line (a transition set flush right, a parenthetical set at its indent) it is
// drawn where the insertion point now is.
TEST(CaretRoadTest, TheCaretBlinksOnAndSitsAtTheInsertionPointAfterTheLineMoves)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scene.fountain"));
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, "INT. ROOM - DAY\n\nShe leaves.\n"));
    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view && shown.editor->engine());
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    TWTextView* view = shown.view;
    TextEngine* engine = shown.editor->engine();

    ManualTimerScheduler clock;
    view->setTimerScheduler(&clock);
    view->setInsertionPointColor(caretColor);
    window->activateWindow();
    view->setFocus();
    ASSERT_TRUE(TestSupport::waitFor([&] { return view->hasFocus(); }));
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::End);
    view->setTextCursor(cursor);

    const auto expectCaretAtInsertionPoint = [&](const char* where) {
        QApplication::processEvents();
        const QRect drawn = drawnCaret(view);
        ASSERT_FALSE(drawn.isEmpty()) << where << ": no caret drawn";
        EXPECT_TRUE(drawn.contains(insertionRect(view)))
            << where << ": caret drawn at x " << drawn.x() << ".." << drawn.right() << ", y " << drawn.y()
            << ".." << drawn.bottom() << "; insertion point at x " << view->cursorRect().center().x()
            << ", y " << view->cursorRect().y() << ".." << view->cursorRect().bottom();
    };

    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("CUT TO:"));
    ASSERT_TRUE(engine->string().endsWith(u"\nCUT TO:")) << engine->string().toStdString();
    expectCaretAtInsertionPoint("after CUT TO:");
    const QRect lineStart = view->cursorRect();
    EXPECT_GT(lineStart.x(), view->viewport()->width() / 2) << "the transition is set flush right";

    // Blink phases: the caret fades after a while and every phase shows it again, here.
    for (int phase = 0; phase < 4; ++phase) {
        clock.advance(view->blinkPhaseInterval() / 2);
        EXPECT_EQ(view->insertionPoint()->alpha(), 0) << "phase " << phase << ": the caret has faded";
        clock.advance(view->blinkPhaseInterval() / 2);
        EXPECT_EQ(view->insertionPoint()->alpha(), 1) << "phase " << phase;
        expectCaretAtInsertionPoint("on a blink phase");
    }

    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("MARY"));
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("(beat"));
    cursor = view->textCursor();
    ASSERT_TRUE(engine->string().contains(u"MARY\n(beat")) << engine->string().toStdString();
    expectCaretAtInsertionPoint("after (beat");
    const qsizetype caretAt = engine->selectedRange().location;
    EXPECT_EQ(engine->string().mid(caretAt - 5, 5), u"(beat");

    clock.advance(view->blinkPhaseInterval());
    expectCaretAtInsertionPoint("(beat on the next phase");

    view->clearFocus();
    QApplication::processEvents();
    EXPECT_TRUE(drawnCaret(view).isEmpty()) << "without focus no caret is drawn";
    clock.advance(10 * view->blinkPhaseInterval());
    EXPECT_TRUE(drawnCaret(view).isEmpty());
    EXPECT_EQ(clock.pendingCount(), 0u) << "nothing blinks in a view without focus";

    view->setTimerScheduler(nullptr);
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

} // namespace CaretRoadTests
