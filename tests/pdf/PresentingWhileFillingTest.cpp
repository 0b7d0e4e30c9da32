// Long documents have their body pages presented, and their contents written, as the pages
// close, beside the filling of the pages after them. The file must be the one a run that
// presents after the filling makes (one thread forced), whatever the pages show.

#include "Parsers/ParsedDocument.h"
#include "documents/TemplateController.h"
#include "pagination/LayoutThreads.h"
#include "pagination/Paginator.h"
#include "pagination/PaginatorDelegate.h"
#include "pdf/PDFPresenters.h"
#include "pdf/PDFPrintablePage.h"
#include "pdf/TWPDFDocument.h"
#include "platform/AttributedString.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <optional>

using namespace tw;
using namespace Qt::StringLiterals;

namespace PresentingWhileFillingTests {

namespace {

// A screenplay of `scenes` scenes under acts (section headers), with a dual dialogue and a
// speech long enough to break across pages in each scene, after `preamble` (directives).
QString screenplay(const QString& preamble, int scenes)
{
    QString text = u"Title: Harbour\nAuthor: Someone\n\n"_s + preamble;
    for (int scene = 1; scene <= scenes; ++scene) {
        if (scene % 40 == 1)
            text += u"# Act %1\n\n"_s.arg(scene / 40 + 1);
        text += u"INT. HARBOUR OFFICE %1 - NIGHT\n\nRain runs down the window of office %1.\n\n"_s.arg(scene);
        text += u"MARA\nWe go now.\n\nTOBIAS ^\nNot yet.\n\n"_s;
        QString speech;
        for (int sentence = 1; sentence <= 3 + scene % 9; ++sentence)
            speech
                += u"Sentence %1 of scene %2 runs on across the dialogue column. "_s.arg(sentence).arg(scene);
        text += u"MARA\n(quietly)\n"_s + speech + u"\n\n"_s;
    }
    return text;
}

QString markdownBook(int chapters)
{
    QString text;
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        text += u"# Chapter %1\n\n"_s.arg(chapter);
        for (int paragraph = 1; paragraph <= 6; ++paragraph)
            text
                += u"Paragraph %1 of chapter %2 walks through the *harbour* town and on.\n\n"_s.arg(paragraph)
                       .arg(chapter);
    }
    return text;
}

struct Rendered {
    QByteArray file;
    qsizetype printedPages = 0;
    // Printed pages that came out of the pagination with their content already written.
    qsizetype writtenAhead = 0;
};

Rendered render(const QString& text, ParsedDocumentType type, TemplateType stylesheet, int threads)
{
    LayoutThreads::forceThreadCount(threads);
    auto parsed = std::make_shared<ParsedDocument>();
    parsed->type = type;
    parsed->parse(AttributedString(text));
    auto paginator = std::make_shared<Paginator>(parsed);
    paginator->setPageMetrics(TemplateController::pageMetricsForTemplateType(stylesheet));
    paginator->setPresenters(std::make_shared<PDFPresenters>());
    paginator->paginate();
    Rendered rendered;
    rendered.printedPages = paginator->printedPages().size();
    for (const PDFPrintablePagePtr& page : paginator->printedPages())
        rendered.writtenAhead += page && page->written ? 1 : 0;
    TWPDFDocument pdf(paginator);
    pdf.renderDocumentPages();
    rendered.file = pdf.dataRepresentation().value_or(QByteArray());
    LayoutThreads::forceThreadCount(0);
    return rendered;
}

// Cancels the run's progress at its first report from the filling.
class CancellingDelegate : public PaginatorDelegate {
public:
    std::weak_ptr<Paginator> paginator;
    void paginatorProgressUpdated(double) override
    {
        if (const auto strong = paginator.lock())
            strong->progress()->cancel();
    }
    void paginationDidFinish(Paginator&) override { }
};

} // namespace

TEST(PresentingWhileFilling, GivesTheFileOfPresentingAfterTheFilling)
{
    const struct {
        const char* name;
        QString text;
        ParsedDocumentType type;
        TemplateType stylesheet;
        // Whether the body pages come out of the pagination written (presented before their
        // count is known, and written directly), or none of them; unchecked where the
        // stylesheet's fonts are not all written directly.
        std::optional<bool> writtenAhead;
    } cases[] = {
        { "screenplay", screenplay(QString(), 420), ParsedDocumentType::fountain, TemplateType::Screenplay,
            true },
        // The page count is known only at the end: the pages are presented again then.
        { "page count in the header", screenplay(u"{{header: Page %p of %pp}}\n\n"_s, 420),
            ParsedDocumentType::fountain, TemplateType::Screenplay, false },
        { "section titles in the footer", screenplay(u"{{footer: %# - %p}}\n\n"_s, 420),
            ParsedDocumentType::fountain, TemplateType::Screenplay, true },
        // Not written directly: the whole file is drawn after the filling.
        { "watermark", screenplay(u"{{watermark: DRAFT}}\n\n"_s, 420), ParsedDocumentType::fountain,
            TemplateType::Screenplay, false },
        { "prose", markdownBook(400), ParsedDocumentType::markdown, TemplateType::Modern, std::nullopt },
    };
    for (const auto& [name, text, type, stylesheet, writtenAhead] : cases) {
        SCOPED_TRACE(name);
        const Rendered after = render(text, type, stylesheet, 1);
        const Rendered beside = render(text, type, stylesheet, 4);
        ASSERT_FALSE(after.file.isEmpty());
        EXPECT_EQ(after.writtenAhead, 0);
        EXPECT_EQ(beside.printedPages, after.printedPages);
        EXPECT_TRUE(beside.file == after.file);
        // Every body page is written ahead; the title page is presented after the filling.
        if (writtenAhead == true) {
            EXPECT_GE(beside.writtenAhead, after.printedPages - 1);
        } else if (writtenAhead == false) {
            EXPECT_EQ(beside.writtenAhead, 0);
        }
    }
}

// A run cancelled while its pages are being presented beside the filling stops, presenting
// nothing, and lets go of the paginator.
TEST(PresentingWhileFilling, CancelledRunStops)
{
    LayoutThreads::forceThreadCount(4);
    auto parsed = std::make_shared<ParsedDocument>();
    parsed->type = ParsedDocumentType::fountain;
    parsed->parse(AttributedString(screenplay(QString(), 420)));
    auto paginator = std::make_shared<Paginator>(parsed);
    paginator->setPageMetrics(TemplateController::pageMetricsForTemplateType(TemplateType::Screenplay));
    paginator->setPresenters(std::make_shared<PDFPresenters>());
    auto delegate = std::make_shared<CancellingDelegate>();
    delegate->paginator = paginator;
    paginator->setDelegate(delegate);
    paginator->paginate();
    LayoutThreads::forceThreadCount(0);
    EXPECT_TRUE(paginator->printedPages().isEmpty());
    const std::weak_ptr<Paginator> gone = paginator;
    paginator.reset();
    EXPECT_TRUE(gone.expired());
}

} // namespace PresentingWhileFillingTests
