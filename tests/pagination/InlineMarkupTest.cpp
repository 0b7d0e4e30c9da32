/*
 * Checks how ElementFormatter turns inline marks into attributed text and picture markup into
 * attachments. Most text cases go through attributedString and are compared either as a dump of
 * the runs or by the attributes at chosen characters. Picture cases go through
 * processMarkdownImages, which edits the text in place and returns the picture's size, with
 * ImageLoader supplying sizes and the broken picture to compare against. Each test builds its own
 * formatter, so templates and assets set in one do not reach another.
 */
#include "PaginationTestSupport.h"
#include "support/TestFiles.h"

#include "pagination/ElementFormatter.h"
#include "pagination/ImageLoader.h"
#include "pagination/Templates/PageMetrics.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

using namespace tw;

using PaginationTestSupport::dumpRuns;
using Attributes = AttributedString::Attributes;
using Alignment = ParagraphStyle::Alignment;

namespace {

// Default metrics with link conversion switched on, unlike the Screenplay template used further
// down, where it is off.
std::shared_ptr<PageMetrics> linkingTemplate()
{
    auto metrics = std::make_shared<PageMetrics>();
    metrics->shouldConvertLinks = true;
    return metrics;
}

Attributes bodyAttributes(const PageMetrics& metrics)
{
    Attributes attributes;
    attributes.setFont(metrics.bodyFont);
    return attributes;
}

// A file that cannot be opened gives empty data instead of failing here, so the failure shows up
// in the caller's checks on the image.
QByteArray fixture(const char* name)
{
    QFile file(TestSupport::dataPath(QStringLiteral("pagination/") + QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The image of the first attachment, or a null image.
QImage attachmentOf(const AttributedString& text)
{
    // Runs are searched in text order, so with several attachments the earliest one is returned.
    for (const AttributedString::Run& run : text.runs()) {
        if (const auto image = run.attributes.attachment())
            return *image;
    }
    return QImage();
}

} // namespace

TEST(InlineMarkupTest, Pipeline)
{
    const auto metrics = linkingTemplate();
    const ElementFormatter formatter(metrics);
    struct Case {
        const char16_t* input;
        const char16_t* expected;
    };
    const QList<Case> cases = {
        { u"a **bold** word", u"a {B:bold} word" },
        { u"an *italic* word", u"an {I:italic} word" },
        // Blanks inside the delimiters block a span.
        { u"* not italic *", u"* not italic *" },
        // Escaped delimiters stop the span, then the backslashes go.
        { u"\\*not italic\\*", u"*not italic*" },
        { u"**bold** and *it* and **more**", u"{B:bold} and {I:it} and {B:more}" },
        { u"__double__ and _single_", u"{U:double} and {U:single}" },
        { u"~~struck~~ text", u"{S:struck} text" },
        { u"a +marked+ word", u"a {H:marked} word" },
        { u"before [[a note]] after", u"before  after" },
        { u"before [[a note\nover two lines]] after", u"before  after" },
        { u"keep \\[[this]]", u"keep [[this]]" },
        { u"no *span\nacross* lines", u"no *span\nacross* lines" },
        { u"a \\\\ b \\# c \\_ d", u"a \\ b # c _ d" },
        { u"see [the site](http://example.com \"Title\") now", u"see {U,L=http://example.com:the site} now" },
        { u"[**bold title**](a.html)", u"{B,U,L=a.html:bold title}" },
        { u"an image ![alt](pic.png) stays", u"an image ![alt](pic.png) stays" },
        { u"snake_case_name", u"snake{U:case}name" },
        { u"", u"" },
    };
    for (const Case& c : cases) {
        const QString input = QString::fromUtf16(c.input);
        SCOPED_TRACE(input.toStdString());
        // The third argument turns link conversion on; the link rows depend on it.
        const AttributedString result
            = formatter.attributedString(input, bodyAttributes(*metrics), true, *metrics);
        EXPECT_EQ(dumpRuns(result), QString::fromUtf16(c.expected));
    }
}

TEST(InlineMarkupTest, LinksCarryTheirTargetInBlue)
{
    const auto metrics = linkingTemplate();
    const ElementFormatter formatter(metrics);
    const AttributedString converted = formatter.attributedString(
        QStringLiteral("go [there](https://x.org/a?b=c) now"), std::nullopt, true, *metrics);
    ASSERT_EQ(converted.string(), u"go there now");
    // In "go there now" the link covers characters 3 to 7. Characters 0 and 9, checked below, lie
    // in the words before and after it, so the link must not spill over.
    const Attributes link = converted.attributesAt(3);
    EXPECT_EQ(link.value(ElementFormatter::CustomLinkAttribute).toString(), u"https://x.org/a?b=c");
    EXPECT_EQ(link.foregroundColor(), QColor(0, 0, 255));
    EXPECT_EQ(link.underlineColor(), QColor(0, 0, 255));
    EXPECT_EQ(link.underlineStyle(), 1);
    EXPECT_FALSE(converted.attributesAt(0).contains(ElementFormatter::CustomLinkAttribute));
    EXPECT_FALSE(converted.attributesAt(9).contains(ElementFormatter::CustomLinkAttribute));

    // The template still allows links here; the false argument alone is enough to leave the markup
    // as written.
    const AttributedString kept
        = formatter.attributedString(QStringLiteral("go [there](x.html) now"), std::nullopt, false, *metrics);
    EXPECT_EQ(kept.string(), u"go [there](x.html) now");
}

TEST(InlineMarkupTest, AlignmentMarks)
{
    const auto metrics = linkingTemplate();
    const ElementFormatter formatter(metrics);
    // A missing paragraph style reads as the default one, so a text that lost its alignment fails
    // the comparison instead of dereferencing an empty optional.
    const auto alignmentOf = [](const AttributedString& text) {
        return text.attributesAt(0).paragraphStyle().value_or(ParagraphStyle()).alignment();
    };

    // Only the two marks go; the blanks beside them stay.
    const AttributedString centred
        = formatter.attributedString(QStringLiteral("> THE END <"), std::nullopt, true, *metrics);
    EXPECT_EQ(centred.string(), u" THE END ");
    EXPECT_EQ(alignmentOf(centred), Alignment::Center);
    // Without a paragraph style the default one is taken as the base.
    EXPECT_EQ(centred.attributesAt(0).paragraphStyle()->minimumLineHeight(), 12);

    // A closing mark without an opening one aligns right; with both, as above, the text is
    // centred.
    const AttributedString right
        = formatter.attributedString(QStringLiteral("CUT TO:>"), std::nullopt, true, *metrics);
    EXPECT_EQ(right.string(), u"CUT TO:");
    EXPECT_EQ(alignmentOf(right), Alignment::Right);

    // A paragraph style given by the caller must survive: the marks change its alignment and leave
    // the head indent of 20 as it was.
    Attributes base = bodyAttributes(*metrics);
    ParagraphStyle indented;
    indented.setHeadIndent(20);
    base.setParagraphStyle(indented);
    const AttributedString keepsStyle
        = formatter.attributedString(QStringLiteral(">x<"), base, true, *metrics);
    EXPECT_EQ(keepsStyle.string(), u"x");
    EXPECT_EQ(keepsStyle.attributesAt(0).paragraphStyle()->headIndent(), 20);
    EXPECT_EQ(alignmentOf(keepsStyle), Alignment::Center);
}

TEST(InlineMarkupTest, HighlightUsesTheTemplateColour)
{
    // The colour expected below belongs to this template. Link conversion is off in the call,
    // which shows that highlighting does not depend on it.
    const auto screenplay = PageMetrics::Screenplay();
    const ElementFormatter formatter(screenplay);
    const AttributedString text
        = formatter.attributedString(QStringLiteral("+x+"), std::nullopt, false, *screenplay);
    EXPECT_EQ(text.string(), u"x");
    EXPECT_EQ(text.attributesAt(0).backgroundColor(), QColor(0xff, 0xf9, 0x73));
}

TEST(InlineMarkupTest, TitlePageVariantAlwaysConvertsLinks)
{
    const auto screenplay = PageMetrics::Screenplay();
    // Without this premise the test would prove nothing, since a template that converts links
    // itself would give the same result.
    ASSERT_FALSE(screenplay->shouldConvertLinks);
    const ElementFormatter formatter(screenplay);
    // This overload takes an alignment in place of attributes and a template. The body font
    // checked below therefore comes from the metrics the formatter was built with.
    const AttributedString text
        = formatter.attributedString(QStringLiteral("By [Ann](mailto:ann@x.org)"), Alignment::Center);
    EXPECT_EQ(dumpRuns(text), u"By {U,L=mailto:ann@x.org:Ann}");
    EXPECT_EQ(text.attributesAt(0).paragraphStyle()->alignment(), Alignment::Center);
    EXPECT_EQ(text.attributesAt(0).font(), screenplay->bodyFont);
}

TEST(InlineMarkupTest, CopyAsRichText)
{
    // Heading marks go and the font size follows their number: one gives 24, two 18, four 12. Bold
    // is applied as usual, but notes stay in the text, unlike in attributedString.
    const ElementFormatter formatter(std::make_shared<PageMetrics>());
    const AttributedString copied = formatter.attributedStringForCopy(
        QStringLiteral("## Act One\nsome **bold** [[a note]]\n#### Deep\n# Top"));
    EXPECT_EQ(copied.string(), u"Act One\nsome bold [[a note]]\nDeep\nTop");
    EXPECT_EQ(copied.attributesAt(0).font(), FontSpec(QStringLiteral("Helvetica"), 18));
    // Positions are looked up in the result because the removed marks shift everything after them.
    EXPECT_EQ(copied.attributesAt(copied.string().indexOf(u"Deep")).font(),
        FontSpec(QStringLiteral("Helvetica"), 12));
    EXPECT_EQ(copied.attributesAt(copied.string().indexOf(u"Top")).font(),
        FontSpec(QStringLiteral("Helvetica"), 24));
    EXPECT_TRUE(copied.attributesAt(copied.string().indexOf(u"bold")).font()->isBold());
}

TEST(InlineMarkupTest, ImageSizeComesFromPixelsAndResolution)
{
    const QImage plain = ImageLoader::imageFromData(fixture("plain-60x30.png"));
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain.deviceIndependentSize(), QSizeF(60, 30));

    const QByteArray hidpiData = fixture("hidpi-60x30-144dpi.png");
    // PNG stores resolution as whole pixels per metre: 144 dpi becomes 5669, which reads back as
    // about 143.993. Hence the tolerance, here and for the sizes below.
    EXPECT_NEAR(ImageLoader::declaredResolution(hidpiData), 144, 0.01);
    const QImage hidpi = ImageLoader::imageFromData(hidpiData);
    // Sizes are in units of 1/72 inch: 60 pixels at 144 dpi give 60 * 72 / 144 = 30, and 30 pixels
    // give 15.
    EXPECT_NEAR(hidpi.deviceIndependentSize().width(), 30, 0.01);
    EXPECT_NEAR(hidpi.deviceIndependentSize().height(), 15, 0.01);

    // JPEG declares its density in the JFIF header.
    QImage photo(90, 45, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before being saved.
    photo.fill(Qt::darkGreen);
    // Qt takes whole dots per metre: 300 dpi is 300 / 0.0254, rounded to 11811.
    photo.setDotsPerMeterX(qRound(300 / 0.0254));
    photo.setDotsPerMeterY(qRound(300 / 0.0254));
    QByteArray jpeg;
    {
        // The inner block closes the buffer before its bytes are read.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(photo.save(&buffer, "JPEG"));
    }
    // 90 pixels at 300 dpi give 90 * 72 / 300 = 21.6.
    EXPECT_NEAR(ImageLoader::imageFromData(jpeg).deviceIndependentSize().width(), 21.6, 0.05);

    // Unreadable data gives a null image, not the broken picture; that substitution shows only in
    // the results of processMarkdownImages.
    EXPECT_TRUE(ImageLoader::imageFromData(QByteArrayLiteral("not an image")).isNull());
}

TEST(InlineMarkupTest, ImagesFromFilesAssetsAndTheBrokenPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The blank in the name matters: the absolute path below uses it raw, the relative one as %20,
    // and both must find the file.
    const QString picture = folder.filePath(QStringLiteral("with space.png"));
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(picture, fixture("hidpi-60x30-144dpi.png")));
    const QImage broken = ImageLoader::brokenImage();
    // A null broken picture would have an empty size, and the comparisons with brokenSize could
    // then no longer tell it from "no picture".
    ASSERT_FALSE(broken.isNull());
    const QSizeF brokenSize = broken.deviceIndependentSize();

    ElementFormatter formatter(std::make_shared<PageMetrics>());
    // Returns the text together with the size, since the formatter changes the text in place.
    // Leaving out the parent stands for a document without a location.
    const auto process = [&formatter](const QString& markup, std::optional<QUrl> parent = std::nullopt) {
        AttributedString text(markup);
        const QSizeF size = formatter.processMarkdownImages(text, parent);
        return std::make_pair(text, size);
    };

    // An absolute path into the document's folder.
    const QUrl documentURL = QUrl::fromLocalFile(folder.filePath(QStringLiteral("doc.md")));
    auto [absolute, absoluteSize]
        = process(QStringLiteral("a ![pic](") + picture + QStringLiteral(") b"), documentURL);
    EXPECT_NEAR(absoluteSize.width(), 30, 0.01);
    // U+FFFC is the object replacement character: one character takes the place of the whole
    // markup and carries the image as its attachment.
    EXPECT_EQ(absolute.string(), QStringLiteral("a ") + QChar(0xFFFC) + QStringLiteral(" b"));
    EXPECT_FALSE(attachmentOf(absolute).isNull());

    // A relative path, percent-encoded, next to the document.
    auto [relative, relativeSize] = process(QStringLiteral("![pic](with%20space.png)"), documentURL);
    EXPECT_NEAR(relativeSize.height(), 15, 0.01);
    EXPECT_EQ(relative.length(), 1);
    // Without the document's location it cannot be found.
    EXPECT_EQ(process(QStringLiteral("![pic](with%20space.png)")).second, brokenSize);
    // A broken percent-encoding gives no address at all.
    EXPECT_EQ(process(QStringLiteral("![pic](with%2.png)"), documentURL).second, brokenSize);

    // A missing file shows the broken picture.
    auto [missing, missingSize] = process(QStringLiteral("![pic](/no/such/file.png)"));
    EXPECT_EQ(missingSize, brokenSize);
    EXPECT_EQ(missing.length(), 1);
    EXPECT_EQ(attachmentOf(missing).deviceIndependentSize(), brokenSize);

    // Only the last picture that yields an image is embedded.
    auto [two, twoSize] = process(QStringLiteral("![a](") + picture + QStringLiteral(") ![b](/missing.png)"));
    EXPECT_EQ(twoSize, brokenSize);
    EXPECT_TRUE(two.string().startsWith(QStringLiteral("![a](")));

    // Assets: found by leaf name; a missing asset leaves the text alone and reports nothing.
    EXPECT_EQ(process(QStringLiteral("![a](assets/pic.png)")).second, QSizeF(0, 0));
    // Set only now because the check above needs a formatter without assets; with them,
    // assets/pic.png would be found.
    formatter.setAssets(FileWrapper::directory(
        { { QStringLiteral("pic.png"), FileWrapper::regularFile(fixture("plain-60x30.png")) } }));
    // The directory holds pic.png at its top level, so the "sub" in the path plays no part in the
    // search.
    auto [asset, assetSize] = process(QStringLiteral("![a](assets/sub/pic.png)"));
    EXPECT_EQ(assetSize, QSizeF(60, 30));
    EXPECT_EQ(asset.length(), 1);
    // An empty size means that nothing was embedded, which sets a missing asset apart from a
    // missing file, where the broken picture's size comes back.
    auto [noAsset, noAssetSize] = process(QStringLiteral("![b](assets/other.png) ![a](assets/gone.png)"));
    EXPECT_EQ(noAssetSize, QSizeF(0, 0));
    EXPECT_EQ(noAsset.string(), u"![b](assets/other.png) ![a](assets/gone.png)");
}
