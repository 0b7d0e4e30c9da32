#include "ShownEditor.h"

#include "common/Global.h"
#include "documents/MetadataBlock.h"
#include "platform/UserDefaults.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>

using namespace tw;
using namespace ShownEditor;

// The scroll position a file keeps in its cursor block is in points: opening the file scrolls the
// editor that far down, and scrolling stores the new distance in points again.
TEST(EditorScrollPositionTest, TheCursorBlocksPointsAreRestoredAndKept)
{
    InsertionPoint::setFadeDuration(0);
    ManualTimerScheduler timers;
    std::unique_ptr<Document> document = Document::make();
    document->setMode(DocumentMode::fountain);
    document->readContents(
        scenes(60) + u"\n/*[Tarnwick-CursorPosition-Start]\n{5,600.0}\n[Tarnwick-CursorPosition-End]*/\n"_qs);
    ASSERT_EQ(document->lastScrollPosition(), 600.0);
    const std::unique_ptr<EditorViewController> shown = shownEditor(*document, timers);
    ASSERT_TRUE(shown);
    TWTextView* view = shown->textView();
    timers.advance(0.1);
    QApplication::processEvents();
    // The view scrolls by lines: it starts at the line that covers the 600th point.
    const qreal lineHeight = view->fontMetrics().lineSpacing() * 2;
    EXPECT_LE(view->verticalScrollOffset(), 600.0);
    EXPECT_GT(view->verticalScrollOffset(), 600.0 - lineHeight);
    EXPECT_GT(view->verticalScrollBar()->value(), 0);

    struct Case {
        qreal points;
    };
    for (const Case c : { Case { 0 }, Case { 250 }, Case { 1200 } }) {
        view->scrollToVerticalOffset(c.points);
        QApplication::processEvents();
        EXPECT_EQ(document->lastScrollPosition(), view->verticalScrollOffset()) << c.points;
        EXPECT_LE(document->lastScrollPosition(), c.points) << c.points;
        EXPECT_GT(document->lastScrollPosition(), c.points - lineHeight) << c.points;
    }
}

// The stored place is restored a moment after the editor appears. A writer who moved before
// then (a busy machine can hold that moment back) keeps the place taken: the view's top line and
// the caret stay, also where the editor's width changed meanwhile and the position the view
// measured at the old width would name another line.
TEST(EditorScrollPositionTest, AWriterWhoMovedBeforeTheRestoreKeepsThePlace)
{
    InsertionPoint::setFadeDuration(0);
    QString text;
    for (int scene = 1; scene <= 40; ++scene)
        text += u"INT. ROOM %1 - DAY\n\nRain runs down the window while the kettle sings on the stove and "
                u"the letters wait in their tin under the stairs, read again each winter.\n\n"_qs.arg(scene);
    const struct Road {
        const char* name;
        std::function<void(TWTextView*)> move;
    } roads[] = {
        { "Page Down, then a narrower editor",
            [](TWTextView* view) {
                for (int press = 0; press < 3; ++press)
                    QTest::keyClick(view, Qt::Key_PageDown);
                QApplication::processEvents();
                view->window()->resize(420, 420);
            } },
        { "a click in the first lines",
            [](TWTextView* view) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(120, 40));
            } },
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ManualTimerScheduler timers;
        std::unique_ptr<Document> document = Document::make();
        document->setMode(DocumentMode::fountain);
        document->readContents(
            text + u"\n/*[Tarnwick-CursorPosition-Start]\n{5,600.0}\n[Tarnwick-CursorPosition-End]*/\n"_qs);
        const std::unique_ptr<EditorViewController> shown = shownEditor(*document, timers);
        ASSERT_TRUE(shown);
        TWTextView* view = shown->textView();
        view->setFocus();
        road.move(view);
        QApplication::processEvents();
        const std::pair<int, qreal> top = view->topOfView();
        const int caret = view->textCursor().position();
        timers.advance(0.1);
        QApplication::processEvents();
        EXPECT_EQ(view->topOfView(), top);
        EXPECT_EQ(view->textCursor().position(), caret);
    }
}

// The view moves the screen by whole pixels and keeps the rest of a fractional distance, so the
// position measured after scrolling down can fall a fraction of a point short of the top line.
// Restoring it brings back that line, not the one above.
TEST(EditorScrollPositionTest, AMeasuredPositionBringsBackTheSameTopLine)
{
    InsertionPoint::setFadeDuration(0);
    ManualTimerScheduler timers;
    std::unique_ptr<Document> document = Document::make();
    document->setMode(DocumentMode::fountain);
    document->readContents(scenes(60));
    const std::unique_ptr<EditorViewController> shown = shownEditor(*document, timers);
    ASSERT_TRUE(shown);
    TWTextView* view = shown->textView();
    timers.advance(0.1);
    QApplication::processEvents();
    QScrollBar* bar = view->verticalScrollBar();
    for (const int line : { 3, 17, 40, 95, 160, 233 }) {
        bar->setValue(0);
        bar->setValue(line);
        QApplication::processEvents();
        const int top = bar->value();
        const qreal measured = view->verticalScrollOffset();
        bar->setValue(0);
        view->scrollToVerticalOffset(measured);
        EXPECT_EQ(bar->value(), top) << "line " << line << ", measured at " << measured;
    }
}

// Every kind of scroll stores the position it leaves, keys that move the view without a word
// from its scroll bar included, and a write in the same turn as the scroll holds it.
TEST(EditorScrollPositionTest, EveryKindOfScrollKeepsThePositionCurrent)
{
    InsertionPoint::setFadeDuration(0);
    ManualTimerScheduler timers;
    std::unique_ptr<Document> document = Document::make();
    document->setMode(DocumentMode::fountain);
    document->readContents(scenes(200));
    const std::unique_ptr<EditorViewController> shown = shownEditor(*document, timers);
    ASSERT_TRUE(shown);
    TWTextView* view = shown->textView();
    timers.advance(0.1);
    QApplication::processEvents();
    QScrollBar* bar = view->verticalScrollBar();
    const auto caretAt = [view](int position) {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(position);
        view->setTextCursor(cursor);
    };
    // The caret on the last line the view shows.
    const auto caretAtBottom = [view, caretAt] {
        caretAt(view->cursorForPosition(QPoint(10, view->viewport()->height() - 5)).position());
    };
    const int farDown = int(view->document()->characterCount() * 3 / 4);
    const struct Road {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> scroll;
    } roads[] = {
        { "Page Down", [] {}, [view] { QTest::keyClick(view, Qt::Key_PageDown); } },
        { "Page Up", [&] { bar->setValue(bar->maximum() / 2); },
            [view] { QTest::keyClick(view, Qt::Key_PageUp); } },
        { "Ctrl+End", [] {}, [view] { QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier); } },
        { "Ctrl+Home", [] {}, [view] { QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier); } },
        { "Down past the bottom", caretAtBottom,
            [view] {
                for (int press = 0; press < 3; ++press)
                    QTest::keyClick(view, Qt::Key_Down);
            } },
        { "the wheel", [] {},
            [view] {
                const QPointF at(20, 20);
                QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -360),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(view->viewport(), &wheel);
            } },
        { "the scroll bar", [] {}, [bar] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); } },
        { "Find's jump", [] {},
            [view, caretAt, farDown] {
                caretAt(farDown);
                view->centerCursor();
            } },
        { "typing past the bottom", caretAtBottom,
            [view] {
                for (int line = 0; line < 4; ++line) {
                    QTest::keyClick(view, Qt::Key_Return);
                    QTest::keyClicks(view, u"More."_qs);
                }
            } },
    };
    // The cursor block is written with the setting on; it goes back off however the test ends.
    UserDefaults::standard().set(Global::UserDefaults::saveCursorPosition(), true);
    const std::shared_ptr<void> settingOff(nullptr,
        [](void*) { UserDefaults::standard().set(Global::UserDefaults::saveCursorPosition(), false); });
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        road.prepare();
        QApplication::processEvents();
        const qreal before = view->verticalScrollOffset();
        road.scroll();
        const qreal after = view->verticalScrollOffset();
        ASSERT_NE(after, before) << "the view did not scroll";
        EXPECT_TRUE(document->documentMetadataString(u"Fountain"_qs)
                        .contains(u',' + MetadataBlock::formatScrollPosition(after) + u'}'))
            << "written in the same turn";
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(document->lastScrollPosition(), view->verticalScrollOffset());
    }
}

// In a long text the measure walks every paragraph above the view: a burst of scrolling is
// measured once, a quarter second after its last step, and a measure still waiting is taken when
// the view goes.
TEST(EditorScrollPositionTest, ALongTextIsMeasuredOnceTheScrollingPauses)
{
    InsertionPoint::setFadeDuration(0);
    ManualTimerScheduler timers;
    std::unique_ptr<Document> document = Document::make();
    document->setMode(DocumentMode::fountain);
    document->readContents(scenes(1100));
    const std::unique_ptr<EditorViewController> shown = shownEditor(*document, timers);
    ASSERT_TRUE(shown);
    TWTextView* view = shown->textView();
    ASSERT_TRUE(view->estimatesScrollingHeights());
    timers.advance(0.1);
    QApplication::processEvents();
    document->setLastScrollPosition(-1);

    view->scrollToVerticalOffset(3000);
    QApplication::processEvents();
    timers.advance(0.2);
    view->scrollToVerticalOffset(6000);
    QApplication::processEvents();
    timers.advance(0.2);
    EXPECT_EQ(document->lastScrollPosition(), -1) << "measured while the scrolling went on";
    timers.advance(0.05);
    EXPECT_GT(document->lastScrollPosition(), 5000);
    EXPECT_EQ(document->lastScrollPosition(), view->verticalScrollOffset());

    view->scrollToVerticalOffset(9000);
    QApplication::processEvents();
    shown->viewDidDisappear();
    EXPECT_EQ(document->lastScrollPosition(), view->verticalScrollOffset());
    EXPECT_GT(document->lastScrollPosition(), 8000);
}
