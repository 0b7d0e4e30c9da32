// A long document is grouped in parts side by side, each part starting at a scene header as if
// grouping started afresh there. The groups must be those of grouping the document whole, over
// the fixtures and over the places where starting afresh is wrong (a dual dialogue or a kept
// scene header still open, a section level in force).

#include "PaginatorFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tw;
using namespace PaginatorFixtures;
using namespace Qt::StringLiterals;

namespace GroupingInPartsTests {

namespace {

QString fixture(const QString& name)
{
    QFile file(TestSupport::dataPath(u"pagination/"_s + name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every scene header: the most parts a document can be cut into.
std::vector<qsizetype> everySceneHeader(const ElementList& elements)
{
    std::vector<qsizetype> starts { 0 };
    for (qsizetype index = 1; index < elements.size(); ++index) {
        if (elements.at(index) && elements.at(index)->type == ElementType::sceneHeader)
            starts.push_back(index);
    }
    return starts;
}

// Scenes whose actions are followed by an action and a code block with nothing between them.
std::shared_ptr<ParsedDocument> foldingScript()
{
    DocumentScript script(ParsedDocumentType::fountain);
    for (int scene = 1; scene <= 8; ++scene) {
        script.add(ElementType::sceneHeader, u"INT. ROOM %1 - DAY"_s.arg(scene));
        script.blank();
        script.paragraph(u"First line."_s);
        if (scene % 3 != 0) {
            script.paragraph(u"Second line."_s);
            script.add(ElementType::codeBlock, u"code"_s);
        }
        script.blank();
    }
    return script.document();
}

// What the filling reads of the groups: each element's kind, text, frame and formatted text.
void expectSameGroups(const QList<PaginatedGroup>& actual, const QList<PaginatedGroup>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype group = 0; group < expected.size(); ++group) {
        ASSERT_EQ(actual.at(group).size(), expected.at(group).size()) << "group " << group;
        for (qsizetype index = 0; index < expected.at(group).size(); ++index) {
            const PaginatedElement& left = *actual.at(group).at(index);
            const PaginatedElement& right = *expected.at(group).at(index);
            SCOPED_TRACE("group " + std::to_string(group) + ", element " + std::to_string(index) + ": "
                + right.element->text.toStdString());
            EXPECT_EQ(left.element->type, right.element->type);
            EXPECT_EQ(left.element->text, right.element->text);
            EXPECT_EQ(left.frame, right.frame);
            EXPECT_TRUE(left.attributedString == right.attributedString);
        }
    }
}

} // namespace

TEST(GroupingInParts, GivesTheGroupsOfGroupingWhole)
{
    ApplicationDefaults defaults;
    const QString sample = fixture(u"sample-screenplay.fountain"_s);
    ASSERT_FALSE(sample.isEmpty());
    const struct {
        const char* name;
        QString text;
        TemplateType stylesheet;
        bool compressBlankLines;
        // Whether an element folds into the one before it (an action after an action).
        bool mayFoldExpected = false;
    } cases[] = {
        { "sample", sample.repeated(3), TemplateType::Screenplay, false },
        { "sample, blank lines compressed", sample.repeated(3), TemplateType::Screenplay, true },
        { "stage play", sample.repeated(2), TemplateType::Stageplay, false },
        // A scene header kept with the next one: the first starts a group the second joins.
        { "scene headers in a row", u"INT. A - DAY\n\nINT. B - DAY\n\nAction.\n\n"_s.repeated(6),
            TemplateType::Screenplay, false },
        // The second speaker of a dual dialogue runs up to the scene header.
        { "dual dialogue before a scene header",
            u"INT. A - DAY\n\nBOB\nHi.\n\nANNA ^\nHello.\nINT. B - DAY\n\nAction.\n\n"_s.repeated(6),
            TemplateType::Screenplay, false },
        { "section levels",
            u"# Act\n\n## Part\n\nINT. A - DAY\n\nAction.\n\n## Part\n\nINT. B - DAY\n\n# Act\n\n"_s.repeated(
                5),
            TemplateType::Screenplay, false },
        // Actions and code blocks right after an action, as no Fountain text gives them.
        { "elements that fold", QString(), TemplateType::Screenplay, false, true },
        { "page breaks",
            u"INT. A - DAY\n\nAction.\n\n===\n\nINT. B - DAY\n\n===\nINT. C - DAY\n\n"_s.repeated(5),
            TemplateType::Screenplay, false },
    };
    for (const auto& [name, text, stylesheet, compressBlankLines, mayFoldExpected] : cases) {
        SCOPED_TRACE(name);
        const auto metrics
            = withApplicationSettings(TemplateController::pageMetricsForTemplateType(stylesheet));
        const PaginationContext context(metrics);
        const ElementGrouper::Options options { false, false, compressBlankLines };
        // Grouping changes elements in place: each grouping has its own parse.
        const auto make = [&text] {
            return text.isEmpty() ? foldingScript() : parse(text, ParsedDocumentType::fountain);
        };
        const std::shared_ptr<ParsedDocument> whole = make();
        const QList<PaginatedGroup> expected
            = ElementGrouper(context, options).groupElements(whole->elements);
        for (const int parts : { 2, 3, 8, 0 }) {
            SCOPED_TRACE(parts);
            const std::shared_ptr<ParsedDocument> document = make();
            const std::vector<qsizetype> starts = parts > 0
                ? ElementGrouper::partStarts(document->elements, parts)
                : everySceneHeader(document->elements);
            ASSERT_GT(starts.size(), 1U);
            bool mayFold = true;
            QList<PaginatedGroup> groups = ElementGrouper::groupElementsInParts(
                context, options, document->elements, starts, &mayFold);
            expectSameGroups(groups, expected);
            // Told that nothing folds, the merge must find nothing to fold.
            qsizetype before = 0;
            for (const PaginatedGroup& group : groups)
                before += group.size();
            ElementHeights heights(context, [] { return false; });
            ElementGrouper::mergeCodeBlocksIntoPreviousLines(groups, heights);
            qsizetype after = 0;
            for (const PaginatedGroup& group : groups)
                after += group.size();
            EXPECT_TRUE(mayFold || after == before);
            EXPECT_EQ(mayFold, mayFoldExpected);
        }
    }
}

// Parts start at scene headers, in order, at most one per share of the elements; a document
// without scene headers is one part.
TEST(GroupingInParts, PartsStartAtSceneHeaders)
{
    const std::shared_ptr<ParsedDocument> script
        = parse(u"Action.\n\nINT. A - DAY\n\nAction.\n\n"_s.repeated(10), ParsedDocumentType::fountain);
    for (const int parts : { 1, 2, 4, 40 }) {
        SCOPED_TRACE(parts);
        const std::vector<qsizetype> starts = ElementGrouper::partStarts(script->elements, parts);
        ASSERT_FALSE(starts.empty());
        EXPECT_EQ(starts.front(), 0);
        EXPECT_LE(qsizetype(starts.size()), std::min<qsizetype>(parts, 11));
        for (std::size_t part = 1; part < starts.size(); ++part) {
            EXPECT_GT(starts[part], starts[part - 1]);
            EXPECT_EQ(script->elements.at(starts[part])->type, ElementType::sceneHeader);
        }
    }
    const std::shared_ptr<ParsedDocument> prose
        = parse(u"Words.\n\nMore words.\n\n"_s.repeated(10), ParsedDocumentType::fountain);
    EXPECT_EQ(ElementGrouper::partStarts(prose->elements, 4), std::vector<qsizetype> { 0 });
}

} // namespace GroupingInPartsTests
