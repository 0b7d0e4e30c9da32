/*
 * Drives a shown text view with synthetic key events and checks what the completion list offers
 * and what the keys leave in the text. CompletingEditor joins document, engine, view and
 * completions handler; a test types the start of a word, waits for the list, sends the keys under
 * test and then reads the engine's string, selection or undo stack. The wait matters because the
 * list opens some time after the key. The autocompletion setting and the fade duration are shared
 * by the process, so the constructor sets them anew for each editor.
 */
#include "text/CompletionPopup.h"

#include "common/Global.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "editor/model/CompletionsHandler.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/CompletionTrigger.h"
#include "text/model/TextEngine.h"
#include "text/model/TypingSoundManager.h"
#include "text/model/TypingSoundPlayer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QUndoStack>

using namespace tw;

namespace CompletionPopupTests {

// A shown, focused Fountain editor whose completions come from a handler, as the editor
// controller wires it.
struct CompletingEditor {
    // The storage gets its text before the engine is built on it, and the caret goes to the end
    // last, so that typed keys continue the given text.
    explicit CompletingEditor(const QString& text)
    {
        UserDefaults::standard().set(Global::UserDefaults::enableAutocompletion(), true);
        InsertionPoint::setFadeDuration(0);
        document->textStorage()->setString(text);
        engine = std::make_unique<TextEngine>(document->textStorage(), document->undoManager());
        view.resize(700, 400);
        view.setEngine(engine.get());
        view.setEditorMode(TWTextView::EditorMode::fountain);
        handler.setTextView(view.completion());
        // The provider keeps a pointer to this struct, which must therefore stay at its address
        // for as long as the view can ask for completions.
        view.completion()->setCompletionProvider([this] { return handler.completions(); });
        view.show();
        // EXPECT rather than ASSERT: a fatal assertion returns from its function, which a
        // constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.activateWindow();
        view.setFocus();
        QApplication::processEvents();
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(int(engine->length()));
        view.setTextCursor(cursor);
    }

    // Tests assert on the result, because Tab, Return or an arrow means something else to an
    // editor whose list is closed.
    bool waitForList() const
    {
        return TestSupport::waitFor([this] { return view.completionPopup()->isVisible(); });
    }

    // Texts come in row order, so comparing them checks the order of the offers as well.
    QStringList entries() const
    {
        QStringList result;
        for (int row = 0; row < view.completionPopup()->count(); ++row)
            result.append(view.completionPopup()->item(row)->text());
        return result;
    }

    // Members are destroyed in reverse order: the view goes before the engine it holds by raw
    // pointer, and the engine before the document whose storage and undo manager it was given.
    std::unique_ptr<Document> document = Document::make();
    std::unique_ptr<TextEngine> engine;
    TWTextView view;
    CompletionsHandler handler;
};

TEST(CompletionPopup, TypingIntOffersTheHeadingPrefixAndTabAcceptsIt)
{
    CompletingEditor editor(u"Action.\n\n"_qs);
    QTest::keyClicks(&editor.view, u"INT"_qs);
    ASSERT_TRUE(editor.waitForList());
    EXPECT_EQ(editor.entries(), QStringList { u"INT. "_qs });
    // The list never takes the keyboard from the editor.
    EXPECT_EQ(QApplication::focusWidget(), &editor.view);
    EXPECT_FALSE(editor.view.completionPopup()->hasFocus());

    // Counted after the typing, so that the undo steps of the typed letters stay out of the
    // comparison below.
    const int changesBefore = editor.document->undoManager()->stack()->count();
    QTest::keyClick(&editor.view, Qt::Key_Tab);
    EXPECT_FALSE(editor.view.completionPopup()->isVisible());
    EXPECT_EQ(editor.engine->string(), u"Action.\n\nINT. ");
    // "Action." and two line breaks are 9 characters and "INT. " adds 5, so the caret stands at
    // 14, after the trailing space.
    EXPECT_EQ(editor.engine->selectedRange(), Range(14, 0));

    // One undo takes the whole completion back.
    EXPECT_EQ(editor.document->undoManager()->stack()->count(), changesBefore + 1);
    QTest::keyClick(&editor.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.engine->string(), u"Action.\n\nINT");
}

// One Return does two things: "EX" becomes "EXT. " and a line break follows, with the completion's
// trailing space kept in front of it.
TEST(CompletionPopup, ReturnAcceptsAndEndsTheLine)
{
    CompletingEditor editor(u"Action.\n\n"_qs);
    QTest::keyClicks(&editor.view, u"EX"_qs);
    ASSERT_TRUE(editor.waitForList());
    QTest::keyClick(&editor.view, Qt::Key_Return);
    EXPECT_EQ(editor.engine->string(), u"Action.\n\nEXT. \n");
}

TEST(CompletionPopup, RightArrowAndEscapeInsertNothing)
{
    CompletingEditor editor(u"Action.\n\n"_qs);
    QTest::keyClicks(&editor.view, u"INT"_qs);
    ASSERT_TRUE(editor.waitForList());
    QTest::keyClick(&editor.view, Qt::Key_Right);
    EXPECT_FALSE(editor.view.completionPopup()->isVisible());
    EXPECT_EQ(editor.engine->string(), u"Action.\n\nINT");

    // Right has closed the list, so Escape needs a new one: taking the T away and typing it again
    // brings back the same word and a fresh offer.
    QTest::keyClick(&editor.view, Qt::Key_Backspace);
    QTest::keyClicks(&editor.view, u"T"_qs);
    ASSERT_TRUE(editor.waitForList());
    QTest::keyClick(&editor.view, Qt::Key_Escape);
    EXPECT_FALSE(editor.view.completionPopup()->isVisible());
    EXPECT_EQ(editor.engine->string(), u"Action.\n\nINT");
}

TEST(CompletionPopup, ArrowsChooseAmongNames)
{
    CompletingEditor editor(u"Morning.\n\nJOHN\nHello.\n\nJOHNNY\nHi.\n\n"_qs);
    QTest::keyClicks(&editor.view, u"JO"_qs);
    ASSERT_TRUE(editor.waitForList());
    EXPECT_EQ(editor.entries(), (QStringList { u"JOHN"_qs, u"JOHNNY"_qs }));
    // The first row is already chosen when the list opens, so a single Down reaches JOHNNY.
    QTest::keyClick(&editor.view, Qt::Key_Down);
    QTest::keyClick(&editor.view, Qt::Key_Tab);
    // The line breaks in the pattern show that the typed "JO" was replaced; a name added after it
    // would end in "JOJOHNNY".
    EXPECT_TRUE(editor.engine->string().endsWith(u"\n\nJOHNNY"));
}

// With the list open on "JO": moving through it puts each chosen name into the text, typed
// characters (and Backspace) narrow it to the names that begin with the word, and the keys that
// close it leave the text as they say.
TEST(CompletionPopup, MovesInsertAndTypingNarrows)
{
    // A step either types letters or, when typed is empty, presses the one key.
    struct Step {
        QString typed;
        Qt::Key key = Qt::Key_unknown;
    };
    struct Case {
        const char* name;
        QList<Step> steps;
        QString word; // the last line of the text afterwards
        QStringList entries; // empty: the list is closed
    };
    const QStringList both { u"JOHN"_qs, u"JOHNNY"_qs };
    // The word is matched by its beginning, without regard to case. "JO" and "HNN" make "JOHNN",
    // which only JOHNNY begins with; two Backspaces leave "JOH", which fits both names again.
    // "JOh" fits both too and keeps its small letter in the text.
    const Case cases[] = {
        { "Down puts the second name in", { { {}, Qt::Key_Down } }, u"JOHNNY"_qs, both },
        { "and Up the first", { { {}, Qt::Key_Down }, { {}, Qt::Key_Up } }, u"JOHN"_qs, both },
        { "Escape gives the typed word back", { { {}, Qt::Key_Down }, { {}, Qt::Key_Escape } }, u"JO"_qs,
            {} },
        { "Right keeps what the move put in", { { {}, Qt::Key_Down }, { {}, Qt::Key_Right } }, u"JOHNNY"_qs,
            {} },
        { "Tab after a move keeps it", { { {}, Qt::Key_Down }, { {}, Qt::Key_Tab } }, u"JOHNNY"_qs, {} },
        { "typed letters narrow", { { u"HNN"_qs } }, u"JOHNN"_qs, { u"JOHNNY"_qs } },
        { "in any case", { { u"h"_qs } }, u"JOh"_qs, both },
        { "Backspace widens again", { { u"HNN"_qs }, { {}, Qt::Key_Backspace }, { {}, Qt::Key_Backspace } },
            u"JOH"_qs, both },
        { "Tab takes the narrowed choice", { { u"HNN"_qs }, { {}, Qt::Key_Tab } }, u"JOHNNY"_qs, {} },
        { "a letter no name has closes it", { { u"X"_qs } }, u"JOX"_qs, {} },
        { "a space closes it", { { u" "_qs } }, u"JO "_qs, {} },
        { "Backspace out of the word closes it", { { {}, Qt::Key_Backspace }, { {}, Qt::Key_Backspace } },
            QString(), {} },
    };
    // A new editor for each case, so that no text, choice or open list carries over from the one
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompletingEditor editor(u"Morning.\n\nJOHN\nHello.\n\nJOHNNY\nHi.\n\n"_qs);
        QTest::keyClicks(&editor.view, u"JO"_qs);
        ASSERT_TRUE(editor.waitForList());
        ASSERT_EQ(editor.entries(), both);
        // Nothing waits between the steps: once open, the list has to follow each key at once.
        for (const Step& step : c.steps) {
            if (step.typed.isEmpty())
                QTest::keyClick(&editor.view, step.key);
            else
                QTest::keyClicks(&editor.view, step.typed);
        }
        const QString text = editor.engine->string();
        // Takes what follows the last line break. When the text ends in one, as after the last
        // case, this is empty and equals the null QString there.
        EXPECT_EQ(text.mid(text.lastIndexOf(u'\n') + 1), c.word);
        EXPECT_EQ(editor.view.completionPopup()->isVisible(), !c.entries.isEmpty());
        if (!c.entries.isEmpty()) {
            EXPECT_EQ(editor.entries(), c.entries);
        }
    }
}

// Each move is one undo step; the chosen completion stays in the text while the list is open.
TEST(CompletionPopup, AMoveIsUndoneOnItsOwn)
{
    CompletingEditor editor(u"Morning.\n\nJOHN\nHello.\n\nJOHNNY\nHi.\n\n"_qs);
    QTest::keyClicks(&editor.view, u"JO"_qs);
    ASSERT_TRUE(editor.waitForList());
    QTest::keyClick(&editor.view, Qt::Key_Down);
    ASSERT_TRUE(editor.engine->string().endsWith(u"\n\nJOHNNY"));
    // A range that starts at the end of the text has no room for characters, so this also shows
    // that nothing is selected.
    EXPECT_EQ(editor.engine->selectedRange().location, editor.engine->length());
    editor.document->undoManager()->undo();
    // "JO" is still there: the move did not merge with the typing before it.
    EXPECT_TRUE(editor.engine->string().endsWith(u"\n\nJO"));
}

// The keys the open list uses make no sound; a letter typed into the word sounds as usual.
TEST(CompletionPopup, KeysTheListUsesAreSilent)
{
    // Writes down the name of each sound it is asked to play and makes none.
    class Player : public TypingSoundPlayer {
    public:
        explicit Player(QStringList& heard)
            : m_heard(heard)
        {
        }
        bool load(const QString&, double) override { return true; }
        void playCopy(const QString& name) override { m_heard.append(name); }
        void play(const QString& name) override { m_heard.append(name); }
        void stop(const QString&) override { }

    private:
        QStringList& m_heard;
    };
    UserDefaults::standard().set(Global::UserDefaults::enableSoundEffects(), true);
    // Declared before the editor, so it outlives the view that owns the sound manager, whose
    // player appends to this list.
    QStringList heard;
    CompletingEditor editor(u"Morning.\n\nJOHN\nHello.\n\nJOHNNY\nHi.\n\n"_qs);
    editor.view.setTypingSoundManager(std::make_unique<TypingSoundManager>(std::make_shared<Player>(heard)));
    QTest::keyClicks(&editor.view, u"JO"_qs);
    ASSERT_TRUE(editor.waitForList());
    // The letters that opened the list were heard too; from here only the next key counts.
    heard.clear();
    QTest::keyClicks(&editor.view, u"H"_qs);
    EXPECT_EQ(heard, QStringList { u"key-new-03"_qs });
    heard.clear();
    QTest::keyClick(&editor.view, Qt::Key_Down);
    QTest::keyClick(&editor.view, Qt::Key_Up);
    QTest::keyClick(&editor.view, Qt::Key_Tab);
    EXPECT_TRUE(heard.isEmpty());
    // The silent keys did work: Down chose JOHNNY, Up went back to JOHN and Tab kept it.
    EXPECT_TRUE(editor.engine->string().endsWith(u"\n\nJOHN"));
    // The setting would outlast this test and turn sounds on in later ones.
    UserDefaults::standard().removeObject(Global::UserDefaults::enableSoundEffects());
}

TEST(CompletionPopup, TheNormalModeOpensNoList)
{
    CompletingEditor editor(u"Action.\n\n"_qs);
    // The constructor chose the fountain mode and turned autocompletion on, so the mode alone is
    // what keeps the list shut here.
    editor.view.setEditorMode(TWTextView::EditorMode::normal);
    int parses = 0;
    // Connected before the first key, so that no parse goes uncounted.
    QObject::connect(editor.view.completion(), &CompletionTrigger::parseStarted, [&parses] { ++parses; });
    QTest::keyClicks(&editor.view, u"INT"_qs);
    // The list opens from the parse that the completion wait ends in; once the wait is over
    // without one, no list can come.
    ASSERT_TRUE(TestSupport::waitFor([&] { return !editor.view.completion()->isCompletionPending(); }));
    EXPECT_EQ(parses, 0);
    EXPECT_FALSE(editor.view.completionPopup()->isVisible());
}

} // namespace CompletionPopupTests
