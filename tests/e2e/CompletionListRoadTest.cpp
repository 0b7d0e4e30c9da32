#include "ClockedEditorTest.h"
#include "PendingEvents.h"

#include "common/Global.h"
#include "documents/Document.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Window.h"
#include "text/CompletionPopup.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "window/HideableToolbarView.h"

#include "support/ManualTimerScheduler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

using namespace tw;
using namespace Qt::StringLiterals;

namespace CompletionListRoadTests {

namespace {

// The rows of `list` that stand wholly in its visible area, in the list's coordinates.
QList<QPair<int, QRect>> visibleRows(CompletionPopup* list)
{
    QList<QPair<int, QRect>> rows;
    const QRect area = list->viewport()->rect();
    for (int row = 0; row < list->count(); ++row) {
        const QRect rect = list->visualItemRect(list->item(row));
        if (area.contains(rect))
            rows.append({ row, rect.translated(list->viewport()->mapTo(list, QPoint())) });
    }
    return rows;
}

// Whether `rect` of `image` holds pixels of more than one colour: something was painted there
// beside the background.
bool holdsInk(const QImage& image, const QRect& rect)
{
    const qreal scale = image.devicePixelRatio();
    const QRect pixels(QPoint(int(rect.left() * scale), int(rect.top() * scale)),
        QPoint(int((rect.right() + 1) * scale) - 1, int((rect.bottom() + 1) * scale) - 1));
    const QRect inside = pixels.intersected(image.rect());
    if (inside.isEmpty())
        return false;
    const QRgb first = image.pixel(inside.topLeft());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

// The rows of `list` whose rectangle holds no ink in `image`, where `origin` is the list's top
// left corner in the image.
QStringList blankRows(CompletionPopup* list, const QImage& image, QPoint origin)
{
    QStringList blank;
    for (const auto& [row, rect] : visibleRows(list)) {
        if (!holdsInk(image, rect.translated(origin)))
            blank.append(list->item(row)->text());
    }
    return blank;
}

// The window as the display holds it once the repaints asked for so far are done: what its
// widgets last painted there, not a fresh drawing.
QImage shownWindow(QWidget* window)
{
    EXPECT_TRUE(deliverPendingEvents()) << "events never stop coming";
    QScreen* screen = window->screen();
    return screen ? screen->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32)
                  : QImage();
}

} // namespace

// The application as main() starts it, a screenplay open in its window and the caret in its
// editor. The caret blinks on the test's clock and fades by frames as the user sees it.
class CompletionListRoadTest : public ClockedEditorTest {
protected:
    void SetUp() override
    {
        HideableToolbarView::setAnimationDurationScale(0);
        InsertionPoint::setFadeDuration(60);
        UserDefaults::standard().set(Global::UserDefaults::enableAutocompletion(), true);
        ASSERT_NO_FATAL_FAILURE(openDocument(QStringLiteral("pier.fountain"),
            "INT. HOUSE - DAY\n\nMary waits by the window.\n\nEXT. PIER - NIGHT\n\nThe boat comes in.\n\n"));
        window->resize(1000, 720);
        ASSERT_NO_FATAL_FAILURE(focus());
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(int(engine->length()));
        view->setTextCursor(cursor);
    }

    // Types the start of a heading up to its time and waits for the list of times.
    void openTimes()
    {
        QTest::keyClicks(view, QStringLiteral("INT. PIER - "));
        list = view->completionPopup();
        ASSERT_TRUE(TestSupport::waitFor([&] { return list->isVisible() && list->count() > 0; }));
        ASSERT_EQ(list->item(0)->text(), QStringLiteral("DAY"));
        ASSERT_EQ(list->count(), 13);
    }

    // The caret fades out as it does while the user reads the list.
    void letTheCaretBlink()
    {
        InsertionPoint* caret = view->insertionPoint();
        ASSERT_TRUE(caret->isVisible());
        clock.advance(2 * caret->blinkInterval());
        ASSERT_TRUE(TestSupport::waitFor([&] { return !caret->isFading(); }, 3000));
        QApplication::processEvents();
        ASSERT_EQ(caret->alpha(), 0) << "the caret faded";
    }

    // The list shown, every row it shows painted, both in a fresh drawing of it and in the
    // window as the display holds it.
    void expectWholeList(const char* after, bool moved = true)
    {
        SCOPED_TRACE(after);
        ASSERT_TRUE(list->isVisible()) << "the list closed";
        const QImage drawn = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(blankRows(list, drawn, QPoint()).join(u", ").toStdString(), std::string())
            << "rows drawn blank";
        const QImage shown = shownWindow(window);
        ASSERT_FALSE(shown.isNull());
        const QPoint origin = list->mapTo(window, QPoint());
        EXPECT_EQ(blankRows(list, shown, origin).join(u", ").toStdString(), std::string())
            << "rows blank in the window";
        if (!moved)
            return;
        const QString chosen = list->currentItem() ? list->currentItem()->text() : QString();
        EXPECT_TRUE(engine->string().endsWith(u"INT. PIER - "_s + chosen))
            << "the text reads " << engine->string().toStdString() << " with " << chosen.toStdString()
            << " chosen";
    }

    QPointer<CompletionPopup> list;
};

// Walked by keys, the list stays open and whole: every row it shows is painted after each move,
// and each move puts the chosen time in the heading.
TEST_F(CompletionListRoadTest, TheListStaysShownAndWholeWhileKeysWalkIt)
{
    ASSERT_NO_FATAL_FAILURE(openTimes());
    ASSERT_NO_FATAL_FAILURE(expectWholeList("opening", false));
    const struct {
        const char* name;
        Qt::Key key;
        int row;
    } keys[] = {
        { "Down", Qt::Key_Down, 1 },
        { "Down again", Qt::Key_Down, 2 },
        { "a third Down", Qt::Key_Down, 3 },
        { "Up", Qt::Key_Up, 2 },
        { "Page Down", Qt::Key_PageDown, 10 },
        { "Page Up", Qt::Key_PageUp, 2 },
    };
    for (const auto& step : keys) {
        ASSERT_NO_FATAL_FAILURE(letTheCaretBlink());
        QTest::keyClick(view, step.key);
        ASSERT_NO_FATAL_FAILURE(expectWholeList(step.name));
        EXPECT_EQ(list->currentRow(), step.row) << step.name;
    }
    // The caret still blinks with its fade while the list is open.
    EXPECT_TRUE(view->insertionPoint()->isVisible());
    EXPECT_TRUE(view->insertionPoint()->isBlinkTimerActive());
}

// The pointer moving over the open list leaves it whole.
TEST_F(CompletionListRoadTest, ThePointerMovingOverTheListLeavesItWhole)
{
    ASSERT_NO_FATAL_FAILURE(openTimes());
    ASSERT_NO_FATAL_FAILURE(letTheCaretBlink());
    QTest::keyClick(view, Qt::Key_Down);
    const QList<QPair<int, QRect>> rows = visibleRows(list);
    ASSERT_FALSE(rows.isEmpty());
    for (const auto& [row, rect] : rows)
        QTest::mouseMove(
            list->viewport(), rect.translated(-list->viewport()->mapTo(list, QPoint())).center());
    ASSERT_NO_FATAL_FAILURE(expectWholeList("the pointer moved over every row"));
}

// Not a check: a picture of the window with the list open after two Down presses, for review.
// Runs only when TW_SHOTS_DIR names the folder to write it to.
TEST_F(CompletionListRoadTest, ScreenshotOfTheListAfterDownPresses)
{
    const QString shots = qEnvironmentVariable("TW_SHOTS_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "set TW_SHOTS_DIR to take the picture";
    QDir().mkpath(shots);
    ASSERT_NO_FATAL_FAILURE(openTimes());
    for (int press = 0; press < 2; ++press) {
        ASSERT_NO_FATAL_FAILURE(letTheCaretBlink());
        QTest::keyClick(view, Qt::Key_Down);
    }
    EXPECT_TRUE(shownWindow(window).save(QDir(shots).filePath(QStringLiteral("completion-list.png"))));
}

} // namespace CompletionListRoadTests
