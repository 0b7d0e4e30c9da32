// Footnotes as a reader sees them in the PDF, on both writing roads, in every stylesheet that
// sets footnotes: each reference is printed smaller and raised by its baseline offset above the
// word it follows, and each note ("tag. text") is printed once and whole inside the text block:
// below the paragraph that refers to it and above the next element, in the order of the page's
// list, its ink clear of every other text, or first on the next page where the room below the
// paragraph cannot hold it. Read back from the file with pdftotext -bbox and from pdftoppm's
// pixels at 100 dpi.

#include "PDFRenderTestSupport.h"

#include "documents/DocumentMode.h"
#include "documents/TemplateController.h"
#include "documents/TemplateType.h"
#include "pagination/Page.h"
#include "pagination/PageBreakLocation.h"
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

using Word = PrintedWord;

QList<QList<Word>> wordsOfPages(const QString& pdf)
{
    return printedWordsOfPages(pdf);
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

// The stylesheets that print notes: those that read Markdown, but for Manuscript (Times), which
// reads it as plain text.
const TemplateType NoteStylesheets[]
    = { TemplateType::ManuscriptCourier, TemplateType::Novel, TemplateType::Modern, TemplateType::MLA,
          TemplateType::Guidebook, TemplateType::Article, TemplateType::Journal, TemplateType::Bulletin };

// Builds the source as the application builds a document of the stylesheet and writes its PDF.
std::optional<Built> build(TemplateType stylesheet, bool throughQPdfWriter, const QTemporaryDir& dir,
    const QString& name, const QString& source = Source, QSizeF paperSize = PDFOutput::LetterPaperSize)
{
    PDFOutput::install();
    BuildPDFOperation::Input input;
    input.string = source;
    input.paperSize = paperSize;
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
    // Every note prints: none is left out.
    EXPECT_EQ(printedNotes, tag);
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

// --- References in tables and term lists -------------------------------------------------------

// A table whose cells refer to notes, then a term list whose term and definition do. The notes'
// words are found nowhere else.
const QString TableSource = QStringLiteral("Opening words stand above the table.\n\n"
                                           "| Harbour | Vessel |\n"
                                           "|---|---|\n"
                                           "| Quayside[^q] | Schooner |\n"
                                           "| Lighthouse | Trawler[^t] beside Ketch[^u] |\n\n"
                                           "Kelp[^k] :: Seaweed[^s]\n\n"
                                           "Closing words follow.\n\n"
                                           "[^q]: Mooring posts rust slowly.\n"
                                           "[^t]: Nets dry on racks.\n"
                                           "[^u]: Oars rest upright.\n"
                                           "[^k]: Gannets dive deep.\n"
                                           "[^s]: Sandbars shift yearly.\n");

// A reference in a table cell, a term or a definition prints as in a paragraph: its tag raised
// right after its word, no "[^" left. Each note prints once: a table's below its last row (row
// by row, a row's last reference first), clear of its cells and below its last line, above what
// follows; a term list's below it. In every stylesheet that prints notes, on both papers.
TEST(FootnotesInPDF, ReferencesInTableCellsAndTermListsPrintRaisedWithTheirNotesBelow)
{
    if (!hasTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed";
    struct Reference {
        QString word;
        QString tag;
        bool inCell;
    };
    const QList<Reference> references = { { QStringLiteral("Quayside"), QStringLiteral("q"), true },
        { QStringLiteral("Trawler"), QStringLiteral("t"), true },
        { QStringLiteral("Ketch"), QStringLiteral("u"), true },
        { QStringLiteral("Kelp"), QStringLiteral("k"), false },
        { QStringLiteral("Seaweed"), QStringLiteral("s"), false } };
    // In the order they print.
    const QStringList tableNotes = { QStringLiteral("q. Mooring posts rust slowly."),
        QStringLiteral("u. Oars rest upright."), QStringLiteral("t. Nets dry on racks.") };
    const QStringList termNotes
        = { QStringLiteral("s. Sandbars shift yearly."), QStringLiteral("k. Gannets dive deep.") };
    const QStringList tableWords = { QStringLiteral("Harbour"), QStringLiteral("Vessel"),
        QStringLiteral("Quayside"), QStringLiteral("Schooner"), QStringLiteral("Lighthouse"),
        QStringLiteral("Trawler"), QStringLiteral("beside"), QStringLiteral("Ketch") };
    QTemporaryDir dir;
    for (const TemplateType stylesheet : NoteStylesheets) {
        for (const QSizeF paper : { PDFOutput::LetterPaperSize, PDFOutput::A4PaperSize }) {
            const QString name
                = QStringLiteral("table-%1-%2").arg(templateTypeRawValue(stylesheet)).arg(paper.width());
            SCOPED_TRACE(name.toStdString());
            const std::optional<Built> built = build(stylesheet, false, dir, name, TableSource, paper);
            ASSERT_TRUE(built);
            const PageMetrics& metrics = *built->paginator->pageMetrics();
            const QList<QList<Word>> pages = wordsOfPages(built->pdf);
            ASSERT_EQ(pages.size(), 1);
            const QList<Word>& words = pages.first();
            for (const Word& word : words)
                EXPECT_FALSE(word.text.contains(u"[^")) << word.text.toStdString();

            const qreal size = metrics.font.pointSize();
            const qreal offset = std::round(size - 0.8 * size) + 1;
            const FontSpec tagFont = metrics.font.withPointSize(0.8 * size);
            for (const Reference& reference : references) {
                SCOPED_TRACE(reference.word.toStdString());
                const Word* word = findWord(words, reference.word);
                ASSERT_TRUE(word);
                const Word* tag = nullptr;
                for (const Word& candidate : words) {
                    if (candidate.text == reference.tag
                        && std::abs(candidate.box.left() - word->box.right()) < 1
                        && std::abs(candidate.box.center().y() - word->box.center().y()) < size)
                        tag = &candidate;
                }
                ASSERT_TRUE(tag);
                const FontSpec& wordFont = reference.inCell ? metrics.bodyFont : metrics.font;
                EXPECT_NEAR(baselineOf(*word, wordFont) - baselineOf(*tag, tagFont), offset, 0.5);
            }

            // Each note once, in order.
            QList<QRectF> noteBoxes;
            QList<QRectF> tableNoteBoxes;
            QList<QRectF> termNoteBoxes;
            qreal previousBottom = 0;
            for (const QString& note : tableNotes + termNotes) {
                SCOPED_TRACE(note.toStdString());
                int count = 0;
                const QList<QRectF> boxes = boxesOfRun(words, note, count);
                ASSERT_EQ(count, 1);
                EXPECT_GE(united(boxes).top(), previousBottom);
                previousBottom = united(boxes).bottom();
                noteBoxes += boxes;
                (tableNotes.contains(note) ? tableNoteBoxes : termNoteBoxes) += boxes;
            }
            // Clear of every other word.
            for (const Word& word : words) {
                if (noteBoxes.contains(word.box))
                    continue;
                for (const QRectF& box : std::as_const(noteBoxes))
                    EXPECT_FALSE(box.intersects(word.box)) << word.text.toStdString();
            }

            // The table's notes: below its cells and below the line under its last row, above the
            // term list.
            qreal tableBottom = 0;
            for (const QString& text : tableWords) {
                const Word* word = findWord(words, text);
                ASSERT_TRUE(word) << text.toStdString();
                tableBottom = std::max(tableBottom, word->box.bottom());
            }
            const Page& page = *built->paginator->pages().first();
            qreal lastRowBottom = 0;
            for (const PaginatedElementPtr& element : page.elements) {
                if (element->element->type == ElementType::tableRow)
                    lastRowBottom = element->frame.bottom();
            }
            // The line is drawn along the row's foot, half a point thick, at a whole point.
            const qreal lineBottom
                = paper.height() - std::round(paper.height() - metrics.margins.top() - lastRowBottom);
            const QRectF tableNotesBox = united(tableNoteBoxes);
            EXPECT_GE(tableNotesBox.top(), tableBottom);
            EXPECT_GE(tableNotesBox.top(), lineBottom) << lastRowBottom;
            const Word* kelp = findWord(words, QStringLiteral("Kelp"));
            ASSERT_TRUE(kelp);
            EXPECT_LE(tableNotesBox.bottom(), kelp->box.top());

            // The term list's notes: below it, above what follows.
            const QRectF termNotesBox = united(termNoteBoxes);
            for (const QString& text : { QStringLiteral("Kelp"), QStringLiteral("Seaweed") })
                EXPECT_GE(termNotesBox.top(), findWord(words, text)->box.bottom()) << text.toStdString();
            const Word* closing = findWord(words, QStringLiteral("Closing"));
            ASSERT_TRUE(closing);
            EXPECT_LE(termNotesBox.bottom(), closing->box.top());
        }
    }
}

// --- Notes at the foot of a page ---------------------------------------------------------------

// The words of a whole document, each with its page (from 0).
struct PlacedWord {
    qsizetype page;
    Word word;
};

QList<PlacedWord> placedWords(const QList<QList<Word>>& pages)
{
    QList<PlacedWord> all;
    for (qsizetype page = 0; page < pages.size(); ++page) {
        for (const Word& word : pages.at(page))
            all.append(PlacedWord { page, word });
    }
    return all;
}

// Where the words of `text` stand as one run of consecutive words of the document, each time
// it is found (the index of its first word).
QList<qsizetype> runsOf(const QList<PlacedWord>& words, const QString& text)
{
    const QStringList wanted = text.simplified().split(u' ');
    QList<qsizetype> found;
    for (qsizetype start = 0; start + wanted.size() <= words.size(); ++start) {
        bool matches = true;
        for (qsizetype k = 0; k < wanted.size() && matches; ++k)
            matches = words.at(start + k).word.text == wanted.at(k);
        if (matches)
            found.append(start);
    }
    return found;
}

// A sweep of layouts: `fillers` paragraphs of varied length, then a paragraph with a reference
// to a note of about six lines and, later, one to a note of one line, then a closing paragraph.
// The body's words and the notes' are drawn from two vocabularies that share no word.
const QStringList BodyWords
    = QStringLiteral("the boat left at dawn while old gulls circled over nets").split(u' ');
const QString LongNote = QStringLiteral(
    "Quay lanterns burned through fog; Mooring hawsers creaked; Bollards, capstans, tillers, "
    "rudders, keels and masts stood dark. Quay lanterns burned through fog; Mooring hawsers "
    "creaked; Bollards, capstans, tillers, rudders, keels and masts stood dark. Quay lanterns "
    "burned through fog; Mooring hawsers creaked; Bollards, capstans, tillers, rudders, keels and "
    "masts stood dark. Quay lanterns burned through fog; Mooring hawsers creaked; Bollards, "
    "capstans, tillers, rudders, keels and masts stood dark. Quay lanterns burned through fog.");
const QString ShortNote = QStringLiteral("Lighthouse beams swept outward.");

QString sweepSource(int fillers)
{
    QString source;
    for (int paragraph = 0; paragraph < fillers; ++paragraph) {
        const int length = 12 + paragraph * 29 % 70;
        QStringList text;
        for (int i = 0; i < length; ++i)
            text.append(BodyWords.at((paragraph + i) % BodyWords.size()));
        source += text.join(u' ') + QStringLiteral(".\n\n");
    }
    QStringList target;
    for (int i = 0; i < 70; ++i)
        target.append(BodyWords.at(i % BodyWords.size()));
    target[20] += QStringLiteral("[^a]");
    target[55] += QStringLiteral("[^b]");
    target.last() = QStringLiteral("targetend.");
    source += target.join(u' ') + QStringLiteral("\n\nclosing the boat left.\n\n");
    return source + QStringLiteral("[^a]: ") + LongNote + QStringLiteral("\n[^b]: ") + ShortNote
        + QStringLiteral("\n");
}

// Every note is printed once and whole, inside the text block: below the paragraph that refers
// to it, or first on the page after, where the room below the paragraph cannot hold it; the
// one-line note, referred to last, first. No note is printed over a header or footer line. The
// page-break locations the editor draws are one per page, each where the page's first body
// line begins in the text, and a page of notes only adds none.
TEST(FootnotesInPDF, EveryNotePrintsOnceAndWholeInsideTheTextBlock)
{
    if (!hasTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString notes[] = { QStringLiteral("b. ") + ShortNote, QStringLiteral("a. ") + LongNote };
    int carried = 0;
    for (const TemplateType stylesheet : NoteStylesheets) {
        for (const QSizeF paper : { PDFOutput::LetterPaperSize, PDFOutput::A4PaperSize }) {
            // How far below the notes the closing paragraph starts, where the notes stay below
            // their paragraph and where they go on to the next page.
            std::optional<qreal> keptGap;
            QList<qreal> carriedGaps;
            for (int fillers = 0; fillers <= 80; fillers += 4) {
                const QString name = QStringLiteral("%1-%2-%3")
                                         .arg(templateTypeRawValue(stylesheet))
                                         .arg(paper.width())
                                         .arg(fillers);
                SCOPED_TRACE(name.toStdString());
                const QString source = sweepSource(fillers);
                const std::optional<Built> built = build(stylesheet, false, dir, name, source, paper);
                ASSERT_TRUE(built);
                const PageMetrics& metrics = *built->paginator->pageMetrics();
                const QRectF block(metrics.margins.left(), metrics.margins.top(),
                    paper.width() - metrics.margins.left() - metrics.margins.right(),
                    paper.height() - metrics.margins.top() - metrics.margins.bottom());
                const QList<QList<Word>> pages = wordsOfPages(built->pdf);
                const QList<PlacedWord> words = placedWords(pages);
                ASSERT_FALSE(words.isEmpty());

                // Each note once, whole, on one page, inside the text block; its ink clear of
                // every other word.
                QList<bool> isNoteWord(words.size(), false);
                QList<qsizetype> noteStarts;
                for (const QString& note : notes) {
                    const QList<qsizetype> runs = runsOf(words, note);
                    ASSERT_EQ(runs.size(), 1) << note.left(20).toStdString();
                    const qsizetype count = note.simplified().split(u' ').size();
                    const qsizetype page = words.at(runs.first()).page;
                    for (qsizetype k = runs.first(); k < runs.first() + count; ++k) {
                        const PlacedWord& word = words.at(k);
                        EXPECT_EQ(word.page, page) << word.word.text.toStdString();
                        EXPECT_GE(word.word.box.top(), block.top() - 1) << word.word.text.toStdString();
                        EXPECT_LE(word.word.box.bottom(), block.bottom() + 3) << word.word.text.toStdString();
                        isNoteWord[k] = true;
                    }
                    noteStarts.append(runs.first());
                }
                // The notes of one paragraph: the last reference's first.
                EXPECT_LT(noteStarts.at(0), noteStarts.at(1));
                for (qsizetype k = 0; k < words.size(); ++k) {
                    for (qsizetype other = 0; isNoteWord.at(k) && other < words.size(); ++other) {
                        if (!isNoteWord.at(other) && words.at(other).page == words.at(k).page) {
                            EXPECT_FALSE(words.at(k).word.box.intersects(words.at(other).word.box))
                                << words.at(k).word.text.toStdString() << " over "
                                << words.at(other).word.text.toStdString();
                        }
                    }
                }

                // The body's words: inside the text block, not a note's, nor a reference's raised
                // tag.
                QList<QList<Word>> body(pages.size());
                for (qsizetype k = 0; k < words.size(); ++k) {
                    const QRectF& box = words.at(k).word.box;
                    const bool tag = words.at(k).word.text == u"a" || words.at(k).word.text == u"b";
                    if (!isNoteWord.at(k) && !tag && box.center().y() > block.top()
                        && box.center().y() < block.bottom())
                        body[words.at(k).page].append(words.at(k).word);
                }
                // Below the paragraph, before the closing one; or, when the room there could not
                // hold them, first on the next page.
                const auto lastBodyWord = [&](const QString& text) -> std::optional<PlacedWord> {
                    std::optional<PlacedWord> found;
                    for (qsizetype page = 0; page < body.size(); ++page) {
                        for (const Word& word : body.at(page)) {
                            if (word.text == text)
                                found = PlacedWord { page, word };
                        }
                    }
                    return found;
                };
                const std::optional<PlacedWord> end = lastBodyWord(QStringLiteral("targetend."));
                const std::optional<PlacedWord> closing = lastBodyWord(QStringLiteral("closing"));
                ASSERT_TRUE(end && closing);
                const PlacedWord& first = words.at(noteStarts.first());
                if (first.page == end->page) {
                    EXPECT_GE(first.word.box.top(), end->word.box.bottom() - 0.5);
                } else {
                    EXPECT_EQ(first.page, end->page + 1);
                    for (const Word& word : body.value(first.page))
                        EXPECT_GE(word.box.top(), first.word.box.bottom()) << word.text.toStdString();
                    ++carried;
                }
                const PlacedWord& last = words.at(noteStarts.last());
                if (closing->page == last.page) {
                    EXPECT_GE(closing->word.box.top(), last.word.box.bottom());
                    qreal notesBottom = 0;
                    for (qsizetype k = 0; k < words.size(); ++k) {
                        if (isNoteWord.at(k) && words.at(k).page == last.page)
                            notesBottom = std::max(notesBottom, words.at(k).word.box.bottom());
                    }
                    const qreal gap = closing->word.box.top() - notesBottom;
                    if (first.page != end->page)
                        carriedGaps.append(gap);
                    else if (end->page == closing->page)
                        keptGap = gap;
                } else {
                    EXPECT_GT(closing->page, last.page);
                }

                // One page-break location per page: where its first body line begins in the
                // text; a page without body text begins where the page before it did.
                const QList<PageBreakLocation>& locations = built->paginator->pageBreakLocations();
                ASSERT_EQ(locations.size(), pages.size());
                for (qsizetype page = 0; page < pages.size(); ++page) {
                    SCOPED_TRACE(page + 1);
                    if (body.at(page).isEmpty()) {
                        ASSERT_GT(page, 0);
                        EXPECT_EQ(locations.at(page).location, locations.at(page - 1).location);
                        continue;
                    }
                    const Word* top = &body.at(page).first();
                    for (const Word& word : body.at(page)) {
                        if (word.box.top() < top->box.top() - 1
                            || (std::abs(word.box.top() - top->box.top()) <= 1
                                && word.box.left() < top->box.left()))
                            top = &word;
                    }
                    const qsizetype at = qsizetype(locations.at(page).location);
                    ASSERT_LT(at, source.size());
                    qsizetype wordEnd = at;
                    while (wordEnd < source.size() && source.at(wordEnd) != u' '
                        && source.at(wordEnd) != u'\n' && source.at(wordEnd) != u'[')
                        ++wordEnd;
                    EXPECT_TRUE(top->text.startsWith(source.mid(at, wordEnd - at)))
                        << top->text.toStdString() << " at " << source.mid(at, 20).toStdString();
                }
            }
            // Notes carried to the next page are parted from what follows them as the notes
            // that stay below their paragraph are.
            if (keptGap) {
                for (const qreal gap : std::as_const(carriedGaps))
                    EXPECT_NEAR(gap, *keptGap, 0.5) << templateTypeRawValue(stylesheet).toStdString();
            }
        }
    }
    // The sweep reaches the layouts it is for.
    EXPECT_GT(carried, 0);
}

// A paragraph of 2,000 references, each to a note of its own: every note is printed, once,
// inside the text block, and every page, those of notes only too, has its place in the text.
TEST(FootnotesInPDF, AParagraphOfTwoThousandReferencesPrintsEveryNote)
{
    if (!hasTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed";
    constexpr int ReferenceCount = 2000;
    QStringList paragraph;
    QString notes;
    for (int tag = 1; tag <= ReferenceCount; ++tag) {
        paragraph.append(BodyWords.at(tag % BodyWords.size()) + QStringLiteral("[^%1]").arg(tag));
        notes += QStringLiteral("[^%1]: Remark number %1\n").arg(tag);
    }
    QTemporaryDir dir;
    const std::optional<Built> built = build(TemplateType::Modern, false, dir, QStringLiteral("many"),
        paragraph.join(u' ') + QStringLiteral(".\n\n") + notes);
    ASSERT_TRUE(built);
    const PageMetrics& metrics = *built->paginator->pageMetrics();
    const qreal blockBottom = metrics.pageSize.height() - metrics.margins.bottom();
    const QList<PlacedWord> words = placedWords(wordsOfPages(built->pdf));
    QList<int> printed(ReferenceCount + 1, 0);
    for (qsizetype k = 0; k + 2 < words.size(); ++k) {
        if (words.at(k).word.text != u"Remark" || words.at(k + 1).word.text != u"number")
            continue;
        bool isNumber = false;
        const int tag = words.at(k + 2).word.text.toInt(&isNumber);
        ASSERT_TRUE(isNumber && tag >= 1 && tag <= ReferenceCount) << words.at(k + 2).word.text.toStdString();
        ++printed[tag];
        EXPECT_LE(words.at(k + 2).word.box.bottom(), blockBottom + 3) << tag;
    }
    for (int tag = 1; tag <= ReferenceCount; ++tag)
        EXPECT_EQ(printed.at(tag), 1) << tag;

    // Where each page begins in the text: one location per page, a page of notes only repeating
    // the one before it, as the editor's page marks have it.
    const Paginator& paginator = *built->paginator;
    ASSERT_EQ(paginator.locationsOfPageBreaks().size(), paginator.pages().size());
    int notesOnly = 0;
    for (qsizetype index = 0; index < paginator.pages().size(); ++index) {
        notesOnly += paginator.pages().at(index)->elements.isEmpty() ? 1 : 0;
        EXPECT_EQ(
            paginator.locationsOfPageBreaks().at(index), paginator.pageBreakLocations().at(index).location)
            << index;
    }
    EXPECT_GT(notesOnly, 0);
}

} // namespace FootnotesInPDFTests
