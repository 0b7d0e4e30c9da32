/*
 * Checks how a number and a unit word become a text such as "1,234,567 words", and that a value of
 * another kind gives nullopt. The locale decides the digit grouping, while the plural is always
 * the unit plus "s", even under a German locale. The formatter carries its unit and the suffix of
 * the last text from call to call.
 */
#include "progress/model/WordCountFormatter.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace WordCountFormatterTests {

TEST(WordCountFormatterTest, WritesTheCountWithItsUnitWord)
{
    // The QVariant values cover int, unsigned, 64-bit and double input; 5000000000 does not fit
    // into 32 bits and would come out wrong if read as an int.
    const struct {
        QString units;
        QVariant value;
        QString text;
    } cases[] = {
        { u"word"_s, 1, u"1 word"_s },
        { u"word"_s, 0, u"0 words"_s },
        { u"word"_s, 1234567, u"1,234,567 words"_s },
        { u"word"_s, qint64(5000000000), u"5,000,000,000 words"_s },
        { u"page"_s, 2, u"2 pages"_s },
        { u"page"_s, 1u, u"1 page"_s },
        // Whole numbers only; the integer part decides the plural.
        { u"word"_s, 2.5, u"2 words"_s },
        { u"word"_s, 0.4, u"0 words"_s },
        // An empty unit still gets its plural "s".
        { QString(), 3, u"3 s"_s },
        // Negative numbers keep the plain negative form.
        { u"word"_s, -3, u"-3"_s },
        { u"word"_s, -1234.0, u"-1,234"_s },
    };
    WordCountFormatter formatter;
    formatter.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString() + " " + c.units.toStdString());
        formatter.setUnits(c.units);
        EXPECT_EQ(formatter.string(c.value), c.text);
    }
}

TEST(WordCountFormatterTest, StartsWithWordsAndKeepsTheLastSuffix)
{
    WordCountFormatter formatter;
    EXPECT_EQ(formatter.units(), u"word"_s);
    formatter.setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(formatter.string(12345), u"12.345 words"_s);
    // string() sets the suffix, so it has to be read after the call it belongs to.
    EXPECT_EQ(formatter.positiveSuffix(), u" words"_s);
    EXPECT_EQ(formatter.string(1), u"1 word"_s);
    EXPECT_EQ(formatter.positiveSuffix(), u" word"_s);
}

TEST(WordCountFormatterTest, AnythingButANumberGivesNothing)
{
    WordCountFormatter formatter;
    // A string is refused even if its text is a number, such as "12".
    for (const QVariant& value : { QVariant(), QVariant(u"12"_s), QVariant(QStringList { u"1"_s }) })
        EXPECT_EQ(formatter.string(value), std::nullopt) << value.typeName();
}

} // namespace WordCountFormatterTests
