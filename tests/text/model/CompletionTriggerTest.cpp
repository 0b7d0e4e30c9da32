#include "text/model/CompletionTrigger.h"

#include "Parsers/Screenplay.h"
#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/TextStorage.h"
#include "editor/model/CompletionsHandler.h"
#include "platform/CharacterSet.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "support/CompletionEditor.h"
#include "support/ManualTimerScheduler.h"
#include "support/TestSupport.h"
#include "text/model/TextEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace tw;

namespace CompletionTriggerTests {

class Editor : public TestSupport::CompletionEditor {
public:
    explicit Editor(const QString& text, qsizetype caret = -1)
        : CompletionEditor(text, caret)
    {
        QObject::connect(&trigger, &CompletionTrigger::parseStarted, [this] { ++parses; });
    }

    // Types `text` at the caret as the view would, then runs the trigger.
    void type(const QString& text)
    {
        engine->insertText(text);
        trigger.triggerAutocomplete();
    }

    int parses = 0;
};

TEST(CompletionTrigger, WhichLinesFire)
{
    const struct {
        const char16_t* text;
        bool fires;
    } cases[] = {
        { u"i", true },
        { u"E", true },
        { u"in", true },
        { u"ex", true },
        { u"int", true },
        { u"ext.", true },
        { u"INT. HOUSE", true },
        { u"inx", false },
        { u"hello", false },
        { u"ix", false },
        { u"   ", false },
        { u"@anyone at all", true },
        // Capitals after an empty line, maybe with extensions: a cue being typed.
        { u"Action.\n\nJOHN", true },
        { u"Action.\n\nJOHN (V.O.)", true },
        { u"Action.\n\nJOHN: no", false },
        { u"Action.\n\nJohn", false },
        // Directly under a line, but no empty line anywhere before: still fires.
        { u"ACTION\nJOHN", true },
        // Directly under a line with an empty line further up: does not.
        { u"A.\n\nAction.\nJOHN", false },
    };
    for (const auto& row : cases) {
        const QString text = QString::fromUtf16(row.text);
        Editor editor(text);
        const Range paragraph = editor.trigger.paragraphRange(editor.engine->selectedRange());
        const QString line = text.mid(paragraph.location, paragraph.length);
        EXPECT_EQ(editor.trigger.shouldFireCompletion(line), row.fires) << text.toStdString();
    }
}

TEST(CompletionTrigger, KeysFiftyMillisecondsApartStartOneParse)
{
    Editor editor(u"Action.\n\n"_qs);
    editor.type(u"i"_qs);
    editor.timers.advance(0.05);
    editor.type(u"n"_qs);
    editor.timers.advance(0.05);
    editor.type(u"t"_qs);
    EXPECT_EQ(editor.parses, 0);
    EXPECT_EQ(editor.trigger.searchString(), u"int");
    EXPECT_TRUE(editor.trigger.autocompleteTriggered());
    editor.timers.advance(0.1);
    EXPECT_EQ(editor.parses, 1);
    editor.timers.advance(1);
    EXPECT_EQ(editor.parses, 1);
}

TEST(CompletionTrigger, ANonFiringKeyCancelsThePendingList)
{
    Editor editor(QString {});
    editor.type(u"i"_qs);
    EXPECT_TRUE(editor.trigger.isCompletionPending());
    editor.type(u"x"_qs);
    EXPECT_FALSE(editor.trigger.isCompletionPending());
    EXPECT_TRUE(editor.trigger.suppressAutocomplete());
    editor.timers.advance(1);
    EXPECT_EQ(editor.parses, 0);
    // "@" lines fire whatever follows; the search string drops the "@".
    Editor forced(QString {});
    forced.type(u"@mac"_qs);
    EXPECT_EQ(forced.trigger.searchString(), u"mac");
}

TEST(CompletionTrigger, ThePauseOpensTheListFromAFreshParse)
{
    Editor editor(u"Action.\n\n"_qs);
    CompletionsHandler handler;
    handler.setTextView(&editor.trigger);
    editor.trigger.setCompletionProvider([&handler] { return handler.completions(); });
    QStringList shown;
    Range replaced;
    QObject::connect(
        &editor.trigger, &CompletionTrigger::completionsReady, [&](const QStringList& list, Range range) {
            shown = list;
            replaced = range;
        });
    editor.type(u"I"_qs);
    editor.type(u"N"_qs);
    editor.type(u"T"_qs);
    editor.timers.advance(0.1);
    ASSERT_TRUE(TestSupport::waitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList { u"INT. "_qs });
    EXPECT_EQ(replaced, Range(9, 3));
    EXPECT_FALSE(editor.trigger.autocompleteTriggered());
    ASSERT_TRUE(editor.trigger.screenplay());
}

TEST(CompletionTrigger, OnlyTheFountainModeParses)
{
    Editor editor(u"INT. HOUSE - DAY\n\nJOHN\nHi."_qs);
    editor.trigger.setFountainMode(false);
    bool ran = false;
    editor.trigger.loadScreenplayWithBlock([&ran] { ran = true; });
    editor.trigger.loadScreenplayWithoutCompletion();
    // A block would be parsed for from the main queue; with no parse started, it cannot run.
    ASSERT_TRUE(TestSupport::drainMainQueue());
    EXPECT_EQ(editor.parses, 0);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(editor.trigger.screenplay());

    editor.trigger.setFountainMode(true);
    QObject window;
    editor.trigger.setWindowProvider([&window] { return &window; });
    int posted = 0;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        NotificationName::updateAutocompletionList(), &window, [&posted](const Notification&) { ++posted; });
    editor.trigger.loadScreenplayWithBlock([&ran] { ran = true; });
    EXPECT_TRUE(TestSupport::waitFor([&ran] { return ran; }));
    ASSERT_TRUE(editor.trigger.screenplay());
    editor.trigger.loadScreenplayWithoutCompletion();
    EXPECT_TRUE(TestSupport::waitFor([&posted] { return posted == 1; }));
    NotificationCenter::defaultCenter().removeObserver(token);
}

// The engine's text was shared with the document's kept text and with each parse, so the first
// key, and the Return that asked for a parse, copied the whole text before patching it.
TEST(CompletionTrigger, NeitherTheEngineNorAParseSharesTheEnginesText)
{
    Editor editor(u"INT. HOUSE - DAY\n\nJOHN\nHi."_qs);
    EXPECT_TRUE(editor.engine->string().isDetached());
    bool ran = false;
    editor.trigger.loadScreenplayWithBlock([&ran] { ran = true; });
    EXPECT_TRUE(editor.engine->string().isDetached());
    ASSERT_TRUE(TestSupport::waitFor([&ran] { return ran; }));
    ASSERT_TRUE(editor.trigger.screenplay());
    EXPECT_TRUE(editor.engine->string().isDetached());
    EXPECT_EQ(editor.engine->string(), editor.storage->string());
}

// The parse kept for completion holds what the lists read (cues and scene headings, in text
// order, where a full parse finds them) and nothing more, and makes the same lists.
TEST(CompletionTrigger, TheKeptParseHoldsOnlyCuesAndSceneHeadings)
{
    const QString text = u"Title: T\n\nINT. HOUSE - DAY\n\nRain falls.\n\nJOHN\n(quietly)\nHi.\n\n"
                         u"MARY ^\nYes.\n\nCUT TO:\n\nEXT. ROAD - NIGHT\n\n> THE END <\n\nJOHN\nBye."_qs;
    Editor editor(text);
    bool ran = false;
    editor.trigger.loadScreenplayWithBlock([&ran] { ran = true; });
    ASSERT_TRUE(TestSupport::waitFor([&ran] { return ran; }));
    const std::shared_ptr<Screenplay> kept = editor.trigger.screenplay();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->attributedString.string().isEmpty());

    const Screenplay full { AttributedString(text), QUrl() };
    // The kept elements are copies made for the lists: type, text and range as the parse read them.
    using Read = std::tuple<ElementType, QString, qsizetype, qsizetype>;
    QList<Read> expected;
    for (const ElementPtr& element : full.elements) {
        if (element->type == ElementType::characterCue
            || element->type == ElementType::dualDialogueCharacterCue
            || element->type == ElementType::sceneHeader)
            expected.append({ element->type, element->text, element->range.location, element->range.length });
    }
    QList<Read> held;
    for (const ElementPtr& element : kept->elements)
        held.append({ element->type, element->text, element->range.location, element->range.length });
    EXPECT_EQ(held, expected);
    EXPECT_EQ(held.size(), 5) << "two headings, three cues";

    CompletionsHandler fromKept;
    CompletionsHandler fromFull;
    fromKept.extractItems(*kept);
    fromFull.extractItems(full);
    EXPECT_EQ(fromKept.locationsList(), fromFull.locationsList());
}

TEST(CompletionTrigger, ANewParseDropsTheResultOfTheOneBefore)
{
    Editor editor(u"INT. HOUSE - DAY\n\nJOHN\nHi."_qs);
    int firstRan = 0;
    int secondRan = 0;
    editor.trigger.loadScreenplayWithBlock([&firstRan] { ++firstRan; });
    // Queued after the first: its parse cancels the first one's.
    editor.trigger.loadScreenplayWithBlock([&secondRan] { ++secondRan; });
    EXPECT_TRUE(TestSupport::waitFor([&secondRan] { return secondRan == 1; }));
    // The parses run one after the other and the main queue runs their results in order: the
    // first one's result, had it been delivered, would have come before the second's.
    EXPECT_EQ(firstRan, 0);
}

TEST(CompletionTrigger, InsertingACompletion)
{
    const struct {
        const char16_t* text;
        qsizetype caret;
        Range partial;
        const char16_t* word;
        CompletionTrigger::Movement movement;
        const char16_t* expected;
        qsizetype caretAfter;
    } cases[] = {
        { u"INT", 3, { 0, 3 }, u"INT. ", CompletionTrigger::Movement::tab, u"INT. ", 5 },
        { u"JOHN (V)", 7, { 6, 1 }, u"V.O.", CompletionTrigger::Movement::tab, u"JOHN (V.O.)", 11 },
        { u"JOHN (V)", 7, { 6, 1 }, u"V.O.", CompletionTrigger::Movement::returnKey, u"JOHN (V.O.)\n", 12 },
        { u"INT", 3, { 0, 3 }, u"INT. ", CompletionTrigger::Movement::returnKey, u"INT. \n", 6 },
        // The Right arrow leaves the list without inserting.
        { u"INT", 3, { 0, 3 }, u"INT. ", CompletionTrigger::Movement::right, u"INT", 3 },
    };
    for (const auto& row : cases) {
        const QString text = QString::fromUtf16(row.text);
        Editor editor(text, row.caret);
        editor.trigger.insertCompletion(QString::fromUtf16(row.word), row.partial, row.movement, true);
        EXPECT_EQ(editor.engine->string(), QString::fromUtf16(row.expected)) << text.toStdString();
        EXPECT_EQ(editor.engine->selectedRange(), Range(row.caretAfter, 0)) << text.toStdString();
        // One undo takes all of it back.
        if (editor.undo.canUndo())
            editor.undo.undo();
        EXPECT_EQ(editor.engine->string(), text);
        EXPECT_FALSE(editor.undo.canUndo());
    }
}

TEST(CompletionTrigger, TextQueries)
{
    {
        // No white space before the caret: the empty string, not the text back to the start.
        Editor editor(u"JOHN the man"_qs, 4);
        EXPECT_EQ(editor.trigger.scanBackToCharacterSet(CharacterSet::whitespacesAndNewlines()), u"");
        EXPECT_EQ(editor.trigger.remainingWordOnLine(), u"");
    }
    {
        Editor editor(u"JOHN (V.O.)\nnext"_qs, 7);
        EXPECT_EQ(editor.trigger.scanBackToCharacterSet(CharacterSet::whitespacesAndNewlines()), u"(V");
        EXPECT_EQ(editor.trigger.remainingWordOnLine(), u".O.)");
        EXPECT_EQ(editor.trigger.partialWordRange(), Range(6, 1));
    }
    {
        Editor editor(u"JOHN"_qs, 0);
        EXPECT_FALSE(editor.trigger.scanBackToCharacterSet(CharacterSet::whitespacesAndNewlines()));
        EXPECT_FALSE(editor.trigger.remainingWordOnLine());
        EXPECT_FALSE(editor.trigger.matchPrecedingBlankLine());
    }
    EXPECT_EQ(Editor(u"ab\ncd\n"_qs, 4).trigger.paragraphRange(Range(4, 0)), Range(3, 3));
}

namespace {

// What the completion lists read of a parse: the cues and scene headings, with their places.
QStringList readByTheLists(const Screenplay& screenplay)
{
    QStringList read;
    for (const ElementPtr& element : screenplay.elements)
        read.append(element->description());
    return read;
}

// Asks `editor` for a parse and waits for the screenplay it hands out.
std::shared_ptr<Screenplay> parsed(Editor& editor)
{
    bool done = false;
    editor.trigger.loadScreenplayWithBlock([&done] { done = true; });
    EXPECT_TRUE(TestSupport::waitFor([&done] { return done; }));
    return editor.trigger.screenplay();
}

} // namespace

// After each edit the screenplay the lists read is the one a fresh parse of the same text
// gives; asked for again before the text changes, the same screenplay comes back without the
// text being read again.
TEST(CompletionTrigger, AParseOfUnchangedTextHandsOutTheKeptScreenplay)
{
    const QString start = u"INT. HOUSE - DAY\n\nJOHN\nHi.\n\nAction.\n\nMARY\nYes."_qs;
    const struct {
        const char* name;
        std::function<void(Editor&)> edit;
    } edits[] = {
        { "typing a cue",
            [](Editor& e) {
                e.engine->setSelectedRange(Range(e.engine->length(), 0));
                e.engine->insertText(u"\n\nPETER\nNo."_qs);
            } },
        { "deleting a cue", [](Editor& e) { e.engine->replaceCharacters(Range(18, 9), QString()); } },
        { "Return",
            [](Editor& e) {
                e.engine->setSelectedRange(Range(16, 0));
                e.engine->insertText(u"\n"_qs);
            } },
        { "a paste",
            [](Editor& e) {
                e.engine->setSelectedRange(Range(0, 0));
                e.engine->pasteText(u"EXT. ROAD - NIGHT\n\nANNA\nGo.\n\n"_qs);
            } },
        { "undo",
            [](Editor& e) {
                e.engine->insertText(u"\n\nZED\nHm."_qs);
                e.undo.undo();
            } },
    };
    for (const auto& row : edits) {
        SCOPED_TRACE(row.name);
        Editor editor(start);
        parsed(editor);
        row.edit(editor);
        const int before = editor.parses;
        const std::shared_ptr<Screenplay> afterEdit = parsed(editor);
        EXPECT_EQ(editor.parses, before + 1);
        Editor fresh(editor.engine->string());
        ASSERT_TRUE(afterEdit);
        EXPECT_EQ(readByTheLists(*afterEdit), readByTheLists(*parsed(fresh)));
        // Nothing changed since: no parse, the same result.
        EXPECT_EQ(parsed(editor), afterEdit);
        EXPECT_EQ(editor.parses, before + 1);
    }
}

} // namespace CompletionTriggerTests
