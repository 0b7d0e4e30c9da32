/*
 * Checks a store that keeps attributes paragraph by paragraph against a plain AttributedString put
 * through the same edits. The first two tests drive both objects in step, once with hand-picked
 * edits and once with 400 seeded random ones, and after each edit expectSameAs compares text,
 * attributes and paragraph layout. The other three look at the store alone: how far a reported run
 * reaches across paragraph borders, which paragraphs a change reports, and whether equal attribute
 * sets share their storage.
 */
#include "text/model/AttributeStore.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace tw;

namespace {

AttributedString::Attributes colour(const char* name)
{
    AttributedString::Attributes attributes;
    attributes.setForegroundColor(QColor(QLatin1String(name)));
    return attributes;
}

// Writes runs as "[location+length colour weight]" for failure messages: six red bold characters
// at the start give "[0+6 #ff0000 bold]", and a run with neither colour nor font gives "[11+1 ]".
// Other attributes are not printed, so a mismatch in a key such as "k" alone has to be looked up
// elsewhere.
std::string describe(const AttributedString& text)
{
    QString out;
    for (const AttributedString::Run& run : text.runs()) {
        out += QStringLiteral("[%1+%2 ").arg(run.range.location).arg(run.range.length);
        if (const auto colour = run.attributes.foregroundColor())
            out += colour->name();
        if (const auto font = run.attributes.font())
            out += font->isBold() ? QStringLiteral(" bold") : QStringLiteral(" plain");
        out += u']';
    }
    return out.toStdString();
}

// The store must read exactly like one attributed string that went through the same edits.
void expectSameAs(const AttributeStore& store, const AttributedString& reference)
{
    // Fatal, because comparing attributes means little once the texts differ. It leaves only this
    // helper, so a caller that must stop too has to wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(store.string(), reference.string());
    const AttributedString whole = store.attributedSubstring(Range(0, store.length()));
    EXPECT_EQ(whole, reference) << describe(whole) << "\n"
                                << describe(reference) << "\n"
                                << store.string().toStdString();
    // A paragraph's length counts its separator, and the last one counts a separator that is not
    // in the text. "ab\ncd" thus has starts 0 and 3, lengths 3 and 3, and a total of 6 for 5
    // characters.
    qsizetype total = 0;
    for (int index = 0; index < store.paragraphCount(); ++index) {
        EXPECT_EQ(store.paragraphStart(index), total);
        total += store.paragraphLength(index);
    }
    EXPECT_EQ(total, store.length() + 1) << "paragraphs cover the text plus the final separator";
}

} // namespace

TEST(AttributeStore, EditsFollowTheInheritanceRuleAcrossParagraphs)
{
    struct Edit {
        const char* name;
        Range range;
        QString text;
    };
    // Each edit runs on the text "alpha\nbeta\n\ngamma" coloured red, green, (none), blue.
    const QList<Edit> edits = {
        { "insert inside a word takes the colour before", Range(2, 0), QStringLiteral("XY") },
        { "insert at the start takes the colour after", Range(0, 0), QStringLiteral("Z") },
        { "a line feed splits a paragraph", Range(8, 0), QStringLiteral("\n") },
        { "deleting a separator joins paragraphs", Range(5, 1), QString() },
        { "replacing across paragraphs takes the first replaced colour", Range(3, 9),
            QStringLiteral("q\nr") },
        { "deleting everything", Range(0, 17), QString() },
        { "inserting several paragraphs at the end", Range(17, 0), QStringLiteral("\nx\n\ny") },
    };
    // Each row gets a fresh pair, so its positions refer to the original 17 characters and not to
    // the outcome of the row before.
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        AttributeStore store;
        store.reset(QStringLiteral("alpha\nbeta\n\ngamma"));
        AttributedString reference(store.string());
        // The red and green ranges take in the separator that ends their paragraph, at 5 and 10.
        // Position 11, the empty paragraph's own separator, stays without a colour, which gives
        // the edits an uncoloured neighbour to meet.
        store.setAttributes(colour("red"), Range(0, 6));
        reference.setAttributes(colour("red"), Range(0, 6));
        store.setAttributes(colour("green"), Range(6, 5));
        reference.setAttributes(colour("green"), Range(6, 5));
        store.setAttributes(colour("blue"), Range(12, 5));
        reference.setAttributes(colour("blue"), Range(12, 5));
        // For the row with Range(3, 9), positions 3 to 11 go, from the "h" of "alpha" through the
        // empty paragraph, and the text becomes "alpq\nrgamma" with the new part red like position
        // 3.
        store.replaceCharacters(edit.range, edit.text);
        reference.replaceCharacters(edit.range, edit.text);
        expectSameAs(store, reference);
    }
}

TEST(AttributeStore, RandomEditsAndAttributesMatchOneAttributedString)
{
    // The fixed seed repeats the same sequence on each run, so a failing step number can be
    // reproduced. Adding, removing or reordering a draw changes all steps after it.
    QRandomGenerator random(25);
    const QStringList pieces = { QStringLiteral("a"), QStringLiteral("\n"), QStringLiteral("word "),
        QStringLiteral("\n\n"), QStringLiteral("x\ny"), QString() };
    const QList<AttributedString::Attributes> styles
        = { colour("red"), colour("blue"), AttributedString::Attributes() };
    AttributeStore store;
    store.reset(QStringLiteral("one\ntwo\n\nthree four\nfive"));
    AttributedString reference(store.string());
    for (int step = 0; step < 400; ++step) {
        const qsizetype length = store.length();
        // bounded() excludes its upper limit, hence the + 1 here and below: start may equal the
        // length, and count may use up what is left. With 10 characters and start 8, count is 0, 1
        // or 2.
        const qsizetype start = random.bounded(int(length + 1));
        const qsizetype count = random.bounded(int(std::min<qsizetype>(length - start, 6) + 1));
        // Half of the steps replace text, and the null piece turns a replacement into a plain
        // deletion. Of the rest, a third set bold, and a third of what then remains change several
        // ranges or remove a key.
        if (random.bounded(2) == 0) {
            const QString& text = pieces[random.bounded(int(pieces.size()))];
            store.replaceCharacters(Range(start, count), text);
            reference.replaceCharacters(Range(start, count), text);
        } else if (random.bounded(3) == 0) {
            store.applyFontTraits(FontSpec::Bold, Range(start, count), FontSpec::defaultFont());
            reference.applyFontTraits(FontSpec::Bold, Range(start, count));
        } else if (random.bounded(3) == 0) {
            // Several ranges in one change: any order, overlapping, across paragraphs.
            QList<Range> ranges;
            // The limit is drawn anew on each pass. The first pass is certain and a fourth is
            // impossible, so the list holds one to three ranges and first() below has something to
            // return.
            for (int range = 0; range < 1 + random.bounded(3); ++range) {
                const qsizetype from = random.bounded(int(length + 1));
                ranges.append(Range(from, random.bounded(int(std::min<qsizetype>(length - from, 8) + 1))));
            }
            const QString key = random.bounded(2) == 0 ? QStringLiteral("k") : QStringLiteral("other");
            if (random.bounded(2) == 0) {
                // The store takes the whole list in one call while the reference goes range by
                // range. Setting the same value twice on an overlap changes nothing, so both must
                // end alike.
                store.addAttribute(key, 1, ranges);
                for (const Range& range : std::as_const(ranges))
                    reference.addAttribute(key, 1, range);
            } else if (random.bounded(2) == 0) {
                store.applyFontTraits(FontSpec::Unbold | FontSpec::Italic, ranges, FontSpec::defaultFont());
                for (const Range& range : std::as_const(ranges))
                    reference.applyFontTraits(FontSpec::Unbold | FontSpec::Italic, range);
            } else {
                store.removeAttribute(key, ranges.first());
                reference.removeAttribute(key, ranges.first());
            }
        } else {
            const auto& style = styles[random.bounded(int(styles.size()))];
            store.addAttributes(style, Range(start, count));
            reference.addAttributes(style, Range(start, count));
        }
        // Stops at the first step where the texts differ, since later positions are drawn from the
        // store's length and could fall outside the reference.
        ASSERT_NO_FATAL_FAILURE(expectSameAs(store, reference)) << "step " << step;
    }
}

TEST(AttributeStore, ReadsMergeEqualRunsAcrossParagraphs)
{
    AttributeStore store;
    store.reset(QStringLiteral("ab\ncd\nef"));
    // Positions 1 to 5 run from "b" through the second separator, so the highlight covers part of
    // the first paragraph and all of the second.
    store.addAttribute(QStringLiteral("TWForcedHighlight"), QColor(Qt::yellow), Range(1, 5));

    Range effective;
    EXPECT_TRUE(store.attribute(QStringLiteral("TWForcedHighlight"), 4, &effective).isValid());
    EXPECT_EQ(effective, Range(1, 5));
    // Position 3 is the start of the second paragraph, yet the range must reach back to 1.
    store.attributesAt(3, &effective);
    EXPECT_EQ(effective, Range(1, 5));

    const auto runs = store.attributeRuns(QStringLiteral("TWForcedHighlight"), Range(0, 8));
    ASSERT_EQ(runs.size(), 3);
    EXPECT_FALSE(runs[0].first.isValid());
    EXPECT_EQ(runs[1].second, Range(1, 5));
    EXPECT_EQ(runs[2].second, Range(6, 2));
}

TEST(AttributeStore, ReportsOnlyTheParagraphsItChanged)
{
    AttributeStore store;
    store.reset(QStringLiteral("p0\np1\np2\np3\np4"));
    // Drops whatever reset() reported, so that the next call tells only of the attribute change.
    store.takeChangedParagraphs();
    store.addAttribute(QStringLiteral("k"), 1, Range(4, 4)); // p1's end to p2's start
    // The pair is the first and last paragraph, both included. Taking it clears it, and (-1, -1)
    // then stands for no change.
    EXPECT_EQ(store.takeChangedParagraphs(), std::make_pair(1, 2));
    EXPECT_EQ(store.takeChangedParagraphs(), std::make_pair(-1, -1));
    // Text inserted at a paragraph's start takes its attributes from the separator before it,
    // so that paragraph counts as touched too.
    store.replaceCharacters(Range(9, 0), QStringLiteral("\nnew"));
    // Position 9 began "p3". The insertion leaves an empty paragraph 3 and "newp3" as paragraph 4,
    // and paragraph 2 holds the separator before them.
    EXPECT_EQ(store.takeChangedParagraphs(), std::make_pair(2, 4));
    // Replaces a character at the start of paragraph 4 without inserting before it, so the
    // paragraph in front is not reported this time.
    store.replaceCharacters(Range(10, 1), QStringLiteral("N"));
    EXPECT_EQ(store.takeChangedParagraphs(), std::make_pair(4, 4));
    EXPECT_EQ(store.paragraphCount(), 6);
}

// Paragraphs styled alike hold one copy of each attribute set between them; what they read does
// not change, and a later change to one paragraph leaves the others as they were.
TEST(AttributeStore, EqualAttributeSetsAreSharedAcrossParagraphs)
{
    AttributeStore store;
    store.reset(QStringLiteral("one\ntwo\nthree"));
    // Builds a new attribute set on each call, so paragraphs 0 and 1 get equal sets that were made
    // separately.
    const auto style = [&store](Range range, const QColor& color) {
        AttributedString::Attributes attributes;
        attributes.setForegroundColor(color);
        attributes.setFont(FontSpec(QStringLiteral("Courier Prime"), 12, true));
        store.setAttributes(attributes, range);
    };
    style(Range(0, 4), Qt::red);
    style(Range(4, 4), Qt::red);
    style(Range(8, 5), Qt::blue);
    // Called on the spot, so the values are read before any sharing takes place.
    const auto before = [&store] {
        QList<AttributedString::Attributes> read;
        for (qsizetype index = 0; index < store.length(); ++index)
            read.append(store.attributesAt(index));
        return read;
    }();
    for (int paragraph = 0; paragraph < store.paragraphCount(); ++paragraph)
        store.shareAttributes(paragraph);

    const auto setOf
        = [&store](int paragraph) { return store.paragraph(paragraph).runs().first().attributes; };
    // isSharedWith() asks whether two containers use the same storage, which equality alone would
    // not show.
    EXPECT_TRUE(setOf(0).values().isSharedWith(setOf(1).values()));
    EXPECT_FALSE(setOf(0).values().isSharedWith(setOf(2).values()));
    for (qsizetype index = 0; index < store.length(); ++index)
        EXPECT_EQ(store.attributesAt(index), before[index]) << index;

    // Leaves out the separator at 3, so paragraph 0 now has two different sets; the removal below
    // covers all four positions.
    store.addAttribute(AttributedString::Attributes::UnderlineStyleKey, 1, Range(0, 3));
    EXPECT_EQ(store.attributesAt(0).underlineStyle(), 1);
    EXPECT_EQ(store.attributesAt(4).underlineStyle(), 0);
    EXPECT_EQ(store.attributesAt(4), before[4]);

    // A change that brings a set back to one in use hands back that very copy, so a paragraph
    // restyled to what it was compares equal without its sets being compared.
    store.removeAttribute(AttributedString::Attributes::UnderlineStyleKey, Range(0, 4));
    EXPECT_TRUE(setOf(0).values().isSharedWith(setOf(1).values()));
    EXPECT_EQ(store.attributesAt(0), before[0]);
}
