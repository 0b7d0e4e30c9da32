// Plain pages (fills and recorded text in TrueType fonts) are written without QPdfWriter; the
// file must read back with the same text, links and page sizes, valid for independent tools,
// the same bytes every time; anything else is left to the drawing with QPdfWriter.

#include "PDFRenderTestSupport.h"

#include "pdf/PDFDirectWriter.h"
#include "pdf/PDFPrintableObject.h"
#include "pdf/PDFPrintablePage.h"
#include "pdf/TWPDFDocument.h"
#include "pdf/TWPDFPage.h"
#include "platform/AttributedString.h"
#include "platform/FontSpec.h"
#include "platform/TextDrawing.h"
#include "platform/TextMeasurer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>

using namespace tw;
using namespace PDFRenderTestSupport;
using namespace Qt::StringLiterals;

namespace PDFDirectWriterTests {

// The font covers the whole string, so the text has one run of attributes unless a test adds more.
AttributedString inFont(const QString& text, const QString& family, qreal size = 12)
{
    AttributedString::Attributes attributes;
    attributes.setFont(FontSpec(family, size));
    return AttributedString(text, attributes);
}

// A text item whose text is drawn from its layout record, as pagination makes them.
PDFPrintableObjectPtr recordedText(const QRectF& frame, const AttributedString& text)
{
    // The text is measured at the frame's width and drawn from a TextDrawing of that same width;
    // with two different widths the recorded line breaks would not fit the frame. When measuring
    // records no lines, textDrawing stays null, which is why callers check it before they rely on
    // a record.
    auto object = std::make_shared<PDFPrintableObject>(frame, text);
    TextDrawing::LineList lines;
    TextMeasurer::lines(text, frame.width(), 0, &lines);
    if (!lines.empty()) {
        // A line is passed to the drawing as the shared list and an index into it, so the list has
        // to move into shared ownership before the first line is appended.
        auto owner = std::make_shared<const TextDrawing::LineList>(std::move(lines));
        auto drawing = std::make_shared<TextDrawing>(text, frame.width());
        for (std::size_t index = 0; index < owner->size(); ++index)
            drawing->appendLine(owner, index, 0);
        object->textDrawing = drawing;
    }
    return object;
}

// The default is US Letter in points: 8.5 by 11 inches at 72 points an inch gives 612 by 792.
std::shared_ptr<TWPDFPage> pageWith(
    const QList<PDFPrintableObjectPtr>& objects, const QSizeF& size = QSizeF(612, 792))
{
    auto page = std::make_shared<TWPDFPage>();
    page->setPageSize(size);
    page->setPrintableObjects(objects);
    return page;
}

// Reads the text in the order of the page's content, with "-" sending it to standard output. The
// tool ends lines and pages with whitespace of its own, so callers trim the result before they
// compare.
QString extracted(const QString& path)
{
    return QString::fromUtf8(
        runTool(u"pdftotext"_s, { u"-raw"_s, u"-enc"_s, u"UTF-8"_s, path, u"-"_s }).output);
}

// Builds one object for each reason to accept or refuse a page, then asks canWrite and write the
// same question. The two must agree, since a caller may decide on the answer of the first and then
// depend on the second.
TEST(PDFDirectWriter, OnlyPlainPagesAreWrittenDirectly)
{
    const AttributedString serif = inFont(u"A line of plain text."_s, u"Times New Roman"_s);
    const PDFPrintableObjectPtr plainText = recordedText(QRectF(72, 600, 400, 40), serif);
    ASSERT_TRUE(plainText->textDrawing);

    AttributedString withPicture = serif;
    withPicture.addAttribute(
        AttributedString::Attributes::AttachmentKey, QImage(4, 4, QImage::Format_RGB32), Range(0, 1));
    // Copied from the plain text together with its layout record, so the refusal can come only
    // from the picture in the string and not from a missing record.
    auto picture = std::make_shared<PDFPrintableObject>(*plainText);
    picture->attributedString = withPicture;
    auto unrecorded = std::make_shared<PDFPrintableObject>(QRectF(72, 500, 400, 40), serif);
    auto emptyUnrecorded = std::make_shared<PDFPrintableObject>(QRectF(72, 500, 400, 40), AttributedString());
    auto band = std::make_shared<PDFPrintableObject>(QRectF(0, 0, 612, 20), QColor(200, 200, 255));
    // The same band as above but for the alpha of 128, so transparency alone decides the different
    // answer.
    auto translucent
        = std::make_shared<PDFPrintableObject>(QRectF(0, 0, 612, 20), QColor(200, 200, 255, 128));
    // An underline in another colour than its text is drawn by Qt's own layout only.
    AttributedString twoColours = serif;
    AttributedString::Attributes underline;
    underline.setUnderlineStyle(1);
    underline.setUnderlineColor(QColor(Qt::red));
    twoColours.addAttributes(underline, Range(0, 4));
    auto unrecordable = std::make_shared<PDFPrintableObject>(QRectF(72, 500, 400, 40), twoColours);
    // The outer fill could be written directly; only its child cannot. The check therefore has to
    // go down into the children and not stop at the top level.
    auto nested = std::make_shared<PDFPrintableObject>(QRectF(0, 0, 612, 20), QColor(Qt::white));
    nested->children.append(unrecordable);
    // The CJK faces keep their outlines in a CID-keyed CFF table, which is left to Qt.
    const PDFPrintableObjectPtr cidText
        = recordedText(QRectF(72, 600, 400, 40), inFont(u"Plain text."_s, u"Noto Sans CJK JP"_s));
    // Qt takes the widths of a proportional CFF face from its hinted outlines; left to Qt.
    const PDFPrintableObjectPtr proportionalCFF
        = recordedText(QRectF(72, 600, 400, 40), inFont(u"Plain text."_s, u"Tarnwick Sans"_s));
    // Text that pagination did not record is recorded when it is written, unless it cannot be.
    auto blank = std::make_shared<PDFPrintableObject>(
        QRectF(72, 500, 400, 40), inFont(u" "_s, u"Ledgerline Mono"_s));

    // Both texts must have a record here, or they would be refused or accepted for another reason
    // than their font.
    ASSERT_TRUE(cidText->textDrawing);
    ASSERT_TRUE(proportionalCFF->textDrawing);

    auto watermarked = pageWith({ plainText });
    watermarked->setWatermark(u"DRAFT"_s);
    // Setting an empty watermark must count as having none, where the page above with a real one
    // is refused.
    auto emptyWatermark = pageWith({ plainText });
    emptyWatermark->setWatermark(QString());

    struct Case {
        const char* name;
        QList<std::shared_ptr<TWPDFPage>> pages;
        // The answer expected of canWrite and of write alike.
        bool direct;
    };
    // The answer is for the whole list: in the watermark case a plain page comes first, and the
    // second page still rules the file out. A page without objects is accepted, while a null page
    // is refused and must not be dereferenced.
    const QList<Case> cases {
        { "recorded text and fills", { pageWith({ band, plainText }), pageWith({}) }, true },
        { "an empty watermark draws nothing", { emptyWatermark }, true },
        { "empty text without a record draws nothing", { pageWith({ emptyUnrecorded }) }, true },
        { "a watermark", { pageWith({ plainText }), watermarked }, false },
        { "an image attachment", { pageWith({ picture }) }, false },
        { "text recorded when written", { pageWith({ unrecorded }) }, true },
        { "a blank recorded when written", { pageWith({ blank }) }, true },
        { "text that cannot be recorded", { pageWith({ unrecordable }) }, false },
        { "text that cannot be recorded inside a fill", { pageWith({ nested }) }, false },
        { "a translucent fill", { pageWith({ translucent }) }, false },
        { "a CID-keyed font", { pageWith({ cidText }) }, false },
        { "a proportional CFF face", { pageWith({ proportionalCFF }) }, false },
        { "no page", { nullptr }, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PDFDirectWriter::canWrite(c.pages), c.direct) << c.name;
        // Writing checks as it goes and refuses what the check refuses, on one thread or several.
        for (const int runs : { 1, 2 })
            EXPECT_EQ(PDFDirectWriter::write(c.pages, u"Tarnwick"_s, runs).has_value(), c.direct) << c.name;
    }
}

// Writes a text, has one tool check the file's structure and another read the text back. Only the
// round trip shows that the character mapping is right, since a file can be valid and still give
// back wrong characters.
TEST(PDFDirectWriter, TextReadsBackAndHostileTextStaysText)
{
    if (!hasTool(u"pdftotext"_s) || !hasTool(u"qpdf"_s))
        GTEST_SKIP() << "pdftotext or qpdf is not installed";
    struct Case {
        const char* name;
        QString family;
        QString text;
    };
    // The syntax case is made of characters that delimit strings, names, arrays and comments in
    // PDF, unbalanced brackets included. The letters of the last case lie above U+FFFF and take
    // two UTF-16 units each, so a mapping made unit by unit would break them.
    const QList<Case> cases {
        { "Latin serif", u"Times New Roman"_s, u"The keeper climbs the stairs; café, naïve, 12 €."_s },
        { "syntax characters", u"Arial"_s,
            u"(open) close) \\ back\\slash ) ( <hex> [array] /name %comment"_s },
        { "monospaced", u"Courier New"_s, u"INT. LIGHTHOUSE - NIGHT"_s },
        { "CFF outlines", u"Ledgerline Mono"_s, u"EXT. PIER (CONT’D) – 12:05"_s },
        { "beyond the first plane", u"DejaVu Math TeX Gyre"_s, u"bold 𝐀𝐁 letters"_s },
    };
    for (const Case& c : cases) {
        // The frame is wide enough to keep a text on one line; a wrap would come back as a line
        // break and fail the comparison.
        const PDFPrintableObjectPtr object = recordedText(QRectF(36, 600, 540, 60), inFont(c.text, c.family));
        // A missing record fails this case only and goes on with the next, where an assertion
        // would end the test and hide the other results.
        if (!object->textDrawing) {
            ADD_FAILURE() << c.name << ": no record (a fallback font?)";
            continue;
        }
        const QList<std::shared_ptr<TWPDFPage>> pages { pageWith({ object }) };
        ASSERT_TRUE(PDFDirectWriter::canWrite(pages)) << c.name;
        const std::optional<QByteArray> file = PDFDirectWriter::write(pages, TWPDFDocument::creator(), 1);
        ASSERT_TRUE(file) << c.name;
        QTemporaryDir dir;
        const QString path = writeTemporary(dir, u"direct.pdf"_s, *file);
        const ToolResult check = runTool(u"qpdf"_s, { u"--check"_s, path });
        // qpdf exits with 0 only when it has neither errors nor warnings, so a file it could
        // merely repair fails too.
        EXPECT_EQ(check.exitCode, 0) << c.name << check.output.constData() << check.errors.constData();
        EXPECT_EQ(extracted(path).trimmed(), c.text) << c.name;
    }
}

TEST(PDFDirectWriter, LinksKeepTheirBoundsAndOnlySafeTargetsAct)
{
    if (!hasTool(u"qpdf"_s))
        GTEST_SKIP() << "qpdf is not installed";
    // The page size has fractions so that rounding to whole points would show in the MediaBox.
    auto page = pageWith(
        { recordedText(QRectF(72, 600, 400, 40), inFont(u"Links"_s, u"Arial"_s)) }, QSizeF(595.276, 841.89));
    // The address contains parentheses, which delimit strings in PDF: unless they are written with
    // care, the address read back below would be cut or damaged.
    page->addAnnotation(
        PDFLinkAnnotation { QRectF(67.5, 610.25, 40.125, 14), QUrl(u"https://example.com/a(b)"_s) });
    page->addAnnotation(PDFLinkAnnotation { QRectF(10, 20, 30, 40), QUrl(u"javascript:alert(1)"_s) });
    page->addAnnotation(PDFLinkAnnotation { QRectF(10, 20, 30, 40), std::nullopt });
    const std::optional<QByteArray> file = PDFDirectWriter::write({ page }, TWPDFDocument::creator(), 1);
    ASSERT_TRUE(file);
    QTemporaryDir dir;
    const QString path = writeTemporary(dir, u"links.pdf"_s, *file);
    EXPECT_EQ(runTool(u"qpdf"_s, { u"--check"_s, path }).exitCode, 0);

    const QpdfObjects objects(path);
    ASSERT_TRUE(objects.isValid());
    const QList<QJsonObject> pages = objects.pages();
    ASSERT_EQ(pages.size(), 1);
    const QJsonArray box = pages.at(0).value(u"/MediaBox"_s).toArray();
    EXPECT_DOUBLE_EQ(box.at(2).toDouble(), 595.276);
    EXPECT_DOUBLE_EQ(box.at(3).toDouble(), 841.89);
    // The entry may be a reference to an array elsewhere in the file, so it is resolved before it
    // is read.
    const QJsonArray links = objects.resolve(pages.at(0).value(u"/Annots"_s)).toArray();
    // Links whose target may not act are still written, in the order they were added; what they
    // lose is the action.
    ASSERT_EQ(links.size(), 3);
    const QJsonObject safe = objects.dictionary(links.at(0));
    // A PDF rectangle gives two corners, not a size: the right edge is 67.5 + 40.125 = 107.625 and
    // the top 610.25 + 14 = 624.25. The bottom edge stays 610.25, so the bounds are not flipped on
    // the way. These are exact binary fractions, so no rounding blurs the comparison.
    const QJsonArray rect = safe.value(u"/Rect"_s).toArray();
    EXPECT_DOUBLE_EQ(rect.at(0).toDouble(), 67.5);
    EXPECT_DOUBLE_EQ(rect.at(1).toDouble(), 610.25);
    EXPECT_DOUBLE_EQ(rect.at(2).toDouble(), 107.625);
    EXPECT_DOUBLE_EQ(rect.at(3).toDouble(), 624.25);
    // The "u:" in front is how qpdf marks a text string in its JSON; it is not part of the
    // address.
    EXPECT_EQ(
        objects.dictionary(safe.value(u"/A"_s)).value(u"/URI"_s).toString(), u"u:https://example.com/a(b)"_s);
    // Without an /A entry a click does nothing. This holds for the script address and for the link
    // without any address.
    EXPECT_FALSE(objects.dictionary(links.at(1)).contains(u"/A"_s));
    EXPECT_FALSE(objects.dictionary(links.at(2)).contains(u"/A"_s));

    const QJsonObject info = objects.dictionary(objects.trailer().value(u"/Info"_s));
    // Creator is the sole entry allowed. A creation date here would change the bytes from one run
    // to the next.
    EXPECT_EQ(info.keys(), QStringList { u"/Creator"_s });
}

// The number of threads may change how fast a file is written but nothing in it, so fonts shared
// between pages must not be numbered or embedded in the order in which threads happen to finish.
TEST(PDFDirectWriter, SamePagesGiveTheSameBytesOnAnyNumberOfThreads)
{
    QList<std::shared_ptr<TWPDFPage>> pages;
    const QStringList families { u"Times New Roman"_s, u"Arial"_s, u"Courier New"_s };
    // The families alternate, so page 1 and page 4 share a font and the pages between use the
    // others. Any stretch of three pages needs all three fonts, which makes the threads share
    // them.
    for (int index = 0; index < 40; ++index) {
        AttributedString text
            = inFont(u"Page %1 of a long text, set in turns of three families."_s.arg(index + 1),
                families.at(index % families.size()));
        pages.append(pageWith({ recordedText(QRectF(72, 600, 400, 60), text) }));
    }
    ASSERT_TRUE(PDFDirectWriter::canWrite(pages));
    const std::optional<QByteArray> once = PDFDirectWriter::write(pages, TWPDFDocument::creator(), 1);
    const std::optional<QByteArray> parallel = PDFDirectWriter::write(pages, TWPDFDocument::creator(), 4);
    ASSERT_TRUE(once && parallel);
    EXPECT_EQ(*once, *parallel);
    // Each font is embedded once, however many pages and threads share it.
    EXPECT_EQ(once->count("/Subtype /Type0"), families.size());
}

// Text left unrecorded recurs on page after page (a running header, scene numbers): laid out once
// for the run, it draws as it draws laid out for each item, also where the same characters come
// at another width or in other attributes.
TEST(PDFDirectWriter, RecurringUnrecordedTextDrawsAsLaidOutForEachItem)
{
    const AttributedString header
        = inFont(u"DRAFT OF A LONG HEADER THAT WRAPS AT THE NARROW WIDTH"_s, u"Arial"_s);
    // The same characters in another font: a layout kept by its characters alone would be drawn
    // here in the wrong face.
    const AttributedString serifHeader = inFont(header.string(), u"Times New Roman"_s);
    QList<std::shared_ptr<TWPDFPage>> pages;
    for (int index = 0; index < 12; ++index) {
        // Pages 2, 5, 8 and 11 get the narrow frame, where the header wraps, and the rest the wide
        // one. A layout reused without regard to width would break its lines in the wrong places.
        const qreal width = index % 3 == 2 ? 120 : 400;
        // The first header moves by a point on each page, so a reused layout must be placed by the
        // item's own frame. The second stays put but changes font on odd pages.
        pages.append(pageWith({ std::make_shared<PDFPrintableObject>(
                                    QRectF(72 + index, 740 - index, width, 40), header),
            std::make_shared<PDFPrintableObject>(QRectF(72, 40, 400, 40), index % 2 ? serifHeader : header),
            recordedText(QRectF(72, 600, 400, 60), inFont(u"Body of page %1."_s.arg(index), u"Arial"_s)) }));
    }
    PDFDirectWriter::TextRecords eachItem;
    // Passing the records makes the check keep the layouts it makes, and the writes below that
    // receive them serve as the reference for the writes that lay out recurring text themselves.
    ASSERT_TRUE(PDFDirectWriter::canWrite(pages, &eachItem));
    for (const int runs : { 1, 3 }) {
        const std::optional<QByteArray> laidOutOnce
            = PDFDirectWriter::write(pages, TWPDFDocument::creator(), runs);
        const std::optional<QByteArray> laidOutForEach
            = PDFDirectWriter::write(pages, TWPDFDocument::creator(), runs, &eachItem);
        ASSERT_TRUE(laidOutOnce && laidOutForEach);
        // Compared as a plain truth value, so that a failure does not print two whole files.
        EXPECT_TRUE(*laidOutOnce == *laidOutForEach) << runs;
    }
}

// A page that carries what an earlier file wrote for it is written with that content as it was,
// but only at the height it was written for: the content is placed from the page's top edge.
TEST(PDFDirectWriter, AContentWrittenBeforeIsTakenOnlyAtItsOwnHeight)
{
    const PDFPrintableObjectPtr text
        = recordedText(QRectF(72, 600, 400, 60), inFont(u"A page printed once."_s, u"Times New Roman"_s));
    // The write fills the batch with what it wrote for each page, at the default height of 792,
    // and a page can carry its entry into a later file.
    PDFDirectWriter::PageCache cache;
    PDFDirectWriter::PageCache::Batch written;
    ASSERT_TRUE(PDFDirectWriter::write(
        { pageWith({ text }) }, TWPDFDocument::creator(), 1, nullptr, &cache, &written));
    ASSERT_TRUE(written.page(0));
    // Only one page was written; asking for a further one gives nothing back and is not an error.
    EXPECT_FALSE(written.page(1));

    // The first size has the height the content was written for, the second does not. Content
    // placed for 792 would sit 50 points off on a page 842 high, so there it must be written anew.
    for (const QSizeF size : { QSizeF(612, 792), QSizeF(595, 842) }) {
        SCOPED_TRACE(size.height());
        const std::shared_ptr<TWPDFPage> carrying = pageWith({ text }, size);
        carrying->setWrittenBefore(written.page(0));
        ASSERT_TRUE(PDFDirectWriter::canWrite({ carrying }));
        const std::optional<QByteArray> taken
            = PDFDirectWriter::write({ carrying }, TWPDFDocument::creator(), 1);
        const std::optional<QByteArray> fresh
            = PDFDirectWriter::write({ pageWith({ text }, size) }, TWPDFDocument::creator(), 1);
        ASSERT_TRUE(taken && fresh);
        // Carried content may save work but must not show in the file: the bytes equal those of a
        // page that carries nothing, at both sizes.
        EXPECT_EQ(*taken, *fresh);
    }
}

} // namespace PDFDirectWriterTests
