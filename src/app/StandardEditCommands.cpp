/*
 * Decides whether an edit command makes sense for a widget, and carries it out there. canPerform
 * tries the editor, plain text, rich text, a line edit and last the line edit inside a spin box or
 * combo box, and leaves the answer to the check for the first that matches. perform asks
 * canPerform again before acting, so a menu state gone stale leads to no action, then finds the
 * widget in the same order. Nothing is remembered between calls: the answers come from the widget,
 * its document or engine, and the clipboard.
 */
#include "app/StandardEditCommands.h"

#include "platform/UndoManager.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tw {

namespace {

using Command = StandardEditCommands::Command;

// Needed for line edits, which have no canPaste() of their own. A null mimeData() counts as no
// text.
bool clipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// The line edit that stands for a spin box or an editable combo box.
QLineEdit* innerLineEdit(QWidget* target)
{
    // A combo box that is not editable gives nullptr, which makes every command unavailable there.
    if (auto* combo = qobject_cast<QComboBox*>(target))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    // QAbstractSpinBox::lineEdit() is protected, so the edit is looked up among the children.
    if (qobject_cast<QAbstractSpinBox*>(target))
        return target->findChild<QLineEdit*>();
    return nullptr;
}

// Without an engine every command is refused. perform relies on this: it uses the engine, and for
// undo and redo the undo manager, without testing them again.
bool canPerformInEditor(Command command, TWTextView& view)
{
    TextEngine* engine = view.engine();
    if (!engine)
        return false;
    UndoManager* undo = engine->undoManager();
    const bool selected = engine->selectedRange().length > 0;
    switch (command) {
    case Command::undo:
        return !view.isReadOnly() && undo && undo->canUndo();
    case Command::redo:
        return !view.isReadOnly() && undo && undo->canRedo();
    case Command::cut:
        return selected && !view.isReadOnly();
    case Command::copy:
        return selected;
    case Command::paste:
        return view.canPaste();
    case Command::selectAll:
        return engine->length() > 0;
    }
    return false;
}

// A template because QPlainTextEdit and QTextEdit share these member names but no base class that
// declares them.
template <typename TextView> bool canPerformInTextView(Command command, TextView& view)
{
    const bool selected = view.textCursor().hasSelection();
    QTextDocument* document = view.document();
    switch (command) {
    case Command::undo:
        return !view.isReadOnly() && view.isUndoRedoEnabled() && document->isUndoAvailable();
    case Command::redo:
        return !view.isReadOnly() && view.isUndoRedoEnabled() && document->isRedoAvailable();
    case Command::cut:
        return selected && !view.isReadOnly();
    case Command::copy:
        return selected;
    case Command::paste:
        return view.canPaste();
    case Command::selectAll:
        return !document->isEmpty();
    }
    return false;
}

// Makes no checks of its own, so canPerform must have agreed first. It needs only the six methods
// named here, which lets it take the editor and a QLineEdit as well.
template <typename TextView> void performInTextView(Command command, TextView& view)
{
    switch (command) {
    case Command::undo:
        view.undo();
        break;
    case Command::redo:
        view.redo();
        break;
    case Command::cut:
        view.cut();
        break;
    case Command::copy:
        view.copy();
        break;
    case Command::paste:
        view.paste();
        break;
    case Command::selectAll:
        view.selectAll();
        break;
    }
}

bool canPerformInLineEdit(Command command, const QLineEdit& edit)
{
    switch (command) {
    case Command::undo:
        return !edit.isReadOnly() && edit.isUndoAvailable();
    case Command::redo:
        return !edit.isReadOnly() && edit.isRedoAvailable();
    case Command::cut:
        // A password is never put on the clipboard.
        return edit.hasSelectedText() && !edit.isReadOnly() && edit.echoMode() == QLineEdit::Normal;
    case Command::copy:
        return edit.hasSelectedText() && edit.echoMode() == QLineEdit::Normal;
    case Command::paste:
        return !edit.isReadOnly() && clipboardHasText();
    case Command::selectAll:
        return !edit.text().isEmpty();
    }
    // Reached only by a value outside the enum. With no default case above, the compiler can warn
    // when a new command is left out.
    return false;
}

} // namespace

// Both sides are reduced to their top-level window, so `window` may be a child widget. Focus in
// another window, such as a dialog, gives nullptr.
QWidget* StandardEditCommands::focusedWidgetIn(const QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !window || focus->window() != window->window())
        return nullptr;
    return focus;
}

bool StandardEditCommands::canPerform(Command command, QWidget* target)
{
    if (!target || !target->isEnabled())
        return false;
    if (auto* editor = qobject_cast<TWTextView*>(target))
        return canPerformInEditor(command, *editor);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target))
        return canPerformInTextView(command, *plain);
    if (auto* rich = qobject_cast<QTextEdit*>(target))
        return canPerformInTextView(command, *rich);
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        return canPerformInLineEdit(command, *edit);
    if (QLineEdit* inner = innerLineEdit(target))
        return canPerformInLineEdit(command, *inner);
    return false;
}

void StandardEditCommands::perform(Command command, QWidget* target)
{
    if (!canPerform(command, target))
        return;
    if (auto* editor = qobject_cast<TWTextView*>(target)) {
        // The editor's history is its document's; the text view's own is off.
        TextEngine* engine = editor->engine();
        // May be null for the other commands; canPerform vouches for it only for undo and redo.
        UndoManager* undo = engine->undoManager();
        // A command's edit is a step of its own, never part of a typing run.
        engine->breakUndoCoalescing();
        if (command == Command::undo)
            undo->undo();
        else if (command == Command::redo)
            undo->redo();
        else
            performInTextView(command, *editor);
        // Closes the step, so that typing after a cut or paste starts a new one.
        engine->breakUndoCoalescing();
        engine->applyPendingParagraphStyles();
        editor->ensureCursorVisible();
        return;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        performInTextView(command, *plain);
        return;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(target)) {
        performInTextView(command, *rich);
        return;
    }
    QLineEdit* edit = qobject_cast<QLineEdit*>(target);
    if (!edit)
        edit = innerLineEdit(target);
    if (!edit)
        return;
    performInTextView(command, *edit);
}

} // namespace tw
