// Golden paginations. Every case file under tests/data/pagination/golden holds notes ("%% "
// lines), options ("%%% stylesheet: NAME", "%%% paper: letter|a4"), the document text, a line
// "%%%% expected" and the pages as PaginationDump prints them with whole texts (what
// `tw-paginate FILE --full-text` prints). The text ends with the line before the separator; its
// final line feed belongs to the separator. The expected pages were checked by hand against the
// layout rules; regenerate one only after checking the new pages the same way.

#include "PaginatorFixtures.h"

#include "pagination/PaginationDump.h"
#include "support/CaseFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

using namespace tw;

using namespace PaginatorFixtures;

namespace {

QString goldenPath(const QString& name)
{
    return TestSupport::dataPath(QStringLiteral("pagination/golden/") + name);
}

std::vector<std::string> caseFiles()
{
    return TestSupport::caseFileNames(QStringLiteral("pagination/golden"));
}

struct CaseFile : TestSupport::CaseBody {
    TemplateType stylesheet = TemplateType::Screenplay;
    QSizeF paper { 612, 792 };
};

std::optional<CaseFile> readCase(const std::string& name)
{
    QFile file(goldenPath(QString::fromStdString(name) + QStringLiteral(".case")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString content = QString::fromUtf8(file.readAll());
    CaseFile result;
    while (content.startsWith(u"%% ") || content.startsWith(u"%%% ")) {
        const qsizetype end = content.indexOf(u'\n');
        const QString line = content.left(end);
        content = end < 0 ? QString() : content.mid(end + 1);
        if (!line.startsWith(u"%%% "))
            continue;
        const QString option = line.mid(4);
        if (option.startsWith(u"stylesheet: ")) {
            const std::optional<TemplateType> type = templateTypeFromRawValue(option.mid(12));
            if (!type)
                return std::nullopt;
            result.stylesheet = *type;
        } else if (option == u"paper: a4") {
            result.paper = QSizeF(595, 842);
        } else if (option != u"paper: letter") {
            return std::nullopt;
        }
    }
    const std::optional<TestSupport::CaseBody> body = TestSupport::splitCaseBody(content);
    if (!body)
        return std::nullopt;
    static_cast<TestSupport::CaseBody&>(result) = *body;
    return result;
}

QString paginatedDump(std::shared_ptr<ParsedDocument> document, TemplateType stylesheet, QSizeF paper)
{
    std::shared_ptr<PageMetrics> metrics = TemplateController::pageMetricsForTemplateType(stylesheet);
    metrics->pageSize = paper;
    metrics->applySettings(applicationSettings());
    Paginator paginator(std::move(document));
    paginator.setPageMetrics(metrics);
    paginator.paginate();
    return PaginationDump::dump(paginator);
}

class PaginationGoldenTest : public ::testing::TestWithParam<std::string> { };

TEST_P(PaginationGoldenTest, PagesMatch)
{
    ASSERT_TRUE(courierPrimeResolves());
    const std::optional<CaseFile> file = readCase(GetParam());
    ASSERT_TRUE(file) << "unreadable or malformed case file " << GetParam();
    const QString actual
        = paginatedDump(parse(file->input, parsedTypeOf(file->stylesheet)), file->stylesheet, file->paper);
    EXPECT_EQ(actual.toStdString(), file->expected.toStdString());
}

std::string testName(const ::testing::TestParamInfo<std::string>& caseInfo)
{
    return TestSupport::caseTestName(caseInfo.param);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaginationGoldenTest, ::testing::ValuesIn(caseFiles()), testName);

TEST(PaginationGoldenFiles, Exist)
{
    EXPECT_GE(caseFiles().size(), 1u);
}

// Markdown text is not parsed here: the manuscript's elements are built as the Markdown parser
// reports them (PaginatorFixtures::markdownManuscript).
TEST(PaginationGoldenTest, MarkdownManuscriptWithTableOfContents)
{
    ASSERT_TRUE(courierPrimeResolves());
    QFile file(goldenPath(QStringLiteral("markdown-manuscript-toc.expected")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(file.readAll());
    const QString actual
        = paginatedDump(markdownManuscript(), TemplateType::ManuscriptCourier, QSizeF(612, 792));
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}

} // namespace
