/*
 * Checks the starting values and descriptions of pages, break locations and placed elements, then
 * how attributed text is cut down to a given size. The cutting tests build text with a fixed line
 * height, so a height converts directly into a number of lines. They take TextMeasurer as the
 * reference: its line ranges tell where a cut may fall, and its fitting length must equal the
 * length of the cut text.
 */
#include "pagination/Page.h"
#include "pagination/PageBreakLocation.h"
#include "pagination/PaginatedElement.h"
#include "platform/AttributedString.h"
#include "platform/TextMeasurer.h"

#include <gtest/gtest.h>

using namespace tw;

using Attributes = AttributedString::Attributes;

namespace {

// Minimum and maximum line height are both 12, so n lines are 12 * n high whatever the font's own
// metrics. The heights used below, such as 11, 24 and 35.9, depend on this.
AttributedString courier(const QString& text)
{
    Attributes attributes;
    attributes.setFont(FontSpec(QStringLiteral("Ledgerline Mono"), 12));
    ParagraphStyle style;
    style.setMinimumLineHeight(12);
    style.setMaximumLineHeight(12);
    attributes.setParagraphStyle(style);
    return AttributedString(text, attributes);
}

} // namespace

TEST(PageModelTest, NewObjects)
{
    const Page page(648);
    EXPECT_EQ(page.maxHeight, 648);
    EXPECT_EQ(page.spaceLeftOnPage, 648);
    EXPECT_EQ(page.pageNumber, u"0");
    EXPECT_TRUE(page.elements.isEmpty());
    EXPECT_TRUE(page.footnotes.isEmpty());
    EXPECT_TRUE(page.directives.isEmpty());
    EXPECT_FALSE(page.pdfPage.has_value());

    const PageBreakLocation location;
    EXPECT_EQ(location.location, 0);
    EXPECT_EQ(location.pageNumber, u"0");

    const auto source = Element::create(ElementType::dialogue, QStringLiteral("Hello."), Range(10, 6));
    const auto placed = PaginatedElement::create(source, QRectF(71, 0, 249, 0));
    EXPECT_EQ(placed->element, source);
    EXPECT_FALSE(placed->continuous);
    EXPECT_TRUE(placed->attributedString.isEmpty());
    EXPECT_TRUE(placed->termAttributedString.isEmpty());
    EXPECT_TRUE(placed->definitionAttributedString.isEmpty());
    EXPECT_TRUE(placed->tableRowCells.isEmpty());
}

TEST(PageModelTest, Descriptions)
{
    // The range is a location and a length: 10, then the 6 characters of the text. The description
    // prints it as {10,6}.
    const auto source = Element::create(ElementType::dialogue, QStringLiteral("Hello."), Range(10, 6));
    const auto placed = PaginatedElement::create(source, QRectF(71, 24, 249, 12));
    placed->attributedString = AttributedString(QStringLiteral("Hello."));
    EXPECT_EQ(placed->description(), u"{71, 24, 249, 12} {10,6} Dialogue Hello.");
    placed->continuous = true;
    EXPECT_EQ(placed->description(), u"{71, 24, 249, 12} [continuous] {10,6} Dialogue Hello.");

    Page page(100);
    page.elements.append(placed);
    // Only containment is checked, so the page may word the rest of its description freely.
    EXPECT_TRUE(page.description().contains(placed->description()));
}

TEST(PageModelTest, ConstrainedBySizeKeepsWholeLines)
{
    const AttributedString text = courier(QStringLiteral("one two three four five six seven eight nine ten"));
    const qreal width = 100;
    const QList<Range> lines = TextMeasurer::lineRanges(text, width);
    // Stops the test here if the text wraps too little: lines.at(1) is read below, and a third
    // line must exist for a two-line cut to leave something out.
    ASSERT_GE(lines.size(), 3);

    EXPECT_TRUE(AttributedString().attributedStringConstrainedBySize(QSizeF(100, 100)).isEmpty());
    // Lower than the first line: nothing, whatever the width.
    EXPECT_TRUE(text.attributedStringConstrainedBySize(QSizeF(1000, 11)).isEmpty());
    EXPECT_TRUE(text.attributedStringConstrainedBySize(QSizeF(10, 11.9)).isEmpty());
    // Its own laid-out size: everything.
    const qreal height = TextMeasurer::boundingHeight(text, width);
    EXPECT_EQ(text.attributedStringConstrainedBySize(QSizeF(width, height)), text);

    // Two lines high: exactly the first two lines, the blank they broke after included.
    const AttributedString two = text.attributedStringConstrainedBySize(QSizeF(width, 24));
    EXPECT_EQ(two.length(), lines.at(1).end());
    EXPECT_TRUE(two.string().endsWith(QLatin1Char(' ')));
    EXPECT_EQ(two, text.attributedSubstring(Range(0, lines.at(1).end())));
    // A third line needs 36, so at 35.9 it is dropped whole and the result is still two lines.
    EXPECT_EQ(text.attributedStringConstrainedBySize(QSizeF(width, 35.9)).length(), lines.at(1).end());

    // The receiver is never changed.
    EXPECT_EQ(text, courier(QStringLiteral("one two three four five six seven eight nine ten")));
}

TEST(PageModelTest, ConstrainedBySizeAgreesWithTheMeasurerAndKeepsCharactersWhole)
{
    // Characters outside the basic plane, a ligature candidate and a long word without a break.
    const AttributedString text = courier(
        QStringLiteral("fi fl \U0001F600\U0001F600 word \U0001F44D\U0001F3FD ") + QString(30, QChar(0x00E9))
        + QStringLiteral(" \U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"));
    for (qreal width : { 20.0, 37.0, 61.0, 90.0 }) {
        const QList<Range> lines = TextMeasurer::lineRanges(text, width);
        // Height 0 has room for no line, 25 for two with 1 left over, and 80 for six with 8 left
        // over.
        for (qreal height : { 0.0, 12.0, 25.0, 48.0, 80.0, 500.0 }) {
            SCOPED_TRACE(QStringLiteral("%1 x %2").arg(width).arg(height).toStdString());
            const AttributedString part = text.attributedStringConstrainedBySize(QSizeF(width, height));
            EXPECT_EQ(part.length(), TextMeasurer::fittingLength(text, QSizeF(width, height)));
            // back() needs a non-empty string. A last unit that is a high surrogate would mean a
            // character stored as two units was cut in half.
            if (!part.isEmpty()) {
                EXPECT_FALSE(part.string().back().isHighSurrogate());
                // The part starts at 0, so its length is also its end position and must equal the
                // end of one of the measured lines.
                bool endsALine = false;
                for (const Range& line : lines)
                    endsALine = endsALine || line.end() == part.length();
                EXPECT_TRUE(endsALine);
            }
        }
    }
}
