/*
 * Checks how typed keys are grouped into undo steps. Typist sends each key as its own document
 * edit while the engine is told that the user is typing, and the document's change count shows how
 * many steps resulted. A run goes on until the kind of edit changes, a line break follows a word,
 * the caret is moved or another edit comes between. The tests then undo and redo to see that each
 * step holds exactly the expected text.
 */
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "editor/model/MarkupGenerator.h"
#include "platform/UndoManager.h"
#include "text/model/TextEngine.h"

#include <gtest/gtest.h>

#include <QTextCursor>

using namespace tw;
using namespace Qt::StringLiterals;

namespace TypingUndoTests {

// Keys as the view delivers them: typed into the document at the caret while the engine counts
// them as typing, the caret following.
struct Typist {
    // Sets the text before the engine exists and puts the caret at its end. This text is not
    // counted as a change, so the count starts at 0.
    explicit Typist(const QString& text)
    {
        document->textStorage()->setString(text);
        engine = std::make_unique<TextEngine>(document->textStorage(), document->undoManager());
        engine->setSelectedRange(Range(text.size(), 0));
    }
    void type(const QString& keys)
    {
        for (const QChar key : keys) {
            const Range selection = engine->selectedRange();
            // The flag surrounds the edit alone and is cleared before the caret is set. That caret
            // update after each key must not end the run: the eleven keys of " More words" make
            // one step.
            engine->setUserTyping(true);
            QTextCursor cursor(engine->document());
            cursor.setPosition(int(selection.location));
            cursor.setPosition(int(selection.end()), QTextCursor::KeepAnchor);
            // Backspace removes the selection if there is one, otherwise the character before the
            // caret. At the start of the text the cursor cannot move back, so nothing is removed.
            if (key == u'\b') {
                if (!cursor.hasSelection())
                    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            } else {
                cursor.insertText(QString(key));
            }
            engine->setUserTyping(false);
            engine->setSelectedRange(Range(cursor.position(), 0));
        }
    }
    QString text() const { return engine->string(); }
    int changeCount() const { return int(document->changeCount()); }
    void undo() { document->undoManager()->undo(); }

    // Declared before the engine so that it is destroyed after it, because the engine works on
    // this document's storage and undo manager.
    std::unique_ptr<Document> document = Document::make();
    std::unique_ptr<TextEngine> engine;
};

TEST(TypingUndo, RunsOfTypingAreOneStepEach)
{
    Typist typist(u"Start."_s);
    typist.type(u" More words"_s);
    EXPECT_EQ(typist.changeCount(), 1);
    typist.type(u"\nNext"_s); // a line break after a word starts a step
    EXPECT_EQ(typist.changeCount(), 2);
    typist.type(u"\b\b"_s); // deletions after typing: one more
    EXPECT_EQ(typist.changeCount(), 3);
    typist.type(u"w"_s); // typing after deleting: one more
    EXPECT_EQ(typist.changeCount(), 4);
    typist.engine->setSelectedRange(Range(0, 0)); // a caret move ends the run
    typist.type(u">>"_s);
    EXPECT_EQ(typist.changeCount(), 5);
    ASSERT_EQ(typist.text(), u">>Start. More words\nNew"_s);

    // Entry n is the text after n steps, so the first undo from five steps lands on entry 4 and
    // the last on the starting text.
    const QString history[] = { u"Start."_s, u"Start. More words"_s, u"Start. More words\nNext"_s,
        u"Start. More words\nNe"_s, u"Start. More words\nNew"_s };
    for (int step = 4; step >= 0; --step) {
        typist.undo();
        EXPECT_EQ(typist.text(), history[step]);
        EXPECT_EQ(typist.changeCount(), step);
    }
    // Redoes only four of the five steps, so the ">>" stays undone and the count ends at 4.
    for (int step = 1; step <= 4; ++step) {
        typist.document->undoManager()->redo();
        EXPECT_EQ(typist.text(), history[step]);
    }
    EXPECT_EQ(typist.changeCount(), 4);
}

TEST(TypingUndo, OtherEditsEndTheRun)
{
    Typist typist(u"word"_s);
    typist.type(u" one"_s);
    typist.engine->replaceCharacters(Range(0, 0), u"# "_s); // not typed: a step of its own
    typist.engine->setSelectedRange(Range(typist.engine->length(), 0));
    typist.type(u" two"_s);
    EXPECT_EQ(typist.changeCount(), 3);

    MarkupGenerator bold; // a mark-up command between two runs of typing
    bold.textView = typist.engine.get();
    typist.engine->setSelectedRange(Range(typist.engine->length(), 0));
    // With nothing selected, both marks go in at the caret, which ends up between them, so the x
    // typed next gives "**x**". The wrap is the fourth step and the x the fifth.
    bold.wrapRanges(u"**"_s, u"**"_s, true);
    typist.type(u"x"_s);
    EXPECT_EQ(typist.text(), u"# word one two**x**"_s);
    EXPECT_EQ(typist.changeCount(), 5);
    typist.undo();
    EXPECT_EQ(typist.text(), u"# word one two****"_s);

    // After an undo, typing never grows a step that is no longer the newest.
    typist.type(u"y"_s);
    // Must take back the y alone. Had it joined the wrap's step, the four asterisks would vanish
    // with it.
    typist.undo();
    EXPECT_EQ(typist.text(), u"# word one two****"_s);
    typist.undo();
    EXPECT_EQ(typist.text(), u"# word one two"_s);
}

TEST(TypingUndo, TypingOverASelectionAndBackspaceRuns)
{
    Typist typist(u"one two"_s);
    // Selects "two". The first key replaces it and the other four join the same step, so a single
    // undo brings the word back.
    typist.engine->setSelectedRange(Range(4, 3));
    typist.type(u"three"_s);
    EXPECT_EQ(typist.text(), u"one three"_s);
    EXPECT_EQ(typist.changeCount(), 1);
    typist.type(u"\b\b\b"_s);
    EXPECT_EQ(typist.changeCount(), 2);
    typist.undo();
    EXPECT_EQ(typist.text(), u"one three"_s);
    typist.undo();
    EXPECT_EQ(typist.text(), u"one two"_s);
    EXPECT_EQ(typist.changeCount(), 0);
}

} // namespace TypingUndoTests
