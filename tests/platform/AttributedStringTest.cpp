/*
 * Exercises attributed text, meaning a string whose attributes are kept as runs, against
 * hand-worked ranges first and then against randomly generated edits. The small tests fix the
 * rules for merging, inheritance, clamping and enumeration. The random ones compare the runs with
 * a second way of getting the same result: a per-character list, the same edits made singly, or a
 * plain copy of a part. Fixture helpers build attribute sets that are equal by value, and a shared
 * check of the run structure follows most edits. Each random test seeds its own generator, so no
 * state passes between tests.
 */
#include "platform/AttributedString.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace tw;

using Attributes = AttributedString::Attributes;

namespace {

// Each call builds a new set with the same family and size, so two calls with equal flags give
// separate objects that must still compare equal.
Attributes fontAttributes(bool bold, bool italic = false)
{
    Attributes attributes;
    attributes.setFont(FontSpec(QStringLiteral("Ledgerline Mono"), 12, bold, italic));
    return attributes;
}

// Uses a key given as a plain string, not one of the typed setters, so the tests also cover
// attributes without a dedicated accessor. The random test removes this same key by name.
Attributes custom(const QString& value)
{
    Attributes attributes;
    attributes.setValue(QStringLiteral("CustomLinkAttribute"), value);
    return attributes;
}

// Every run must be non-empty, cover the text without gaps and differ from its neighbour.
void expectWellFormed(const AttributedString& text)
{
    const QList<AttributedString::Run> runs = text.runs();
    // Holds where the next run has to start. A gap or an overlap shows up as a mismatch with the
    // run's location, and an empty text passes with no runs because 0 equals its length.
    qsizetype next = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs.at(i).range.location, next);
        EXPECT_GT(runs.at(i).range.length, 0);
        next = runs.at(i).range.end();
        // By now next has moved to the end of run i, so the failure message gives the end of the
        // second of the two equal runs, not the border between them.
        if (i > 0) {
            EXPECT_FALSE(runs.at(i).attributes == runs.at(i - 1).attributes) << "unmerged runs at " << next;
        }
    }
    EXPECT_EQ(next, text.length());
}

} // namespace

TEST(AttributedStringTest, AdjacentEqualAttributesMergeIntoOneRun)
{
    AttributedString text(QStringLiteral("abcdefgh"));
    text.setAttributes(fontAttributes(true), Range(0, 3));
    // A value built separately but equal must merge: attribute values compare by value.
    text.setAttributes(fontAttributes(true), Range(3, 3));
    // Characters 0 to 5 form the bold run and 6 to 7 the run without attributes. Plain text counts
    // as a run too, which is why the answer is 2 and not 1.
    ASSERT_EQ(text.runs().size(), 2);
    Range effective;
    EXPECT_EQ(text.attributesAt(4, &effective), fontAttributes(true));
    EXPECT_EQ(effective, Range(0, 6));
    EXPECT_TRUE(text.attributesAt(6, &effective).isEmpty());
    EXPECT_EQ(effective, Range(6, 2));

    // Without its font the first run equals the empty set of the second, so both must collapse
    // into one and the text must equal one that never had attributes.
    text.removeAttribute(Attributes::FontKey, Range(0, 8));
    EXPECT_EQ(text.runs().size(), 1);
    EXPECT_EQ(text, AttributedString(QStringLiteral("abcdefgh")));
}

TEST(AttributedStringTest, AttributeEffectiveRangeSpansRunsThatDifferElsewhere)
{
    AttributedString text(QStringLiteral("link text here"), custom(QStringLiteral("http://a")));
    // Underlining "text" splits the 14 characters into runs 0-4, 5-8 and 9-13, all of them still
    // carrying the link.
    text.addAttribute(Attributes::UnderlineStyleKey, 1, Range(5, 4));
    Range effective;
    // The effective range here belongs to one key, not to the run: the link has the same value in
    // all three runs, so index 6 reports the whole text although its own run is only (5, 4).
    EXPECT_EQ(text.attribute(QStringLiteral("CustomLinkAttribute"), 6, &effective).toString(),
        QStringLiteral("http://a"));
    EXPECT_EQ(effective, Range(0, 14));
    EXPECT_EQ(text.attribute(Attributes::UnderlineStyleKey, 6, &effective).toInt(), 1);
    EXPECT_EQ(effective, Range(5, 4));
    // A missing value has an extent as well: the underline is absent from 0 up to the run that
    // starts at 5.
    EXPECT_FALSE(text.attribute(Attributes::UnderlineStyleKey, 0, &effective).isValid());
    EXPECT_EQ(effective, Range(0, 5));
    // Index 14 is one past the last character. The lookup must overwrite the range left by the
    // previous call with a not-found one, so a caller never reads a stale range.
    EXPECT_FALSE(text.attribute(Attributes::UnderlineStyleKey, 14, &effective).isValid());
    EXPECT_TRUE(effective.isNotFound());
}

TEST(AttributedStringTest, InsertedAndReplacingTextInheritsByPlatformRule)
{
    // "ab" linked, "cd" bold, "ef" italic.
    AttributedString base(QStringLiteral("abcdef"), custom(QStringLiteral("target")));
    // Setting replaces the whole set, so "cd" and "ef" lose the link given at construction. The
    // expected values below therefore hold a font alone.
    base.setAttributes(fontAttributes(true), Range(2, 2));
    base.setAttributes(fontAttributes(false, true), Range(4, 2));

    struct Case {
        const char* name;
        Range range;
        Attributes expected;
    };
    // Each range lies where its possible sources differ. Range(3, 2), for example, covers the bold
    // "d" and the italic "e", so a bold result proves that the first replaced character decides.
    const Case cases[] = {
        { "replacement takes the first replaced character", Range(3, 2), fontAttributes(true) },
        { "insertion takes the character before", Range(4, 0), fontAttributes(true) },
        { "insertion at the end takes the last character", Range(6, 0), fontAttributes(false, true) },
        { "insertion at the start takes the character after", Range(0, 0), custom(QStringLiteral("target")) },
        { "replacing everything takes the first character", Range(0, 6), custom(QStringLiteral("target")) },
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh copy, since the ranges are only right for the unedited
        // "abcdef".
        AttributedString text = base;
        text.replaceCharacters(c.range, QStringLiteral("XY"));
        // "XY" ends up at the location and the one after it, and both characters must have
        // inherited the same set.
        EXPECT_EQ(text.attributesAt(c.range.location), c.expected) << c.name;
        EXPECT_EQ(text.attributesAt(c.range.location + 1), c.expected) << c.name;
        expectWellFormed(text);
    }

    // With no character before or after to inherit from, inserted text gets no attributes.
    AttributedString empty;
    empty.replaceCharacters(Range(0, 0), QStringLiteral("new"));
    EXPECT_EQ(empty, AttributedString(QStringLiteral("new")));
    EXPECT_TRUE(empty.attributesAt(0).isEmpty());
}

TEST(AttributedStringTest, AttributedReplacementKeepsItsOwnAttributesAndMerges)
{
    AttributedString text(QStringLiteral("one two three"), fontAttributes(false));
    text.replaceCharacters(Range(4, 3), AttributedString(QStringLiteral("2"), fontAttributes(true)));
    EXPECT_EQ(text.string(), QStringLiteral("one 2 three"));
    // The bold "2" sits between "one " and " three". The outer parts are equal but not adjacent,
    // so they stay separate runs.
    EXPECT_EQ(text.runs().size(), 3);
    EXPECT_EQ(text.attributesAt(4), fontAttributes(true));

    // Deleting the bold middle leaves two equal neighbours, which merge.
    text.deleteCharacters(Range(4, 1));
    EXPECT_EQ(text, AttributedString(QStringLiteral("one  three"), fontAttributes(false)));

    // The appended "!" matches the run before it and joins it, while the inserted ">" differs from
    // what follows. That leaves two runs: (0, 1) and (1, 11).
    text.append(QStringLiteral("!"), fontAttributes(false));
    text.insert(0, AttributedString(QStringLiteral(">"), custom(QStringLiteral("x"))));
    EXPECT_EQ(text.string(), QStringLiteral(">one  three!"));
    EXPECT_EQ(text.runs().size(), 2);
    expectWellFormed(text);
}

TEST(AttributedStringTest, SubstringEqualityAndClamping)
{
    AttributedString text(QStringLiteral("abcdef"));
    text.setAttributes(fontAttributes(true), Range(1, 3));
    // Bold covers "bcd", so the cut "cde" starts inside that run. The runs of the result are
    // counted from its own start: (0, 2) for "cd" and (2, 1) for "e".
    const AttributedString middle = text.attributedSubstring(Range(2, 3));
    EXPECT_EQ(middle.string(), QStringLiteral("cde"));
    ASSERT_EQ(middle.runs().size(), 2);
    EXPECT_EQ(middle.runs().at(0).range, Range(0, 2));
    EXPECT_EQ(middle.runs().at(1).range, Range(2, 1));

    AttributedString other(QStringLiteral("cde"));
    // The characters match and only the attributes differ, so equality has to take both into
    // account.
    EXPECT_NE(middle, other);
    other.setAttributes(fontAttributes(true), Range(0, 2));
    EXPECT_EQ(middle, other);

    // Ranges beyond the text are cut to it; a not-found range selects nothing.
    EXPECT_EQ(text.attributedSubstring(Range(4, 100)).string(), QStringLiteral("ef"));
    EXPECT_TRUE(text.attributedSubstring(Range(10, 2)).isEmpty());
    AttributedString copy = text;
    copy.addAttribute(Attributes::UnderlineStyleKey, 1, Range::notFound());
    copy.replaceCharacters(Range::notFound(), QString());
    EXPECT_EQ(copy, text);
    // Range(-3, 5) ends before index 2. Cutting it to the text leaves (0, 2), so "b" loses its
    // font and "c" keeps it; moving the start to 0 but keeping the length 5 would clear "c" too.
    copy.setAttributes(Attributes(), Range(-3, 5));
    EXPECT_TRUE(copy.attributesAt(1).isEmpty());
    EXPECT_FALSE(copy.attributesAt(2).isEmpty());
    EXPECT_TRUE(text.attributesAt(-1).isEmpty());
}

TEST(AttributedStringTest, ReverseEnumerationAllowsEditsAtTheCurrentRun)
{
    AttributedString text(QStringLiteral("aa bb cc"));
    text.addAttribute(Attributes::UnderlineStyleKey, 1, Range(3, 2));
    QList<Range> seen;
    // Going backwards lets the callback change the length of the current run: "bb" grows by two
    // characters, but the only range still to visit, (0, 3), lies before it and keeps its
    // position.
    text.enumerateAttribute(
        Attributes::UnderlineStyleKey, Range(0, text.length()),
        [&](const QVariant& value, Range range, bool&) {
            seen.append(range);
            if (value.isValid())
                text.replaceCharacters(range, QStringLiteral("BBBB"));
        },
        AttributedString::Direction::Reverse);
    EXPECT_EQ(seen, (QList<Range> { Range(5, 3), Range(3, 2), Range(0, 3) }));
    EXPECT_EQ(text.string(), QStringLiteral("aa BBBB cc"));
    // Plain replacement text inherits from the first replaced character, so the underline reaches
    // the last "B" at index 6.
    EXPECT_EQ(text.attribute(Attributes::UnderlineStyleKey, 6).toInt(), 1);

    // The text now has three runs, so a count of 1 shows that setting stop ends the enumeration
    // after the current call.
    int calls = 0;
    text.enumerateAttributes(Range(0, text.length()), [&](const Attributes&, Range, bool& stop) {
        ++calls;
        stop = true;
    });
    EXPECT_EQ(calls, 1);
}

TEST(AttributedStringTest, FontTraitsChangeFontsAndDefaultTheMissingOnes)
{
    AttributedString text(QStringLiteral("plain serif"));
    text.setAttributes(fontAttributes(false), Range(6, 5));
    // The range covers both "plain ", which has no font, and "serif", which has one. A missing
    // font is taken as the default font before the traits are applied, so the first part gains a
    // font attribute.
    text.applyFontTraits(FontSpec::Bold | FontSpec::Italic, Range(0, text.length()));
    EXPECT_EQ(
        *text.attributesAt(0).font(), FontSpec::defaultFont().withTraits(FontSpec::Bold | FontSpec::Italic));
    EXPECT_EQ(*text.attributesAt(6).font(), FontSpec(QStringLiteral("Ledgerline Mono"), 12, true, true));

    // Unbold clears one trait only; the italic set by the previous call must survive.
    text.applyFontTraits(FontSpec::Unbold, Range(6, 5));
    EXPECT_FALSE(text.attributesAt(6).font()->isBold());
    EXPECT_TRUE(text.attributesAt(6).font()->isItalic());
}

TEST(AttributedStringTest, TypedAttributesRoundTrip)
{
    Attributes attributes;
    ParagraphStyle style;
    style.setAlignment(ParagraphStyle::Alignment::Center);
    attributes.setParagraphStyle(style);
    attributes.setForegroundColor(QColor(Qt::blue));
    attributes.setBackgroundColor(QColor(0xfc, 0xff, 0x26));
    attributes.setUnderlineStyle(1);
    attributes.setStrikethroughStyle(1);
    attributes.setLink(QUrl(QStringLiteral("https://example.org")));
    EXPECT_EQ(attributes.paragraphStyle()->alignment(), ParagraphStyle::Alignment::Center);
    EXPECT_EQ(*attributes.foregroundColor(), QColor(Qt::blue));
    EXPECT_EQ(attributes.backgroundColor()->name(), QStringLiteral("#fcff26"));
    EXPECT_EQ(attributes.underlineStyle(), 1);
    EXPECT_EQ(attributes.strikethroughStyle(), 1);
    EXPECT_EQ(attributes.link(), QUrl(QStringLiteral("https://example.org")));
    // Attributes that were never set read back as empty, not as a default value.
    EXPECT_FALSE(attributes.font());
    EXPECT_FALSE(attributes.underlineColor());

    // Paragraph styles have to compare by content: one changed indent makes the two sets unequal,
    // and putting back the first style makes them equal again.
    ParagraphStyle other = style;
    other.setHeadIndent(1);
    Attributes changed = attributes;
    changed.setParagraphStyle(other);
    EXPECT_FALSE(changed == attributes);
    changed.setParagraphStyle(style);
    EXPECT_TRUE(changed == attributes);

    // An attachment is a text of one object replacement character that carries the image as an
    // attribute, so it has a position and can be edited like any other character.
    const AttributedString image = AttributedString::fromAttachment(QImage(4, 3, QImage::Format_ARGB32));
    EXPECT_EQ(image.string(), QString(QChar::ObjectReplacementCharacter));
    EXPECT_EQ(image.attributesAt(0).attachment()->size(), QSize(4, 3));
}

// Random edits checked against a model that stores attributes per character: catches runs that
// drift, overlap or stay unmerged after any sequence of operations.
TEST(AttributedStringTest, RandomEditsMatchPerCharacterModel)
{
    std::mt19937 random(20240611);
    const Attributes palette[] = { Attributes(), fontAttributes(true), fontAttributes(false, true),
        custom(QStringLiteral("a")), custom(QStringLiteral("b")) };
    // Gives a number from 0 to n - 1. n must be above zero, which is why callers add 1 to lengths
    // that can be 0.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };

    AttributedString text;
    QString modelText;
    std::vector<Attributes> model;
    for (int step = 0; step < 2000; ++step) {
        const qsizetype length = modelText.size();
        // The location may equal the length, so inserting at the end is covered, and the span is
        // limited to what follows it. These ranges never leave the text, which the model's
        // iterators rely on.
        const qsizetype location = pick(int(length) + 1);
        const qsizetype span = pick(int(length - location) + 1);
        const Attributes& attributes = palette[pick(5)];
        switch (pick(5)) {
        case 0: { // plain replacement, inheriting
            const QString insert = QString(pick(4), QChar(u'a' + pick(26)));
            // The inherited set must be read before the model is changed, as the erase below
            // removes the character it comes from. The order is first replaced, then the one
            // before, then the one after, and nothing for an empty text.
            Attributes inherited;
            if (span > 0)
                inherited = model[location];
            else if (location > 0)
                inherited = model[location - 1];
            else if (length > 0)
                inherited = model[0];
            text.replaceCharacters(Range(location, span), insert);
            modelText.replace(location, span, insert);
            model.erase(model.begin() + location, model.begin() + location + span);
            model.insert(model.begin() + location, insert.size(), inherited);
            break;
        }
        // Here the new characters bring their own set, so the model inserts that one whatever
        // surrounds the range. An empty insert turns the step into a deletion.
        case 1: { // attributed replacement
            const QString insert = QString(pick(4), QChar(u'A' + pick(26)));
            text.replaceCharacters(Range(location, span), AttributedString(insert, attributes));
            modelText.replace(location, span, insert);
            model.erase(model.begin() + location, model.begin() + location + span);
            model.insert(model.begin() + location, insert.size(), attributes);
            break;
        }
        case 2:
            text.setAttributes(attributes, Range(location, span));
            for (qsizetype i = location; i < location + span; ++i)
                model[i] = attributes;
            break;
        // Adding is modelled by merging into each character's set, unlike the plain assignment
        // used for setting above.
        case 3:
            text.addAttributes(attributes, Range(location, span));
            for (qsizetype i = location; i < location + span; ++i)
                model[i].merge(attributes);
            break;
        default:
            text.removeAttribute(QStringLiteral("CustomLinkAttribute"), Range(location, span));
            for (qsizetype i = location; i < location + span; ++i)
                model[i].remove(QStringLiteral("CustomLinkAttribute"));
            break;
        }
        // A fatal check ends the test at the first difference, because later steps would only
        // build on a state that has already diverged.
        ASSERT_EQ(text.string(), modelText) << "step " << step;
        for (qsizetype i = 0; i < modelText.size(); ++i)
            ASSERT_TRUE(text.attributesAt(i) == model[i]) << "step " << step << " index " << i;
        expectWellFormed(text);
        if (modelText.size() > 40) { // keep the text short so that edits hit run boundaries often
            text.deleteCharacters(Range(0, 20));
            modelText.remove(0, 20);
            model.erase(model.begin(), model.begin() + 20);
        }
    }
}

// Edits made all at once must leave exactly what the same edits made one at a time, from the
// last to the first, leave: the same text and the same (merged) runs.
TEST(AttributedStringTest, BatchEditsMatchTheSameEditsOneByOne)
{
    std::mt19937 random(20261214);
    const Attributes palette[] = { Attributes(), fontAttributes(true), fontAttributes(false, true),
        custom(QStringLiteral("a")), custom(QStringLiteral("b")) };
    auto pick = [&](int n) { return int(random() % unsigned(n)); };

    for (int round = 0; round < 300; ++round) {
        AttributedString original;
        // Gives one to eight pieces of one to five characters each, so the text is never empty.
        // Neighbouring pieces may draw the same attributes and then merge.
        for (int piece = pick(8); piece >= 0; --piece)
            original.append(QString(pick(5) + 1, QChar(u'a' + pick(26))), palette[pick(5)]);
        // Disjoint ranges in text order, empty ones included.
        QList<Range> ranges;
        // Length and gap can both be 0, so two empty ranges may share a location. Going from last
        // to first, the later insertion is made first and the earlier one lands in front of it, so
        // the batch must keep list order there.
        for (qsizetype at = pick(3); at < original.length(); at += pick(4)) {
            const qsizetype length = std::min<qsizetype>(pick(4), original.length() - at);
            ranges.append(Range(at, length));
            at += length;
        }
        // Deletion gets the ranges in random order, since its result must not depend on how the
        // list is sorted.
        QList<Range> shuffled = ranges;
        std::shuffle(shuffled.begin(), shuffled.end(), random);

        AttributedString deleted = original;
        deleted.deleteCharacters(shuffled);
        AttributedString deletedOneByOne = original;
        // Working from the end keeps the remaining ranges valid. Deleting (1, 2) before (5, 1)
        // would move the latter's character to index 3.
        for (qsizetype i = ranges.size() - 1; i >= 0; --i)
            deletedOneByOne.deleteCharacters(ranges.at(i));
        ASSERT_EQ(deleted, deletedOneByOne) << "round " << round;
        expectWellFormed(deleted);

        QList<AttributedString::Replacement> replacements;
        for (const Range& range : ranges)
            replacements.append(
                { range, AttributedString(QString(pick(3), QChar(u'A' + pick(26))), palette[pick(5)]) });
        AttributedString replacedOneByOne = original;
        for (qsizetype i = replacements.size() - 1; i >= 0; --i)
            replacedOneByOne.replaceCharacters(replacements.at(i).range, replacements.at(i).string);
        AttributedString replaced = original;
        replaced.replaceCharacters(replacements);
        ASSERT_EQ(replaced, replacedOneByOne) << "round " << round;
        expectWellFormed(replaced);

        // Overlapping ranges change each character once.
        const QList<Range> overlapping = shuffled + QList<Range> { Range(pick(5), pick(9)) };
        AttributedString changed = original;
        changed.applyFontTraits(FontSpec::Bold, overlapping);
        AttributedString changedOneByOne = original;
        // Visits each character once and changes it if at least one range contains it, however
        // many do.
        for (qsizetype i = 0; i < original.length(); ++i) {
            if (std::any_of(overlapping.cbegin(), overlapping.cend(), [i](Range r) { return r.contains(i); }))
                changedOneByOne.applyFontTraits(FontSpec::Bold, Range(i, 1));
        }
        ASSERT_EQ(changed, changedOneByOne) << "round " << round;
        expectWellFormed(changed);
    }
}

// A rest taken with tail() shares the text's characters and runs, yet must read, compare and
// change exactly like a copy of that part, also when taken from another rest.
TEST(AttributedStringTest, TailsReadAndChangeLikeCopiesOfTheirPart)
{
    std::mt19937 random(20261214);
    const Attributes palette[] = { Attributes(), fontAttributes(true), fontAttributes(false, true),
        custom(QStringLiteral("a")), custom(QStringLiteral("b")) };
    auto pick = [&](int n) { return int(random() % unsigned(n)); };

    for (int round = 0; round < 20; ++round) {
        const qsizetype length = 120 + pick(80);
        AttributedString text(QString(length, u'x'));
        // Forty short, overlapping settings leave many small runs, so cuts often fall inside one.
        // Ranges that pass the end are cut to the text.
        for (int i = 0; i < 40; ++i)
            text.setAttributes(palette[pick(5)], Range(pick(int(length)), 1 + pick(10)));
        const AttributedString original = text;

        AttributedString rest = text;
        qsizetype offset = 0;
        while (!rest.isEmpty()) {
            // The cut goes from 0 to a third of the rest plus 1. That 1 lets a rest of one
            // character be used up, so the loop can end, and a cut of 0 tests a rest equal to its
            // source.
            const qsizetype cut = pick(int(rest.length() / 3) + 2);
            const AttributedString next = rest.tail(cut);
            offset = std::min(offset + cut, length);
            // The copy is always taken from the full text at the summed offset, so an error that
            // builds up over a chain of rests cannot hide in both sides.
            const AttributedString copy = original.attributedSubstring(Range(offset, length - offset));
            ASSERT_EQ(next.string(), copy.string()) << "round " << round << " offset " << offset;
            // Compared both ways round, because the two sides store their runs differently and
            // either may be the left operand.
            ASSERT_TRUE(next == copy && copy == next) << "round " << round << " offset " << offset;
            expectWellFormed(next);
            for (qsizetype i = 0; i < next.length(); i += 7) {
                Range nextRun;
                Range copyRun;
                // Run ranges count from the start of the rest. When a cut at 12 falls in a run
                // covering 10 to 14, both sides must report (0, 3).
                ASSERT_TRUE(next.attributesAt(i, &nextRun) == copy.attributesAt(i, &copyRun));
                ASSERT_EQ(nextRun, copyRun) << "round " << round << " offset " << offset << " at " << i;
            }
            // Checks the attributes against the full text from the offset on. On the last pass the
            // rest is empty and the offset equals the length, which must still count as a match.
            EXPECT_TRUE(next.hasAttributesOf(original, offset));
            EXPECT_TRUE(copy.hasAttributesOf(original, offset));

            if (!next.isEmpty()) {
                // Changing the rest leaves the text it came from, and other rests, as they were.
                AttributedString changed = next;
                changed.addAttributes(custom(QStringLiteral("z")), Range(0, 1));
                // "z" is not in the palette, so the first character is certain to differ from the
                // original.
                EXPECT_FALSE(changed.hasAttributesOf(original, offset));
                changed.append(QStringLiteral("!"), custom(QStringLiteral("y")));
                AttributedString expected = copy;
                expected.addAttributes(custom(QStringLiteral("z")), Range(0, 1));
                expected.append(QStringLiteral("!"), custom(QStringLiteral("y")));
                ASSERT_TRUE(changed == expected) << "round " << round << " offset " << offset;
                expectWellFormed(changed);
                ASSERT_TRUE(next == copy);
                ASSERT_TRUE(text == original);
            }
            // The next cut is taken from this rest and not from the full text, so offsets have to
            // add up over several levels.
            rest = next;
        }
    }
}
