// Texts formatted ahead of grouping on several threads must be exactly those formatted one by
// one as grouping asks for them, including for elements grouping changes after they were
// formatted (blank lines turned into line breaks, parentheticals joined with their speech).

#include "PaginatorFixtures.h"

#include "documents/TemplateType.h"
#include "pagination/LayoutThreads.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace PaginatorFixtures;
using namespace Qt::StringLiterals;

namespace {

// Every kind a screenplay prints, with inline mark-up, notes, escapes, runs of blank lines and
// parentheticals before speech, repeated until the document holds more elements than are ever
// formatted when asked for.
QString longScreenplay()
{
    QString text;
    for (int scene = 1; scene <= 520; ++scene) {
        text += uR"(INT. ROOM %1 - DAY

Action with *italic*, **bold**, _underlined_ and ~~struck~~ words[[ and a note ]] in scene %1, \*escaped\*.



BRICK
(beat)
Speech %1 goes on long enough to wrap over a second line of the dialogue column here.

MARA (V.O.)
Short line.
(quietly)
Another line with +highlight+.

CUT TO:

> CENTERED %1 <

# Act %1

= A synopsis of scene %1.

~Sung line %1

)"_s.arg(scene);
    }
    return text;
}

// Lists, quotes, code, emphasis and headers of a prose document, likewise repeated.
QString longProse()
{
    QString text;
    for (int chapter = 1; chapter <= 700; ++chapter) {
        text += uR"(## Chapter %1

A paragraph with *emphasis*, **strength** and [a link](https://example.com/%1).

- first item %1
- second item

1. numbered %1
2. numbered again

> A quoted line %1.

    code line %1

)"_s.arg(chapter);
    }
    return text;
}

// What a page places, element by element: kind, frame and the whole formatted text.
struct Placed {
    ElementType type;
    QRectF frame;
    AttributedString text;
};

std::vector<std::vector<Placed>> placedPages(const Paginator& paginator)
{
    std::vector<std::vector<Placed>> pages;
    for (const PagePtr& page : paginator.pages()) {
        std::vector<Placed>& placed = pages.emplace_back();
        for (const PaginatedElementPtr& element : page->elements)
            placed.push_back({ element->element->type, element->frame, element->attributedString });
    }
    return pages;
}

} // namespace

TEST(PaginatedElementFactoryTest, TextsFormattedOnThreadsAreThoseFormattedOneByOne)
{
    const struct {
        const char* name;
        QString text;
        ParsedDocumentType type;
        TemplateType stylesheet;
    } cases[] = {
        { "screenplay", longScreenplay(), ParsedDocumentType::fountain, TemplateType::Screenplay },
        // Joins each parenthetical with the speech after it.
        { "multi-camera script", longScreenplay(), ParsedDocumentType::fountain, TemplateType::MultiCam },
        { "prose", longProse(), ParsedDocumentType::markdown, TemplateType::ManuscriptTimes },
    };
    for (const auto& [name, text, type, stylesheet] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::vector<Placed>> byThreadCount[2];
        for (const int threads : { 1, 4 }) {
            LayoutThreads::forceThreadCount(threads);
            const std::shared_ptr<ParsedDocument> document = parse(text, type);
            ASSERT_GT(
                document->elements.size(), PaginatedElementFactory::FormattedInAdvance::MinimumElements);
            const auto paginator = paginate(document,
                withApplicationSettings(TemplateController::pageMetricsForTemplateType(stylesheet)));
            byThreadCount[threads == 1 ? 0 : 1] = placedPages(*paginator);
        }
        LayoutThreads::forceThreadCount(0);
        const std::vector<std::vector<Placed>>& one = byThreadCount[0];
        const std::vector<std::vector<Placed>>& several = byThreadCount[1];
        ASSERT_EQ(one.size(), several.size());
        for (size_t page = 0; page < one.size(); ++page) {
            ASSERT_EQ(one[page].size(), several[page].size()) << "page " << page;
            for (size_t index = 0; index < one[page].size(); ++index) {
                const Placed& expected = one[page][index];
                const Placed& actual = several[page][index];
                SCOPED_TRACE("page " + std::to_string(page) + ", element " + std::to_string(index) + ": "
                    + expected.text.string().toStdString());
                EXPECT_EQ(actual.type, expected.type);
                EXPECT_EQ(actual.frame, expected.frame);
                EXPECT_TRUE(actual.text == expected.text) << actual.text.string().toStdString();
            }
        }
    }
}
