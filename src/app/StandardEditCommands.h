#pragma once

class QWidget;

namespace tw {

// The Edit menu's Undo, Redo, Cut, Copy, Paste and Select All, sent to the text widget that has
// the keyboard focus: the editor (whose history is its document's undo manager), a plain or rich
// text view (the scratchpad), a line edit, or the line edit inside a spin box or an editable
// combo box. Each command can be chosen only when it would do something there: Undo and Redo
// with a step to undo or redo, Cut and Copy with a selection (Cut and Paste never in read-only
// text), Paste with text on the clipboard, Select All with text. Main thread only.
class StandardEditCommands {
public:
    enum class Command { undo, redo, cut, copy, paste, selectAll };

    // The focus widget when it lies in `window` (any widget of it), else nullptr.
    static QWidget* focusedWidgetIn(const QWidget* window);

    static bool canPerform(Command command, QWidget* target);
    // Does nothing when the command cannot be performed on `target`.
    static void perform(Command command, QWidget* target);
};

} // namespace tw
