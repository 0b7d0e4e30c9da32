// Every stylesheet lays out a document of its mode, and wherever a page begins, its page-break
// location points at that text.

#include "PaginatorFixtures.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tw;

using namespace PaginatorFixtures;
using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives an empty string instead of a failure here. In expectLaidOut
// such a sample then shows up as a document short of elements or pages.
QString readData(const QString& relative)
{
    QFile file(TestSupport::dataPath(relative));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text has to be the string that the element ranges count in, because page-break locations are
// used as offsets into it.
struct Sample {
    std::shared_ptr<ParsedDocument> document;
    QString text;
};

// A long document of the stylesheet's mode. Markdown documents are built element by element as
// the Markdown parser reports them.
Sample sampleFor(TemplateType type)
{
    switch (parsedTypeOf(type)) {
    case ParsedDocumentType::fountain: {
        const QString text = readData(u"pagination/sample-screenplay.fountain"_s);
        return { parse(text, ParsedDocumentType::fountain), text };
    }
    case ParsedDocumentType::raw: {
        const QString text = readData(u"pagination/sample-plain.txt"_s);
        return { parse(text, ParsedDocumentType::raw), text };
    }
    case ParsedDocumentType::markdown:
        break;
    }
    // There is no source file for the built document, so its own attributed string serves as the
    // text that locations are looked up in.
    auto document = markdownSampler();
    return { document, document->attributedString.string() };
}

// Where each page begins in the text: the text at the page's location starts (after at most a
// few mark-up characters) with the text the page starts with.
void expectLocationsPointAtPageStarts(
    const Paginator& paginator, const QString& source, const std::string& name)
{
    const QList<PagePtr>& pages = paginator.pages();
    const QList<PageBreakLocation>& locations = paginator.pageBreakLocations();
    // The loop indexes both lists with one counter, so a difference in length has to end the
    // helper. ASSERT returns from this function alone; the calling test goes on.
    ASSERT_EQ(locations.size(), pages.size()) << name;
    for (qsizetype index = 0; index < pages.size(); ++index) {
        EXPECT_EQ(locations.at(index).pageNumber, pages.at(index)->pageNumber) << name;
        // Neighbouring pages may share a location, so the order has to be non-decreasing rather
        // than strictly rising.
        if (index > 0) {
            EXPECT_GE(locations.at(index).location, locations.at(index - 1).location)
                << name << " page " << index + 1;
        }
        const Page& page = *pages.at(index);
        // An empty page has no text to compare; its number and its order have already been checked
        // above.
        if (page.elements.isEmpty())
            continue;
        // When a page opens with a cue marked as continuous, the element after it is compared with
        // the source instead. A continuous cue that stands alone on its page is still compared
        // itself.
        PaginatedElementPtr first = page.elements.first();
        if (first->continuous && first->element->type == ElementType::characterCue
            && page.elements.size() > 1)
            first = page.elements.at(1);
        // A location at the end of the text gives an empty string, which the branch for blank
        // starts accepts. Sixty characters leave ample room for the six-character probe and the
        // mark-up before it.
        const qint64 location = locations.at(index).location;
        const QString at = source.mid(location, 60);
        // The source with the mark-up the formatter takes out of the text it prints.
        QString plainAt;
        for (const QChar c : at) {
            if (!QStringView(u"*_[]^").contains(c))
                plainAt.append(c);
        }
        const ElementType kind = first->element->type;
        QString start = first->attributedString.string().trimmed();
        // Laying out a table row moves its text into the cells and leaves the row's own string
        // empty, so the first cell stands in for it.
        if (kind == ElementType::tableRow && !first->tableRowCells.isEmpty())
            start = first->tableRowCells.first().attributedString.string();
        // A table-of-contents entry prints a header's text that stands elsewhere in the source, so
        // only the directive itself can be found at the location.
        if (kind == ElementType::toc) {
            EXPECT_TRUE(at.startsWith(u"{{toc")) << name << " page " << index + 1;
        } else if (kind == ElementType::inlineImage) {
            EXPECT_TRUE(at.startsWith(u"![")) << name << " page " << index + 1;
        } else if (start.isEmpty() || kind == ElementType::horizontalRule) {
            EXPECT_TRUE(at.isEmpty() || at.at(0).isSpace() || at.startsWith(u"*"))
                << name << " page " << index + 1;
        } else {
            // Six characters identify the text while staying clear of later differences. An offset
            // of up to 4 lets through mark-up that was not stripped: in "## Title" the word is
            // found at 3. Case is ignored so that text printed in capitals still matches.
            const QString probe = start.left(6);
            const qsizetype found = plainAt.indexOf(probe, 0, Qt::CaseInsensitive);
            EXPECT_TRUE(found >= 0 && found <= 4)
                << name << " page " << index + 1 << ": " << probe.toStdString() << " at " << at.toStdString();
        }
    }
}

class PaginatorStylesheetsTest : public ::testing::TestWithParam<TemplateType> { };

void expectLaidOut(const Sample& sample, TemplateType type, const std::string& name)
{
    ASSERT_FALSE(sample.document->elements.isEmpty()) << name;
    // The count is taken before the run, because the paginated document is expected to have no
    // elements left afterwards.
    const qsizetype elementCount = sample.document->elements.size();
    const auto paginator = paginate(
        sample.document, withApplicationSettings(TemplateController::pageMetricsForTemplateType(type)));

    // At least three pages are needed so that the location check sees pages beginning in the
    // middle of the text.
    ASSERT_GE(paginator->pages().size(), 3) << name;
    qsizetype placed = 0;
    for (const PagePtr& page : paginator->pages()) {
        placed += page->elements.size();
        for (const PaginatedElementPtr& element : page->elements) {
            EXPECT_GE(element->frame.y(), 0) << name;
            // Only a transition (and the blank after it) is placed whatever room is left.
            if (!element->element->isTypeOf(
                    { ElementType::transition, ElementType::paragraphBreak, ElementType::lineBreak })) {
                EXPECT_LT(element->frame.y(), page->maxHeight + 24) << name;
            }
        }
    }
    // Blank lines may be dropped and pieces folded together, so far fewer elements may be placed
    // than were parsed. Of 90 elements, more than 30 must arrive.
    EXPECT_GT(placed, elementCount / 3) << name;
    EXPECT_TRUE(paginator->parsedDocument()->elements.isEmpty());
    expectLocationsPointAtPageStarts(*paginator, sample.text, name);
}

TEST_P(PaginatorStylesheetsTest, PaginatesADocumentOfItsMode)
{
    const TemplateType type = GetParam();
    const std::string name = templateTypeRawValue(type).toStdString();
    expectLaidOut(sampleFor(type), type, name);

    // Markdown text through the Markdown parser as well, where one is built in.
    if (parsedTypeOf(type) == ParsedDocumentType::markdown) {
        const auto document
            = parse(readData(u"pagination/sample-markdown.md"_s), ParsedDocumentType::markdown);
        // A parse that yields nothing is a fault of the parser, not a case to pass over.
        ASSERT_FALSE(document->elements.isEmpty()) << name << ": the Markdown text parses to no elements";
        // The second pass gets its own suffix so that a failure tells the parsed text from the
        // built sampler.
        expectLaidOut({ document, document->attributedString.string() }, type, name + " (parsed)");
    }
}

INSTANTIATE_TEST_SUITE_P(AllStylesheets, PaginatorStylesheetsTest, ::testing::ValuesIn(allTemplates()),
    [](const ::testing::TestParamInfo<TemplateType>& parameter) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, and the
        // names must differ from one another after the replacement too.
        std::string name = templateTypeRawValue(parameter.param).toStdString();
        for (char& c : name) {
            // A plain char may be negative for bytes beyond ASCII, and passing such a value to
            // isalnum is undefined, hence the cast.
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

TEST(PaginatorLocationsTest, GoldenDocumentsAndTheManuscript)
{
    const QDir dir(TestSupport::dataPath(u"pagination/golden"_s));
    for (const QString& name : dir.entryList({ u"*.case"_s }, QDir::Files, QDir::Name)) {
        QString content = readData(u"pagination/golden/"_s + name);
        while (content.startsWith(u"%%"))
            content = content.mid(content.indexOf(u'\n') + 1);
        // The source ends before the marker line; without one, indexOf gives -1 and left(-1) keeps
        // the whole content. The same trimmed string is parsed and compared, so the locations fit
        // it.
        const QString text = content.left(content.indexOf(u"\n%%%% expected\n"_s));
        const auto paginator = paginate(
            parse(text, ParsedDocumentType::fountain), withApplicationSettings(PageMetrics::Screenplay()));
        expectLocationsPointAtPageStarts(*paginator, text, name.toStdString());
    }
    auto manuscript = markdownManuscript();
    const QString text = manuscript->attributedString.string();
    const auto paginator = paginate(manuscript, withApplicationSettings(PageMetrics::ManuscriptCourier()));
    expectLocationsPointAtPageStarts(*paginator, text, "manuscript");
}

} // namespace
