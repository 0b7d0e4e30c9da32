#include "text/model/EditorKeyDispatch.h"

#include "platform/UndoManager.h"
#include "text/model/EditStep.h"
#include "text/model/EditorKeyRules.h"
#include "text/model/ListEditing.h"
#include "text/model/TextEngine.h"
#include "text/model/TextViewHelpers.h"

namespace tw {

namespace {

namespace KeyCode {
constexpr char16_t enter = 3;
constexpr char16_t tab = 9;
constexpr char16_t formFeed = 12;
constexpr char16_t carriageReturn = 13;
constexpr char16_t backTab = 0x19;
constexpr char16_t deleteBackward = 127;
constexpr char16_t upArrow = 0xF700;
constexpr char16_t downArrow = 0xF701;
constexpr char16_t leftArrow = 0xF702;
constexpr char16_t rightArrow = 0xF703;
constexpr char16_t deleteForward = 0xF728;
constexpr char16_t home = 0xF729;
constexpr char16_t end = 0xF72B;
constexpr char16_t pageUp = 0xF72C;
constexpr char16_t pageDown = 0xF72D;
} // namespace KeyCode

bool isNavigationOrDeletion(char16_t code)
{
    switch (code) {
    case KeyCode::upArrow:
    case KeyCode::downArrow:
    case KeyCode::leftArrow:
    case KeyCode::rightArrow:
    case KeyCode::home:
    case KeyCode::end:
    case KeyCode::pageUp:
    case KeyCode::pageDown:
    case KeyCode::deleteBackward:
    case KeyCode::deleteForward:
        return true;
    default:
        return false;
    }
}

// Keys the text control gives no character of its own that still sound as a typed key:
// Escape and the function keys (only the navigation keys, Backspace and modifiers are silent).
bool soundsWithoutCharacter(int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Insert:
    case Qt::Key_Pause:
    case Qt::Key_Print:
    case Qt::Key_SysReq:
    case Qt::Key_Clear:
    case Qt::Key_Help:
    case Qt::Key_Menu:
        return true;
    default:
        return key >= Qt::Key_F1 && key <= Qt::Key_F35;
    }
}

// Ctrl with "+" or "=" zooms in, with "-" out; Alt makes it another key. 0 for any other key.
int magnificationSteps(const KeyStroke& stroke)
{
    if (!stroke.modifiers.testFlag(Qt::ControlModifier) || stroke.modifiers.testFlag(Qt::AltModifier))
        return 0;
    switch (stroke.key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return 1;
    case Qt::Key_Minus:
        return -1;
    default:
        return 0;
    }
}

// The key's own handling by the text control, as a typed key: its characters join the typing
// run, a straight quote it typed may become a curly one, and the paragraph formats it changed
// are applied before the next rule looks at the text.
void typeKey(const KeyStroke& stroke, const QString& typed, const EditorKeyDispatch::Context& context,
    TextEngine& engine, EditorKeyDispatch::Target& target)
{
    engine.setUserTyping(true);
    const bool plainReturn = (stroke.key == Qt::Key_Return || stroke.key == Qt::Key_Enter)
        && !(stroke.modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (plainReturn && !context.readOnly)
        target.breakLine();
    else
        target.platformKey(stroke);
    if (context.smartQuotes && !context.readOnly && !typed.isEmpty())
        EditorKeyRules::substituteSmartQuote(engine, typed);
    engine.setUserTyping(false);
    engine.applyPendingParagraphStyles();
}

// Line capitals on Shift- and Ctrl-Return, pairing around a selection, and the closing bracket
// of an empty pair before Backspace; true when the key was used up. Read-only text is left
// alone.
bool applyKeyRules(const QString& typed, char16_t code, Qt::KeyboardModifiers modifiers,
    const EditorKeyDispatch::Context& context, TextEngine& engine)
{
    if (context.readOnly)
        return false;
    if (code == KeyCode::carriageReturn
        && (modifiers.testFlag(Qt::ShiftModifier) || modifiers.testFlag(Qt::ControlModifier))) {
        EditorKeyRules::upperCaseLine(engine, modifiers.testFlag(Qt::ControlModifier));
        engine.applyPendingParagraphStyles();
        return true;
    }
    if (code == KeyCode::deleteBackward) {
        EditorKeyRules::removeMatchingParenOrBracket(engine);
        return false;
    }
    const bool handled = EditorKeyRules::wrapSelectionForTypedCharacter(engine, typed);
    engine.applyPendingParagraphStyles();
    return handled;
}

// The road from rule 4 on, for a key the list and the zoom left alone.
EditorKeyDispatch::Rule dispatchToText(const KeyStroke& stroke, const EditorKeyDispatch::Context& context,
    TextEngine* engine, EditorKeyDispatch::Target& target)
{
    using Rule = EditorKeyDispatch::Rule;
    if (!engine) {
        target.platformKey(stroke);
        return Rule::withoutEngine;
    }
    if (stroke.binding == KeyStroke::Binding::undo) {
        if (engine->undoManager())
            engine->undoManager()->undo();
        return Rule::undo;
    }
    if (stroke.binding == KeyStroke::Binding::redo) {
        if (engine->undoManager())
            engine->undoManager()->redo();
        return Rule::redo;
    }
    const char16_t code = EditorKeyDispatch::keyCode(stroke);
    const Qt::KeyboardModifiers modifiers = stroke.modifiers;
    // Ctrl is the Command key.
    const bool shortcut = modifiers.testFlag(Qt::ControlModifier) && code != KeyCode::carriageReturn;
    if (code == 0 || shortcut) {
        engine->setShouldSuppressSelectionAdjustment(true);
        // A shortcut's edit (a paste) is a step of its own, never part of a typing run.
        if (shortcut)
            engine->breakUndoCoalescing();
        typeKey(stroke, QString(), context, *engine, target);
        if (shortcut)
            engine->breakUndoCoalescing();
        else if (soundsWithoutCharacter(stroke.key))
            target.playKeySound(stroke);
        return Rule::platform;
    }
    engine->setShouldSuppressSelectionAdjustment(false);
    const QString typed { QChar(code) };

    if (code == KeyCode::deleteBackward) {
        // Backspace between an empty pair of brackets takes both in one step; any other
        // Backspace may join a run of deletions.
        if (EditorKeyRules::caretIsBetweenEmptyPair(*engine)) {
            EditStep step(*engine);
            applyKeyRules(typed, code, modifiers, context, *engine);
            typeKey(stroke, typed, context, *engine, target);
        } else {
            typeKey(stroke, typed, context, *engine, target);
        }
        target.setSuppressAutocomplete(true);
        return Rule::deleteBackward;
    }
    // Each road below ends with the key's sound, once the key has done its work.
    if (applyKeyRules(typed, code, modifiers, context, *engine)) {
        target.playKeySound(stroke);
        return code == KeyCode::carriageReturn ? Rule::upperCaseLine : Rule::wrapSelection;
    }
    if (code == KeyCode::carriageReturn) {
        target.requestScreenplayReload();
        target.setSuppressAutocomplete(true);
        if (ListEditing::insertOrderedListItem(*engine) || ListEditing::insertUnorderedListItem(*engine)) {
            target.playKeySound(stroke);
            return Rule::continueList;
        }
    }
    if (code == KeyCode::backTab) {
        // The text system's back-tab inserts nothing; the line loses one indentation character.
        ListEditing::trimLeadingWhitespaceFromCurrentLine(*engine);
        target.playKeySound(stroke);
        return Rule::outdent;
    }
    if (code == KeyCode::tab) {
        // The tab and the renumbering it causes undo together.
        {
            EditStep step(*engine);
            typeKey(stroke, typed, context, *engine, target);
            ListEditing::reorderList(*engine);
        }
        target.playKeySound(stroke);
        return Rule::indent;
    }
    typeKey(stroke, typed, context, *engine, target);
    // Completion is offered after a typed character only; the trigger may still suppress it.
    bool suppressAutocomplete = true;
    const bool movesOrDeletes = isNavigationOrDeletion(code);
    if (!movesOrDeletes) {
        if (code != KeyCode::enter && code != KeyCode::formFeed && code != KeyCode::carriageReturn) {
            const Range selection = engine->selectedRange();
            if (selection.location > 0 && context.fountain && context.capitalizeSceneHeadings) {
                // Typed, so the capitals join the key's own undo step.
                engine->setUserTyping(true);
                EditorKeyRules::autoCapitalizeSceneHeaderLines(
                    *engine, TextViewHelpers::paragraphRange(engine->string(), selection));
                engine->setUserTyping(false);
                engine->applyPendingParagraphStyles();
            }
            suppressAutocomplete = false;
        }
    }
    target.setSuppressAutocomplete(suppressAutocomplete);
    if (!movesOrDeletes)
        target.scrollAfterTyping();
    if (context.autocompletion && !suppressAutocomplete)
        target.requestAutocomplete();
    target.playKeySound(stroke);
    return Rule::typing;
}

} // namespace

EditorKeyDispatch::Rule EditorKeyDispatch::dispatch(
    const KeyStroke& stroke, const Context& context, TextEngine* engine, Target& target)
{
    // An open completion list sees its keys first; the keys it uses make no sound.
    bool listStaysOpen = false;
    if (context.completionListShown) {
        const CompletionListKey listKey = completionListKey(stroke);
        if (listKey != CompletionListKey::none)
            target.completionList(listKey);
        switch (listKey) {
        case CompletionListKey::none:
            listStaysOpen = true;
            break;
        case CompletionListKey::acceptRight:
        case CompletionListKey::dismiss:
            break;
        default:
            return Rule::completionList;
        }
    }
    if (const int steps = magnificationSteps(stroke)) {
        target.magnify(steps);
        return Rule::magnification;
    }
    // A key the list left open types into the word it completes, which narrows the list.
    const Rule rule = dispatchToText(stroke, context, engine, target);
    if (listStaysOpen)
        target.narrowCompletionList();
    return rule;
}

CompletionListKey EditorKeyDispatch::completionListKey(const KeyStroke& stroke)
{
    switch (stroke.key) {
    case Qt::Key_Up:
        return CompletionListKey::moveUp;
    case Qt::Key_Down:
        return CompletionListKey::moveDown;
    case Qt::Key_PageUp:
        return CompletionListKey::pageUp;
    case Qt::Key_PageDown:
        return CompletionListKey::pageDown;
    case Qt::Key_Tab:
        return CompletionListKey::acceptTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return CompletionListKey::acceptReturn;
    case Qt::Key_Escape:
        return CompletionListKey::cancel;
    case Qt::Key_Right:
        return CompletionListKey::acceptRight;
    case Qt::Key_Backspace:
        // Goes to the text; the list follows the shorter word.
        return CompletionListKey::none;
    default:
        break;
    }
    // Modifier keys alone leave the list open; so does a typed character, which goes into the
    // word and narrows the list.
    if (stroke.text.isEmpty() && stroke.key >= Qt::Key_Shift && stroke.key <= Qt::Key_ScrollLock)
        return CompletionListKey::none;
    const bool command = stroke.modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    if (!command && stroke.text.size() == 1 && stroke.text.at(0).isPrint())
        return CompletionListKey::none;
    return CompletionListKey::dismiss;
}

char16_t EditorKeyDispatch::keyCode(const KeyStroke& stroke)
{
    switch (stroke.key) {
    case Qt::Key_Return:
        return KeyCode::carriageReturn;
    case Qt::Key_Enter:
        return KeyCode::enter;
    case Qt::Key_Tab:
        return stroke.modifiers.testFlag(Qt::ShiftModifier) ? KeyCode::backTab : KeyCode::tab;
    case Qt::Key_Backtab:
        return KeyCode::backTab;
    case Qt::Key_Backspace:
        return KeyCode::deleteBackward;
    case Qt::Key_Delete:
        return KeyCode::deleteForward;
    case Qt::Key_Up:
        return KeyCode::upArrow;
    case Qt::Key_Down:
        return KeyCode::downArrow;
    case Qt::Key_Left:
        return KeyCode::leftArrow;
    case Qt::Key_Right:
        return KeyCode::rightArrow;
    case Qt::Key_Home:
        return KeyCode::home;
    case Qt::Key_End:
        return KeyCode::end;
    case Qt::Key_PageUp:
        return KeyCode::pageUp;
    case Qt::Key_PageDown:
        return KeyCode::pageDown;
    default:
        break;
    }
    if (stroke.text.isEmpty() || stroke.text.front().unicode() < 0x20)
        return 0;
    return stroke.text.front().unicode();
}

} // namespace tw
