// The reading threads of the screenplay-PDF import, as a program's end sees them: a reader left
// at the time limit counts as running until it has finished, and the time limit a test run may
// set through the environment.

#include "interchange/FVScreenplayPDFParser.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSemaphore>

#include <chrono>
#include <memory>

using namespace tw;
using namespace std::chrono_literals;

namespace {

// A page of words, without poppler.
std::optional<QList<ScreenplayPDFPageWords>> onePage()
{
    ScreenplayPDFPageWords page;
    page.width = 612;
    page.height = 792;
    ScreenplayPDFWord word;
    word.left = 108;
    word.right = 150;
    word.top = 72;
    word.bottom = 84;
    word.fontSize = 12;
    word.text = QStringLiteral("HALL");
    page.words.append(word);
    return QList<ScreenplayPDFPageWords> { page };
}

} // namespace

// A program's end decides by this count whether it may run its exit handlers: a reader left at
// the limit counts until its work is done, and a program with no reader running ends as usual.
TEST(FVScreenplayPDFParserReadersTest, AReaderLeftAtTheLimitCountsAsRunningUntilItHasFinished)
{
    ASSERT_TRUE(TestSupport::waitFor([] { return FVScreenplayPDFParser::runningReaders() == 0; }, 10000))
        << "readers of other tests still run";
    EXPECT_EQ(FVScreenplayPDFParser::endOfMain(3), 3);

    struct Gate {
        QSemaphore entered;
        QSemaphore open;
    };
    const auto gate = std::make_shared<Gate>();
    {
        FVScreenplayPDFParser parser = FVScreenplayPDFParser::fromData("%PDF-1.4\n");
        parser.setTimeLimit(1ms);
        parser.setExtraction([gate](const QByteArray&, Error*) {
            gate->entered.release();
            gate->open.acquire();
            return onePage();
        });
        EXPECT_EQ(parser.error().code, FVScreenplayPDFParser::TimedOut);
    }
    // The parser is gone; its reader is not.
    ASSERT_TRUE(gate->entered.tryAcquire(1, 10000));
    EXPECT_EQ(FVScreenplayPDFParser::runningReaders(), 1);
    gate->open.release();
    EXPECT_TRUE(TestSupport::waitFor([] { return FVScreenplayPDFParser::runningReaders() == 0; }, 10000));
    EXPECT_EQ(FVScreenplayPDFParser::endOfMain(0), 0);

    // A reader that finishes in time stops counting as well.
    FVScreenplayPDFParser parser = FVScreenplayPDFParser::fromData("%PDF-1.4\n");
    parser.setExtraction([](const QByteArray&, Error*) { return onePage(); });
    EXPECT_TRUE(parser.error().isNull()) << parser.error().localizedDescription.toStdString();
    EXPECT_TRUE(TestSupport::waitFor([] { return FVScreenplayPDFParser::runningReaders() == 0; }, 10000));
}

// A test run may shorten the limit through the environment; anything but a positive number of
// milliseconds leaves the default.
TEST(FVScreenplayPDFParserReadersTest, TheEnvironmentSetsTheDefaultTimeLimit)
{
    const QByteArray saved = qgetenv(FVScreenplayPDFParser::TimeLimitVariable);
    const struct {
        const char* value; // null: unset
        std::chrono::milliseconds limit;
    } cases[] = {
        { nullptr, FVScreenplayPDFParser::DefaultTimeLimit },
        { "250", 250ms },
        { "0", FVScreenplayPDFParser::DefaultTimeLimit },
        { "-5", FVScreenplayPDFParser::DefaultTimeLimit },
        { "soon", FVScreenplayPDFParser::DefaultTimeLimit },
    };
    for (const auto& testCase : cases) {
        if (testCase.value)
            qputenv(FVScreenplayPDFParser::TimeLimitVariable, testCase.value);
        else
            qunsetenv(FVScreenplayPDFParser::TimeLimitVariable);
        EXPECT_EQ(FVScreenplayPDFParser::fromData(QByteArray()).timeLimit(), testCase.limit)
            << (testCase.value ? testCase.value : "unset");
    }
    if (saved.isNull())
        qunsetenv(FVScreenplayPDFParser::TimeLimitVariable);
    else
        qputenv(FVScreenplayPDFParser::TimeLimitVariable, saved);
}
