/*
 * Drives a shown text view with synthetic key events and checks the text, the selection, the undo
 * steps and the signals that follow. Each test first sets the user defaults that key handling
 * reads, then builds an editor over a fresh document, so no undo history carries over from one
 * editor to the next. Keys go in through the view, while results are read mostly from the engine
 * and the document, whose change count serves as the number of undo steps. Most editing rules sit
 * in one table, and the remaining tests cover completion, line breaks, the grouping of undo steps
 * and scrolling.
 */
#include "common/Global.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace tw;
using namespace Qt::StringLiterals;

namespace TWTextViewKeysTests {

// A shown, focused editor over a document, in `mode`.
struct KeyEditor {
    // The text goes into the storage before the engine is made over it, and the selection is set
    // last, after showing and focusing are done. Quote substitution is switched off so that typed
    // quotes stay straight; a test that wants curly ones turns it on afterwards.
    KeyEditor(
        const QString& text, Range selection, TWTextView::EditorMode mode = TWTextView::EditorMode::normal)
    {
        InsertionPoint::setFadeDuration(0);
        document->textStorage()->setString(text);
        engine = std::make_unique<TextEngine>(document->textStorage(), document->undoManager());
        view.resize(700, 400);
        view.setEngine(engine.get());
        view.setEditorFont(FontSpec(u"Courier Prime"_s, 12));
        view.setEditorMode(mode);
        view.setAutomaticQuoteSubstitutionEnabled(false);
        view.show();
        // EXPECT, not ASSERT, because the fatal form returns from the function and can't be used
        // in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.activateWindow();
        view.setFocus();
        QApplication::processEvents();
        engine->setSelectedRange(selection);
    }
    QString text() const { return engine->string(); }

    // The order of these members matters: they are destroyed in reverse, so the view goes before
    // the engine it was given, and the engine before the document whose storage and undo manager
    // it uses.
    std::unique_ptr<Document> document = Document::make();
    std::unique_ptr<TextEngine> engine;
    TWTextView view;
};

// Settings the key handling reads, set for one test and put back afterwards.
struct Defaults {
    Defaults(bool capitals, bool completion, bool typewriter = false)
    {
        UserDefaults& defaults = UserDefaults::standard();
        defaults.set(Global::UserDefaults::autocapitalizeSceneHeaders(), capitals);
        defaults.set(Global::UserDefaults::enableAutocompletion(), completion);
        defaults.set(Global::UserDefaults::typewriterScrolling(), typewriter);
    }
    // Removes the keys instead of saving and restoring earlier values, so afterwards they count as
    // unset. Two of these objects in nested scopes would therefore not give the outer one its
    // values back.
    ~Defaults()
    {
        UserDefaults& defaults = UserDefaults::standard();
        defaults.removeObject(Global::UserDefaults::autocapitalizeSceneHeaders());
        defaults.removeObject(Global::UserDefaults::enableAutocompletion());
        defaults.removeObject(Global::UserDefaults::typewriterScrolling());
    }
};

void press(QWidget* view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(view, key, modifiers);
}

// Each character is sent as its own press and release with Key_unknown, so the view can only go by
// the event's text and not by a key code.
void typeText(QWidget* view, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// One row of the table below: the starting text and selection, the keys to send, and the text and
// selection they must leave. The name is printed with a failure.
struct KeyCase {
    const char* name;
    QString text;
    Range selection;
    std::function<void(QWidget*)> keys;
    QString expected;
    Range expectedSelection;
    TWTextView::EditorMode mode = TWTextView::EditorMode::normal;
};

TEST(TWTextViewKeys, KeysEditTheTextAndOneUndoTakesTheEditBack)
{
    const Defaults defaults(true, false);
    // These helpers return closures that hold the key or the text by value, since they run later,
    // once the row's editor exists.
    const auto keys = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [key, modifiers](QWidget* view) { press(view, key, modifiers); };
    };
    const auto typing = [](const QString& text) { return [text](QWidget* view) { typeText(view, text); }; };
    const auto fountain = TWTextView::EditorMode::fountain;
    // Ranges are a start and a length. Wrapping leaves a bare caret just behind the opening mark:
    // "a dog" with (2, 3) becomes "a (dog)" with (3, 0). Removing marks keeps the word selected:
    // "_word_" with (1, 4) becomes "word" with (0, 4). Ctrl-return in "int. house" adds its break
    // at the end of the line, not at the caret, and moves past both breaks to 10 + 2 = 12. In the
    // last row 11 typed characters become 12, because the sharp s turns into SS, and the caret
    // must move with them.
    const KeyCase cases[] = {
        { "shift-return upper-cases the line, no line break", u"int. house"_s, Range(10, 0),
            keys(Qt::Key_Return, Qt::ShiftModifier), u"INT. HOUSE"_s, Range(10, 0) },
        { "ctrl-return upper-cases and breaks the line", u"int. house\nnext"_s, Range(4, 0),
            keys(Qt::Key_Return, Qt::ControlModifier), u"INT. HOUSE\n\nnext"_s, Range(12, 0) },
        { "shift-return never continues a list", u"1. milk"_s, Range(7, 0),
            keys(Qt::Key_Return, Qt::ShiftModifier), u"1. MILK"_s, Range(7, 0) },
        { "( wraps a selection", u"a dog"_s, Range(2, 3), typing(u"("_s), u"a (dog)"_s, Range(3, 0) },
        { "( without a selection types itself", u"a "_s, Range(2, 0), typing(u"("_s), u"a ("_s, Range(3, 0) },
        { "_ removes underscores around the selection", u"_word_"_s, Range(1, 4), typing(u"_"_s), u"word"_s,
            Range(0, 4) },
        { "[ never removes brackets", u"[word]"_s, Range(1, 4), typing(u"["_s), u"[[word]]"_s, Range(2, 0) },
        { "{ wraps", u"x"_s, Range(0, 1), typing(u"{"_s), u"{x}"_s, Range(1, 0) },
        { "double quote wraps", u"x"_s, Range(0, 1), typing(u"\""_s), u"\"x\""_s, Range(1, 0) },
        { "single quote wraps", u"x"_s, Range(0, 1), typing(u"'"_s), u"'x'"_s, Range(1, 0) },
        { "+ removes pluses", u"+x+"_s, Range(1, 1), typing(u"+"_s), u"x"_s, Range(0, 1) },
        { "- on one line replaces it", u"one"_s, Range(0, 3), typing(u"-"_s), u"-"_s, Range(1, 0) },
        { "- on two lines makes a list", u"a\nb"_s, Range(0, 3), typing(u"-"_s), u"- a\n- b"_s, Range(1, 0) },
        { "* on one line wraps it", u"one"_s, Range(0, 3), typing(u"*"_s), u"*one*"_s, Range(1, 0) },
        { "~ prefixes the non-empty lines once", u"a\n\n~b\nc"_s, Range(0, 7), typing(u"~"_s),
            u"~a\n\n~b\n~c"_s, Range(1, 0) },
        { "backspace between parentheses takes both", u"f()"_s, Range(2, 0), keys(Qt::Key_Backspace), u"f"_s,
            Range(1, 0) },
        { "backspace between brackets takes both", u"[]"_s, Range(1, 0), keys(Qt::Key_Backspace), QString(),
            Range(0, 0) },
        { "backspace between braces takes the opening one", u"{}"_s, Range(1, 0), keys(Qt::Key_Backspace),
            u"}"_s, Range(0, 0) },
        { "return continues a numbered list", u"3. Milk\n4. Eggs"_s, Range(7, 0), keys(Qt::Key_Return),
            u"3. Milk\n4. \n5. Eggs"_s, Range(11, 0) },
        { "return on an empty item ends the list", u"- a\n- "_s, Range(6, 0), keys(Qt::Key_Return),
            u"- a\n\n"_s, Range(5, 0) },
        { "tab renumbers the items after an indented one", u"1. a\n2. b\n3. c\n4. d"_s, Range(10, 0),
            keys(Qt::Key_Tab), u"1. a\n2. b\n\t3. c\n3. d"_s, Range(11, 0) },
        { "shift-tab takes the indentation back", u"1. a\n2. b\n\t3. c\n3. d"_s, Range(15, 0),
            keys(Qt::Key_Backtab, Qt::ShiftModifier), u"1. a\n2. b\n3. c\n4. d"_s, Range(14, 0) },
        { "scene heading capitals while typing", u"Action.\n"_s, Range(8, 0), typing(u"ext. house"_s),
            u"Action.\nEXT. HOUSE"_s, Range(18, 0), fountain },
        { "a word that only begins like a heading", u""_s, Range(0, 0), typing(u"exterior."_s),
            u"exterior."_s, Range(9, 0), fountain },
        { "no capitals outside Fountain", u""_s, Range(0, 0), typing(u"ext. house"_s), u"ext. house"_s,
            Range(10, 0) },
        { "capitals that grow keep the caret at the end", u"int. stra\u00df"_s, Range(10, 0), typing(u"e"_s),
            u"INT. STRASSE"_s, Range(12, 0), fountain },
    };
    for (const KeyCase& test : cases) {
        SCOPED_TRACE(test.name);
        KeyEditor editor(test.text, test.selection, test.mode);
        test.keys(&editor.view);
        EXPECT_EQ(editor.text(), test.expected);
        EXPECT_EQ(editor.engine->selectedRange(), test.expectedSelection);
        // The widget's own cursor has to agree with the engine: its moving end sits at the end of
        // the expected range, at 4 for (0, 4).
        EXPECT_EQ(editor.view.textCursor().position(), test.expectedSelection.end());
        // A single undo must bring back the starting text, even in rows that type many characters,
        // such as "ext. house" with its capitals. A change count of 0 shows that no further step
        // remains.
        press(&editor.view, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(editor.text(), test.text) << "one undo";
        EXPECT_EQ(editor.document->textStorage()->string(), test.text);
        EXPECT_EQ(editor.document->changeCount(), 0);
    }
}

// Completion is switched on here, so a count of 0 means that the keys didn't ask for it, not that
// the setting held it back.
TEST(TWTextViewKeys, NavigationNeverCompletesOrWraps)
{
    const Defaults defaults(true, true);
    KeyEditor editor(u"one two\nthree\n"_s, Range(4, 3));
    QSignalSpy completions(&editor.view, &TWTextView::autocompleteRequested);
    const Qt::Key navigation[] = { Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home,
        Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown };
    for (const Qt::Key key : navigation) {
        SCOPED_TRACE(int(key));
        // Each key moves or drops the selection, so "two" is selected again before the next one;
        // otherwise later keys would not be tried on a selection.
        editor.engine->setSelectedRange(Range(4, 3));
        press(&editor.view, key);
        press(&editor.view, key, Qt::ShiftModifier);
        EXPECT_EQ(editor.text(), u"one two\nthree\n"_s);
        EXPECT_EQ(completions.count(), 0);
        EXPECT_TRUE(editor.view.suppressAutocomplete());
    }
    // Position 13 is the end of "three", before its line break: 8 characters for the first line
    // and its break, then 5.
    editor.engine->setSelectedRange(Range(13, 0));
    typeText(&editor.view, u"s"_s);
    EXPECT_EQ(completions.count(), 1) << "a typed letter offers completion";
    // "threes" calls for no list, so the trigger suppresses completion again.
    EXPECT_TRUE(editor.view.suppressAutocomplete());
    press(&editor.view, Qt::Key_Backspace);
    EXPECT_EQ(completions.count(), 1);
    EXPECT_TRUE(editor.view.suppressAutocomplete());
    // Moves away from the word just edited, so that the forward deletion takes the "o" of "one".
    editor.engine->setSelectedRange(Range(0, 0));
    press(&editor.view, Qt::Key_Delete);
    EXPECT_EQ(editor.text(), u"ne two\nthree\n"_s);
    EXPECT_EQ(completions.count(), 1) << "nor does a forward deletion";

    // Created only now, so that it counts the reload requested by Return and none from the edits
    // above.
    QSignalSpy reloads(&editor.view, &TWTextView::screenplayReloadRequested);
    press(&editor.view, Qt::Key_Return);
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_EQ(completions.count(), 1) << "Return never offers completion";
}

TEST(TWTextViewKeys, EveryReturnBreaksTheLineEvenOnAnEmptyParagraph)
{
    const Defaults defaults(false, false);
    // Both modes must give the same text. Two Returns after "FADE IN:" leave one empty line, and
    // the three keys after the heading each add a break, the keypad's Enter included.
    for (const auto mode : { TWTextView::EditorMode::normal, TWTextView::EditorMode::fountain }) {
        KeyEditor editor(u"FADE IN:"_s, Range(8, 0), mode);
        press(&editor.view, Qt::Key_Return);
        press(&editor.view, Qt::Key_Return);
        QTest::keyClicks(&editor.view, u"EXT. GARDEN"_s);
        press(&editor.view, Qt::Key_Return);
        press(&editor.view, Qt::Key_Return);
        press(&editor.view, Qt::Key_Enter);
        EXPECT_EQ(editor.text(), u"FADE IN:\n\nEXT. GARDEN\n\n\n"_s);
    }
}

// Three steps come out of this: " More", then the line break together with "Next", then the "x"
// typed after Left. Return thus opens a new step which the following letters join, and the caret
// movement closes it.
TEST(TWTextViewKeys, TypingIsOneUndoStepUntilTheCaretMoves)
{
    const Defaults defaults(false, false);
    KeyEditor editor(u"Action."_s, Range(7, 0));
    QTest::keyClicks(&editor.view, u" More"_s);
    press(&editor.view, Qt::Key_Return);
    QTest::keyClicks(&editor.view, u"Next"_s);
    press(&editor.view, Qt::Key_Left);
    QTest::keyClicks(&editor.view, u"x"_s);
    EXPECT_EQ(editor.text(), u"Action. More\nNexxt"_s);
    EXPECT_EQ(editor.document->changeCount(), 3);
    const QString history[] = { u"Action."_s, u"Action. More"_s, u"Action. More\nNext"_s };
    // The index is both the number of steps left and the place in the history: the first undo
    // leaves 2 steps and "Next" whole, the last leaves 0 and the starting text.
    for (int step = 2; step >= 0; --step) {
        press(&editor.view, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(editor.text(), history[step]);
        EXPECT_EQ(editor.document->changeCount(), step);
    }
}

// Typing on both sides of the paste must not merge with it: "abc", "XYZ" and "d" make three steps,
// so two undos take back the "d" and the paste and leave "abc".
TEST(TWTextViewKeys, APasteIsAStepOfItsOwn)
{
    const Defaults defaults(false, false);
    KeyEditor editor(QString(), Range(0, 0));
    QApplication::clipboard()->setText(u"XYZ"_s);
    QTest::keyClicks(&editor.view, u"abc"_s);
    press(&editor.view, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(&editor.view, u"d"_s);
    EXPECT_EQ(editor.text(), u"abcXYZd"_s);
    EXPECT_EQ(editor.document->changeCount(), 3);
    press(&editor.view, Qt::Key_Z, Qt::ControlModifier);
    press(&editor.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.text(), u"abc"_s);
}

TEST(TWTextViewKeys, BackspacesInARowAreOneStep)
{
    const Defaults defaults(false, false);
    // The caret stands at 8, just before the closing parenthesis. Three backspaces take "o", "w"
    // and "t" and leave it between the two parentheses, where the next backspace removes both.
    KeyEditor editor(u"one (two)"_s, Range(8, 0));
    for (int key = 0; key < 3; ++key)
        press(&editor.view, Qt::Key_Backspace);
    EXPECT_EQ(editor.text(), u"one ()"_s);
    EXPECT_EQ(editor.document->changeCount(), 1);
    press(&editor.view, Qt::Key_Backspace); // the empty pair goes in a step of its own
    EXPECT_EQ(editor.text(), u"one "_s);
    EXPECT_EQ(editor.document->changeCount(), 2);
    press(&editor.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.text(), u"one ()"_s);
    press(&editor.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.text(), u"one (two)"_s);
}

TEST(TWTextViewKeys, SmartQuotesAreOneStepWithTheKey)
{
    const Defaults defaults(false, false);
    KeyEditor editor(QString(), Range(0, 0));
    // Has to come after the constructor, which switches substitution off.
    editor.view.setAutomaticQuoteSubstitutionEnabled(true);
    typeText(&editor.view, u"say \"hi\""_s);
    EXPECT_EQ(editor.text(), u"say \u201chi\u201d"_s);
    // Eight keys and two replaced quotes count as one change, so a substitution neither adds a
    // step nor splits the typing around it.
    EXPECT_EQ(editor.document->changeCount(), 1);
    press(&editor.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.text(), QString());
}

TEST(TWTextViewKeys, TypewriterScrollingKeepsTheCaretLineInTheMiddle)
{
    const Defaults defaults(false, false, true);
    // 200 short lines are far more than a view 400 pixels high can show, so there is room to
    // scroll on both sides of the caret used below.
    QString text;
    for (int line = 0; line < 200; ++line)
        text += u"Line %1\n"_s.arg(line);
    KeyEditor editor(text, Range(0, 0));
    const int middle = editor.view.viewport()->height() / 2;

    typeText(&editor.view, u"x"_s);
    EXPECT_EQ(editor.view.verticalScrollBar()->value(), 0) << "above the middle nothing scrolls";

    const qsizetype below = text.indexOf(u"Line 60"_s);
    editor.engine->setSelectedRange(Range(below, 0));
    // Scrolls to a place where the caret is on screen but in the lower half. The assertion below
    // makes sure of that, as otherwise the key would have nothing to correct.
    editor.view.verticalScrollBar()->setValue(40);
    QApplication::processEvents();
    ASSERT_GT(editor.view.cursorRect().bottom(), middle);
    typeText(&editor.view, u"x"_s);
    QApplication::processEvents();
    // One caret height of tolerance, because the scroll bar moves by whole lines and can't always
    // put the caret's centre exactly on the middle.
    EXPECT_LE(std::abs(editor.view.cursorRect().center().y() - middle), editor.view.cursorRect().height());
}

} // namespace TWTextViewKeysTests
