/*
 * Plays single key strokes through the dispatcher and checks which rule took each one, what it did
 * to the text and selection, and which outward effects it asked for and in what order. The
 * dispatcher gets the stroke, a context of settings, the engine and a target for everything the
 * view would do. FakeView is that target: it edits the engine's document for the keys handed back
 * to it and writes the other requests into a list. Text and selection are therefore read from the
 * engine, and sounds, zoom and list keys from the view's calls.
 */
#include "text/model/EditorKeyDispatch.h"
#include "documents/Document.h"
#include "platform/UndoManager.h"
#include "text/model/TextEngine.h"

#include "EngineEditor.h"

#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>

using namespace tw;
using namespace Qt::StringLiterals;

namespace EditorKeyDispatchTests {

using Rule = EditorKeyDispatch::Rule;
using Context = EditorKeyDispatch::Context;

// The view's side of the road without a widget: the text control's own keys are played on the
// engine's document through a text cursor, as the view's control does; the outward effects
// (list, zoom, signals, sounds) are written down in the order they come.
struct FakeView : EditorKeyDispatch::Target {
    FakeView(TextEngine& textEngine, bool isReadOnly)
        : engine(textEngine)
        , readOnly(isReadOnly)
    {
    }

    void completionList(CompletionListKey key) override
    {
        // Indexed by the enum's value, so the names must stand in the order of CompletionListKey;
        // a value added in the middle shifts the names behind it.
        static const char* const names[] = { "none", "moveUp", "moveDown", "pageUp", "pageDown", "acceptTab",
            "acceptReturn", "cancel", "acceptRight", "dismiss" };
        calls.append(u"list:"_s + QLatin1StringView(names[int(key)]));
    }
    void narrowCompletionList() override { calls.append(u"narrow"_s); }
    void magnify(int steps) override { calls.append(u"zoom:%1"_s.arg(steps)); }
    void platformKey(const KeyStroke& stroke) override
    {
        // A read-only view changes nothing here, though the dispatcher may still report the key as
        // typing. The Ctrl test matters because key() gives shortcuts the text of their letter:
        // without it, Ctrl-V over the selected "x" would replace it with a "v".
        if (readOnly || stroke.modifiers.testFlag(Qt::ControlModifier))
            return;
        QTextCursor cursor = selection();
        switch (stroke.key) {
        case Qt::Key_Backspace:
            cursor.deletePreviousChar();
            break;
        case Qt::Key_Delete:
            cursor.deleteChar();
            break;
        case Qt::Key_Left:
            // With a selection the arrow only collapses it to the near edge; without one the caret
            // moves by a character.
            if (cursor.hasSelection())
                cursor.setPosition(cursor.selectionStart());
            else
                cursor.movePosition(QTextCursor::Left);
            break;
        case Qt::Key_Right:
            if (cursor.hasSelection())
                cursor.setPosition(cursor.selectionEnd());
            else
                cursor.movePosition(QTextCursor::Right);
            break;
        default:
            // Text from the space upwards is inserted, over the selection if there is one. Tab
            // carries a control character and so needs its own branch, while Escape, the function
            // keys and lone modifiers fall through and type nothing. Delete's text, 0x7F, would
            // pass this test, but its own case has already taken it.
            if (!stroke.text.isEmpty() && stroke.text.front().unicode() >= 0x20)
                cursor.insertText(stroke.text);
            else if (stroke.key == Qt::Key_Tab)
                cursor.insertText(u"\t"_s);
            break;
        }
        select(cursor);
    }
    // Return carries "\r", which platformKey would not insert, so line breaks arrive here. There
    // is no read-only guard: the read-only Shift-Return case expects unchanged text, so the
    // dispatcher must not make this call then.
    void breakLine() override
    {
        QTextCursor cursor = selection();
        cursor.insertBlock();
        select(cursor);
    }
    // This and scrollAfterTyping are left out of the record, so the expected call strings say
    // nothing about them.
    void setSuppressAutocomplete(bool) override { }
    void requestScreenplayReload() override { calls.append(u"reload"_s); }
    void requestAutocomplete() override { calls.append(u"complete"_s); }
    void scrollAfterTyping() override { }
    void playKeySound(const KeyStroke&) override { calls.append(u"sound"_s); }

    // Rebuilds a cursor from the engine's selection each time, as the engine holds the only copy
    // of it. The anchor goes to the start of the range and the caret to its end.
    QTextCursor selection() const
    {
        const Range range = engine.selectedRange();
        QTextCursor cursor(engine.document());
        cursor.setPosition(int(range.location));
        cursor.setPosition(int(range.end()), QTextCursor::KeepAnchor);
        return cursor;
    }
    // Hands the cursor's selection back after an edit; without this the engine's range would not
    // follow the cursor. Start and length are stored, so which end held the caret is lost.
    void select(const QTextCursor& cursor)
    {
        engine.setSelectedRange(
            Range(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()));
    }

    // Borrowed, not owned: the tests declare the editor before the view so that the engine
    // outlives it.
    TextEngine& engine;
    bool readOnly;
    QStringList calls;
};

// A key as a keyboard sends it: named keys with the control characters Qt gives them, Ctrl
// keys with the text of their letter.
KeyStroke key(Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QString text;
    switch (code) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        text = u"\r"_s;
        break;
    case Qt::Key_Tab:
        text = u"\t"_s;
        break;
    case Qt::Key_Backspace:
        text = u"\b"_s;
        break;
    case Qt::Key_Delete:
        text = u"\x7f"_s;
        break;
    case Qt::Key_Escape:
        text = u"\x1b"_s;
        break;
    default:
        // Printable ASCII keys have their character's code as key code, so the text can be taken
        // from it: Key_V gives "v" and Key_Equal gives "=". Arrows, function keys and Backtab have
        // codes far above this range and get no text. Shift does not raise the letter; use typed()
        // where the exact character matters.
        if (code >= Qt::Key_Space && code <= Qt::Key_AsciiTilde)
            text = QChar(char16_t(code)).toLower();
        break;
    }
    return KeyStroke { code, modifiers, text };
}

// A typed character.
KeyStroke typed(char16_t c)
{
    // Qt's letter keys carry the upper-case code, so 'h' becomes Key_H with the text "h"; a
    // character without case, such as '(', keeps its own code.
    return KeyStroke { int(QChar(c).toUpper().unicode()), Qt::NoModifier, QString(QChar(c)) };
}

// One stroke with its starting state and everything it should lead to. The selections count from
// the start of the text, and a length of 0 is a caret.
struct KeyCase {
    const char* name;
    QString text;
    Range selection;
    KeyStroke stroke;
    Context context;
    QString expected;
    Range expectedSelection;
    Rule rule;
    // The outward effects in order, separated by spaces.
    QString calls;
};

// Each rule, and cases where two rules could take the key and the earlier one wins. Every key
// is at most one undo step, which gives the text back.
TEST(EditorKeyDispatch, KeysMeetTheirRuleInOrder)
{
    // Each context names only the settings it turns on; the rest keep their defaults. The last two
    // differ from screenplay by one setting each, the capitals or Fountain itself, to show that
    // scene-heading capitals need both.
    const Context plain;
    const Context list { .completionListShown = true };
    const Context completing { .completionListShown = true, .autocompletion = true };
    const Context readOnly { .readOnly = true };
    const Context smart { .smartQuotes = true };
    const Context screenplay { .fountain = true, .capitalizeSceneHeadings = true, .autocompletion = true };
    const Context screenplayNoCapitals { .fountain = true, .autocompletion = true };
    const Context proseWithCapitals { .capitalizeSceneHeadings = true, .autocompletion = true };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;

    const KeyCase cases[] = {
        // The completion list sees its keys first.
        { "the list takes Tab before the indent", u"1. JO"_s, Range(5, 0), key(Qt::Key_Tab), list, u"1. JO"_s,
            Range(5, 0), Rule::completionList, u"list:acceptTab"_s },
        { "the list takes Return before the list rule", u"1. JO"_s, Range(5, 0), key(Qt::Key_Return), list,
            u"1. JO"_s, Range(5, 0), Rule::completionList, u"list:acceptReturn"_s },
        { "the list takes Escape", u"JO"_s, Range(2, 0), key(Qt::Key_Escape), list, u"JO"_s, Range(2, 0),
            Rule::completionList, u"list:cancel"_s },
        { "the list takes the arrows up and down", u"JO"_s, Range(2, 0), key(Qt::Key_Down), list, u"JO"_s,
            Range(2, 0), Rule::completionList, u"list:moveDown"_s },
        { "a letter goes through the open list and narrows it", u"JO"_s, Range(2, 0), typed(u'h'), completing,
            u"JOh"_s, Range(3, 0), Rule::typing, u"complete sound narrow"_s },
        { "Backspace goes through the open list and narrows it", u"JO"_s, Range(2, 0), key(Qt::Key_Backspace),
            list, u"J"_s, Range(1, 0), Rule::deleteBackward, u"narrow"_s },
        { "Right closes the list, then moves the caret", u"JO x"_s, Range(2, 0), key(Qt::Key_Right), list,
            u"JO x"_s, Range(3, 0), Rule::typing, u"list:acceptRight sound"_s },
        { "a shortcut closes the list, then zooms", u"x"_s, Range(1, 0), key(Qt::Key_Equal, ctrl), list,
            u"x"_s, Range(1, 0), Rule::magnification, u"list:dismiss zoom:1"_s },
        { "a modifier alone leaves the list open", u"JO"_s, Range(2, 0),
            KeyStroke { Qt::Key_Shift, shift, {} }, list, u"JO"_s, Range(2, 0), Rule::platform, u"narrow"_s },

        // Zoom, undo and the platform's own keys: no sound.
        { "ctrl-minus zooms out", u"x"_s, Range(1, 0), key(Qt::Key_Minus, ctrl), plain, u"x"_s, Range(1, 0),
            Rule::magnification, u"zoom:-1"_s },
        { "ctrl-plus zooms in", u"x"_s, Range(1, 0), key(Qt::Key_Plus, ctrl), plain, u"x"_s, Range(1, 0),
            Rule::magnification, u"zoom:1"_s },
        { "ctrl-alt-= is a shortcut, not a zoom", u"x"_s, Range(1, 0),
            key(Qt::Key_Equal, ctrl | Qt::AltModifier), plain, u"x"_s, Range(1, 0), Rule::platform,
            QString() },
        { "the undo binding with nothing to undo", u"x"_s, Range(1, 0),
            KeyStroke { Qt::Key_Z, ctrl, u"\x1a"_s, KeyStroke::Binding::undo }, plain, u"x"_s, Range(1, 0),
            Rule::undo, QString() },
        { "a ctrl shortcut is the platform's", u"x"_s, Range(0, 1), key(Qt::Key_V, ctrl), plain, u"x"_s,
            Range(0, 1), Rule::platform, QString() },
        { "ctrl with a pairing character is a shortcut", u"x"_s, Range(0, 1), key(Qt::Key_ParenLeft, ctrl),
            plain, u"x"_s, Range(0, 1), Rule::platform, QString() },
        // Escape and the function keys type nothing but sound like a typed key; a modifier alone
        // and a shortcut stay silent.
        { "Escape is the platform's and sounds", u"x"_s, Range(1, 0), key(Qt::Key_Escape), plain, u"x"_s,
            Range(1, 0), Rule::platform, u"sound"_s },
        { "F5 is the platform's and sounds", u"x"_s, Range(1, 0), key(Qt::Key_F5), plain, u"x"_s, Range(1, 0),
            Rule::platform, u"sound"_s },
        { "shift-F12 sounds", u"x"_s, Range(1, 0), key(Qt::Key_F12, shift), plain, u"x"_s, Range(1, 0),
            Rule::platform, u"sound"_s },
        { "Escape in read-only text sounds", u"x"_s, Range(1, 0), key(Qt::Key_Escape), readOnly, u"x"_s,
            Range(1, 0), Rule::platform, u"sound"_s },
        { "ctrl-F5 is a silent shortcut", u"x"_s, Range(1, 0), key(Qt::Key_F5, ctrl), plain, u"x"_s,
            Range(1, 0), Rule::platform, QString() },
        { "shift alone is silent", u"x"_s, Range(1, 0), KeyStroke { Qt::Key_Shift, shift, {} }, plain, u"x"_s,
            Range(1, 0), Rule::platform, QString() },

        // Backspace: no sound, never completion.
        { "backspace between parentheses takes both", u"f()"_s, Range(2, 0), key(Qt::Key_Backspace), plain,
            u"f"_s, Range(1, 0), Rule::deleteBackward, QString() },
        { "backspace between brackets takes both", u"[]"_s, Range(1, 0), key(Qt::Key_Backspace), plain,
            QString(), Range(0, 0), Rule::deleteBackward, QString() },
        { "backspace between braces takes the opening one", u"{}"_s, Range(1, 0), key(Qt::Key_Backspace),
            plain, u"}"_s, Range(0, 0), Rule::deleteBackward, QString() },
        { "backspace elsewhere", u"ab"_s, Range(2, 0), key(Qt::Key_Backspace), plain, u"a"_s, Range(1, 0),
            Rule::deleteBackward, QString() },
        { "backspace in read-only text leaves the pair", u"()"_s, Range(1, 0), key(Qt::Key_Backspace),
            readOnly, u"()"_s, Range(1, 0), Rule::deleteBackward, QString() },

        // Line capitals come before the list rule; ctrl-return is no shortcut.
        { "shift-return upper-cases the line", u"int. house"_s, Range(10, 0), key(Qt::Key_Return, shift),
            plain, u"INT. HOUSE"_s, Range(10, 0), Rule::upperCaseLine, u"sound"_s },
        { "ctrl-return upper-cases and breaks the line", u"int. house\nnext"_s, Range(4, 0),
            key(Qt::Key_Return, ctrl), plain, u"INT. HOUSE\n\nnext"_s, Range(12, 0), Rule::upperCaseLine,
            u"sound"_s },
        { "shift-return never continues a list", u"1. milk"_s, Range(7, 0), key(Qt::Key_Return, shift), plain,
            u"1. MILK"_s, Range(7, 0), Rule::upperCaseLine, u"sound"_s },
        { "shift-return in read-only text reaches the list rule", u"int. house"_s, Range(10, 0),
            key(Qt::Key_Return, shift), readOnly, u"int. house"_s, Range(10, 0), Rule::typing,
            u"reload sound"_s },

        // Pairing and list conversion of a selection.
        { "( wraps a selection", u"a dog"_s, Range(2, 3), typed(u'('), plain, u"a (dog)"_s, Range(3, 0),
            Rule::wrapSelection, u"sound"_s },
        { "( without a selection is typed", u"a "_s, Range(2, 0), typed(u'('), plain, u"a ("_s, Range(3, 0),
            Rule::typing, u"sound"_s },
        { "a quote wraps a selection before any smart quote", u"x"_s, Range(0, 1), typed(u'"'), smart,
            u"\"x\""_s, Range(1, 0), Rule::wrapSelection, u"sound"_s },
        { "- on two lines makes a list", u"a\nb"_s, Range(0, 3), typed(u'-'), plain, u"- a\n- b"_s,
            Range(1, 0), Rule::wrapSelection, u"sound"_s },
        { "- on one line is declined and typed over it", u"one"_s, Range(0, 3), typed(u'-'), plain, u"-"_s,
            Range(1, 0), Rule::typing, u"sound"_s },
        { "~ prefixes the lines", u"a\nb"_s, Range(0, 3), typed(u'~'), plain, u"~a\n~b"_s, Range(1, 0),
            Rule::wrapSelection, u"sound"_s },
        { "read-only text is never wrapped", u"a dog"_s, Range(2, 3), typed(u'('), readOnly, u"a dog"_s,
            Range(2, 3), Rule::typing, u"sound"_s },

        // Return and lists: the completion lists reload first; no completion after a Return.
        { "return continues a numbered list", u"3. Milk\n4. Eggs"_s, Range(7, 0), key(Qt::Key_Return),
            screenplay, u"3. Milk\n4. \n5. Eggs"_s, Range(11, 0), Rule::continueList, u"reload sound"_s },
        { "return on an empty item ends the list", u"- a\n- "_s, Range(6, 0), key(Qt::Key_Return), plain,
            u"- a\n\n"_s, Range(5, 0), Rule::continueList, u"reload sound"_s },
        { "return elsewhere breaks the line", u"ab"_s, Range(1, 0), key(Qt::Key_Return), screenplay,
            u"a\nb"_s, Range(2, 0), Rule::typing, u"reload sound"_s },
        { "enter breaks the line without a reload", u"ab"_s, Range(1, 0), key(Qt::Key_Enter), screenplay,
            u"a\nb"_s, Range(2, 0), Rule::typing, u"sound"_s },

        // Tab and Shift-Tab.
        { "tab renumbers the items after an indented one", u"1. a\n2. b\n3. c\n4. d"_s, Range(10, 0),
            key(Qt::Key_Tab), plain, u"1. a\n2. b\n\t3. c\n3. d"_s, Range(11, 0), Rule::indent, u"sound"_s },
        { "shift-tab takes the indentation back", u"1. a\n2. b\n\t3. c\n3. d"_s, Range(15, 0),
            key(Qt::Key_Backtab, shift), plain, u"1. a\n2. b\n3. c\n4. d"_s, Range(14, 0), Rule::outdent,
            u"sound"_s },
        { "tab with shift is a back-tab", u"\tx"_s, Range(2, 0), key(Qt::Key_Tab, shift), plain, u"x"_s,
            Range(1, 0), Rule::outdent, u"sound"_s },
        { "tab over a selection is no pairing key", u"ab"_s, Range(0, 2), key(Qt::Key_Tab), plain, u"\t"_s,
            Range(1, 0), Rule::indent, u"sound"_s },

        // Typing: completion after characters only; smart quotes; scene-heading capitals.
        { "delete is typing without completion", u"ab"_s, Range(0, 0), key(Qt::Key_Delete), screenplay,
            u"b"_s, Range(0, 0), Rule::typing, u"sound"_s },
        { "an arrow moves without completion", u"ab"_s, Range(0, 0), key(Qt::Key_Right), screenplay, u"ab"_s,
            Range(1, 0), Rule::typing, u"sound"_s },
        { "a quote after a space opens", u"say "_s, Range(4, 0), typed(u'"'), smart, u"say \u201c"_s,
            Range(5, 0), Rule::typing, u"sound"_s },
        { "a quote after a letter closes", u"hi"_s, Range(2, 0), typed(u'"'), smart, u"hi\u201d"_s,
            Range(3, 0), Rule::typing, u"sound"_s },
        { "an apostrophe in a word", u"it"_s, Range(2, 0), typed(u'\''), smart, u"it\u2019"_s, Range(3, 0),
            Rule::typing, u"sound"_s },
        { "a single quote at the start opens", QString(), Range(0, 0), typed(u'\''), smart, u"\u2018"_s,
            Range(1, 0), Rule::typing, u"sound"_s },
        { "a quote after a dash opens", u"a-"_s, Range(2, 0), typed(u'"'), smart, u"a-\u201c"_s, Range(3, 0),
            Rule::typing, u"sound"_s },
        { "quotes stay straight with smart quotes off", u"say "_s, Range(4, 0), typed(u'"'), plain,
            u"say \""_s, Range(5, 0), Rule::typing, u"sound"_s },
        { "scene heading capitals while typing", u"Action.\next"_s, Range(11, 0), typed(u'.'), screenplay,
            u"Action.\nEXT."_s, Range(12, 0), Rule::typing, u"complete sound"_s },
        { "capitals that grow keep the caret at the end", u"int. stra\u00df"_s, Range(10, 0), typed(u'e'),
            screenplay, u"INT. STRASSE"_s, Range(12, 0), Rule::typing, u"complete sound"_s },
        { "no capitals with the setting off", u"ext"_s, Range(3, 0), typed(u'.'), screenplayNoCapitals,
            u"ext."_s, Range(4, 0), Rule::typing, u"complete sound"_s },
        { "no capitals outside Fountain", u"ext"_s, Range(3, 0), typed(u'.'), proseWithCapitals, u"ext."_s,
            Range(4, 0), Rule::typing, u"complete sound"_s },
    };
    for (const KeyCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh editor for each row, so no text, selection or undo step carries over to the
        // next.
        EngineEditor editor(test.text, test.selection);
        // The read-only setting goes to the view as well as the dispatcher, as both have to hold
        // edits back.
        FakeView view(*editor.engine, test.context.readOnly);
        const Rule rule = EditorKeyDispatch::dispatch(test.stroke, test.context, editor.engine.get(), view);
        // Compared as numbers, which a failure message can print readably.
        EXPECT_EQ(int(rule), int(test.rule));
        EXPECT_EQ(editor.text(), test.expected);
        EXPECT_EQ(editor.engine->selectedRange(), test.expectedSelection);
        EXPECT_EQ(view.calls.join(u' '), test.calls);
        // Not exactly one, since rows that only move the caret, zoom or refuse an edit leave no
        // step. A row with several changes, such as an inserted tab and renumbered items, must
        // still fit into one.
        EXPECT_LE(editor.steps(), 1);
        editor.undo();
        EXPECT_EQ(editor.text(), test.text) << "one undo";
    }
}

TEST(EditorKeyDispatch, UndoAndRedoBindingsGoToTheEngine)
{
    EngineEditor editor(u"ab"_s, Range(2, 0));
    FakeView view(*editor.engine, false);
    const Context plain;
    // Leaves a step on the undo stack for the bindings below to take back and restore.
    EditorKeyDispatch::dispatch(typed(u'c'), plain, editor.engine.get(), view);
    ASSERT_EQ(editor.text(), u"abc"_s);
    // Both strokes have the same key and the same control character as text; besides Shift it is
    // the binding that sets them apart, and it names the action.
    const KeyStroke undo { Qt::Key_Z, Qt::ControlModifier, u"\x1a"_s, KeyStroke::Binding::undo };
    const KeyStroke redo { Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, u"\x1a"_s,
        KeyStroke::Binding::redo };
    EXPECT_EQ(EditorKeyDispatch::dispatch(undo, plain, editor.engine.get(), view), Rule::undo);
    EXPECT_EQ(editor.text(), u"ab"_s);
    EXPECT_EQ(EditorKeyDispatch::dispatch(redo, plain, editor.engine.get(), view), Rule::redo);
    EXPECT_EQ(editor.text(), u"abc"_s);
}

TEST(EditorKeyDispatch, WithoutAnEngineTheListAndZoomStillComeFirst)
{
    // FakeView's own platformKey would edit through its engine, so it is replaced by one that only
    // notes the call.
    struct Recorder : FakeView {
        using FakeView::FakeView;
        void platformKey(const KeyStroke&) override { calls.append(u"platform"_s); }
    };
    // Only there to satisfy the view's reference to an engine; the dispatcher itself is given a
    // null one.
    EngineEditor unused(QString(), Range(0, 0));
    Recorder view(*unused.engine, false);
    // Both strokes use this same context, so the list counts as shown for the second one too,
    // although the first has asked for it to be dismissed: the caller has to keep the context up
    // to date.
    const Context list { .completionListShown = true };
    EXPECT_EQ(EditorKeyDispatch::dispatch(key(Qt::Key_Minus, Qt::ControlModifier), list, nullptr, view),
        Rule::magnification);
    EXPECT_EQ(EditorKeyDispatch::dispatch(typed(u'x'), list, nullptr, view), Rule::withoutEngine);
    // The first two calls come from Ctrl-minus, the last two from "x": without an engine the
    // letter goes straight to the platform, with no completion and no sound, and the list is
    // narrowed only after that.
    EXPECT_EQ(view.calls.join(u' '), u"list:dismiss zoom:-1 platform narrow"_s);
}

} // namespace EditorKeyDispatchTests
