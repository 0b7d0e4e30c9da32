/*
 * Checks which standard edit commands a widget allows and what they do, for line edits, spin
 * boxes, plain text views and the program's own text view. `allowed` asks about six commands at
 * once, and `perform` then changes the widget, so each expectation depends on the commands before
 * it. The answers also depend on the system clipboard, which the tests share; each test therefore
 * clears it first, or Paste could be enabled by text left over from another.
 */
#include "app/StandardEditCommands.h"

#include "documents/TextStorage.h"
#include "platform/UndoManager.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

using namespace tw;
using namespace Qt::StringLiterals;

namespace StandardEditCommandsTests {

using Command = StandardEditCommands::Command;

// Which commands can be chosen, in the order undo, redo, cut, copy, paste, select all.
template <typename Widget> std::array<bool, 6> allowed(Widget& widget)
{
    std::array<bool, 6> result {};
    // This order is the order of the values in the expected arrays, so changing it would change
    // the meaning of each of them.
    const Command commands[]
        = { Command::undo, Command::redo, Command::cut, Command::copy, Command::paste, Command::selectAll };
    for (size_t index = 0; index < result.size(); ++index)
        result[index] = StandardEditCommands::canPerform(commands[index], &widget);
    return result;
}

TEST(StandardEditCommands, LineEditsFollowTheirStateAndTheClipboard)
{
    QGuiApplication::clipboard()->clear();
    QLineEdit edit;
    EXPECT_EQ(allowed(edit), (std::array<bool, 6> { false, false, false, false, false, false }));
    // `insert` is recorded as an edit and can be undone, whereas QLineEdit's `setText` clears the
    // history.
    edit.insert(u"draft"_s);
    EXPECT_EQ(allowed(edit), (std::array<bool, 6> { true, false, false, false, false, true }));
    StandardEditCommands::perform(Command::selectAll, &edit);
    // The selection switches on Cut and Copy; Paste stays off because the clipboard is still
    // empty.
    EXPECT_EQ(allowed(edit), (std::array<bool, 6> { true, false, true, true, false, true }));
    StandardEditCommands::perform(Command::cut, &edit);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"draft"_s);
    EXPECT_TRUE(StandardEditCommands::canPerform(Command::paste, &edit));
    StandardEditCommands::perform(Command::paste, &edit);
    StandardEditCommands::perform(Command::paste, &edit);
    EXPECT_EQ(edit.text(), u"draftdraft"_s);
    StandardEditCommands::perform(Command::undo, &edit);
    EXPECT_TRUE(StandardEditCommands::canPerform(Command::redo, &edit));

    // Read-only: copy only; a password field gives nothing to the clipboard.
    edit.setReadOnly(true);
    // With text selected, history present and "draft" on the clipboard, read-only is what turns
    // off Undo, Redo, Cut and Paste.
    edit.selectAll();
    EXPECT_EQ(allowed(edit), (std::array<bool, 6> { false, false, false, true, false, true }));
    edit.setReadOnly(false);
    // The field can be edited again, so it is the echo mode that now forbids Copy and Cut.
    edit.setEchoMode(QLineEdit::Password);
    EXPECT_FALSE(StandardEditCommands::canPerform(Command::copy, &edit));
    EXPECT_FALSE(StandardEditCommands::canPerform(Command::cut, &edit));

    // A spin box answers through its field.
    QSpinBox spin;
    spin.setValue(42);
    spin.selectAll();
    EXPECT_TRUE(StandardEditCommands::canPerform(Command::copy, &spin));
    // No widget at all is a valid question, and the answer is no.
    EXPECT_FALSE(StandardEditCommands::canPerform(Command::copy, nullptr));
}

TEST(StandardEditCommands, PlainTextViewsUseTheirOwnHistory)
{
    QGuiApplication::clipboard()->clear();
    QPlainTextEdit view;
    EXPECT_EQ(allowed(view), (std::array<bool, 6> { false, false, false, false, false, false }));
    // Like typing, this adds an undo step; `setPlainText` would reset the history instead.
    view.insertPlainText(u"Notes"_s);
    EXPECT_EQ(allowed(view), (std::array<bool, 6> { true, false, false, false, false, true }));
    StandardEditCommands::perform(Command::undo, &view);
    EXPECT_EQ(view.toPlainText(), QString());
    EXPECT_TRUE(StandardEditCommands::canPerform(Command::redo, &view));
    StandardEditCommands::perform(Command::redo, &view);
    EXPECT_EQ(view.toPlainText(), u"Notes"_s);
    // The step just redone could be undone a moment ago, but a read-only view no longer offers it.
    view.setReadOnly(true);
    view.selectAll();
    EXPECT_EQ(allowed(view), (std::array<bool, 6> { false, false, false, true, false, true }));
}

TEST(StandardEditCommands, TheEditorUsesItsDocumentsUndoManager)
{
    QGuiApplication::clipboard()->clear();
    auto storage = std::make_shared<TextStorage>();
    // Filled before the engine exists and without the undo manager, so Undo is still off at the
    // first check.
    storage->setString(u"Rain falls."_s);
    UndoManager undo;
    TextEngine engine(storage, &undo);
    TWTextView view;
    view.setEngine(&engine);
    EXPECT_EQ(allowed(view), (std::array<bool, 6> { false, false, false, false, false, true }));
    // Selects "Rain", the first four letters, which the cut below moves to the clipboard.
    engine.setSelectedRange(Range(0, 4));
    EXPECT_EQ(allowed(view), (std::array<bool, 6> { false, false, true, true, false, true }));
    StandardEditCommands::perform(Command::cut, &view);
    EXPECT_EQ(engine.string(), u" falls."_s);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Rain"_s);
    // Cutting leaves a step to undo, a caret without a selection and text to paste, so Undo and
    // Paste go on while Cut and Copy go off.
    EXPECT_EQ(allowed(view), (std::array<bool, 6> { true, false, false, false, true, true }));
    StandardEditCommands::perform(Command::undo, &view);
    EXPECT_EQ(engine.string(), u"Rain falls."_s);
    EXPECT_TRUE(StandardEditCommands::canPerform(Command::redo, &view));
    StandardEditCommands::perform(Command::redo, &view);
    EXPECT_EQ(engine.string(), u" falls."_s);
    // Pasting twice gives two steps, not one run.
    engine.setSelectedRange(Range(0, 0));
    StandardEditCommands::perform(Command::paste, &view);
    StandardEditCommands::perform(Command::paste, &view);
    EXPECT_EQ(engine.string(), u"RainRain falls."_s);
    StandardEditCommands::perform(Command::undo, &view);
    EXPECT_EQ(engine.string(), u"Rain falls."_s);
    // The view holds the address of a local engine, so it lets go of it while both still exist.
    view.setEngine(nullptr);
}

} // namespace StandardEditCommandsTests
