#include "documents/ChunkedText.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>

using namespace tw;

namespace ChunkedTextTests {

// A text of `length` characters that tells every position apart well enough to show a misplaced
// piece: the letters cycle with a prime period, and every 97th character is a line feed.
QString sample(qsizetype length, char16_t first = u'a')
{
    QString text;
    text.reserve(length);
    for (qsizetype index = 0; index < length; ++index)
        text += index % 97 == 96 ? QChar(u'\n') : QChar(char16_t(first + index % 23));
    return text;
}

void expectSame(const ChunkedText& chunks, const QString& expected)
{
    EXPECT_EQ(chunks.size(), expected.size());
    EXPECT_EQ(chunks.toString(), expected);
    EXPECT_TRUE(chunks.isConsistent());
}

constexpr qsizetype Target = ChunkedText::TargetChunk;

// Each edit runs on the text the edits before it left; the chunks must equal a plain string
// edited alike, and stay within their size bounds. The positions aim at the places where a
// chunked text goes wrong: both ends, a chunk's first and last character, ranges over several
// chunks, edits that empty or overfill a chunk.
TEST(ChunkedTextTest, EditsGiveTheTextAPlainStringWouldHold)
{
    struct Edit {
        const char* name;
        qsizetype position;
        qsizetype removed;
        QString inserted;
    };
    const QString text = sample(10 * Target);
    ChunkedText chunks(text);
    QString expected = text;
    expectSame(chunks, expected);
    ASSERT_GT(chunks.chunkCount(), 5);
    const Edit edits[] = {
        { "a key at the start", 0, 0, u"X"_qs },
        { "a key at the end", -1, 0, u"Y"_qs },
        { "a key in the middle", 5 * Target + 3, 0, u"z"_qs },
        { "Backspace at the start", 0, 1, QString() },
        { "Delete of the last character", -2, 1, QString() },
        { "a key on a chunk's first character", Target, 0, u"b"_qs },
        { "a key after a chunk's last character", Target - 1, 0, u"c"_qs },
        { "a range over a chunk boundary", Target - 10, 20, u"boundary"_qs },
        { "a range over several chunks", Target, 3 * Target, u"several"_qs },
        { "a paste that overfills its chunk", 2 * Target, 0, sample(3 * Target, u'A') },
        { "a deletion that leaves a chunk short", Target / 2, Target - 5, QString() },
        { "a same-length replacement", 100, 3, u"ABC"_qs },
        { "everything removed", 0, -1, QString() },
        { "typing into the empty text", 0, 0, u"q"_qs },
        { "a long paste into a short text", 1, 0, sample(5 * Target + 7, u'0') },
        { "all but one character removed", 1, -1, QString() },
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const qsizetype position = edit.position < 0 ? expected.size() + 1 + edit.position : edit.position;
        const qsizetype removed = edit.removed < 0 ? expected.size() - position : edit.removed;
        ASSERT_LE(position + removed, expected.size());
        chunks.replace(position, removed, edit.inserted);
        expected.replace(position, removed, edit.inserted);
        expectSame(chunks, expected);
    }
}

// Random edits of random sizes against a plain string, with reads of ranges that cross chunks.
TEST(ChunkedTextTest, RandomEditsAndReadsAgreeWithAPlainString)
{
    QRandomGenerator random(55);
    QString expected = sample(6 * Target);
    ChunkedText chunks(expected);
    for (int step = 0; step < 2000; ++step) {
        const qsizetype position = random.bounded(int(expected.size() + 1));
        const int kind = random.bounded(10);
        // Mostly keys, sometimes pastes and long deletions.
        const qsizetype removed = kind < 6
            ? random.bounded(2)
            : random.bounded(int(std::min<qsizetype>(expected.size() - position, 3 * Target) + 1));
        const qsizetype insertedLength = kind < 6 ? random.bounded(2) : random.bounded(int(2 * Target));
        const QString inserted = sample(insertedLength, char16_t(u'A' + step % 20));
        const qsizetype cut = std::min(removed, expected.size() - position);
        chunks.replace(position, cut, inserted);
        expected.replace(position, cut, inserted);
        ASSERT_EQ(chunks.size(), expected.size()) << "step " << step;
        ASSERT_TRUE(chunks.isConsistent()) << "step " << step;
        const qsizetype from = random.bounded(int(expected.size() + 1));
        const qsizetype length = random.bounded(int(2 * Target));
        ASSERT_EQ(chunks.mid(from, length), expected.mid(from, length)) << "step " << step;
        ASSERT_TRUE(chunks.matches(from, QStringView(expected).mid(from, length))) << "step " << step;
    }
    EXPECT_EQ(chunks.toString(), expected);
}

TEST(ChunkedTextTest, RangeReadsAndComparisonsStopAtTheEnds)
{
    const QString text = sample(3 * Target);
    const ChunkedText chunks(text);
    EXPECT_EQ(chunks.mid(-5, 10), text.left(10));
    EXPECT_EQ(chunks.mid(text.size() - 4, 100), text.right(4));
    EXPECT_EQ(chunks.mid(text.size(), 1), QString());
    EXPECT_TRUE(chunks.matches(text.size(), u""));
    EXPECT_FALSE(chunks.matches(text.size() - 1, u"ab"));
    EXPECT_FALSE(chunks.matches(-1, u"a"));
    // A difference in the second chunk of a comparison that crosses a boundary is seen.
    QString changed = text.mid(Target - 3, 6);
    changed[5] = u'#';
    EXPECT_FALSE(chunks.matches(Target - 3, changed));
    EXPECT_TRUE(chunks.matches(Target - 3, QStringView(text).mid(Target - 3, 6)));
    EXPECT_TRUE(ChunkedText().isEmpty());
    EXPECT_EQ(ChunkedText().toString(), QString());
}

// A mark is found wherever it lies, a chunk boundary splitting it included, and nowhere else.
TEST(ChunkedTextTest, ContainsFindsAMarkAcrossChunkBoundaries)
{
    const QString plain(3 * Target, u'.');
    const ChunkedText without(plain);
    ASSERT_GT(without.chunkCount(), 1);
    EXPECT_FALSE(without.contains(u"{{"));
    EXPECT_TRUE(without.contains(u""));
    EXPECT_FALSE(ChunkedText(u"{").contains(u"{{"));
    for (const qsizetype at :
        { qsizetype(0), Target - 2, Target - 1, Target, 2 * Target - 1, 3 * Target - 2 }) {
        QString text = plain;
        text.replace(at, 2, QStringLiteral("{{"));
        const ChunkedText chunks(text);
        EXPECT_TRUE(chunks.contains(u"{{")) << at;
        EXPECT_FALSE(chunks.contains(u"![")) << at;
        EXPECT_FALSE(chunks.contains(u"{{{")) << at;
    }
}

// A copy is a snapshot: edits of the original after it was taken, in the same chunk or across
// chunks, leave it as it was, and edits of the copy leave the original alone.
TEST(ChunkedTextTest, ACopyKeepsItsTextWhileTheOriginalIsEdited)
{
    const QString text = sample(8 * Target);
    ChunkedText original(text);
    const ChunkedText snapshot = original;
    original.replace(4 * Target + 1, 0, u"typed"_qs);
    original.replace(Target - 2, 2 * Target, u"pasted\nover"_qs);
    original.replace(0, 1, QString());
    EXPECT_EQ(snapshot.toString(), text);
    EXPECT_TRUE(snapshot.isConsistent());

    ChunkedText copy = original;
    const QString edited = original.toString();
    copy.replace(10, 5, u"copy"_qs);
    EXPECT_EQ(original.toString(), edited);
    EXPECT_NE(copy.toString(), edited);
}

} // namespace ChunkedTextTests
