/*
 * Walks Scanner over short texts and checks both what each scan returns and where it leaves the
 * position. A scan first passes over the characters to be skipped, then either consumes its match
 * and returns it or fails and leaves the position where it was. Consecutive calls on one scanner
 * therefore depend on each other's position. The number tests are tables of text, value and end
 * location, with a fresh scanner for each row.
 */
#include "platform/Scanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tw;

TEST(ScannerTest, SkipsWhitespaceAndNewlinesByDefault)
{
    Scanner scanner(QStringLiteral(" \n\tINT. HOUSE"));
    EXPECT_EQ(scanner.scanString(u"INT."), QStringLiteral("INT."));
    // Three skipped characters and the four of "INT." make 7.
    EXPECT_EQ(scanner.scanLocation(), 7);
    // The space at 7 is skipped, "HOUS" fills 8 to 11, and the stop string itself is left unread
    // at 12.
    EXPECT_EQ(scanner.scanUpToString(u"E"), QStringLiteral("HOUS"));
    EXPECT_EQ(scanner.scanLocation(), 12);
    EXPECT_FALSE(scanner.isAtEnd());
}

TEST(ScannerTest, AFailedScanMovesNothing)
{
    Scanner scanner(QStringLiteral("  abc"));
    EXPECT_FALSE(scanner.scanString(u"x"));
    EXPECT_FALSE(scanner.scanInt());
    EXPECT_FALSE(scanner.scanCharactersFromSet(CharacterSet::decimalDigits()));
    // After the blanks the stop string comes at once, so there is nothing to collect, and an empty
    // result counts as a failure.
    EXPECT_FALSE(scanner.scanUpToString(u"abc"));
    EXPECT_FALSE(scanner.scanUpToCharactersFromSet(CharacterSet::letters()));
    EXPECT_FALSE(scanner.scanString(u""));
    // The position is 0 and not 2, so a failed scan also takes back the blanks it skipped.
    EXPECT_EQ(scanner.scanLocation(), 0);
}

TEST(ScannerTest, AtEndWhenOnlySkipCharactersRemain)
{
    Scanner scanner(QStringLiteral("x \n\t\u00A0\u2028"));
    ASSERT_TRUE(scanner.scanString(u"x"));
    EXPECT_TRUE(scanner.isAtEnd());
    EXPECT_EQ(scanner.scanLocation(), 1); // isAtEnd does not move
    EXPECT_FALSE(scanner.scanUpToString(u"y"));

    // With no skip set the same blanks become content: the scanner is no longer at its end and
    // returns them.
    scanner.setCharactersToBeSkipped(std::nullopt);
    EXPECT_FALSE(scanner.isAtEnd());
    EXPECT_EQ(scanner.scanUpToString(u"y"), QStringLiteral(" \n\t\u00A0\u2028"));
    EXPECT_TRUE(scanner.isAtEnd());

    EXPECT_TRUE(Scanner(QString()).isAtEnd());
}

TEST(ScannerTest, CustomSkipSetAndCaseSwitch)
{
    // A scene heading behind emphasis marks, scanned the way the heading test does it.
    Scanner scanner(QStringLiteral("**_Int. house"));
    scanner.setCharactersToBeSkipped(CharacterSet::fromCharacters(u"*_+"));
    EXPECT_FALSE(scanner.caseSensitive()); // the platform default
    // The result is the text as it stands in the source, "Int", not the string asked for. Three
    // marks skipped and three letters read give 6.
    EXPECT_EQ(scanner.scanString(u"INT"), QStringLiteral("Int"));
    EXPECT_EQ(scanner.scanLocation(), 6);

    Scanner strict(QStringLiteral("Int. house"));
    strict.setCaseSensitive(true);
    EXPECT_FALSE(strict.scanString(u"INT"));
    // With case respected "HOUSE" never occurs, so the scan runs to the end.
    EXPECT_EQ(strict.scanUpToString(u"HOUSE"), QStringLiteral("Int. house"));

    Scanner loose(QStringLiteral("Int. house"));
    // The blank before the stop string stays in the result, since skipping happens only ahead of a
    // scan.
    EXPECT_EQ(loose.scanUpToString(u"HOUSE"), QStringLiteral("Int. "));
}

TEST(ScannerTest, UpToStringAndSets)
{
    Scanner scanner(QStringLiteral("title: value\nnext"));
    scanner.setCharactersToBeSkipped(std::nullopt);
    EXPECT_EQ(scanner.scanUpToString(u":"), QStringLiteral("title"));
    EXPECT_TRUE(scanner.scanString(u":"));
    // The leading space is kept because skipping was switched off above.
    EXPECT_EQ(scanner.scanUpToCharactersFromSet(CharacterSet::newlines()), QStringLiteral(" value"));
    EXPECT_EQ(scanner.scanCharactersFromSet(CharacterSet::newlines()), QStringLiteral("\n"));
    EXPECT_EQ(scanner.scanUpToString(u":"), QStringLiteral("next")); // no stop string: to the end
    EXPECT_TRUE(scanner.isAtEnd());

    // Characters outside the BMP are tested and consumed whole.
    Scanner emoji(QStringLiteral("\U0001F600\U0001F600x"));
    EXPECT_EQ(emoji.scanCharactersFromSet(CharacterSet::fromCharacters(u"\U0001F600")),
        QStringLiteral("\U0001F600\U0001F600"));
    EXPECT_EQ(emoji.scanLocation(), 4);
}

TEST(ScannerTest, IntegersSaturate)
{
    struct Case {
        QString text;
        std::optional<int> value;
        qsizetype location;
    };
    // A sign counts only with a digit right behind it, so "- 1" fails and stays at 0. A value out
    // of range is held at the nearest limit, yet its digits are all consumed: the row of 23 nines
    // ends at 23. Stopping earlier would leave digits to be read as another number.
    const Case cases[] = {
        { QStringLiteral(" 42x"), 42, 3 }, { QStringLiteral("+7"), 7, 2 },
        { QStringLiteral("-0012"), -12, 5 },
        { QStringLiteral("2147483647"), std::numeric_limits<int>::max(), 10 },
        { QStringLiteral("2147483648"), std::numeric_limits<int>::max(), 10 },
        { QStringLiteral("-2147483648"), std::numeric_limits<int>::min(), 11 },
        { QStringLiteral("-2147483649"), std::numeric_limits<int>::min(), 11 },
        { QStringLiteral("99999999999999999999999 "), std::numeric_limits<int>::max(), 23 },
        { QStringLiteral("-"), std::nullopt, 0 }, { QStringLiteral("- 1"), std::nullopt, 0 },
        { QStringLiteral("x1"), std::nullopt, 0 },
        { QStringLiteral("\u0663"), std::nullopt, 0 }, // only ASCII digits
    };
    for (const Case& c : cases) {
        Scanner scanner(c.text);
        EXPECT_EQ(scanner.scanInt(), c.value) << c.text.toStdString();
        EXPECT_EQ(scanner.scanLocation(), c.location) << c.text.toStdString();
    }
    // The first two values lie one beyond the 64-bit limits and saturate; the third is too large
    // for an int but is returned exactly.
    Scanner wide(QStringLiteral("9223372036854775808 -9223372036854775809 3000000000"));
    EXPECT_EQ(wide.scanInteger(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(wide.scanInteger(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(wide.scanInteger(), 3000000000LL);
}

TEST(ScannerTest, HexIntegers)
{
    struct Case {
        QString text;
        std::optional<quint32> value;
        qsizetype location;
    };
    // The prefix is taken only when a hex digit follows, so "0xg" gives 0 and stops at 1, before
    // the "x". Twelve digits overflow 32 bits and give the maximum with the whole run consumed. A
    // minus sign is not accepted.
    const Case cases[] = {
        { QStringLiteral("FF"), 0xFF, 2 },
        { QStringLiteral("2fAAd1"), 0x2FAAD1, 6 },
        { QStringLiteral("0x1A"), 0x1A, 4 },
        { QStringLiteral("0X1a"), 0x1A, 4 },
        { QStringLiteral("0xg"), 0, 1 }, // the "0" alone
        { QStringLiteral("9Z"), 9, 1 }, // a run whose second character is no digit
        { QStringLiteral("FFFFFFFF"), 0xFFFFFFFFu, 8 },
        { QStringLiteral("123456789ABC"), 0xFFFFFFFFu, 12 },
        { QStringLiteral("ZZ"), std::nullopt, 0 },
        { QStringLiteral("-1"), std::nullopt, 0 },
        { QStringLiteral("x1"), std::nullopt, 0 },
    };
    for (const Case& c : cases) {
        Scanner scanner(c.text);
        EXPECT_EQ(scanner.scanHexInt(), c.value) << c.text.toStdString();
        EXPECT_EQ(scanner.scanLocation(), c.location) << c.text.toStdString();
    }
}

TEST(ScannerTest, Doubles)
{
    struct Case {
        QString text;
        std::optional<double> value;
        qsizetype location;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // An exponent is taken only with digits of its own: "1e+" reads as 1 and stops before the "e",
    // while "2E-2x" is read up to the "x". Too large a value becomes infinity and too small a one
    // zero, and both still count as successful scans that consume the full number.
    const Case cases[] = {
        { QStringLiteral("3.5pt"), 3.5, 3 },
        { QStringLiteral("-.25"), -0.25, 4 },
        { QStringLiteral("+12."), 12.0, 4 },
        { QStringLiteral("1e3"), 1000.0, 3 },
        { QStringLiteral("2E-2x"), 0.02, 4 },
        { QStringLiteral("1e"), 1.0, 1 },
        { QStringLiteral("1e+"), 1.0, 1 },
        { QStringLiteral("1,5"), 1.0, 1 }, // the separator is "." whatever the locale
        { QStringLiteral("1e400"), infinity, 5 },
        { QStringLiteral("-1e400"), -infinity, 6 },
        { QStringLiteral("1e-400"), 0.0, 6 },
        { QStringLiteral("0.000001e-400"), 0.0, 13 },
        { QStringLiteral("."), std::nullopt, 0 },
        { QStringLiteral("-"), std::nullopt, 0 },
        { QStringLiteral("e5"), std::nullopt, 0 },
    };
    for (const Case& c : cases) {
        Scanner scanner(c.text);
        // The comparison is exact, so the scanned value must equal the double the compiler makes
        // of the literal, as for 0.02.
        EXPECT_EQ(scanner.scanDouble(), c.value) << c.text.toStdString();
        EXPECT_EQ(scanner.scanLocation(), c.location) << c.text.toStdString();
    }
}
