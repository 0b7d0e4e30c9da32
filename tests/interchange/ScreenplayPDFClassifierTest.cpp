// Reading printed screenplay lines as elements and writing them as Fountain, on synthetic lines
// (no PDF): Courier 12 on Letter, action at 1.5in, dialogue at 2.5in, parentheticals at 3.1in,
// cues at 3.7in, transitions flush right at 7.5in, 12 points from line to line.

#include "interchange/ScreenplayPDFClassifier.h"
#include "interchange/ScreenplayPDFFountainText.h"
#include "interchange/ScreenplayPDFLineLayout.h"
#include "interchange/ScreenplayPDFTitlePage.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tw;

using namespace Qt::StringLiterals;

// File-local names stay apart from the other tests built in the same unit.
namespace ScreenplayPDFClassifierTests {

namespace {

// Positions and widths are in points, 72 to the inch: ActionX is 108 for 1.5in, and 7.2 points a
// character puts ten characters in an inch.
constexpr double CharWidth = 7.2;
constexpr double ActionX = 108;
constexpr double DialogueX = 180;
constexpr double ParenX = 223.2;
constexpr double CueX = 266.4;
// This value and the next are marks, not positions. line() replaces them with a left edge worked
// out from the width of the text.
constexpr double Right = -1; // flush right at 7.5in
constexpr double Centre = -2; // centred on the page

struct Placed {
    double x;
    int row; // body line from 1in down; rows 0 to 53 fill a Letter page
    QString text;
};

// Text written without blanks (Japanese here) is drawn as a script's fallback face draws it:
// 12 points a character, in a box that reaches higher than the script's own face.
constexpr double UnspacedWidth = 12;

ScreenplayPDFLine line(const Placed& placed, int page)
{
    // Counted by code point and not by UTF-16 unit, so a character outside the BMP would get one
    // width instead of two.
    const QList<uint> codePoints = placed.text.toUcs4();
    // One character of unspaced script is enough to give the whole line the taller box, while the
    // width is still added up character by character.
    const bool unspaced = std::any_of(
        codePoints.cbegin(), codePoints.cend(), [](uint c) { return ScreenplayPDFLine::isUnspaced(c); });
    double width = 0;
    for (const uint c : codePoints)
        width += ScreenplayPDFLine::isUnspaced(c) ? UnspacedWidth : CharWidth;
    ScreenplayPDFLine result;
    result.page = page;
    // Flush-right text ends at 540, which is 7.5in. Centred text splits what is left of the
    // 612-point page width: "THE END" is 50.4 wide and starts at 280.8.
    result.left = placed.x == Right ? 540 - width : placed.x == Centre ? (612 - width) / 2 : placed.x;
    result.right = result.left + width;
    // Row 0 starts at 72, and each row is 12 points further down. Two ordinary lines in
    // neighbouring rows have 2 points between their boxes, but two Japanese ones overlap by 3.5,
    // since each box reaches 7 points higher. A blank row before a Japanese line therefore shows
    // as a smaller gap than before an ordinary one.
    result.top = 72 + placed.row * 12.0 - (unspaced ? 7 : 0);
    result.bottom = 72 + placed.row * 12.0 + (unspaced ? 8.5 : 10);
    result.fontSize = 12;
    result.text = placed.text;
    ScreenplayPDFLine::Segment segment { result.left, result.right, placed.text, {} };
    bool first = true;
    for (const QString& word : placed.text.split(u' ', Qt::SkipEmptyParts)) {
        // The last flag is false for the first word and true for those after it, which follow a
        // blank. Text without blanks comes out as a single word.
        segment.words.append({ word, false, false, !first });
        first = false;
    }
    result.segments = { segment };
    return result;
}

// The place in the outer list becomes the page number of each line, counted from 0. Lines keep the
// order in which they are written, so cases list them from top to bottom.
QList<ScreenplayPDFPage> pagesOf(const QList<QList<Placed>>& placedPages)
{
    QList<ScreenplayPDFPage> pages;
    for (qsizetype p = 0; p < placedPages.size(); ++p) {
        ScreenplayPDFPage page { 612, 792, {} };
        for (const Placed& placed : placedPages.at(p))
            page.lines.append(line(placed, int(p)));
        pages.append(page);
    }
    return pages;
}

// Runs the whole chain on synthetic pages: layOut measures the columns, the classifier reads the
// lines against them, and write turns the result into Fountain.
QString fountainOf(const QList<QList<Placed>>& placedPages, bool ignorePageBreaks = true)
{
    QList<ScreenplayPDFPage> pages = pagesOf(placedPages);
    // The columns must come from the same pages that the classifier gets next, since it tells
    // action, dialogue and cues apart by comparing indents with them.
    const ScreenplayPDFColumns columns = ScreenplayPDFLineLayout::layOut(pages);
    return ScreenplayPDFFountainText::write(ScreenplayPDFClassifier(pages, columns).run(), ignorePageBreaks);
}

// `pages` holds one list of lines for each page, and `what` is printed when the case fails.
struct Case {
    const char* what;
    QList<QList<Placed>> pages;
    QString fountain;
};

void expectCases(const QList<Case>& cases)
{
    // Both sides become std::string so that a failure prints readable text. Page breaks are left
    // out of the output here, through fountainOf's default.
    for (const Case& testCase : cases)
        EXPECT_EQ(fountainOf(testCase.pages).toStdString(), testCase.fountain.toStdString()) << testCase.what;
}

} // namespace

// Forcing marks are expected only where plain text would be read back as something else: a dot for
// headings, ! for action, @ for cues and > for transitions. A row left empty between two lines
// parts the elements. The heading at the top of each case also gives the layout an action column
// to measure the other indents from.
TEST(ScreenplayPDFClassifierTest, KindsAreWrittenSoTheParserReadsThemBack)
{
    expectCases({
        { "a heading that does not start with INT or EXT is forced, even one starting with EST.",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { ActionX, 2, u"EST. CITY"_s },
                { ActionX, 4, u"I/E. CAR"_s }, { ActionX, 6, u"THE CELLAR"_s } } },
            u"INT. HALL - DAY\n\n.EST. CITY\n\n.I/E. CAR\n\n.THE CELLAR\n"_s },
        { "action in capitals is forced (a line under it would make it a cue); mixed case needs nothing",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { ActionX, 2, u"THE DOOR BANGS OPEN."_s },
                { ActionX, 4, u"Cut to:"_s } } },
            u"INT. HALL - DAY\n\n!THE DOOR BANGS OPEN.\n\nCut to:\n"_s },
        { "transitions flush right: TO: needs no mark, others get one; centred text is marked",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { Right, 2, u"FADE TO:"_s },
                { Right, 4, u"SMASH CUT."_s }, { Centre, 6, u"THE END"_s } } },
            u"INT. HALL - DAY\n\nFADE TO:\n\n> SMASH CUT.\n\n> THE END <\n"_s },
        { "a first action line that would read as a cue keeps its line break and is forced",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { ActionX, 2, u"MARY (30s) walks in."_s },
                { ActionX, 3, u"She sits."_s } } },
            u"INT. HALL - DAY\n\n!MARY (30s) walks in.\nShe sits.\n"_s },
        { "cues in mixed case are forced; parentheticals stay in the speech",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { CueX, 2, u"McCLANE"_s },
                { ParenX, 3, u"(quietly)"_s }, { DialogueX, 4, u"Hi."_s } } },
            u"INT. HALL - DAY\n\n@McCLANE\n(quietly)\nHi.\n"_s },
    });
}

// Whether a line break survives depends on how full the line is. "Bring the rope." ends at 288,
// far short of the column's edge, so the writer must have ended it there; a line that reaches the
// edge was wrapped and is joined to the next with a blank.
TEST(ScreenplayPDFClassifierTest, LineBreaksInsideDialogueAndActionAreKeptAndWrapsJoined)
{
    // 35 characters at 7.2 points are 252 points, so the line runs from 180 to 432 and fills the
    // dialogue column. The cut falls inside the last word, which does no harm because only the
    // width matters.
    const QString wide = u"It is already here, and it is not going"_s.left(35);
    expectCases({
        { "verse: short dialogue lines are line breaks",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { CueX, 2, u"MARA"_s },
                { DialogueX, 3, u"Bring the rope."_s }, { DialogueX, 4, u"And the lamp."_s },
                { DialogueX, 5, u"Go."_s } } },
            u"INT. HALL - DAY\n\nMARA\nBring the rope.\nAnd the lamp.\nGo.\n"_s },
        { "a line that fills the dialogue column wrapped into the next",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { CueX, 2, u"TOM"_s }, { DialogueX, 3, wide },
                { DialogueX, 4, u"to wait."_s } } },
            u"INT. HALL - DAY\n\nTOM\n"_s + wide + u" to wait.\n"_s },
        { "short action lines are line breaks, each line forced as needed",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { ActionX, 2, u"Rain."_s },
                { ActionX, 3, u"CUT TO:"_s } } },
            u"INT. HALL - DAY\n\nRain.\n!CUT TO:\n"_s },
    });
}

// The same indents as elsewhere must give cue, parenthetical and dialogue although nothing stands
// at the action column. If the leftmost lines were taken for action, the speeches would fall apart
// into paragraphs.
TEST(ScreenplayPDFClassifierTest, SpeechesOnlyAreReadByIndent)
{
    // No heading and no action line: the leftmost lines are dialogue, not action.
    expectCases({
        { "one speech", { { { CueX, 0, u"BOB"_s }, { DialogueX, 1, u"Hi there."_s } } },
            u"BOB\nHi there.\n"_s },
        { "two speeches with a parenthetical",
            { { { CueX, 0, u"BOB"_s }, { DialogueX, 1, u"Hi there."_s }, { CueX, 3, u"ANN"_s },
                { ParenX, 4, u"(smiling)"_s }, { DialogueX, 5, u"Hello, Bob."_s } } },
            u"BOB\nHi there.\n\nANN\n(smiling)\nHello, Bob.\n"_s },
    });
}

// How far down a page is filled is judged against the other pages and not against the paper. In
// the second case page one goes down to row 5 and page two only to row 3, so page one counts as
// full although a Letter page has 54 rows. The third case turns this round: page one stops at row
// 2 while page two reaches row 5, so the next paragraph would have had room and must be a new one.
TEST(ScreenplayPDFClassifierTest, ActionGoesOnOverAPageBreakOnlyWhereThePageSplitIt)
{
    // 57 characters at 7.2 points are 410.4, so the line ends at 518.4. A next word of three
    // letters and its blank would reach 547.2, past the 7.5in edge.
    const QString full = u"Wind mist sea lamp wave rope salt gull boat sea lamp door"_s; // fills the column
    expectCases({
        { "the last line of the page wrapped into the first of the next",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { ActionX, 2, full }, { ActionX, 3, full } },
                { { ActionX, 0, u"night."_s }, { ActionX, 2, u"A new paragraph."_s } } },
            u"INT. HALL - DAY\n\n"_s + full + u" "_s + full + u" night.\n\nA new paragraph.\n"_s },
        { "the page ended on a sentence with no room for the next one",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { ActionX, 2, full }, { ActionX, 3, full },
                  { ActionX, 4, full }, { ActionX, 5, u"She waits."_s } },
                { { ActionX, 0, full }, { ActionX, 1, u"and the sea."_s }, { ActionX, 3, u"Later."_s } } },
            u"INT. HALL - DAY\n\n"_s + full + u" "_s + full + u" "_s + full + u" She waits. "_s + full
                + u" and the sea.\n\nLater.\n"_s },
        { "the page ended on a sentence with room for the next: a new paragraph",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { ActionX, 2, u"She waits."_s } },
                { { ActionX, 0, u"The sea rises."_s }, { ActionX, 2, full }, { ActionX, 3, full },
                    { ActionX, 4, full }, { ActionX, 5, u"Gulls."_s } } },
            u"INT. HALL - DAY\n\nShe waits.\n\nThe sea rises.\n\n"_s + full + u" "_s + full + u" "_s + full
                + u" Gulls.\n"_s },
    });
    // The page break is not marked inside the paragraph that goes on.
    QList<ScreenplayPDFPage> pages = pagesOf({ { { ActionX, 0, u"INT. HALL - DAY"_s }, { ActionX, 2, full } },
        { { ActionX, 0, u"night."_s }, { ActionX, 2, u"Later."_s } } });
    const ScreenplayPDFColumns columns = ScreenplayPDFLineLayout::layOut(pages);
    // Passing false keeps page breaks in the output, unlike in the cases above. The break here
    // falls inside a sentence, so "night." must follow with just a blank.
    EXPECT_EQ(
        ScreenplayPDFFountainText::write(ScreenplayPDFClassifier(pages, columns).run(), false).toStdString(),
        (u"INT. HALL - DAY\n\n"_s + full + u" night.\n\nLater.\n"_s).toStdString());
}

// The mark is dropped only when the cue stands first on its page and the speech before it belongs
// to the same speaker. Both the straight and the curly apostrophe must be recognised. In the
// second case no (MORE) line stands at the foot of page one, and the two speeches stay separate
// even though the mark goes.
TEST(ScreenplayPDFClassifierTest, ContinuationMarksGoOnlyWhereThePageMadeThem)
{
    expectCases({
        { "a typed (CONT'D) in the middle of a page stays",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { CueX, 2, u"MARA"_s }, { DialogueX, 3, u"First."_s },
                { ActionX, 5, u"She turns."_s }, { CueX, 7, u"MARA (CONT'D)"_s },
                { DialogueX, 8, u"Second."_s } } },
            u"INT. HALL - DAY\n\nMARA\nFirst.\n\nShe turns.\n\nMARA (CONT'D)\nSecond.\n"_s },
        { "the cue repeated at the top of the next page for the same speaker loses it",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { CueX, 2, u"MARA"_s }, { DialogueX, 3, u"First."_s } },
                { { CueX, 0, u"MARA (CONT\u2019D)"_s }, { DialogueX, 1, u"Second."_s } } },
            u"INT. HALL - DAY\n\nMARA\nFirst.\n\nMARA\nSecond.\n"_s },
        { "at the top of a page after another speaker's speech it stays",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { CueX, 2, u"TOM"_s }, { DialogueX, 3, u"First."_s } },
                { { CueX, 0, u"MARA (CONT'D)"_s }, { DialogueX, 1, u"Second."_s } } },
            u"INT. HALL - DAY\n\nTOM\nFirst.\n\nMARA (CONT'D)\nSecond.\n"_s },
    });
}

TEST(ScreenplayPDFClassifierTest, TitlePageKeysAreReadByTheirText)
{
    const struct {
        const char* what;
        QList<Placed> lines;
        QList<ScreenplayPDFTitlePage::Entry> entries;
    } cases[] = {
        { "credit, author, source; contact and copyright at the lower left, date at the right",
            { { Centre, 10, u"THE LONG WATCH"_s }, { Centre, 14, u"written by"_s },
                { Centre, 16, u"Sam Teller"_s }, { Centre, 20, u"Based on the novel"_s },
                { ActionX - 36, 44, u"Harbour Lane 4"_s }, { ActionX - 36, 45, u"\u00A9 2026 Sam Teller"_s },
                { Right, 45, u"3 March 2026"_s } },
            { { u"Title"_s, { u"THE LONG WATCH"_s } }, { u"Credit"_s, { u"written by"_s } },
                { u"Author"_s, { u"Sam Teller"_s } }, { u"Source"_s, { u"Based on the novel"_s } },
                { u"Draft date"_s, { u"3 March 2026"_s } }, { u"Contact"_s, { u"Harbour Lane 4"_s } },
                { u"Copyright"_s, { u"\u00A9 2026 Sam Teller"_s } } } },
        { "without a credit the block after the title is the author",
            { { Centre, 10, u"THE LONG WATCH"_s }, { Centre, 16, u"Sam Teller"_s },
                { ActionX - 36, 45, u"Copyright 2026"_s } },
            { { u"Title"_s, { u"THE LONG WATCH"_s } }, { u"Author"_s, { u"Sam Teller"_s } },
                { u"Copyright"_s, { u"Copyright 2026"_s } } } },
    };
    for (const auto& testCase : cases) {
        // A page of script follows the title page because a page on its own is not accepted as
        // one. The 1 passed below stands for that following page.
        const QList<ScreenplayPDFPage> pages
            = pagesOf({ testCase.lines, { { ActionX, 0, u"INT. HALL - DAY"_s } } });
        // Stops the test here, since the entries of a page that was not recognised would say
        // nothing useful.
        ASSERT_TRUE(ScreenplayPDFTitlePage::isTitlePage(pages.first(), 1)) << testCase.what;
        EXPECT_EQ(ScreenplayPDFTitlePage::entries(pages.first()), testCase.entries) << testCase.what;
    }
    // A first page of script is no title page, nor is a lone page.
    const QList<ScreenplayPDFPage> script
        = pagesOf({ { { ActionX, 0, u"INT. HALL - DAY"_s }, { Centre, 2, u"THE END"_s } } });
    // A centred line alone does not make a title page: this one also has a scene heading at the
    // action column.
    EXPECT_FALSE(ScreenplayPDFTitlePage::isTitlePage(script.first(), 1));
    // The same kind of page is refused when the second argument is 0, that is, when no page
    // follows it.
    EXPECT_FALSE(ScreenplayPDFTitlePage::isTitlePage(pagesOf({ { { Centre, 10, u"TITLE"_s } } }).first(), 0));
}

TEST(ScreenplayPDFClassifierTest, ATitlePageMeasuresNoColumnOfAShortScript)
{
    // Contact and copyright at the left margin, further left than the script's action column,
    // would otherwise make that column and push every heading into the dialogue band.
    QList<ScreenplayPDFPage> pages = pagesOf({
        { { Centre, 10, u"THE LONG WATCH"_s }, { Centre, 14, u"written by"_s },
            { Centre, 16, u"Sam Teller"_s }, { 72, 42, u"Harbour Lane 4"_s }, { 72, 43, u"Fernvale 1234"_s },
            { 72, 44, u"sam@example.com"_s }, { 72, 45, u"Copyright 2026 Sam Teller"_s },
            { Right, 45, u"3 March 2026"_s } },
        { { ActionX, 0, u"INT. HALL - DAY"_s }, { ActionX, 2, u"Rain on the glass."_s },
            { CueX, 4, u"MARA"_s }, { DialogueX, 5, u"Not tonight."_s }, { ActionX, 7, u"THE CELLAR"_s } },
    });
    // The left margin of this page holds four lines at 72, more than the three lines that the
    // script has at 108. Counted together, they would win the action column.
    ASSERT_TRUE(ScreenplayPDFTitlePage::isTitlePage(pages.first(), 1));
    // The 1 tells layOut to leave the title page out of the measuring. run gets the same number
    // below, so that its lines are not read as script either; the two must agree.
    const ScreenplayPDFColumns columns = ScreenplayPDFLineLayout::layOut(pages, 1);
    // An exact comparison works because ActionX passes through line() as it is, without any
    // arithmetic.
    EXPECT_EQ(columns.actionLeft, ActionX);
    EXPECT_EQ(
        ScreenplayPDFFountainText::write(ScreenplayPDFClassifier(pages, columns).run(1), true).toStdString(),
        "INT. HALL - DAY\n\nRain on the glass.\n\nMARA\nNot tonight.\n\n.THE CELLAR\n");
    // A value of one line follows its key on the same line, while the three contact lines go below
    // the key, each indented by four blanks. The empty line at the end parts the title page from
    // the script.
    EXPECT_EQ(ScreenplayPDFTitlePage::fountain(ScreenplayPDFTitlePage::entries(pages.first())).toStdString(),
        "Title: THE LONG WATCH\nCredit: written by\nAuthor: Sam Teller\nDraft date: 3 March 2026\n"
        "Contact:\n    Harbour Lane 4\n    Fernvale 1234\n    sam@example.com\n"
        "Copyright: Copyright 2026 Sam Teller\n\n");
}

// Japanese text from a fixed run of sentences: `length` characters, the last of them a full stop.
QString japanese(qsizetype length, qsizetype from = 0)
{
    // Every character here is a single UTF-16 unit, so indexes and lengths count characters. The
    // text holds no full stop, which leaves the one added at the end as the only one.
    const QString text
        = u"港の灯りが静かに揺れている彼女は窓の外を見つめたまま動かない古い鐘が三度鳴った潮の匂いが部屋に満ちていく"_s;
    QString result;
    // Takes one character fewer than asked, to leave room for the full stop: japanese(5, 0) is
    // four characters from the start and the stop. The remainder lets a start near the end run on
    // from the beginning. `length` should be at least 1, since 0 still returns the stop.
    for (qsizetype i = 0; i < length - 1; ++i)
        result += text.at((from + i) % text.size());
    return result + u'。';
}

// Japanese has no blanks at which to see a wrap, so only the line's width can tell. Wrapped lines
// must join with nothing between them, unlike the English lines, which get a blank.
TEST(ScreenplayPDFClassifierTest, TextWithoutBlanksIsJoinedWithoutBlanksAndKeepsItsParagraphs)
{
    // A Japanese action line wraps at 26 characters (x 420), a line of dialogue at 20.
    const QString first = japanese(26, 0).chopped(1) + u'港';
    // Nine characters end at 216, well inside the column, so this line closes the paragraph.
    const QString second = japanese(9, 3);
    // The full stop is replaced, as in `first`, so that the line breaks off in mid-sentence and
    // only its width shows the wrap. Twenty characters of 12 points run from 180 to 420.
    const QString speech = japanese(20, 5).chopped(1) + u'鐘';
    // Row 6 is empty, but the box of row 7 starts 7 points higher than an ordinary one: its top is
    // at 149 and the box of row 5 ends at 140.5. That gap of 8.5 points must still part the
    // paragraphs, where ordinary lines would leave 14.
    expectCases({
        { "wrapped lines join without a blank; a blank line before a taller box still parts paragraphs",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { ActionX, 2, u"The bell rings."_s },
                { ActionX, 4, first }, { ActionX, 5, second }, { ActionX, 7, japanese(14, 7) },
                { ActionX, 9, u"She waits."_s }, { CueX, 11, u"MARA"_s }, { DialogueX, 12, speech },
                { DialogueX, 13, japanese(6, 2) } } },
            u"INT. HALL - DAY\n\nThe bell rings.\n\n!"_s + first + second + u"\n\n!"_s + japanese(14, 7)
                + u"\n\nShe waits.\n\nMARA\n"_s + speech + japanese(6, 2) + u"\n"_s },
        { "a short line of Japanese dialogue is a line break the writer made",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { CueX, 2, u"MARA"_s },
                { DialogueX, 3, japanese(5, 0) }, { DialogueX, 4, japanese(7, 9) } } },
            u"INT. HALL - DAY\n\nMARA\n"_s + japanese(5, 0) + u"\n"_s + japanese(7, 9) + u"\n"_s },
    });
}

// A (MORE) at the foot and the repeated cue on the next page are the printer's additions, and both
// disappear when the speech is put together again. What remains to decide is whether the two
// halves meet at a line break or in the same line, which depends on whether the next words would
// still have fitted.
TEST(ScreenplayPDFClassifierTest, PageBreaksKeepParagraphsAndTheLineBreaksOfASpeech)
{
    // In the second case 33 characters end at 417.6, so the next sentence had no room beside them
    // and joins with a blank. In the third, 36 Japanese characters fill the line from 108 to 540
    // and the other four go below. In the last, "She waits." in row 53 makes page two reach the
    // foot of the paper, which shows that page one, ending in row 3, had room left.
    expectCases({
        { "a speech of short lines broken over a page keeps every line",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { CueX, 2, u"MARA"_s }, { DialogueX, 3, u"Wait."_s },
                  { DialogueX, 4, u"Hold the rope."_s }, { ParenX, 5, u"(MORE)"_s } },
                { { CueX, 0, u"MARA (CONT'D)"_s }, { DialogueX, 1, u"Not yet."_s },
                    { DialogueX, 2, u"Again."_s }, { ActionX, 4, u"She goes."_s } } },
            u"INT. HALL - DAY\n\nMARA\nWait.\nHold the rope.\nNot yet.\nAgain.\n\nShe goes.\n"_s },
        { "a speech cut between sentences whose next one did not fit goes on in the same line",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { CueX, 2, u"MARA"_s },
                  { DialogueX, 3, u"The tide is in. The boat is gone."_s }, { ParenX, 4, u"(MORE)"_s } },
                { { CueX, 0, u"MARA (CONT\u2019D)"_s }, { DialogueX, 1, u"Nobody saw it go."_s } } },
            u"INT. HALL - DAY\n\nMARA\nThe tide is in. The boat is gone. Nobody saw it go.\n"_s },
        { "a change of script at a full page's foot, where a cut and a new paragraph print alike, is new",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { ActionX, 2, u"The bell rings."_s },
                  { ActionX, 3, u"She waits."_s } },
                { { ActionX, 0, japanese(40).left(36) }, { ActionX, 1, japanese(40).mid(36) } } },
            u"INT. HALL - DAY\n\nThe bell rings.\nShe waits.\n\n!"_s + japanese(40) + u"\n"_s },
        { "a Japanese paragraph at a page's top after one that ended with room to spare is new",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { ActionX, 2, japanese(26, 0) },
                  { ActionX, 3, japanese(10, 4) } },
                { { ActionX, 0, japanese(14, 7) }, { ActionX, 53, u"She waits."_s } },
                { { ActionX, 0, u"EXT. SHORE - NIGHT"_s } } },
            u"INT. HALL - DAY\n\n!"_s + japanese(26, 0) + japanese(10, 4) + u"\n\n!"_s + japanese(14, 7)
                + u"\n\nShe waits.\n\nEXT. SHORE - NIGHT\n"_s },
    });
}

} // namespace ScreenplayPDFClassifierTests
