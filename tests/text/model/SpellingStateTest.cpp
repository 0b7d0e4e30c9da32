#include "support/TestSupport.h"

#include "text/model/SpellChecker.h"
#include "text/model/SpellingState.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cstring>

using namespace tw;

namespace {

std::shared_ptr<SpellChecker> checkerOrSkip()
{
    const std::shared_ptr<SpellChecker> checker = SpellChecker::shared();
    return checker->isValid() ? checker : nullptr;
}

QStringList words(const QString& text, const QList<Range>& ranges)
{
    QStringList result;
    for (const Range& range : ranges)
        result.append(text.mid(range.location, range.length));
    return result;
}

} // namespace

TEST(SpellChecker, FlagsMisspellingsButNotCapitalsNumbersOrContractions)
{
    const std::shared_ptr<SpellChecker> checker = checkerOrSkip();
    if (!checker)
        GTEST_SKIP() << "no en_US dictionary";
    const QString text
        = QStringLiteral("INT. HOUSE - DAY\nTeh dog doesn\u2019t barc at 3rd door, it's qwzx.");
    EXPECT_EQ(words(text, checker->misspelledRanges(text, Range(0, text.size()))),
        (QStringList { QStringLiteral("Teh"), QStringLiteral("barc"), QStringLiteral("qwzx") }));
    // A range that cuts a word checks the whole word.
    EXPECT_EQ(
        words(text, checker->misspelledRanges(text, Range(18, 1))), QStringList { QStringLiteral("Teh") });
    EXPECT_FALSE(SpellChecker(QStringLiteral("xx_XX"), QStringLiteral("/nonexistent")).isValid());
}

// The words of web and mail addresses are never flagged; the words around them still are.
TEST(SpellChecker, AddressesAreNotSpellChecked)
{
    const std::shared_ptr<SpellChecker> checker = checkerOrSkip();
    if (!checker)
        GTEST_SKIP() << "no en_US dictionary";
    const struct {
        QString text;
        QStringList flagged;
    } cases[] = {
        { QStringLiteral("See https://exmpl.org/pagez?qury=blorp now"), {} },
        { QStringLiteral("Go to www.wrtng-tols.com/dwnload."), {} },
        { QStringLiteral("(ftp://fles.exmpl.net/arhive)"), {} },
        { QStringLiteral("Mail mailto:kasia@wrtrs.org or kasia@wrtrs.org, thx"), { QStringLiteral("thx") } },
        { QStringLiteral("Teh link <https://qwzx.io> is here"), { QStringLiteral("Teh") } },
        // The targets of links and pictures, and of link definitions; the link's text and title
        // are prose and checked.
        { QStringLiteral("Teh [lnk](https://exmpl.org/pagez) here"),
            { QStringLiteral("Teh"), QStringLiteral("lnk") } },
        { QStringLiteral("![pictre](insde.png) and ![b](sub/belw.png)"), { QStringLiteral("pictre") } },
        { QStringLiteral("[wiki](https://en.wikpedia.org/wiki/Qwzx_(blorp)) and qwzx"),
            { QStringLiteral("qwzx") } },
        { QStringLiteral("[a](<fles/my pagez.md> \"Teh ttle\")"),
            { QStringLiteral("Teh"), QStringLiteral("ttle") } },
        { QStringLiteral("Intro\n[ref]: imgz/insde.png\nqwzx"), { QStringLiteral("qwzx") } },
        // Not addresses: a bare "word.word" and a lone at sign.
        { QStringLiteral("The qwzx.blorp and qwzx @ home"),
            { QStringLiteral("qwzx"), QStringLiteral("blorp"), QStringLiteral("qwzx") } },
        // Not targets: a file name in prose, brackets that are not a link.
        { QStringLiteral("the insde.png file (see qwzx) [blorp]"),
            { QStringLiteral("insde"), QStringLiteral("png"), QStringLiteral("qwzx"),
                QStringLiteral("blorp") } },
    };
    for (const auto& row : cases)
        EXPECT_EQ(
            words(row.text, checker->misspelledRanges(row.text, Range(0, row.text.size()))), row.flagged)
            << qPrintable(row.text);
}

// The check of a whole text reads each line's link targets and each run's address once; it
// flags exactly the words that fail the word-by-word rules, whatever shares a line or a run.
TEST(SpellChecker, AWholeTextIsCheckedAsItsWordsAreOneByOne)
{
    const std::shared_ptr<SpellChecker> checker = checkerOrSkip();
    if (!checker)
        GTEST_SKIP() << "no en_US dictionary";
    QString text = QStringLiteral("[ref]: imgz/insde.png qwzx\nTeh ");
    for (int i = 0; i < 300; ++i) {
        text += QStringLiteral("see [lnk %1](https://exmpl.org/pagez/%1) and ![pictre](sub/belw.png) "
                               "mailto:kasia@wrtrs.org qwzx.blorp%2")
                    .arg(i)
                    .arg(i % 50 == 49 ? QStringLiteral("\n") : QStringLiteral(" "));
    }
    text += QStringLiteral("(ftp://fles.exmpl.net/arhive) thx");
    QList<Range> oneByOne;
    for (const Range& word : SpellChecker::words(text, Range(0, text.size()))) {
        if (!checker->isCorrect(text.mid(word.location, word.length))
            && !SpellChecker::isInAddress(text, word))
            oneByOne.append(word);
    }
    const QList<Range> whole = checker->misspelledRanges(text, Range(0, text.size()));
    EXPECT_EQ(whole, oneByOne);
    EXPECT_EQ(words(text, whole).count(QStringLiteral("lnk")), 300);
    EXPECT_FALSE(words(text, whole).contains(QStringLiteral("pagez")));
}

TEST(SpellChecker, SuggestsCorrectionsAndCompletesPartialWords)
{
    const std::shared_ptr<SpellChecker> checker = checkerOrSkip();
    if (!checker)
        GTEST_SKIP() << "no en_US dictionary";
    EXPECT_TRUE(checker->suggestions(QStringLiteral("receive")).isEmpty());
    EXPECT_TRUE(checker->suggestions(QStringLiteral("recieve")).contains(QStringLiteral("receive")));
    EXPECT_LE(checker->suggestions(QStringLiteral("recieve"), 2).size(), 2);

    const struct {
        const char* prefix;
        const char* expected;
    } completions[] = {
        { "screenpl", "screenplay" },
        { "Screenpl", "Screenplay" }, // the typed capital stays
        { "dialog", "dialogue" },
    };
    for (const auto& item : completions) {
        const QStringList found = checker->completions(QString::fromLatin1(item.prefix));
        EXPECT_TRUE(found.contains(QString::fromLatin1(item.expected)))
            << item.prefix << found.join(u',').toStdString();
        for (const QString& word : found) {
            EXPECT_TRUE(word.startsWith(QString::fromLatin1(item.prefix))) << word.toStdString();
            EXPECT_GT(word.size(), qsizetype(qstrlen(item.prefix)));
        }
    }
    EXPECT_TRUE(checker->completions(QString()).isEmpty());
    EXPECT_TRUE(checker->completions(QStringLiteral("qzxqzx")).isEmpty());
    EXPECT_LE(checker->completions(QStringLiteral("a"), 5).size(), 5);
}

TEST(SpellingState, WholeTextPassThenEditsMoveAndRecheck)
{
    if (!checkerOrSkip())
        GTEST_SKIP() << "no en_US dictionary";
    SpellingState state([] { return SpellChecker::shared(); });
    QString text = QStringLiteral("One wrold here.\n\nAnother parragraph there.");
    QSignalSpy changed(&state, &SpellingState::misspellingsChanged);
    state.setEnabled(true, text);
    ASSERT_TRUE(TestSupport::waitFor([&] { return !state.isCheckingWholeText(); }));
    EXPECT_EQ(words(text, state.misspelledRanges(Range(0, text.size()))),
        (QStringList { QStringLiteral("wrold"), QStringLiteral("parragraph") }));

    // Fixing the first word moves the second without checking its paragraph again; each edit
    // names the one paragraph whose underlines changed, so the view repaints only that.
    QSignalSpy paragraphs(&state, &SpellingState::misspellingsChangedIn);
    text.replace(4, 5, QStringLiteral("world"));
    state.textDidChange(text, Range(4, 5), 0);
    text.insert(0, QStringLiteral("Hello. "));
    state.textDidChange(text, Range(0, 7), 7);
    EXPECT_EQ(words(text, state.misspelledRanges(Range(0, text.size()))),
        QStringList { QStringLiteral("parragraph") });
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_EQ(paragraphs.at(0).at(0).value<Range>(), Range(0, 15));
    EXPECT_EQ(paragraphs.at(1).at(0).value<Range>(), Range(0, 22));

    state.setEnabled(false, text);
    EXPECT_TRUE(state.misspelledRanges(Range(0, text.size())).isEmpty());
}

// Letters typed are checked only with the words around them; every such key leaves the same
// underlines as checking the whole text again: words made or fixed, joined at an apostrophe,
// a run made an address, a link's target and text, a line made a link definition.
TEST(SpellingState, TypedLettersLeaveWhatAWholeCheckFinds)
{
    const std::shared_ptr<SpellChecker> checker = checkerOrSkip();
    if (!checker)
        GTEST_SKIP() << "no en_US dictionary";
    const struct {
        const char* text;
        const char* after; // the letters go in after the first occurrence of this
        const char* letters;
    } cases[] = {
        { "The wold turns, wrold.", "wo", "r" },
        { "The world turns, wrold.", "wor", "x" },
        { "The world turns, wrold.", "wr", "2" },
        { "I can' go, wrold.", "can'", "t" },
        { "Read ttps://exampel.com/wrold now, wrold.", "Read ", "h" },
        { "A [lnk](exampel/wrold) and wrold.", "exam", "p" },
        { "A [lnk](exampel/wrold) and wrold.", "ln", "i" },
        { "A [lnk](<my fiel.md> \"a titel\") wrold.", "my", "y" },
        { "[]: wrold and more\n\nwrold", "[", "a" },
        { "  [^x]: wrold\n\nwrold", "[", "a" },
        { "First wrold.\n\nSecnd paragraph here.\n\nThird wrold.", "Sec", "o" },
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(text.toStdString());
        SpellingState state([] { return SpellChecker::shared(); });
        state.setEnabled(true, text);
        ASSERT_TRUE(TestSupport::waitFor([&] { return !state.isCheckingWholeText(); }));
        const QString letters = QString::fromUtf8(c.letters);
        const qsizetype at = text.indexOf(QString::fromUtf8(c.after)) + qsizetype(std::strlen(c.after));
        text.insert(at, letters);
        state.textDidChange(text, Range(at, letters.size()), letters.size());
        EXPECT_EQ(words(text, state.misspelledRanges(Range(0, text.size()))),
            words(text, checker->misspelledRanges(text, Range(0, text.size()))));
    }
}

TEST(SpellingState, AnEditOverManyParagraphsIsCheckedByAWholeTextPass)
{
    if (!checkerOrSkip())
        GTEST_SKIP() << "no en_US dictionary";
    SpellingState state([] { return SpellChecker::shared(); });
    QString paragraphs;
    while (paragraphs.size() <= SpellingState::largeEditLength)
        paragraphs += QStringLiteral("The wrold turns.\n");
    QString text = QStringLiteral("Frist line.\n") + paragraphs + QStringLiteral("Lsat line.");
    state.setEnabled(true, text);
    ASSERT_TRUE(TestSupport::waitFor([&] { return !state.isCheckingWholeText(); }));
    const qsizetype wrongBefore = state.misspelledRanges(Range(0, text.size())).size();

    // Every "wrold" fixed in one change: nothing is checked on the spot, a pass is started, and
    // what it finds is what is wrong in the new text.
    const qsizetype start = text.indexOf(u'\n') + 1;
    QString fixed = paragraphs;
    fixed.replace(QStringLiteral("wrold"), QStringLiteral("world"));
    text.replace(start, paragraphs.size(), fixed);
    state.textDidChange(text, Range(start, fixed.size()), 0);
    EXPECT_TRUE(state.isCheckingWholeText());
    ASSERT_TRUE(TestSupport::waitFor([&] { return !state.isCheckingWholeText(); }));
    EXPECT_EQ(words(text, state.misspelledRanges(Range(0, text.size()))),
        (QStringList { QStringLiteral("Frist"), QStringLiteral("Lsat") }));
    EXPECT_GT(wrongBefore, 2);
}

TEST(SpellingState, EditsDuringAPassAreTakenIntoItsResult)
{
    if (!checkerOrSkip())
        GTEST_SKIP() << "no en_US dictionary";
    SpellingState state([] { return SpellChecker::shared(); });
    QString text;
    for (int paragraph = 0; paragraph < 400; ++paragraph)
        text += QStringLiteral("A quiet harbor at dawn with boats.\n\n");
    text += QStringLiteral("Last mispeled line.");
    state.setTextProvider([&]() -> const QString& { return text; });
    state.setEnabled(true, text);
    // Edited before the pass hands its result back (the result arrives on the event loop).
    text.insert(0, QStringLiteral("Frist "));
    state.textDidChange(text, Range(0, 6), 6);
    ASSERT_TRUE(TestSupport::waitFor([&] { return !state.isCheckingWholeText(); }));
    EXPECT_EQ(words(text, state.misspelledRanges(Range(0, text.size()))),
        (QStringList { QStringLiteral("Frist"), QStringLiteral("mispeled") }));
}
