#include "PresenterTestSupport.h"

#include "pagination/ElementFormatter.h"
#include "pdf/PDFPresenter.h"
#include "platform/FontResolver.h"
#include "platform/FontSpec.h"
#include "platform/TextMeasurer.h"

#include <gtest/gtest.h>

using namespace tw;

using namespace PresenterTestSupport;

namespace {

// Courier Prime (the stand-in of "Ledgerline Mono") sets every character about 7.2 points wide
// at 12 points, so link positions can be worked out by hand.
constexpr qreal advance = 7.2;

bool monospaceResolves()
{
    return FontResolver::resolveFamily(QStringLiteral("Ledgerline Mono")) == QStringLiteral("Courier Prime");
}

AttributedString::Attributes monospace()
{
    AttributedString::Attributes attributes;
    attributes.setFont(FontSpec(QStringLiteral("Ledgerline Mono"), 12));
    ParagraphStyle style;
    style.setMinimumLineHeight(12);
    style.setMaximumLineHeight(12);
    attributes.setParagraphStyle(style);
    return attributes;
}

// `text` with each [start, length, target] run carrying the link attribute.
AttributedString linked(const QString& text, const QList<std::tuple<qsizetype, qsizetype, QVariant>>& links)
{
    AttributedString result(text, monospace());
    for (const auto& [start, length, target] : links)
        result.addAttribute(ElementFormatter::CustomLinkAttribute, target, Range(start, length));
    return result;
}

} // namespace

TEST(PresenterBase, TextWithoutLinksAddsNoAnnotation)
{
    PDFPrintablePage page;
    PDFPresenter::addAnnotations(
        page, AttributedString(QStringLiteral("No links here."), monospace()), QRectF(72, 600, 468, 12), 0);
    EXPECT_TRUE(page.annotations.isEmpty());
}

TEST(PresenterBase, LinkInsideOneLineSitsOverItsTextMovedByTheOffset)
{
    if (!monospaceResolves())
        GTEST_SKIP() << "Courier Prime is not installed";
    // "See " is 4 characters; the link "the site" 8.
    const AttributedString text
        = linked(QStringLiteral("See the site now."), { { 4, 8, QStringLiteral("https://example.com/a") } });
    const QRectF frame(100, 500, 300, 40);

    for (const qreal offset : { 0.0, 10.0 }) {
        PDFPrintablePage page;
        PDFPresenter::addAnnotations(page, text, frame, offset);
        ASSERT_EQ(page.annotations.size(), 1);
        const PDFLinkAnnotation& annotation = page.annotations.first();
        // The measuring layout pads the line by 5 points; the annotation takes them off again,
        // so it lies over the text as drawn without padding, plus the offset.
        EXPECT_TRUE(near(annotation.bounds, QRectF(100 + 4 * advance + offset, 528, 8 * advance, 12), 0.2))
            << describe(annotation.bounds);
        ASSERT_TRUE(annotation.url.has_value());
        EXPECT_EQ(*annotation.url, QUrl(QStringLiteral("https://example.com/a")));
    }
}

TEST(PresenterBase, WrappedLinkGivesOneAnnotationPerLineWithTheSameURL)
{
    if (!monospaceResolves())
        GTEST_SKIP() << "Courier Prime is not installed";
    // A 154-point frame leaves 144 points (about 20 characters) between the paddings; the first
    // line breaks after "aaaaaaaaaaaaaaa ", so a link over characters 10 to 21 wraps.
    const QString string = QStringLiteral("aaaaaaaaaaaaaaa link wraps here and ends.");
    const AttributedString text = linked(string, { { 10, 12, QStringLiteral("https://example.com/w") } });
    const QRectF frame(50, 400, 154, 60);

    PDFPrintablePage page;
    PDFPresenter::addAnnotations(page, text, frame, 0);
    ASSERT_EQ(page.annotations.size(), 2);
    EXPECT_EQ(page.annotations.at(0).url, page.annotations.at(1).url);
    EXPECT_NEAR(page.annotations.at(0).bounds.y(), 448, 0.05);
    EXPECT_NEAR(page.annotations.at(1).bounds.y(), 436, 0.05);
    EXPECT_NEAR(page.annotations.at(0).bounds.x(), 50 + 10 * advance, 0.2);
    // The second line's part starts at the line's start.
    EXPECT_NEAR(page.annotations.at(1).bounds.x(), 50, 0.05);
}

TEST(PresenterBase, TargetThatIsNotAURLKeepsItsRectanglesWithoutAURL)
{
    for (const QString& target :
        { QStringLiteral("%zz"), QStringLiteral("<chapter two>"), QStringLiteral("a{b}") }) {
        const AttributedString text = linked(QStringLiteral("Go there."), { { 3, 5, target } });
        PDFPrintablePage page;
        PDFPresenter::addAnnotations(page, text, QRectF(72, 600, 468, 12), 0);
        ASSERT_EQ(page.annotations.size(), 1) << target.toStdString();
        EXPECT_FALSE(page.annotations.first().url.has_value()) << target.toStdString();
    }
}

TEST(PresenterBase, RunsAreSplitByTargetAndValuesThatAreNotTextAreSkipped)
{
    const QString a = QStringLiteral("https://a.example");
    const QString b = QStringLiteral("https://b.example");
    // Two adjacent runs with different targets, then two adjacent runs with one target.
    AttributedString text = linked(QStringLiteral("oneTWOthreeFOUR five"),
        { { 0, 3, a }, { 3, 3, b }, { 6, 5, a }, { 11, 4, a }, { 16, 4, QVariant(42) } });
    // A different font on part of the same-target stretch must not split it.
    text.addAttribute(AttributedString::Attributes::UnderlineStyleKey, 1, Range(11, 4));

    PDFPrintablePage page;
    PDFPresenter::addAnnotations(page, text, QRectF(72, 600, 468, 12), 0);
    ASSERT_EQ(page.annotations.size(), 3);
    EXPECT_EQ(page.annotations.at(0).url, QUrl(a));
    EXPECT_EQ(page.annotations.at(1).url, QUrl(b));
    EXPECT_EQ(page.annotations.at(2).url, QUrl(a));
    EXPECT_GT(page.annotations.at(2).bounds.width(), page.annotations.at(1).bounds.width());
}

TEST(PresenterBase, BoundingRectsAreInPageCoordinatesTopDown)
{
    if (!monospaceResolves())
        GTEST_SKIP() << "Courier Prime is not installed";
    const AttributedString text(QStringLiteral("first line\nsecond line"), monospace());
    const QList<QRectF> rects
        = PDFPresenter::boundingRects(text, Range(0, text.length()), QRectF(10, 100, 200, 24));
    ASSERT_EQ(rects.size(), 2);
    // The container's top is the frame's top (124); lines go down from there.
    EXPECT_NEAR(rects.at(0).y(), 112, 0.05);
    EXPECT_NEAR(rects.at(1).y(), 100, 0.05);
    EXPECT_NEAR(rects.at(0).x(), 15, 0.05);
}

TEST(PresenterBase, LinkRectanglesFollowTheLineBreaksOfTheDrawnText)
{
    if (!monospaceResolves())
        GTEST_SKIP() << "Courier Prime is not installed";
    // Drawn at 150 points, "link" still fits the first line; measured 10 points narrower (the
    // padding taken from the frame width) it wrapped to the second line and its annotation
    // marked the wrong words.
    const QString string = QStringLiteral("aaaaaaaaaaaaaaa link and then more words");
    const AttributedString text = linked(string, { { 16, 4, QStringLiteral("https://example.com/l") } });
    const QRectF frame(72, 600, 150, 36);
    ASSERT_EQ(TextMeasurer::lineRanges(text, frame.width()).first().end(), 21);

    PDFPrintablePage page;
    PDFPresenter::addAnnotations(page, text, frame, 0);
    ASSERT_EQ(page.annotations.size(), 1);
    EXPECT_NEAR(page.annotations.first().bounds.y(), 624, 0.05);
    EXPECT_NEAR(page.annotations.first().bounds.x(), 72 + 16 * advance, 0.2);
}
