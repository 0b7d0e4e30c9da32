/*
 * Builds printed pages in memory, has TWPDFDocument render them through a paginator and compares
 * the result with what went in. Data runs from textPage() or includedPage() into
 * paginatorWithPages(), through rendered() to writePDF(), and the written file is read back with
 * qpdf and the Poppler tools. Rendering has to come before writing, since the file is made from
 * the rendered pages. Where a test also looks at the document in memory, it does so before asking
 * for a tool, so that part runs on a machine without them.
 */
#include "PDFRenderTestSupport.h"

#include "pdf/PDFFinisher.h"
#include "pdf/PDFPrintableObject.h"
#include "pdf/PDFPrintablePage.h"
#include "pdf/TWPDFDocument.h"
#include "pdf/TWPDFPage.h"
#include "platform/AttributedString.h"
#include "platform/FontSpec.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <cmath>

using namespace tw;

using namespace PDFRenderTestSupport;
using namespace Qt::StringLiterals;

namespace {

AttributedString courier(const QString& text)
{
    AttributedString::Attributes attributes;
    attributes.setFont(FontSpec(u"Courier"_s, 12));
    return AttributedString(text, attributes);
}

// One Courier item in a frame with y upwards: on a page 792 points high it lies between 152 and
// 192 points below the top edge. The links are handed over as they are, and need not lie over the
// text.
PDFPrintablePagePtr textPage(const QString& text, const QList<PDFLinkAnnotation>& links = {})
{
    auto page = std::make_shared<PDFPrintablePage>();
    page->objects.append(std::make_shared<PDFPrintableObject>(QRectF(72, 600, 400, 40), courier(text)));
    page->annotations = links;
    return page;
}

// A printed page that stands for a page of another PDF; `index` counts from 0. Its watermark and
// link are there as decoys: neither may turn up in the output, because an included page is copied
// as it is.
PDFPrintablePagePtr includedPage(const QString& path, int index)
{
    auto page = std::make_shared<PDFPrintablePage>();
    page->pdfPage = PDFPageReference { path, index };
    page->watermark = u"NOT ON INCLUDED PAGES"_s;
    page->annotations.append(PDFLinkAnnotation { QRectF(10, 10, 50, 20), QUrl(u"https://example.com/"_s) });
    return page;
}

// A two-page PDF of its own size (300 by 400 points), as a document might include it.
QString writeIncludedPDF(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(u"included.pdf"_s);
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so the text position below is in points,
    // counted from the top left corner.
    writer.setResolution(72);
    // ExactMatch keeps the size at 300 by 400 points instead of letting Qt settle on a similar
    // standard paper. The size differs from the template's, which lets the tests see whose size a
    // page has.
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(300, 400), QPageSize::Point, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    QPainter painter(&writer);
    painter.setFont(QFont(u"Liberation Sans"_s, 14));
    painter.drawText(QPointF(40, 100), u"INCLUDED FIRST"_s);
    writer.newPage();
    painter.drawText(QPointF(40, 100), u"INCLUDED SECOND"_s);
    // Ending the painter finishes the PDF, so the file is complete when its path is returned.
    painter.end();
    return path;
}

// Callers may pass a temporary paginator. It lives until this function has returned, and
// afterwards the rendered pages are enough to write the file.
std::shared_ptr<TWPDFDocument> rendered(const std::shared_ptr<Paginator>& paginator)
{
    auto pdf = std::make_shared<TWPDFDocument>(paginator);
    pdf->renderDocumentPages();
    return pdf;
}

// Returns the path even if writing failed; the failure is recorded here with the error's own text,
// and later checks on the file fail as well.
QString writePDF(const QTemporaryDir& dir, const TWPDFDocument& pdf, const QString& name = u"out.pdf"_s)
{
    const QString path = dir.filePath(name);
    Error error;
    EXPECT_TRUE(pdf.write(path, &error)) << qPrintable(error.localizedDescription);
    return path;
}

// A /MediaBox holds two corners, so [0 0 612 792] gives 612 by 792. A page without a proper box
// adds an invalid size instead of being left out, which keeps list positions equal to page
// positions.
QList<QSizeF> pageSizes(const QpdfObjects& objects)
{
    QList<QSizeF> sizes;
    for (const QJsonObject& page : objects.pages()) {
        const QJsonArray box = objects.resolve(page.value(u"/MediaBox"_s)).toArray();
        sizes.append(box.size() == 4 ? QSizeF(box.at(2).toDouble() - box.at(0).toDouble(),
                         box.at(3).toDouble() - box.at(1).toDouble())
                                     : QSizeF());
    }
    return sizes;
}

// `pageNumber` counts from 1, unlike the positions in pages() and the index of an included page.
QString pageText(const QString& path, int pageNumber)
{
    const ToolResult result = runTool(u"pdftotext"_s,
        { u"-f"_s, QString::number(pageNumber), u"-l"_s, QString::number(pageNumber), path, u"-"_s });
    return QString::fromUtf8(result.output);
}

} // namespace

// Having nothing to print is not an error: the document has no pages, its progress ends at 0 of 0,
// and writing still succeeds with a file that qpdf accepts.
TEST(PDFRender, PaginatorWithoutPrintedPagesGivesAnEmptyValidPDF)
{
    const auto paginator = paginatorWithPages({});
    const auto pdf = rendered(paginator);
    EXPECT_EQ(pdf->pageCount(), 0);
    EXPECT_EQ(pdf->progress()->totalUnitCount(), 0);
    EXPECT_EQ(pdf->progress()->completedUnitCount(), 0);

    QTemporaryDir dir;
    const QString path = writePDF(dir, *pdf);
    if (!hasTool(u"qpdf"_s))
        GTEST_SKIP() << "qpdf is not installed";
    EXPECT_EQ(runTool(u"qpdf"_s, { u"--check"_s, path }).exitCode, 0);
    EXPECT_TRUE(QpdfObjects(path).pages().isEmpty());
}

TEST(PDFRender, ReleasedPaginatorRendersNothing)
{
    auto paginator = paginatorWithPages({ textPage(u"ONE"_s) });
    TWPDFDocument pdf(paginator);
    // Gives up the test's only reference before rendering. The document must not keep the
    // paginator alive itself; if it did, the page would still be rendered and the count below
    // would be 1.
    paginator.reset();
    pdf.renderDocumentPages();
    EXPECT_EQ(pdf.pageCount(), 0);
}

TEST(PDFRender, PagesFollowPrintedPagesAtTheTemplateSize)
{
    // The last size has fractions of a point, so rounding the page size to whole points anywhere
    // on the way into the file shows up against the tolerance of 0.001.
    for (const QSizeF& paper : { QSizeF(612, 792), QSizeF(595, 842), QSizeF(595.3, 841.9) }) {
        SCOPED_TRACE(qPrintable(u"%1 x %2"_s.arg(paper.width()).arg(paper.height())));
        const auto paginator = paginatorWithPages(
            { textPage(u"TITLE PAGE"_s), textPage(u"BODY ONE"_s), textPage(u"BODY TWO"_s) }, paper);
        const auto pdf = rendered(paginator);
        ASSERT_EQ(pdf->pageCount(), 3);
        EXPECT_EQ(pdf->progress()->completedUnitCount(), 3);
        for (const TWPDFDocument::Page& page : pdf->pages()) {
            ASSERT_TRUE(page.page);
            // The five page boxes must agree, starting at the origin with the full paper size, so
            // that there is no hidden crop or bleed.
            for (const auto box : { TWPDFPage::DisplayBox::Media, TWPDFPage::DisplayBox::Crop,
                     TWPDFPage::DisplayBox::Bleed, TWPDFPage::DisplayBox::Trim, TWPDFPage::DisplayBox::Art })
                EXPECT_EQ(page.page->bounds(box), QRectF(QPointF(0, 0), paper));
            EXPECT_EQ(page.page->margins(), QMarginsF(72, 72, 72, 72));
        }

        QTemporaryDir dir;
        const QString path = writePDF(dir, *pdf);
        if (!hasTool(u"qpdf"_s) || !hasTool(u"pdftotext"_s))
            GTEST_SKIP() << "qpdf or pdftotext is not installed";
        EXPECT_EQ(runTool(u"qpdf"_s, { u"--check"_s, path }).exitCode, 0);
        const QList<QSizeF> sizes = pageSizes(QpdfObjects(path));
        ASSERT_EQ(sizes.size(), 3);
        for (const QSizeF& size : sizes) {
            EXPECT_NEAR(size.width(), paper.width(), 0.001);
            EXPECT_NEAR(size.height(), paper.height(), 0.001);
        }
        EXPECT_TRUE(pageText(path, 1).contains(u"TITLE PAGE"_s));
        EXPECT_TRUE(pageText(path, 2).contains(u"BODY ONE"_s));
        EXPECT_TRUE(pageText(path, 3).contains(u"BODY TWO"_s));
    }
}

// Looks at the file twice, first at the raw dictionary and then at what pdfinfo makes of it, to
// show that the creator is the only information written: no title, author, producer or dates.
TEST(PDFRender, InformationDictionaryNamesOnlyTheCreator)
{
    const auto pdf = rendered(paginatorWithPages({ textPage(u"TEXT"_s) }));
    EXPECT_EQ(pdf->documentAttributes(), QVariantMap({ { u"Creator"_s, u"Tarnwick PDF Writer v2.0"_s } }));
    QTemporaryDir dir;
    const QString path = writePDF(dir, *pdf);
    if (!hasTool(u"qpdf"_s) || !hasTool(u"pdfinfo"_s))
        GTEST_SKIP() << "qpdf or pdfinfo is not installed";

    const QpdfObjects objects(path);
    const QJsonObject info = objects.dictionary(objects.trailer().value(u"/Info"_s));
    EXPECT_EQ(info.keys(), QStringList { u"/Creator"_s });
    // "u:" is qpdf's mark for a text string in its JSON and not part of the value in the PDF.
    EXPECT_EQ(info.value(u"/Creator"_s).toString(), u"u:Tarnwick PDF Writer v2.0"_s);
    // An XMP metadata stream hangs on the document catalog and could carry the same details past
    // the information dictionary, so it must be absent too.
    EXPECT_FALSE(objects.dictionary(objects.trailer().value(u"/Root"_s)).contains(u"/Metadata"_s));

    const QString report = QString::fromUtf8(runTool(u"pdfinfo"_s, { path }).output);
    // The multiline option lets ^ and $ match at the ends of a line inside the report, not just at
    // the ends of the whole text.
    EXPECT_TRUE(report.contains(QRegularExpression(
        u"^Creator:\\s+Tarnwick PDF Writer v2\\.0$"_s, QRegularExpression::MultilineOption)));
    for (const QString& key :
        { u"Producer:"_s, u"CreationDate:"_s, u"ModDate:"_s, u"Title:"_s, u"Author:"_s })
        EXPECT_FALSE(report.contains(key)) << qPrintable(key);
}

// Web and mail targets get a URI action; the other targets keep their rectangle but do nothing
// when clicked. The first address holds parentheses and a backslash, which have a meaning of their
// own inside PDF strings, and a space: the file must show %5C and %20 while the parentheses stay.
TEST(PDFRender, LinkAnnotationsSitAtTheirBoundsAndOnlySafeTargetsAct)
{
    struct Case {
        std::optional<QUrl> url;
        std::optional<QString> expectedURI; // none: an annotation without an action
    };
    const QList<Case> cases = {
        { QUrl(u"https://example.com/a(b)\\c?q=1 2"_s), u"u:https://example.com/a(b)%5Cc?q=1%202"_s },
        { QUrl(u"http://example.com/"_s), u"u:http://example.com/"_s },
        { QUrl(u"mailto:someone@example.com"_s), u"u:mailto:someone@example.com"_s },
        { QUrl(u"javascript:app.alert(1)"_s), std::nullopt },
        { QUrl(u"file:///etc/passwd"_s), std::nullopt },
        { QUrl(u"data:text/html,hi"_s), std::nullopt },
        { QUrl(u"relative/path"_s), std::nullopt },
        { std::nullopt, std::nullopt },
    };
    QList<PDFLinkAnnotation> links;
    // Gives each link different bounds, so that swapped annotations are noticed. For i = 2 the
    // left edge is 69, the lower edge 560.5 and the right edge 189.25; the fractions would reveal
    // rounding.
    for (qsizetype i = 0; i < cases.size(); ++i)
        links.append(PDFLinkAnnotation { QRectF(67 + i, 600.5 - 20 * i, 120.25, 14), cases.at(i).url });
    const auto pdf = rendered(paginatorWithPages({ textPage(u"LINKS"_s, links), textPage(u"NO LINKS"_s) }));
    // The page in memory still holds the whole list, including links whose targets are turned
    // down. That choice shows only in the written file.
    ASSERT_EQ(pdf->pages().at(0).page->annotations(), links);

    QTemporaryDir dir;
    const QString path = writePDF(dir, *pdf);
    if (!hasTool(u"qpdf"_s))
        GTEST_SKIP() << "qpdf is not installed";
    EXPECT_EQ(runTool(u"qpdf"_s, { u"--check"_s, path }).exitCode, 0);
    const QpdfObjects objects(path);
    const QList<QJsonObject> pages = objects.pages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_FALSE(pages.at(1).contains(u"/Annots"_s));
    const QJsonArray annotations = objects.resolve(pages.at(0).value(u"/Annots"_s)).toArray();
    // One annotation for each link, in the order given, which is what allows the loop below to
    // pair them by index.
    ASSERT_EQ(annotations.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject annotation = objects.dictionary(annotations.at(i));
        EXPECT_EQ(annotation.value(u"/Subtype"_s).toString(), u"/Link"_s);
        const QJsonArray rect = objects.resolve(annotation.value(u"/Rect"_s)).toArray();
        const QRectF bounds = links.at(i).bounds;
        ASSERT_EQ(rect.size(), 4);
        EXPECT_NEAR(rect.at(0).toDouble(), bounds.left(), 0.001);
        // Link bounds have y upwards, so top() is the lower edge and belongs in the second place
        // of /Rect, where PDF expects the lower left corner's y.
        EXPECT_NEAR(rect.at(1).toDouble(), bounds.top(), 0.001);
        EXPECT_NEAR(rect.at(2).toDouble(), bounds.right(), 0.001);
        EXPECT_NEAR(rect.at(3).toDouble(), bounds.bottom(), 0.001);
        const QJsonObject action = objects.dictionary(annotation.value(u"/A"_s));
        if (cases.at(i).expectedURI) {
            EXPECT_EQ(action.value(u"/S"_s).toString(), u"/URI"_s);
            EXPECT_EQ(action.value(u"/URI"_s).toString(), *cases.at(i).expectedURI);
        } else {
            EXPECT_FALSE(annotation.contains(u"/A"_s));
        }
    }
}

// The included pages are asked for in reverse order between two ordinary ones. This shows that the
// index decides which page is copied, and that copied and drawn pages mix without losing the
// order.
TEST(PDFRender, IncludedPagesAreCopiedUnchangedWithTheirOwnSize)
{
    QTemporaryDir dir;
    const QString included = writeIncludedPDF(dir);
    const auto pdf = rendered(paginatorWithPages({ textPage(u"BODY ONE"_s), includedPage(included, 1),
        includedPage(included, 0), textPage(u"BODY TWO"_s) }));
    ASSERT_EQ(pdf->pageCount(), 4);
    // An included page has no drawing in memory, just the path and index of its source.
    EXPECT_FALSE(pdf->pages().at(1).page);
    EXPECT_EQ(pdf->pages().at(1).includedPage, (PDFPageReference { included, 1 }));

    const QString path = writePDF(dir, *pdf);
    if (!hasTool(u"qpdf"_s) || !hasTool(u"pdftotext"_s))
        GTEST_SKIP() << "qpdf or pdftotext is not installed";
    EXPECT_EQ(runTool(u"qpdf"_s, { u"--check"_s, path }).exitCode, 0);
    const QpdfObjects objects(path);
    EXPECT_EQ(pageSizes(objects), (QList<QSizeF> { { 612, 792 }, { 300, 400 }, { 300, 400 }, { 612, 792 } }));
    // The included page keeps its own (empty) annotations; the printed page's link is not added.
    EXPECT_TRUE(objects.resolve(objects.pages().at(1).value(u"/Annots"_s)).toArray().isEmpty());
    const QString second = pageText(path, 2);
    EXPECT_TRUE(second.contains(u"INCLUDED SECOND"_s));
    EXPECT_FALSE(second.contains(u"NOT ON INCLUDED"_s));
    EXPECT_TRUE(pageText(path, 3).contains(u"INCLUDED FIRST"_s));
    EXPECT_TRUE(pageText(path, 4).contains(u"BODY TWO"_s));
}

// Covers four ways an included page can be missing: content that is not a PDF, no file at all, an
// index just past the last page and a negative index. All of them must lead to the same error
// code.
TEST(PDFRender, UnreadableIncludedPDFGivesAnErrorNamingTheFile)
{
    QTemporaryDir dir;
    const QString garbage = writeTemporary(dir, u"broken.pdf"_s, "this is not a PDF at all");
    const QString included = writeIncludedPDF(dir);
    const QList<PDFPageReference> references = {
        { garbage, 0 },
        { dir.filePath(u"missing.pdf"_s), 0 },
        { included, 2 }, // the file has two pages
        { included, -1 },
    };
    for (const PDFPageReference& reference : references) {
        SCOPED_TRACE(qPrintable(reference.filePath));
        // Rendering raises no error here; the trouble is reported when the file is made. An
        // ordinary page comes first, and it must not be saved alone.
        const auto pdf = rendered(paginatorWithPages(
            { textPage(u"BODY"_s), includedPage(reference.filePath, reference.pageIndex) }));
        Error error;
        EXPECT_FALSE(pdf->dataRepresentation(&error));
        EXPECT_EQ(error.domain, TWPDFDocument::errorDomain());
        EXPECT_EQ(error.code, TWPDFDocument::IncludedPDFUnreadable);
        EXPECT_TRUE(error.localizedDescription.contains(QFileInfo(reference.filePath).fileName()));
        // Called without an error object, which is optional, and the failed write must leave no
        // file behind.
        EXPECT_FALSE(pdf->write(dir.filePath(u"never.pdf"_s)));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"never.pdf"_s)));
    }
}

// Checks the layout by its numbers first and then that the drawn letters can be read back from the
// file.
TEST(PDFRender, WatermarkIsCentredOnTheDiagonalAndExtractable)
{
    const TWPDFPage::WatermarkLayout letter = TWPDFPage::watermarkLayout(u"DRAFT"_s, QSizeF(612, 792));
    // The diagonal of 612 by 792 is 1000.9 points; less 72 that is 928.9. The angle is the slope
    // of the diagonal, atan(792 / 612) = 52.3 degrees, and the centre is half the page, 306 by
    // 396.
    EXPECT_NEAR(letter.width, 928.9, 0.1);
    EXPECT_NEAR(letter.angleDegrees, 52.3, 0.1);
    EXPECT_NEAR(letter.frame.center().x(), 306, 0.001);
    EXPECT_NEAR(letter.frame.center().y(), 396, 0.001);
    EXPECT_TRUE(letter.text.attributesAt(0).font()->isBold());
    EXPECT_EQ(letter.text.attributesAt(0).font()->pointSize(), 92);
    EXPECT_NEAR(letter.text.attributesAt(0).foregroundColor()->alphaF(), 0.1, 0.01);

    const TWPDFPage::WatermarkLayout empty = TWPDFPage::watermarkLayout(QString(), QSizeF(612, 792));
    EXPECT_TRUE(empty.text.isEmpty());

    // A long watermark wraps inside the diagonal and stays centred.
    const TWPDFPage::WatermarkLayout longer = TWPDFPage::watermarkLayout(
        u"CONFIDENTIAL DRAFT FOR THE PRODUCTION OFFICE ONLY"_s, QSizeF(612, 792));
    // More than one and a half times the height of the single line means that the text took at
    // least two lines.
    EXPECT_GT(longer.textHeight, letter.textHeight * 1.5);
    EXPECT_NEAR(longer.frame.center().y(), 396, 0.001);

    auto page = textPage(u"BODY"_s);
    page->watermark = u"CONFIDENTIAL"_s;
    const auto pdf = rendered(paginatorWithPages({ page }));
    QTemporaryDir dir;
    const QString path = writePDF(dir, *pdf);
    if (!hasTool(u"pdftotext"_s))
        GTEST_SKIP() << "pdftotext is not installed";
    QString text = QString::fromUtf8(runTool(u"pdftotext"_s, { u"-raw"_s, path, u"-"_s }).output);
    // Letters along a slope come out of pdftotext broken up by white space, so that is removed
    // before the search.
    text.remove(QRegularExpression(u"\\s"_s));
    EXPECT_TRUE(text.contains(u"CONFIDENTIAL"_s)) << qPrintable(text);
}

// Draws the same page repeatedly, to an image and into two files. Drawing must leave the item's
// text and its attached picture as they were, or the second result would lack the picture.
TEST(PDFRender, ItemsDrawInPageSpaceAndAPageDrawnTwiceKeepsItsImages)
{
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    AttributedString text = AttributedString::fromAttachment(picture);
    text.append(courier(u" caption"_s));
    // The reference copy, compared after each pass with the text held by the item.
    const AttributedString original = text;
    // Frames are y-up: this item sits in the upper part of the page.
    auto item = std::make_shared<PDFPrintableObject>(QRectF(100, 600, 50, 50), text);
    auto background = std::make_shared<PDFPrintableObject>(QRectF(300, 100, 40, 40), QColor(Qt::blue));
    auto printed = std::make_shared<PDFPrintablePage>();
    printed->objects = { item, background };
    const auto pdf = rendered(paginatorWithPages({ printed }));
    const std::shared_ptr<TWPDFPage> page = pdf->pages().at(0).page;
    ASSERT_TRUE(page);
    EXPECT_EQ(page->printableObjects().at(0), item) << "the page shares its items";

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        QImage canvas(612, 792, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        page->draw(painter);
        painter.end();
        // Image rows count downwards, so a point 625 above the page's lower edge is row 167. It is
        // the middle of the item's frame, which reaches from 600 to 650.
        EXPECT_EQ(canvas.pixelColor(125, 792 - 625), QColor(Qt::red));
        // The mirror image of the point above. It would be red if the page were drawn upside down.
        EXPECT_EQ(canvas.pixelColor(125, 625), QColor(Qt::white));
        // Row 672 is 120 points above the lower edge, the middle of the blue frame from 100 to
        // 140.
        EXPECT_EQ(canvas.pixelColor(320, 792 - 120), QColor(Qt::blue));
        EXPECT_EQ(*item->attributedString, original);
    }

    // The same holds for the written file, drawn fresh by a second document over the same pages.
    QTemporaryDir dir;
    const QString first = writePDF(dir, *pdf, u"first.pdf"_s);
    const QString second = writePDF(dir, *rendered(paginatorWithPages({ printed })), u"second.pdf"_s);
    if (!hasTool(u"pdfimages"_s))
        GTEST_SKIP() << "pdfimages is not installed";
    // If the first document had used up the picture, the second file's listing would have its two
    // header lines and nothing more.
    for (const QString& path : { first, second }) {
        const QString list = QString::fromUtf8(runTool(u"pdfimages"_s, { u"-list"_s, path }).output);
        EXPECT_GE(list.count(u'\n'), 3) << qPrintable(list); // two header lines and one image
    }
}

TEST(PDFRender, OnlyWebAndMailTargetsAreSafe)
{
    for (const auto& [text, safe] : QList<std::pair<QString, bool>> {
             { u"https://example.com"_s, true },
             { u"HTTP://EXAMPLE.COM/x"_s, true },
             { u"mailto:a@example.com"_s, true },
             { u"https://"_s, false },
             { u"javascript:alert(1)"_s, false },
             { u"JavaScript:alert(1)"_s, false },
             { u"file:///tmp/x"_s, false },
             { u"data:,x"_s, false },
             { u"ftp://example.com"_s, false },
             { u"chapter-two"_s, false },
             { QString(), false },
         }) {
        EXPECT_EQ(PDFFinisher::isSafeLinkURL(QUrl(text)), safe) << qPrintable(text);
    }
}

TEST(PDFRender, LongDocumentsKeepTheirPageOrderLinksAndIncludedPages)
{
    // Long enough to be drawn in several runs, with a link and an included page near the end.
    QTemporaryDir dir;
    const QString included = writeIncludedPDF(dir);
    QList<PDFPrintablePagePtr> pages;
    for (int i = 1; i <= 70; ++i) {
        // The link on page 65 comes after the included page 60, so a mistake in counting copied
        // pages would put the link on the wrong page.
        const QList<PDFLinkAnnotation> links = i == 65
            ? QList<PDFLinkAnnotation> { { QRectF(72, 600, 100, 12), QUrl(u"https://example.com/65"_s) } }
            : QList<PDFLinkAnnotation> {};
        pages.append(i == 60 ? includedPage(included, 0) : textPage(u"PAGE NUMBER %1 END"_s.arg(i), links));
    }
    const auto pdf = rendered(paginatorWithPages(pages));
    const QString path = writePDF(dir, *pdf);
    if (!hasTool(u"qpdf"_s) || !hasTool(u"pdftotext"_s))
        GTEST_SKIP() << "qpdf or pdftotext is not installed";
    EXPECT_EQ(runTool(u"qpdf"_s, { u"--check"_s, path }).exitCode, 0);
    const QpdfObjects objects(path);
    const QList<QJsonObject> pageObjects = objects.pages();
    ASSERT_EQ(pageObjects.size(), 70);
    const QList<QSizeF> sizes = pageSizes(objects);
    for (int i = 1; i <= 70; ++i)
        EXPECT_EQ(sizes.at(i - 1), i == 60 ? QSizeF(300, 400) : QSizeF(612, 792)) << i;
    // pdftotext puts a form feed after a page, so part i - 1 is page i. value() below gives an
    // empty string for a page that is missing, and the check then fails instead of reading past
    // the list.
    const QStringList texts
        = QString::fromUtf8(runTool(u"pdftotext"_s, { path, u"-"_s }).output).split(u'\f');
    for (int i = 1; i <= 70; ++i) {
        if (i != 60) {
            EXPECT_TRUE(texts.value(i - 1).contains(u"PAGE NUMBER %1 END"_s.arg(i))) << i;
        }
    }
    EXPECT_TRUE(texts.value(59).contains(u"INCLUDED FIRST"_s));
    // Position 64 is page 65, since the list starts at 0.
    const QJsonArray annotations = objects.resolve(pageObjects.at(64).value(u"/Annots"_s)).toArray();
    ASSERT_EQ(annotations.size(), 1);
    const QJsonObject link = objects.dictionary(annotations.at(0));
    EXPECT_EQ(
        objects.dictionary(link.value(u"/A"_s)).value(u"/URI"_s).toString(), u"u:https://example.com/65"_s);
    // A link made for a page of a later run names the joined file's page as its own.
    EXPECT_EQ(objects.dictionary(link.value(u"/P"_s)), pageObjects.at(64));
}

// Once the file is made the page drawings are freed, and the file and page count stay; before
// that, dropping them does nothing, so the file can still be made from them.
TEST(PDFRender, DroppedPageDrawingsKeepTheFileAndPageCount)
{
    // Held in a variable, unlike in most tests here, because its printed pages are dropped further
    // down.
    const auto paginator
        = paginatorWithPages({ textPage(u"TITLE PAGE"_s), textPage(u"BODY ONE"_s), textPage(u"BODY TWO"_s) });
    const auto pdf = rendered(paginator);
    // Too early: no file exists yet, so the three pages have to be there afterwards.
    pdf->dropPageDrawings();
    ASSERT_EQ(pdf->pages().size(), 3);
    // Making the data is the turning point. From here on the document holds the finished bytes and
    // no longer needs its drawings.
    const std::optional<QByteArray> file = pdf->dataRepresentation();
    ASSERT_TRUE(file && !file->isEmpty());

    pdf->dropPageDrawings();
    // With the paginator's pages gone as well, nothing is left to draw the file from again, so the
    // equal bytes below must come from what the document kept.
    paginator->dropPrintedPages();
    EXPECT_TRUE(pdf->pages().isEmpty());
    EXPECT_TRUE(paginator->printedPages().isEmpty());
    EXPECT_EQ(pdf->pageCount(), 3);
    EXPECT_EQ(pdf->dataRepresentation(), file);
}
