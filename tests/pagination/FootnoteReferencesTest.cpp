// Footnote references cost their paragraph's length once: a paragraph of many references, each
// matched with its note and the note given room on the page, is laid out in work that grows
// with the paragraph and no faster. Work is counted as the characters measuring lays out
// (ElementHeights::charactersLaidOut), which does not depend on the machine's speed.

#include "PaginatorFixtures.h"

#include "documents/TemplateType.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace PaginatorFixtures;

namespace {

// One Markdown paragraph of `count` references ("noteK[^nK] here ") followed by the `count`
// definitions, one a line.
QString paragraphOfReferences(int count)
{
    QString text;
    for (int k = 0; k < count; ++k)
        text += QStringLiteral("note%1[^n%1] here ").arg(k);
    text += QStringLiteral("\n\n");
    for (int k = 0; k < count; ++k)
        text += QStringLiteral("[^n%1]: Footnote %1.\n").arg(k);
    return text;
}

struct Layout {
    qint64 charactersLaidOut = 0;
    qsizetype notes = 0;
    bool referenceLeft = false;
};

Layout layOut(int references, TemplateType type)
{
    const auto document = parse(paragraphOfReferences(references), ParsedDocumentType::markdown);
    const qint64 before = ElementHeights::charactersLaidOut();
    const auto paginator
        = paginate(document, withApplicationSettings(TemplateController::pageMetricsForTemplateType(type)));
    Layout layout;
    layout.charactersLaidOut = ElementHeights::charactersLaidOut() - before;
    for (const PagePtr& page : paginator->pages()) {
        layout.notes += page->footnotes.size();
        for (const PaginatedElementPtr& element : page->elements)
            layout.referenceLeft = layout.referenceLeft || element->attributedString.string().contains(u"[^");
    }
    return layout;
}

} // namespace

// Every prose stylesheet that sets footnotes, the paragraph eight times as long: the work per
// reference stays within half again of the shorter paragraph's. Each page's notes used to push
// the rest of the paragraph out of the layouts measuring keeps, so that every page laid the
// whole rest out again.
TEST(FootnoteReferencesTest, WorkPerReferenceStaysFlatAsTheParagraphGrows)
{
    ApplicationDefaults defaults;
    const TemplateType stylesheets[] = { TemplateType::ManuscriptCourier, TemplateType::Novel,
        TemplateType::Modern, TemplateType::MLA, TemplateType::ManuscriptTimes, TemplateType::Guidebook,
        TemplateType::Article, TemplateType::Journal, TemplateType::Bulletin };
    constexpr int Short = 2000;
    constexpr int Long = 16000;
    for (const TemplateType type : stylesheets) {
        SCOPED_TRACE(templateTypeRawValue(type).toStdString());
        ASSERT_TRUE(TemplateController::pageMetricsForTemplateType(type)->allowFootnotes);
        const Layout shorter = layOut(Short, type);
        const Layout longer = layOut(Long, type);
        // Every reference found its note, and none is left as written.
        EXPECT_EQ(shorter.notes, Short);
        EXPECT_EQ(longer.notes, Long);
        EXPECT_FALSE(shorter.referenceLeft);
        EXPECT_FALSE(longer.referenceLeft);
        const double perShort = double(shorter.charactersLaidOut) / Short;
        const double perLong = double(longer.charactersLaidOut) / Long;
        EXPECT_GT(perShort, 0);
        EXPECT_LE(perLong, 1.5 * perShort) << "characters laid out per reference: " << perShort << " at "
                                           << Short << ", " << perLong << " at " << Long;
    }
}
