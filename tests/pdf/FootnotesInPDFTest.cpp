// Footnotes as a reader sees them in the PDF, on both writing roads, in every stylesheet that
// sets footnotes: each reference is printed smaller and raised by its baseline offset above the
// word it follows, and each note ("tag. text") is printed once, in the room pagination reserved
// for it below the paragraph that refers to it and above the next element, in the order of the
// page's list, its ink clear of every other text. Read back from the file with pdftotext -bbox
// and from pdftoppm's pixels at 100 dpi.

#include "PDFRenderTestSupport.h"

#include "documents/DocumentMode.h"
#include "documents/TemplateController.h"
#include "documents/TemplateType.h"
#include "pagination/Page.h"
#include "pagination/Paginator.h"
#include "pagination/PaginatorPresenters.h"
#include "pagination/Templates/PageMetrics.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/PDFDirectWriter.h"
#include "pdf/PDFOutput.h"
#include "pdf/PDFPrintableObject.h"
#include "pdf/PDFPrintablePage.h"
#include "pdf/TWPDFDocument.h"
#include "pdf/TWPDFPage.h"
#include "platform/AttributedString.h"
#include "platform/TextMeasurer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRectF>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace tw;
using namespace PDFRenderTestSupport;

// File-local names stay apart from the other tests built in the same unit.
namespace FootnotesInPDFTests {

// Four paragraphs: the first runs over three lines or more with two references on its first
// line, the second has none, the third refers to an unknown tag and to a known one, the fourth
// follows. One note runs over two lines. Every paragraph's first and last words are found
// nowhere else.
const QString Source = QStringLiteral(
    "Alpha opens the morning[^m] watch and then the noon[^n] watch, and the crew of the old boat "
    "stays up on deck with the nets and the ropes and the pails, all hands at work on the long "
    "run to the far bank of the bay, where the boat will drop its anchor.\n\n"
    "Bravo follows with nothing to add.\n\n"
    "Charlie cites an unknown[^x] tag and a last[^l] lamp overhead.\n\n"
    "Delta closes the page.\n\n"
    "[^m]: Meteors fell at dawn.\n"
    "[^n]: Nightjars call out over the water at dusk, and this one runs on and on so that it "
    "must wrap onto a next line in each sheet that sets it.\n"
    "[^l]: Lanterns hung on the quay.\n");

// The reference words, each with the tag that follows it.
const QList<std::pair<QString, QString>> References = { { QStringLiteral("morning"), QStringLiteral("m") },
    { QStringLiteral("noon"), QStringLiteral("n") }, { QStringLiteral("unknown"), QStringLiteral("x") },
    { QStringLiteral("last"), QStringLiteral("l") } };

// Each note's tag, the last word of the paragraph above it and the first word of the element
// after that paragraph.
struct NotePlace {
    QString tag;
    QString paragraphEnd;
    QString nextStart;
};
const QList<NotePlace> NotePlaces
    = { { QStringLiteral("m"), QStringLiteral("anchor."), QStringLiteral("Bravo") },
          { QStringLiteral("n"), QStringLiteral("anchor."), QStringLiteral("Bravo") },
          { QStringLiteral("l"), QStringLiteral("overhead."), QStringLiteral("Delta") } };

// A word as pdftotext -bbox reports it: points, y downwards from its page's top.
struct Word {
    QString text;
    QRectF box;
};

// The words of every page, each page's in a list of its own.
QList<QList<Word>> wordsOfPages(const QString& pdf)
{
    const QByteArray html
        = runTool(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") }).output;
    QList<QList<Word>> pages;
    QXmlStreamReader reader(html);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"page") {
            pages.append(QList<Word>());
            continue;
        }
        if (reader.name() != u"word" || pages.isEmpty())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QPointF topLeft(attributes.value(QStringLiteral("xMin")).toDouble(),
            attributes.value(QStringLiteral("yMin")).toDouble());
        const QPointF bottomRight(attributes.value(QStringLiteral("xMax")).toDouble(),
            attributes.value(QStringLiteral("yMax")).toDouble());
        pages.last().append(Word { reader.readElementText(), QRectF(topLeft, bottomRight) });
    }
    return pages;
}

QList<Word> wordsOfFirstPage(const QString& pdf)
{
    const QList<QList<Word>> pages = wordsOfPages(pdf);
    return pages.isEmpty() ? QList<Word>() : pages.first();
}

const Word* findWord(const QList<Word>& words, const QString& text)
{
    for (const Word& word : words) {
        if (word.text == text)
            return &word;
    }
    return nullptr;
}

// Where a word's baseline stands: poppler's box runs from the face's ascent above it to its
// descent below, so the baseline divides the box as the face's descent divides its height.
qreal baselineOf(const Word& word, const FontSpec& font)
{
    const QRawFont raw = QRawFont::fromFont(TextMeasurer::layoutFont(font));
    const qreal share = raw.descent() / (raw.ascent() + raw.descent());
    return word.box.bottom() - share * word.box.height();
}

// The fonts of a reference's word and of its tag, as the page's placed text holds them.
struct ReferenceFonts {
    FontSpec word;
    FontSpec tag;
};
std::optional<ReferenceFonts> referenceFonts(const Page& page, const QString& word, const QString& tag)
{
    for (const PaginatedElementPtr& element : page.elements) {
        const AttributedString& text = element->attributedString;
        const qsizetype at = text.string().indexOf(word + tag);
        if (at < 0)
            continue;
        const std::optional<FontSpec> wordFont = text.attributesAt(at).font();
        const std::optional<FontSpec> tagFont = text.attributesAt(at + word.size()).font();
        if (wordFont && tagFont)
            return ReferenceFonts { *wordFont, *tagFont };
    }
    return std::nullopt;
}

// The words of `text` as one run of consecutive words of the page: their boxes, when the run
// is found exactly once; `count` tells how often it was found.
QList<QRectF> boxesOfRun(const QList<Word>& words, const QString& text, int& count)
{
    const QStringList wanted = text.simplified().split(u' ');
    QList<QRectF> found;
    count = 0;
    for (qsizetype start = 0; start + wanted.size() <= words.size(); ++start) {
        bool matches = true;
        for (qsizetype k = 0; k < wanted.size() && matches; ++k)
            matches = words.at(start + k).text == wanted.at(k);
        if (!matches)
            continue;
        ++count;
        found.clear();
        for (qsizetype k = 0; k < wanted.size(); ++k)
            found.append(words.at(start + k).box);
    }
    return count == 1 ? found : QList<QRectF>();
}

QRectF united(const QList<QRectF>& boxes)
{
    QRectF all;
    for (const QRectF& box : boxes)
        all = all.united(box);
    return all;
}

// Ink pixels of page 1 at 100 dpi in the rows of `boxes` (and one row either side) that lie
// outside every one of the boxes grown by a pixel: another text touching or crossing them.
int strayInk(const QImage& page, const QList<QRectF>& boxes)
{
    constexpr qreal Scale = 100.0 / 72.0;
    constexpr int InkBelow = 192;
    QList<QRect> pixels;
    for (const QRectF& box : boxes) {
        const QRectF scaled(box.topLeft() * Scale, box.bottomRight() * Scale);
        pixels.append(scaled.toAlignedRect().adjusted(-1, -1, 1, 1));
    }
    const QRectF all = united(boxes);
    const QRect rows = QRectF(all.topLeft() * Scale, all.bottomRight() * Scale).toAlignedRect();
    int stray = 0;
    for (int y = std::max(rows.top() - 1, 0); y <= std::min(rows.bottom() + 1, page.height() - 1); ++y) {
        const uchar* line = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            if (line[x] >= InkBelow)
                continue;
            const bool own = std::any_of(
                pixels.begin(), pixels.end(), [&](const QRect& box) { return box.contains(x, y); });
            stray += own ? 0 : 1;
        }
    }
    return stray;
}

QImage firstPageAt100Dpi(const QTemporaryDir& dir, const QString& pdf, const QString& name)
{
    const QString stem = dir.filePath(name);
    runTool(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), QStringLiteral("-png"),
            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
            QStringLiteral("-singlefile"), pdf, stem });
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// The installed presenters, keeping the pages they print, which the build lets go once its
// file is made. `throughQPdfWriter` gives each page one more item: a fill that is not opaque (one
// invisible pixel), which the direct writer leaves to QPdfWriter, so the file takes that road.
class KeptPresenters : public PaginatorPresenters {
public:
    explicit KeptPresenters(bool throughQPdfWriter)
        : m_throughQPdfWriter(throughQPdfWriter)
    {
    }
    QList<PDFPrintablePagePtr> printedTitlePages(const Paginator& paginator) override
    {
        return kept(m_presenters->printedTitlePages(paginator));
    }
    QList<PDFPrintablePagePtr> printedBodyPages(const Paginator& paginator) override
    {
        return kept(m_presenters->printedBodyPages(paginator));
    }
    // Whether the direct writer takes the pages printed so far.
    bool writtenDirectly(const QSizeF& pageSize) const
    {
        QList<std::shared_ptr<TWPDFPage>> pages;
        for (const PDFPrintablePagePtr& printed : m_pages) {
            auto page = std::make_shared<TWPDFPage>();
            page->setPageSize(pageSize);
            page->setPrintableObjects(printed->objects);
            page->setWatermark(printed->watermark);
            pages.append(page);
        }
        return !pages.isEmpty() && PDFDirectWriter::canWrite(pages);
    }

private:
    QList<PDFPrintablePagePtr> kept(QList<PDFPrintablePagePtr> pages)
    {
        for (const PDFPrintablePagePtr& page : pages) {
            if (page && m_throughQPdfWriter)
                page->objects.append(
                    std::make_shared<PDFPrintableObject>(QRectF(0, 0, 1, 1), QColor(255, 255, 255, 1)));
        }
        m_pages += pages;
        return pages;
    }

    bool m_throughQPdfWriter;
    std::shared_ptr<PaginatorPresenters> m_presenters = PaginatorPresenters::installed();
    QList<PDFPrintablePagePtr> m_pages;
};

struct Built {
    std::shared_ptr<Paginator> paginator;
    QString pdf;
    bool direct = false;
};

// Builds the source as the application builds a document of the stylesheet and writes its PDF.
std::optional<Built> build(TemplateType stylesheet, bool throughQPdfWriter, const QTemporaryDir& dir,
    const QString& name, const QString& source = Source)
{
    PDFOutput::install();
    BuildPDFOperation::Input input;
    input.string = source;
    input.mode = TemplateController::documentModeForTemplateType(stylesheet);
    input.templateType = stylesheet;
    const auto presenters = std::make_shared<KeptPresenters>(throughQPdfWriter);
    input.presenters = presenters;
    auto operation = std::make_shared<BuildPDFOperation>(input);
    operation->start();
    const PDFBuildResults results = operation->results();
    if (!results.pdf || !results.paginator)
        return std::nullopt;
    Built built { results.paginator, dir.filePath(name + QStringLiteral(".pdf")),
        presenters->writtenDirectly(results.paginator->pageMetrics()->pageSize) };
    if (!results.pdf->write(built.pdf))
        return std::nullopt;
    return built;
}

TEST(FootnotesInPDF, ReferencesAreRaisedAndNotesPrintedBelowTheirParagraph)
{
    for (const char* tool : { "pdftotext", "pdftoppm" }) {
        if (!hasTool(QString::fromLatin1(tool)))
            GTEST_SKIP() << tool << " is not installed";
    }
    const TemplateType stylesheets[] = { TemplateType::ManuscriptCourier, TemplateType::Novel,
        TemplateType::Modern, TemplateType::MLA, TemplateType::ManuscriptTimes, TemplateType::Guidebook,
        TemplateType::Article, TemplateType::Journal, TemplateType::Bulletin };
    QTemporaryDir dir;
    int writtenDirectly = 0;
    for (const TemplateType stylesheet : stylesheets) {
        for (const bool byQPdfWriter : { false, true }) {
            const QString name = templateTypeRawValue(stylesheet)
                + (byQPdfWriter ? QStringLiteral("-qpdfwriter") : QStringLiteral("-plain"));
            SCOPED_TRACE(name.toStdString());
            const std::optional<Built> built = build(stylesheet, byQPdfWriter, dir, name);
            ASSERT_TRUE(built);
            // A face the direct writer does not embed (Bulletin's) keeps both files on QPdfWriter's
            // road.
            EXPECT_TRUE(!byQPdfWriter || !built->direct);
            writtenDirectly += built->direct ? 1 : 0;
            const PageMetrics& metrics = *built->paginator->pageMetrics();
            ASSERT_TRUE(metrics.allowFootnotes);
            ASSERT_FALSE(built->paginator->pages().isEmpty());
            const Page& page = *built->paginator->pages().first();
            const QList<Word> words = wordsOfFirstPage(built->pdf);
            ASSERT_FALSE(words.isEmpty());

            // Each tag stands as a word of its own right after its word, raised by the offset.
            const qreal size = metrics.font.pointSize();
            const qreal offset = std::round(size - 0.8 * size) + 1;
            for (const auto& [wordText, tag] : References) {
                SCOPED_TRACE(wordText.toStdString());
                const std::optional<ReferenceFonts> fonts = referenceFonts(page, wordText, tag);
                const Word* word = findWord(words, wordText);
                ASSERT_TRUE(fonts && word);
                const Word* tagWord = nullptr;
                for (const Word& candidate : words) {
                    if (candidate.text == tag && std::abs(candidate.box.left() - word->box.right()) < 1
                        && std::abs(candidate.box.center().y() - word->box.center().y()) < size)
                        tagWord = &candidate;
                }
                ASSERT_TRUE(tagWord);
                EXPECT_NEAR(baselineOf(*word, fonts->word) - baselineOf(*tagWord, fonts->tag), offset, 0.5);
            }

            // Manuscript (Times) reads Markdown as plain text: its references have no notes.
            if (stylesheet == TemplateType::ManuscriptTimes) {
                EXPECT_TRUE(page.footnotes.isEmpty());
                continue;
            }
            // The notes, in the page's order: for one paragraph, its last reference first.
            QStringList listed;
            for (const PaginatedElementPtr& note : page.footnotes)
                listed.append(note->attributedString.string().section(u'.', 0, 0));
            ASSERT_EQ(
                listed, (QStringList { QStringLiteral("n"), QStringLiteral("m"), QStringLiteral("l") }));
            const QImage pixels = firstPageAt100Dpi(dir, built->pdf, name);
            ASSERT_FALSE(pixels.isNull());
            qreal previousBottom = 0;
            for (const PaginatedElementPtr& note : page.footnotes) {
                const QString text = note->attributedString.string();
                SCOPED_TRACE(text.toStdString());
                int count = 0;
                const QList<QRectF> boxes = boxesOfRun(words, text, count);
                EXPECT_EQ(count, 1);
                if (boxes.isEmpty())
                    continue;
                const QRectF box = united(boxes);
                const NotePlace& place = *std::find_if(NotePlaces.begin(), NotePlaces.end(),
                    [&](const NotePlace& candidate) { return text.startsWith(candidate.tag + u'.'); });
                const Word* above = findWord(words, place.paragraphEnd);
                const Word* below = findWord(words, place.nextStart);
                ASSERT_TRUE(above && below);
                EXPECT_GE(box.top(), above->box.bottom());
                EXPECT_LE(box.bottom(), below->box.top());
                EXPECT_GE(box.top(), previousBottom);
                previousBottom = box.bottom();
                EXPECT_EQ(strayInk(pixels, boxes), 0);
            }
        }
    }
    // Most stylesheets' plain files are written directly, so both roads are read.
    EXPECT_GE(writtenDirectly, 1);
}

// Pagination keeps a note's room below its paragraph whether or not the page has it left: under
// a paragraph that ends at the foot of a page the room runs into the bottom margin, where the
// page number stands. A note there is left out rather than printed over it. The paragraphs'
// lengths vary, so that some end at a page's foot.
TEST(FootnotesInPDF, ANoteNeverPrintsOverThePageNumber)
{
    if (!hasTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed";
    const QStringList words
        = QStringLiteral("the boat left at dawn while old gulls circled over nets").split(u' ');
    QString source;
    QString notes;
    int tag = 0;
    for (int paragraph = 0; paragraph < 40; ++paragraph) {
        const int length = 20 + paragraph * 37 % 120;
        QStringList text;
        for (int i = 0; i < length; ++i) {
            text.append(words.at((paragraph + i) % words.size()));
            if (paragraph % 3 != 0 && i == paragraph * 13 % length) {
                ++tag;
                text.last() += QStringLiteral("[^%1]").arg(tag);
                notes += QStringLiteral(
                    "[^%1]: Note number %1 says something about the boat and the harbour at dawn.\n")
                             .arg(tag);
            }
        }
        source += text.join(u' ') + QStringLiteral(".\n\n");
    }
    QTemporaryDir dir;
    const std::optional<Built> built
        = build(TemplateType::Modern, false, dir, QStringLiteral("foot"), source + notes);
    ASSERT_TRUE(built);
    const QList<QList<Word>> pages = wordsOfPages(built->pdf);
    ASSERT_GT(pages.size(), 3);
    int printedNotes = 0;
    for (qsizetype index = 0; index < pages.size(); ++index) {
        SCOPED_TRACE(index + 1);
        // A note's line is the line of its word "Note".
        QList<qreal> noteLines;
        for (const Word& word : pages.at(index)) {
            if (word.text == u"Note") {
                noteLines.append(word.box.top());
                ++printedNotes;
            }
        }
        const auto onNoteLine = [&](const Word& word) {
            return std::any_of(noteLines.cbegin(), noteLines.cend(),
                [&](qreal top) { return std::abs(top - word.box.top()) < 0.5; });
        };
        for (const Word& note : pages.at(index)) {
            if (!onNoteLine(note))
                continue;
            for (const Word& other : pages.at(index)) {
                if (onNoteLine(other))
                    continue;
                EXPECT_FALSE(note.box.intersects(other.box))
                    << note.text.toStdString() << " over " << other.text.toStdString();
            }
        }
    }
    EXPECT_GT(printedNotes, tag / 2);
}

// Text left unrecorded is drawn from its layout, a line with a raised reference run by run: every
// other run of the line must come out as the line without the raise draws it. A link's underline
// was once drawn from the line's left edge, under the words before the link.
TEST(FootnotesInPDF, ARaisedReferenceMovesOnlyItsOwnGlyphs)
{
    // Large type, drawn one pixel a point: QPainter places a glyph run's underline wrongly under
    // a scaling transform, whatever draws the run.
    AttributedString::Attributes plain;
    plain.setFont(FontSpec(QStringLiteral("Arial"), 40));
    AttributedString::Attributes link = plain;
    link.setForegroundColor(QColor(Qt::blue));
    link.setUnderlineStyle(1);
    link.setUnderlineColor(QColor(Qt::blue));
    AttributedString::Attributes tag;
    tag.setFont(FontSpec(QStringLiteral("Arial"), 32));
    AttributedString level(QStringLiteral("See "), plain);
    level.append(QStringLiteral("the chart"), link);
    level.append(QStringLiteral(" and a note"), plain);
    const qsizetype tagStart = level.length();
    level.append(QStringLiteral("n1"), tag);
    level.append(QStringLiteral("."), plain);
    AttributedString raised = level;
    raised.addAttribute(AttributedString::Attributes::BaselineOffsetKey, 9.0, Range(tagStart, 2));

    constexpr qreal Width = 1500;
    const auto drawn = [&](const AttributedString& text) {
        QImage image(1600, 120, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TextMeasurer::draw(painter, text, QPointF(20, 20), Width);
        return image;
    };
    const QImage before = drawn(level);
    const QImage after = drawn(raised);
    const QList<QRectF> tagBoxes = TextMeasurer::boundingRects(level, Range(tagStart, 2), Width);
    ASSERT_EQ(tagBoxes.size(), 1);
    const int tagLeft = int(20 + tagBoxes.first().left()) - 1;
    const int tagRight = int(20 + tagBoxes.first().right()) + 1;
    int differing = 0;
    int tagDiffering = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y))
                continue;
            if (x >= tagLeft && x <= tagRight)
                ++tagDiffering;
            else
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(tagDiffering, 0);
}

} // namespace FootnotesInPDFTests
