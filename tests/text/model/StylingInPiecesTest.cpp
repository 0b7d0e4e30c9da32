/*
 * Checks that styling a text piece by piece ends in the same attributes as styling it in one go,
 * for Fountain and for Markdown. Random texts are put together from small markup fragments,
 * attached with attachToTextViewInPieces and styled by repeated styleNextPiece calls. The result
 * is compared character by character with a second host that a new formatter styles at once. One
 * test mixes edits in between the pieces; others fix which block comes first and what clears the
 * pending work.
 */
#include "FormatterTestSupport.h"

#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "text/model/AttributedFormatterHost.h"
#include "text/model/FountainTextFormatter.h"
#include "text/model/MarkdownTextFormatter.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <type_traits>

using namespace tw;
using namespace FormatterTestSupport;
using namespace Qt::StringLiterals;

// File-local names stay apart from the other tests built in the same unit.
namespace StylingInPiecesTests {

namespace {

const QStringList& fountainPieces()
{
    static const QStringList pieces = { u"INT. HOUSE - DAY\n\n"_s, u"BOB (V.O.)\nHello there.\n"_s,
        u"(beat)\n"_s, u"\n\n"_s, u"CUT TO:\n"_s, u"> THE END <\n"_s, u"**bold** and *it* and _under_\n"_s,
        u"~Singing\n"_s, u"= a synopsis\n"_s, u"# Act\n"_s, u"+marked+ ~~gone~~ {{dir}}\n"_s, u"/* bone\n"_s,
        u"*/\n"_s, u".forced\n"_s, u"@Dana\n"_s, u"[[a note]]\n"_s };
    return pieces;
}

// Reference definitions are left out: an edit's pass colours them only while a link naming
// them lies in its paragraphs, so no pass of part of the text is held to it.
const QStringList& markdownPieces()
{
    static const QStringList pieces = { u"# Header\n"_s, u"Title\n=====\n"_s, u"• Dot\n"_s, u"\n\n"_s,
        u"1. Item\n"_s, u"\t2. Nested\n"_s, u"- Bullet\n"_s, u"> Quote\n"_s, u"* * *\n"_s,
        u"[text](url) [ref][id]\n"_s, u"**bold** and *it* `code`\n"_s, u"/* bone\n"_s, u"*/\n"_s };
    return pieces;
}

// Fragments are drawn with repetition, so the same one turns up beside many different neighbours.
// The roll is used as an index and must stay below the size it is given.
QString textOf(const QStringList& pieces, quint32 seed, int count)
{
    Dice dice(seed);
    QString text;
    for (int i = 0; i < count; ++i)
        text += pieces.at(dice.roll(int(pieces.size())));
    return text;
}

// Whether `host` holds what styling its whole text afresh gives: attributes and drawing-only
// attributes alike. Reports the first difference.
template <typename Formatter>
::testing::AssertionResult matchesFreshStyling(const AttributedFormatterHost& host)
{
    AttributedFormatterHost fresh(host.string(), screenplayFont());
    Formatter reference;
    // Both formatters go through configureForComparison, so that a difference comes from the way
    // the text was styled and not from their settings.
    configureForComparison(reference);
    reference.attachToTextView(&fresh);
    for (qsizetype i = 0; i < host.string().size(); ++i) {
        // The message quotes up to 16 characters from the first mismatch, with line breaks shown
        // as bars to keep it on one line.
        if (!(host.attributesAt(i) == fresh.attributesAt(i))
            || !(host.temporaryAttributesAt(i) == fresh.temporaryAttributesAt(i)))
            return ::testing::AssertionFailure()
                << "differs at " << i << " (\"" << qPrintable(host.string().mid(i, 16).replace(u'\n', u'|'))
                << "\")";
    }
    return ::testing::AssertionSuccess();
}

// Styles until nothing is pending, asking at the same focus each time. A failed ASSERT returns
// from this helper alone, so the caller still goes on to its comparison.
template <typename Formatter> void styleAllPieces(Formatter& formatter, qsizetype focus, qsizetype size)
{
    // Every call styles something, so the loop ends; a bound keeps a fault from hanging.
    for (int guard = 0; formatter.hasPendingStyling() && guard < 100000; ++guard)
        ASSERT_FALSE(formatter.styleNextPiece(focus, size).isEmpty());
    // Work is left here only if the loop ran into its bound.
    ASSERT_FALSE(formatter.hasPendingStyling());
}

template <typename Formatter> void checkPiecesMatchWholeText(const QStringList& pieces)
{
    // Written before either formatter is made, so the one working in pieces and the reference see
    // the same setting.
    UserDefaults::standard().set(Global::UserDefaults::liveMargins(), true);
    const QString text = textOf(pieces, 5u, 120);
    struct Case {
        qsizetype focus;
        qsizetype size;
    };
    // The sizes run from a single character to 100000, more than 120 fragments can add up to. The
    // focuses lie at the start, inside and on the last character, so text before the focus has to
    // be picked up as well.
    const Case cases[] = { { 0, 1 }, { 0, 40 }, { text.size() / 2, 25 }, { text.size() - 1, 300 },
        { text.size() / 3, 100000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "focus " << c.focus << ", pieces of " << c.size);
        AttributedFormatterHost host(text, screenplayFont());
        Formatter formatter;
        configureForComparison(formatter);
        formatter.attachToTextViewInPieces(&host);
        // Attaching must leave the whole text pending; if it styled at once, the comparison below
        // would pass without testing any piece.
        ASSERT_EQ(formatter.pendingStylingLength(), text.size());
        styleAllPieces(formatter, c.focus, c.size);
        EXPECT_TRUE(matchesFreshStyling<Formatter>(host));
        // Run while the host and the formatter still exist; both go away at the end of this round.
        runDeferredWork();
    }
}

// Edits land while the text is still being styled, anywhere (in styled and unstyled parts); once
// the last piece is done the text is styled as if afresh.
template <typename Formatter> void checkEditsDuringPieces(const QStringList& pieces, quint32 seed)
{
    UserDefaults::standard().set(Global::UserDefaults::liveMargins(), true);
    Dice dice(seed);
    AttributedFormatterHost host(textOf(pieces, seed, 80), screenplayFont());
    Formatter formatter;
    configureForComparison(formatter);
    formatter.attachToTextViewInPieces(&host);
    const QString keys = u"a\n*_>~ B("_s;
    // Each round makes one edit and styles one piece. It stops early once nothing is pending, as
    // later edits would no longer land during the styling.
    for (int step = 0; step < 60 && formatter.hasPendingStyling(); ++step) {
        const qsizetype length = host.string().size();
        // The roll is over the length plus one, so that an edit can also land after the last
        // character.
        const qsizetype at = length == 0 ? 0 : dice.roll(int(length) + 1);
        // 0 deletes up to 29 characters, 1 types a single key, and 2 and 3 put a whole fragment in
        // place of up to 2 characters. The minimum keeps the range inside the text: at 95 of 100,
        // a roll of 20 is cut to 5.
        switch (dice.roll(4)) {
        case 0:
            host.replaceCharacters(Range(at, std::min<qsizetype>(dice.roll(30), length - at)), QString());
            break;
        case 1:
            host.replaceCharacters(Range(at, 0), QString(keys.at(dice.roll(int(keys.size())))));
            break;
        default:
            host.replaceCharacters(Range(at, std::min<qsizetype>(dice.roll(3), length - at)),
                pieces.at(dice.roll(int(pieces.size()))));
            break;
        }
        // Pending pieces must be sorted, not empty and apart, though they may touch: after one
        // that ends at 10 the next may start at 10 but not at 9. The last must end within the
        // edited text.
        qsizetype covered = 0;
        for (const Range& piece : formatter.pendingStyling()) {
            ASSERT_GE(piece.location, covered) << "pending pieces overlap or are out of order";
            ASSERT_GT(piece.length, 0);
            covered = piece.end();
        }
        ASSERT_LE(covered, host.string().size());
        // The focus jumps on each round, which leaves styled and unstyled stretches side by side
        // for the next edit to hit. Sizes run from 20 to 79.
        formatter.styleNextPiece(dice.roll(int(host.string().size()) + 1), 20 + dice.roll(60));
    }
    styleAllPieces(formatter, 0, 50);
    EXPECT_TRUE(matchesFreshStyling<Formatter>(host)) << "seed " << seed;
    runDeferredWork();
}

} // namespace

TEST(StylingInPieces, FountainPiecesMatchTheWholeTextFromAnyFocus)
{
    checkPiecesMatchWholeText<FountainTextFormatter>(fountainPieces());
}

TEST(StylingInPieces, MarkdownPiecesMatchTheWholeTextFromAnyFocus)
{
    checkPiecesMatchWholeText<MarkdownTextFormatter>(markdownPieces());
}

TEST(StylingInPieces, EditsWhileStylingLeaveTheFreshResult)
{
    for (quint32 seed : { 2u, 9u, 31u })
        checkEditsDuringPieces<FountainTextFormatter>(fountainPieces(), seed);
    for (quint32 seed : { 4u, 17u })
        checkEditsDuringPieces<MarkdownTextFormatter>(markdownPieces(), seed);
}

// The piece at the focus is styled first and is whole blocks of paragraphs; the text beyond it
// stays plain until its turn.
TEST(StylingInPieces, TheFocusIsStyledFirstInWholeBlocks)
{
    const QString text = u"INT. ONE - DAY\n\nBOB\nHi.\n\nINT. TWO - DAY\n\nBOB\nBye.\n\nINT. THREE - DAY\n"_s;
    AttributedFormatterHost host(text, screenplayFont());
    FountainTextFormatter formatter;
    configureForComparison(formatter);
    formatter.attachToTextViewInPieces(&host);
    // Bold on a scene heading serves here as the sign that its block has been styled.
    EXPECT_FALSE(boldAt(host, at(host, u"INT. TWO"_s)));

    const qsizetype two = at(host, u"TWO"_s);
    // A size of 1 still gives a whole block: the focus is inside the heading, and the piece is its
    // 16 characters from "INT. TWO" through the blank line.
    const Range piece = formatter.styleNextPiece(two, 1);
    const qsizetype block = at(host, u"INT. TWO"_s);
    EXPECT_EQ(piece, Range(block, at(host, u"BOB\nBye"_s) - block));
    EXPECT_TRUE(boldAt(host, block));
    EXPECT_FALSE(boldAt(host, at(host, u"INT. ONE"_s)));
    EXPECT_FALSE(boldAt(host, at(host, u"INT. THREE"_s)));
    EXPECT_EQ(formatter.pendingStylingLength(), text.size() - piece.length);

    // Past the last pending piece the first one left comes next.
    const Range last = formatter.styleNextPiece(at(host, u"Bye"_s), 1000);
    // The focus is on "Bye", yet the piece starts at the cue above it. The size of 1000 carries it
    // to the end, so only the text before "INT. TWO" is left.
    EXPECT_EQ(last, Range(at(host, u"BOB\nBye"_s), text.size() - at(host, u"BOB\nBye"_s)));
    EXPECT_EQ(formatter.styleNextPiece(text.size(), 1000).location, 0);
    EXPECT_FALSE(formatter.hasPendingStyling());
    EXPECT_TRUE(formatter.styleNextPiece(0, 10).isEmpty());
    runDeferredWork();
}

// Whatever styles the whole text, or lets it go, leaves nothing to do in pieces.
TEST(StylingInPieces, WholeTextPassesAndDetachingLeaveNothingPending)
{
    const QString text = textOf(fountainPieces(), 3u, 30);
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below can capture nothing and get the formatter
        // and the host as arguments.
        void (*act)(FountainTextFormatter&, AttributedFormatterHost&);
    };
    const Case cases[] = {
        { "restyle all", [](FountainTextFormatter& f, AttributedFormatterHost&) { f.restyleAll(); } },
        { "attach at once",
            [](FountainTextFormatter& f, AttributedFormatterHost& h) { f.attachToTextView(&h); } },
        { "detach", [](FountainTextFormatter& f, AttributedFormatterHost&) { f.detachTextView(); } },
        { "text emptied",
            [](FountainTextFormatter&, AttributedFormatterHost& h) {
                // The edit goes through the host, so the pending ranges have to vanish together
                // with the characters they covered.
                h.replaceCharacters(Range(0, h.string().size()), QString());
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttributedFormatterHost host(text, screenplayFont());
        FountainTextFormatter formatter;
        configureForComparison(formatter);
        formatter.attachToTextViewInPieces(&host);
        // Without work pending before the act, the check after it would prove nothing.
        ASSERT_TRUE(formatter.hasPendingStyling());
        c.act(formatter, host);
        EXPECT_FALSE(formatter.hasPendingStyling());
        runDeferredWork();
    }
}

} // namespace StylingInPiecesTests
