/*
 * Pins down which code points belong to the ready-made character sets, and how sets built from
 * strings, ranges, inversion and union behave. Membership checks go through one helper that takes
 * a list of code points expected inside and a list expected outside. The last two tests cover
 * reading a code point out of UTF-16 text and trimming text by a set, where surrogate pairs and
 * pointers into the caller's string matter.
 */
#include "platform/CharacterSet.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace tw;

namespace {

// The lists are samples, so a pass says nothing about code points left out of them. The label
// tells apart the many calls made from one test, and the cast to quint32 makes the failing code
// point print as a hexadecimal number.
void expectMembers(const CharacterSet& set, std::initializer_list<char32_t> in,
    std::initializer_list<char32_t> out, const char* name)
{
    for (char32_t c : in)
        EXPECT_TRUE(set.contains(c)) << name << " should hold U+" << std::hex << quint32(c);
    for (char32_t c : out)
        EXPECT_FALSE(set.contains(c)) << name << " should not hold U+" << std::hex << quint32(c);
}

} // namespace

TEST(CharacterSetTest, NamedSetsAreExact)
{
    expectMembers(CharacterSet::whitespaces(), { U'\t', U' ', 0x00A0, 0x1680, 0x2003, 0x202F, 0x3000 },
        { U'\n', U'\v', U'\f', U'\r', 0x0085, 0x2028, 0x2029, 0x200B, U'a' }, "whitespaces");
    expectMembers(CharacterSet::newlines(), { U'\n', U'\v', U'\f', U'\r', 0x0085, 0x2028, 0x2029 },
        { U'\t', U' ', 0x00A0, 0x001C }, "newlines");
    expectMembers(CharacterSet::whitespacesAndNewlines(),
        { U'\t', U' ', 0x00A0, U'\n', U'\r', 0x0085, 0x2029 }, { U'a', 0x200B, 0x001F },
        "whitespacesAndNewlines");
    expectMembers(CharacterSet::decimalDigits(), { U'0', U'9', 0x0663, 0x1D7CE }, { U'a', 0x00BD, 0x2160 },
        "decimalDigits");
    // U+01C5 is a titlecase letter: it counts as uppercase, not lowercase. U+02B0 is a modifier
    // letter, left out here but held by letters().
    expectMembers(CharacterSet::lowercaseLetters(), { U'a', 0x00DF, 0x00E9, 0x03C3 },
        { U'A', U'1', U':', 0x01C5, 0x02B0 }, "lowercaseLetters");
    expectMembers(CharacterSet::uppercaseLetters(), { U'A', 0x00C9, 0x01C5, 0x1D400 }, { U'a', U'1', U'(' },
        "uppercaseLetters");
    // The combining accent U+0301 counts as a letter, so a decomposed accented letter stays whole.
    expectMembers(CharacterSet::letters(), { U'a', U'Z', 0x0301, 0x4E2D, 0x02B0, 0x10400 },
        { U'1', U' ', U'.', 0x1F600 }, "letters");
    // Wider than letters plus decimal digits: the fraction U+00BD and the Roman numeral U+2160
    // belong here but not to decimalDigits().
    expectMembers(CharacterSet::alphanumerics(), { U'a', U'7', 0x0663, 0x00BD, 0x2160, 0x0301 },
        { U'.', U' ', U'_' }, "alphanumerics");
    // Unicode classes $, + and ^ as symbols, so they stay outside although they are ASCII marks.
    expectMembers(CharacterSet::punctuation(), { U'.', U',', U':', U'_', U'(', 0x2014, 0x00BF, 0x00AB },
        { U'$', U'+', U'^', U'a', U' ' }, "punctuation");
}

TEST(CharacterSetTest, CustomSetsHoldCodePoints)
{
    const CharacterSet set = CharacterSet::fromCharacters(u".-/\u2014\U0001F600");
    expectMembers(
        set, { U'.', U'-', U'/', 0x2014, 0x1F600 }, { U' ', U'a', 0xD83D, 0xDE00, 0x2013 }, "custom");
    EXPECT_FALSE(set.contains(QChar(0xD83D))); // half of a pair is not the pair

    const CharacterSet none = CharacterSet::fromCharacters(u"");
    expectMembers(none, {}, { U'a', 0, 0x10FFFF }, "empty");
    expectMembers(CharacterSet(), {}, { U'a' }, "default");

    // Inversion covers the whole code space up to U+10FFFF, and takes in the lone surrogate that
    // the original set does not hold.
    const CharacterSet notSeparators = set.inverted();
    expectMembers(notSeparators, { U'a', U' ', 0xD83D, 0x10FFFF }, { U'.', 0x2014, 0x1F600 }, "inverted");
    expectMembers(notSeparators.inverted(), { U'.' }, { U'a' }, "inverted twice");

    const CharacterSet separatorsOrBlank = set.united(CharacterSet::fromCharacters(u" "));
    expectMembers(separatorsOrBlank, { U' ', U'.', 0x1F600 }, { U'\t', U'a' }, "united");
    // Both ends belong to the range; g and the backtick are the direct neighbours of f and a.
    expectMembers(CharacterSet::fromRange(U'a', U'f'), { U'a', U'c', U'f' }, { U'g', U'A', U'`' }, "range");
}

TEST(CharacterSetTest, CodePointAtJoinsSurrogatePairs)
{
    // Four UTF-16 units: a at 0, the pair at 1 and 2, and an unpaired high surrogate at 3.
    const QString text = QStringLiteral("a\U0001F600") + QChar(0xD83D);
    int units = 0;
    EXPECT_EQ(CharacterSet::codePointAt(text, 0, &units), U'a');
    EXPECT_EQ(units, 1);
    EXPECT_EQ(CharacterSet::codePointAt(text, 1, &units), char32_t(0x1F600));
    EXPECT_EQ(units, 2);
    EXPECT_EQ(CharacterSet::codePointAt(text, 3, &units), char32_t(0xD83D)); // lone surrogate at the end
    EXPECT_EQ(units, 1);
}

TEST(CharacterSetTest, TrimmedRemovesMembersAtBothEndsOnly)
{
    const CharacterSet blanks = CharacterSet::whitespaces();
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        { QStringLiteral(" \t a b \t"), QStringLiteral("a b") },
        { QStringLiteral("\n a \n"), QStringLiteral("\n a \n") }, // line breaks are no whitespaces
        { QStringLiteral("\u00a0x\u3000"), QStringLiteral("x") },
        { QStringLiteral(" \t "), QString() },
        { QString(), QString() },
    };
    for (const auto& c : cases) {
        // QString compares null and empty as equal, so the all-blank text may give either.
        EXPECT_EQ(blanks.trimmed(c.text), c.expected) << c.text.toStdString();
        // The view form keeps the same characters and points into the text it was given.
        const QStringView view = blanks.trimmed(QStringView(c.text));
        EXPECT_EQ(view.toString(), c.expected) << c.text.toStdString();
        // An empty view is exempt because its data pointer need not lie in the text.
        EXPECT_TRUE(view.isEmpty()
            || (view.data() >= c.text.constData()
                && view.data() + view.size() <= c.text.constData() + c.text.size()));
    }
}
