#include "AnsweredApplicationTest.h"

#include "common/Global.h"
#include "documents/DocumentTypes.h"
#include "documents/MetadataBlock.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextStorage.h"
#include "platform/UserDefaults.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <functional>
#include <vector>

using namespace tw;
using namespace Qt::StringLiterals;

namespace ScrollPositionRoadTests {

// `count` scenes whose speeches take one, two and several lines of the dialogue column: long
// enough that the editor lays out only the lines it shows, short enough to be styled at once.
QString script(int count)
{
    QString text;
    for (int scene = 1; scene <= count; ++scene) {
        text += u"INT. ROOM %1 - DAY\n\n"_s.arg(scene);
        text += u"Rain runs down the window while the kettle starts to sing on the stove.\n\n"_s;
        text += u"MARY\nYou kept the letters, all of them, in the tin under the stairs.\n\n"_s;
        text += u"JOHN\nEvery one of them, and I read them again each winter when the nights are long "
                u"and the house is quiet and there is nobody left to ask me why.\n\n"_s;
        text += u"MARY\nThen read me the last one.\n\n"_s;
    }
    return text;
}

// Where a stored position sends the view before the test scrolls: far enough down that the
// editor's own restore step is seen to have run.
constexpr double openingPosition = 1500;

class ScrollPositionRoadTest : public AnsweredApplicationTest {
protected:
    void SetUp() override
    {
        AnsweredApplicationTest::SetUp();
        UserDefaults::standard().set(Global::UserDefaults::saveCursorPosition(), true);
    }

    void TearDown() override
    {
        AnsweredApplicationTest::TearDown();
        UserDefaults::standard().set(Global::UserDefaults::saveCursorPosition(), false);
    }

    // Opens `path` as the user does and waits until the editor has taken the stored position,
    // which scrolls it away from the top.
    ShownDocument open(const QString& path)
    {
        const ShownDocument shown = ShownDocument::open(application->delegate, path);
        EXPECT_TRUE(shown.view);
        if (shown.view) {
            EXPECT_TRUE(
                TestSupport::waitFor([&] { return shown.view->verticalScrollBar()->value() > 0; }, 30000))
                << "the stored position was never taken";
        }
        return shown;
    }

    // Opens `path` again and waits until the view shows `top` as its first line.
    void expectReopenedAt(const QString& path, int top, const QString& topText)
    {
        const ShownDocument shown = ShownDocument::open(application->delegate, path);
        ASSERT_TRUE(shown.view);
        QScrollBar* bar = shown.view->verticalScrollBar();
        TestSupport::waitFor([&] { return bar->value() == top; }, 20000);
        EXPECT_EQ(bar->value(), top) << "left at \"" << topText.toStdString() << "\"";
        shown.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
        shown.window->performClose();
        EXPECT_TRUE(TestSupport::waitFor([&] { return !shown.document; }, 10000));
    }

    static void pageDown(const ShownDocument& shown, int times)
    {
        shown.window->activateWindow();
        shown.view->setFocus();
        for (int press = 0; press < times; ++press)
            QTest::keyClick(shown.view, Qt::Key_PageDown);
        QApplication::processEvents();
    }

    static QString topText(const ShownDocument& shown)
    {
        return shown.view->cursorForPosition(QPoint(0, 0)).block().text();
    }
};

// Page Down moves the view without a word from its scroll bar. The position the keys left is
// the one the file keeps: closing a package writes it, saving a Fountain file writes it with
// the text (closing the file unsaved writes nothing), and reopening shows the same first line.
TEST_F(ScrollPositionRoadTest, PageDownThenCloseAndReopenShowsTheSameTopLine)
{
    const QString text = script(100);
    ASSERT_LT(text.size(), 65536) << "styled at once";

    SCOPED_TRACE("a package, written as it closes");
    const QString package = folder.filePath(u"long.tarnwick"_s);
    {
        std::unique_ptr<Document> written = Document::make<TarnwickZipDocument>();
        written->textStorage()->setString(text);
        written->setLastScrollPosition(openingPosition);
        Error error;
        ASSERT_TRUE(written->writeToPath(package, DocumentTypes::tarnwick(), &error))
            << error.localizedDescription.toStdString();
        written->close();
    }
    int top = 0;
    QString shownText;
    {
        const ShownDocument shown = open(package);
        ASSERT_TRUE(shown.view);
        pageDown(shown, 5);
        top = shown.view->verticalScrollBar()->value();
        shownText = topText(shown);
        shown.window->performClose();
        ASSERT_TRUE(TestSupport::waitFor([&] { return !shown.document; }, 10000));
    }
    ASSERT_NO_FATAL_FAILURE(expectReopenedAt(package, top, shownText));

    SCOPED_TRACE("a Fountain file, written when saved");
    const QString fountain = write(u"long.fountain"_s,
        (text
            + u"\n/*[Tarnwick-CursorPosition-Start]\n{0,%1}\n[Tarnwick-CursorPosition-End]*/\n"_s.arg(
                openingPosition, 0, 'f', 1))
            .toUtf8());
    QByteArray saved;
    {
        const ShownDocument shown = open(fountain);
        ASSERT_TRUE(shown.view);
        pageDown(shown, 5);
        top = shown.view->verticalScrollBar()->value();
        shownText = topText(shown);
        QTest::keyClick(shown.view, Qt::Key_S, Qt::ControlModifier);
        saved = TestSupport::readFile(fountain);
        EXPECT_TRUE(saved.contains(
            (u',' + MetadataBlock::formatScrollPosition(shown.document->lastScrollPosition()) + u'}')
                .toUtf8()))
            << "the position saved is the one the keys left";
        // Scrolled on and closed unsaved: the file stays as it was saved.
        pageDown(shown, 2);
        shown.window->performClose();
        ASSERT_TRUE(TestSupport::waitFor([&] { return !shown.document; }, 10000));
        EXPECT_EQ(TestSupport::readFile(fountain), saved);
    }
    ASSERT_NO_FATAL_FAILURE(expectReopenedAt(fountain, top, shownText));
}

// A position measured at a paragraph's first line, or at its second or third line where it
// wraps, brings the same line back to the top of the view.
TEST_F(ScrollPositionRoadTest, PositionsMeasuredAtTwentyPlacesBringBackTheirTopLines)
{
    const QString path = write(u"places.fountain"_s,
        (script(100)
            + u"\n/*[Tarnwick-CursorPosition-Start]\n{0,%1}\n[Tarnwick-CursorPosition-End]*/\n"_s.arg(
                openingPosition, 0, 'f', 1))
            .toUtf8());
    const ShownDocument shown = open(path);
    ASSERT_TRUE(shown.view);
    TWTextView* view = shown.view;
    QScrollBar* bar = view->verticalScrollBar();

    // Lines to measure at, spread over the script: wrapped second and third lines and the
    // first lines of paragraphs.
    struct Place {
        int line;
        int lineInParagraph;
    };
    std::vector<Place> second, third, first;
    QTextDocument* document = view->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        document->documentLayout()->blockBoundingRect(block);
        const int lines = block.layout() ? block.layout()->lineCount() : 0;
        if (lines >= 3)
            third.push_back({ block.firstLineNumber() + 2, 2 });
        if (lines >= 2)
            second.push_back({ block.firstLineNumber() + 1, 1 });
        if (!block.text().isEmpty())
            first.push_back({ block.firstLineNumber(), 0 });
    }
    QApplication::processEvents();
    std::vector<Place> places;
    const auto take = [&](const std::vector<Place>& from, int count) {
        for (int index = 1; index <= count && !from.empty(); ++index) {
            const Place place = from.at(from.size() * index / (count + 2));
            if (place.line <= bar->maximum())
                places.push_back(place);
        }
    };
    take(second, 7);
    take(third, 7);
    take(first, 6);
    ASSERT_EQ(places.size(), 20u) << "wrapped second lines " << second.size() << ", third " << third.size();

    for (const Place& place : places) {
        bar->setValue(place.line);
        ASSERT_TRUE(TestSupport::waitFor(
            [&] { return shown.document->lastScrollPosition() == view->verticalScrollOffset(); }, 10000));
        const double measured = shown.document->lastScrollPosition();
        bar->setValue(0);
        view->scrollToVerticalOffset(measured);
        EXPECT_EQ(bar->value(), place.line)
            << "line " << place.lineInParagraph + 1 << " of its paragraph, measured at " << measured;
    }
}

} // namespace ScrollPositionRoadTests

namespace ScrollPositionRoadTests {

// Forty paragraphs of prose, each wrapping over a few lines and carrying a note, the notes
// after them.
QString notedProse()
{
    QString text;
    for (int paragraph = 1; paragraph <= 40; ++paragraph)
        text += u"P%1 The harbour lights came on one by one while the ferry waited at the pier, and the "
                u"gulls settled on the rail as if the evening were theirs alone.[^n%1]\n\n"_s.arg(paragraph);
    for (int paragraph = 1; paragraph <= 40; ++paragraph)
        text
            += u"[^n%1]: A note on paragraph %1, long enough to take a line of its own.\n\n"_s.arg(paragraph);
    return text;
}

// Sidebar toggles, a narrower window and full screen change the editor's width: the paragraph at
// the top of the view, and where it stands, are the same once the width is back, in Markdown and
// Fountain, with page numbers shown or not; the caret stays and the text's height does not grow.
// The view's scroll value counts lines: every paragraph counted as one line after a change of
// width left the value far past the shrunk range, and the view went on to the last paragraphs.
TEST_F(ScrollPositionRoadTest, TheTopLineStaysThroughSidebarTogglesAndResizes)
{
    const QString pageNumbers = Global::UserDefaults::showPageNumbersInEditor();
    const bool shownBefore = UserDefaults::standard().boolForKey(pageNumbers);
    UserDefaults::standard().set(Global::UserDefaults::sidebarIsOpen(), true);
    struct Case {
        QString name;
        QString text;
        bool pageNumbers;
    };
    const Case cases[] = {
        { u"noted.md"_s, notedProse(), false },
        { u"numbered.md"_s, notedProse(), true },
        { u"script.fountain"_s, script(20), false },
        { u"numbered.fountain"_s, script(20), true },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name.toStdString());
        UserDefaults::standard().set(pageNumbers, each.pageNumbers);
        const ShownDocument shown
            = ShownDocument::open(application->delegate, write(each.name, each.text.toUtf8()));
        ASSERT_TRUE(shown.view);
        TWTextView* view = shown.view;
        QScrollBar* bar = view->verticalScrollBar();
        shown.window->resize(1200, 900);
        ASSERT_TRUE(TestSupport::waitFor([&] { return shown.window->size() == QSize(1200, 900); }));
        ASSERT_TRUE(TestSupport::waitFor([&] { return !shown.split->isSidebarCollapsed(); }));
        pageDown(shown, 3);
        ASSERT_GT(bar->value(), 0);
        const std::pair<int, qreal> top = view->topOfView();
        const QString topLine = topText(shown);
        const int caret = view->textCursor().position();
        const int height = bar->maximum() + bar->pageStep();

        // Waits until the editor has taken a new width, then checks where it stands.
        // The text's height is checked where the column is as wide as before.
        const auto widthChanges
            = [&](const char* step, bool sameColumn, const std::function<void()>& change) {
                  SCOPED_TRACE(step);
                  const int width = view->viewport()->width();
                  change();
                  ASSERT_TRUE(TestSupport::waitFor([&] { return view->viewport()->width() != width; }))
                      << "the editor kept its width";
                  QApplication::processEvents();
                  if (sameColumn) {

                      EXPECT_LE(bar->maximum() + bar->pageStep(), height) << "the text grew";
                  }
                  EXPECT_EQ(view->textCursor().position(), caret);
              };
        for (int toggle = 0; toggle < 2; ++toggle) {
            widthChanges("Toggle Sidebar", true, [&] { ASSERT_TRUE(shown.choose(u"Toggle Sidebar"_s)); });
            EXPECT_EQ(view->topOfView().first, top.first)
                << "toggle " << toggle + 1 << " left \"" << topText(shown).toStdString() << "\" at the top";
        }
        EXPECT_FALSE(shown.split->isSidebarCollapsed());
        EXPECT_EQ(view->topOfView(), top)
            << "\"" << topText(shown).toStdString() << "\" in place of \"" << topLine.toStdString() << "\"";
        widthChanges("a narrower window", false, [&] { shown.window->resize(760, 900); });
        EXPECT_EQ(view->topOfView().first, top.first);
        widthChanges("the window as it was", true, [&] { shown.window->resize(1200, 900); });
        EXPECT_EQ(view->topOfView(), top)
            << "\"" << topText(shown).toStdString() << "\" in place of \"" << topLine.toStdString() << "\"";

        widthChanges("full screen", false, [&] { shown.window->showFullScreen(); });
        EXPECT_EQ(view->topOfView().first, top.first);
        widthChanges("full screen left", true, [&] { shown.window->showNormal(); });
        EXPECT_EQ(view->topOfView().first, top.first);

        shown.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
        shown.window->performClose();
        ASSERT_TRUE(TestSupport::waitFor([&] { return !shown.document; }, 10000));
    }
    UserDefaults::standard().set(pageNumbers, shownBefore);
}

} // namespace ScrollPositionRoadTests
