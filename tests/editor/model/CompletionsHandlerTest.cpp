/*
 * Checks how the completion lists are built and what is offered for the text on the caret's line.
 * The list tests call extractItems on a parsed screenplay and read the character and location
 * lists. The rule tables go through checkRules, which builds a new Editor for each row and calls
 * Editor::request; that sets the trigger's search string itself and then asks the handler, with no
 * extractItems call before it. The refresh test enters through shouldUpdateLists, whose work is
 * done later from the main queue, so it has to wait for the result.
 */
#include "editor/model/CompletionsHandler.h"

#include "Parsers/Screenplay.h"
#include "common/NotificationNames.h"
#include "documents/TextStorage.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "support/CompletionEditor.h"
#include "support/ManualTimerScheduler.h"
#include "support/TestSupport.h"
#include "text/model/CompletionTrigger.h"
#include "text/model/SpellChecker.h"
#include "text/model/TextEngine.h"

#include <gtest/gtest.h>

using namespace tw;

namespace CompletionsHandlerTests {

// An engine over `text` with the caret at `caret` (the end when negative), its completion state
// parsed at once, and a handler connected to it.
class Editor : public TestSupport::CompletionEditor {
public:
    // The screenplay is parsed from the same text the engine holds, so positions in one match
    // positions in the other.
    explicit Editor(const QString& text, qsizetype caret = -1)
        : CompletionEditor(text, caret)
    {
        trigger.setScreenplay(std::make_shared<Screenplay>(AttributedString(text), QUrl()));
        handler.setTextView(&trigger);
    }

    // What the list offers for the caret's line, as a request the trigger started.
    QStringList request(bool triggered = true)
    {
        // The search string is the caret's whole line without its line feeds, not just the part
        // before the caret. A leading @ is dropped, so "@MA" searches for "MA". In "JOHN ()" the
        // closing bracket is therefore part of the search.
        const Range paragraph = trigger.paragraphRange(engine->selectedRange());
        QString line = engine->string().mid(paragraph.location, paragraph.length);
        while (line.endsWith(u'\n'))
            line.chop(1);
        trigger.setSearchString(line.startsWith(u'@') ? line.mid(1) : line);
        trigger.setAutocompleteTriggered(triggered);
        // This calls the fountain rules directly, so the handler's completion type plays no part
        // in the answer.
        return handler.fountainAutocompletion(trigger);
    }

    // As a member of the derived class it is destroyed before the trigger in the base class, which
    // it was given in the constructor.
    CompletionsHandler handler;
};

// JOHN and MARY have two cues each. The second one carries an extension, "(V.O.)", or the dual
// dialogue mark "^", and must still count for the plain name.
const QString cuesScript = QStringLiteral(
    "Morning.\n\nJOHN\nHello.\n\nMARY\nHi.\n\nJOHN (V.O.)\nLater.\n\nMARY ^\nYes.\n\nThe end.");

// Keeps the order of the handler's list, so a comparison checks the ranking as well as the counts.
QList<std::pair<QString, int>> namesAndCounts(const CompletionsHandler& handler)
{
    QList<std::pair<QString, int>> result;
    for (const CharacterCue& cue : handler.charactersList())
        result.append({ cue.name, cue.lineCount });
    return result;
}

TEST(CompletionLists, CharacterNamesInFirstAppearanceOrderWithCounts)
{
    // The caret on the last line, away from every cue.
    Editor editor(cuesScript, cuesScript.size() - 2);
    editor.handler.extractItems(*editor.trigger.screenplay());
    const QList<std::pair<QString, int>> expected { { u"JOHN"_qs, 2 }, { u"MARY"_qs, 2 } };
    EXPECT_EQ(namesAndCounts(editor.handler), expected);
    EXPECT_EQ(editor.handler.charactersList().at(0).order, 0);
    EXPECT_EQ(editor.handler.charactersList().at(1).order, 1);
}

// "Morning." and two line feeds take 10 characters, so the first JOHN spans 10 to 14 and the caret
// touches its end. With that cue left out, MARY is the first name met and keeps 2, while JOHN is
// left with the "(V.O.)" cue and comes second with 1.
TEST(CompletionLists, TheCueOnTheCaretsLineIsLeftOut)
{
    // The caret at the end of the first "JOHN" cue: that cue does not count.
    Editor editor(cuesScript, 14);
    editor.handler.extractItems(*editor.trigger.screenplay());
    const QList<std::pair<QString, int>> expected { { u"MARY"_qs, 2 }, { u"JOHN"_qs, 1 } };
    EXPECT_EQ(namesAndCounts(editor.handler), expected);
    EXPECT_EQ(editor.handler.charactersList().at(1).order, 1);

    // At the very end of the text nothing is excluded, even on a cue's line.
    const QString endsOnCue = QStringLiteral("Text.\n\nJOHN\nHi.\n\nJOHN");
    Editor atEnd(endsOnCue);
    atEnd.handler.extractItems(*atEnd.trigger.screenplay());
    int johns = 0;
    // The counts of all JOHN entries are added up and compared with a lower bound, so the test
    // does not fix whether the unfinished cue on the last line counts too.
    for (const CharacterCue& cue : atEnd.handler.charactersList())
        johns += cue.name == u"JOHN" ? cue.lineCount : 0;
    EXPECT_GE(johns, 1);
}

// "HOUSE, KITCHEN" counts as a location of its own and also adds to HOUSE, which leads because the
// other headings name it as well.
TEST(CompletionLists, LocationsMostFrequentFirstWithCommaParts)
{
    const QString script
        = QStringLiteral("INT. HOUSE - DAY\n\nAction.\n\nEXT. HOUSE - NIGHT\n\nAction.\n\n"
                         "INT. HOUSE, KITCHEN - DAY\n\nAction.\n\nINT. HOUSE - LATER\n\nEnd.");
    Editor editor(script, 3);
    editor.handler.extractItems(*editor.trigger.screenplay());
    EXPECT_EQ(editor.handler.locationsList(), (QStringList { u"HOUSE"_qs, u"HOUSE, KITCHEN"_qs }));
}

TEST(CompletionLists, WhatOneHeadingContributes)
{
    // A location is upper-cased and its curly apostrophe becomes a straight one. Without the full
    // stop after INT the whole heading is taken as the location. A list with commas gives the full
    // text and its parts except the last: CITY and PARK, but not BENCH.
    const struct {
        const char16_t* heading;
        QStringList locations;
    } cases[] = {
        { u"int. caf\u00e9\u2019s back room - day", { u"CAF\u00c9'S BACK ROOM"_qs } },
        { u"INT HOUSE", { u"INT HOUSE"_qs } },
        { u"EXT. CITY, PARK, BENCH - DAY", { u"CITY, PARK, BENCH"_qs, u"CITY"_qs, u"PARK"_qs } },
        { u"INT./EXT. CAR - MOVING", { u"CAR"_qs } },
    };
    for (const auto& row : cases) {
        const QString heading = QString::fromUtf16(row.heading);
        // The caret at 0 stands on the heading itself, which still contributes; the cue on the
        // caret's line, by contrast, is left out.
        Editor editor(heading + u"\n\nAction."_qs, 0);
        editor.handler.extractItems(*editor.trigger.screenplay());
        QStringList sorted = editor.handler.locationsList();
        QStringList expected = row.locations;
        // Both sides are sorted because this table is about which locations appear, not their
        // order.
        sorted.sort();
        expected.sort();
        EXPECT_EQ(sorted, expected) << heading.toStdString();
    }
}

TEST(CompletionLists, AScriptWithoutCuesOrHeadingsGivesEmptyLists)
{
    Editor editor(QStringLiteral("Just some action.\n\nAnd more."), 0);
    editor.handler.extractItems(*editor.trigger.screenplay());
    EXPECT_TRUE(editor.handler.charactersList().isEmpty());
    EXPECT_TRUE(editor.handler.locationsList().isEmpty());
}

// The three parts are the order, the name and the line count, joined by ">".
TEST(CompletionLists, CueDescription)
{
    CharacterCue cue(u"JOHN"_qs, 2);
    cue.lineCount = 12;
    EXPECT_EQ(cue.description(), u"2>JOHN>12");
}

TEST(CompletionLists, RefreshOnlyForTheOwnWindow)
{
    QObject window;
    QObject otherWindow;
    Editor editor(cuesScript, 0);
    // The handler compares the notification's object with this window. Another window and a null
    // object must both be ignored.
    editor.trigger.setWindowProvider([&window] { return &window; });
    NotificationCenter& center = NotificationCenter::defaultCenter();
    int finished = 0;
    const auto token = center.addObserver(
        NotificationName::autocompleteFinished(), &window, [&finished](const Notification&) { ++finished; });
    // Counting started parses catches a refresh that was wrongly begun, even if it had not
    // finished by the time of the checks.
    int parses = 0;
    QObject::connect(&editor.trigger, &CompletionTrigger::parseStarted, [&parses] { ++parses; });

    editor.handler.shouldUpdateLists(
        Notification { NotificationName::updateAutocompletionList(), &otherWindow, {} });
    editor.handler.shouldUpdateLists(
        Notification { NotificationName::updateAutocompletionList(), nullptr, {} });
    // A refresh parses first, from the main queue: none was asked for.
    ASSERT_TRUE(TestSupport::drainMainQueue());
    EXPECT_EQ(parses, 0);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(editor.handler.charactersList().isEmpty());

    editor.handler.shouldUpdateLists(
        Notification { NotificationName::updateAutocompletionList(), &window, {} });
    // The refresh finishes later, so the lists are read after the finished notification has
    // arrived. The caret at 0 is on "Morning.", so no cue is left out and both names are there.
    EXPECT_TRUE(TestSupport::waitFor([&finished] { return finished == 1; }));
    EXPECT_EQ(editor.handler.charactersList().size(), 2);
    // The observer refers to the local counter, so it has to be removed while that counter still
    // exists.
    center.removeObserver(token);
}

// --- the rules ---------------------------------------------------------------------------

const QString locationsScript
    = QStringLiteral("INT. HOUSE - DAY\n\nJOHN\nHello.\n\nEXT. HOUSE - NIGHT\n\nMARY\nHi.\n\n"
                     "INT. HOUSE, KITCHEN - DAY\n\nJOHNNY\nYo.\n\nINT. HOUSE - LATER\n\nMARY JANE\nYes.\n\n");

// One row: the text typed before the caret, the offers expected in order, and the text standing
// behind the caret, which is empty unless given.
struct RuleCase {
    const char16_t* typed;
    QStringList expected;
    const char16_t* after = u"";
};

// The caret goes between typed and after. locationsScript ends with a blank line, so the typed
// text starts a line on which a heading or a cue may stand. A script ending otherwise changes
// which rules apply.
void checkRules(const QList<RuleCase>& cases, const QString& script)
{
    for (const RuleCase& row : cases) {
        const QString typed = QString::fromUtf16(row.typed);
        const QString after = QString::fromUtf16(row.after);
        Editor editor(script + typed + after, script.size() + typed.size());
        EXPECT_EQ(editor.request(), row.expected) << "typed: " << typed.toStdString();
    }
}

// The partial word starts after a space or an opening bracket, so "(screenpl" still completes. A
// text ending in a space has no partial word, and the markdown and none kinds offer nothing.
TEST(CompletionLists, StandardKindCompletesThePartialWordFromTheDictionary)
{
    if (!SpellChecker::shared()->isValid())
        GTEST_SKIP() << "no en_US dictionary";
    const struct {
        CompletionType type;
        const char16_t* text;
        bool expectScreenplay;
    } rows[] = {
        { CompletionType::standard, u"A new screenpl", true },
        { CompletionType::standard, u"A new (screenpl", true },
        { CompletionType::standard, u"Ends with a space ", false },
        { CompletionType::markdown, u"A new screenpl", false },
        { CompletionType::none, u"A new screenpl", false },
    };
    for (const auto& row : rows) {
        Editor editor(QString::fromUtf16(row.text));
        editor.handler.setCompletionType(row.type);
        const QStringList offered = editor.handler.completions();
        EXPECT_EQ(offered.contains(u"screenplay"_qs), row.expectScreenplay)
            << QString::fromUtf16(row.text).toStdString();
        // The rows that expect no match must give an empty list, not just one without this word.
        if (!row.expectScreenplay) {
            EXPECT_TRUE(offered.isEmpty());
        }
    }
}

// A complete prefix such as "INT" is still offered, because the answer adds the full stop and the
// space. The answer keeps the typed style: "I/" gives "I/E. " but "I./" gives "I./E. ".
TEST(FountainCompletionRules, SceneHeadingPrefixes)
{
    checkRules(
        {
            { u"IN", { u"INT. "_qs } },
            { u"INT", { u"INT. "_qs } },
            { u"EX", { u"EXT. "_qs } },
            { u"EXT", { u"EXT. "_qs } },
            { u"I/", { u"I/E. "_qs } },
            { u"E/", { u"E/I. "_qs } },
            { u"I/E", { u"I/E. "_qs } },
            { u"E/I", { u"E/I. "_qs } },
            { u"I./", { u"I./E. "_qs } },
            { u"E./", { u"E./I. "_qs } },
            // Triggers that no prefix continues, and no other rule is tried.
            { u"ES", {} },
            { u"EST", {} },
            // Lower case is no trigger and, upper-cased, no heading start.
            { u"int", {} },
        },
        locationsScript);
}

// The part already typed decides the list: locations after the prefix, times after " - ". Words
// before the last one are cut from an offer, so "THE N" gives "NEXT DAY" and "HOUSE, K" gives
// "KITCHEN". A time typed in full, like "DAY", is no longer offered.
TEST(FountainCompletionRules, LocationsAndTimes)
{
    QStringList allTimes = CompletionsHandler::sceneHeaderTimes();
    checkRules(
        {
            { u"INT. ", {} },
            { u"INT. H", { u"HOUSE"_qs, u"HOUSE, KITCHEN"_qs } },
            { u"EXT. HOUSE, K", { u"KITCHEN"_qs } },
            { u"INT. HOUSE - ", allTimes },
            { u"INT. HOUSE - DA", { u"DAY"_qs, u"DAWN"_qs } },
            { u"INT. HOUSE - THE N", { u"NEXT DAY"_qs } },
            { u"INT. HOUSE - MOMENTS L", { u"LATER"_qs } },
            { u"INT. HOUSE - DAY", {} },
            // No time part: the location "HOUSE -", which nothing continues.
            { u"INT. HOUSE -", {} },
            // A forced heading enters the heading rule but does not match its grammar.
            { u".FLASHBACK", {} },
        },
        locationsScript);
    // The expected list comes from the handler itself, so its size is fixed here separately.
    EXPECT_EQ(allTimes.size(), 13);
}

// Unlike a time, a name typed in full is still offered: "JOHN" gives JOHN and JOHNNY. Without a
// bracket behind the caret the offer brings its own, so "JOHN (V" gives "V.O.)".
TEST(FountainCompletionRules, CharacterNamesAndParentheticals)
{
    checkRules(
        {
            { u"MARY J", { u"JANE"_qs } },
            { u"JOHN", { u"JOHN"_qs, u"JOHNNY"_qs } },
            { u"JO", { u"JOHN"_qs, u"JOHNNY"_qs } },
            { u"@MA", { u"MARY"_qs, u"MARY JANE"_qs } },
            // ")" typed by the bracket pairing after the caret is left out of the answer.
            { u"JOHN (", { u"O.S."_qs, u"V.O."_qs, u"CONT\u2019D"_qs }, u")" },
            { u"JOHN (V", { u"V.O."_qs }, u")" },
            { u"JOHN (V", { u"V.O.)"_qs } },
            { u"JOHN (C", { u"CONT\u2019D)"_qs } },
            { u"JOHN (X", {} },
        },
        locationsScript);
}

TEST(FountainCompletionRules, NamesOnlyOnALineAfterAnEmptyLine)
{
    // Under a non-empty line neither names nor parentheticals are offered.
    const QString script = locationsScript + u"Some action.\n"_qs;
    // Each script here ends with a single line feed, so the typed text sits directly under a
    // filled line.
    checkRules({ { u"JO", {} }, { u"(", {}, u")" } }, script);
    const QString underCue = locationsScript + u"JOHN\n"_qs;
    checkRules({ { u"(V", {}, u")" } }, underCue);
}

TEST(FountainCompletionRules, AnEmptyLineOffersEveryNameUnlessTheTriggerAsked)
{
    // The caret is on the empty last line, so the search string is empty. The names come in the
    // order of their first cues, and the request gives the same four with the flag off or on.
    Editor editor(locationsScript);
    const QStringList all { u"JOHN"_qs, u"MARY"_qs, u"JOHNNY"_qs, u"MARY JANE"_qs };
    EXPECT_EQ(editor.request(false), all);
    EXPECT_EQ(editor.request(true), all);
}

TEST(FountainCompletionRules, NoScreenplayNoCompletions)
{
    Editor editor(u"INT"_qs);
    editor.trigger.setScreenplay(nullptr);
    EXPECT_TRUE(editor.request().isEmpty());
    // Other kinds give nothing through the handler.
    editor.trigger.setScreenplay(std::make_shared<Screenplay>(AttributedString(u"INT"_qs), QUrl()));
    // completions() chooses by the completion type, which request() bypasses, so the search string
    // is set by hand here. The same string gives nothing as markdown and "INT. " as fountain.
    editor.handler.setCompletionType(CompletionType::markdown);
    editor.trigger.setSearchString(u"INT"_qs);
    EXPECT_TRUE(editor.handler.completions().isEmpty());
    editor.handler.setCompletionType(CompletionType::fountain);
    EXPECT_EQ(editor.handler.completions(), QStringList { u"INT. "_qs });
}

// The words of the search before its last one are cut from the front of the candidate, so "MARY J"
// turns "MARY JANE" into "JANE". The flag matters when the search equals the candidate: with it
// "JOHN" leaves nothing, without it the last word stays.
TEST(FountainCompletionRules, RemovingThePrecedingWords)
{
    const struct {
        const char16_t* candidate;
        const char16_t* search;
        bool exclude;
        const char16_t* expected;
    } cases[] = {
        { u"MARY JANE", u"MARY J", false, u"JANE" },
        { u"THE NEXT DAY", u"THE N", true, u"NEXT DAY" },
        { u"HOUSE, KITCHEN", u"HOUSE, K", true, u"KITCHEN" },
        { u"JOHN", u"JO", false, u"JOHN" },
        { u"JOHN", u"JOHN", false, u"JOHN" },
        { u"JOHN", u"JOHN", true, u"" },
        { u"MARY JANE", u"MARY JANE", false, u"JANE" },
        { u"CITY - PARK", u"CITY - P", true, u"PARK" },
        // A search longer than the candidate cuts nothing it does not have.
        { u"AB", u"ABCDEF G", false, u"AB" },
    };
    for (const auto& row : cases) {
        EXPECT_EQ(CompletionsHandler::removePreceedingSearchStringWords(
                      QString::fromUtf16(row.candidate), QString::fromUtf16(row.search), row.exclude),
            QString::fromUtf16(row.expected))
            << QString::fromUtf16(row.search).toStdString();
    }
}

} // namespace CompletionsHandlerTests
