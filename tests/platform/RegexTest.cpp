/*
 * Pins down how Regex behaves on top of ICU: line ends, Unicode classes, options, search ranges,
 * captures, literal replacement and error reporting. Bad patterns yield an invalid object that can
 * still be called and finds nothing. Positions are UTF-16 offsets into the whole text, even when a
 * search is limited to a range. The last tests cover the shared pattern cache under several
 * threads and the two ways backtracking can run away, by stack depth and by time.
 */
#include "platform/Regex.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <thread>
#include <unicode/utypes.h>
#include <vector>

using namespace tw;

namespace {

// Collects the range of each whole match in the order found, without capture groups, so that a
// test can compare one list.
QList<Range> wholeRanges(const Regex& regex, const QString& text)
{
    QList<Range> result;
    for (const Regex::Match& match : regex.matches(text))
        result.append(match.range());
    return result;
}

} // namespace

TEST(RegexTest, AnchorsMatchAtEveryKindOfLineEnd)
{
    const Regex lineStart(QStringLiteral("^b$"), Regex::AnchorsMatchLines);
    struct Case {
        QString text;
        qsizetype location;
    };
    // The location is where "b" stands. CR LF takes two units and so puts it at 3, while the other
    // separators take one and put it at 2. The last case checks "$" in front of a separator
    // instead of "^" behind one.
    const Case cases[] = {
        { QStringLiteral("a\nb"), 2 },
        { QStringLiteral("a\rb"), 2 },
        { QStringLiteral("a\r\nb"), 3 },
        { QStringLiteral("a\u2028b"), 2 },
        { QStringLiteral("a\u2029b"), 2 },
        { QStringLiteral("a\u0085b"), 2 },
        { QStringLiteral("b\rc"), 0 },
    };
    for (const Case& c : cases) {
        const auto match = lineStart.firstMatch(c.text);
        ASSERT_TRUE(match) << c.text.toStdString();
        EXPECT_EQ(match->range(), Range(c.location, 1)) << c.text.toStdString();
    }
    // CR LF is one line end: no empty line between its two characters.
    EXPECT_EQ(
        Regex(QStringLiteral("^$"), Regex::AnchorsMatchLines).numberOfMatches(QStringLiteral("a\r\nb")), 0);
    // Without the option the anchors hold only at the ends of the text.
    EXPECT_FALSE(Regex(QStringLiteral("^b$")).isMatched(QStringLiteral("a\rb")));
    // Unix line separators narrow line ends to LF.
    EXPECT_FALSE(Regex(QStringLiteral("^b"), Regex::AnchorsMatchLines | Regex::UseUnixLineSeparators)
                     .isMatched(QStringLiteral("a\rb")));
}

TEST(RegexTest, UnicodeClassesFollowIcu)
{
    // The no-break space and the em space count as white space, accented letters as word
    // characters, and an Arabic-Indic digit as a digit. An ASCII-only reading of these classes
    // would fail all four checks.
    EXPECT_TRUE(Regex(QStringLiteral("^\\s$")).isMatched(QStringLiteral("\u00A0")));
    EXPECT_TRUE(Regex(QStringLiteral("^\\s$")).isMatched(QStringLiteral("\u2003")));
    EXPECT_TRUE(Regex(QStringLiteral("^\\w+$")).isMatched(QStringLiteral("Ünïcødé")));
    EXPECT_TRUE(Regex(QStringLiteral("^\\d$")).isMatched(QStringLiteral("\u0663")));
}

TEST(RegexTest, BadPatternsGiveAnErrorNotACrash)
{
    // The patterns fail for different reasons: an interval left open or with its bounds reversed,
    // an unclosed group or set, a lone backslash, a quantifier with nothing to repeat, a
    // look-behind without a length limit, and an unknown property.
    const QString patterns[] = {
        QStringLiteral("a{"),
        QStringLiteral("{{"),
        QStringLiteral("x{2,1}"),
        QStringLiteral("(ab"),
        QStringLiteral("[a-"),
        QStringLiteral("\\"),
        QStringLiteral("*a"),
        QStringLiteral("(?<=a+)b"),
        QStringLiteral("\\p{NoSuchProperty}"),
    };
    const QString text = QStringLiteral("a{ {{ ab");
    for (const QString& pattern : patterns) {
        const Regex regex(pattern);
        EXPECT_FALSE(regex.isValid()) << pattern.toStdString();
        EXPECT_EQ(regex.error().domain, QStringLiteral("Regex"));
        // The error code is ICU's own UErrorCode stored as a number, so ICU's macro can judge it.
        EXPECT_TRUE(U_FAILURE(UErrorCode(regex.error().code))) << pattern.toStdString();
        EXPECT_TRUE(regex.error().localizedDescription.contains(pattern)) << pattern.toStdString();
        // Callers need not test isValid before searching: an invalid regex matches nothing, and
        // replacing returns the text unchanged.
        EXPECT_FALSE(regex.isMatched(text));
        EXPECT_TRUE(regex.matches(text).isEmpty());
        EXPECT_EQ(regex.numberOfMatches(text), 0);
        EXPECT_EQ(regex.replacingMatches(text, QStringLiteral("x")), text);
    }
    const Regex interval(QStringLiteral("a{"));
    EXPECT_EQ(interval.error().code, int(U_REGEX_BAD_INTERVAL));
    // For a syntax error the description also mentions the offset, besides quoting the pattern.
    EXPECT_TRUE(interval.error().localizedDescription.contains(QStringLiteral("offset")));

    // ICU's reading of an empty pattern is not relied on here: it is reported as an error in the
    // same domain, and a default-constructed Regex is invalid too.
    EXPECT_FALSE(Regex(QString()).isValid());
    EXPECT_EQ(Regex(QString()).error().domain, QStringLiteral("Regex"));
    EXPECT_FALSE(Regex().isValid());
    EXPECT_FALSE(Regex().isMatched(text));
}

TEST(RegexTest, ReplacementIsLiteralAndKeepsEveryMatch)
{
    struct Case {
        QString pattern;
        Regex::Options options;
        QString text;
        QString replacement;
        QString expected;
    };
    // "$1" and "\0" must come out as typed and not as group references. The pattern "x*" finds
    // empty matches in "ab" at 0, 1 and 2, so a dash goes before each letter and one at the end:
    // "-a-b-".
    const Case cases[] = {
        { QStringLiteral("^A"), Regex::AnchorsMatchLines, QStringLiteral("A\nA"), QStringLiteral("B"),
            QStringLiteral("B\nB") },
        { QStringLiteral("(a)"), Regex::NoOptions, QStringLiteral("xa"), QStringLiteral("$1"),
            QStringLiteral("x$1") },
        { QStringLiteral("a"), Regex::NoOptions, QStringLiteral("aba"), QStringLiteral("\\0"),
            QStringLiteral("\\0b\\0") },
        // Replacements of another length must not disturb the matches still to be replaced.
        { QStringLiteral("[ab]"), Regex::NoOptions, QStringLiteral("a-b-a"), QStringLiteral("xyz"),
            QStringLiteral("xyz-xyz-xyz") },
        { QStringLiteral("long"), Regex::NoOptions, QStringLiteral("long long"), QString(),
            QStringLiteral(" ") },
        { QStringLiteral("x*"), Regex::NoOptions, QStringLiteral("ab"), QStringLiteral("-"),
            QStringLiteral("-a-b-") },
        { QStringLiteral("q"), Regex::NoOptions, QStringLiteral("abc"), QStringLiteral("z"),
            QStringLiteral("abc") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Regex(c.pattern, c.options).replacingMatches(c.text, c.replacement), c.expected)
            << c.pattern.toStdString();
}

TEST(RegexTest, CaptureRangesAndGroupsThatDidNotTakePart)
{
    const Regex regex(QStringLiteral("(a)(x)?(b)"));
    EXPECT_EQ(regex.numberOfCaptureGroups(), 3);
    const QString text = QStringLiteral("zab");
    const auto match = regex.firstMatch(text);
    ASSERT_TRUE(match);
    // Range 0 is the whole match, followed by one range for each of the three groups, including
    // the one that did not take part.
    ASSERT_EQ(match->numberOfRanges(), 4);
    // In "zab" the match starts at 1 and is 2 long. Group 1 is "a" at 1 and group 3 is "b" at 2,
    // while the optional "x" is absent and its range is not found.
    EXPECT_EQ(match->range(0), Range(1, 2));
    EXPECT_EQ(match->range(1), Range(1, 1));
    EXPECT_TRUE(match->range(2).isNotFound());
    EXPECT_EQ(match->range(3), Range(2, 1));
    // An index past the last group or below zero gives the same not-found range, so callers need
    // no bounds check.
    EXPECT_TRUE(match->range(4).isNotFound());
    EXPECT_TRUE(match->range(-1).isNotFound());
    EXPECT_EQ(match->captured(text, 3), QStringLiteral("b"));
    EXPECT_EQ(match->captured(text, 2), QString());
    EXPECT_EQ(match->captured(text, 9), QString());
}

TEST(RegexTest, Options)
{
    EXPECT_TRUE(
        Regex(QStringLiteral("int\\."), Regex::CaseInsensitive).isMatched(QStringLiteral("INT. HOUSE")));
    EXPECT_FALSE(Regex(QStringLiteral("int\\.")).isMatched(QStringLiteral("INT. HOUSE")));
    // ICU folds case fully: the sharp s matches "SS".
    EXPECT_TRUE(
        Regex(QStringLiteral("^straße$"), Regex::CaseInsensitive).isMatched(QStringLiteral("STRASSE")));

    EXPECT_FALSE(Regex(QStringLiteral("a.b")).isMatched(QStringLiteral("a\nb")));
    EXPECT_TRUE(
        Regex(QStringLiteral("a.b"), Regex::DotMatchesLineSeparators).isMatched(QStringLiteral("a\nb")));
    // Without the option "." stops at the Unicode line separator as well, not just at LF.
    EXPECT_FALSE(Regex(QStringLiteral("a.b")).isMatched(QStringLiteral("a\u2028b")));

    // Taken as a normal pattern, "a.{" would be an unclosed interval and invalid. Here the dot
    // matches only a dot, so "xab{" fails.
    EXPECT_TRUE(Regex(QStringLiteral("a.{"), Regex::IgnoreMetacharacters).isMatched(QStringLiteral("xa.{")));
    EXPECT_FALSE(Regex(QStringLiteral("a.{"), Regex::IgnoreMetacharacters).isMatched(QStringLiteral("xab{")));
    // The blanks and everything from "#" on drop out of the pattern, which leaves "ab".
    EXPECT_TRUE(Regex(QStringLiteral("a b # comment"), Regex::AllowCommentsAndWhitespace)
                    .isMatched(QStringLiteral("ab")));
    // Unicode word boundaries keep "can't" one word.
    EXPECT_EQ(Regex(QStringLiteral("\\b\\w"), Regex::UseUnicodeWordBoundaries)
                  .numberOfMatches(QStringLiteral("can't")),
        1);
    // By the plain rule the apostrophe is no word character, so a word starts at "c" and another
    // at "t".
    EXPECT_EQ(Regex(QStringLiteral("\\b\\w")).numberOfMatches(QStringLiteral("can't")), 2);
}

TEST(RegexTest, MatchingStaysInsideTheRange)
{
    // The offsets used below are a at 0, b at 1, the newline at 2, a at 3 and b at 4.
    const QString text = QStringLiteral("ab\nab");
    const Regex start(QStringLiteral("^b"));
    // Anchoring bounds: "^" holds at the start of the range.
    const auto anchored = start.firstMatch(text, Range(1, 1));
    ASSERT_TRUE(anchored);
    EXPECT_EQ(anchored->range(), Range(1, 1));
    // Opaque bounds: nothing outside the range is seen, so "a" before it is no word character.
    EXPECT_TRUE(Regex(QStringLiteral("\\bb")).isMatched(text, Range(1, 1)));

    const Regex a(QStringLiteral("a"));
    EXPECT_EQ(wholeRanges(a, text), (QList<Range> { Range(0, 1), Range(3, 1) }));
    // Range(1, 4) covers "b", the newline and "ab", so only the second "a" counts. Its location is
    // given as 3, measured from the start of the text and not of the range.
    EXPECT_EQ(a.numberOfMatches(text, Range(1, 4)), 1);
    EXPECT_EQ(a.firstMatch(text, Range(1, 4))->range(), Range(3, 1));
    EXPECT_FALSE(a.isMatched(text, Range(1, 2)));
    // Ranges reaching outside the text are clamped, never a fault.
    EXPECT_EQ(a.numberOfMatches(text, Range(-5, 100)), 2);
    // A range that starts past the end holds nothing to search, and a not-found range is accepted
    // and gives no matches.
    EXPECT_EQ(a.numberOfMatches(text, Range(50, 10)), 0);
    EXPECT_EQ(a.numberOfMatches(text, Range::notFound()), 0);
}

TEST(RegexTest, PositionsAreUtf16Offsets)
{
    // Each emoji is a surrogate pair of two units, so "x" stands at 2, the second emoji at 3, and
    // the text is 5 long.
    const QString text = QStringLiteral("\U0001F600x\U0001F600");
    EXPECT_EQ(Regex(QStringLiteral("x")).firstMatch(text)->range(), Range(2, 1));
    // "." takes a surrogate pair whole.
    EXPECT_EQ(wholeRanges(Regex(QStringLiteral(".")), text),
        (QList<Range> { Range(0, 2), Range(2, 1), Range(3, 2) }));
    EXPECT_EQ(Regex(QStringLiteral(".")).replacingMatches(text, QStringLiteral("-")), QStringLiteral("---"));
}

TEST(RegexTest, EnumerationStopsWhenAsked)
{
    const Regex digit(QStringLiteral("\\d"));
    const QString text = QStringLiteral("1a2b3c");
    QList<Range> seen;
    // The flag turns true on the second match, so "3" is never visited and the list ends at offset
    // 2.
    digit.enumerateMatches(text, Range(0, text.size()), [&seen](const Regex::Match& match, bool& stop) {
        seen.append(match.range());
        stop = seen.size() == 2;
    });
    EXPECT_EQ(seen, (QList<Range> { Range(0, 1), Range(2, 1) }));

    // The visitor may search again with the same Regex without disturbing the outer walk.
    QStringList inner;
    // The inner search uses a different text, such as "x1", and finds its digit at 1. If both
    // searches shared one matcher state, the outer walk would lose its place and miss "2" or "3".
    digit.enumerateMatches(text, Range(0, text.size()), [&](const Regex::Match& match, bool&) {
        const QString other = QStringLiteral("x") + match.captured(text);
        inner.append(digit.firstMatch(other)->captured(other));
    });
    EXPECT_EQ(inner, (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
}

TEST(RegexTest, CachedPatternsAreSharedAcrossThreads)
{
    const QString text = QStringLiteral("one two three");
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&failures, &text, t] {
            for (int i = 0; i < 200; ++i) {
                // i % 7 + t runs from 0 to 13, so the threads ask for overlapping sets of 14
                // patterns and both create and reuse entries at the same time. The optional suffix
                // never occurs in the text, which keeps the answer at three words for each
                // pattern.
                const Regex regex = Regex::cached(QStringLiteral("\\w+(?:#%1)?").arg(i % 7 + t));
                if (regex.numberOfMatches(text) != 3)
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);

    const Regex bad = Regex::cached(QStringLiteral("a{"));
    EXPECT_FALSE(bad.isValid());
    // The options must count in the lookup along with the pattern. Otherwise the plain "a" below
    // could get the case-insensitive entry and match "A".
    EXPECT_EQ(Regex::cached(QStringLiteral("a"), Regex::CaseInsensitive).options(), Regex::CaseInsensitive);
    EXPECT_TRUE(Regex::cached(QStringLiteral("a"), Regex::CaseInsensitive).isMatched(QStringLiteral("A")));
    EXPECT_FALSE(Regex::cached(QStringLiteral("a")).isMatched(QStringLiteral("A")));
}

TEST(RegexTest, DeepBacktrackingOnALongLineEndsCleanly)
{
    // Each repetition of an alternation keeps a backtrack frame; a five-megabyte line needs far
    // more than ICU's default stack.
    const QString line = QString(5 * 1024 * 1024, u'a');
    const Regex alternation(QStringLiteral("^(?:a|b)*$"), Regex::AnchorsMatchLines);
    const auto match = alternation.firstMatch(line);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->range(), Range(0, line.size()));
}

TEST(RegexTest, CatastrophicBacktrackingGivesUpInsteadOfHanging)
{
    // The text has no "b", so the engine tries the ways of splitting 40 letters into ones and
    // twos, over 165 million for the full run alone. Giving up is reported as no match, which is
    // also the true answer.
    const QString text = QString(40, u'a');
    const Regex nested(QStringLiteral("^(a|aa)*b"));
    EXPECT_FALSE(nested.isMatched(text)); // after the engine's time limit, some seconds
}
