/*
 * Drives a real text view with key presses, clipboard data and drag events, then checks the text,
 * the document's state, the sounds asked for and the line-number ruler. Each test builds an
 * Editor, which joins a document, an engine over that document's storage and a focused view; input
 * enters at the view or the engine, and results are read mostly from the engine. The clipboard,
 * the alert presenter and the user defaults are shared by the whole process, so tests that set a
 * default remove it as their last step. Line ranges arrive later, so the ruler tests wait for a
 * signal before reading them.
 */
#include "text/TWTextView.h"

#include "common/Global.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "interchange/HTMLConverter.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/Pasteboard.h"
#include "support/ShownTextView.h"
#include "text/InsertionPoint.h"
#include "text/LineNumberRulerView.h"
#include "text/model/TextEngine.h"
#include "text/model/TypingSoundManager.h"
#include "text/model/TypingSoundPlayer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;
using namespace Qt::StringLiterals;

namespace ClipboardDropAndRulerTests {

// One complete editing set-up per instance. The tests reach into its members directly, so the same
// text can be checked in the engine, the storage and the view.
struct Editor {
    explicit Editor(const QString& text)
    {
        InsertionPoint::setFadeDuration(0);
        // The text enters the storage before the engine exists, so it is not an edit made through
        // the engine. Tests that expect changeCount() to be 0 rely on this starting text not
        // counting as a change.
        document->textStorage()->setString(text);
        engine = std::make_unique<TextEngine>(document->textStorage(), document->undoManager());
        view.resize(800, 500);
        view.setEngine(engine.get());
        view.setEditorDocument(document.get());
        view.setEditorFont(FontSpec(u"Courier Prime"_s, 12));
        // Must come before showFocused(), which lays the margins out at its end and needs a view
        // that allows it.
        view.setCanResizeMargins(true);
        TestSupport::showFocused(view);
    }

    void select(Range range) { engine->setSelectedRange(range); }

    // Drags `data` from outside the application onto the start of the text.
    bool drop(QMimeData* data)
    {
        // A new cursor on the document stands at position 0, so this is the middle of the caret
        // rectangle before the first character. The enter, move and drop events all use this
        // point, in the order a real drag delivers them. The events only point to the data, which
        // stays the caller's and must live until this returns.
        const QPointF at = view.cursorRect(QTextCursor(view.document())).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &dropped);
        // Lets work queued by the drop run before the caller looks at the text.
        QApplication::processEvents();
        return dropped.isAccepted();
    }

    // The order of these three members matters: they are destroyed in reverse, so the view goes
    // before the engine it was given as a raw pointer, and the engine before the document whose
    // undo manager it uses.
    std::unique_ptr<Document> document = Document::make();
    std::unique_ptr<TextEngine> engine;
    TWTextView view;
};

// --- paste and copy ----------------------------------------------------------------------------

TEST(EditorPasteTest, PasteCleansLineEndsAndControlsAndOneUndoRemovesIt)
{
    Editor editor(u"Before. After."_s);
    // Position 8 is just after "Before. ", so the paste lands between the two sentences.
    editor.select(Range(8, 0));
    // The literal keeps its length, so the NUL in the middle does not cut it short. The expected
    // text shows each rule: CR LF becomes one line feed, a lone CR becomes one too, NUL and ESC
    // vanish, and the tab, the final space and the printable "[1m" after ESC stay.
    QApplication::clipboard()->setText(u"one\r\ntwo\rthree\0 \u001b[1mbold\tend "_s);
    QTest::keyClick(&editor.view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor.engine->string(), u"Before. one\ntwo\nthree [1mbold\tend After."_s);
    EXPECT_EQ(editor.document->textStorage()->string(), editor.engine->string());
    // A single undo must take back the whole paste, cleaning included, and bring the change count
    // back to 0.
    QTest::keyClick(&editor.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.engine->string(), u"Before. After."_s);
    EXPECT_EQ(editor.document->changeCount(), 0);
}

TEST(EditorPasteTest, APasteThatScrollsLeavesOnScreenWhatAFreshDrawingShows)
{
    QString text;
    // Two hundred lines, each followed by a blank one, are far taller than the 500-pixel view, and
    // the caret starts near the top, so the paste has room to scroll.
    for (int line = 0; line < 200; ++line)
        text += u"Line %1 of the text.\n\n"_s.arg(line);
    Editor editor(text);
    editor.select(Range(text.indexOf(u"Line 10 "_s), 0));
    QStringList pasted;
    // Every fifth entry is a name with no line feed of its own, so after the join the next line
    // follows it directly. The other entries end in a line feed and are followed by a blank line.
    // The 60 entries thus hold 12 names, at 0, 5 and so on up to 55.
    for (int line = 0; line < 60; ++line)
        pasted.append(line % 5 == 0 ? u"MARA"_s : u"Pasted line %1.\n"_s.arg(line));
    QApplication::clipboard()->setText(pasted.join(u'\n'));
    QTest::keyClick(&editor.view, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    // Without a scroll the comparison of pictures below would not test what it is for, so the test
    // stops here.
    ASSERT_GT(editor.view.verticalScrollBar()->value(), 0);

    // The caret stands at the end of the paste, where the view scrolled to.
    const QRect caretAt = editor.view.cursorRect();
    // The insertion point is a widget of its own, so its place is compared with the text cursor's,
    // with two pixels of slack on each side.
    EXPECT_TRUE(editor.view.insertionPoint()
                    ->geometry()
                    .adjusted(-2, -2, 2, 2)
                    .contains(QPoint(caretAt.left(), caretAt.center().y())));
    // What is on screen (the window's backing store) equals a drawing of everything anew.
    QScreen* screen = editor.view.screen();
    // This picture must be taken before the repaint below, which would draw over any stale strip
    // the scroll had left behind.
    const QImage shown = screen->grabWindow(editor.view.winId()).toImage();
    editor.view.viewport()->repaint();
    const QImage fresh = screen->grabWindow(editor.view.winId()).toImage();
    // Two null images compare equal, so a grab that failed both times would otherwise pass.
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown == fresh);
}

TEST(EditorPasteTest, PasteTakesTheLastOfSeveralStringsAndRichTextArrivesPlain)
{
    Editor editor(u"Text"_s);
    editor.select(Range(4, 0));
    // The clipboard takes ownership of the data passed to setMimeData(), so nothing here deletes
    // it.
    auto* data = new QMimeData();
    Pasteboard(data).setStrings({ u" first"_s, u" second"_s, u" third"_s });
    QApplication::clipboard()->setMimeData(data);
    editor.view.paste();
    EXPECT_EQ(editor.engine->string(), u"Text third"_s);

    auto* rich = new QMimeData();
    rich->setHtml(u"<p><b style=\"color:red\">Bold</b> words</p>"_s);
    QApplication::clipboard()->setMimeData(rich);
    // The caret still stands after " third", so the words land at the end. The expected text has
    // no asterisks around "Bold": the bold style is dropped, not turned into markers.
    editor.view.pasteAsMarkdown();
    EXPECT_EQ(editor.engine->string(), u"Text thirdBold words"_s);
    // "Text third" is 10 characters long, so position 12 is the "l" of "Bold". Where no font is
    // set, the default FontSpec stands in for it.
    EXPECT_FALSE(editor.engine->attributesAt(12).font().value_or(FontSpec()).isBold());
}

TEST(EditorCopyTest, EachCopyWritesOneKindOfData)
{
    Editor editor(u"Some **bold** and *soft* words."_s);
    // The 24 characters end right after "*soft*": 5 for "Some ", 8 for "**bold**", 5 for " and "
    // and 6 for "*soft*".
    editor.select(Range(0, 24));
    QTest::keyClick(&editor.view, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    // The whole list of formats is compared, so an extra format beside the expected one fails too.
    EXPECT_EQ(copied->formats(), QStringList { u"text/plain"_s });
    EXPECT_EQ(copied->text(), u"Some **bold** and *soft*"_s);

    editor.view.copyAsHTML();
    // Each copy replaces the clipboard's data, so the pointer is fetched again and the old one is
    // not used after a copy. The HTML travels as source text under text/plain, not as text/html.
    copied = QApplication::clipboard()->mimeData();
    EXPECT_EQ(copied->formats(), QStringList { u"text/plain"_s });
    EXPECT_EQ(copied->text(), HTMLConverter::asHTML(u"Some **bold** and *soft*"_s));

    editor.view.copyAsRichText();
    copied = QApplication::clipboard()->mimeData();
    EXPECT_EQ(copied->formats(), QStringList { Pasteboard::rtfType() });
    // The Markdown markers must be gone. This also rules out the RTF control symbol \*, so output
    // that used it would fail here.
    EXPECT_FALSE(copied->data(Pasteboard::rtfType()).contains('*'));
}

TEST(EditorCopyTest, TheContextMenuOffersCopyAsHTML)
{
    Editor editor(u"Words."_s);
    QMenu menu;
    // The three editing actions carry object names, as in a standard edit menu, while "Select All"
    // has none.
    menu.addAction(u"Cut"_s)->setObjectName(u"edit-cut"_s);
    menu.addAction(u"Copy"_s)->setObjectName(u"edit-copy"_s);
    menu.addAction(u"Paste"_s)->setObjectName(u"edit-paste"_s);
    menu.addAction(u"Select All"_s);
    editor.view.addCustomMenuItems(menu);
    // Separators are written as "-", so one list checks the items, their order and their grouping.
    // "Copy as HTML" comes out at index 4, after Cut, Copy, Paste and a separator.
    QStringList titles;
    for (const QAction* item : menu.actions())
        titles.append(item->isSeparator() ? u"-"_s : item->text());
    EXPECT_EQ(titles,
        (QStringList { u"Cut"_s, u"Copy"_s, u"Paste"_s, u"-"_s, u"Copy as HTML"_s, u"-"_s, u"Cut to Bin"_s,
            u"Copy to Bin"_s, u"Select All"_s }));
    // Nothing selected: nothing to copy.
    EXPECT_FALSE(menu.actions()[4]->isEnabled());
    // A menu that has the items already is left as it is.
    editor.view.addCustomMenuItems(menu);
    EXPECT_EQ(menu.actions().size(), titles.size());
}

// --- drops ---------------------------------------------------------------------------------------

class EditorDropTest : public ::testing::Test {
protected:
    // Answers alerts in code, so that no test waits for a click, and records each as "message |
    // details | buttons" for comparison.
    void SetUp() override
    {
        AlertPresenter::shared().setAnswerer([this](const Alert& alert) -> std::optional<int> {
            alerts.append(alert.messageText + u" | "_s + alert.informativeText + u" | "_s
                + alert.buttonTitles.join(u", "_s));
            return Alert::firstButtonReturn + 1; // Cancel
        });
    }
    // The answerer holds a pointer to this fixture, so it must be cleared before the fixture is
    // destroyed.
    void TearDown() override { AlertPresenter::shared().setAnswerer({}); }

    // Makes a real file, since a drop may read what its URL points to. The file is closed when
    // this returns, so its contents are on disk before the drop.
    QUrl file(const QString& name)
    {
        QFile output(folder.filePath(name));
        EXPECT_TRUE(output.open(QIODevice::WriteOnly));
        output.write("contents");
        return QUrl::fromLocalFile(output.fileName());
    }

    QTemporaryDir folder;
    QStringList alerts;
};

TEST_F(EditorDropTest, FilesBecomeReferencesAtTheDropPoint)
{
    Editor editor(u"Text."_s);
    auto data = std::make_unique<QMimeData>();
    data->setUrls({ file(u"Chapter 2.fountain"_s), file(u"My Photo (1).PNG"_s) });
    EXPECT_TRUE(editor.drop(data.get()));
    // Both references go in front of "Text.", in the order of the URLs. The script becomes an
    // include directive, the picture an image reference. The picture keeps "My Photo (1)" as its
    // title, while its stored name loses the parentheses, which the asset lookup below has to use.
    EXPECT_EQ(editor.engine->string(),
        u"{{INCLUDE: Chapter 2.fountain}}\n![My Photo (1)](assets/My Photo 1.PNG)Text."_s);
    EXPECT_TRUE(editor.document->includes().contains(u"Chapter 2.fountain"_s));
    ASSERT_TRUE(editor.document->assets().has_value());
    EXPECT_EQ(editor.document->assets()->fileWrapper(u"My Photo 1.PNG"_s).regularFileContents(), "contents");
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(EditorDropTest, ALinkIsNamedAfterItsHost)
{
    Editor editor(u"Text."_s);
    auto data = std::make_unique<QMimeData>();
    data->setText(u"https://www.example.com/a"_s);
    EXPECT_TRUE(editor.drop(data.get()));
    EXPECT_EQ(editor.engine->string(), u"[example](https://www.example.com/a)Text."_s);
}

TEST_F(EditorDropTest, WithoutIncludesTheAlertShowsAndNothingIsInserted)
{
    Editor editor(u"Text."_s);
    editor.view.setAllowIncludes(false);
    // The first round drops plain words, the second a script file. Both must be refused with the
    // same alert.
    for (int kind = 0; kind < 2; ++kind) {
        auto data = std::make_unique<QMimeData>();
        if (kind == 0)
            data->setText(u"words from elsewhere"_s);
        else
            data->setUrls({ file(u"Chapter.fountain"_s) });
        editor.drop(data.get());
        EXPECT_EQ(editor.engine->string(), u"Text."_s);
    }
    // One alert per drop, no more. The fixture answers Cancel, so the document must stay
    // unchanged.
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0],
        u"Assets not available for Fountain files | Convert documents to .tarnwick to use these features. | "
        u"Convert to .tarnwick, Cancel"_s);
    EXPECT_TRUE(editor.document->includes().isEmpty());
    EXPECT_EQ(editor.document->changeCount(), 0);
}

// --- typing sounds -------------------------------------------------------------------------------

class RecordingPlayer : public TypingSoundPlayer {
public:
    // Keeps a reference, so the list must outlive the player; the test declares it before the
    // editor for that reason.
    explicit RecordingPlayer(QStringList& calls)
        : m_calls(calls)
    {
    }
    bool load(const QString&, double) override { return true; }
    // The two ways of playing are recorded differently, a bare name here and a "play " prefix in
    // play(), so a test can tell which one was called.
    void playCopy(const QString& name) override { m_calls.append(name); }
    void play(const QString& name) override { m_calls.append(u"play "_s + name); }
    void stop(const QString&) override { }

private:
    QStringList& m_calls;
};

// Tells what starts, and nothing else.
class HearingPlayer : public TypingSoundPlayer {
public:
    // The callback runs inside the play call, so it can note the state of the editor at the moment
    // a sound starts.
    explicit HearingPlayer(std::function<void(const QString&)> hear)
        : m_hear(std::move(hear))
    {
    }
    bool load(const QString&, double) override { return true; }
    void playCopy(const QString& name) override { m_hear(name); }
    void play(const QString& name) override { m_hear(u"play "_s + name); }
    void stop(const QString&) override { }

private:
    std::function<void(const QString&)> m_hear;
};

TEST(EditorTypingSoundsTest, KeysPlayTheirSoundsOnlyWithSoundEffectsOn)
{
    QStringList calls;
    // Braces are needed here: with parentheses the line would declare a function.
    Editor editor { QString() };
    editor.view.setTypingSoundManager(
        std::make_unique<TypingSoundManager>(std::make_shared<RecordingPlayer>(calls)));

    UserDefaults::standard().set(Global::UserDefaults::enableSoundEffects(), false);
    QTest::keyClicks(&editor.view, u"ae"_s);
    QTest::keyClick(&editor.view, Qt::Key_Return);
    EXPECT_TRUE(calls.isEmpty());

    UserDefaults::standard().set(Global::UserDefaults::enableSoundEffects(), true);
    // The four characters give four sounds: "T" key-new-02, "k" key-new-04, and the blank and "9"
    // key-new-05 each. Left and Backspace add nothing, and Return adds the fifth entry through
    // play().
    QTest::keyClicks(&editor.view, u"Tk 9"_s);
    QTest::keyClick(&editor.view, Qt::Key_Left);
    QTest::keyClick(&editor.view, Qt::Key_Backspace);
    QTest::keyClick(&editor.view, Qt::Key_Return);
    EXPECT_EQ(calls,
        (QStringList {
            u"key-new-02"_s, u"key-new-04"_s, u"key-new-05"_s, u"key-new-05"_s, u"play return"_s }));
    UserDefaults::standard().removeObject(Global::UserDefaults::enableSoundEffects());
}

// A key sounds after it has done its work; keys that move the caret, shortcuts and modifiers alone
// are silent, while Escape, the function keys and keys that a rule uses up (a pairing around a
// selection, a list's Return, Tab) sound.
TEST(EditorTypingSoundsTest, EachKeySoundsLastAndOnlyWhenItTypes)
{
    struct Case {
        const char* keys;
        QString text;
        Range selection;
        std::function<void(QWidget*)> press;
        // Each sound with the text as it stood when the sound started.
        QStringList heard;
    };
    // The returned function captures the key and modifiers by value, as it runs long after this
    // call has ended.
    const auto key = [](Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [code, modifiers](QWidget* view) { QTest::keyClick(view, code, modifiers); };
    };
    // Each expected entry is the sound, a blank and the text at that moment. "key-new-02 abt"
    // therefore proves that the "t" was in the text before its sound began, and an empty list
    // means silence.
    const Case cases[] = {
        { "a letter", u"ab"_s, Range(2, 0), [](QWidget* view) { QTest::keyClicks(view, u"t"_s); },
            { u"key-new-02 abt"_s } },
        { "arrows, Home, End, pages", u"ab\ncd"_s, Range(2, 0),
            [](QWidget* view) {
                for (const Qt::Key code :
                    { Qt::Key_Left, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp })
                    QTest::keyClick(view, code);
            },
            {} },
        { "Backspace", u"ab"_s, Range(2, 0), key(Qt::Key_Backspace), {} },
        { "a shortcut", u"ab"_s, Range(2, 0), key(Qt::Key_A, Qt::ControlModifier), {} },
        { "undo", u"ab"_s, Range(2, 0), key(Qt::Key_Z, Qt::ControlModifier), {} },
        { "Escape", u"ab"_s, Range(2, 0), key(Qt::Key_Escape), { u"key-new-05 ab"_s } },
        { "a function key", u"ab"_s, Range(2, 0), key(Qt::Key_F2), { u"key-new-05 ab"_s } },
        { "Shift alone", u"ab"_s, Range(2, 0), key(Qt::Key_Shift), {} },
        { "a pairing key around a selection", u"dog"_s, Range(0, 3),
            [](QWidget* view) { QTest::keyClicks(view, u"("_s); }, { u"key-new-05 (dog)"_s } },
        { "Tab", u"ab"_s, Range(2, 0), key(Qt::Key_Tab), { u"key-new-05 ab\t"_s } },
        { "Return continuing a list", u"- milk"_s, Range(6, 0), key(Qt::Key_Return),
            { u"play return - milk\n- "_s } },
        { "Return", u"ab"_s, Range(2, 0), key(Qt::Key_Return), { u"play return ab\n"_s } },
    };
    UserDefaults::standard().set(Global::UserDefaults::enableSoundEffects(), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Declared before the editor, so it outlives the player that writes to it. A new editor
        // for each case keeps one case's text and undo history out of the next.
        QStringList heard;
        Editor editor { c.text };
        TextEngine* engine = editor.engine.get();
        auto player = std::make_shared<HearingPlayer>(
            [&heard, engine](const QString& sound) { heard.append(sound + u' ' + engine->string()); });
        editor.view.setTypingSoundManager(std::make_unique<TypingSoundManager>(player));
        editor.select(c.selection);
        c.press(&editor.view);
        EXPECT_EQ(heard, c.heard);
    }
    UserDefaults::standard().removeObject(Global::UserDefaults::enableSoundEffects());
}

// --- line numbers --------------------------------------------------------------------------------

TEST(LineNumberRulerTest, NumbersStandBesideTheirElementsAndSetTheTextPadding)
{
    // Set before the view and the ruler are built, so both start with the numbers on.
    UserDefaults::standard().set(Global::UserDefaults::showLineNumbers(), true);
    const QString script
        = u"INT. HOUSE - DAY\n\nShe waits by the door.\n\nMARA\nNobody comes.\n\n[[a note]]\n\nThe kettle sings."_s;
    Editor editor(script);
    editor.document->setTemplateType(TemplateType::Screenplay);
    LineNumberRulerView ruler(editor.document.get(), &editor.view);
    QSignalSpy installed(ruler.lineNumberController(), &LineNumberController::lineRangesChanged);
    // Waiting turns the event loop until the line ranges arrive; reading the numbers earlier could
    // find none.
    ASSERT_TRUE(installed.wait(10000));
    ruler.updateBeforeDraw();
    const QList<LineNumberController::LineNumber> numbers = ruler.lineNumberController()->lineNumbers();
    // The heading, the action, the cue, its dialogue and the last action are numbered. The note is
    // not, and it leaves no gap: the last action is 5.
    ASSERT_EQ(numbers.size(), 5);
    for (qsizetype index = 0; index < numbers.size(); ++index) {
        EXPECT_EQ(numbers[index].lineNumber, index + 1);
        if (index > 0) {
            EXPECT_GT(numbers[index].yPosition, numbers[index - 1].yPosition);
        }
    }
    // The cue and its dialogue sit on consecutive lines; a blank line parts the action and the cue.
    EXPECT_LT(numbers[3].yPosition - numbers[2].yPosition, numbers[2].yPosition - numbers[1].yPosition);
    // Room for four digits plus 8 is kept even though the highest number here is 5, so the text
    // does not shift as numbers grow from one digit to four.
    const double width = LineNumberRulerView::measure(u"9999"_s) + 8;
    EXPECT_EQ(ruler.minimumWidth() + 8, width);
    EXPECT_EQ(editor.view.padding(), width);

    // Plain text numbers nothing.
    editor.document->setTemplateType(TemplateType::PlainText);
    // The same spy serves again, because wait() answers only to a signal sent after it was called.
    ruler.lineNumberController()->updateLineRanges();
    ASSERT_TRUE(installed.wait(10000));
    ruler.updateBeforeDraw();
    EXPECT_TRUE(ruler.lineNumberController()->lineNumbers().isEmpty());
    // The padding stays as it was although no number is left to show.
    EXPECT_EQ(editor.view.padding(), width);
    UserDefaults::standard().removeObject(Global::UserDefaults::showLineNumbers());
}

TEST(LineNumberRulerTest, TurningTheNumbersOnParsesOnceAndShowsThemWithNoTextChange)
{
    UserDefaults::standard().set(Global::UserDefaults::showLineNumbers(), false);
    Editor editor(u"INT. HOUSE - DAY\n\nShe waits.\n\nMARA\nNobody comes."_s);
    editor.document->setTemplateType(TemplateType::Screenplay);
    LineNumberRulerView ruler(editor.document.get(), &editor.view);
    ruler.setDrawLineNumbers(false);
    // Hidden: no parse, however the text changes.
    ruler.lineNumberController()->setUpdateDelay(0);
    // With no delay, a parse started by the insertion would be due at once and processEvents()
    // could run it, so an unchanged count means something.
    const int parsesBefore = ruler.lineNumberController()->parseCount();
    editor.engine->insertText(u"!"_s);
    QApplication::processEvents();
    EXPECT_EQ(ruler.lineNumberController()->parseCount(), parsesBefore);
    EXPECT_TRUE(ruler.lineNumberController()->lineRanges().isEmpty());
    EXPECT_FALSE(ruler.isVisible());

    QSignalSpy installed(ruler.lineNumberController(), &LineNumberController::lineRangesChanged);
    UserDefaults::standard().set(Global::UserDefaults::showLineNumbers(), true);
    ruler.setDrawLineNumbers(true);
    // The count is read before the event loop turns again, so the parse must be started by the
    // call above. Its result is waited for next.
    EXPECT_EQ(ruler.lineNumberController()->parseCount(), parsesBefore + 1);
    ASSERT_TRUE(installed.wait(10000));
    EXPECT_TRUE(ruler.isVisible());
    ruler.updateBeforeDraw();
    // Heading, action, cue and dialogue make four; the "!" typed earlier adds no line of its own.
    EXPECT_EQ(ruler.lineNumberController()->lineNumbers().size(), 4);
    // Turning them on while they show starts nothing more.
    ruler.setDrawLineNumbers(true);
    EXPECT_EQ(ruler.lineNumberController()->parseCount(), parsesBefore + 1);
    UserDefaults::standard().removeObject(Global::UserDefaults::showLineNumbers());
}

} // namespace ClipboardDropAndRulerTests
