// Blocks taller than a page in the script stylesheets: a dual dialogue, a parenthetical and a
// speech, each started at every line of a page's first lines, on Letter and on A4. Whatever the
// page holds above the block, every sentence is printed once and in its speaker's order, every
// MORE is answered by a repeated cue, and nothing is placed lower than the text block plus the
// allowance the template grants (which also holds the MORE line under a cut).

#include "PaginatorFixtures.h"

#include "documents/TemplateType.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <vector>

using namespace tw;

using namespace PaginatorFixtures;
using namespace Qt::StringLiterals;

namespace TallBlockPaginationTests {

// "Sentence N is here." for N in [from, to].
QStringList sentences(int from, int to)
{
    QStringList result;
    for (int n = from; n <= to; ++n)
        result.append(u"Sentence %1 is here."_s.arg(n));
    return result;
}

struct TallBlock {
    std::string name;
    // The block as typed, after the scene heading and the action above it.
    QString source;
    // The sentence numbers of each speaker, in the order they must be printed.
    std::vector<std::pair<int, int>> speakers;
};

TallBlock dualDialogue(int left, int right)
{
    return { "dual dialogue " + std::to_string(left) + " + " + std::to_string(right),
        u"ALICE\n"_s + sentences(1, left).join(u'\n') + u"\n\nBOB ^\n"_s
            + sentences(left + 1, left + right).join(u'\n'),
        { { 1, left }, { left + 1, left + right } } };
}

TallBlock parenthetical(int count)
{
    return { "a parenthetical of " + std::to_string(count) + " sentences",
        u"ALICE\n("_s + sentences(1, count).join(u' ') + u")\nDone."_s, { { 1, count } } };
}

TallBlock speech(int count)
{
    return { "a speech of " + std::to_string(count) + " sentences",
        u"ALICE\n"_s + sentences(1, count).join(u'\n'), { { 1, count } } };
}

// The scene heading, then an action of `lines` lines, then the block and an action after it.
QString scriptWithOffset(const TallBlock& block, int lines)
{
    QString text = u"INT. HALL - NIGHT\n\n"_s;
    if (lines > 0) {
        QStringList action;
        for (int i = 1; i <= lines; ++i)
            action.append(u"Line %1 of the action."_s.arg(i));
        text += action.join(u'\n') + u"\n\n"_s;
    }
    return text + block.source + u"\n\nThe end.\n"_s;
}

bool isCue(ElementType kind)
{
    return kind == ElementType::characterCue || kind == ElementType::dualDialogueCharacterCue;
}

TEST(TallBlockPaginationTest, EverySentenceOfATallBlockReachesThePageWithinTheTextBlock)
{
    ASSERT_TRUE(courierPrimeResolves());
    ApplicationDefaults defaults;
    const TallBlock blocks[] = { dualDialogue(40, 40), dualDialogue(60, 60), dualDialogue(80, 80),
        dualDialogue(120, 20), parenthetical(10), parenthetical(60), parenthetical(100), speech(80) };
    const TemplateType templates[]
        = { TemplateType::Screenplay, TemplateType::Stageplay, TemplateType::MultiCam };
    const struct {
        const char* name;
        QSizeF size;
    } papers[] = { { "Letter", QSizeF(612, 792) }, { "A4", QSizeF(595.28, 841.89) } };
    static const QRegularExpression sentence(
        u"sentence (\\d+) is here"_s, QRegularExpression::CaseInsensitiveOption);

    for (const TemplateType type : templates) {
        for (const auto& paper : papers) {
            for (const TallBlock& block : blocks) {
                for (int offset = 0; offset <= 40; ++offset) {
                    const std::string where = templateTypeRawValue(type).toStdString() + ", " + paper.name
                        + ", " + block.name + ", after " + std::to_string(offset) + " lines";
                    const auto metrics
                        = withApplicationSettings(TemplateController::pageMetricsForTemplateType(type));
                    metrics->pageSize = paper.size;
                    const qreal allowance = std::max<qreal>(0, metrics->cheatPageBreakByAmount);
                    const auto paginator = paginate(
                        parse(scriptWithOffset(block, offset), ParsedDocumentType::fountain), metrics);

                    // Each speaker's sentences as printed, page after page.
                    std::vector<std::vector<int>> printed(block.speakers.size());
                    int mores = 0;
                    int continuedCues = 0;
                    forEachPrintedElement(*paginator, allowance, where,
                        [&](const PaginatedElement& element, ElementType kind, const QString& text) {
                            if (isCue(kind) && element.continuous)
                                ++continuedCues;
                            if (text == Paginator::MoreString)
                                ++mores;
                            if (isCue(kind) || kind == ElementType::action)
                                return;
                            for (auto match = sentence.globalMatch(text); match.hasNext();) {
                                const int n = match.next().captured(1).toInt();
                                for (size_t speaker = 0; speaker < block.speakers.size(); ++speaker) {
                                    if (n >= block.speakers[speaker].first
                                        && n <= block.speakers[speaker].second)
                                        printed[speaker].push_back(n);
                                }
                            }
                        });
                    for (size_t speaker = 0; speaker < block.speakers.size(); ++speaker) {
                        std::vector<int> expected;
                        for (int n = block.speakers[speaker].first; n <= block.speakers[speaker].second; ++n)
                            expected.push_back(n);
                        EXPECT_EQ(printed[speaker], expected) << where << ", speaker " << speaker + 1;
                    }
                    // Every page a speech runs onto is announced by MORE and opens with its cue.
                    EXPECT_EQ(mores, continuedCues) << where;
                }
            }
        }
    }
}

} // namespace TallBlockPaginationTests
