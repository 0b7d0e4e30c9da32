/*
 * Checks how the elements of a script get line numbers, how wide the number column becomes and
 * which numbers get a vertical position. Parsing, template choice and width are plain static calls
 * without a document. The fixture tests connect a controller to a document and a fake geometry,
 * and wait for lineRangesChanged because a parse starts after a delay and runs on a worker. They
 * let the parse made at creation finish first, so that later signals and counts belong to the
 * change under test.
 */
#include "text/model/LineNumberController.h"

#include "common/Global.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace tw;
using namespace Qt::StringLiterals;

namespace LineNumberControllerTests {

// Heading, break, action, break, cue, dialogue, note, action.
const QString script
    = u"INT. HOUSE - DAY\n\nShe waits by the door.\n\nMARA\nNobody comes.\n\n[[a note]]\n\nThe kettle sings."_s;

QList<qsizetype> startsOf(const QList<LineNumberController::LineRange>& ranges)
{
    QList<qsizetype> starts;
    for (const LineNumberController::LineRange& range : ranges)
        starts.append(range.range.location);
    return starts;
}

QList<qint64> numbersOf(const QList<LineNumberController::LineRange>& ranges)
{
    QList<qint64> numbers;
    for (const LineNumberController::LineRange& range : ranges)
        numbers.append(range.number);
    return numbers;
}

TEST(LineNumberControllerTest, ElementsAreNumberedSkippingBreaksAndNotes)
{
    const std::optional<QList<LineNumberController::LineRange>> ranges
        = LineNumberController::parse({ script, ParsedDocumentType::fountain, QUrl() });
    ASSERT_TRUE(ranges.has_value());
    EXPECT_EQ(numbersOf(*ranges), (QList<qint64> { 1, 2, 3, 4, 5 }));
    // The starts are 0, 18, 42, 47 and 74. The note at 62 stands before the last action yet uses
    // no number, so that action takes 5 rather than 6.
    EXPECT_EQ(startsOf(*ranges),
        (QList<qsizetype> { 0, script.indexOf(u"She"_s), script.indexOf(u"MARA"_s),
            script.indexOf(u"Nobody"_s), script.indexOf(u"The kettle"_s) }));
}

TEST(LineNumberControllerTest, PlainTextAndEmptyTextHaveNoNumbers)
{
    // Comparing the optional with an empty list also demands that it holds a value. Text without
    // numbers is thus a finished parse, unlike a cancelled one, which answers no value.
    EXPECT_EQ(LineNumberController::parse({ script, ParsedDocumentType::raw, QUrl() }),
        QList<LineNumberController::LineRange>());
    EXPECT_EQ(LineNumberController::parse({ QString(), ParsedDocumentType::fountain, QUrl() }),
        QList<LineNumberController::LineRange>());
    EXPECT_EQ(LineNumberController::parseTypeFor(TemplateType::PlainText), ParsedDocumentType::raw);
    EXPECT_EQ(LineNumberController::parseTypeFor(TemplateType::Stageplay), ParsedDocumentType::fountain);
    EXPECT_EQ(LineNumberController::parseTypeFor(TemplateType::Novel), ParsedDocumentType::markdown);
}

TEST(LineNumberControllerTest, ACancelledParseGivesNoResult)
{
    EXPECT_FALSE(
        LineNumberController::parse({ script, ParsedDocumentType::fountain, QUrl() }, [] { return true; }));
}

TEST(LineNumberControllerTest, WidthFollowsTheDigitsOfTheLastNumber)
{
    // Six points for each digit stand in for font metrics, so the widths are exact on every
    // machine. Four digits give 24, which equals the minimum passed in; five give 30. The further
    // 8 is added in both cases.
    auto measure = [](const QString& nines) { return 6.0 * nines.size(); };
    using Numbers = QList<LineNumberController::LineNumber>;
    const struct {
        Numbers numbers;
        double width;
    } cases[] = {
        { {}, 24 + 8 },
        { { { 7, 0 } }, 24 + 8 },
        { { { 998, 0 }, { 9999, 10 } }, 24 + 8 },
        { { { 9999, 0 }, { 10000, 10 } }, 30 + 8 },
        // The last number decides, not the largest.
        { { { 123456, 0 }, { 12, 10 } }, 24 + 8 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineNumberController::widthFor(c.numbers, 24, measure), c.width);
}

// Answers positions for a fixed visible range: 10 points per character.
class FakeGeometry : public LineNumberTextGeometry {
public:
    Range visibleRange() const override { return visible; }
    std::optional<double> topOfRange(Range range) const override { return 10.0 * double(range.location); }
    Range visible;
};

class LineNumberControllerDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before a controller exists, because the controller parses at creation and skips
        // parsing while this setting is off. The defaults outlive the fixture, so TearDown removes
        // the value to keep it from other tests.
        UserDefaults::standard().set(Global::UserDefaults::showLineNumbers(), true);
        document->setTemplateType(TemplateType::Screenplay);
        document->textStorage()->setString(script);
    }
    void TearDown() override
    {
        UserDefaults::standard().removeObject(Global::UserDefaults::showLineNumbers());
    }

    std::unique_ptr<LineNumberController> makeController()
    {
        // The controller gets plain pointers to two fixture members, which outlive a controller
        // held in a test body.
        auto controller = std::make_unique<LineNumberController>(document.get(), &geometry);
        controller->setUpdateDelay(10);
        return controller;
    }

    static bool waitForRanges(LineNumberController& controller)
    {
        // The spy sees only signals sent after it is made, so no events may be processed between
        // the change and this call. The wait runs the event loop and gives false after ten
        // seconds.
        QSignalSpy spy(&controller, &LineNumberController::lineRangesChanged);
        return spy.wait(10000);
    }

    std::unique_ptr<Document> document = Document::make();
    FakeGeometry geometry;
};

TEST_F(LineNumberControllerDocumentTest, ParsesAtCreationAndPositionsOnlyElementsStartingOnScreen)
{
    const auto controller = makeController();
    ASSERT_TRUE(waitForRanges(*controller));
    EXPECT_EQ(numbersOf(controller->lineRanges()), (QList<qint64> { 1, 2, 3, 4, 5 }));

    // From inside the heading to the end of the cue: the heading started above.
    const qsizetype cue = script.indexOf(u"MARA"_s);
    // The visible range runs from 3 to 46. The action at 18 lands at 180 and the cue at 42 lands
    // at 420; the dialogue starts at 47, just past the end, and gets no position.
    geometry.visible = Range(3, cue + 4 - 3);
    controller->updateLinePositions();
    EXPECT_EQ(controller->lineNumbers(),
        (QList<LineNumberController::LineNumber> {
            { 2, 10.0 * double(script.indexOf(u"She"_s)) }, { 3, 10.0 * double(cue) } }));
}

TEST_F(LineNumberControllerDocumentTest, ABurstOfEditsGivesOneParse)
{
    const auto controller = makeController();
    ASSERT_TRUE(waitForRanges(*controller));
    const int parses = controller->parseCount();
    QSignalSpy spy(controller.get(), &LineNumberController::lineRangesChanged);
    for (quint32 token = 1; token <= 6; ++token)
        document->setDocumentDidUpdate(document->documentDidUpdate() + 1);
    // No events have run since the loop began, so all six changes fall within one delay.
    EXPECT_TRUE(controller->isUpdatePending());
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(controller->parseCount(), parses + 1);
}

TEST_F(LineNumberControllerDocumentTest, NothingIsParsedWhileNumbersAreHidden)
{
    const auto controller = makeController();
    ASSERT_TRUE(waitForRanges(*controller));
    UserDefaults::standard().set(Global::UserDefaults::showLineNumbers(), false);
    const int parses = controller->parseCount();
    document->setDocumentDidUpdate(document->documentDidUpdate() + 1);
    // No parse is expected here, so the test waits for the pending flag to clear. Reading the
    // count earlier would prove nothing, as the delayed update might not have run yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isUpdatePending(); }, 10000));
    EXPECT_EQ(controller->parseCount(), parses);
    // The update emptied the list; it stays empty until the next change.
    EXPECT_TRUE(controller->lineRanges().isEmpty());
    UserDefaults::standard().set(Global::UserDefaults::showLineNumbers(), true);
    // Two changes in a row again lead to a single parse.
    document->setStylesheetName(u"Plain Text"_s);
    document->setTemplateType(TemplateType::Novel);
    ASSERT_TRUE(waitForRanges(*controller));
    EXPECT_EQ(controller->parseCount(), parses + 1);
}

TEST_F(LineNumberControllerDocumentTest, TheParseReadsTheTextAsItWasWhenTheUpdateStarted)
{
    const auto controller = makeController();
    ASSERT_TRUE(waitForRanges(*controller));
    QSignalSpy spy(controller.get(), &LineNumberController::lineRangesChanged);
    controller->updateLineRanges();
    // Edited on the main thread before the worker runs: the parse must not see it.
    document->textStorage()->setString(u"EXT. ROAD - NIGHT\n\nRain."_s);
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(numbersOf(controller->lineRanges()), (QList<qint64> { 1, 2, 3, 4, 5 }));
}

TEST_F(LineNumberControllerDocumentTest, AnOvertakenParseNeverInstallsItsResult)
{
    const auto controller = makeController();
    ASSERT_TRUE(waitForRanges(*controller));
    QSignalSpy spy(controller.get(), &LineNumberController::lineRangesChanged);
    controller->updateLineRanges();
    document->textStorage()->setString(u"EXT. ROAD - NIGHT\n\nRain."_s);
    controller->updateLineRanges();
    ASSERT_TRUE(spy.wait(10000));
    // Lets a queued result of the first parse arrive before the signals are counted; otherwise the
    // count could be 1 merely because a second signal was still waiting.
    QCoreApplication::processEvents();
    EXPECT_EQ(numbersOf(controller->lineRanges()), (QList<qint64> { 1, 2 }));
    EXPECT_EQ(spy.count(), 1);
}

} // namespace LineNumberControllerTests
