// Runs every case file under tests/data/Parsers/markdown: the Markdown text, a separator line
// "%%%% expected", then the dump the parse must give (Parsers/ElementDump.h). Lines starting
// with "%% " before the text are notes. The text ends with the line before the separator; its
// final line feed belongs to the separator.

#include "Parsers/ElementDump.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

const QString separator = QStringLiteral("%%%% expected\n");

std::vector<std::string> caseFiles()
{
    const QDir dir(TestSupport::dataPath(QStringLiteral("Parsers/markdown")));
    std::vector<std::string> names;
    for (const QString& name : dir.entryList({ QStringLiteral("*.case") }, QDir::Files, QDir::Name))
        names.push_back(QFileInfo(name).completeBaseName().toStdString());
    return names;
}

struct CaseFile {
    QString input;
    QString expected;
};

std::optional<CaseFile> readCase(const std::string& name)
{
    QFile file(
        TestSupport::dataPath(QStringLiteral("Parsers/markdown/%1.case").arg(QString::fromStdString(name))));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString content = QString::fromUtf8(file.readAll());
    while (content.startsWith(u"%% ")) {
        const qsizetype end = content.indexOf(u'\n');
        content = end < 0 ? QString() : content.mid(end + 1);
    }
    if (content.startsWith(separator))
        return CaseFile { QString(), content.mid(separator.size()) };
    const qsizetype at = content.indexOf(u'\n' + separator);
    if (at < 0)
        return std::nullopt;
    return CaseFile { content.left(at), content.mid(at + 1 + separator.size()) };
}

class MarkdownCaseTest : public ::testing::TestWithParam<std::string> { };

TEST_P(MarkdownCaseTest, DumpMatches)
{
    const std::optional<CaseFile> file = readCase(GetParam());
    ASSERT_TRUE(file) << "unreadable or malformed case file " << GetParam();
    EXPECT_EQ(ElementDump::parseAndDump(file->input, ParsedDocumentType::markdown).toStdString(),
        file->expected.toStdString());
}

std::string testName(const ::testing::TestParamInfo<std::string>& caseInfo)
{
    std::string name = caseInfo.param;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkdownCaseTest, ::testing::ValuesIn(caseFiles()), testName);

TEST(MarkdownCaseFiles, Exist)
{
    EXPECT_GE(caseFiles().size(), 1u);
}

} // namespace
