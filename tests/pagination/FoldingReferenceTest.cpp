// The fold of code spans and following text into the line before them measures each element
// that takes folds once, after its last fold, and marks each group it crosses once. Here it is
// run side by side with the plain form it replaced (measure after every fold, mark every group
// back to the element folded into, kept below as the reference) over every Markdown text the
// repository holds: the parser case files, the Markdown fixtures, the Markdown fuzz corpus and
// paragraphs of many inline spans. Both must leave the same groups, the same measured frames and
// formatted texts, the same marks and the same answer, in Markdown stylesheets of different
// measures, merged whole and from a group in the middle (as a resumed or continued run merges).

#include "PaginatorFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <vector>

using namespace tw;
using namespace PaginatorFixtures;
using namespace Qt::StringLiterals;

namespace FoldingReferenceTests {

namespace {

bool foldsIntoPrevious(const PaginatedElementPtr& element, const PaginatedElementPtr& previous)
{
    return element && element->element
        && element->element->isTypeOf({ ElementType::codeBlock, ElementType::action }) && previous
        && previous->element
        && previous->element->isTypeOf({ ElementType::action, ElementType::blockquote,
            ElementType::unorderedListItem, ElementType::orderedListItem });
}

// The fold as it was first written: the element folded into is measured after every fold, and
// every fold marks all the groups back to that element's.
bool referenceMerge(QList<PaginatedGroup>& groups, ElementHeights& heights, qsizetype from,
    std::vector<char>* crossed, bool mayFoldBefore)
{
    PaginatedElementPtr previous;
    qsizetype previousGroup = -1;
    for (qsizetype index = std::min(from, groups.size()) - 1; index >= 0 && previousGroup < 0; --index) {
        if (!groups.at(index).isEmpty()) {
            previous = groups.at(index).last();
            previousGroup = index;
        }
    }
    for (qsizetype index = from; index < groups.size(); ++index) {
        if (!groups.at(index).isEmpty()) {
            if (!mayFoldBefore && foldsIntoPrevious(groups.at(index).first(), previous))
                return false;
            break;
        }
    }
    if (crossed)
        crossed->resize(size_t(groups.size()) + 1, 0);
    for (qsizetype index = from; index < groups.size(); ++index) {
        const PaginatedGroup& group = groups.at(index);
        PaginatedGroup newGroup;
        bool changed = false;
        for (const PaginatedElementPtr& element : group) {
            if (foldsIntoPrevious(element, previous)) {
                previous->element->text += element->element->text;
                previous->attributedString.append(element->attributedString);
                heights.elementHeight(*previous, 0);
                changed = true;
                if (crossed) {
                    for (qsizetype marked = previousGroup + 1; marked <= index; ++marked)
                        (*crossed)[size_t(marked)] = 1;
                }
            } else {
                newGroup.append(element);
                previous = element;
                previousGroup = index;
            }
        }
        if (changed)
            groups[index] = newGroup;
    }
    return true;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every Markdown text of the repository, by a name to report: the input part of each parser
// case, each Markdown fixture, each file of the Markdown fuzz corpus, and paragraphs of many
// inline spans of each kind.
QList<std::pair<QString, QString>> markdownTexts()
{
    QList<std::pair<QString, QString>> texts;
    const QString data = TestSupport::dataPath(QString());
    QDirIterator fixtures(data, { u"*.md"_s, u"*.markdown"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (fixtures.hasNext()) {
        const QString path = fixtures.next();
        texts.append({ path, readText(path) });
    }
    QDirIterator cases(data + u"/Parsers/markdown"_s, { u"*.case"_s }, QDir::Files);
    while (cases.hasNext()) {
        const QString path = cases.next();
        const QString text = readText(path);
        const qsizetype expected = text.indexOf(u"\n%%%% expected"_s);
        texts.append({ path, expected < 0 ? text : text.left(expected + 1) });
    }
    QDirIterator corpus(QDir(data).filePath(u"../../fuzz/corpus/markdown"_s), QDir::Files);
    while (corpus.hasNext()) {
        const QString path = corpus.next();
        texts.append({ path, readText(path) });
    }
    const QStringList pieces { u"use `x%1` here "_s, u"see [link %1](https://example.com/%1) now "_s,
        u"an *emphatic %1* word "_s, u"note[^n%1] here "_s, u"pic ![image %1](pic.png) here "_s,
        u"raw <span>text %1</span> here "_s, u"- item `%1` and "_s, u"> quoted `%1` "_s };
    for (const QString& piece : pieces) {
        QString paragraph = u"# Notes\n\n"_s;
        for (int n = 0; n < 60; ++n)
            paragraph += piece.arg(n);
        texts.append({ u"many of: "_s + piece, paragraph + u"\n\nAfter `a` blank.\n"_s });
    }
    return texts;
}

// What the filling reads of the merged groups.
void expectSameGroups(const QList<PaginatedGroup>& actual, const QList<PaginatedGroup>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype group = 0; group < expected.size(); ++group) {
        ASSERT_EQ(actual.at(group).size(), expected.at(group).size()) << "group " << group;
        for (qsizetype index = 0; index < expected.at(group).size(); ++index) {
            const PaginatedElement& left = *actual.at(group).at(index);
            const PaginatedElement& right = *expected.at(group).at(index);
            SCOPED_TRACE("group " + std::to_string(group) + ", element " + std::to_string(index));
            EXPECT_EQ(left.element->type, right.element->type);
            EXPECT_EQ(left.element->text, right.element->text);
            EXPECT_EQ(left.frame, right.frame);
            EXPECT_TRUE(left.attributedString == right.attributedString);
            EXPECT_EQ(bool(left.textDrawing), bool(right.textDrawing));
        }
    }
}

} // namespace

TEST(FoldingReference, TheLinearFoldGivesWhatTheReferenceGives)
{
    ApplicationDefaults defaults;
    // Three Markdown stylesheets of different measures; the first also merges from the middle.
    const QList<TemplateType> stylesheets { TemplateType::Novel, TemplateType::Modern,
        TemplateType::Bulletin };
    for (const TemplateType stylesheet : stylesheets)
        ASSERT_EQ(TemplateController::documentModeForTemplateType(stylesheet), DocumentMode::markdown);
    const QList<std::pair<QString, QString>> texts = markdownTexts();
    // The case files, the fixtures and the corpus are all there.
    ASSERT_TRUE(std::any_of(texts.cbegin(), texts.cend(), [](const auto& text) {
        return text.first.endsWith(u"code.case"_s) && !text.first.contains(u"corpus"_s);
    }));
    ASSERT_TRUE(std::any_of(texts.cbegin(), texts.cend(),
        [](const auto& text) { return text.first.endsWith(u"corpus/markdown/inline-spans.md"_s); }));
    for (const TemplateType stylesheet : stylesheets) {
        SCOPED_TRACE(templateTypeRawValue(stylesheet).toStdString());
        const auto metrics
            = withApplicationSettings(TemplateController::pageMetricsForTemplateType(stylesheet));
        const PaginationContext context(metrics);
        for (const auto& [name, text] : texts) {
            SCOPED_TRACE(name.toStdString());
            // Grouping changes elements in place: each merge has its own parse and groups.
            const auto grouped = [&] {
                const auto document = parse(text, ParsedDocumentType::markdown);
                return ElementGrouper(context, ElementGrouper::Options {}).groupElements(document->elements);
            };
            const qsizetype count = grouped().size();
            // Whole, then from the middle as a resumed run (told nothing may fold before) and as
            // a continued one (told something may).
            const struct {
                qsizetype from;
                bool mayFoldBefore;
            } starts[] = { { 0, false }, { count / 2, false }, { count / 2, true } };
            for (const auto& [from, mayFoldBefore] : starts) {
                if (from > 0 && stylesheet != stylesheets.first())
                    continue;
                SCOPED_TRACE("from " + std::to_string(from) + (mayFoldBefore ? ", may fold before" : ""));
                // The groups before `from` stand merged already, as the paginator leaves them.
                const auto prepared = [&, from = from](std::vector<char>& crossed) {
                    QList<PaginatedGroup> groups = grouped();
                    QList<PaginatedGroup> head = groups.mid(0, from);
                    ElementHeights headHeights(context, [] { return false; });
                    referenceMerge(head, headHeights, 0, &crossed, false);
                    for (qsizetype index = 0; index < head.size(); ++index)
                        groups[index] = head.at(index);
                    return groups;
                };
                std::vector<char> expectedCrossed;
                std::vector<char> actualCrossed;
                QList<PaginatedGroup> expected = prepared(expectedCrossed);
                QList<PaginatedGroup> actual = prepared(actualCrossed);
                ElementHeights referenceHeights(context, [] { return false; });
                ElementHeights heights(context, [] { return false; });
                const bool expectedAnswer
                    = referenceMerge(expected, referenceHeights, from, &expectedCrossed, mayFoldBefore);
                const bool answer = ElementGrouper::mergeCodeBlocksIntoPreviousLines(
                    actual, heights, from, &actualCrossed, mayFoldBefore);
                EXPECT_EQ(answer, expectedAnswer);
                EXPECT_EQ(actualCrossed, expectedCrossed);
                expectSameGroups(actual, expected);
            }
        }
    }
}

} // namespace FoldingReferenceTests
