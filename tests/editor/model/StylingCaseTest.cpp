// Runs every styling case file under tests/data/editor/styling (format: editor/model/StylingDump.h):
// the text is styled as the editor styles it and the dump must equal the file's expected part.
// `tw-style CASE.case` prints a case file with a fresh dump; take it over only after checking
// the new dump by hand against the styling rules.

#include "editor/model/StylingDump.h"

#include "support/CaseFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <string>
#include <vector>

using namespace tw;

namespace {

std::vector<std::string> styledCases()
{
    return TestSupport::caseFileNames(QStringLiteral("editor/styling"));
}

class StylingCaseTest : public ::testing::TestWithParam<std::string> { };

TEST_P(StylingCaseTest, StyledRunsMatch)
{
    QFile file(TestSupport::dataPath(
        QStringLiteral("editor/styling/%1.case").arg(QString::fromStdString(GetParam()))));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam();
    QString why;
    const std::optional<StylingDump::Case> styled
        = StylingDump::readCase(QString::fromUtf8(file.readAll()), &why);
    ASSERT_TRUE(styled) << GetParam() << ": " << why.toStdString();
    EXPECT_EQ(StylingDump::styleAndDump(styled->text, styled->options).toStdString(),
        styled->expected.toStdString());
}

std::string testName(const ::testing::TestParamInfo<std::string>& caseInfo)
{
    return TestSupport::caseTestName(caseInfo.param);
}

INSTANTIATE_TEST_SUITE_P(Cases, StylingCaseTest, ::testing::ValuesIn(styledCases()), testName);

TEST(StylingCaseFiles, Exist)
{
    EXPECT_FALSE(styledCases().empty());
}

TEST(StylingCaseFiles, OptionsAndTextAreReadAsWritten)
{
    const QString content = u"%% A note.\n%%% mode: markdown\n%%% live margins: off\n%%% highlight: BOB\n"
                            "%%% highlight: ANN\nLine one\n\n%%%% expected\ndump\n"_qs;
    const std::optional<StylingDump::Case> styled = StylingDump::readCase(content);
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->options.mode, StylingDump::Mode::markdown);
    EXPECT_FALSE(styled->options.liveMargins);
    EXPECT_FALSE(styled->options.italicSynopses);
    EXPECT_EQ(styled->options.highlighted, (QStringList { u"BOB"_qs, u"ANN"_qs }));
    EXPECT_EQ(styled->text, u"Line one\n"_qs);
    EXPECT_EQ(styled->expected, u"dump\n"_qs);
    EXPECT_EQ(StylingDump::writeCase(*styled, styled->expected), content);

    for (const QString& broken :
        { u"%%% colour: red\ntext\n%%%% expected\n"_qs, u"text without a dump\n"_qs }) {
        QString why;
        EXPECT_FALSE(StylingDump::readCase(broken, &why)) << broken.toStdString();
        EXPECT_FALSE(why.isEmpty()) << broken.toStdString();
    }
}

} // namespace
