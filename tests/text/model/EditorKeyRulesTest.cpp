/*
 * Builds an engine over a short text with a selection, calls one key rule directly and compares
 * the string and, where it matters, the selection that results. The rules change the engine's text
 * in place, and some return whether they did anything. The quote rule differs: it takes a string
 * and a list of ranges and only gives a verdict. The last case also looks at the document's undo
 * stack, because a key press that changes a line in two ways must still be taken back at once.
 */
#include "text/model/EditorKeyRules.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/UndoManager.h"
#include "text/model/TextEngine.h"

#include "EngineEditor.h"

#include <gtest/gtest.h>

#include <QUndoStack>

using namespace tw;
using namespace Qt::StringLiterals;

namespace EditorKeyRulesTests {

using Editor = EngineEditor;

TEST(EditorKeyRules, SceneHeadingPrefixesInAnyCase)
{
    const struct {
        QString line;
        // Whether the call reports a change. False covers lines that are no heading as well as a
        // heading already in capitals.
        bool heading;
    } cases[] = {
        { u"int. house"_s, true }, { u"Ext. road"_s, true }, { u"int./ext. car"_s, true },
        { u"int/ext. car"_s, true }, { u"ext./int. car"_s, true }, { u"ext/int. car"_s, true },
        { u"i./e. car"_s, true }, { u"i/e. car"_s, true }, { u"e./i. car"_s, true }, { u"e/i. car"_s, true },
        { u"exterior. road"_s, false }, { u"int house"_s, false }, { u"interior."_s, false },
        { u"INT. HOUSE"_s, false }, // already upper case: nothing to change
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.line.toStdString());
        // The lines on either side show that the casing stops at the paragraph: "Action." and
        // "More" keep their small letters.
        const QString text = u"Action.\n"_s + test.line + u"\nMore"_s;
        Editor editor(text, Range(10, 0));
        // "Action.\n" is eight characters, so the line starts at 8, and the extra one takes in its
        // newline. For "int. house" the range is (8, 11), ending at 19 where "More" starts.
        const Range paragraph(8, test.line.size() + 1);
        EXPECT_EQ(EditorKeyRules::autoCapitalizeSceneHeaderLines(*editor.engine, paragraph), test.heading);
        const QString expected = test.heading ? u"Action.\n"_s + test.line.toUpper() + u"\nMore"_s : text;
        EXPECT_EQ(editor.engine->string(), expected);
        EXPECT_EQ(editor.engine->selectedRange(), Range(10, 0)) << "the caret stays";
    }
}

TEST(EditorKeyRules, CapitalsThatGrowKeepTheSelectionOnItsCharacters)
{
    // "ß" becomes "SS": a selection after it moves by one, and never past the text's end.
    Editor inside(u"int. stra\u00dfe x"_s, Range(10, 3));
    ASSERT_TRUE(EditorKeyRules::autoCapitalizeSceneHeaderLines(*inside.engine, Range(0, 13)));
    EXPECT_EQ(inside.engine->string(), u"INT. STRASSE X"_s);
    // The sharp s at 9 lies before the selection, so "e x" at 10 to 12 becomes "E X" at 11 to 13
    // with its length unchanged.
    EXPECT_EQ(inside.engine->selectedRange(), Range(11, 3));

    // Two letters grow here: the text goes from 7 to 9 characters, and a caret at the old end has
    // to land on the new end.
    Editor atEnd(u"ext. \u00df\u00df"_s, Range(7, 0));
    ASSERT_TRUE(EditorKeyRules::autoCapitalizeSceneHeaderLines(*atEnd.engine, Range(0, 7)));
    EXPECT_EQ(atEnd.engine->string(), u"EXT. SSSS"_s);
    EXPECT_EQ(atEnd.engine->selectedRange(), Range(9, 0));
}

// The rule removes just the closing bracket after the caret. The opening one stays in the expected
// text, because deleting it is the Backspace's own work and not part of this call. Braces are not
// treated as a pair.
TEST(EditorKeyRules, BackspaceBracketPairs)
{
    const struct {
        QString text;
        Range selection;
        QString expected;
    } cases[] = {
        { u"()"_s, Range(1, 0), u"("_s },
        { u"[]"_s, Range(1, 0), u"["_s },
        { u"{}"_s, Range(1, 0), u"{}"_s },
        { u"()"_s, Range(0, 1), u"()"_s }, // a selection is the platform's alone
        { u"()"_s, Range(2, 0), u"()"_s }, // caret at the end
        { u"()"_s, Range(0, 0), u"()"_s },
    };
    for (const auto& test : cases) {
        Editor editor(test.text, test.selection);
        EditorKeyRules::removeMatchingParenOrBracket(*editor.engine);
        EXPECT_EQ(editor.engine->string(), test.expected) << test.selection.location;
    }
}

// A bullet goes before each selected line, but only when the selection spans several, so a lone
// "a" is refused. A plus sign goes on both sides of the selection, and an opening parenthesis with
// a bare caret has nothing to wrap.
TEST(EditorKeyRules, PairingKeysOnASelection)
{
    const struct {
        QString typed;
        QString text;
        Range selection;
        // True when the rule has handled the character itself; in the rows with false the text
        // must come back untouched.
        bool used;
        QString expected;
    } cases[] = {
        { u"\u2022"_s, u"a\nb"_s, Range(0, 3), true, u"\u2022 a\n\u2022 b"_s },
        { u"\u2022"_s, u"a"_s, Range(0, 1), false, u"a"_s },
        { u"x"_s, u"a"_s, Range(0, 1), false, u"a"_s },
        { u"("_s, u"a"_s, Range(1, 0), false, u"a"_s },
        { u"+"_s, u"a"_s, Range(0, 1), true, u"+a+"_s },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.typed.toStdString());
        Editor editor(test.text, test.selection);
        EXPECT_EQ(EditorKeyRules::wrapSelectionForTypedCharacter(*editor.engine, test.typed), test.used);
        EXPECT_EQ(editor.engine->string(), test.expected);
    }
}

TEST(EditorKeyRules, QuoteResultsApplyOnlyOverOneStraightQuote)
{
    // The straight quotes are at 2, 5 and 8, the letters "ab" at 10 and 11, and the length is 12,
    // so a range at 12 starts past the last character.
    const QString text = u"it's \"so\" ab"_s;
    EXPECT_TRUE(EditorKeyRules::acceptsQuoteResults(text, { Range(2, 1) }));
    EXPECT_TRUE(EditorKeyRules::acceptsQuoteResults(text, { Range(2, 1), Range(5, 1), Range(8, 1) }));
    // One unsuitable range refuses the whole list, although the range at 2 is accepted on its own
    // above.
    EXPECT_FALSE(EditorKeyRules::acceptsQuoteResults(text, { Range(2, 1), Range(10, 2) })) << "two letters";
    EXPECT_FALSE(EditorKeyRules::acceptsQuoteResults(text, { Range(0, 1) }));
    EXPECT_FALSE(EditorKeyRules::acceptsQuoteResults(text, { Range(12, 1) })) << "past the end";
    // With no ranges there is nothing to refuse, so an empty list is accepted.
    EXPECT_TRUE(EditorKeyRules::acceptsQuoteResults(text, {}));
}

TEST(EditorKeyRules, UpperCasingALineIsOneStep)
{
    Editor editor(u"one\nint. stra\u00dfe\nthree"_s, Range(6, 0));
    EditorKeyRules::upperCaseLine(*editor.engine, true);
    EXPECT_EQ(editor.engine->string(), u"one\nINT. STRASSE\n\nthree"_s);
    // The line starts at 4 and grows from 11 to 12 characters; with its own newline and the added
    // one, "three" starts at 4 + 12 + 2 = 18, which is where the caret goes.
    EXPECT_EQ(editor.engine->selectedRange(), Range(18, 0));
    // The capitals and the added newline share one step, and loading the text in EngineEditor has
    // recorded none. The undo must also bring back the sharp s, which lower-casing "SS" could not
    // do.
    EXPECT_EQ(editor.document->undoManager()->stack()->count(), 1);
    editor.document->undoManager()->undo();
    EXPECT_EQ(editor.engine->string(), u"one\nint. stra\u00dfe\nthree"_s);
}

} // namespace EditorKeyRulesTests
