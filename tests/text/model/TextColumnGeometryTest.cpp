/*
 * Checks the arithmetic that turns a width choice, a paper name, a font and a view size into a
 * column width, container insets and a caret rectangle. The functions are static and the tests
 * share no state, so their order does not matter. Two tests walk tables of cases, and the last one
 * feeds a measured letter width into the column width.
 */
#include "text/model/TextColumnGeometry.h"

#include <gtest/gtest.h>

using namespace tw;

TEST(TextColumnGeometry, ColumnLettersFollowTheChoiceAndThePaper)
{
    struct Case {
        int index;
        std::optional<QString> paper;
        int letters;
    };
    // For choice 0 the paper name has to match exactly: "iso-a4" gives 79 letters, while "ISO-A4"
    // gives 81, as no paper does. Indexes -1 and 3 lie outside the choices and give a width of 0.
    const QList<Case> cases = {
        { 0, QStringLiteral("iso-a4"), 79 },
        { 0, QStringLiteral("na-letter"), 81 },
        { 0, std::nullopt, 81 },
        { 0, QStringLiteral("ISO-A4"), 81 },
        { 1, QStringLiteral("iso-a4"), 100 },
        { 2, std::nullopt, 125 },
        { 3, std::nullopt, 0 },
        { -1, std::nullopt, 0 },
    };
    for (const Case& test : cases) {
        EXPECT_EQ(TextColumnGeometry::letterCount(test.index, test.paper), test.letters) << test.index;
        EXPECT_DOUBLE_EQ(
            TextColumnGeometry::maxColumnWidth(true, 7.2, test.index, test.paper), 7.2 * test.letters);
    }
    EXPECT_DOUBLE_EQ(TextColumnGeometry::maxColumnWidth(true, std::nullopt, 1, std::nullopt), 1000)
        << "letters are 10 points wide without a font";
    EXPECT_EQ(TextColumnGeometry::maxColumnWidth(false, 7.2, 1, std::nullopt), 0);
}

TEST(TextColumnGeometry, InsetsCentreTheColumnAndNeverGoNegative)
{
    struct Case {
        const char* name;
        qreal frame;
        qreal column;
        bool typewriter;
        std::optional<qreal> visibleHeight;
        std::optional<qreal> fontSize;
        QSizeF inset;
    };
    // The side inset is half the spare width, (1000 - 720) / 2 = 140, but at least the padding: a
    // frame of 740 leaves 10 a side, so 15 is used. The typewriter height is half the visible
    // height plus the padding less half the font size, 250 + 20 - 6 = 264.
    const QList<Case> cases = {
        { "centred column", 1000, 720, false, std::nullopt, std::nullopt, QSizeF(140, 20) },
        { "view narrower than the column", 500, 720, false, std::nullopt, std::nullopt, QSizeF(15, 20) },
        { "column and paddings just fit", 750, 720, false, std::nullopt, std::nullopt, QSizeF(15, 20) },
        { "column fits, paddings do not", 740, 720, false, std::nullopt, std::nullopt, QSizeF(15, 20) },
        { "no column: padding", 500, 0, false, std::nullopt, std::nullopt, QSizeF(15, 20) },
        { "typewriter", 1000, 720, true, 500.0, 12.0, QSizeF(140, 264) },
        { "typewriter without a font", 1000, 720, true, 500.0, std::nullopt, QSizeF(140, 20) },
        { "typewriter without a scroll view", 1000, 720, true, std::nullopt, 12.0, QSizeF(140, 20) },
    };
    for (const Case& test : cases) {
        EXPECT_EQ(TextColumnGeometry::textContainerInset(
                      test.frame, test.column, 15, 20, test.typewriter, test.visibleHeight, test.fontSize),
            test.inset)
            << test.name;
    }
    // A 500-point visible height, a 12-point font and a top padding of 100 give 344.
    EXPECT_EQ(TextColumnGeometry::textContainerInset(800, 0, 20, 100, true, 500.0, 12.0).height(), 344);
}

TEST(TextColumnGeometry, CaretIsCentredOnItsRectangle)
{
    const QRectF caret(100, 40, 1, 17);
    // Half the new width is taken from the left edge, 100 - 1 = 99; top and height stay as they
    // were.
    EXPECT_EQ(TextColumnGeometry::caretFrame(caret, 2), QRectF(99, 40, 2, 17));
    EXPECT_EQ(TextColumnGeometry::caretFrame(caret, 3), QRectF(98, 40, 3, 17)); // 1.5 rounds away from zero
    EXPECT_EQ(TextColumnGeometry::caretCornerRadius(2, true), 1);
    EXPECT_EQ(TextColumnGeometry::caretCornerRadius(2, false), 0);
}

TEST(TextColumnGeometry, CourierLettersMakeTheColumnsOfTheChoices)
{
    // A 12-point fixed-pitch face is 7.2 points a letter: 81 letters make 583.2 points.
    const qreal letter = TextColumnGeometry::letterWidth(FontSpec(QStringLiteral("Courier Prime"), 12));
    EXPECT_NEAR(letter, 7.2, 0.01);
    // An error of 0.01 a letter grows to 0.81 over 81 letters, which the tolerance of 1 still
    // covers.
    EXPECT_NEAR(TextColumnGeometry::maxColumnWidth(true, letter, 0, std::nullopt), 583.2, 1);
    EXPECT_NEAR(TextColumnGeometry::maxColumnWidth(true, letter, 0, QStringLiteral("iso-a4")), 568.8, 1);
}
