#include "documents/PaginationPreferences.h"
#include "pagination/Paginator.h"
#include "pagination/PaginatorPresenters.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/BuildReuse.h"
#include "pdf/PDFOutput.h"
#include "pdf/TWPDFDocument.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QMap>
#include <QStringList>

#include <ostream>

#include <cstdint>
#include <functional>
#include <memory>

using namespace tw;
using namespace Qt::StringLiterals;

// A build that reuses what the document's earlier builds made must produce exactly what a build
// from nothing produces: the same file, byte for byte, and the same pages.

namespace {

// A deterministic screenplay of about `pages` pages that uses what changes layout: a title
// page, sections and synopses, numbered and unnumbered scenes, speeches long enough to be split
// across pages, parentheticals, dual dialogue, transitions, notes, boneyard and a forced page
// break.
QString screenplay(int pages)
{
    std::uint32_t state = 7u;
    const auto below = [&state](std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 9) % bound;
    };
    const QStringList words = { u"harbour"_s, u"the"_s, u"lamp"_s, u"keeps"_s, u"a"_s, u"watch"_s, u"over"_s,
        u"rain"_s, u"and"_s, u"salt"_s, u"nobody"_s, u"answers"_s, u"*softly*"_s, u"cold"_s };
    const auto sentence = [&](int count) {
        QStringList picked;
        for (int index = 0; index < count; ++index)
            picked.append(words.at(qsizetype(below(std::uint32_t(words.size())))));
        QString text = picked.join(u' ');
        text[0] = text.at(0).toUpper();
        return text + u'.';
    };
    const QStringList names = { u"MARA"_s, u"JONAS"_s, u"THE PILOT"_s, u"ELI (V.O.)"_s };
    QString text = u"Title: Salt Lines\nCredit: written by\nAuthor: A. Nobody\nDraft date: 1 March\n\n"_s;
    const int scenes = pages * 3;
    for (int scene = 1; scene <= scenes; ++scene) {
        if (scene % 12 == 1)
            text += u"# Act %1\n\n= %2\n\n"_s.arg(scene / 12 + 1).arg(sentence(6));
        text += scene % 4 == 0 ? u"EXT. PIER - NIGHT #%1#\n\n"_s.arg(scene) : u"INT. CABIN - DAY\n\n"_s;
        for (int beat = 0, beats = 3 + int(below(3)); beat < beats; ++beat) {
            switch (below(6)) {
            case 0:
            case 1:
                text += sentence(12 + int(below(30))) + u"\n\n"_s;
                break;
            case 2:
                text += names.at(0) + u"\n"_s + sentence(40 + int(below(60))) + u"\n\n"_s;
                break;
            case 3:
                text += names.at(1) + u"\n(quietly)\n"_s + sentence(6 + int(below(10))) + u"\n\n"_s
                    + names.at(2) + u" ^\n"_s + sentence(5 + int(below(8))) + u"\n\n"_s;
                break;
            default:
                text += names.at(qsizetype(below(4))) + u"\n"_s + sentence(4 + int(below(14)))
                    + u" [[a note]]\n\n"_s;
                break;
            }
        }
        if (scene % 7 == 0)
            text += u"CUT TO:\n\n"_s;
        if (scene == 5)
            text += u"Salt on the glass.\n\n"_s;
        if (scene % 29 == 0)
            text += u"/* left out for now */\n\n===\n\n"_s;
    }
    return text;
}

struct Build {
    QByteArray bytes;
    int pageCount = 0;
    QList<qint64> breaks;
};

struct Settings {
    TemplateType templateType = TemplateType::Screenplay;
    QSizeF paperSize = PDFOutput::LetterPaperSize;
    bool printLineNumbers = false;
    QMap<QString, QColor> highlighted;
};

Build build(const QString& text, const std::shared_ptr<BuildReuse>& reuse, const Settings& settings = {})
{
    BuildPDFOperation::Input input;
    input.string = text;
    input.templateType = settings.templateType;
    input.paperSize = settings.paperSize;
    input.printLineNumbersInPDF = settings.printLineNumbers;
    input.charactersToHighlight = settings.highlighted;
    input.settings = PaginationPreferences::read();
    input.reuse = reuse;
    auto operation = std::make_shared<BuildPDFOperation>(std::move(input));
    operation->start();
    const PDFBuildResults results = operation->results();
    Build result;
    if (results.pdf)
        result.bytes = results.pdf->dataRepresentation().value_or(QByteArray());
    result.pageCount = results.pageCount;
    result.breaks = results.locationsOfPageBreaks;
    return result;
}

// Where the page `page` (from 0) begins in the text of a build.
qsizetype pageStart(const Build& built, int page)
{
    return qsizetype(built.breaks.value(page, 0));
}

struct Edit {
    using Change = std::function<void(QString& text, const Build& before)>;
    Edit(const char* editName, int scriptPages, Change textChange, Settings settingsAfter = {})
        : name(editName)
        , pages(scriptPages)
        , change(std::move(textChange))
        , after(settingsAfter)
    {
    }
    const char* name;
    int pages;
    // Changes the text; `before` is the build of the text before the change.
    Change change;
    // The settings of the build after the change.
    Settings after;
};

void PrintTo(const Edit& edit, std::ostream* out)
{
    *out << edit.name;
}

class IncrementalBuild : public testing::TestWithParam<Edit> {
protected:
    static void SetUpTestSuite() { PDFOutput::install(); }
};

TEST_P(IncrementalBuild, ProducesTheBytesOfABuildFromNothing)
{
    const Edit& edit = GetParam();
    QString text = screenplay(edit.pages);
    auto reuse = std::make_shared<BuildReuse>();
    const Build before = build(text, reuse);
    ASSERT_FALSE(before.bytes.isEmpty());
    ASSERT_GE(before.pageCount, edit.pages / 2);

    edit.change(text, before);
    const Build incremental = build(text, reuse, edit.after);
    const Build whole = build(text, nullptr, edit.after);
    ASSERT_FALSE(whole.bytes.isEmpty());
    EXPECT_EQ(incremental.pageCount, whole.pageCount);
    EXPECT_EQ(incremental.breaks, whole.breaks);
    EXPECT_TRUE(incremental.bytes == whole.bytes)
        << "sizes " << incremental.bytes.size() << " and " << whole.bytes.size();

    // Changing it back reuses both earlier builds' work and gives back the first file.
    if (edit.after.templateType == Settings().templateType && edit.after.paperSize == Settings().paperSize
        && !edit.after.printLineNumbers && edit.after.highlighted.isEmpty()) {
        const Build again = build(screenplay(edit.pages), reuse);
        EXPECT_TRUE(again.bytes == before.bytes);
    }
}

const Edit edits[] = {
    { "TypingALetterMidScript", 40,
        [](QString& text, const Build& before) {
            text.insert(text.indexOf(u'.', pageStart(before, 20)), u'k');
        } },
    { "TypingALetterOnTheFirstOfThreeHundredPages", 300,
        [](QString& text, const Build& before) {
            text.insert(text.indexOf(u'.', pageStart(before, 0)), u'k');
        } },
    { "ANewCharacterEarlyChangesTheFontSubset", 40,
        [](QString& text, const Build& before) {
            text.insert(text.indexOf(u'.', pageStart(before, 1)), u" \u00e6\u03a9"_s);
        } },
    { "ReturnSplitsAParagraph", 40,
        [](QString& text, const Build& before) {
            text.insert(text.indexOf(u' ', pageStart(before, 12) + 40), u'\n');
        } },
    { "ReturnTwiceStartsANewParagraph", 40,
        [](QString& text, const Build& before) {
            text.insert(text.indexOf(u' ', pageStart(before, 12) + 40), u"\n\n"_s);
        } },
    { "PastingFiftyLines", 40,
        [](QString& text, const Build& before) {
            const qsizetype at = text.indexOf(u"\n\n"_s, pageStart(before, 15)) + 2;
            text.insert(at, text.mid(pageStart(before, 3), pageStart(before, 4) - pageStart(before, 3)));
        } },
    { "DeletingAcrossAPageBreak", 40,
        [](QString& text, const Build& before) {
            const qsizetype at = pageStart(before, 18);
            text.remove(at - 300, 600);
        } },
    { "DeletingAForcedPageBreak", 40,
        [](QString& text, const Build&) { text.remove(text.indexOf(u"===\n\n"_s), 5); } },
    { "EditingTheTitlePage", 40,
        [](QString& text, const Build&) { text.replace(u"Salt Lines"_s, u"Salt Lines, Again"_s); } },
    { "ChangingASceneNumber", 40, [](QString& text, const Build&) { text.replace(u"#8#"_s, u"#8A#"_s); } },
    { "NumberingAScene", 40,
        [](QString& text, const Build& before) {
            const qsizetype scene = text.indexOf(u"INT. CABIN - DAY\n"_s, pageStart(before, 10));
            text.insert(scene + 16, u" #99#"_s);
        } },
    { "OpeningACommentOverPages", 40,
        [](QString& text, const Build& before) {
            text.insert(text.indexOf(u"\n\n"_s, pageStart(before, 12)) + 2, u"/* "_s);
        } },
    { "ClosingACommentEarly", 40,
        [](QString& text, const Build&) {
            text.replace(text.indexOf(u"/* left out"_s), 11, u"/* left */ out"_s);
        } },
    { "PairingTwoSpeeches", 40,
        [](QString& text, const Build& before) {
            const qsizetype cue = text.indexOf(u"\nMARA\n"_s, pageStart(before, 14));
            text.insert(cue + 5, u" ^"_s);
        } },
    { "EmphasisingALine", 40,
        [](QString& text, const Build&) {
            text.replace(u"Salt on the glass."_s, u"**Salt on the glass.**"_s);
        } },

    { "AddingASectionAtTheEnd", 40,
        [](QString& text, const Build&) { text += u"\n# Coda\n\nThe end.\n"_s; } },
    { "ChangingTheStylesheet", 40, [](QString&, const Build&) {},
        Settings { TemplateType::Stageplay, PDFOutput::LetterPaperSize, false, {} } },
    { "ChangingThePaperSize", 40, [](QString&, const Build&) {},
        Settings { TemplateType::Screenplay, PDFOutput::A4PaperSize, false, {} } },
    { "PrintingLineNumbers", 40, [](QString&, const Build&) {},
        Settings { TemplateType::Screenplay, PDFOutput::LetterPaperSize, true, {} } },
    { "HighlightingACharacter", 40, [](QString&, const Build&) {},
        Settings { TemplateType::Screenplay, PDFOutput::LetterPaperSize, false,
            { { u"MARA"_s, QColor(Qt::red) } } } },
};

INSTANTIATE_TEST_SUITE_P(Edits, IncrementalBuild, testing::ValuesIn(edits),
    [](const testing::TestParamInfo<Edit>& param) { return std::string(param.param.name); });

// Presents the pages as installed, then cancels the build, as an edit arriving meanwhile would.
class PresentersCancellingTheBuild : public PaginatorPresenters {
public:
    std::weak_ptr<Operation> operation;
    QList<PDFPrintablePagePtr> printedTitlePages(const Paginator& paginator) override
    {
        return PaginatorPresenters::installed()->printedTitlePages(paginator);
    }
    QList<PDFPrintablePagePtr> printedBodyPages(const Paginator& paginator) override
    {
        if (const std::shared_ptr<Operation> strong = operation.lock())
            strong->cancel();
        return PaginatorPresenters::installed()->printedBodyPages(paginator);
    }
};

TEST(IncrementalBuildCancelled, HandsNothingOn)
{
    PDFOutput::install();
    auto reuse = std::make_shared<BuildReuse>();
    const QString text = screenplay(5);
    BuildPDFOperation::Input input;
    input.string = text;
    input.settings = PaginationPreferences::read();
    input.reuse = reuse;
    auto presenters = std::make_shared<PresentersCancellingTheBuild>();
    input.presenters = presenters;
    auto operation = std::make_shared<BuildPDFOperation>(std::move(input));
    presenters->operation = operation;
    operation->start();
    ASSERT_TRUE(operation->isCancelled());
    EXPECT_FALSE(operation->results().pdf);
    EXPECT_TRUE(reuse->layouts()->isEmpty());
    EXPECT_TRUE(reuse->parses()->isEmpty());

    build(text, reuse);
    EXPECT_FALSE(reuse->layouts()->isEmpty());
    EXPECT_FALSE(reuse->parses()->isEmpty());
}

// Typing goes on key after key, each build reusing the one before.
TEST(IncrementalBuildTyping, EveryKeyGivesTheBytesOfABuildFromNothing)
{
    PDFOutput::install();
    QString text = screenplay(30);
    auto reuse = std::make_shared<BuildReuse>();
    const Build first = build(text, reuse);
    qsizetype cursor = text.indexOf(u'.', pageStart(first, 10));
    for (const QString& key : { u"s"_s, u" "_s, u"W"_s, u"\n"_s, u"\n"_s, u"X"_s }) {
        SCOPED_TRACE(cursor);
        text.insert(cursor++, key);
        const Build incremental = build(text, reuse);
        EXPECT_TRUE(incremental.bytes == build(text, nullptr).bytes);
    }
}

} // namespace
