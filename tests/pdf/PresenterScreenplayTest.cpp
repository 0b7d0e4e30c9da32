/*
 * Paginates a Fountain screenplay with the Screenplay page metrics and the PDF presenters, then
 * compares the paginator's laid-out pages with the printed pages made from them. The printed list
 * holds one page more than the laid-out list, because the title page comes first, so laid-out page
 * i is printed page i + 1 throughout. The tests look at page numbers and decorations, at the marks
 * left where a speech is split, and at whether measured body text arrives unchanged. Each test
 * paginates afresh and shares no state with the others.
 */
#include "PresenterTestSupport.h"
#include "pagination/PaginatorFixtures.h"
#include "support/TestSupport.h"

#include "documents/TemplateController.h"
#include "pdf/PDFPresenters.h"

#include <QFile>
#include <algorithm>

#include <gtest/gtest.h>

using namespace tw;

using namespace PresenterTestSupport;

namespace {

// The screenplay fixture paginated with the Screenplay stylesheet and the PDF presenters.
std::unique_ptr<Paginator> paginateScreenplay()
{
    // A failed open is recorded with EXPECT because ASSERT macros need a function returning void,
    // and this one returns the paginator.
    QFile file(TestSupport::dataPath(QStringLiteral("pdf/presenters/screenplay.fountain")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    auto paginator
        = std::make_unique<Paginator>(PaginatorFixtures::parse(text, ParsedDocumentType::fountain));
    // Metrics and presenters have to be in place before paginate(), which lays out and prints with
    // them.
    paginator->setPageMetrics(PaginatorFixtures::withApplicationSettings(
        TemplateController::pageMetricsForTemplateType(TemplateType::Screenplay)));
    paginator->setPresenters(std::make_shared<PDFPresenters>());
    paginator->paginate();
    return paginator;
}

} // namespace

TEST(PresenterScreenplay, TitlePageThenOneBodyPagePerLaidOutPage)
{
    const std::unique_ptr<Paginator> paginator = paginateScreenplay();
    const QList<PDFPrintablePagePtr>& printed = paginator->printedPages();
    // Two laid-out pages are the least that can show numbering moving on from one body page to the
    // next.
    ASSERT_GE(paginator->pages().size(), 2);
    ASSERT_EQ(printed.size(), paginator->pages().size() + 1);

    const PDFPrintablePage& title = *printed.first();
    // The title page is numbered "0" and has no watermark, although the body pages carry one.
    EXPECT_EQ(title.pageNumber, QStringLiteral("0"));
    EXPECT_FALSE(title.watermark.has_value());
    const QStringList titleTexts = texts(title);
    // The list lookup compares whole strings, so each of these must be a text item of its own.
    // "Rights" and "All reserved" therefore have to arrive as two items.
    for (const char16_t* expected : { u"Harbour Lights", u"Written by", u"A. Writer", u"After a ballad",
             u"1 May 2026", u"agent@example.com", u"Rights", u"All reserved" })
        EXPECT_TRUE(titleTexts.contains(QString::fromUtf16(expected)))
            << QString::fromUtf16(expected).toStdString();

    for (qsizetype index = 0; index < paginator->pages().size(); ++index)
        EXPECT_EQ(printed.at(index + 1)->pageNumber, paginator->pages().at(index)->pageNumber);
}

TEST(PresenterScreenplay, DecorationsSceneNumbersAndContinuations)
{
    const std::unique_ptr<Paginator> paginator = paginateScreenplay();
    const QList<PDFPrintablePagePtr>& printed = paginator->printedPages();
    const qsizetype count = paginator->pages().size();
    ASSERT_EQ(printed.size(), count + 1);
    const PageMetrics& metrics = *paginator->pageMetrics();

    QStringList all;
    for (qsizetype index = 1; index < printed.size(); ++index) {
        const PDFPrintablePage& page = *printed.at(index);
        const QStringList pageTexts = texts(page);
        all += pageTexts;
        const QString number = page.pageNumber;
        // The total is the number of laid-out pages, without the title page: with 3 laid-out
        // pages, the one numbered 2 must read "HARBOUR LIGHTS 2/3".
        EXPECT_TRUE(pageTexts.contains(QStringLiteral("HARBOUR LIGHTS %1/%2").arg(number).arg(count)))
            << index;
        EXPECT_TRUE(pageTexts.contains(QStringLiteral("Draft page %1").arg(number))) << index;
        EXPECT_EQ(page.watermark, QStringLiteral("CONFIDENTIAL"));
    }

    // Scene numbers in both margins, level with their heading.
    const PDFPrintablePage& first = *printed.at(1);
    QList<PDFPrintableObjectPtr> numbers;
    PDFPrintableObjectPtr heading;
    for (const PDFPrintableObjectPtr& object : first.objects) {
        if (!object->attributedString)
            continue;
        // The scene number is matched exactly and gathered in a list, since it is expected twice,
        // while the heading needs only its opening words.
        if (object->attributedString->string() == u"12A")
            numbers.append(object);
        else if (object->attributedString->string().startsWith(QStringLiteral("INT. LIGHTHOUSE")))
            heading = object;
    }
    ASSERT_TRUE(heading);
    ASSERT_EQ(numbers.size(), 2);
    // The left number starts midway between 36 points and the left margin, so a margin of 72 would
    // put it at (72 + 36) * 0.5 = 54. The right one starts where the right margin begins.
    EXPECT_NEAR(numbers.at(0)->frame.x(), (metrics.margins.left() + 36) * 0.5, 0.01);
    EXPECT_NEAR(numbers.at(1)->frame.x(), metrics.pageSize.width() - metrics.margins.right(), 0.01);
    EXPECT_NEAR(numbers.at(0)->frame.y(), heading->frame.y(), 0.01);
    EXPECT_NEAR(numbers.at(1)->frame.y(), heading->frame.y(), 0.01);

    // The long speech runs over a page break.
    qsizetype more = 0;
    qsizetype continued = 0;
    for (const QString& text : std::as_const(all)) {
        // One break inside one speech gives one mark of each kind. The continuation mark is
        // matched as an ending, so other text may stand before it in the same item.
        more += text.trimmed() == u"(MORE)" ? 1 : 0;
        continued += text.endsWith(Paginator::ContinuedString) ? 1 : 0;
    }
    EXPECT_EQ(more, 1);
    EXPECT_EQ(continued, 1);

    // Every frame lies on the page.
    for (qsizetype index = 1; index < printed.size(); ++index) {
        for (const PDFPrintableObjectPtr& object : printed.at(index)->objects) {
            EXPECT_GE(object->frame.y(), 0) << index;
            EXPECT_LE(object->frame.y() + object->frame.height(), metrics.pageSize.height()) << index;
        }
    }
}

// Body text reaches the printed page as pagination measured it, so drawing need not lay it out
// again; a record is only ever handed on with the text and width it was made for.
TEST(PresenterScreenplay, BodyTextIsHandedOnAsMeasured)
{
    const std::unique_ptr<Paginator> paginator = paginateScreenplay();
    const QList<PDFPrintablePagePtr>& printed = paginator->printedPages();
    ASSERT_EQ(printed.size(), paginator->pages().size() + 1);
    qsizetype speechesAndAction = 0;
    for (qsizetype index = 0; index < paginator->pages().size(); ++index) {
        const PDFPrintablePage& page = *printed.at(index + 1);
        for (const PDFPrintableObjectPtr& object : page.objects) {
            // Objects without a record are passed over here; the second loop catches body text
            // that should have had one.
            if (object->textDrawing) {
                ASSERT_TRUE(object->attributedString);
                EXPECT_TRUE(object->textDrawing->matches(*object->attributedString, object->frame.width()));
            }
        }
        for (const PaginatedElementPtr& element : paginator->pages().at(index)->elements) {
            // Only action and dialogue with text are held to this rule; page entries with no
            // source element are skipped too.
            if (!element->element
                || !element->element->isTypeOf({ ElementType::action, ElementType::dialogue })
                || element->attributedString.isEmpty())
                continue;
            ++speechesAndAction;
            const bool drawnAsMeasured = std::any_of(
                page.objects.cbegin(), page.objects.cend(), [&](const PDFPrintableObjectPtr& object) {
                    // The first condition keeps two missing records from counting as equal. The
                    // text must match as well, so the record and its string have to come from the
                    // same element.
                    return object->textDrawing && object->textDrawing == element->textDrawing
                        && object->attributedString == element->attributedString;
                });
            EXPECT_TRUE(drawnAsMeasured) << qPrintable(element->attributedString.string());
        }
    }
    // Guards against a pass in which the loops found next to nothing to compare.
    EXPECT_GT(speechesAndAction, 5);
}
