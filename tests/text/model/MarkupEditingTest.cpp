/*
 * Checks that marks are put around a selection or taken off again, with the right selection
 * afterwards and exact undo. The wrapping and removing functions are called directly on an engine
 * first, then through generators that reach the engine by their textView. Each call that changes
 * the text must leave one undo step, however many lines or ranges it touches. Several tests undo
 * and compare with the earlier text, because a step recorded at wrong positions shows up only
 * then.
 */
#include "text/model/MarkupEditing.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "editor/model/MarkupGenerator.h"
#include "editor/model/TWDStyleMarkupGenerator.h"
#include "platform/UndoManager.h"
#include "text/model/TextEngine.h"

#include "EngineEditor.h"

#include <gtest/gtest.h>

#include <QUndoStack>

using namespace tw;
using namespace Qt::StringLiterals;

namespace MarkupEditingTests {

using Editor = EngineEditor;

struct WrapCase {
    const char* name;
    QString text;
    Range selection;
    QString start;
    QString end;
    bool remove;
    QString expected;
    Range expectedSelection;
    // True when marks were added, false when a pair was taken off.
    bool wrapped;
};

TEST(MarkupEditing, WrapsAndUnwrapsAndOneUndoRestoresTheText)
{
    const QString b = QStringLiteral("**");
    // After wrapping, the selection is a caret just behind the first start mark: a word at 2 with
    // two asterisks gives 4. After removal it covers the bare content, here 2 to 6, whether or not
    // the marks were selected. A selection over several lines is wrapped line by line, so no pair
    // spans a line break. Both marks must fit inside the text without overlapping: three asterisks
    // cannot hold two marks of two, so they are wrapped and become seven.
    const WrapCase cases[] = {
        { "bold off a selection inside the marks", u"a **word** b"_s, Range(4, 4), b, b, true, u"a word b"_s,
            Range(2, 4), false },
        { "bold off a selection holding the marks", u"a **word** b"_s, Range(2, 8), b, b, true, u"a word b"_s,
            Range(2, 4), false },
        { "bold on a plain word", u"a word b"_s, Range(2, 4), b, b, true, u"a **word** b"_s, Range(4, 0),
            true },
        { "bold at a caret", u"ab"_s, Range(1, 0), b, b, true, u"a****b"_s, Range(3, 0), true },
        { "bold again between the pairs", u"a****b"_s, Range(3, 0), b, b, true, u"ab"_s, Range(1, 0), false },
        { "bold over lines skips the empty one", u"one\n\ntwo"_s, Range(0, 8), b, b, true,
            u"**one**\n\n**two**"_s, Range(2, 0), true },
        { "bold over part of a paragraph", u"one two\nthree"_s, Range(4, 6), b, b, true,
            u"one **two**\n**th**ree"_s, Range(6, 0), true },
        { "italic on bold takes one asterisk each side", u"**word**"_s, Range(2, 4), u"*"_s, u"*"_s, true,
            u"*word*"_s, Range(1, 4), false },
        { "bold on italic wraps instead", u"*word*"_s, Range(1, 4), b, b, true, u"***word***"_s, Range(3, 0),
            true },
        { "centre at the start of a centred line", u"> text"_s, Range(0, 0), u"> "_s, u" <"_s, true,
            u">  <> text"_s, Range(2, 0), true },
        { "marks sharing characters wrap", u"***"_s, Range(0, 3), b, b, true, u"*******"_s, Range(2, 0),
            true },
        { "one pair of marks selected under bold", u"x**y"_s, Range(1, 2), b, b, true, u"xy"_s, Range(1, 0),
            false },
        { "no removal with removal off", u"(dog)"_s, Range(1, 3), u"("_s, u")"_s, false, u"((dog))"_s,
            Range(2, 0), true },
        { "a mark before the text start is no mark", u"ab**"_s, Range(0, 2), b, b, true, u"**ab****"_s,
            Range(2, 0), true },
        { "end mark would run past the text", u"**ab*"_s, Range(2, 2), b, b, true, u"****ab***"_s,
            Range(4, 0), true },
    };
    for (const WrapCase& test : cases) {
        SCOPED_TRACE(test.name);
        Editor editor(test.text, test.selection);
        EXPECT_EQ(MarkupEditing::wrapRange(*editor.engine, test.selection, test.start, test.end, test.remove),
            test.wrapped);
        // The caret or selection is compared as well as the text, since a second call with the
        // same marks depends on it to find them.
        EXPECT_EQ(editor.text(), test.expected);
        EXPECT_EQ(editor.engine->selectedRange(), test.expectedSelection);
        EXPECT_EQ(editor.steps(), 1) << "one undo step";
        editor.undo();
        EXPECT_EQ(editor.text(), test.text);
        EXPECT_EQ(editor.document->textStorage()->string(), test.text);
    }
}

TEST(MarkupEditing, RemovalNeverTakesMoreThanTheMarks)
{
    // Marks that would overlap, or an end mark before the start mark, are no pair.
    const struct {
        // In the second text the caret at 2 has the end mark before it and the start mark after
        // it, the reverse of a pair. A refused removal must also leave no undo step.
        QString text;
        Range range;
    } cases[] = {
        { u"***"_s, Range(0, 3) },
        { u"]][["_s, Range(2, 0) },
        { u"x"_s, Range(0, 1) },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        const QString start = test.text.contains(u'[') ? u"[["_s : u"**"_s;
        const QString end = test.text.contains(u'[') ? u"]]"_s : u"**"_s;
        Editor editor(test.text, test.range);
        EXPECT_FALSE(MarkupEditing::removeStartString(*editor.engine, start, end, test.range));
        EXPECT_EQ(editor.text(), test.text);
        EXPECT_EQ(editor.steps(), 0);
    }
    // One "**" serving as both marks is removed once.
    Editor single(u"a**b"_s, Range(3, 0));
    EXPECT_TRUE(MarkupEditing::removeStartString(*single.engine, u"**"_s, u"**"_s, Range(3, 0)));
    EXPECT_EQ(single.text(), u"ab"_s);
    single.undo();
    EXPECT_EQ(single.text(), u"a**b"_s);
}

TEST(MarkupEditing, LaterUndoStepsStayExactAfterAnUnwrap)
{
    // An unwrap recorded outside undo would leave the earlier steps pointing at moved text.
    Editor editor(u"one two"_s, Range(4, 3));
    MarkupGenerator bold;
    bold.textView = editor.engine.get();
    bold.wrapRanges(u"**"_s, u"**"_s, true);
    ASSERT_EQ(editor.text(), u"one **two**"_s);
    // With the marks in place the word starts at 6 instead of 4. Selecting it there makes the next
    // call take the marks off rather than add more.
    editor.engine->setSelectedRange(Range(6, 3));
    bold.wrapRanges(u"**"_s, u"**"_s, true);
    ASSERT_EQ(editor.text(), u"one two"_s);
    editor.engine->setSelectedRange(Range(0, 3));
    MarkupGenerator italic;
    italic.textView = editor.engine.get();
    italic.wrapRanges(u"*"_s, u"*"_s, true);
    ASSERT_EQ(editor.text(), u"*one* two"_s);
    EXPECT_EQ(editor.steps(), 3);
    const QString history[] = { u"one two"_s, u"one **two**"_s, u"one two"_s };
    // The texts are met from the last entry backwards: the first undo drops the italic, the second
    // brings the bold marks back, and the third removes them.
    for (int step = 2; step >= 0; --step) {
        editor.undo();
        EXPECT_EQ(editor.text(), history[step]);
    }
}

TEST(MarkupEditing, EverySelectionIsWrappedLastFirstInOneStep)
{
    Editor editor(u"one two three"_s, Range(0, 0));
    MarkupGenerator bold;
    bold.textView = editor.engine.get();
    // The ranges are offsets in the text before any wrapping. Working from the last one keeps the
    // others valid: wrapping the first word first would add four characters and push the second
    // from 4 to 8.
    bold.wrapRanges({ Range(0, 3), Range(4, 3), Range(8, 5) }, u"**"_s, u"**"_s, true);
    EXPECT_EQ(editor.text(), u"**one** **two** **three**"_s);
    EXPECT_EQ(editor.steps(), 1);
    editor.undo();
    EXPECT_EQ(editor.text(), u"one two three"_s);

    MarkupGenerator orphan;
    {
        // The inner block destroys the editor and its engine while the generator lives on. Its
        // textView then becomes null by itself, so the call below has no engine to work on.
        Editor gone(u"x"_s, Range(0, 1));
        orphan.textView = gone.engine.get();
    }
    orphan.wrapRanges(u"**"_s, u"**"_s, true); // the engine has gone: nothing happens
    EXPECT_TRUE(orphan.textView.isNull());
}

TEST(MarkupEditing, NamedMarkupOnTheSelection)
{
    using Operation = void (TWDStyleMarkupGenerator::*)();
    // The operations take no arguments and work on the engine's selection, so each case sets that
    // first. Omit takes its marks off again, but header does not: with the caret at 10, just
    // behind the opening mark, it inserts a second pair. A page break fills an empty line in
    // place; otherwise it goes in before the whole paragraph, even with the caret at 3 inside it.
    // Two touched paragraphs get a break each, still in one undo step.
    const struct {
        const char* name;
        Operation operation;
        QString text;
        Range selection;
        QString expected;
    } cases[] = {
        { "header", &TWDStyleMarkupGenerator::makeHeader, u"Act One"_s, Range(0, 7),
            u"{{HEADER: Act One}}"_s },
        { "header again adds a pair at the caret", &TWDStyleMarkupGenerator::makeHeader,
            u"{{HEADER: Act One}}"_s, Range(10, 0), u"{{HEADER: {{HEADER: }}Act One}}"_s },
        { "footer", &TWDStyleMarkupGenerator::makeFooter, u"Page"_s, Range(0, 4), u"{{FOOTER: Page}}"_s },
        { "omit", &TWDStyleMarkupGenerator::makeOmit, u"cut me"_s, Range(0, 6), u"/*cut me*/"_s },
        { "omit again removes it", &TWDStyleMarkupGenerator::makeOmit, u"/*cut me*/"_s, Range(2, 6),
            u"cut me"_s },
        { "page break on an empty line", &TWDStyleMarkupGenerator::makePageBreak, u"a\n\nb"_s, Range(2, 0),
            u"a\n===\nb"_s },
        { "page break on a heading", &TWDStyleMarkupGenerator::makePageBreak, u"INT. HOUSE - DAY\n"_s,
            Range(3, 0), u"===\n\nINT. HOUSE - DAY\n"_s },
        { "page break over two paragraphs", &TWDStyleMarkupGenerator::makePageBreak, u"one\ntwo"_s,
            Range(1, 4), u"===\n\none\n===\n\ntwo"_s },
        { "page break in an empty text", &TWDStyleMarkupGenerator::makePageBreak, QString(), Range(0, 0),
            u"==="_s },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Editor editor(test.text, test.selection);
        TWDStyleMarkupGenerator generator(editor.engine.get());
        (generator.*test.operation)();
        EXPECT_EQ(editor.text(), test.expected);
        EXPECT_EQ(editor.steps(), 1);
        editor.undo();
        EXPECT_EQ(editor.text(), test.text);
    }
}

TEST(MarkupEditing, MatchesOnlyWithinTheText)
{
    Editor editor(u"abc"_s, Range(0, 0));
    // A match may end exactly at the end of the text, as 1 plus 2 characters gives the length 3.
    // At 2 the first character agrees but the second would lie past the end, which is an ordinary
    // mismatch, as is a negative index.
    EXPECT_TRUE(MarkupEditing::matchStringAtIndex(*editor.engine, 1, u"bc"_s));
    EXPECT_FALSE(MarkupEditing::matchStringAtIndex(*editor.engine, 2, u"cd"_s));
    EXPECT_FALSE(MarkupEditing::matchStringAtIndex(*editor.engine, -1, u"a"_s));
    EXPECT_FALSE(MarkupEditing::matchStringAtIndex(*editor.engine, 0, u"A"_s)) << "case-sensitive";
}

} // namespace MarkupEditingTests
