#include "documents/MetadataBlock.h"

#include "Parsers/StringRegex.h"
#include "platform/Regex.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

#include <limits>

using namespace tw;

namespace {

struct Found {
    QList<Range> ranges;
    QStringList contents;
};

Found find(const QString& text, const QString& name, const QString& style)
{
    Found found;
    found.ranges = MetadataBlock::readWrappedContentAndReturnRanges(
        text, name, style, [&](const QString& content) { found.contents.append(content); });
    return found;
}

// The block search written the direct way, with "\n*" in front of the end tag, as the reference
// the linear search must agree with.
Found findByReferencePattern(const QString& text, const QString& name, const QString& style)
{
    const QString pattern = stringByEscapingForRegex(MetadataBlock::startTagForType(style))
        + QStringLiteral("\\[") + name + QStringLiteral("-Start\\]\\n(.+?)\\n*\\[") + name
        + QStringLiteral("-End\\]") + stringByEscapingForRegex(MetadataBlock::endTagForType(style));
    const Regex regex(pattern, Regex::DotMatchesLineSeparators);
    Found found;
    for (const Regex::Match& match : regex.matches(text)) {
        found.ranges.append(match.range(0));
        found.contents.append(match.captured(text, 1));
    }
    return found;
}

const QString Bin = QStringLiteral("Tarnwick-Bin");

} // namespace

TEST(MetadataBlockTest, DelimitersByExactStyleName)
{
    EXPECT_EQ(MetadataBlock::startTagForType(QStringLiteral("Fountain")), QStringLiteral("\n/*"));
    EXPECT_EQ(MetadataBlock::endTagForType(QStringLiteral("Fountain")), QStringLiteral("*/\n"));
    EXPECT_EQ(MetadataBlock::startTagForType(QStringLiteral("Markdown")), QStringLiteral("\n<!--"));
    EXPECT_EQ(MetadataBlock::endTagForType(QStringLiteral("Markdown")), QStringLiteral("-->\n"));
    for (const QString& raw : { QStringLiteral("Raw"), QStringLiteral("fountain"), QString() }) {
        EXPECT_EQ(MetadataBlock::startTagForType(raw), QStringLiteral("\n\n"));
        EXPECT_EQ(MetadataBlock::endTagForType(raw), QStringLiteral("\n"));
    }
    EXPECT_EQ(MetadataBlock::wrappedContentString(QStringLiteral("Fountain"),
                  QStringLiteral("Tarnwick-ScratchPad"), QStringLiteral("Call Sam")),
        QStringLiteral("\n/*[Tarnwick-ScratchPad-Start]\nCall Sam\n[Tarnwick-ScratchPad-End]*/\n"));
}

TEST(MetadataBlockTest, StyleFollowsTheExactExtension)
{
    const QString type = QStringLiteral("Fountain");
    const struct {
        const char* path;
        const char* style;
    } cases[] = {
        { "/a/b.fountain", "Fountain" },
        { "/a/b.md", "Markdown" },
        { "/a/b.markdown", "Markdown" },
        { "/a/b.mdown", "Markdown" },
        { "/a/b.txt", "Raw" },
        { "/a/b.text", "Raw" },
        { "/a/b.MD", "Fountain" }, // another case keeps the type name
        { "/a/b.rtf", "Fountain" },
        { "", "Fountain" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(
            MetadataBlock::styleTypeForPath(QString::fromUtf8(c.path), type), QString::fromUtf8(c.style));
    }
}

TEST(MetadataBlockTest, FindsBlocksAndTrimsTheirContent)
{
    const struct {
        const char* text;
        const char* style;
        QStringList contents;
    } cases[] = {
        { "Hi\n/*[Tarnwick-Bin-Start]\nA\n[Tarnwick-Bin-End]*/\n", "Fountain", { "A" } },
        { "\n<!--[Tarnwick-Bin-Start]\nA\n[Tarnwick-Bin-End]-->\n", "Markdown", { "A" } },
        { "x\n\n[Tarnwick-Bin-Start]\nA\n[Tarnwick-Bin-End]\n", "Raw", { "A" } },
        // Trailing line feeds go; inner ones stay.
        { "\n/*[Tarnwick-Bin-Start]\nx\n\ny\n\n\n[Tarnwick-Bin-End]*/\n", "Fountain", { "x\n\ny" } },
        // An empty card keeps one line feed as its content.
        { "\n/*[Tarnwick-Bin-Start]\n\n[Tarnwick-Bin-End]*/\n", "Fountain", { "\n" } },
        { "\n/*[Tarnwick-Bin-Start]\n\n\n\n[Tarnwick-Bin-End]*/\n", "Fountain", { "\n" } },
        // Two cards, in order.
        { "\n/*[Tarnwick-Bin-Start]\nA\n[Tarnwick-Bin-End]*/\n\n/"
          "*[Tarnwick-Bin-Start]\nB\n[Tarnwick-Bin-End]*/\n",
            "Fountain", { "A", "B" } },
        // Not blocks: other case, missing closer, no opener, nothing between the tags.
        { "\n/*[tarnwick-bin-start]\nA\n[tarnwick-bin-end]*/\n", "Fountain", {} },
        { "\n/*[Tarnwick-Bin-Start]\nA\n[Tarnwick-Bin-End]", "Fountain", {} },
        { "See [Tarnwick-Bin-Start]\nA\n[Tarnwick-Bin-End]*/\n", "Fountain", {} },
        { "\n/*[Tarnwick-Bin-Start]\n[Tarnwick-Bin-End]*/\n", "Fountain", {} },
        // A block of another style is not found under this one.
        { "\n<!--[Tarnwick-Bin-Start]\nA\n[Tarnwick-Bin-End]-->\n", "Fountain", {} },
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        const Found found = find(text, Bin, QString::fromUtf8(c.style));
        EXPECT_EQ(found.contents, c.contents);
        EXPECT_EQ(found.ranges.size(), c.contents.size());
        const Found reference = findByReferencePattern(text, Bin, QString::fromUtf8(c.style));
        EXPECT_EQ(found.ranges, reference.ranges);
        // Readers pass over texts that cannot hold a block without looking for each name.
        EXPECT_TRUE(found.contents.isEmpty() || MetadataBlock::mayHoldBlocks(text));
    }
    EXPECT_FALSE(MetadataBlock::mayHoldBlocks(
        QStringLiteral("INT. HOUSE - DAY\n\n/* [Tarnwick-Bin-Start] */\n[[End]]\n[Tarnwick-Bin-end]\n")));
}

// The linear search replaces the "\n*" of the direct pattern; on texts made of the pieces of
// blocks in random order both must find the same blocks with the same contents.
TEST(MetadataBlockTest, AgreesWithTheDirectPatternOnShuffledPieces)
{
    const QStringList pieces = { QStringLiteral("\n"), QStringLiteral("\n"), QStringLiteral("x"),
        QStringLiteral("\n/*"), QStringLiteral("*/\n"), QStringLiteral("[Tarnwick-Bin-Start]\n"),
        QStringLiteral("[Tarnwick-Bin-End]"), QStringLiteral("\n[Tarnwick-Bin-End]*/\n"),
        QStringLiteral("\n/*[Tarnwick-Bin-Start]\n"), QString(QChar(0xD83D)) + QChar(0xDE00) };
    QRandomGenerator random(20240611);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int count = random.bounded(1, 14);
        for (int i = 0; i < count; ++i)
            text += pieces.at(random.bounded(int(pieces.size())));
        const Found found = find(text, Bin, QStringLiteral("Fountain"));
        const Found reference = findByReferencePattern(text, Bin, QStringLiteral("Fountain"));
        ASSERT_EQ(found.ranges, reference.ranges) << text.toStdString();
        ASSERT_EQ(found.contents, reference.contents) << text.toStdString();
    }
}

// Texts on which a backtracking search would run for hours; these must simply finish.
TEST(MetadataBlockTest, PathologicalTextsStayLinear)
{
    const QString start = QStringLiteral("\n/*[Tarnwick-Bin-Start]\n");
    const QString end = QStringLiteral("\n[Tarnwick-Bin-End]*/\n");

    // A long run of line feeds that the end tag does not follow directly.
    const QString lineFeeds = start + QString(400000, u'\n') + QStringLiteral("x") + end;
    const Found one = find(lineFeeds, Bin, QStringLiteral("Fountain"));
    ASSERT_EQ(one.contents.size(), 1);
    EXPECT_EQ(one.contents.first().size(), 400001);

    // Many start tags without an end tag, behind one complete block.
    const QString unterminated = start + QStringLiteral("A") + end + start.repeated(100000);
    EXPECT_EQ(
        find(unterminated, Bin, QStringLiteral("Fountain")).contents, QStringList { QStringLiteral("A") });

    // Many start tags before a single end tag: the first block swallows the rest.
    const QString nested = start.repeated(100000) + QStringLiteral("B") + end;
    const Found swallowed = find(nested, Bin, QStringLiteral("Fountain"));
    ASSERT_EQ(swallowed.ranges.size(), 1);
    EXPECT_EQ(swallowed.ranges.first(), Range(0, nested.size()));
}

TEST(MetadataBlockTest, RemovesRangesInsideTheText)
{
    const QString text = QStringLiteral("0123456789");
    EXPECT_EQ(MetadataBlock::removeRangesFromString(text, {}), text);
    EXPECT_EQ(
        MetadataBlock::removeRangesFromString(text, { Range(2, 2), Range(6, 1) }), QStringLiteral("0145789"));
    // Recorded out of text order, overlapping, reaching past the end or before the start.
    EXPECT_EQ(MetadataBlock::removeRangesFromString(text, { Range(6, 2), Range(1, 3), Range(2, 3) }),
        QStringLiteral("0589"));
    EXPECT_EQ(MetadataBlock::removeRangesFromString(text, { Range(8, 50), Range(-3, 4) }),
        QStringLiteral("1234567"));
    EXPECT_EQ(MetadataBlock::removeRangesFromString(text, { Range::notFound(), Range(20, 2) }), text);
}

TEST(MetadataBlockTest, GoalAndCursorContents)
{
    EXPECT_EQ(MetadataBlock::goalContent(500, WordCountUnits::Words), QStringLiteral("500"));
    EXPECT_EQ(MetadataBlock::goalContent(10, WordCountUnits::Pages), QStringLiteral("10pages"));
    EXPECT_EQ(MetadataBlock::cursorContent(12, 340), QStringLiteral("{12,340.0}"));
    EXPECT_EQ(MetadataBlock::cursorContent(0, 412.5), QStringLiteral("{0,412.5}"));
    EXPECT_EQ(MetadataBlock::formatScrollPosition(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(MetadataBlock::formatScrollPosition(0), QStringLiteral("0.0"));
    EXPECT_EQ(
        MetadataBlock::formatScrollPosition(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("0.0"));
}
