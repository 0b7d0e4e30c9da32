/*
 * Checks how a text becomes counts of words, syllables and sentences, and how those become a
 * difficulty label, a grade level and a reading time. count() returns the bare counts and
 * analyze() the finished result; both take a syllable dictionary and an Operation, and return
 * nothing once that operation is cancelled. A TextAnalyzer can also run in an OperationQueue,
 * where its result is read after it has finished. Most tests pass a small dictionary or an empty
 * one, so their syllable counts do not depend on the dictionary of the build.
 */
#include "ProgressTestSupport.h"

#include "platform/OperationQueue.h"
#include "progress/model/SyllableManager.h"
#include "progress/model/TextAnalyzer.h"
#include "progress/model/WordCountOperation.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tw;

namespace TextAnalyzerTests {

// The keys are lower case and use the straight apostrophe. "HELLO", "Über" and a "Don't" with a
// curly apostrophe are therefore found only if the lookup converts the word first.
SyllableManager::Dictionary sampleDictionary()
{
    return { { QStringLiteral("the"), 1 }, { QStringLiteral("cat"), 1 }, { QStringLiteral("sat"), 1 },
        { QStringLiteral("hello"), 2 }, { QStringLiteral("beautiful"), 3 }, { QStringLiteral("morning"), 2 },
        { QStringLiteral("unbelievable"), 5 }, { QStringLiteral("don't"), 1 },
        { QStringLiteral("über"), 2 } };
}

class TextAnalyzerTest : public ::testing::Test {
protected:
    void SetUp() override { ProgressTestSupport::pinLocaleAndTimeZone(); }
    // Stays uncancelled, so the calls that receive it run to their end.
    Operation m_running;
};

// One text with its expected results. The ease score has no field of its own and is checked only
// through the label it leads to.
struct AnalysisCase {
    const char16_t* text;
    int words;
    int syllables;
    int sentences;
    const char16_t* label;
    double grade;
    const char16_t* readingTime;
};

TEST_F(TextAnalyzerTest, CountsScoresAndLabels)
{
    const QString longText = QStringLiteral("cat ").repeated(138);
    // The HELLO line has 4 words in one sentence and 2 + 2 + 2 + 1 = 7 syllables, so its ease
    // score is 206.835 - 1.015 * 4 - 84.6 * 7 / 4 = 54.725, which lies between 50 and 80:
    // "Medium". In the apostrophe line "3,000" is a single word and, as it is not in the
    // dictionary, a single syllable: 1 + 1 + 1 + 2 = 5.
    const AnalysisCase cases[] = {
        { u"", 0, 0, 0, u"\u2014", 0, u"\u2014" },
        { u"   \n\n\t ", 0, 0, 0, u"\u2014", 0, u"\u2014" },
        // 206.835 - 1.015 * 3 - 84.6 * 1 = 119.19; 0.39 * 3 + 11.8 - 15.59 = -2.62
        { u"The cat sat.", 3, 3, 1, u"Easy", -2.62, u"< 1 min" },
        // 1.5 words a sentence, 10/3 syllables a word: a negative score is still "Difficult".
        { u"Beautiful morning. Unbelievable!", 3, 10, 2, u"Difficult", 0.585 + 11.8 * 10 / 3 - 15.59,
            u"< 1 min" },
        // Dictionary words are found whatever their case; unknown words count one syllable.
        { u"HELLO Hello hello zzyzx.", 4, 7, 1, u"Medium", 0.39 * 4 + 11.8 * 7 / 4 - 15.59, u"< 1 min" },
        // Numbers are words, punctuation is not; both apostrophes find the dictionary entry.
        { u"Don\u2019t -- don't, 3,000 \u00dcber!", 4, 5, 1, u"Easy", 0.39 * 4 + 11.8 * 5 / 4 - 15.59,
            u"< 1 min" },
        // Blank lines between paragraphs are not sentences.
        { u"The cat.\n\n\nThe cat.\n\n", 4, 4, 2, u"Easy", 0.39 * 2 + 11.8 - 15.59, u"< 1 min" },
    };
    for (const AnalysisCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const std::optional<TextAnalyzer::Counts> counts
            = TextAnalyzer::count(text, sampleDictionary(), m_running);
        ASSERT_TRUE(counts);
        EXPECT_EQ(counts->words, c.words);
        EXPECT_EQ(counts->syllables, c.syllables);
        EXPECT_EQ(counts->sentences, c.sentences);
        const std::optional<TextAnalysisResult> result
            = TextAnalyzer::analyze(text, sampleDictionary(), m_running);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->wordCount, c.words);
        EXPECT_EQ(result->difficultyRating, QString::fromUtf16(c.label));
        EXPECT_NEAR(result->gradeLevel, c.grade, 1e-9);
        EXPECT_EQ(result->readingTime, QString::fromUtf16(c.readingTime));
        EXPECT_EQ(WordCountOperation::countWords(text), c.words) << "both counts follow one word rule";
    }
    // The empty dictionary can only change the syllables; word count and reading time do not
    // depend on it.
    const std::optional<TextAnalysisResult> result = TextAnalyzer::analyze(longText, {}, m_running);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->wordCount, 138);
    EXPECT_EQ(result->readingTime, QStringLiteral("1 min"));
}

TEST_F(TextAnalyzerTest, ReadingTimeRoundsAtTwoHundredSeventyFiveWordsAMinute)
{
    // Less than half a minute would round to 0 and is shown as "< 1 min", while no words at all
    // give a dash. Full hours drop the minutes: 16500 / 275 = 60 is "1 hr", and 17875 / 275 = 65
    // is "1 hr, 5 min".
    const std::pair<int, const char16_t*> cases[] = {
        { -5, u"\u2014" },
        { 0, u"\u2014" },
        { 1, u"< 1 min" },
        { 137, u"< 1 min" }, // 0.498 minutes
        { 138, u"1 min" }, // 0.502
        { 412, u"1 min" }, // 1.498
        { 413, u"2 min" }, // 1.502
        { 16500, u"1 hr" },
        { 17875, u"1 hr, 5 min" },
    };
    for (const auto& [words, expected] : cases)
        EXPECT_EQ(TextAnalyzer::calculateReadingTime(words), QString::fromUtf16(expected)) << words;
}

TEST_F(TextAnalyzerTest, DifficultyLabelBoundaries)
{
    // Each limit belongs to the easier label: 80.0 is still "Easy" and 50.0 still "Medium". A
    // score of zero, or one too close to it, stands for no score, although a far lower one such as
    // -120 is rated. Without words there is no label even at a score of 90.
    const std::tuple<int, double, const char16_t*> cases[] = {
        { 10, 80.0, u"Easy" },
        { 10, 79.999, u"Medium" },
        { 10, 50.0, u"Medium" },
        { 10, 49.99, u"Difficult" },
        { 10, -120.0, u"Difficult" },
        { 10, 0.0, u"\u2014" }, // no score
        { 10, 1e-8, u"\u2014" }, // below single-precision resolution at 1.0
        { 0, 90.0, u"\u2014" },
    };
    for (const auto& [words, ease, expected] : cases)
        EXPECT_EQ(TextAnalyzer::difficultyLabel(words, ease), QString::fromUtf16(expected))
            << words << " " << ease;
}

TEST_F(TextAnalyzerTest, WithoutADictionaryEveryWordIsOneSyllable)
{
    const std::optional<TextAnalyzer::Counts> counts
        = TextAnalyzer::count(QStringLiteral("Unbelievable beautiful mornings. Again."), {}, m_running);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->syllables, counts->words);
    EXPECT_EQ(counts->words, 4);
}

TEST_F(TextAnalyzerTest, TheBuiltDictionaryCountsVowelSounds)
{
    const SyllableManager::Dictionary& dictionary = SyllableManager::shared().syllableDictionary();
    if (dictionary.isEmpty())
        GTEST_SKIP() << "the build had no pronouncing dictionary";
    // The lower limit on the size catches a dictionary that was cut short but still holds the few
    // words looked up below.
    EXPECT_GT(dictionary.size(), 100000);
    EXPECT_EQ(dictionary.value(QStringLiteral("hello")), 2);
    EXPECT_EQ(dictionary.value(QStringLiteral("screenplay")), 2);
    EXPECT_EQ(dictionary.value(QStringLiteral("beautiful")), 3);
    // Alternate pronunciations are not entries of their own.
    EXPECT_FALSE(dictionary.contains(QStringLiteral("a(2)")));
}

TEST_F(TextAnalyzerTest, DictionaryLinesOfAnotherFormAreSkipped)
{
    // An entry is a word, a tab and a count, and the last line needs no line break. Dropped here
    // are a line without a tab, one without a word, a count of 0 and a count that is not a number.
    // A bad line does not end the parsing, as "cat" after them shows.
    const SyllableManager::Dictionary parsed
        = SyllableManager::parse(QByteArray("hello\t2\nbroken line\n\tthree\nzero\t0\nnumber\tx\ncat\t1"));
    EXPECT_EQ(parsed,
        SyllableManager::Dictionary({ { QStringLiteral("hello"), 2 }, { QStringLiteral("cat"), 1 } }));
}

TEST_F(TextAnalyzerTest, ACancelledAnalysisDeliversNoResult)
{
    const SyllableManager::Dictionary dictionary = sampleDictionary();
    Operation cancelled;
    cancelled.cancel();
    EXPECT_FALSE(TextAnalyzer::analyze(QStringLiteral("The cat sat."), dictionary, cancelled));
    EXPECT_FALSE(TextAnalyzer::count(QStringLiteral("The cat sat."), dictionary, cancelled));

    auto analyzer = std::make_shared<TextAnalyzer>(QStringLiteral("The cat sat."), dictionary);
    // Cancelled before it is queued, the analyzer must still reach its finished state, or the wait
    // below would time out.
    analyzer->cancel();
    OperationQueue queue;
    queue.addOperation(analyzer);
    ASSERT_TRUE(analyzer->waitUntilFinished(5000));
    EXPECT_FALSE(analyzer->result());

    auto finished = std::make_shared<TextAnalyzer>(QStringLiteral("The cat sat."), dictionary);
    queue.addOperation(finished);
    ASSERT_TRUE(finished->waitUntilFinished(5000));
    ASSERT_TRUE(finished->result());
    EXPECT_EQ(finished->result()->wordCount, 3);
}

TEST_F(TextAnalyzerTest, AWordCountCancelledWhileCountingEndsAtZero)
{
    // Three million words are there to keep the count busy until the cancel arrives.
    auto count = WordCountOperation::create(QStringLiteral("word ").repeated(3'000'000));
    std::thread runner([count] { count->start(); });
    // Cancelling before the operation executes would test a different case, so wait for it to
    // begin. The check of isFinished() ends the loop if the counting is over before this thread
    // sees it executing.
    while (!count->isExecuting() && !count->isFinished())
        std::this_thread::yield();
    count->cancel();
    // The count is read only after start() has returned on the other thread.
    runner.join();
    EXPECT_EQ(count->wordCount(), 0);

    auto whole = WordCountOperation::create(QStringLiteral("one two, three."));
    whole->start();
    EXPECT_EQ(whole->wordCount(), 3);
}

} // namespace TextAnalyzerTests
