#pragma once

#include "text/model/CompletionListKey.h"
#include "text/model/KeyStroke.h"

namespace tw {

class TextEngine;

// The editor's key road: which rule a key press meets first and what it does to the text. The
// view turns its key event into a KeyStroke, describes its state in a Context and hands both
// here with a Target that does what only the view can (the text control's own handling of the
// key, the completion list, scrolling, sounds, its signals). Everything else, the order of the
// rules included, is decided and done here on the engine.
//
// The order, first match wins:
//  1. an open completion list takes its keys (completionListKey);
//  2. Ctrl with "+", "=" or "-" (without Alt) zooms;
//  3. without an engine the text control has the key;
//  4. the platform's Undo and Redo go to the engine's undo manager;
//  5. a key that types nothing and a Ctrl shortcut (Ctrl-Return aside) are the text control's,
//     each shortcut an undo step of its own, and make no sound;
//  6. Backspace, taking both characters of an empty "()" or "[]" in one step;
//  7. Shift- and Ctrl-Return upper-case the line, Ctrl-Return adding a line break; a typed
//     character with a selection wraps or converts it (EditorKeyRules); not when read-only;
//  8. Return continues or ends a list;
//  9. Shift-Tab takes one indentation character off the line, Tab indents and renumbers;
// 10. anything else is typed by the text control (a plain Return always breaks the line),
//     followed in Fountain by scene-heading capitals.
// A straight quote typed on road 10 becomes a curly one when the context has smart quotes on
// (with a selection, road 7 wraps it first). Roads 7 to 10 end with the key's sound.
class EditorKeyDispatch {
public:
    // The rule a key met.
    enum class Rule {
        completionList,
        magnification,
        withoutEngine,
        undo,
        redo,
        platform,
        deleteBackward,
        upperCaseLine,
        wrapSelection,
        continueList,
        outdent,
        indent,
        typing,
    };

    // The view's state at the key.
    struct Context {
        bool readOnly = false;
        // The completion list shows (with entries).
        bool completionListShown = false;
        // Fountain text: scene headings get their capitals while typed.
        bool fountain = false;
        bool smartQuotes = false;
        // The "AutocapitalizeSceneHeaders" and "EnableAutocompletion" settings.
        bool capitalizeSceneHeadings = false;
        bool autocompletion = false;
    };

    // What the view does for the dispatch. Calls come in the order the road makes them.
    class Target {
    public:
        virtual ~Target() = default;
        // The open completion list acts on the key (never called with CompletionListKey::none).
        virtual void completionList(CompletionListKey key) = 0;
        // After a key the list left open reached the text: the list follows the word.
        virtual void narrowCompletionList() = 0;
        // Steps the editor font; `steps` > 0 grows it.
        virtual void magnify(int steps) = 0;
        // The text control's own handling of the key: inserts its text over the selection,
        // moves the caret, deletes, runs its shortcuts; nothing when read-only.
        virtual void platformKey(const KeyStroke& stroke) = 0;
        // A paragraph break over the selection, the caret after it, where the text control's
        // Return would rather end a list formatting on an empty paragraph.
        virtual void breakLine() = 0;
        // Whether the completion trigger may run (see TWTextView::suppressAutocomplete).
        virtual void setSuppressAutocomplete(bool suppress) = 0;
        // A Return reached the list rule: the completion lists are due for a refresh.
        virtual void requestScreenplayReload() = 0;
        // A typed character left completion allowed with autocompletion on.
        virtual void requestAutocomplete() = 0;
        // After a key that typed or moved the caret: typewriter scrolling and the bottom inset.
        virtual void scrollAfterTyping() = 0;
        virtual void playKeySound(const KeyStroke& stroke) = 0;
    };

    // Runs `stroke` through the road on `engine` (null when the view shows none) and returns the
    // rule it met.
    static Rule dispatch(const KeyStroke& stroke, const Context& context, TextEngine* engine, Target& target);

    // What an open completion list does with `stroke`.
    static CompletionListKey completionListKey(const KeyStroke& stroke);

    // The code the text system gives a key: the first character it types, or a fixed code for
    // Return (13), Enter (3), Tab (9), Shift-Tab (0x19), Backspace (127), Delete (0xF728), the
    // arrows (0xF700 up, 0xF701 down, 0xF702 left, 0xF703 right), Home (0xF729), End (0xF72B),
    // Page Up (0xF72C) and Page Down (0xF72D); 0 for a key that types nothing (or only a
    // control character).
    static char16_t keyCode(const KeyStroke& stroke);
};

} // namespace tw
