#include "ClockedEditorTest.h"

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

#include <utility>

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPaintEvent>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string_view>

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

// The columns where the caret belongs, beside the insertion point (it is centred on it, or
// stands just after it at the end of a line set flush right), over the line's height.
QRect insertionRect(TWTextView* view)
{
    const QRect cursor = view->cursorRect();
    return QRect(cursor.x() - 1, cursor.top() + 1, 3, std::max(1, cursor.height() - 2));
}

// Everything painted in a window while it is collected, in the window's coordinates.
class PaintedArea : public QObject {
public:
    explicit PaintedArea(QWidget* window)
        : m_window(window)
    {
        m_sinceLastPaint.start();
        qApp->installEventFilter(this);
    }
    ~PaintedArea() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == m_window) {
            m_region
                += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(m_window, QPoint()));
            ++m_paints[widget];
            m_sinceLastPaint.restart();
        }
        return false;
    }

    // Milliseconds since anything in the window was last painted, or since the collection began.
    qint64 quietFor() const { return m_sinceLastPaint.elapsed(); }

    // How often `widget` was painted since the collection began.
    int paintsOf(QWidget* widget) const { return m_paints.value(widget); }

    // The area painted since the last call.
    QRegion take() { return std::exchange(m_region, QRegion()); }

private:
    QWidget* m_window;
    QRegion m_region;
    QHash<QWidget*, int> m_paints;
    QElapsedTimer m_sinceLastPaint;
};

QString describe(const QRegion& region)
{
    QStringList rects;
    for (const QRect& rect : region)
        rects.append(
            QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
    return rects.isEmpty() ? QStringLiteral("nothing") : rects.join(QStringLiteral("; "));
}

} // namespace

// One screenplay open in the application's window, the caret's blinking on the test's clock.
class CaretRoadTest : public ClockedEditorTest {
protected:
    void open(const QByteArray& text)
    {
        HideableToolbarView::setAnimationDurationScale(0);
        InsertionPoint::setFadeDuration(0);
        ASSERT_NO_FATAL_FAILURE(openDocument(QStringLiteral("scene.fountain"), text));
    }
};

// A blink of the caret paints the caret's rectangle and nothing else: not the text around it,
// not the line beside it, not other views of the window; the ticks of the platform's own caret
// (which is never drawn) paint nothing at all.
TEST_F(CaretRoadTest, ABlinkPaintsOnlyTheCaretsRectangle)
{
    ASSERT_NO_FATAL_FAILURE(open(
        "INT. ROOM - DAY\n\nShe leaves the room without a word.\n\nCUT TO:\n\nMARY\n(quietly)\nGone.\n"));
    const QString text = engine->string();
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    ASSERT_NO_FATAL_FAILURE(focus());
    QObject* control = view->textControl();
    ASSERT_TRUE(control);
    // The control beneath blinks no caret of its own while the view draws the caret, after the
    // first focus and after the focus comes back; every other text field keeps its flash time.
    for (const char* focus : { "first focus", "focus again" }) {
        SCOPED_TRACE(focus);
        if (std::string_view(focus) == "focus again") {
            view->clearFocus();
            QApplication::processEvents();
            view->setFocus();
            ASSERT_TRUE(TestSupport::waitFor([&] { return view->hasFocus(); }));
        }
        EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), flashTime);
        for (const QAbstractEventDispatcher::TimerInfo& timer :
            QAbstractEventDispatcher::instance()->registeredTimers(control)) {
            EXPECT_FALSE(CleanTextView::isPlatformCaretBlinkTimer(control, timer.timerId))
                << "the control blinks every " << timer.interval << " ms";
        }
    }

    const struct {
        const char* place;
        QString after;
    } places[] = {
        { "inside an action line", QStringLiteral("She leaves") },
        { "after a transition set flush right", QStringLiteral("CUT TO:") },
        { "inside a parenthetical", QStringLiteral("(quiet") },
        { "at the end of the text", text },
    };
    for (const auto& row : places) {
        SCOPED_TRACE(row.place);
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(int(text.indexOf(row.after) + row.after.size()));
        view->setTextCursor(cursor);
        // The caret placed and shown; whatever the move itself repainted is done.
        clock.advance(view->blinkPhaseInterval());
        QApplication::processEvents();
        QApplication::processEvents();
        const InsertionPoint* caret = view->insertionPoint();
        ASSERT_TRUE(caret->isVisible());
        ASSERT_EQ(caret->alpha(), 1);
        const QRect caretRect(caret->mapTo(window, QPoint()), caret->size());
        // Only the editor is asked to be still: a side panel finishing its own work late on a busy
        // machine (the navigator's outline) may paint meanwhile.
        const QRect editorArea(view->mapTo(window, QPoint()), view->size());

        PaintedArea painted(window);
        clock.advance(2 * caret->blinkInterval());
        QApplication::processEvents();
        EXPECT_EQ(caret->alpha(), 0) << "the caret faded";
        QRegion area = painted.take() & editorArea;
        EXPECT_EQ(area, QRegion(caretRect)) << "fading out painted " << describe(area).toStdString()
                                            << "; the caret is " << describe(caretRect).toStdString();
        clock.advance(view->blinkPhaseInterval() - 2 * caret->blinkInterval());
        QApplication::processEvents();
        EXPECT_EQ(caret->alpha(), 1) << "the next phase shows it again";
        area = painted.take() & editorArea;
        EXPECT_EQ(area, QRegion(caretRect)) << "showing it painted " << describe(area).toStdString()
                                            << "; the caret is " << describe(caretRect).toStdString();

        // The platform caret's ticks, as its timer delivers them.
        const QList<QAbstractEventDispatcher::TimerInfo> timers
            = QAbstractEventDispatcher::instance()->registeredTimers(control);
        for (const QAbstractEventDispatcher::TimerInfo& timer : timers) {
            if (flashTime < 2 || timer.interval != flashTime / 2)
                continue;
            EXPECT_TRUE(CleanTextView::isPlatformCaretBlinkTimer(control, timer.timerId));
            QTimerEvent tick(timer.timerId);
            QApplication::sendEvent(control, &tick);
        }
        QApplication::processEvents();
        area = painted.take() & editorArea;
        EXPECT_TRUE(area.isEmpty()) << "the platform caret's ticks painted " << describe(area).toStdString();
    }

    // A fade as the application shows it, frame by frame: every frame paints the caret alone;
    // the text beneath it is drawn once, for the picture the frames draw it from. A tick of the
    // fade's timer that a busy machine delivers late skips the frames it missed, so the fade's
    // clock moves 40 ms on at each reading: every tick finds the next frame due.
    InsertionPoint::setFadeDuration(120);
    InsertionPoint::setFadeClock([time = qint64(0)]() mutable { return time += 40; });
    InsertionPoint* caret = view->insertionPoint();
    // The window done with what opening it set going: a while with nothing painted.
    {
        PaintedArea opening(window);
        EXPECT_TRUE(TestSupport::waitFor([&] { return opening.quietFor() >= 200; }, 10000));
    }
    const QRect caretRect(caret->mapTo(window, QPoint()), caret->size());
    for (const qreal target : { 0.0, 1.0 }) {
        SCOPED_TRACE(target == 0 ? "fading out" : "fading in");
        PaintedArea painted(window);
        clock.advance(target == 0 ? 2 * caret->blinkInterval()
                                  : view->blinkPhaseInterval() - 2 * caret->blinkInterval());
        EXPECT_TRUE(caret->isFading());
        EXPECT_TRUE(TestSupport::waitFor([&] { return !caret->isFading(); }, 30000));
        QApplication::processEvents();
        EXPECT_EQ(caret->alpha(), target);
        // Only the editor is asked to be still: a side panel that finishes its own work late on a
        // busy machine (the navigator's outline) may paint meanwhile.
        const QRegion area = painted.take() & QRect(view->mapTo(window, QPoint()), view->size());
        EXPECT_EQ(area, QRegion(caretRect)) << "the fade painted " << describe(area).toStdString()
                                            << "; the caret is " << describe(caretRect).toStdString();
        EXPECT_GT(painted.paintsOf(caret), 1) << "the caret fades by steps";
        EXPECT_LE(painted.paintsOf(view->viewport()), 1)
            << "the text view was drawn again for frames of the fade";
    }

    // The text view drawn again in the middle of a fade (an edit, a late restyling): the frames
    // after it draw the caret alone again, from a new picture of the text, instead of the text
    // view beneath the caret for each of them.
    InsertionPoint::setFadeDuration(400);
    {
        PaintedArea painted(window);
        clock.advance(2 * caret->blinkInterval());
        ASSERT_TRUE(caret->isFading());
        ASSERT_TRUE(TestSupport::waitFor([&] { return caret->alpha() < 1; }, 30000));
        view->viewport()->update();
        EXPECT_TRUE(TestSupport::waitFor([&] { return !caret->isFading(); }, 30000));
        QApplication::processEvents();
        EXPECT_EQ(caret->alpha(), 0);
        // The picture as the fade began, the text view's own paint, the new picture.
        EXPECT_LE(painted.paintsOf(view->viewport()), 3)
            << "the text view was drawn again for the frames after it was drawn";
    }
}

// The rightmost column of the text's ink on the line of the insertion point, in the viewport;
// -1 when the line shows none. The caret is left out.
int inkRight(TWTextView* view)
{
    const QRect line = view->cursorRect();
    const QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = image.devicePixelRatio();
    const QRgb background = image.pixel(0, int(line.center().y() * scale));
    int right = -1;
    for (int y = int((line.top() + 1) * scale); y < int((line.bottom() - 1) * scale); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                right = std::max(right, int(x / scale));
        }
    }
    return right;
}

// At the end of a line the caret stands after its last glyph and covers none of it, also where
// the line is set flush right and the insertion point is the text's right edge.
TEST_F(CaretRoadTest, TheCaretStandsAfterTheLastGlyphOfALine)
{
    ASSERT_NO_FATAL_FAILURE(open("INT. ROOM - DAY\n\nShe leaves.\n\nCUT TO:\n\nEXT. YARD - NIGHT\n"));
    const QString text = engine->string();
    view->setInsertionPointColor(caretColor);
    ASSERT_NO_FATAL_FAILURE(focus());

    const struct {
        const char* line;
        QString text;
        bool flushRight;
    } lines[] = {
        { "a transition, set flush right", QStringLiteral("CUT TO:"), true },
        { "an action line", QStringLiteral("She leaves."), false },
    };
    for (const auto& row : lines) {
        SCOPED_TRACE(row.line);
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(int(text.indexOf(row.text) + row.text.size()));
        view->setTextCursor(cursor);
        QApplication::processEvents();
        EXPECT_EQ(view->cursorRect().x() > view->viewport()->width() / 2, row.flushRight);
        InsertionPoint* caret = view->insertionPoint();
        caret->setAlpha(0);
        QApplication::processEvents();
        const int glyphsEnd = inkRight(view);
        ASSERT_GE(glyphsEnd, 0) << "the line's text is drawn";
        caret->setAlpha(1);
        QApplication::processEvents();
        const QRect drawn = drawnCaret(view);
        ASSERT_FALSE(drawn.isEmpty()) << "the caret is drawn";
        EXPECT_GT(drawn.left(), glyphsEnd)
            << "the caret covers the last glyph, which ends at x " << glyphsEnd;
        EXPECT_LE(drawn.left() - glyphsEnd, 4) << "the caret stands close after the last glyph";
    }
}

// The caret of the real editor keeps blinking while the view has focus, and after a key that
// moves its line (a transition set flush right, a parenthetical set at its indent) it is
// drawn where the insertion point now is.
TEST_F(CaretRoadTest, TheCaretBlinksOnAndSitsAtTheInsertionPointAfterTheLineMoves)
{
    ASSERT_NO_FATAL_FAILURE(open("INT. ROOM - DAY\n\nShe leaves.\n"));
    view->setInsertionPointColor(caretColor);
    ASSERT_NO_FATAL_FAILURE(focus());
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::End);
    view->setTextCursor(cursor);

    const auto expectCaretAtInsertionPoint = [&](const char* where) {
        QApplication::processEvents();
        const QRect drawn = drawnCaret(view);
        ASSERT_FALSE(drawn.isEmpty()) << where << ": no caret drawn";
        const QRect place = insertionRect(view);
        EXPECT_TRUE(drawn.intersects(place) && drawn.top() <= place.top() && drawn.bottom() >= place.bottom())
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
}

} // namespace CaretRoadTests
