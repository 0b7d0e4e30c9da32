// Long speeches over page breaks in the script stylesheets: whatever the page holds above the
// speech, every word of it is printed once, in order, and nothing is placed below the text block
// (beyond the allowance the template itself grants a group that just misses the page).

#include "PaginatorFixtures.h"

#include "documents/TemplateType.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace tw;

using namespace PaginatorFixtures;
using namespace Qt::StringLiterals;

namespace {

struct SpeechFixture {
    const char* name;
    // The lines of the speech under the cue, as typed.
    QStringList lines;
};

// A cue, a first line and a parenthetical, then 80 speeches of one line each.
SpeechFixture oneLineSpeeches()
{
    QStringList lines { u"First line."_s, u"(beat)"_s };
    for (int i = 1; i <= 80; ++i)
        lines.append(u"Speech %1 ends here."_s.arg(i));
    return { "cue, line, parenthetical and 80 one-line speeches", lines };
}

// A cue, a first line and a parenthetical, then one speech of 160 short sentences (about 40
// lines).
SpeechFixture longSpeechOfSentences()
{
    QStringList sentences;
    for (int i = 1; i <= 160; ++i)
        sentences.append(u"Go %1."_s.arg(i));
    return { "cue, line, parenthetical and a 40-line speech",
        { u"First line."_s, u"(beat)"_s, sentences.join(u' ') } };
}

QString scriptWithOffset(const SpeechFixture& fixture, int actionParagraphs)
{
    QString text = u"INT. HALL - NIGHT\n\n"_s;
    for (int i = 1; i <= actionParagraphs; ++i)
        text += u"Action paragraph %1 sets the scene.\n\n"_s.arg(i);
    text += u"BRICK\n"_s + fixture.lines.join(u'\n') + u"\n\nThe end.\n"_s;
    return text;
}

// The words of a text, case folded: some stylesheets print dialogue or parentheticals in
// capitals.
QStringList words(const QString& text)
{
    return text.simplified().toCaseFolded().split(u' ', Qt::SkipEmptyParts);
}

// Where two word lists first differ, for a failure that reads in a line.
std::string firstDifference(const QStringList& printed, const QStringList& expected)
{
    qsizetype at = 0;
    while (at < printed.size() && at < expected.size() && printed.at(at) == expected.at(at))
        ++at;
    return "word " + std::to_string(at) + " of " + std::to_string(expected.size()) + ": printed \""
        + printed.value(at).toStdString() + "\", expected \"" + expected.value(at).toStdString() + "\" ("
        + std::to_string(printed.size()) + " words printed)";
}

} // namespace

TEST(LongSpeechPaginationTest, EveryWordOfASpeechReachesThePageFromAnyStartingOffset)
{
    ASSERT_TRUE(courierPrimeResolves());
    ApplicationDefaults defaults;
    const SpeechFixture fixtures[] = { oneLineSpeeches(), longSpeechOfSentences() };
    const TemplateType templates[]
        = { TemplateType::Screenplay, TemplateType::Stageplay, TemplateType::MultiCam };
    for (const TemplateType type : templates) {
        for (const SpeechFixture& fixture : fixtures) {
            const QStringList expected = words(fixture.lines.join(u' '));
            for (int offset = 0; offset <= 30; ++offset) {
                const std::string where = templateTypeRawValue(type).toStdString() + ", " + fixture.name
                    + ", after " + std::to_string(offset) + " action paragraphs";
                const auto metrics
                    = withApplicationSettings(TemplateController::pageMetricsForTemplateType(type));
                const qreal allowance = std::max<qreal>(0, metrics->cheatPageBreakByAmount);
                const auto paginator = paginate(
                    parse(scriptWithOffset(fixture, offset), ParsedDocumentType::fountain), metrics);

                QStringList printed;
                int morePages = 0;
                int continuedCues = 0;
                forEachPrintedElement(*paginator, allowance, where,
                    [&](const PaginatedElement& element, ElementType kind, const QString& text) {
                        if (kind == ElementType::characterCue && element.continuous)
                            ++continuedCues;
                        if (text == Paginator::MoreString)
                            ++morePages;
                        else if (kind == ElementType::dialogue || kind == ElementType::parenthetical)
                            printed += words(text);
                    });
                EXPECT_TRUE(printed == expected) << where << ": " << firstDifference(printed, expected);
                // Every page the speech runs onto is announced by MORE and opens with the cue.
                EXPECT_EQ(morePages, continuedCues) << where;
            }
        }
    }
}
