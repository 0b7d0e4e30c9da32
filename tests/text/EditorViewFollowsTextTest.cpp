/*
 * Checks that a shown text view keeps up with its text: line positions, scroll range, caret
 * visibility, redrawing and the context menu. Editor joins a document, a text engine and a view;
 * tests change the text or selection through key events, the clipboard or the engine, then read
 * geometry back from the view and its QTextDocument. Selections are mostly set on the engine while
 * keys go to the view, so the tests rely on the two staying in step. laidOutAsTheText compares the
 * layout with the characters paragraph by paragraph, after the text has grown and around a join.
 */
#include "text/TWTextView.h"

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/UndoManager.h"
#include "support/ShownTextView.h"
#include "text/InsertionPoint.h"
#include "text/MarginDocumentLayout.h"
#include "text/model/ParagraphLayout.h"
#include "text/model/TextEngine.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace tw;
using namespace Qt::StringLiterals;

namespace EditorViewFollowsTextTests {

struct Editor {
    // The padding defaults to 100, one of the two values the origin test uses; the other tests do
    // not depend on it.
    explicit Editor(const QString& text, qreal topPadding = 100)
    {
        InsertionPoint::setFadeDuration(0);
        document->textStorage()->setString(text);
        engine = std::make_unique<TextEngine>(document->textStorage(), document->undoManager());
        view.resize(700, 420);
        view.setTopPadding(topPadding);
        view.setEngine(engine.get());
        view.setEditorDocument(document.get());
        view.setEditorFont(FontSpec(u"Courier Prime"_s, 12));
        view.setCanResizeMargins(true);
        TestSupport::showFocused(view);
    }

    // An empty range at the text's length is a caret behind the last character.
    void caretAtEnd() { engine->setSelectedRange(Range(engine->length(), 0)); }
    // The caret's rectangle lies wholly inside the visible area.
    bool caretShown() const { return view.viewport()->rect().contains(view.cursorRect()); }

    // Destroyed last, after the view and then the engine, both of which were handed pointers into
    // it.
    std::unique_ptr<Document> document = Document::make();
    std::unique_ptr<TextEngine> engine;
    TWTextView view;
};

// Every paragraph is laid out by the editor's layout, over exactly its own characters, and the
// lines the text counts are the lines laid out.
::testing::AssertionResult laidOutAsTheText(const QTextDocument& text)
{
    // Adds up the lines found in the paragraphs, to be held against the document's own total at
    // the end.
    int lines = 0;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        // The rectangle itself is not needed. Asking for it gives a layout that works on demand
        // the chance to lay the paragraph out before its lines are read.
        text.documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        if (!ParagraphLayout::isOurs(*layout))
            return ::testing::AssertionFailure() << "paragraph " << block.blockNumber() << " not laid out";
        // The lines follow one another over the paragraph's characters, from its first to its
        // last.
        int next = 0;
        // Each line must start where the one before it stopped, so a gap and an overlap both fail
        // here.
        for (int index = 0; index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            if (line.textStart() != next)
                return ::testing::AssertionFailure()
                    << "paragraph " << block.blockNumber() << " line " << index << " starts at "
                    << line.textStart() << ", not " << next;
            next = line.textStart() + line.textLength();
        }
        // QTextBlock::length() includes the paragraph separator: "Hi." has length 4 and its lines
        // must cover 3 characters. An empty paragraph has length 1 and still needs one line, which
        // covers none.
        if (layout->lineCount() == 0 || next != block.length() - 1)
            return ::testing::AssertionFailure() << "paragraph " << block.blockNumber() << " laid out over "
                                                 << next << " of " << block.length() - 1 << " characters";
        // A block stores its line count apart from the lines in its QTextLayout, so the two can
        // drift apart when only one is updated.
        if (block.lineCount() != layout->lineCount())
            return ::testing::AssertionFailure()
                << "paragraph " << block.blockNumber() << " counts " << block.lineCount()
                << " lines, lays out " << layout->lineCount();
        lines += layout->lineCount();
    }
    // The document's total comes from the counts stored in its blocks, so this also catches a
    // total left over from before an edit.
    if (lines != text.lineCount())
        return ::testing::AssertionFailure()
            << lines << " lines laid out, " << text.lineCount() << " counted";
    return ::testing::AssertionSuccess();
}

TEST(EditorOriginTest, TheFirstLineStartsEightyPointsAboveTheTopPadding)
{
    // The editor's two paddings: toolbar shown and toolbar hidden.
    for (const qreal padding : { 100.0, 140.0 }) {
        Editor editor(u"INT. HOUSE - DAY\n\nA line."_s, padding);
        // lineTop gives an optional, which has to hold a value before it is read below.
        ASSERT_TRUE(editor.view.lineTop(0));
        EXPECT_DOUBLE_EQ(*editor.view.lineTop(0), padding - TWTextView::textContainerOriginLift) << padding;
        // A padding of 100 puts the origin at 20, and one of 140 puts it at 60.
        EXPECT_DOUBLE_EQ(editor.view.textContainerOrigin().y(), padding - 80) << padding;
        // The space lost above is kept below the last line: the text is as tall as before.
        const MarginDocumentLayout* layout = editor.view.marginLayout();
        // With a padding of 100 the insets must add up to 200, so a top inset of 20 would leave
        // 180 for the bottom.
        EXPECT_DOUBLE_EQ(layout->topInset() + layout->bottomInset(), 2 * padding);
    }
}

TEST(EditorOriginTest, ScrollingARangeToTheTopPutsItsLineAtTheTopOfTheView)
{
    // Eighty lines leave about forty below the target, so that the scroll range does not end
    // before that line can reach the top.
    QString text;
    for (int line = 0; line < 80; ++line)
        text += u"Line %1\n"_s.arg(line);
    Editor editor(text);
    const qsizetype at = text.indexOf(u"Line 40"_s);
    editor.view.scrollRangeToTop(Range(at, 0));
    ASSERT_TRUE(editor.view.lineTop(at));
    // Scroll bars move in whole pixels while line tops may be fractions, hence the tolerance of
    // one.
    EXPECT_NEAR(*editor.view.lineTop(at), 0, 1);
}

// --- the scroll range follows the text ------------------------------------------------------

TEST(EditorScrollRangeTest, TheViewKeepsTheCaretInSightAsTheTextGrows)
{
    QString pasted;
    for (int line = 0; line < 60; ++line)
        pasted += u"Pasted line %1.\n"_s.arg(line);
    // Ways to make a short text taller than the view. Each step must end with the caret at the end
    // of the text, since the checks after it look for it in sight.
    const struct {
        const char* name;
        std::function<void(Editor&)> step;
    } steps[] = {
        { "typing",
            [](Editor& editor) {
                for (int line = 0; line < 50; ++line) {
                    QTest::keyClicks(&editor.view, u"Typed line"_s);
                    QTest::keyClick(&editor.view, Qt::Key_Return);
                }
            } },
        { "a burst of Returns",
            [](Editor& editor) {
                for (int line = 0; line < 60; ++line)
                    QTest::keyClick(&editor.view, Qt::Key_Return);
            } },
        { "a paste",
            [&pasted](Editor& editor) {
                QApplication::clipboard()->setText(pasted);
                editor.view.paste();
            } },
        { "an undo of a deletion",
            [&pasted](Editor& editor) {
                editor.engine->pasteText(pasted);
                // Keeps the paste and the deletion as separate undo steps, so that the one undo
                // below brings the pasted lines back and goes no further.
                editor.engine->breakUndoCoalescing();
                editor.engine->setSelectedRange(Range(0, editor.engine->length()));
                QTest::keyClick(&editor.view, Qt::Key_Backspace);
                editor.engine->breakUndoCoalescing();
                QApplication::processEvents();
                // The range has to shrink to nothing first; otherwise the growth checked after the
                // step could be left over from the paste.
                EXPECT_EQ(editor.view.verticalScrollBar()->maximum(), 0);
                editor.view.undoInDocument();
                // The undo decides for itself what is selected, so the caret is put at the end and
                // scrolled to. This case thus asks whether the range lets the view get there.
                editor.caretAtEnd();
                editor.view.ensureCursorVisible();
            } },
    };
    for (const auto& step : steps) {
        Editor editor(u"Short."_s);
        editor.caretAtEnd();
        // The short text fits the view, so a range above zero later can only come from the step.
        EXPECT_EQ(editor.view.verticalScrollBar()->maximum(), 0) << step.name;
        step.step(editor);
        QApplication::processEvents();
        EXPECT_GT(editor.view.verticalScrollBar()->maximum(), 0) << step.name;
        EXPECT_TRUE(editor.caretShown()) << step.name;
        // Ctrl+End from the top brings the end into sight; the scroll range reaches past it.
        editor.view.verticalScrollBar()->setValue(0);
        QTest::keyClick(&editor.view, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(editor.caretShown()) << step.name;
        EXPECT_EQ(editor.engine->selectedRange(), Range(editor.engine->length(), 0)) << step.name;
        editor.view.verticalScrollBar()->setValue(editor.view.verticalScrollBar()->maximum());
        // lineTop is measured from the top of the visible area, so with the view scrolled fully
        // down the last line must start above its lower edge.
        const std::optional<double> endTop = editor.view.lineTop(editor.engine->length());
        ASSERT_TRUE(endTop) << step.name;
        EXPECT_LT(*endTop, editor.view.viewport()->height()) << step.name;
        EXPECT_TRUE(laidOutAsTheText(*editor.view.document())) << step.name;
    }
}

// --- joins and splits ---------------------------------------------------------------------------

TEST(EditorJoinTest, AJoinLaysOutAndDrawsEveryParagraphAfterIt)
{
    // Eight paragraphs, two of them blank; each join below must leave seven.
    const QString speeches = u"BOB\nHello there.\n\nALICE\nHi.\n\nBOB\nBye."_s;
    // The first "Hello there." ends at 16, the blank line is at 17 and ALICE starts at 18.
    // Backspace at 17 and Delete at 16 remove the same line break from either side, while
    // Backspace at 18 removes the next one. The last join has no blank line to absorb it and runs
    // "BOB" and "Bye." together.
    const struct {
        const char* name;
        qsizetype caret;
        Qt::Key key;
    } joins[] = {
        { "Backspace on the blank line between two speeches", speeches.indexOf(u"\n\nALICE"_s) + 1,
            Qt::Key_Backspace },
        { "Delete at the end of a speech", speeches.indexOf(u"\n\nALICE"_s), Qt::Key_Delete },
        { "Backspace at the start of a cue", speeches.indexOf(u"ALICE"_s), Qt::Key_Backspace },
        { "Backspace at the start of the last line", speeches.lastIndexOf(u"Bye."_s), Qt::Key_Backspace },
    };
    for (const auto& join : joins) {
        Editor editor(speeches);
        // Checks the starting state and, by asking for every paragraph, has the layout finished
        // before the spies start to listen.
        ASSERT_TRUE(laidOutAsTheText(*editor.view.document())) << join.name;
        const int paragraphs = editor.view.document()->blockCount();
        // Created only now, so that the updates from building and showing the editor are not taken
        // for those of the join.
        QSignalSpy drawn(editor.view.document()->documentLayout(), &QAbstractTextDocumentLayout::update);
        QSignalSpy sized(
            editor.view.document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged);
        editor.engine->setSelectedRange(Range(join.caret, 0));
        QTest::keyClick(&editor.view, join.key);
        EXPECT_EQ(editor.view.document()->blockCount(), paragraphs - 1) << join.name;
        EXPECT_TRUE(laidOutAsTheText(*editor.view.document())) << join.name;
        // Everything after the join moved up a line: it is all drawn again, and the scroll range
        // hears of the shorter text.
        bool whole = false;
        // One key may cause several updates, and it is enough that one of them covers the whole
        // text.
        for (const QList<QVariant>& update : std::as_const(drawn))
            whole = whole || MarginDocumentLayout::isWholeText(update.at(0).toRectF());
        EXPECT_TRUE(whole) << join.name;
        EXPECT_FALSE(sized.isEmpty()) << join.name;
    }
}

// --- the context menu ---------------------------------------------------------------------------

TEST(EditorContextMenuTest, UndoWorksOnTheDocumentAndTheItemsStandInOrder)
{
    Editor editor(u"One word here."_s);
    editor.caretAtEnd();
    const QPoint atEnd = editor.view.cursorRect().center();
    {
        // The inner scope ends this menu before the text changes; whether undo is enabled has to
        // be read from a menu made after the edit.
        const std::unique_ptr<QMenu> menu = editor.view.makeContextMenu(atEnd);
        for (const QAction* item : menu->actions()) {
            if (item->objectName() == u"edit-undo" || item->objectName() == u"edit-redo") {
                EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
            }
        }
    }
    QTest::keyClick(&editor.view, Qt::Key_X);
    ASSERT_EQ(editor.engine->string(), u"One word here.x"_s);
    const std::unique_ptr<QMenu> menu = editor.view.makeContextMenu(atEnd);
    QAction* undo = nullptr;
    QStringList items;
    for (QAction* item : menu->actions()) {
        if (item->objectName() == u"edit-undo")
            undo = item;
        // Separators become "-", and an item without an object name goes by its text, so the order
        // of the whole menu can be compared as strings.
        items.append(item->isSeparator()
                ? u"-"_s
                : (item->objectName().isEmpty() ? item->text() : item->objectName()));
    }
    ASSERT_TRUE(undo);
    EXPECT_TRUE(undo->isEnabled());
    // After the text control's Cut, Copy and Paste: the custom items, then the rest as they stood.
    const qsizetype paste = items.indexOf(u"edit-paste"_s);
    // Undo, redo, a separator, cut and copy take places 0 to 4. The slices below count from this
    // index, so a wrong one ends the test.
    ASSERT_EQ(paste, 5) << items.join(u", "_s).toStdString();
    EXPECT_EQ(items.mid(0, paste + 1),
        (QStringList {
            u"edit-undo"_s, u"edit-redo"_s, u"-"_s, u"edit-cut"_s, u"edit-copy"_s, u"edit-paste"_s }));
    EXPECT_EQ(items.mid(paste + 1, 5),
        (QStringList { u"-"_s, u"Copy as HTML"_s, u"-"_s, u"Cut to Bin"_s, u"Copy to Bin"_s }));
    // The five custom entries fill places 6 to 10, which puts delete at 11. value(0) yields an
    // empty string if the menu is shorter, so the check fails without reading past the end.
    EXPECT_EQ(items.mid(paste + 6).value(0), u"edit-delete"_s);
    EXPECT_TRUE(items.contains(u"select-all"_s));

    // Triggering the item must change the engine's text, not just the view's copy of it.
    undo->trigger();
    EXPECT_EQ(editor.engine->string(), u"One word here."_s);
    const std::unique_ptr<QMenu> after = editor.view.makeContextMenu(atEnd);
    for (const QAction* item : after->actions()) {
        if (item->objectName() == u"edit-redo") {
            EXPECT_TRUE(item->isEnabled());
        }
    }
}

TEST(EditorContextMenuTest, ARightClickOutsideTheSelectionMovesTheCaretThere)
{
    Editor editor(u"One word here."_s);
    const QString& text = editor.engine->string();
    // Turns a text position into a point to click. The cursor is a separate one on the same
    // document, so the view's own caret stays put, and the two extra pixels move the point onto
    // the character after the position.
    const auto pointAt = [&editor](qsizetype position) {
        QTextCursor cursor(editor.view.document());
        cursor.setPosition(int(position));
        return editor.view.cursorRect(cursor).center() + QPoint(2, 0);
    };
    // Inside the selection: it stays, for Cut and Copy to act on.
    editor.engine->setSelectedRange(Range(4, 4));
    // The range (4, 4) covers "word", and position 5 lies within it. The returned menu is dropped
    // at once, as making it is what settles the selection.
    editor.view.makeContextMenu(pointAt(5));
    EXPECT_EQ(editor.engine->selectedRange(), Range(4, 4));
    // On another word: the caret goes there and the selection is gone.
    const qsizetype here = text.indexOf(u"here"_s) + 1;
    const std::unique_ptr<QMenu> menu = editor.view.makeContextMenu(pointAt(here));
    EXPECT_EQ(editor.engine->selectedRange().length, 0);
    // A point near the middle of a character may resolve to the position on either side of it.
    EXPECT_NEAR(double(editor.engine->selectedRange().location), double(here), 1);
    // With the selection gone there is nothing to cut, so both ways of cutting must be disabled.
    for (const QAction* item : menu->actions()) {
        if (item->objectName() == u"edit-cut" || item->text() == u"Cut to Bin") {
            EXPECT_FALSE(item->isEnabled());
        }
    }
}

} // namespace EditorViewFollowsTextTests
