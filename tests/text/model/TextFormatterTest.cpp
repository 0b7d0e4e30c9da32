/*
 * Drives TextFormatter through an AttributedFormatterHost. Attaching styles the host's text at
 * once and makes the formatter the host's delegate, so a later edit made through the host runs
 * another pass. Restoring the selection is not part of the pass: it waits as a queued job until
 * runDeferredWork() lets it run. A test that wants the effect of one edit alone therefore drains
 * the queue after attaching and reads the host's counter before draining it again. The last tests
 * end the pairing from each side: by detaching, by destroying the formatter and by destroying the
 * host first.
 */
#include "FormatterTestSupport.h"

#include "platform/MainQueue.h"
#include "text/model/AttributedFormatterHost.h"
#include "text/model/TextFormatter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tw;
using namespace FormatterTestSupport;
using namespace Qt::StringLiterals;

namespace {

using Attributes = AttributedString::Attributes;

// One widening scenario. The steps form a chain, each being the result of widening the one before
// it, not three separate answers for the edited range.
struct ExpansionCase {
    const char* name;
    QString text;
    Range edited;
    QList<Range> steps; // the result of one, two and three widening steps
};

} // namespace

TEST(TextFormatter, WideningCoversTheEditedBlockAndTheTwoBlocksAfterIt)
{
    // The offsets are B1 at 7, C1 at 14, D1 at 18 and E1 at 22, with 24 characters in all. The
    // second-block case thus expects (7, 7), (7, 11) and (7, 15): the start moves back to the
    // block's start once, then only the end grows, taking in the blank line after each block.
    const QString fourBlocks = QStringLiteral("A1\nA2\n\nB1\nB2\n\nC1\n\nD1\n\nE1");
    const qsizetype b = fourBlocks.indexOf(u"B1");
    const qsizetype afterD = fourBlocks.indexOf(u"E1");
    // Two cases turn on where the blank line lies. In "abc\n\nX" the X at 5 is already a block of
    // its own and stays at (5, 1). With nothing after the blank line, the empty range at 5 first
    // takes the final newline, (4, 1), and from there widens back over all five characters.
    const QList<ExpansionCase> cases = {
        { "no blank line: the whole text", QStringLiteral("one\ntwo\nthree"), Range(5, 1),
            { Range(0, 13), Range(0, 13), Range(0, 13) } },
        { "a letter typed after a blank line", QStringLiteral("abc\n\nX"), Range(5, 1),
            { Range(5, 1), Range(5, 1), Range(5, 1) } },
        { "an empty edit at the end, after the blank line", QStringLiteral("abc\n\n"), Range(5, 0),
            { Range(4, 1), Range(0, 5), Range(0, 5) } },
        { "second of five blocks", fourBlocks, Range(b + 1, 1),
            { Range(b, fourBlocks.indexOf(u"C1") - b), Range(b, fourBlocks.indexOf(u"D1") - b),
                Range(b, afterD - b) } },
        { "last block", fourBlocks, Range(fourBlocks.size() - 1, 1),
            { Range(afterD, 2), Range(afterD, 2), Range(afterD, 2) } },
    };
    for (const ExpansionCase& c : cases) {
        AttributedFormatterHost host(c.text);
        TextFormatter formatter;
        formatter.attachToTextView(&host);
        Range range = c.edited;
        for (const Range& expected : c.steps) {
            range = formatter.expandedParagraphRangeAroundRange(range);
            EXPECT_EQ(range, expected) << c.name << " got (" << range.location << ", " << range.length << ")";
        }
        // Reports the edit straight to the formatter without changing the host's text. The
        // formatter has to widen by itself as far as three manual steps do, so its affected range
        // must equal the last one.
        formatter.textStorageDidProcessEditing(c.edited, 0);
        EXPECT_EQ(formatter.affectedRange(), c.steps.last()) << c.name;
    }
}

// A font whose "x" is exactly 7.2 points wide (a 0.6-em face at 12 points). The installed
// stand-ins measure to 1/64 point, as the layout draws them, so the width is set here.
struct LetterWidth72 : TextFormatter {
    // The base class goes first because it sets the letter width from the font and would overwrite
    // the fixed value. With no font the base result is left alone.
    void setFont(const std::optional<FontSpec>& font) override
    {
        TextFormatter::setFont(font);
        if (font)
            setLetterWidth(7.2);
    }
};

TEST(TextFormatter, DefaultParagraphStyleAtLetterWidth7_2)
{
    AttributedFormatterHost host(QStringLiteral("Some text\nand more"), screenplayFont());
    LetterWidth72 formatter;
    formatter.setLineSpacing(0.1);
    // Nothing in this test calls setFont(), so attaching has to pass the host's font through the
    // virtual setter for the width of 7.2 to appear.
    formatter.attachToTextView(&host);

    ASSERT_NEAR(formatter.letterWidth(), 7.2, 1e-6);
    const ParagraphStyle style = formatter.defaultParagraphStyle();
    EXPECT_NEAR(style.lineHeightMultiple(), 1.1, 1e-9);
    // Both indents are five letters, 5 × 7.2 = 36, and the tail indent is the same width with a
    // negative sign. The default tab interval is twelve letters, 12 × 7.2 = 86.4.
    EXPECT_NEAR(style.headIndent(), 36, 1e-6);
    EXPECT_NEAR(style.firstLineHeadIndent(), 36, 1e-6);
    EXPECT_NEAR(style.tailIndent(), -36, 1e-6);
    EXPECT_NEAR(style.defaultTabInterval(), 86.4, 1e-6);
    // The first stop is at 14 letters, 14 × 7.2 = 100.8, and the others follow every 7 letters
    // (50.4 points) up to 49 letters, 352.8.
    const QList<qreal> stops = { 100.8, 151.2, 201.6, 252, 302.4, 352.8 };
    ASSERT_EQ(style.tabStops().size(), stops.size());
    for (qsizetype i = 0; i < stops.size(); ++i) {
        EXPECT_NEAR(style.tabStops().at(i).location, stops.at(i), 1e-6);
        EXPECT_EQ(style.tabStops().at(i).alignment, ParagraphStyle::Alignment::Left);
    }
    // Attaching gives it to the view and to every paragraph.
    EXPECT_EQ(host.defaultParagraphStyle(), style);
    EXPECT_EQ(host.paragraphStyleAt(0), style);
    // An index equal to the text length, one past the last character, must give the style too.
    EXPECT_EQ(host.paragraphStyleAt(host.string().size()), style);
}

TEST(TextFormatter, WithoutAFontTheViewGetsCourier17AndNoFontMeansZeroMetrics)
{
    AttributedFormatterHost host(QStringLiteral("x"));
    TextFormatter formatter;
    formatter.attachToTextView(&host);
    // An assertion that stops the test, because the next lines dereference the optional.
    ASSERT_TRUE(formatter.font().has_value());
    EXPECT_EQ(formatter.font()->family(), u"Courier");
    EXPECT_EQ(formatter.font()->pointSize(), 17);
    EXPECT_GT(formatter.letterWidth(), 0);

    // The editor font's "x" is 0.6 em, measured to 1/64 point.
    formatter.setFont(screenplayFont());
    EXPECT_NEAR(formatter.letterWidth(), 7.2, 1.0 / 64);
    // Compared exactly, not with a tolerance: both widths must be computed from the measured
    // letter width, not from the nominal 7.2.
    EXPECT_EQ(formatter.indentWidth(), 5 * formatter.letterWidth());
    EXPECT_EQ(formatter.tabWidth(), 7 * formatter.letterWidth());

    formatter.setFont(std::nullopt);
    EXPECT_EQ(formatter.letterWidth(), 0);
    EXPECT_EQ(formatter.indentWidth(), 0);
    EXPECT_EQ(formatter.tabWidth(), 0);
}

TEST(TextFormatter, ColouringGivesTheTextColourAndMarksDirectives)
{
    AttributedFormatterHost host(QStringLiteral("Before {{TOC}} after {{ bad } }}\n"));
    TextFormatter formatter;
    // Both colours are set before attaching, so the pass that attaching runs already uses them and
    // no separate colouring call is needed.
    formatter.setTextColor(Qt::darkBlue);
    formatter.setMarkupColor(Qt::gray);
    formatter.attachToTextView(&host);

    EXPECT_EQ(colorAt(host, 0), QColor(Qt::darkBlue));
    EXPECT_EQ(colorAt(host, at(host, u"{{TOC"_s)), QColor(Qt::gray));
    // The added 1 picks the second closing brace, at offset 13. The mark-up colour therefore spans
    // 7 to 13, braces included, and the space at 14 is back to the text colour.
    EXPECT_EQ(colorAt(host, at(host, u"}} after"_s) + 1), QColor(Qt::gray));
    EXPECT_EQ(colorAt(host, at(host, u" after"_s)), QColor(Qt::darkBlue));
    // A closing brace inside ends the directive before it starts: no pair, no mark-up.
    EXPECT_EQ(colorAt(host, at(host, u"{{ bad"_s)), QColor(Qt::darkBlue));
}

TEST(TextFormatter, ColourTextInRangeIgnoresEmptyRangesAndMissingColours)
{
    AttributedFormatterHost host(QStringLiteral("abc"));
    TextFormatter formatter;
    // With an invalid text colour the attaching pass writes no foreground attribute. The three
    // calls below are measured against that state, so a colour found afterwards could only come
    // from them.
    formatter.setTextColor(QColor());
    formatter.attachToTextView(&host);
    ASSERT_FALSE(host.attributeAt(Attributes::ForegroundColorKey, 0).isValid());

    formatter.colorTextInRange(Range(1, 0), Qt::red);
    formatter.colorTextInRange(Range::notFound(), Qt::red);
    formatter.colorTextInRange(Range(0, 3), QColor());
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_FALSE(host.attributeAt(Attributes::ForegroundColorKey, i).isValid()) << i;
}

TEST(TextFormatter, DetachingKeepsColoursAndDropsCharacterStyles)
{
    AttributedFormatterHost host(QStringLiteral("Line one\n\nLine two"), screenplayFont());
    TextFormatter formatter;
    formatter.setTextColor(Qt::darkGreen);
    formatter.attachToTextView(&host);
    // The range includes both newlines, so the loop below demands the reset on the empty line as
    // well as on the words.
    const Range all(0, host.string().size());
    // These styles are added after attaching, so it is detachTextView() that has to remove them.
    // The colour checked below comes from the formatter's own pass and must survive.
    host.applyFontTraits(FontSpec::Bold | FontSpec::Italic, all);
    host.addAttribute(Attributes::UnderlineStyleKey, 1, all);
    host.addAttribute(Attributes::StrikethroughStyleKey, 1, all);
    host.addAttribute(FormatterHost::CharacterHighlightKey, QColor(Qt::yellow), all);
    ParagraphStyle centred;
    centred.setAlignment(ParagraphStyle::Alignment::Center);
    host.setParagraphStyle(centred, all);

    formatter.detachTextView();

    EXPECT_EQ(host.delegate(), nullptr);
    EXPECT_EQ(formatter.textView(), nullptr);
    for (qsizetype i = 0; i < all.length; ++i) {
        EXPECT_FALSE(boldAt(host, i)) << i;
        EXPECT_FALSE(italicAt(host, i)) << i;
        EXPECT_EQ(underlineAt(host, i), 0) << i;
        EXPECT_EQ(strikethroughAt(host, i), 0) << i;
        EXPECT_FALSE(host.attributeAt(FormatterHost::CharacterHighlightKey, i).isValid()) << i;
        EXPECT_EQ(host.paragraphStyleAt(i), formatter.defaultParagraphStyle()) << i;
        EXPECT_EQ(colorAt(host, i), QColor(Qt::darkGreen)) << i;
    }
}

TEST(TextFormatter, ReselectionRunsAfterThePassUnlessAtTheEndOrSuppressed)
{
    struct Case {
        const char* name;
        qsizetype caret; // -1: at the end after the edit
        bool suppressed;
        bool reselects;
    };
    const QList<Case> cases = {
        { "caret inside the text", 2, false, true },
        { "caret at the end", -1, false, false },
        { "key event without characters", 2, true, false },
    };
    for (const Case& c : cases) {
        AttributedFormatterHost host(QStringLiteral("abcdef"));
        TextFormatter formatter;
        formatter.attachToTextView(&host);
        // Drains whatever attaching queued, so that the counter below reflects the edit's job
        // alone.
        runDeferredWork();
        // Inserting at 2 leaves text behind the caret, while -1 inserts at 6, the end of "abcdef",
        // where nothing follows it.
        host.replaceCharacters(Range(c.caret < 0 ? 6 : c.caret, 0), QStringLiteral("x"));
        // Set after the edit and before the queue runs, so the flag must still count for work that
        // is already waiting.
        host.setShouldSuppressSelectionAdjustment(c.suppressed);
        const Range selection = host.selectedRange();
        const int before = host.selectionChanges();
        runDeferredWork();
        // Reselecting sets the range the host already has: the counter rises by one while the
        // range stays the same.
        EXPECT_EQ(host.selectionChanges() - before, c.reselects ? 1 : 0) << c.name;
        EXPECT_EQ(host.selectedRange(), selection) << c.name;
    }
}

TEST(TextFormatter, EditingAnEmptyDocumentStylesNothingAndSchedulesNothing)
{
    AttributedFormatterHost host(QStringLiteral("a"));
    TextFormatter formatter;
    formatter.setTextColor(Qt::red);
    formatter.attachToTextView(&host);
    runDeferredWork();
    // Removes the only character, so the pass meets an empty string. The unchanged counter after
    // draining shows that no reselection was left waiting.
    host.replaceCharacters(Range(0, 1), QString());
    EXPECT_TRUE(host.string().isEmpty());
    EXPECT_TRUE(formatter.attributedString().isEmpty());
    const int before = host.selectionChanges();
    runDeferredWork();
    EXPECT_EQ(host.selectionChanges(), before);
}

TEST(TextFormatter, EveryPassIsOneEditingBatch)
{
    AttributedFormatterHost host(QStringLiteral("one\n\ntwo\n\nthree"));
    int depthSeen = 0;
    // A formatter's styling steps run inside the host's batch; the batch is closed afterwards.
    struct Probe : TextFormatter {
        int* seen;
        explicit Probe(int* s)
            : seen(s)
        {
        }
        // Reads the depth right after the base colouring, while the batch must still be open. The
        // cast holds only because this probe is attached to an AttributedFormatterHost.
        void colorize() override
        {
            TextFormatter::colorize();
            *seen = static_cast<AttributedFormatterHost*>(textView())->editingDepth();
        }
    } probe(&depthSeen);
    probe.attachToTextView(&host);
    EXPECT_GE(depthSeen, 1);
    // Clears the value recorded while attaching, so the next check speaks for the edit's own pass.
    depthSeen = 0;
    host.replaceCharacters(Range(5, 0), QStringLiteral("x"));
    EXPECT_GE(depthSeen, 1);
    EXPECT_EQ(host.editingDepth(), 0);
}

// Detaching used to cancel everything waiting on the application's main queue, other windows'
// work included; it must drop only the formatter's own jobs.
TEST(TextFormatter, DetachingDropsOnlyItsOwnPendingWork)
{
    AttributedFormatterHost hostA(QStringLiteral("first window"));
    AttributedFormatterHost hostB(QStringLiteral("second window"));
    TextFormatter formatterA;
    TextFormatter formatterB;
    formatterA.attachToTextView(&hostA);
    formatterB.attachToTextView(&hostB);
    runDeferredWork();

    // Both edits are at the start of the text, so each formatter queues a reselection. The lambda
    // then adds a third job to the same queue that belongs to neither of them.
    hostA.replaceCharacters(Range(0, 0), QStringLiteral("x"));
    hostB.replaceCharacters(Range(0, 0), QStringLiteral("y"));
    bool otherWorkRan = false;
    ASSERT_TRUE(MainQueue::post([&otherWorkRan] { otherWorkRan = true; }));
    const int changesA = hostA.selectionChanges();
    const int changesB = hostB.selectionChanges();

    formatterA.detachTextView();
    runDeferredWork();

    EXPECT_TRUE(otherWorkRan);
    EXPECT_EQ(hostB.selectionChanges(), changesB + 1);
    EXPECT_EQ(hostA.selectionChanges(), changesA);
}

TEST(TextFormatter, PendingWorkOfADestroyedFormatterDoesNothing)
{
    AttributedFormatterHost host(QStringLiteral("some text"));
    auto formatter = std::make_unique<TextFormatter>();
    formatter->attachToTextView(&host);
    host.replaceCharacters(Range(0, 0), QStringLiteral("x"));
    const int changes = host.selectionChanges();
    // Destroys the formatter while its job is still queued. The job must not reach the dead object
    // or the host, and the host must lose its delegate pointer.
    formatter.reset();
    EXPECT_EQ(host.delegate(), nullptr);
    runDeferredWork();
    EXPECT_EQ(host.selectionChanges(), changes);
    host.replaceCharacters(Range(0, 0), QStringLiteral("y")); // no delegate left to call
}

TEST(TextFormatter, AHostDestroyedFirstLeavesTheFormatterDetached)
{
    // Declared outside the block so that it outlives the host, which goes away with a job still
    // queued.
    TextFormatter formatter;
    {
        AttributedFormatterHost host(QStringLiteral("some text"));
        formatter.attachToTextView(&host);
        host.replaceCharacters(Range(0, 0), QStringLiteral("x"));
    }
    EXPECT_EQ(formatter.textView(), nullptr);
    runDeferredWork();
    // Detaching once more with no host left must be harmless.
    formatter.detachTextView();
}
