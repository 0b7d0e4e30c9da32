/*
 * Checks the Fountain text that FountainWriter builds, and reads it back through fountainReadBack
 * to see that the marks it chose lead to the intended kinds. Table tests write one element or one
 * speech with a fresh writer, while the later tests make several calls on the same writer, where
 * the result depends on what came before. The writer keeps track of whether a speech or an action
 * paragraph is open: this decides between a line feed and a blank line, and whether a line needs a
 * mark.
 */
#include "Parsers/FountainWriter.h"
#include "Parsers/FountainParser.h"

#include "support/FountainReadBack.h"

#include <gtest/gtest.h>

using namespace tw;

using namespace Qt::StringLiterals;

// Each element is written with the marks it needs and no more, and the parser reads the
// written text back as the same kind with the same text.
TEST(FountainWriterTest, ElementsReadBackAsWritten)
{
    // The type and text go in, written is the exact output, and readBack lists the parsed elements
    // as "Kind: text".
    struct Case {
        ElementType type;
        QString text;
        QString written;
        QStringList readBack;
    };
    // A mark is added only where the plain text would be read as something else. "INT." and "EXT."
    // make a heading by themselves but "EST." does not, so "EST. CITY" is plain as action and
    // needs "." as a heading. Text that already starts with "!" gets a second one, because the
    // parser takes one away. In action of several lines each line is judged separately, so "He
    // waits." stays plain while the lines after it are marked. Headings and transitions are
    // written in their own case and come back in upper case.
    const QList<Case> cases = {
        { ElementType::action, u"EST. CITY"_s, u"EST. CITY"_s, { u"Action: EST. CITY"_s } },
        { ElementType::action, u"INT. STAYS ACTION"_s, u"!INT. STAYS ACTION"_s,
            { u"Action: INT. STAYS ACTION"_s } },
        { ElementType::action, u"!INT. STAYS ACTION"_s, u"!!INT. STAYS ACTION"_s,
            { u"Action: !INT. STAYS ACTION"_s } },
        { ElementType::action, u".EST. CITY"_s, u"!.EST. CITY"_s, { u"Action: .EST. CITY"_s } },
        { ElementType::action, u"FADE TO:"_s, u"!FADE TO:"_s, { u"Action: FADE TO:"_s } },
        { ElementType::action, u"Cut to:"_s, u"Cut to:"_s, { u"Action: Cut to:"_s } },
        { ElementType::action, u"> THE END <"_s, u"!> THE END <"_s, { u"Action: > THE END <"_s } },
        { ElementType::action, u"Hello>"_s, u"!Hello>"_s, { u"Action: Hello>"_s } },
        { ElementType::action, u"~hum"_s, u"!~hum"_s, { u"Action: ~hum"_s } },
        { ElementType::action, u"Term:: definition"_s, u"!Term:: definition"_s,
            { u"Action: Term:: definition"_s } },
        // Only the part before "(" counts as a name, so this line followed by another reads as a cue.
        { ElementType::action, u"MARY (30s) walks in.\nShe sits."_s, u"!MARY (30s) walks in.\nShe sits."_s,
            { u"Action: MARY (30s) walks in.\nShe sits."_s } },
        // Upper case followed by another line would read as a cue and its speech.
        { ElementType::action, u"BOB\nleaves."_s, u"!BOB\nleaves."_s, { u"Action: BOB\nleaves."_s } },
        { ElementType::action, u"He waits.\nCUT TO:\n===\n# no"_s, u"He waits.\n!CUT TO:\n!===\n!# no"_s,
            { u"Action: He waits.\nCUT TO:\n===\n# no"_s } },
        // An empty line would end the paragraph.
        { ElementType::action, u"One.\n\nTwo."_s, u"One.\n!\nTwo."_s, { u"Action: One.\n\nTwo."_s } },
        { ElementType::sceneHeader, u"INT. HOUSE - DAY"_s, u"INT. HOUSE - DAY"_s,
            { u"Scene Header: INT. HOUSE - DAY"_s } },
        { ElementType::sceneHeader, u"EXT. ROAD"_s, u"EXT. ROAD"_s, { u"Scene Header: EXT. ROAD"_s } },
        { ElementType::sceneHeader, u"EST. CITY"_s, u".EST. CITY"_s, { u"Scene Header: EST. CITY"_s } },
        { ElementType::sceneHeader, u"i/e. car"_s, u".i/e. car"_s, { u"Scene Header: I/E. CAR"_s } },
        { ElementType::sceneHeader, u"int. house"_s, u".int. house"_s, { u"Scene Header: INT. HOUSE"_s } },
        { ElementType::sceneHeader, u"  INT. HOUSE "_s, u"INT. HOUSE"_s, { u"Scene Header: INT. HOUSE"_s } },
        { ElementType::transition, u"CUT TO:"_s, u"CUT TO:"_s, { u"Transition: CUT TO:"_s } },
        { ElementType::transition, u"Cut to:"_s, u"> Cut to:"_s, { u"Transition: CUT TO:"_s } },
        { ElementType::transition, u"FADE OUT."_s, u"> FADE OUT."_s, { u"Transition: FADE OUT."_s } },
        { ElementType::transition, u"CUT TO: "_s, u"CUT TO:"_s, { u"Transition: CUT TO:"_s } },
        { ElementType::transition, u"> FADE OUT."_s, u"> > FADE OUT."_s, { u"Transition: FADE OUT."_s } },
        { ElementType::centered, u"THE END"_s, u"> THE END <"_s, { u"Centered: THE END"_s } },
        { ElementType::lyric, u"La la\nLa"_s, u"~La la\n~La"_s, { u"Lyric: La la\nLa"_s } },
        { ElementType::sectionHeader, u"Act Two"_s, u"# Act Two"_s, { u"Section Header: Act Two"_s } },
        { ElementType::synopsis, u"They meet."_s, u"= They meet."_s, { u"Synopsis: They meet."_s } },
        { ElementType::note, u"remember"_s, u"[[remember]]"_s, { u"Note: [[remember]]"_s } },
        // A note's own text (as the parser gives it) is not wrapped twice.
        { ElementType::note, u"[[remember]]"_s, u"[[remember]]"_s, { u"Note: [[remember]]"_s } },
        { ElementType::pageBreak, QString(), u"==="_s, { u"Page Break: ==="_s } },
    };
    for (const Case& c : cases) {
        // A new writer for each case keeps an earlier element from adding a separator or an open
        // speech.
        FountainWriter writer;
        writer.add(c.type, c.text);
        EXPECT_EQ(writer.text(), c.written)
            << elementTypeRawValue(c.type).toStdString() << " " << qPrintable(c.text);
        // Comparing the written text alone would not show whether the parser agrees with the
        // marks, so the same output is parsed too.
        EXPECT_EQ(fountainReadBack(writer.text()), c.readBack) << qPrintable(writer.text());
    }
}

TEST(FountainWriterTest, SpeechesKeepTheirCueAndLines)
{
    // The name only labels a failure. The cue and the lines go in as one block, and every line of
    // it comes back as an element of its own.
    struct Case {
        const char* name;
        QString cue;
        QStringList lines;
        QString written;
        QStringList readBack;
    };
    // A cue gets "@" when its name has lower-case letters or would be read as a transition or
    // heading; an extension in brackets needs no mark. Lines under the cue stay plain even when
    // they look like a heading, since the parser reads them as part of the speech. The line of two
    // blanks comes back as dialogue holding those two blanks, so an empty line does not survive
    // unchanged.
    const QList<Case> cases = {
        { "plain", u"BOB"_s, { u"Hi."_s }, u"BOB\nHi."_s, { u"Character Cue: BOB"_s, u"Dialogue: Hi."_s } },
        { "blanks around the name are not part of it", u"  BOB  "_s, { u"Hi."_s }, u"BOB\nHi."_s,
            { u"Character Cue: BOB"_s, u"Dialogue: Hi."_s } },
        { "lower case needs @", u"McKAY"_s, { u"Hi."_s }, u"@McKAY\nHi."_s,
            { u"Character Cue: McKAY"_s, u"Dialogue: Hi."_s } },
        { "a name that reads as a transition", u"FADE TO:"_s, { u"Hi."_s }, u"@FADE TO:\nHi."_s,
            { u"Character Cue: FADE TO:"_s, u"Dialogue: Hi."_s } },
        { "a name that reads as a heading", u"INT. BOB"_s, { u"Hi."_s }, u"@INT. BOB\nHi."_s,
            { u"Character Cue: INT. BOB"_s, u"Dialogue: Hi."_s } },
        { "extension", u"MOM #2 (V.O.)"_s, { u"Hi."_s }, u"MOM #2 (V.O.)\nHi."_s,
            { u"Character Cue: MOM #2 (V.O.)"_s, u"Dialogue: Hi."_s } },
        { "several short lines and a parenthetical", u"ANN"_s,
            { u"(quietly)"_s, u"One."_s, u"INT. NOT A HEADING"_s, u"CUT TO: nothing"_s },
            u"ANN\n(quietly)\nOne.\nINT. NOT A HEADING\nCUT TO: nothing"_s,
            { u"Character Cue: ANN"_s, u"Parenthetical: (quietly)"_s, u"Dialogue: One."_s,
                u"Dialogue: INT. NOT A HEADING"_s, u"Dialogue: CUT TO: nothing"_s } },
        // An empty line would end the speech; a line of two blanks keeps it going.
        { "empty line", u"ANN"_s, { u"One."_s, QString(), u"Two."_s }, u"ANN\nOne.\n  \nTwo."_s,
            { u"Character Cue: ANN"_s, u"Dialogue: One."_s, u"Dialogue:   "_s, u"Dialogue: Two."_s } },
    };
    for (const Case& c : cases) {
        FountainWriter writer;
        writer.addDialogueBlock(c.cue, c.lines);
        EXPECT_EQ(writer.text(), c.written) << c.name;
        EXPECT_EQ(fountainReadBack(writer.text()), c.readBack) << c.name;
    }
}

TEST(FountainWriterTest, ElementsOfAScriptFormParagraphs)
{
    FountainWriter writer;
    writer.addSceneHeading(u"INT. HOUSE - DAY"_s);
    writer.addAction(u"BOB enters."_s);
    writer.addCharacterCue(u"BOB"_s);
    // The text is passed without brackets and the writer adds them, unlike the "(quietly)" line
    // above, which brings its own.
    writer.addParenthetical(u"softly"_s);
    writer.addDialogue(u"Hello."_s);
    // The speech is still open, so the lyric follows after one line feed and not after a blank
    // line.
    writer.addLyric(u"La la"_s);
    // The second argument adds " ^" to this cue only. On reading back, BOB's cue becomes a dual
    // dialogue cue as well, so the mark on the second speech also changes the kind of the first.
    writer.addCharacterCue(u"ANN"_s, true);
    writer.addDialogue(u"Hi."_s);
    writer.addPageBreak();
    // No speech is open after the page break: the line has no cue and is written as action.
    writer.addDialogue(u"CUT TO:"_s);
    // The same words are written twice in a row: as action they need "!", as a transition they
    // stand plain.
    writer.addTransition(u"CUT TO:"_s);

    EXPECT_EQ(writer.text(),
        u"INT. HOUSE - DAY\n\nBOB enters.\n\nBOB\n(softly)\nHello.\n~La la\n\nANN ^\nHi.\n\n===\n\n!CUT "
        u"TO:\n\nCUT TO:"_s);
    // Breaks do not appear in this list, so the blank lines between paragraphs are checked only by
    // the comparison of the written text.
    EXPECT_EQ(fountainReadBack(writer.text()),
        (QStringList { u"Scene Header: INT. HOUSE - DAY"_s, u"Action: BOB enters."_s,
            u"Dual Dialogue Character Cue: BOB"_s, u"Parenthetical: (softly)"_s, u"Dialogue: Hello."_s,
            u"Lyric: La la"_s, u"Dual Dialogue Character Cue: ANN"_s, u"Dialogue: Hi."_s,
            u"Page Break: ==="_s, u"Action: CUT TO:"_s, u"Transition: CUT TO:"_s }));
}

// A line added to an action paragraph later can turn its first line into the head of a
// paragraph, where an upper-case line reads as a character cue.
TEST(FountainWriterTest, ContinuationLinesMarkTheFirstLineWhenItWouldBecomeACue)
{
    FountainWriter writer;
    // Alone in its paragraph an upper-case line is not a cue, because no speech follows it, so no
    // mark is written yet.
    writer.addAction(u"BOOM"_s);
    EXPECT_EQ(writer.text(), u"BOOM"_s);
    // This call also changes text written earlier: "BOOM" now has a line below it and gets its "!"
    // afterwards. A copy of text() taken before the call is therefore not always the beginning of
    // the later result.
    writer.addContinuationLine(u"The wall falls."_s);
    // Marked for its own sake, as it would be read as a heading. The first line keeps its single
    // "!" and does not get another.
    writer.addContinuationLine(u"EXT. GARDEN"_s);
    EXPECT_EQ(writer.text(), u"!BOOM\nThe wall falls.\n!EXT. GARDEN"_s);
    EXPECT_EQ(
        fountainReadBack(writer.text()), QStringList { u"Action: BOOM\nThe wall falls.\nEXT. GARDEN"_s });

    // After a cue the same call continues the speech, so the line is read back as dialogue and not
    // as action.
    FountainWriter speech;
    speech.addCharacterCue(u"BOB"_s);
    speech.addContinuationLine(u"Hi."_s);
    EXPECT_EQ(fountainReadBack(speech.text()), (QStringList { u"Character Cue: BOB"_s, u"Dialogue: Hi."_s }));

    // With nothing to continue, the line starts an action paragraph, and its heading-like text is
    // marked as in any other action.
    FountainWriter empty;
    empty.addContinuationLine(u"INT. HOUSE"_s);
    EXPECT_EQ(empty.text(), u"!INT. HOUSE"_s);
}
