/*
 * Feeds single lines to the Fountain line rules and checks the kind they get. Outside a speech
 * elementTypeForLine() picks the kind, with the type of the preceding token as an optional second
 * argument. Character cues have functions of their own, since a bare upper-case name such as BOB
 * counts as action there. Inside a speech elementTypeForDialogueLine() applies a different set of
 * rules.
 */
#include "Parsers/FountainLineRules.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

using namespace tw;

using namespace Qt::StringLiterals;

TEST(FountainLineRulesTest, LineKindsFollowTheFirstRuleThatHolds)
{
    struct Case {
        QString line;
        ElementType expected;
    };
    // Exact endings matter: "===" breaks the page, but "=== " with a space is a synopsis, and "CUT
    // TO: " is no transition. Backslashes pair up before a mark: one before ">" escapes it, while
    // two are an escaped backslash and leave ">" working.
    const QList<Case> cases = {
        { u"~La la"_s, ElementType::lyric },
        { u"~~La la"_s, ElementType::action },
        { u".FLASHBACK"_s, ElementType::sceneHeader },
        { u"...and then"_s, ElementType::action },
        { u". not a scene"_s, ElementType::action },
        // The forcing marks win over whatever the rest of the line looks like.
        { u"!INT. HOUSE"_s, ElementType::action },
        { u"!CUT TO:"_s, ElementType::action },
        { u".CUT TO:"_s, ElementType::sceneHeader },
        { u"~> THE END <"_s, ElementType::lyric },
        { u"> THE END <"_s, ElementType::centered },
        { u"Hello>"_s, ElementType::forcedRight },
        { u"Hello\\>"_s, ElementType::action },
        { u"Hello\\\\>"_s, ElementType::forcedRight },
        { u"> fade out."_s, ElementType::transition },
        { u"CUT TO:"_s, ElementType::transition },
        { u"Cut to:"_s, ElementType::action },
        { u"CUT TO: "_s, ElementType::action },
        { u"## Act Two"_s, ElementType::sectionHeader },
        { u"==="_s, ElementType::pageBreak },
        { u"====="_s, ElementType::pageBreak },
        { u"=== "_s, ElementType::synopsis },
        { u"=="_s, ElementType::synopsis },
        { u"= A summary"_s, ElementType::synopsis },
        { u"int. kitchen - day"_s, ElementType::sceneHeader },
        { u"EST. CITY"_s, ElementType::action },
        { u"Term:: definition"_s, ElementType::termList },
        { u"Term\\:: definition"_s, ElementType::action },
        { u"[[remember this]]"_s, ElementType::note },
        { u"[[a]] and [[b"_s, ElementType::action },
        { u"BOB"_s, ElementType::action },
        { QString(), ElementType::action },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FountainLineRules::elementTypeForLine(c.line), c.expected) << qPrintable(c.line);

    // Transitions are only read after a paragraph break.
    EXPECT_EQ(FountainLineRules::elementTypeForLine(u"CUT TO:"_s, TokenType::lineBreak), ElementType::action);
    // The table leaves the second argument out and so reads "> fade out." as if it followed a
    // paragraph break; after plain text the same mark gives action.
    EXPECT_EQ(FountainLineRules::elementTypeForLine(u"> fade"_s, TokenType::text), ElementType::action);
}

TEST(FountainLineRulesTest, SceneHeadingsNeedAnInteriorOrExteriorPrefixAndASeparator)
{
    // Letter case and leading emphasis marks are ignored, so "_+int. x" counts, but a leading
    // space is not skipped. A dot, a space or a dash can separate: "INT" with a dash and "DAY" is
    // a heading, "INT" alone is not.
    const QStringList headings
        = { u"INT. HOUSE"_s, u"ext garden"_s, u"**EXT. ROAD**"_s, u"_+int. x"_s, u"I/E. CAR"_s, u"i/e car"_s,
              u"E.I. CAR"_s, u"I--E. CAR"_s, u"INT\u2014DAY"_s, u"INT/EXT HOUSE"_s, u".anything"_s };
    for (const QString& line : headings)
        EXPECT_TRUE(FountainLineRules::matchSceneHeader(line)) << qPrintable(line);

    const QStringList others = { u"INTERIOR"_s, u"EST. CITY"_s, u"Interesting"_s, u"INT"_s, u"IE. CAR"_s,
        u" INT. HOUSE"_s, u"..INT"_s, u". INT"_s, u"I/. CAR"_s, u"EXTRA"_s, QString() };
    for (const QString& line : others)
        EXPECT_FALSE(FountainLineRules::matchSceneHeader(line)) << qPrintable(line);
}

TEST(FountainLineRulesTest, CharacterCuesAreUpperCaseActionLines)
{
    const QStringList cues = { u"BOB"_s, u"MOM #2 (V.O.)"_s, u"@BOB"_s,
        // Only the part before "(" is the name.
        u"MARY (30s) walks in."_s, u"BOB ^"_s, u"BOB (cont'd)"_s, u"  ANN"_s, u"BOB  "_s, u"\u00c9MILE"_s,
        u"R2-D2"_s, u"123"_s };
    for (const QString& line : cues)
        EXPECT_TRUE(FountainLineRules::matchCharacterCue(line)) << qPrintable(line);

    // "INT. HOUSE" and "CUT TO:" are upper case too but already have a kind of their own, "!BOB"
    // is forced to be action, and "(BOB)" has nothing before its bracket to be the name.
    const QStringList others = { u"Bob"_s, u"BOB: HI"_s, u"!BOB"_s, u"INT. HOUSE"_s, u"CUT TO:"_s,
        u"> BOB <"_s, u"(BOB)"_s, u"   "_s, QString(), u"\u00c9mile"_s };
    for (const QString& line : others)
        EXPECT_FALSE(FountainLineRules::matchCharacterCue(line)) << qPrintable(line);

    EXPECT_FALSE(FountainLineRules::matchCharacterCue(u"BOB"_s, TokenType::lineBreak));
    // "@" forces any first line of a speech, lower case included; the parser strips it.
    EXPECT_TRUE(FountainLineRules::isCharacterCue(u"@McCoy"_s));
    // Without the "@" these words are no cue, as the list above shows, so the mark has to win over
    // the transition rule.
    EXPECT_TRUE(FountainLineRules::isCharacterCue(u"@CUT TO:"_s));
}

TEST(FountainLineRulesTest, LinesOfASpeech)
{
    struct Case {
        QString line;
        ElementType expected;
    };
    // Headings and transitions are not looked for inside a speech, so "INT. HOUSE" is spoken text,
    // while "!" still leads out to action. A parenthetical needs both brackets, with white space
    // allowed after the closing one.
    const QList<Case> cases = {
        { u"Hello."_s, ElementType::dialogue },
        { u"(beat)"_s, ElementType::parenthetical },
        { u"(beat) \n"_s, ElementType::parenthetical },
        { u"(beat"_s, ElementType::dialogue },
        { u"beat)"_s, ElementType::dialogue },
        { u"~La la"_s, ElementType::lyric },
        { u"~~La la"_s, ElementType::dialogue },
        { u"!Not dialogue"_s, ElementType::action },
        { u"INT. HOUSE"_s, ElementType::dialogue },
        { u"CUT TO:"_s, ElementType::dialogue },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FountainLineRules::elementTypeForDialogueLine(c.line), c.expected) << qPrintable(c.line);
}
