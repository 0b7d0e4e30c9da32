// A screenplay printed by our own PDF build and imported again keeps its paragraphs whole across
// page breaks: no paragraph comes back in two pieces (a split) and no two come back as one (a
// merge). The scripts are generated so that pages end in every way the paginator ends them: action
// cut between sentences, speeches cut inside a line with MORE and CONT'D, speeches cut before a
// parenthetical, groups moved whole that leave room at the foot of a page (a line of it or more),
// headings moved with their action, and pages filled to the last line.

#include "interchange/FVScreenplayPDFParser.h"
#include "interchange/FVScreenplayPDFParserTestSupport.h"
#include "interchange/InterchangeTestSupport.h"
#include "pagination/PaginatorFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <random>

using namespace tw;

using namespace Qt::StringLiterals;

namespace {

// Writes screenplays of random shape from a seed. The same seed gives the same script on every
// platform: only the raw output of the standard Mersenne twister is used.
class ScriptGenerator {
public:
    explicit ScriptGenerator(std::uint32_t seed)
        : m_random(seed)
    {
    }

    // A script of about `paragraphs` paragraphs (headings, action, cues, parentheticals, lines
    // and transitions, each one paragraph).
    QString script(int paragraphs)
    {
        QStringList blocks { heading() };
        int count = 1;
        while (count < paragraphs) {
            const int roll = below(100);
            if (roll < 7) {
                blocks.append(heading());
                ++count;
            } else if (roll < 45) {
                blocks.append(action());
                ++count;
            } else if (roll < 48) {
                blocks.append(u"CUT TO:"_s);
                ++count;
            } else {
                QStringList speech { cue() };
                if (below(4) == 0)
                    speech.append(parenthetical());
                speech.append(sentences(1 + below(below(5) == 0 ? 14 : 4)));
                if (below(4) == 0) {
                    speech.append(parenthetical());
                    speech.append(sentences(1 + below(6)));
                }
                count += int(speech.size());
                blocks.append(speech.join(u'\n'));
            }
        }
        return blocks.join(u"\n\n"_s);
    }

private:
    int below(int bound) { return int(m_random() % std::uint32_t(bound)); }

    QString word()
    {
        static const char* const words[] = { "the", "rope", "lantern", "harbour", "quietly", "never", "water",
            "before", "dark", "keeper", "boat", "stone", "window", "waits", "again", "under", "light", "bell",
            "north", "cold", "and", "of", "with", "long", "river", "morning", "door", "salt" };
        return QString::fromLatin1(words[below(int(std::size(words)))]);
    }

    QString sentence()
    {
        QStringList words;
        const int length = 3 + below(below(3) == 0 ? 22 : 9);
        for (int i = 0; i < length; ++i)
            words.append(word());
        words.first()[0] = words.first().at(0).toUpper();
        return words.join(u' ') + (below(6) == 0 ? u"?"_s : u"."_s);
    }

    QString sentences(int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(sentence());
        return list.join(u' ');
    }

    QString action() { return sentences(1 + below(below(4) == 0 ? 12 : 4)); }

    QString heading()
    {
        static const char* const places[]
            = { "HARBOUR", "LIGHTHOUSE", "KEEPER'S COTTAGE", "BOAT", "CLIFF ROAD" };
        return QString::fromLatin1(below(2) == 0 ? "INT. " : "EXT. ")
            + QString::fromLatin1(places[below(int(std::size(places)))]) + u" - "_s
            + (below(2) == 0 ? u"DAY"_s : u"NIGHT"_s);
    }

    QString cue()
    {
        static const char* const names[] = { "MARA", "BRICK", "OLD TOM", "THE KEEPER" };
        return QString::fromLatin1(names[below(int(std::size(names)))]);
    }

    QString parenthetical()
    {
        static const char* const asides[]
            = { "(beat)", "(quietly)", "(to the keeper, not looking up from the rope)" };
        return QString::fromLatin1(asides[below(int(std::size(asides)))]);
    }

    std::mt19937 m_random;
};

// The printed words of a Fountain text, each tagged with the paragraph it belongs to. Emphasis
// marks are left out, and so are elements that print nothing of their own.
struct Words {
    QStringList words;
    QList<int> paragraph;
    QStringList paragraphs;
};

Words wordsOf(const QString& fountain)
{
    Words result;
    for (const ElementPtr& element : ScreenplayPDFTest::parseFountain(fountain)) {
        if (!element->isTypeOf({ ElementType::sceneHeader, ElementType::action, ElementType::characterCue,
                ElementType::dualDialogueCharacterCue, ElementType::dialogue, ElementType::parenthetical,
                ElementType::transition, ElementType::centered, ElementType::lyric }))
            continue;
        QString printed = ScreenplayPDFTest::printedText(*element).toCaseFolded();
        printed.remove(u'*');
        printed.remove(u'_');
        const QStringList words = printed.split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        for (const QString& word : words) {
            result.words.append(word);
            result.paragraph.append(int(result.paragraphs.size()));
        }
        result.paragraphs.append(elementTypeRawValue(element->type) + u": "_s + printed);
    }
    return result;
}

// The pairs (source index, imported index) of the longest common sequence of the two word lists.
QList<QPair<qsizetype, qsizetype>> matchedWords(const QStringList& a, const QStringList& b)
{
    QList<QPair<qsizetype, qsizetype>> pairs;
    if (a == b) {
        for (qsizetype i = 0; i < a.size(); ++i)
            pairs.append({ i, i });
        return pairs;
    }
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    std::vector<int> lengths(size_t((n + 1) * (m + 1)), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int& { return lengths[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = a.at(i) == b.at(j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
    for (qsizetype i = 0, j = 0; i < n && j < m;) {
        if (a.at(i) == b.at(j)) {
            pairs.append({ i++, j++ });
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return pairs;
}

struct Count {
    int paragraphs = 0;
    int splits = 0;
    int merges = 0;
    // Source words not found in the import, and imported words not in the source.
    qsizetype lostWords = 0;
    qsizetype addedWords = 0;
    // The source paragraphs split, and the first of each pair merged.
    QStringList cases;
};

// Splits and merges between the source's paragraphs and the imported ones, found where the two
// disagree on whether neighbouring words (matched in both) share a paragraph.
Count splitsAndMerges(const QString& source, const QString& imported)
{
    const Words expected = wordsOf(source);
    const Words actual = wordsOf(imported);
    const QList<QPair<qsizetype, qsizetype>> pairs = matchedWords(expected.words, actual.words);
    Count count;
    count.paragraphs = int(expected.paragraphs.size());
    count.lostWords = expected.words.size() - pairs.size();
    count.addedWords = actual.words.size() - pairs.size();
    for (qsizetype k = 1; k < pairs.size(); ++k) {
        const auto [i0, j0] = pairs.at(k - 1);
        const auto [i1, j1] = pairs.at(k);
        if (i1 != i0 + 1 || j1 != j0 + 1)
            continue;
        const bool sourceBreak = expected.paragraph.at(i1) != expected.paragraph.at(i0);
        const bool importedBreak = actual.paragraph.at(j1) != actual.paragraph.at(j0);
        if (sourceBreak && !importedBreak) {
            ++count.merges;
            count.cases.append(u"merged: "_s + expected.paragraphs.at(expected.paragraph.at(i0)).left(70));
        } else if (!sourceBreak && importedBreak) {
            ++count.splits;
            count.cases.append(u"split: "_s + expected.paragraphs.at(expected.paragraph.at(i1)).left(70));
        }
    }
    return count;
}

// The source printed by tw-render as a screenplay and imported again; none when it failed.
std::optional<QString> printedAndImported(const QString& source, const QString& name)
{
    const QString folder = TestSupport::temporaryHome() + u"/import-page-breaks"_s;
    QDir().mkpath(folder);
    const QString input = folder + u'/' + name + u".fountain"_s;
    const QString pdf = folder + u'/' + name + u".pdf"_s;
    if (!InterchangeTestSupport::writeFile(input, source.toUtf8()))
        return std::nullopt;
    const InterchangeTestSupport::ProcessResult result
        = InterchangeTestSupport::run(TestSupport::toolPath(u"tw-render"_s),
            { input, pdf, u"--stylesheet"_s, u"Screenplay"_s }, QByteArray(), 120000);
    if (!result.finished || result.exitCode != 0) {
        ADD_FAILURE() << name.toStdString() << ": " << result.errors.constData();
        return std::nullopt;
    }
    FVScreenplayPDFParser parser(pdf);
    parser.setIgnorePageBreaks(true);
    const QString text = parser.text();
    if (!parser.error().isNull()) {
        ADD_FAILURE() << name.toStdString() << ": " << parser.error().localizedDescription.toStdString();
        return std::nullopt;
    }
    return text;
}

// How the pages of a paginated script end, counted by kind.
struct PageEnds {
    int speechCutInALine = 0;
    int speechCutBeforeAParenthetical = 0;
    int actionCut = 0;
    int pageStartsWithAHeading = 0;
    int lineOrMoreLeft = 0;
    int filledToTheLastLine = 0;
    int endsBelowTheFoot = 0;

    void count(const QString& source)
    {
        using namespace PaginatorFixtures;
        const auto paginator = paginate(parse(source, ParsedDocumentType::fountain),
            withApplicationSettings(
                TemplateController::pageMetricsForTemplateType(TemplateType::Screenplay)));
        const QList<PagePtr>& pages = paginator->pages();
        for (qsizetype i = 0; i + 1 < pages.size(); ++i) {
            const Page& page = *pages.at(i);
            const Page& next = *pages.at(i + 1);
            if (page.elements.isEmpty() || next.elements.isEmpty())
                continue;
            const auto kindAt = [](const Page& onPage, qsizetype index) {
                return index < onPage.elements.size() ? onPage.elements.at(index)->element->type
                                                      : ElementType::paragraphBreak;
            };
            if (page.elements.last()->attributedString.string() == Paginator::MoreString) {
                if (kindAt(next, 1) == ElementType::parenthetical)
                    ++speechCutBeforeAParenthetical;
                else
                    ++speechCutInALine;
            }
            if (kindAt(next, 0) == ElementType::action && next.elements.first()->continuous)
                ++actionCut;
            if (kindAt(next, 0) == ElementType::sceneHeader)
                ++pageStartsWithAHeading;
            // The bottom of the last printed line; a blank line after it may hang lower.
            qreal bottom = 0;
            for (const PaginatedElementPtr& element : page.elements) {
                if (element->element->type != ElementType::paragraphBreak)
                    bottom = std::max(bottom, element->frame.bottom());
            }
            const qreal room = page.maxHeight - bottom;
            if (room >= 12)
                ++lineOrMoreLeft;
            else if (room >= 0)
                ++filledToTheLastLine;
            else
                ++endsBelowTheFoot;
        }
    }
};

std::string describe(const QString& name, const Count& count)
{
    return name.toStdString() + ": " + std::to_string(count.paragraphs) + " paragraphs, "
        + std::to_string(count.splits) + " split, " + std::to_string(count.merges) + " merged, "
        + std::to_string(count.lostWords) + " words lost, " + std::to_string(count.addedWords) + " added";
}

} // namespace

TEST(ScreenplayPDFImportPageBreakTest, GeneratedScriptsComeBackWithTheirParagraphsWhole)
{
    if (!QFileInfo::exists(TestSupport::toolPath(u"tw-render"_s)))
        GTEST_SKIP() << "tw-render is not built";
    ASSERT_TRUE(PaginatorFixtures::courierPrimeResolves());
    Count total;
    PageEnds ends;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        const QString name = u"generated-%1"_s.arg(seed);
        const QString source = ScriptGenerator(seed).script(400);
        ends.count(source);
        const std::optional<QString> imported = printedAndImported(source, name);
        if (!imported)
            continue;
        const Count count = splitsAndMerges(source, *imported);
        EXPECT_EQ(count.lostWords + count.addedWords, 0) << describe(name, count);
        total.paragraphs += count.paragraphs;
        total.splits += count.splits;
        total.merges += count.merges;
        std::printf("%s\n", describe(name, count).c_str());
        for (const QString& line : count.cases)
            std::printf("  %s\n", qPrintable(line));
    }
    std::printf("%s\n", describe(u"all generated scripts"_s, total).c_str());
    EXPECT_GT(total.paragraphs, 4000);
    // The scripts end their pages in every way the paginator ends them.
    std::printf("page ends: %d speeches cut in a line, %d before a parenthetical, %d action cut, %d headings "
                "at a page's top; %d pages with a line or more left, %d filled, %d ending below the foot\n",
        ends.speechCutInALine, ends.speechCutBeforeAParenthetical, ends.actionCut,
        ends.pageStartsWithAHeading, ends.lineOrMoreLeft, ends.filledToTheLastLine, ends.endsBelowTheFoot);
    for (const int kind : { ends.speechCutInALine, ends.speechCutBeforeAParenthetical, ends.actionCut,
             ends.pageStartsWithAHeading, ends.lineOrMoreLeft, ends.filledToTheLastLine,
             ends.endsBelowTheFoot })
        EXPECT_GT(kind, 0);
    // At most one paragraph in a thousand split or merged.
    EXPECT_LE(1000 * (total.splits + total.merges), total.paragraphs)
        << describe(u"all generated scripts"_s, total);
}

TEST(ScreenplayPDFImportPageBreakTest, FixturesComeBackNoWorseThanBefore)
{
    if (!QFileInfo::exists(TestSupport::toolPath(u"tw-render"_s)))
        GTEST_SKIP() << "tw-render is not built";
    const struct {
        QString name;
        int splitsAndMerges; // the count before page tops were read as they are now
    } fixtures[] = {
        { u"pagination/sample-screenplay.fountain"_s, 0 },
        { u"interchange/roundtrip.fountain"_s, 0 },
        { u"interchange/other-program.fountain"_s, 0 },
        { u"pdf/render/screenplay.fountain"_s, 0 },
        { u"interchange/pdfimport/long.fountain"_s, 0 },
        { u"interchange/pdfimport/paragraph-over-page.fountain"_s, 0 },
    };
    for (const auto& fixture : fixtures) {
        QFile file(TestSupport::dataPath(fixture.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << fixture.name.toStdString();
        const QString source = QString::fromUtf8(file.readAll());
        const std::optional<QString> imported
            = printedAndImported(source, QFileInfo(fixture.name).completeBaseName());
        if (!imported)
            continue;
        const Count count = splitsAndMerges(source, *imported);
        std::printf("%s\n", describe(fixture.name, count).c_str());
        for (const QString& line : count.cases)
            std::printf("  %s\n", qPrintable(line));
        EXPECT_LE(count.splits + count.merges, fixture.splitsAndMerges) << describe(fixture.name, count);
    }
}
