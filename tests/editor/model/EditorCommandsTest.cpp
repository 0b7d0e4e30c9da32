/*
 * Runs the editor commands on small texts and compares the text, the selection and the number of
 * undo steps. EngineEditor supplies the engine, the document and the undo for each case. Where
 * selection and undo follow one pattern, check() does the whole comparison; the other tests make
 * their own checks because they call a command several times or look at its return value. Ranges
 * are a position and a length, and the expected selections are counted in the text after the
 * command.
 */
#include "editor/model/EditorCommands.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/NotificationCenter.h"
#include "text/model/TextEngine.h"

#include "text/model/EngineEditor.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tw;
using namespace Qt::StringLiterals;

namespace EditorCommandsTests {

// Runs `command` on `text` with `selection` and checks the text and the selection after it, and
// that a changed text comes back whole with one undo.
struct CommandCase {
    const char* name;
    QString text;
    Range selection;
    QString expected;
    Range expectedSelection;
};

// A command that changes nothing must record no step, otherwise exactly one. The undo runs in both
// cases: with no step it has nothing to take back, and the text must still equal the input.
void check(const CommandCase& test, const std::function<void(TextEngine&)>& command)
{
    SCOPED_TRACE(test.name);
    EngineEditor editor(test.text, test.selection);
    command(*editor.engine);
    EXPECT_EQ(editor.text(), test.expected);
    EXPECT_EQ(editor.engine->selectedRange(), test.expectedSelection);
    EXPECT_EQ(editor.steps(), test.expected == test.text ? 0 : 1);
    editor.undo();
    EXPECT_EQ(editor.text(), test.text);
}

TEST(EditorCommands, RemoveFormattingStripsEmphasisPairsInsideTheSelectionInOneStep)
{
    // The expected selection shrinks by the removed characters inside it. In the first row the
    // pairs take 4 + 2 + 2 = 8 characters, so a length of 18 becomes 10. In the third row the
    // selection starts at 6, so the first bold pair stays and the length goes from 7 to 3.
    const CommandCase cases[] = {
        { "bold, italic and underline words: 8 characters", u"**bold** *it* _un_"_s, Range(0, 18),
            u"bold it un"_s, Range(0, 10) },
        { "three asterisks a side: bold, then italic", u"***w***"_s, Range(0, 7), u"w"_s, Range(0, 1) },
        { "only the selected pair", u"**a** **b** c"_s, Range(6, 7), u"**a** b c"_s, Range(6, 3) },
        { "no pair across a line feed", u"*one\ntwo*"_s, Range(0, 9), u"*one\ntwo*"_s, Range(0, 9) },
        { "other mark-up untouched", u"+hi+ ~~st~~ [[n]] _u_"_s, Range(0, 21), u"+hi+ ~~st~~ [[n]] u"_s,
            Range(0, 19) },
    };
    for (const CommandCase& test : cases)
        check(test, [](TextEngine& engine) { EditorCommands::removeFormatting(engine); });

    EngineEditor counted(u"***w***"_s, Range(0, 7));
    // The return value counts removed characters, not pairs: three asterisks on each side make 6.
    EXPECT_EQ(EditorCommands::removeFormatting(*counted.engine), 6);
}

// The first line with its line feed takes 11 characters, so the second line starts at 11. The
// selection of 12 characters from 2 ends at 14, inside the second line, and the prefix goes to 11.
// A caret at 11 already belongs to the second line.
TEST(EditorCommands, ForcingPutsThePrefixAtTheStartOfTheSelectionsLastLine)
{
    const QString text = u"int. house\next. yard\n"_s;
    const CommandCase scene[] = {
        { "caret in the first line", text, Range(4, 0), u".int. house\next. yard\n"_s, Range(4, 0) },
        { "caret in a later line", text, Range(15, 0), u"int. house\n.ext. yard\n"_s, Range(15, 0) },
        { "caret right after a line feed", text, Range(11, 0), u"int. house\n.ext. yard\n"_s, Range(11, 0) },
        { "selection ending on the next line", text, Range(2, 12), u"int. house\n.ext. yard\n"_s,
            Range(2, 12) },
        { "caret at the start of the text", text, Range(0, 0), u".int. house\next. yard\n"_s, Range(0, 0) },
    };
    for (const CommandCase& test : scene) {
        SCOPED_TRACE(test.name);
        EngineEditor editor(test.text, test.selection);
        EditorCommands::forceElement(*editor.engine, EditorCommands::sceneHeaderPrefix());
        EXPECT_EQ(editor.text(), test.expected);
        EXPECT_EQ(editor.steps(), 1);
        editor.undo();
        EXPECT_EQ(editor.text(), test.text);
    }

    // The line is not examined: a second transition gets a second prefix.
    EngineEditor twice(u"Cut to:"_s, Range(3, 0));
    // Each call is a step of its own, so two calls leave two undo steps.
    EditorCommands::forceElement(*twice.engine, EditorCommands::transitionPrefix());
    EditorCommands::forceElement(*twice.engine, EditorCommands::transitionPrefix());
    EXPECT_EQ(twice.text(), u"> > Cut to:"_s);
    EXPECT_EQ(twice.steps(), 2);
}

// The marker is 6 characters long and goes in before the selection, which moves from 10 to 16 and
// keeps its length of 4. An empty selection moves the same way, from 1 to 7.
TEST(EditorCommands, AMarkerGoesInFrontOfTheSelectionWhichStaysOnItsText)
{
    check({ "four characters at 10", u"0123456789abcdef"_s, Range(10, 4), u"0123456789{{%m}}abcdef"_s,
              Range(16, 4) },
        EditorCommands::insertMarker);
    check({ "caret", u"ab"_s, Range(1, 0), u"a{{%m}}b"_s, Range(7, 0) }, EditorCommands::insertMarker);
}

TEST(EditorCommands, TheNextMarkerSearchGoesRoundOnceAndIgnoresCase)
{
    using Search = EditorCommands::MarkerSearch;
    // Markers at 5 and 50.
    QString text = u"abcde{{%m}}"_s + QString(39, u'x') + u"{{%M}}tail"_s;
    // 5 letters, a marker of 6 and 39 fillers put the second marker at 50. The positions below
    // rest on this, so the test stops if it does not hold.
    ASSERT_EQ(text.indexOf(u"{{%M}}"_s), 50);
    EngineEditor editor(text, Range(20, 0));
    // From 20 the next marker is at 50. Nothing follows that one, so the search starts again at
    // the top, reports wrapped and selects the marker at 5. From there 50 is ahead again, and the
    // result is found, not wrapped.
    EXPECT_EQ(EditorCommands::goToNextMarker(*editor.engine), Search::found);
    EXPECT_EQ(editor.engine->selectedRange(), Range(50, 6)) << "capital M found too";
    EXPECT_EQ(EditorCommands::goToNextMarker(*editor.engine), Search::wrapped);
    EXPECT_EQ(editor.engine->selectedRange(), Range(5, 6));
    EXPECT_EQ(EditorCommands::goToNextMarker(*editor.engine), Search::found);
    EXPECT_EQ(editor.engine->selectedRange(), Range(50, 6));

    // The one marker is already selected, so going round finds no other. The result is notFound
    // and the selection stays where it was.
    EngineEditor single(u"ab{{%m}}cd"_s, Range(2, 6));
    EXPECT_EQ(EditorCommands::goToNextMarker(*single.engine), Search::notFound);
    EXPECT_EQ(single.engine->selectedRange(), Range(2, 6));
    EXPECT_EQ(single.text(), u"ab{{%m}}cd"_s);
}

TEST(EditorCommands, SelectedBlocksBecomeOneListInOneStep)
{
    // Blocks of three and two non-empty lines, a blank line inside the first.
    const QString text = u"a\n\nb\nc\nskip\nd\ne"_s;
    // The first block covers "a", a blank line, "b" and "c" with their line feeds, 7 characters in
    // all. "skip" fills 7 to 11, so the second block starts at 12.
    const QList<Range> blocks { Range(0, 7), Range(12, 3) };
    EngineEditor numbered(text, Range(0, 0));
    ASSERT_TRUE(EditorCommands::convertToNumberedList(*numbered.engine, blocks));
    // The numbers run on across the blocks, so "d" gets 4. The blank line and the line between the
    // blocks get no number and use none up.
    EXPECT_EQ(numbered.text(), u"1. a\n\n2. b\n3. c\nskip\n4. d\n5. e"_s);
    EXPECT_EQ(numbered.steps(), 1);
    numbered.undo();
    EXPECT_EQ(numbered.text(), text);

    EngineEditor bulleted(text, Range(0, 0));
    ASSERT_TRUE(EditorCommands::convertToBulletedList(*bulleted.engine, blocks));
    EXPECT_EQ(bulleted.text(), u"* a\n\n* b\n* c\nskip\n* d\n* e"_s);
    EXPECT_EQ(bulleted.steps(), 1);

    // With no blocks there is nothing to convert, and both commands report false.
    EXPECT_FALSE(EditorCommands::convertToNumberedList(*bulleted.engine, {}));
    EXPECT_FALSE(EditorCommands::convertToBulletedList(*bulleted.engine, {}));
}

TEST(EditorCommands, TheBinTakesSelectedBlocksFrontFirst)
{
    int reloads = 0;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const NotificationCenter::Token token = center.addObserver(
        NotificationName::updateSidebar(), nullptr, [&reloads](const Notification&) { ++reloads; });

    // The last argument decides between cutting (true) and copying (false); the returned string is
    // the selected text in both cases. After the first cut the text is " Beta Gamma", which is why
    // "Beta" is selected at 1.
    EngineEditor editor(u"Alpha Beta Gamma"_s, Range(0, 5));
    EXPECT_EQ(EditorCommands::moveSelectionToBin(*editor.engine, *editor.document, true), u"Alpha"_s);
    editor.engine->setSelectedRange(Range(1, 4));
    EXPECT_EQ(EditorCommands::moveSelectionToBin(*editor.engine, *editor.document, true), u"Beta"_s);
    EXPECT_EQ(editor.document->binnedObjects(), QStringList({ u"Beta"_s, u"Alpha"_s }));
    EXPECT_EQ(editor.text(), u"  Gamma"_s);
    EXPECT_EQ(editor.steps(), 2);
    editor.undo();
    EXPECT_EQ(editor.text(), u" Beta Gamma"_s);
    EXPECT_EQ(editor.document->binnedObjects().size(), 2) << "the bin keeps no undo";
    // The cards are kept with the file: each is a change the undo of the cut leaves.
    EXPECT_EQ(editor.document->changeCount(), 3);

    // The count is cleared first, so the edited state checked below can come from the copied card
    // alone.
    editor.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    editor.engine->setSelectedRange(Range(6, 5));
    EXPECT_EQ(EditorCommands::moveSelectionToBin(*editor.engine, *editor.document, false), u"Gamma"_s);
    EXPECT_EQ(editor.text(), u" Beta Gamma"_s) << "copying leaves the text";
    EXPECT_EQ(editor.document->binnedObjects().first(), u"Gamma"_s);
    EXPECT_TRUE(editor.document->isDocumentEdited()) << "a copied card is a change";
    // Each of the three moves asks for one sidebar update, whether it cuts or copies, and the undo
    // adds none.
    EXPECT_EQ(reloads, 3);
    center.removeObserver(token);
}

} // namespace EditorCommandsTests
