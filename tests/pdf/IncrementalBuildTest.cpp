/*
 * Checks that a PDF build sharing a BuildReuse with earlier builds gives the same result as one
 * given none. Generators produce the same script for the same page count; a row of the edit table
 * changes that text at offsets taken from the build before it. The text is then built twice, with
 * the shared BuildReuse and with a null one, and bytes, breaks and page dumps are compared, along
 * with counters showing how much was taken over. The remaining tests chain many edits through one
 * BuildReuse, cancel a build halfway, and check that sharing pages leaves the earlier build
 * unchanged. PDFOutput::install() runs before the first build in each case.
 */
#include "documents/DocumentMode.h"
#include "documents/PaginationPreferences.h"
#include "pagination/PageBreakLocation.h"
#include "pagination/PaginationDump.h"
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
#include <string>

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
    // The state is local and starts from the same number in each call, so calling again with the
    // same page count gives the same text. The edit test relies on this to get the unedited script
    // back.
    std::uint32_t state = 7u;
    const auto below = [&state](std::uint32_t bound) {
        // The unsigned 32-bit arithmetic wraps by design. The low bits of such a generator repeat
        // after short periods, so the shift drops them before the remainder is taken. The result
        // lies in 0 to bound - 1, and bound must not be 0.
        state = state * 1664525u + 1013904223u;
        return (state >> 9) % bound;
    };
    // None of these words holds a full stop, so a generated sentence has exactly one, at its end.
    // Several edits find the end of a speech by searching for it.
    const QStringList words = { u"harbour"_s, u"the"_s, u"lamp"_s, u"keeps"_s, u"a"_s, u"watch"_s, u"over"_s,
        u"rain"_s, u"and"_s, u"salt"_s, u"nobody"_s, u"answers"_s, u"*softly*"_s, u"cold"_s };
    // Needs a count of at least 1, because text[0] is written below. A sentence that begins with
    // "*softly*" keeps its first character, as an asterisk has no upper case.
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
    // Edits rely on content that appears only from a certain scene on: the first forced page break
    // needs scene 29, so at least 10 pages. screenplay(5) has 15 scenes and no such break.
    const int scenes = pages * 3;
    for (int scene = 1; scene <= scenes; ++scene) {
        // Scenes 1, 13, 25 and so on open an act: scene 25 gives 25 / 12 + 1 = 3, "# Act 3". With
        // 40 pages there are 120 scenes, and the last act is number 10, at scene 109.
        if (scene % 12 == 1)
            text += u"# Act %1\n\n= %2\n\n"_s.arg(scene / 12 + 1).arg(sentence(6));
        // Only every fourth heading carries a number, so "#8#" occurs once, while "INT. CABIN -
        // DAY" marks a heading that is still unnumbered. Edits search for both.
        text += scene % 4 == 0 ? u"EXT. PIER - NIGHT #%1#\n\n"_s.arg(scene) : u"INT. CABIN - DAY\n\n"_s;
        // Three to five beats a scene. In the switch, two values of six give action, one a long
        // speech, one a dual dialogue and two a short speech with a note.
        for (int beat = 0, beats = 3 + int(below(3)); beat < beats; ++beat) {
            switch (below(6)) {
            case 0:
            case 1:
                text += sentence(12 + int(below(30))) + u"\n\n"_s;
                break;
            case 2:
                // Between 40 and 99 words, by far the longest speeches here, and so the likeliest
                // to run over a page break.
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
        // A line that occurs once, so that an edit can find and emphasise exactly this one.
        if (scene == 5)
            text += u"Salt on the glass.\n\n"_s;
        if (scene % 29 == 0)
            text += u"/* left out for now */\n\n===\n\n"_s;
    }
    return text;
}

// The screenplay with directives after its title page: a running header, or a table of contents
// (which lists sections from the whole document on an early page).
QString withDirective(const QString& directive, int pages)
{
    // The first blank line ends the title page, and + 2 steps over its two newlines, so the
    // directive becomes the first paragraph of the body.
    QString text = screenplay(pages);
    text.insert(text.indexOf(u"\n\n"_s) + 2, directive + u"\n\n"_s);
    return text;
}

// A Markdown article with footnotes, referred to from every few paragraphs.
QString article(int pages)
{
    QString text = screenplay(pages);
    // Each reference goes in just before a full stop, and the search resumes 900 characters
    // further on until none is left. The label is the offset modulo 3, so the three notes defined
    // at the end are referred to many times.
    for (qsizetype at = text.indexOf(u'.', 400); at > 0; at = text.indexOf(u'.', at + 900))
        text.insert(at, u"[^n%1]"_s.arg(at % 3));
    return text + u"\n\n[^n0]: The harbour.\n[^n1]: The lamp.\n[^n2]: The salt.\n"_s;
}

// One scene copied over and over: long action blocks and a long speech that recur word for word
// (texts laid out once for all their copies), split over page breaks at different points.
QString recurringScene(int pages)
{
    const QStringList words = { u"harbour"_s, u"the"_s, u"lamp"_s, u"keeps"_s, u"a"_s, u"watch"_s, u"over"_s,
        u"rain"_s, u"and"_s, u"salt"_s, u"nobody"_s, u"answers"_s, u"cold"_s };
    // Picks words by stepping through the list modulo 13. As 13 is prime, the steps 5, 7 and 3
    // each visit all the words before repeating, but in different orders: step 5 starts "harbour
    // watch nobody". Every ninth word ends a sentence.
    const auto paragraph = [&](int count, int step) {
        QString text;
        for (int index = 0; index < count; ++index) {
            text += words.at((index * step) % words.size());
            text += index % 9 == 8 ? u". "_s : u" "_s;
        }
        return text + u"End."_s;
    };
    const QString scene = u"INT. HOLD - NIGHT\n\n"_s + paragraph(300, 5) + u"\n\nMARA\n"_s + paragraph(110, 7)
        + u"\n\n"_s + paragraph(160, 3) + u"\n\n"_s;
    QString text = u"Title: Salt Lines\n\n"_s;
    // Integer arithmetic: 40 pages give 80 / 3 = 26 copies. The copies carry no number or other
    // mark, which is what makes their blocks identical.
    for (int copy = 0; copy < pages * 2 / 3; ++copy)
        text += scene;
    return text;
}

// What one build produced, copied out so that two builds can be compared after their operations
// are gone. The bytes stay empty when the build gave no PDF, and the fields taken from the
// paginator keep their defaults when there was none.
struct Build {
    QByteArray bytes;
    int pageCount = 0;
    QList<qint64> breaks;
    QList<PageBreakLocation> pageBreakLocations;
    // Pages at the front shared with the build before; those taken over again after the edit are
    // counted separately in pagesRejoined.
    qsizetype pagesTakenOver = 0;
    qsizetype pagesRejoined = 0;
    // Body pages taken as the build before printed them.
    qsizetype printedPagesTakenOver = 0;
    // Every page with each element's frame and place in the text.
    QString pages;
    // The pages whose first note stands above their first element: notes the page before
    // could not hold.
    QList<qsizetype> pagesOpeningWithNotes;
};

// The edit table fills these by position, so the order of the fields matters: in { Screenplay,
// LetterPaperSize, false, {}, true } the last value is moreAndContinued. A new field belongs at
// the end.
struct Settings {
    TemplateType templateType = TemplateType::Screenplay;
    QSizeF paperSize = PDFOutput::LetterPaperSize;
    bool printLineNumbers = false;
    QMap<QString, QColor> highlighted;
    bool moreAndContinued = false;
    DocumentMode mode = DocumentMode::fountain;
};

// The first line where two page dumps differ, with its number; empty when they are alike.
std::string firstDifference(const QString& left, const QString& right)
{
    const QStringList leftLines = left.split(u'\n');
    const QStringList rightLines = right.split(u'\n');
    // value() gives an empty string past the end of a list, so dumps of different length can be
    // compared without a range check, and the longer one differs at its first extra line that has
    // text.
    for (qsizetype line = 0; line < std::max(leftLines.size(), rightLines.size()); ++line) {
        if (leftLines.value(line) != rightLines.value(line))
            return u"line %1:\n  %2\n  %3"_s.arg(line + 1)
                .arg(leftLines.value(line), rightLines.value(line))
                .toStdString();
    }
    return {};
}

// Where the page `page` (from 0) begins in the text of a build.
qsizetype pageStart(const Build& built, int page)
{
    // A page the build does not have gives 0, the start of the text, rather than a failure.
    return qsizetype(built.breaks.value(page, 0));
}

// Runs one build and collects its outcome. With a null `reuse` there is nothing to draw on, which
// gives the reference result. With a shared one, the build can use what earlier builds left there
// and leaves its own work for the next.
Build build(const QString& text, const std::shared_ptr<BuildReuse>& reuse, const Settings& settings = {})
{
    BuildPDFOperation::Input input;
    input.string = text;
    input.templateType = settings.templateType;
    input.paperSize = settings.paperSize;
    input.printLineNumbersInPDF = settings.printLineNumbers;
    input.charactersToHighlight = settings.highlighted;
    input.mode = settings.mode;
    input.settings = PaginationPreferences::read();
    // Set after read(), so the stored preference for this cannot decide the outcome. The other
    // preferences apply equally to the builds being compared.
    input.settings.automaticMoreAndContd = settings.moreAndContinued;
    input.reuse = reuse;
    auto operation = std::make_shared<BuildPDFOperation>(std::move(input));
    operation->start();
    // The results are read as soon as start() returns, so the build has to run to its end inside
    // that call.
    const PDFBuildResults results = operation->results();
    Build result;
    result.printedPagesTakenOver = operation->printedPagesTakenOver();
    if (results.pdf)
        result.bytes = results.pdf->dataRepresentation().value_or(QByteArray());
    result.pageCount = results.pageCount;
    result.breaks = results.locationsOfPageBreaks;
    if (results.paginator) {
        result.pageBreakLocations = results.paginator->pageBreakLocations();
        result.pagesTakenOver = results.paginator->pagesTakenOver();
        result.pagesRejoined = results.paginator->pagesRejoined();
        result.pages = PaginationDump::dump(*results.paginator);
        const QList<PagePtr>& pages = results.paginator->pages();
        for (qsizetype index = 0; index < pages.size(); ++index) {
            const Page& page = *pages.at(index);
            // A smaller y is higher on the page. A page holding notes but no elements counts as
            // well, and the empty check also keeps first() from being called on an empty list.
            if (!page.footnotes.isEmpty()
                && (page.elements.isEmpty()
                    || page.footnotes.first()->frame.y() < page.elements.first()->frame.y()))
                result.pagesOpeningWithNotes.append(index);
        }
    }
    return result;
}

// The first page from `from` on that begins inside a paragraph: a block or speech split over
// the break before it.
int pageBeginningMidParagraph(const QString& text, const Build& built, int from)
{
    for (int page = from; page < built.breaks.size(); ++page) {
        const qsizetype at = pageStart(built, page);
        // A page that starts a paragraph has a newline just before it, so any other character
        // there means the paragraph was split. The test for at > 0 comes first because there is no
        // character before offset 0.
        if (at > 0 && text.at(at - 1) != u'\n')
            return page;
    }
    // With no split paragraph to be found, the caller still gets a page to edit.
    return from;
}

// Which pages the build after an edit is expected to take over from the build before: some
// before the edit, some before and some after it, some after it, none, or any.
enum class TakesOver { Pages, PagesBeforeAndAfter, PagesAfter, Nothing, Either };

// One row of the edit table: a script, a change to it, the settings before and after, and what
// should be taken over. The test generates the script itself, so a row holds no text.
struct Edit {
    using Change = std::function<void(QString& text, const Build& before)>;
    using Script = std::function<QString(int pages)>;
    // The settings after the change come before the expectation, and those before the change after
    // it. A row that needs the same non-default settings on both sides has to give them twice; a
    // single set would also test a change of settings.
    Edit(const char* editName, int scriptPages, Change textChange, Settings settingsAfter = {},
        TakesOver takesOver = TakesOver::Either, Settings settingsBefore = {}, Script makeScript = screenplay)
        : name(editName)
        , pages(scriptPages)
        , change(std::move(textChange))
        , after(settingsAfter)
        , before(settingsBefore)
        , expected(takesOver)
        , script(std::move(makeScript))
    {
    }
    // Also becomes part of the test's name, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    int pages;
    // Changes the text; `before` is the build of the text before the change.
    Change change;
    // The settings of the builds after and before the change.
    Settings after;
    Settings before;
    // `Either` adds no check on what was taken over, only that the results are equal. `Pages`
    // demands pages from before the edit but does not rule out later ones, while `Nothing` demands
    // that both counts are 0.
    TakesOver expected;
    Script script;
};

// GoogleTest finds this through the namespace of Edit, so it must stay beside that type. Without
// it, a failing case would be described by the raw bytes of the struct.
void PrintTo(const Edit& edit, std::ostream* out)
{
    *out << edit.name;
}

class IncrementalBuild : public testing::TestWithParam<Edit> {
protected:
    // Runs once before the first row of the table. The plain TESTs below do not use this fixture
    // and so call install() themselves.
    static void SetUpTestSuite() { PDFOutput::install(); }
};

// Three builds for each row, and a fourth where the settings allow it: the original text, the
// edited text with reuse, the edited text without, and the original once more.
TEST_P(IncrementalBuild, ProducesTheBytesOfABuildFromNothing)
{
    const Edit& edit = GetParam();
    QString text = edit.script(edit.pages);
    auto reuse = std::make_shared<BuildReuse>();
    const Build before = build(text, reuse, edit.before);
    ASSERT_FALSE(before.bytes.isEmpty());
    // Guards against a script that came out far too short, where the edits would miss their pages:
    // a row of 40 pages must give at least 20.
    ASSERT_GE(before.pageCount, edit.pages / 2);

    edit.change(text, before);
    const Build incremental = build(text, reuse, edit.after);
    // The null pointer keeps this build out of `reuse`, which therefore holds only the work of the
    // first build and the incremental one when the change is undone below.
    const Build whole = build(text, nullptr, edit.after);
    ASSERT_FALSE(whole.bytes.isEmpty());
    EXPECT_EQ(incremental.pageCount, whole.pageCount);
    EXPECT_EQ(incremental.breaks, whole.breaks);
    EXPECT_EQ(incremental.pageBreakLocations, whole.pageBreakLocations);
    EXPECT_EQ(firstDifference(incremental.pages, whole.pages), "");
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes instead of two whole PDF
    // files.
    EXPECT_TRUE(incremental.bytes == whole.bytes)
        << "sizes " << incremental.bytes.size() << " and " << whole.bytes.size();
    // Covers the settings that differ between the two sides in some row. Mode and moreAndContinued
    // are alike on both sides in all rows. The page count is compared as well below, because a
    // header may show the total, and then each printed page changes with it.
    const bool laidOutAlike = edit.after.templateType == edit.before.templateType
        && edit.after.paperSize == edit.before.paperSize
        && edit.after.printLineNumbers == edit.before.printLineNumbers
        && edit.after.highlighted == edit.before.highlighted;
    if (edit.expected == TakesOver::Pages || edit.expected == TakesOver::PagesBeforeAndAfter) {
        EXPECT_GT(incremental.pagesTakenOver, 0);
        // Pages before the edit are printed as they were, unless what they show changed with it.
        if (laidOutAlike && incremental.pageCount == before.pageCount) {
            EXPECT_GT(incremental.printedPagesTakenOver, 0);
        }
    }
    if (edit.expected == TakesOver::PagesAfter || edit.expected == TakesOver::PagesBeforeAndAfter) {
        EXPECT_GT(incremental.pagesRejoined, 0);
    }
    if (edit.expected == TakesOver::Nothing) {
        EXPECT_EQ(incremental.pagesTakenOver, 0);
        EXPECT_EQ(incremental.pagesRejoined, 0);
    }

    // Changing it back reuses both earlier builds' work and gives back the first file.
    if (edit.after.templateType == edit.before.templateType && edit.after.paperSize == edit.before.paperSize
        && edit.after.printLineNumbers == edit.before.printLineNumbers
        && edit.after.highlighted == edit.before.highlighted) {
        // `text` was edited in place, so the original is generated afresh instead of undoing the
        // change.
        const Build again = build(edit.script(edit.pages), reuse, edit.before);
        EXPECT_TRUE(again.bytes == before.bytes);
        EXPECT_EQ(again.breaks, before.breaks);
    }
}

// Pages count from 0, and offsets taken from `before` fit the text only as it was before the
// change, so each row works out its positions before it inserts or removes. Rows without an
// expectation use `Either`.
const Edit edits[] = {
    { "TypingALetterMidScript", 40,
        [](QString& text, const Build& before) {
            // The first full stop from there on may end a sentence or belong to a heading such as
            // "INT. CABIN".
            text.insert(text.indexOf(u'.', pageStart(before, 20)), u'k');
        },
        {}, TakesOver::PagesBeforeAndAfter },
    { "TypingOnTheLastPage", 40,
        [](QString& text, const Build&) { text.insert(text.lastIndexOf(u'.'), u"kk"_s); }, {},
        TakesOver::Pages },
    { "TypingJustBeforeAPageBreak", 40,
        [](QString& text, const Build& before) {
            // Starting two characters before the break and searching backwards passes over the
            // newlines there. Inserting " and" in front of the space found turns "rain salt." into
            // "rain and salt.".
            text.insert(text.lastIndexOf(u' ', pageStart(before, 15) - 2), u" and"_s);
        },
        {}, TakesOver::PagesBeforeAndAfter },
    { "TypingJustAfterAPageBreak", 40,
        [](QString& text, const Build& before) {
            text.insert(text.indexOf(u' ', pageStart(before, 15)), u" and"_s);
        },
        {}, TakesOver::PagesBeforeAndAfter },
    { "DeletingAPageOfText", 40,
        [](QString& text, const Build& before) {
            text.remove(pageStart(before, 25), pageStart(before, 26) - pageStart(before, 25));
        },
        {}, TakesOver::Pages },
    { "TypingInADualDialogue", 40,
        [](QString& text, const Build& before) {
            // The caret marks the second cue of a pair, and the first full stop after it ends that
            // speech, so the change falls in the second speech of the pair.
            const qsizetype cue = text.indexOf(u" ^\n"_s, pageStart(before, 17));
            text.insert(text.indexOf(u'.', cue), u" softly"_s);
        },
        {}, TakesOver::PagesBeforeAndAfter },
    { "TypingInASpeechSplitOverAPageBreak", 40,
        [](QString& text, const Build& before) {
            // Fifteen characters back from the break lies the part of the split paragraph that
            // stays on the earlier page. The next row edits the remainder on the later page
            // instead.
            const int page = pageBeginningMidParagraph(text, before, 8);
            text.insert(text.lastIndexOf(u' ', pageStart(before, page) - 15), u" salt"_s);
        },
        Settings { TemplateType::Screenplay, PDFOutput::LetterPaperSize, false, {}, true },
        TakesOver::PagesBeforeAndAfter,
        Settings { TemplateType::Screenplay, PDFOutput::LetterPaperSize, false, {}, true } },
    { "TypingAfterASpeechSplitOverAPageBreak", 40,
        [](QString& text, const Build& before) {
            const int page = pageBeginningMidParagraph(text, before, 8);
            text.insert(text.indexOf(u' ', pageStart(before, page) + 5), u" salt"_s);
        },
        Settings { TemplateType::Screenplay, PDFOutput::LetterPaperSize, false, {}, true },
        TakesOver::PagesBeforeAndAfter,
        Settings { TemplateType::Screenplay, PDFOutput::LetterPaperSize, false, {}, true } },
    { "TypingUnderARunningHeader", 40,
        [](QString& text, const Build& before) {
            text.insert(text.indexOf(u'.', pageStart(before, 20)), u'k');
        },
        {}, TakesOver::Pages, {},
        [](int pages) { return withDirective(u"{{header: Salt Lines}}"_s, pages); } },
    { "SettingThePageNumberMidScript", 40,
        [](QString& text, const Build& before) {
            // The offset after a blank line starts a paragraph, so the directive gets a paragraph
            // of its own.
            text.insert(text.indexOf(u"\n\n"_s, pageStart(before, 20)) + 2, u"{{pagenumber: 90}}\n\n"_s);
        },
        {}, TakesOver::Pages },
    { "AddingARunningFooterMidScript", 40,
        [](QString& text, const Build& before) {
            text.insert(text.indexOf(u"\n\n"_s, pageStart(before, 20)) + 2, u"{{footer: Late}}\n\n"_s);
        },
        {}, TakesOver::Pages },
    { "AddingATableOfContentsMidScript", 40,
        [](QString& text, const Build& before) {
            // The table lists sections from the whole document, so no page may be taken over, not
            // even those before the directive.
            text.insert(text.indexOf(u"\n\n"_s, pageStart(before, 20)) + 2, u"{{toc}}\n\n"_s);
        },
        {}, TakesOver::Nothing },
    { "TypingWithATableOfContents", 40,
        [](QString& text, const Build& before) {
            text.insert(text.indexOf(u'.', pageStart(before, 20)), u'k');
        },
        {}, TakesOver::Nothing, {}, [](int pages) { return withDirective(u"{{toc}}"_s, pages); } },
    { "RenamingASectionListedInATableOfContents", 40,
        [](QString& text, const Build&) { text.replace(text.lastIndexOf(u"# Act"_s), 5, u"# Finale"_s); }, {},
        TakesOver::Nothing, {}, [](int pages) { return withDirective(u"{{toc}}"_s, pages); } },
    { "ChangingAFootnote", 30,
        [](QString& text, const Build&) { text.replace(u"The lamp."_s, u"The lamp, lit."_s); },
        Settings {
            TemplateType::Modern, PDFOutput::LetterPaperSize, false, {}, false, DocumentMode::markdown },
        TakesOver::Either,
        Settings {
            TemplateType::Modern, PDFOutput::LetterPaperSize, false, {}, false, DocumentMode::markdown },
        article },
    { "TypingALetterOnTheFirstOfThreeHundredPages", 300,
        [](QString& text, const Build& before) {
            // The edit is at the very front, so the expectation is only about the pages after it.
            text.insert(text.indexOf(u'.', pageStart(before, 0)), u'k');
        },
        {}, TakesOver::PagesAfter },
    { "TypingALetterOnTheLastOfThreeHundredPages", 300,
        [](QString& text, const Build& before) {
            text.insert(text.indexOf(u'.', before.breaks.last()), u'k');
        },
        {}, TakesOver::Pages },
    { "ANewCharacterEarlyChangesTheFontSubset", 40,
        [](QString& text, const Build& before) {
            // The generated script is plain ASCII, so both characters are new to the document.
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
            // Copies the whole of page 3 to the start of a paragraph further on. mid() returns a
            // copy, so inserting into the same string is no problem.
            const qsizetype at = text.indexOf(u"\n\n"_s, pageStart(before, 15)) + 2;
            text.insert(at, text.mid(pageStart(before, 3), pageStart(before, 4) - pageStart(before, 3)));
        } },
    { "DeletingAcrossAPageBreak", 40,
        [](QString& text, const Build& before) {
            // Removes 300 characters on either side of the break, so both pages lose text and may
            // be left with halves of two paragraphs joined.
            const qsizetype at = pageStart(before, 18);
            text.remove(at - 300, 600);
        } },
    { "DeletingAForcedPageBreak", 40,
        [](QString& text, const Build&) { text.remove(text.indexOf(u"===\n\n"_s), 5); } },
    { "EditingTheTitlePage", 40,
        [](QString& text, const Build&) { text.replace(u"Salt Lines"_s, u"Salt Lines, Again"_s); }, {},
        TakesOver::PagesAfter },
    { "ChangingASceneNumber", 40, [](QString& text, const Build&) { text.replace(u"#8#"_s, u"#8A#"_s); } },
    { "NumberingAScene", 40,
        [](QString& text, const Build& before) {
            const qsizetype scene = text.indexOf(u"INT. CABIN - DAY\n"_s, pageStart(before, 10));
            // The heading "INT. CABIN - DAY" is 16 characters long, so the number lands at the end
            // of its line, before the newline.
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
            // Five characters on are the newline and the four letters of the name, so the cue line
            // becomes "MARA ^".
            text.insert(cue + 5, u" ^"_s);
        } },
    { "EmphasisingALine", 40,
        [](QString& text, const Build&) {
            text.replace(u"Salt on the glass."_s, u"**Salt on the glass.**"_s);
        } },

    { "AddingASectionAtTheEnd", 40,
        [](QString& text, const Build&) { text += u"\n# Coda\n\nThe end.\n"_s; } },
    { "APageAddedRenumbersTheLaterPages", 40,
        [](QString& text, const Build& before) {
            // Thirty short paragraphs, sixty lines with the blank ones between them, push the
            // later pages on to higher numbers.
            text.insert(text.indexOf(u"\n\n"_s, pageStart(before, 20)) + 2, u"Salt.\n\n"_s.repeated(30));
        },
        {}, TakesOver::PagesBeforeAndAfter },
    { "APageRemovedRenumbersTheLaterPages", 40,
        [](QString& text, const Build& before) {
            text.remove(pageStart(before, 25), pageStart(before, 27) - pageStart(before, 25));
        },
        {}, TakesOver::PagesBeforeAndAfter },
    { "APageRemovedChangesThePageCountInTheHeader", 40,
        [](QString& text, const Build& before) {
            // The header is on every page and shows the total, so pages before the removed one
            // also change in print although their layout stays.
            text.remove(pageStart(before, 25), pageStart(before, 26) - pageStart(before, 25));
        },
        {}, TakesOver::Pages, {},
        [](int pages) { return withDirective(u"{{header: %p of %pp}}"_s, pages); } },
    { "RenamingASectionShownInTheHeader", 40,
        [](QString& text, const Build&) { text.replace(u"# Act 3\n"_s, u"# Act Three\n"_s); }, {},
        TakesOver::Either, {}, [](int pages) { return withDirective(u"{{header: %# %p}}"_s, pages); } },
    { "TypingWithLineNumbers", 40,
        [](QString& text, const Build& before) {
            text.insert(text.indexOf(u'.', pageStart(before, 20)), u'k');
        },
        Settings { TemplateType::Screenplay, PDFOutput::LetterPaperSize, true, {} },
        TakesOver::PagesBeforeAndAfter,
        Settings { TemplateType::Screenplay, PDFOutput::LetterPaperSize, true, {} } },
    { "ReturnWithLineNumbers", 40,
        [](QString& text, const Build& before) {
            text.insert(text.indexOf(u". "_s, pageStart(before, 20)) + 2, u"\n\n"_s);
        },
        Settings { TemplateType::Screenplay, PDFOutput::LetterPaperSize, true, {} }, TakesOver::Pages,
        Settings { TemplateType::Screenplay, PDFOutput::LetterPaperSize, true, {} } },
    { "TypingInAHighlightedSpeech", 40,
        [](QString& text, const Build& before) {
            // Finds the cue first and then the full stop that ends her speech, so the edit falls
            // inside highlighted text.
            text.insert(text.indexOf(u'.', text.indexOf(u"MARA\n"_s, pageStart(before, 20))), u" salt"_s);
        },
        Settings {
            TemplateType::Screenplay, PDFOutput::LetterPaperSize, false, { { u"MARA"_s, QColor(Qt::red) } } },
        TakesOver::PagesBeforeAndAfter,
        Settings { TemplateType::Screenplay, PDFOutput::LetterPaperSize, false,
            { { u"MARA"_s, QColor(Qt::red) } } } },
    { "TypingInABlockThatRecursThroughTheScript", 40,
        [](QString& text, const Build& before) {
            // Makes "klamp" of the word in one copy only, so this block no longer equals the
            // others, whose shared layout must remain as it was.
            text.insert(text.indexOf(u"lamp"_s, pageStart(before, 20)), u'k');
        },
        {}, TakesOver::Either, {}, recurringScene },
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
    // Weak, because the operation's input holds these presenters: a shared pointer back would keep
    // both alive for good.
    std::weak_ptr<Operation> operation;
    QList<PDFPrintablePagePtr> printedTitlePages(const Paginator& paginator) override
    {
        return PaginatorPresenters::installed()->printedTitlePages(paginator);
    }
    QList<PDFPrintablePagePtr> printedBodyPages(const Paginator& paginator) override
    {
        // Cancels when the body pages are asked for, when pagination is already done, and still
        // returns valid pages, so it is up to the operation to notice the cancellation.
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
    // Can be set only once the operation exists, yet must be set before start(); otherwise lock()
    // gives null and nothing is cancelled.
    presenters->operation = operation;
    operation->start();
    ASSERT_TRUE(operation->isCancelled());
    EXPECT_FALSE(operation->results().pdf);
    // A cancelled build must leave neither layouts nor parses behind, since a later build would
    // take them for finished work.
    EXPECT_TRUE(reuse->layouts()->isEmpty());
    EXPECT_TRUE(reuse->parses()->isEmpty());

    // The same BuildReuse then goes through an uncancelled build and does get filled, which shows
    // that the two checks above did not pass merely because nothing is ever stored.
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
    // Each key is one character, so cursor++ keeps the typing in sequence. The first newline
    // breaks the line and the second makes a new paragraph, and the text is built after each, so
    // the state in between is checked too.
    for (const QString& key : { u"s"_s, u" "_s, u"W"_s, u"\n"_s, u"\n"_s, u"X"_s }) {
        SCOPED_TRACE(cursor);
        text.insert(cursor++, key);
        const Build incremental = build(text, reuse);
        EXPECT_TRUE(incremental.bytes == build(text, nullptr).bytes);
    }
}

// Notes that the room below their paragraph cannot hold open the next page. Typing above such a
// note, build after build, gives the pages and bytes of a build from nothing.
TEST(IncrementalBuildTyping, TypingAboveACarriedNoteGivesTheBytesOfABuildFromNothing)
{
    PDFOutput::install();
    const Settings settings { TemplateType::Modern, PDFOutput::LetterPaperSize, false, {}, false,
        DocumentMode::markdown };
    // Paragraphs of varied length, every fifth referring to a note of several lines.
    const QStringList words = { u"harbour"_s, u"the"_s, u"lamp"_s, u"keeps"_s, u"a"_s, u"watch"_s };
    QString text;
    QString notes;
    for (int paragraph = 0; paragraph < 60; ++paragraph) {
        QStringList line;
        // The product is taken before the remainder, giving 20 to 109 words: paragraph 4 has 20 +
        // 92 % 90 = 22. Different lengths let the page breaks fall at different points of the
        // paragraphs.
        for (int index = 0, count = 20 + paragraph * 23 % 90; index < count; ++index)
            line.append(words.at((paragraph + index) % words.size()));
        if (paragraph % 5 == 4) {
            // The reference sits at the middle word. repeated(5) applies to the sentence alone, so
            // the label is written once and the note is long enough to fill several lines.
            line[line.size() / 2] += u"[^n%1]"_s.arg(paragraph);
            notes += u"[^n%1]: "_s.arg(paragraph)
                + u"The salt of note %1 keeps the lamp. "_s.arg(paragraph).repeated(5) + u"\n"_s;
        }
        text += line.join(u' ') + u".\n\n"_s;
    }
    text += notes;
    auto reuse = std::make_shared<BuildReuse>();
    const Build first = build(text, reuse, settings);
    // Without a page that opens with a carried note, the rest would pass without testing the case
    // at all.
    ASSERT_FALSE(first.pagesOpeningWithNotes.isEmpty());
    const qsizetype page = first.pagesOpeningWithNotes.first();
    ASSERT_GT(page, 0);
    // Page breaks are indexed here by the page they follow, so the one before `page` is entry page
    // - 1; the assertion above keeps that from going below 0.
    qsizetype cursor = text.indexOf(u' ', qsizetype(first.pageBreakLocations.at(page - 1).location));
    for (const QString& key : { u" s"_s, u"a"_s, u"l"_s, u"t"_s, u"\n\n"_s, u"Salt."_s }) {
        SCOPED_TRACE(cursor);
        text.insert(cursor, key);
        // Some keys here are several characters long, so the cursor moves on by their size.
        cursor += key.size();
        const Build incremental = build(text, reuse, settings);
        const Build whole = build(text, nullptr, settings);
        EXPECT_EQ(incremental.pageBreakLocations, whole.pageBreakLocations);
        EXPECT_EQ(firstDifference(incremental.pages, whole.pages), "");
        EXPECT_TRUE(incremental.bytes == whole.bytes);
    }
}

} // namespace

// The pages taken over are the earlier build's own objects, which its owner may still be reading
// on another thread: the later build shares them and changes nothing of that build, also where
// the edit adds a page and the later pages move to other indices.
TEST(IncrementalBuildSharing, LeavesTheEarlierBuildAsItWas)
{
    PDFOutput::install();
    // The short insertion changes little more than its own paragraph, while the forty added
    // paragraphs take more than a page and so shift the pages behind them.
    for (const QString& insertion : { u" and salt"_s, u"\n\nSalt."_s.repeated(40) }) {
        SCOPED_TRACE(insertion.size());
        QString text = screenplay(30);
        auto reuse = std::make_shared<BuildReuse>();
        // Returns the paginator itself rather than a copied summary, since the test compares page
        // objects. The shared pointer keeps it alive after the operation is gone.
        const auto run = [&reuse](const QString& script) {
            BuildPDFOperation::Input input;
            input.string = script;
            input.settings = PaginationPreferences::read();
            input.settings.automaticMoreAndContd = true;
            input.reuse = reuse;
            auto operation = std::make_shared<BuildPDFOperation>(std::move(input));
            operation->start();
            return operation->results().paginator;
        };
        const std::shared_ptr<Paginator> earlier = run(text);
        ASSERT_TRUE(earlier);
        // Turns each page into text: its number, its description, and each element's text with the
        // page index it refers to. Numbers and indices are what would change if a later build
        // renumbered shared pages in place.
        const auto describe = [](const Paginator& paginator) {
            QStringList pages;
            for (const PagePtr& page : paginator.pages()) {
                QString line = page->pageNumber + page->description();
                for (const PaginatedElementPtr& element : page->elements) {
                    if (element && element->element)
                        line += element->element->text
                            + QString::number(element->element->referencedPageIndex);
                }
                pages.append(line);
            }
            return pages;
        };
        // Taken before the second build runs. The strings are independent of the pages, so any
        // later change to those shows up in the comparison at the end.
        const QStringList before = describe(*earlier);

        text.insert(text.indexOf(u'.', qsizetype(earlier->locationsOfPageBreaks().value(20))), insertion);
        const std::shared_ptr<Paginator> later = run(text);
        ASSERT_TRUE(later);
        // The edit is on page 20, so a good number of pages before it must be shared. Requiring
        // rejoined pages too makes sure that pages behind the edit, the ones that may move, are
        // covered.
        ASSERT_GT(later->pagesTakenOver(), 10);
        ASSERT_GT(later->pagesRejoined(), 0);
        // Compares the pointers, so both builds must hold the very same page, not an equal copy.
        for (qsizetype page = 0; page < later->pagesTakenOver(); ++page)
            EXPECT_EQ(later->pages().at(page), earlier->pages().at(page));
        EXPECT_EQ(describe(*earlier), before);
    }
}

// Edits here and there, each build taking over from the one before, which itself took pages over
// from its own predecessor.
TEST(IncrementalBuildTyping, EditsHereAndThereGiveTheBytesOfABuildFromNothing)
{
    PDFOutput::install();
    QString text = screenplay(30);
    auto reuse = std::make_shared<BuildReuse>();
    Build last = build(text, reuse);
    // Hides the table of the same name within this test. The edits jump back and forth, to pages
    // 12, 5, 20, 8, 12 and 25, so that pages taken over in one step are changed or moved in a
    // later one.
    const std::function<void(QString&, const Build&)> edits[] = {
        [](QString& script, const Build& before) {
            script.insert(script.indexOf(u'.', pageStart(before, 12)), u'k');
        },
        [](QString& script, const Build& before) {
            script.insert(script.indexOf(u'.', pageStart(before, 5)), u" x"_s);
        },
        [](QString& script, const Build& before) {
            script.insert(script.indexOf(u"\n\n"_s, pageStart(before, 20)) + 2, u"MARA\nNo.\n\n"_s);
        },
        [](QString& script, const Build& before) { script.remove(pageStart(before, 8), 400); },
        [](QString& script, const Build& before) {
            script.insert(script.indexOf(u'.', pageStart(before, 12)), u'k');
        },
        [](QString& script, const Build& before) {
            script.insert(script.indexOf(u'.', pageStart(before, 25)), u'k');
        },
    };
    int step = 0;
    for (const auto& edit : edits) {
        SCOPED_TRACE(step++);
        edit(text, last);
        // `last` must follow every step: the next edit takes its offsets from it, and they fit
        // only the text as it now stands.
        last = build(text, reuse);
        const Build whole = build(text, nullptr);
        EXPECT_EQ(last.breaks, whole.breaks);
        EXPECT_EQ(last.pageBreakLocations, whole.pageBreakLocations);
        EXPECT_EQ(firstDifference(last.pages, whole.pages), "");
        EXPECT_TRUE(last.bytes == whole.bytes);
    }
}
