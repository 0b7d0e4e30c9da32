// Runs every case file under tests/data/Parsers/includes: header lines, the text, a separator
// line "%%%% expected", then the include state and the elements the parse must give
// (Parsers/ElementDump.h). Header lines:
//   "%% mode fountain" or "%% mode markdown"       how the text is parsed (default fountain)
//   "%% include <key> -> <file>"                   a bookmark for <key> to files/<file>
//   any other "%% " line                            a note
// The text ends with the line before the separator; its final line feed belongs to the
// separator.

#include "Parsers/ElementDump.h"
#include "Parsers/ParsedDocument.h"
#include "platform/Bookmark.h"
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

QString includesFolder()
{
    return TestSupport::dataPath(QStringLiteral("Parsers/includes"));
}

std::vector<std::string> caseNames()
{
    return TestSupport::caseFileNames(QStringLiteral("Parsers/includes"));
}

struct IncludeCase : TestSupport::CaseBody {
    ParsedDocumentType mode = ParsedDocumentType::fountain;
    QMap<QString, QByteArray> includes;
};

std::optional<IncludeCase> readCase(const std::string& name)
{
    QFile file(includesFolder() + u'/' + QString::fromStdString(name) + QStringLiteral(".case"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    IncludeCase result;
    QString content = QString::fromUtf8(file.readAll());
    while (content.startsWith(u"%% ")) {
        const qsizetype end = content.indexOf(u'\n');
        const QString line = content.mid(3, end < 0 ? -1 : end - 3);
        content = end < 0 ? QString() : content.mid(end + 1);
        if (line == u"mode markdown") {
            result.mode = ParsedDocumentType::markdown;
        } else if (line.startsWith(u"include ")) {
            const qsizetype arrow = line.indexOf(QStringLiteral(" -> "));
            if (arrow < 0)
                return std::nullopt;
            const QString key = line.mid(8, arrow - 8);
            const QString target = includesFolder() + QStringLiteral("/files/") + line.mid(arrow + 4);
            const std::optional<QByteArray> bookmark = Bookmark::create(QUrl::fromLocalFile(target));
            if (!bookmark)
                return std::nullopt;
            result.includes.insert(key, *bookmark);
        }
    }
    const std::optional<TestSupport::CaseBody> body = TestSupport::splitCaseBody(content);
    if (!body)
        return std::nullopt;
    static_cast<TestSupport::CaseBody&>(result) = *body;
    return result;
}

QString dumpParse(const IncludeCase& includeCase)
{
    ParsedDocument document;
    document.type = includeCase.mode;
    document.includes = includeCase.includes;
    document.parse(AttributedString(includeCase.input));
    QString out;
    if (document.hasIncludes)
        out += QStringLiteral("has-includes\n");
    if (document.errorMessage)
        out += QStringLiteral("error ") + ElementDump::quoted(*document.errorMessage) + u'\n';
    return out + ElementDump::dumpElements(document.elements);
}

class IncludeCaseTest : public ::testing::TestWithParam<std::string> { };

TEST_P(IncludeCaseTest, DumpMatches)
{
    const std::optional<IncludeCase> includeCase = readCase(GetParam());
    ASSERT_TRUE(includeCase) << "unreadable or malformed case file " << GetParam();
    EXPECT_EQ(dumpParse(*includeCase).toStdString(), includeCase->expected.toStdString());
}

std::string testName(const ::testing::TestParamInfo<std::string>& caseInfo)
{
    return TestSupport::caseTestName(caseInfo.param);
}

INSTANTIATE_TEST_SUITE_P(Includes, IncludeCaseTest, ::testing::ValuesIn(caseNames()), testName);

} // namespace
