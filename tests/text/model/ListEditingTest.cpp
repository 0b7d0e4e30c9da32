/*
 * Runs list commands on short texts and checks the text, the caret, the answer and the undo
 * history. Tables of cases feed check, which builds a fresh editor for each case, applies the
 * operation to its engine and then undoes it once to get the first text back. A command that
 * changes nothing must leave no undo step. The last test stands apart because it looks at typing
 * attributes, which the tables do not hold.
 */
#include "text/model/ListEditing.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/UndoManager.h"
#include "text/model/TextEngine.h"

#include "EngineEditor.h"

#include <gtest/gtest.h>

#include <QUndoStack>
#include <functional>

using namespace tw;
using namespace Qt::StringLiterals;

namespace ListEditingTests {

using Editor = EngineEditor;

// Runs `operation` on `text` with `selection`; checks the result, the caret, that it answered
// `answer`, and that one undo gives the text back exactly (no step when nothing changed).
struct ListCase {
    const char* name;
    QString text;
    Range selection;
    std::function<bool(TextEngine&)> operation;
    QString expected;
    bool answer;
    // A case that leaves this at notFound does not have its caret checked.
    Range expectedSelection = Range::notFound();
};

void check(const ListCase& test)
{
    SCOPED_TRACE(test.name);
    Editor editor(test.text, test.selection);
    EXPECT_EQ(test.operation(*editor.engine), test.answer);
    EXPECT_EQ(editor.text(), test.expected);
    if (!test.expectedSelection.isNotFound()) {
        EXPECT_EQ(editor.engine->selectedRange(), test.expectedSelection);
    }
    // Leaves before the undo below, since an unchanged text has no step to take back.
    if (test.expected == test.text) {
        EXPECT_EQ(editor.steps(), 0);
        return;
    }
    EXPECT_EQ(editor.steps(), 1) << "one undo step";
    editor.document->undoManager()->undo();
    EXPECT_EQ(editor.text(), test.text);
    EXPECT_EQ(editor.document->textStorage()->string(), test.text);
}

bool returnKey(TextEngine& engine)
{
    // Bulleted items are tried only when the numbered command declines with false. When both
    // decline, as on a plain line, the answer is false and the text stays as it was.
    return ListEditing::insertOrderedListItem(engine) || ListEditing::insertUnorderedListItem(engine);
}

TEST(ListEditing, ReturnContinuesRenumbersAndEndsLists)
{
    // In the first case the caret at 7 ends the first line, so a line break and the marker 4 go
    // in, the caret moves to 11 and the old 4 becomes 5. In the second, 9 becomes 10, and the
    // longer marker shifts the lines that still have to be renumbered. An item without text ends
    // its list instead. The largest signed 64-bit number has no successor, so that item is
    // declined.
    const ListCase cases[] = {
        { "numbered item continues and renumbers", u"3. Milk\n4. Eggs"_s, Range(7, 0), returnKey,
            u"3. Milk\n4. \n5. Eggs"_s, true, Range(11, 0) },
        { "nine to ten keeps later markers", u"8. a\n9. b\n10. c\n11. d"_s, Range(4, 0), returnKey,
            u"8. a\n9. \n10. b\n11. c\n12. d"_s, true, Range(8, 0) },
        { "indented numbered item", u"  1. a\n  2. b\n3. c"_s, Range(6, 0), returnKey,
            u"  1. a\n  2. \n  3. b\n3. c"_s, true, Range(12, 0) },
        { "nested items are passed over", u"1. a\n2. b\n  1. x\n  2. y\n3. c\n4. d"_s, Range(4, 0), returnKey,
            u"1. a\n2. \n3. b\n  1. x\n  2. y\n4. c\n5. d"_s, true, Range(8, 0) },
        { "renumbering stops at a plain line", u"1. a\n2. b\nplain\n3. c"_s, Range(4, 0), returnKey,
            u"1. a\n2. \n3. b\nplain\n3. c"_s, true },
        { "bulleted item with indentation", u"  - item"_s, Range(8, 0), returnKey, u"  - item\n  - "_s, true,
            Range(13, 0) },
        { "marker run continues as typed", u"-- item"_s, Range(7, 0), returnKey, u"-- item\n-- "_s, true },
        { "bullet character", u"\u2022 item"_s, Range(6, 0), returnKey, u"\u2022 item\n\u2022 "_s, true },
        { "empty numbered item ends the list", u"3. a\n4. "_s, Range(8, 0), returnKey, u"3. a\n\n"_s, true,
            Range(6, 0) },
        { "empty first item leaves a line break", u"1. "_s, Range(3, 0), returnKey, u"\n"_s, true,
            Range(1, 0) },
        { "empty bulleted item ends the list", u"- a\n- "_s, Range(6, 0), returnKey, u"- a\n\n"_s, true },
        { "no space after the point", u"1."_s, Range(2, 0), returnKey, u"1."_s, false },
        { "plain line", u"hello"_s, Range(5, 0), returnKey, u"hello"_s, false },
        { "caret at the start of the text", u"1. a"_s, Range(0, 0), returnKey, u"1. a"_s, false },
        { "number too large", u"9223372036854775807. a"_s, Range(22, 0), returnKey,
            u"9223372036854775807. a"_s, false },
    };
    for (const ListCase& test : cases)
        check(test);
}

TEST(ListEditing, TabAndShiftTabRenumberTheFollowingItems)
{
    // Both wrappers answer true themselves, so the answer column says nothing about these two
    // commands.
    const auto tab = [](TextEngine& engine) {
        ListEditing::reorderList(engine);
        return true;
    };
    const auto backTab = [](TextEngine& engine) {
        ListEditing::trimLeadingWhitespaceFromCurrentLine(engine);
        return true;
    };
    // The typed tab nests item 3, which keeps its number, and the item after it drops from 4 to 3.
    // With shift-tab the nested item loses its tab, the caret goes from 11 to 10, and its 1
    // becomes 3 to follow 2, so the 4 below already fits.
    const ListCase cases[] = {
        // The tab has just been typed before "3. c".
        { "indented item is passed over, the rest close the gap", u"1. a\n2. b\n\t3. c\n4. d"_s, Range(11, 0),
            tab, u"1. a\n2. b\n\t3. c\n3. d"_s, true, Range(11, 0) },
        { "tab on the second line renumbers nothing", u"1. a\n\t2. b\n3. c"_s, Range(6, 0), tab,
            u"1. a\n\t2. b\n3. c"_s, true },
        { "shift-tab removes the tab and renumbers", u"1. a\n2. b\n\t1. c\n4. d"_s, Range(11, 0), backTab,
            u"1. a\n2. b\n3. c\n4. d"_s, true, Range(10, 0) },
        { "shift-tab on an unindented item", u"- item"_s, Range(6, 0), backTab, u"- item"_s, true },
        { "shift-tab with white space only on earlier lines", u"a b\nitem"_s, Range(8, 0), backTab,
            u"a b\nitem"_s, true },
    };
    for (const ListCase& test : cases)
        check(test);
}

TEST(ListEditing, SelectedLinesConvertToLists)
{
    const auto dash = [](TextEngine& engine) {
        return ListEditing::convertLinesToList(engine, u"-"_s, false, engine.selectedRange());
    };
    const auto star = [](TextEngine& engine) {
        return ListEditing::convertLinesToList(engine, u"*"_s, false, engine.selectedRange());
    };
    const auto forcedStar = [](TextEngine& engine) {
        return ListEditing::convertLinesToList(engine, u"*"_s, true, engine.selectedRange());
    };
    const auto numbered = [](qint64 start) {
        // The start number is copied into the returned function, which runs after the outer call
        // has ended; a reference would dangle.
        return [start](TextEngine& engine) {
            ListEditing::convertLinesToNumberedList(engine, engine.selectedRange(), start);
            return true;
        };
    };
    // A single line is a case of its own: a dash is declined, an asterisk wraps the line, and the
    // forced flag makes it a list item. Over several lines, old asterisk, dash and number markers
    // are replaced, while a plus counts as text. Empty lines use up no number: starting from 4,
    // the two filled lines get 4 and 5.
    const ListCase cases[] = {
        { "two lines to dashes", u"* a\n3. b"_s, Range(0, 7), dash, u"- a\n- b"_s, true, Range(1, 0) },
        { "one line declines a dash", u"one"_s, Range(0, 3), dash, u"one"_s, false },
        { "one line wraps in asterisks", u"one"_s, Range(0, 3), star, u"*one*"_s, true },
        { "forced list on one line", u"one"_s, Range(0, 3), forcedStar, u"* one"_s, true },
        { "plus markers are kept", u"+ a\nb"_s, Range(0, 5), dash, u"- + a\n- b"_s, true },
        { "empty lines get no marker", u"a\n\nb"_s, Range(0, 4), dash, u"- a\n\n- b"_s, true },
        { "nothing but empty lines", u"\n\n"_s, Range(0, 2), dash, u"\n\n"_s, true },
        { "numbered from one", u"a\n\nb"_s, Range(0, 4), numbered(1), u"1. a\n\n2. b"_s, true },
        { "numbered from four", u"a\n\nb"_s, Range(0, 4), numbered(4), u"4. a\n\n5. b"_s, true },
        { "numbering replaces old markers", u"- a\n7. b\nc"_s, Range(0, 10), numbered(1),
            u"1. a\n2. b\n3. c"_s, true },
    };
    for (const ListCase& test : cases)
        check(test);
}

TEST(ListEditing, AnEndedListTypesWithTheDefaultStyle)
{
    Editor editor(u"- a\n- "_s, Range(6, 0));
    // The default style differs from the plain one put into the typing attributes, and those are
    // given no font, so the checks at the end show that ending the list replaced them.
    ParagraphStyle style;
    style.setHeadIndent(12);
    editor.engine->setDefaultParagraphStyle(style);
    AttributedString::Attributes listAttributes;
    listAttributes.setParagraphStyle(ParagraphStyle());
    editor.engine->setTypingAttributes(listAttributes);
    ASSERT_TRUE(ListEditing::insertUnorderedListItem(*editor.engine));
    EXPECT_EQ(editor.engine->typingAttributes().paragraphStyle(), style);
    EXPECT_EQ(editor.engine->typingAttributes().font(), editor.engine->font());
}

} // namespace ListEditingTests
