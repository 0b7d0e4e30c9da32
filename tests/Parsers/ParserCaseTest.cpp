// Runs every case file under tests/data/Parsers/fountain and tests/data/Parsers/markdown: the
// text, a separator line "%%%% expected", then the dump the parse must give
// (Parsers/ElementDump.h). Lines starting with "%% " before the text are notes. The text ends
// with the line before the separator; its final line feed belongs to the separator.

#include "Parsers/ElementDump.h"
#include "support/CaseFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

using namespace tw;

namespace {

const QString separator = QStringLiteral("%%%% expected\n");

struct CaseParam {
    std::string folder; // below tests/data/Parsers, also names the parse mode
    ParsedDocumentType mode;
    std::string name;
};

std::vector<CaseParam> caseFiles(const std::string& folder, ParsedDocumentType mode)
{
    std::vector<CaseParam> cases;
    for (const std::string& name :
        TestSupport::caseFileNames(QStringLiteral("Parsers/") + QString::fromStdString(folder)))
        cases.push_back({ folder, mode, name });
    return cases;
}

struct CaseFile {
    QString input;
    QString expected;
};

std::optional<CaseFile> readCase(const CaseParam& param)
{
    QFile file(TestSupport::dataPath(
        QStringLiteral("Parsers/%1/%2.case")
            .arg(QString::fromStdString(param.folder), QString::fromStdString(param.name))));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString content = QString::fromUtf8(file.readAll());
    while (content.startsWith(u"%% ")) {
        const qsizetype end = content.indexOf(u'\n');
        content = end < 0 ? QString() : content.mid(end + 1);
    }
    if (content.startsWith(separator))
        return CaseFile { QString(), content.mid(separator.size()) };
    const std::optional<TestSupport::CaseBody> body = TestSupport::splitCaseBody(content);
    if (!body)
        return std::nullopt;
    return CaseFile { body->input, body->expected };
}

class ParserCaseTest : public ::testing::TestWithParam<CaseParam> { };

TEST_P(ParserCaseTest, DumpMatches)
{
    const std::optional<CaseFile> file = readCase(GetParam());
    ASSERT_TRUE(file) << "unreadable or malformed case file " << GetParam().folder << "/" << GetParam().name;
    EXPECT_EQ(
        ElementDump::parseAndDump(file->input, GetParam().mode).toStdString(), file->expected.toStdString());
}

std::string testName(const ::testing::TestParamInfo<CaseParam>& caseInfo)
{
    return TestSupport::caseTestName(caseInfo.param.name);
}

INSTANTIATE_TEST_SUITE_P(Fountain, ParserCaseTest,
    ::testing::ValuesIn(caseFiles("fountain", ParsedDocumentType::fountain)), testName);
INSTANTIATE_TEST_SUITE_P(Markdown, ParserCaseTest,
    ::testing::ValuesIn(caseFiles("markdown", ParsedDocumentType::markdown)), testName);

TEST(ParserCaseFiles, Exist)
{
    EXPECT_FALSE(caseFiles("fountain", ParsedDocumentType::fountain).empty());
    EXPECT_FALSE(caseFiles("markdown", ParsedDocumentType::markdown).empty());
}

} // namespace
