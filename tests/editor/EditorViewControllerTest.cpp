/*
 * Exercises the editor controller inside real document windows: its reactions to mode, theme and
 * preference changes, to notifications aimed at its window, and to that window closing. Most tests
 * open a window through the fixture, change a default or post a notification, and then look at the
 * controller's views and helpers. Results read straight after the trigger must come about within
 * the call itself, while those wrapped in waitFor may arrive later from the event loop. Defaults
 * outlast a single window, so several tests put a value back before they end.
 */
#include "editor/EditorViewController.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/DocumentTypes.h"
#include "documents/TextStorage.h"
#include "editor/FloatingView.h"
#include "editor/ProgressOverlay.h"
#include "editor/StatusBarView.h"
#include "editor/model/CompletionsHandler.h"
#include "editor/model/StatusBarCounter.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/ScrollerStyle.h"
#include "platform/widgets/TouchBar.h"
#include "text/InsertionPoint.h"
#include "text/LineNumberRulerView.h"
#include "text/TWTextView.h"
#include "text/model/FountainTextFormatter.h"
#include "text/model/MarkdownTextFormatter.h"
#include "text/model/SpellingState.h"
#include "text/model/TextEngine.h"
#include "ui/model/ThemeController.h"

#include "support/ManualTimerScheduler.h"
#include "support/TestSupport.h"
#include "window/DocumentWindowFixture.h"

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>

#include <QLabel>
#include <QTest>

using namespace tw;

namespace EditorViewControllerTests {

class EditorViewControllerTest : public DocumentWindowFixture {
protected:
    // The base fixture is set up first. The status bar is then switched on before a window opens,
    // so an editor finds the setting in place when it is created.
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        InsertionPoint::setFadeDuration(0);
        FloatingView::setAnimationDurationScale(0);
        UserDefaults::standard().set(Global::UserDefaults::showStatusBar(), true);
    }

    // A window over a new document of `mode` holding `text`, with its editor.
    std::pair<OpenWindow*, EditorViewController*> open(DocumentMode mode, const QString& text = QString())
    {
        std::unique_ptr<Document> document = Document::make();
        document->setMode(mode);
        document->textStorage()->setString(text);
        // The document moves into the window here, so the tests reach it afterwards through
        // `window->document`.
        OpenWindow& window = openWindow(std::move(document));
        auto* editor = window.container->findChild<EditorViewController*>();
        EXPECT_TRUE(editor);
        // The wait lasts until the editor has appeared. If none was found, the lambda's null test
        // keeps it from being dereferenced, the wait runs out and a null pointer is returned,
        // which is why callers assert on `editor` before using it.
        EXPECT_TRUE(TestSupport::waitFor([editor] { return editor && editor->isViewAppeared(); }));
        return { &window, editor };
    }

    // Counts only the posts delivered while `action` runs; one delivered after it returns is
    // missed. The observer holds a reference to the local counter, so it has to be removed before
    // this method returns.
    static int countPosts(const QString& name, const std::function<void()>& action)
    {
        int posts = 0;
        NotificationCenter& center = NotificationCenter::defaultCenter();
        const auto token = center.addObserver(name, nullptr, [&posts](const Notification&) { ++posts; });
        action();
        center.removeObserver(token);
        return posts;
    }
};

TEST_F(EditorViewControllerTest, EachModeGetsItsFormatterEditorModeAndCompletionKind)
{
    // Markdown and plain text share the normal editor mode, so only the formatter and the
    // completion kind tell those two rows apart.
    const struct {
        DocumentMode mode;
        const char* formatter;
        TWTextView::EditorMode editorMode;
        CompletionType completion;
    } cases[] = {
        { DocumentMode::fountain, "fountain", TWTextView::EditorMode::fountain, CompletionType::fountain },
        { DocumentMode::markdown, "markdown", TWTextView::EditorMode::normal, CompletionType::markdown },
        { DocumentMode::plainText, "raw", TWTextView::EditorMode::normal, CompletionType::standard },
    };
    for (const auto& row : cases) {
        auto [window, editor] = open(row.mode, u"INT. HOUSE - DAY\n\nText."_qs);
        ASSERT_TRUE(editor);
        // The formatters belong to the editor, which does not exist until the row's window is
        // open, so the table can only name them and the name is resolved here. The comparison
        // below is by address: it has to be this editor's own formatter object, not just one of
        // the right type. The casts give the branches a common pointer type.
        TextFormatter* expected = std::string(row.formatter) == "fountain"
            ? static_cast<TextFormatter*>(&editor->fountainFormatter())
            : std::string(row.formatter) == "markdown"
            ? static_cast<TextFormatter*>(&editor->markdownFormatter())
            : &editor->rawFormatter();
        EXPECT_EQ(editor->currentFormatter(), expected) << row.formatter;
        EXPECT_EQ(editor->textView()->editorMode(), row.editorMode) << row.formatter;
        EXPECT_EQ(editor->completionsHandler()->completionType(), row.completion) << row.formatter;
        EXPECT_TRUE(editor->completionsHandler()->completeLocations());
        EXPECT_TRUE(editor->completionsHandler()->completeCharacters());
        // The view edits the document's own text.
        EXPECT_EQ(editor->engine()->storage(), window->document->textStorage());
    }
}

TEST_F(EditorViewControllerTest, SwitchingTheModeShowsTheOverlayAndRebuildsTouchBarsOnce)
{
    auto [window, editor] = open(DocumentMode::fountain, u"Some text."_qs);
    ASSERT_TRUE(editor);
    int posts = countPosts(
        NotificationName::updateTouchBars(), [&] { window->document->setMode(DocumentMode::markdown); });
    // One switch of mode must lead to exactly one rebuild, however many parts of the editor change
    // with it.
    EXPECT_EQ(posts, 1);
    ASSERT_TRUE(editor->progressIndicator());
    EXPECT_EQ(editor->progressIndicator()->statusText(), u"Switching to Markdown...");
    // The overlay is already dismissed when setMode returns, yet it is still there to be asked for
    // its text.
    EXPECT_TRUE(editor->progressIndicator()->isDismissed());
    EXPECT_EQ(editor->currentFormatter(), &editor->markdownFormatter());
    // The formatter that was replaced must let go of the text view, so that two formatters never
    // hold it at once.
    EXPECT_FALSE(editor->fountainFormatter().textView());
    EXPECT_EQ(editor->textView()->editorMode(), TWTextView::EditorMode::normal);
    EXPECT_EQ(editor->completionsHandler()->completionType(), CompletionType::markdown);

    // The mode already in use changes nothing.
    const ProgressOverlay* overlay = editor->progressIndicator();
    // The notification is posted by hand while the mode stays markdown, so the handler itself has
    // to notice that there is nothing to switch. A second switch would show up as a post or as a
    // different overlay object.
    posts = countPosts(NotificationName::updateTouchBars(), [&] {
        NotificationCenter::defaultCenter().post(
            NotificationName::documentModeDidChange(), window->document.get());
    });
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(editor->progressIndicator(), overlay);

    // Plain text appears under the name Raw in the message. The way back to fountain checks that a
    // formatter once detached can be taken up again.
    window->document->setMode(DocumentMode::plainText);
    EXPECT_EQ(editor->progressIndicator()->statusText(), u"Switching to Raw...");
    window->document->setMode(DocumentMode::fountain);
    EXPECT_EQ(editor->progressIndicator()->statusText(), u"Switching to Fountain...");
    EXPECT_EQ(editor->textView()->editorMode(), TWTextView::EditorMode::fountain);
    EXPECT_EQ(editor->currentFormatter(), &editor->fountainFormatter());
}

TEST_F(EditorViewControllerTest, ADarkThemeGivesLightScrollerKnobsAndTheLightIBeam)
{
    auto [window, editor] = open(DocumentMode::fountain, u"INT. HOUSE - DAY"_qs);
    ASSERT_TRUE(editor);
    ThemeController* themes = ThemeController::forDocument(*window->document);
    // Both themes are loaded into the same window, the dark one first, so the second row also
    // proves that the light knobs and the light cursor are taken back.
    const struct {
        const char* file;
        ScrollerKnobStyle knobs;
        CursorMode cursor;
    } cases[] = {
        { ":/Default Themes/Midnight.theme", ScrollerKnobStyle::light, CursorMode::light },
        { ":/Default Themes/Parchment.theme", ScrollerKnobStyle::defaultStyle, CursorMode::dark },
    };
    for (const auto& row : cases) {
        themes->loadThemeFile(QString::fromUtf8(row.file));
        editor->update(false);
        // The cursor mode may change a little after update returns, so it is waited for; the knob
        // style is read only once it has arrived.
        EXPECT_TRUE(TestSupport::waitFor([&] { return editor->textView()->cursorMode() == row.cursor; }))
            << row.file;
        EXPECT_EQ(ScrollerStyle::knobStyle(*editor->textView()), row.knobs) << row.file;
    }
}

TEST_F(EditorViewControllerTest, LineSpacingIndexOutsideTheChoicesFallsBackToTheDefault)
{
    // The choices are 0, 1 and 2. The values 3 and -1 lie just outside either end and 1000 far
    // outside, and these three give 0.1, the same spacing as index 1.
    const struct {
        qint64 stored;
        qreal spacing;
    } cases[] = { { 0, -0.2 }, { 1, 0.1 }, { 2, 0.4 }, { 3, 0.1 }, { -1, 0.1 }, { 1000, 0.1 } };
    for (const auto& row : cases) {
        // Stored before the window opens, so this covers the value an editor reads at its start;
        // the end of the test covers a change under an open editor.
        UserDefaults::standard().set(Global::UserDefaults::lineSpacingIndex(), row.stored);
        auto [window, editor] = open(DocumentMode::fountain);
        ASSERT_TRUE(editor);
        EXPECT_DOUBLE_EQ(editor->lineSpacing(), row.spacing) << row.stored;
    }
    // A change of the preference while the editor is open follows at once.
    auto [window, editor] = open(DocumentMode::fountain);
    UserDefaults::standard().set(Global::UserDefaults::lineSpacingIndex(), 2);
    EXPECT_DOUBLE_EQ(editor->lineSpacing(), 0.4);
    UserDefaults::standard().set(Global::UserDefaults::lineSpacingIndex(), 1);
}

TEST_F(EditorViewControllerTest, FlashesExactOrFullRangesInsideTheTextOfItsOwnWindow)
{
    // The text is 35 characters long: the heading fills 0 to 15, JOHN starts at 18 and the speech
    // at 23. The ranges below rely on these positions, so a change to the text means working them
    // out again.
    auto [window, editor] = open(DocumentMode::fountain, u"INT. HOUSE - DAY\n\nJOHN\nHello there."_qs);
    auto [other, otherEditor] = open(DocumentMode::fountain, u"Other."_qs);
    ASSERT_TRUE(editor && otherEditor);
    // The receiver is chosen by the notification's object, a window, while the range and the
    // `exact` flag travel in a map nested under the key "object".
    const auto flash = [](QObject* target, const QVariantMap& object) {
        NotificationCenter::defaultCenter().post(
            NotificationName::flashTextRangeInEditor(), target, { { u"object"_qs, object } });
    };
    const auto highlightAt = [&](const QString& key, qsizetype index) {
        return editor->engine()->attributeAt(key, index).isValid();
    };

    // Another window's request, a missing range and a range past the end do nothing.
    flash(other->window, { { u"range"_qs, QVariant::fromValue(Range(0, 4)) } });
    flash(window->window, { { u"exact"_qs, true } });
    // A range is a start and a length, so this one begins inside the text at 30 but would end at
    // 70, past the 35 characters. It is refused as a whole, not cut short.
    flash(window->window, { { u"range"_qs, QVariant::fromValue(Range(30, 40)) } });
    EXPECT_FALSE(editor->flashedRange());
    EXPECT_FALSE(highlightAt(u"TWHighlightFull"_qs, 0));

    // Without an `exact` entry the flash uses the TWHighlightFull attribute; with `exact` set to
    // false, as further down, it uses TWHighlight.
    flash(window->window, { { u"range"_qs, QVariant::fromValue(Range(0, 4)) } });
    EXPECT_EQ(editor->flashedRange(), Range(0, 4));
    EXPECT_TRUE(highlightAt(u"TWHighlightFull"_qs, 0));
    EXPECT_FALSE(highlightAt(u"TWHighlight"_qs, 0));
    // The flash ends by itself, so the test waits for the range to clear and then checks that the
    // attribute has gone from the text with it.
    EXPECT_TRUE(TestSupport::waitFor([&] { return !editor->flashedRange(); }, 3000));
    EXPECT_FALSE(highlightAt(u"TWHighlightFull"_qs, 0));

    // This range is JOHN, 18 to 21. Cutting the text to its first 10 characters while the flash is
    // on leaves the whole range beyond the end, so the clean-up has nothing left to clear and must
    // not reach past the text.
    flash(window->window, { { u"range"_qs, QVariant::fromValue(Range(18, 4)) }, { u"exact"_qs, false } });
    EXPECT_TRUE(highlightAt(u"TWHighlight"_qs, 18));
    // The text shrinks under the flash: its end touches only what is left.
    editor->engine()->replaceCharacters(Range(10, editor->engine()->length() - 10), QString());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !editor->flashedRange(); }, 3000));
    EXPECT_EQ(editor->engine()->string(), u"INT. HOUSE");
}

TEST_F(EditorViewControllerTest, TheStatusBarCountsOncePerBurst)
{
    auto [window, editor] = open(DocumentMode::fountain, u"one two"_qs);
    ASSERT_TRUE(editor);
    // The count made on opening has to be over before the signal is connected, or it would be
    // added to the single one expected below.
    ASSERT_TRUE(TestSupport::waitFor([&] { return editor->wordCountLabel()->text() == u"2"; }));
    int counts = 0;
    QObject::connect(&editor->statusBarCounter(), &StatusBarCounter::characterCountChanged, editor,
        [&counts](qint64) { ++counts; });
    editor->textView()->setFocus();
    QTextCursor cursor = editor->textView()->textCursor();
    // The typing has to go at the end. Put at the start it would give " three fourone two", which
    // is three words and not four.
    cursor.movePosition(QTextCursor::End);
    editor->textView()->setTextCursor(cursor);
    QTest::keyClicks(editor->textView(), u" three four"_qs);
    EXPECT_TRUE(TestSupport::waitFor([&] { return editor->wordCountLabel()->text() == u"4"; }));
    // Eleven keys were typed but the count was announced once. The 7 characters of "one two" and
    // the 11 new ones make the 18 shown in the label.
    EXPECT_EQ(counts, 1);
    EXPECT_EQ(editor->characterCountLabel()->text(), u"18");
}

TEST_F(EditorViewControllerTest, MagnificationShowsTheSizeInTheOverlay)
{
    auto [window, editor] = open(DocumentMode::fountain, u"Text."_qs);
    ASSERT_TRUE(editor);
    // The size is shown with one decimal even when it is whole, so 14 reads "14.0 pt".
    for (const auto& [size, text] :
        { std::pair { 13.5, u"13.5 pt"_qs }, std::pair { 14.0, u"14.0 pt"_qs } }) {
        // Once the updates queued so far have run (they apply the preferred font), a pinch
        // changes the font and the overlay shows its size.
        bool drained = false;
        MainQueue::post([&drained] { drained = true; });
        ASSERT_TRUE(TestSupport::waitFor([&drained] { return drained; }));
        editor->textView()->setEditorFont(FontSpec(u"Courier Prime"_qs, size));
        NotificationCenter::defaultCenter().post(
            NotificationName::magnificationDidChange(), editor->textView());
        EXPECT_TRUE(TestSupport::waitFor([&] { return editor->fontLabel()->text() == text; }))
            << editor->fontLabel()->text().toStdString();
        EXPECT_TRUE(editor->floatingView()->isVisible());
    }
}

TEST_F(EditorViewControllerTest, TopBarMovesSetTheTopInset)
{
    auto [window, editor] = open(DocumentMode::fountain);
    ASSERT_TRUE(editor);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Moving down gives an inset of 120 with typewriter scrolling on and 140 with it off; moving
    // up, tried here with it off, gives 100. The setting is looked up at each move, as the second
    // post needs no new window to give the other value.
    UserDefaults::standard().set(Global::UserDefaults::typewriterScrolling(), true);
    center.post(NotificationName::adjustTextViewDown(), window->window);
    EXPECT_EQ(editor->textView()->topPadding(), 120.0);
    UserDefaults::standard().set(Global::UserDefaults::typewriterScrolling(), false);
    center.post(NotificationName::adjustTextViewDown(), window->window);
    EXPECT_EQ(editor->textView()->topPadding(), 140.0);
    center.post(NotificationName::adjustTextViewUp(), window->window);
    EXPECT_EQ(editor->textView()->topPadding(), 100.0);
}

TEST_F(EditorViewControllerTest, TouchBarDurationsFollowTheLastSprint)
{
    auto [window, editor] = open(DocumentMode::fountain);
    ASSERT_TRUE(editor);
    // Storing the duration comes before the post, because the model is read straight after the
    // touch bars are told to update. The list runs from longest to shortest and the index counts
    // from zero, so 45 is found at 2.
    UserDefaults::standard().set(Global::UserDefaults::lastDodarIzorizDuration(), 45);
    NotificationCenter::defaultCenter().post(NotificationName::updateTouchBars());
    EXPECT_EQ(editor->touchBarModel().durations, (QList<int> { 90, 60, 45, 30, 15 }));
    EXPECT_EQ(editor->touchBarModel().selectedDurationIndex, 2);
    ASSERT_TRUE(editor->touchBar());
    EXPECT_EQ(editor->touchBar()->defaultItemIdentifiers,
        QStringList { u"com.fernvaleworks.Tarnwick.TouchBarItem.dodarIzoriz"_qs });
    UserDefaults::standard().set(Global::UserDefaults::lastDodarIzorizDuration(), 30);
}

TEST_F(EditorViewControllerTest, AClosedWindowsEditorHearsNothing)
{
    auto [window, editor] = open(DocumentMode::fountain, u"Text."_qs);
    ASSERT_TRUE(editor);
    // Closing could delete the editor, which would leave the plain pointer dangling. This guarded
    // pointer turns null in that case, and it is asserted before the editor is looked at again.
    const QPointer<EditorViewController> kept(editor);
    // The handler is called directly with a hand-made notification, so the window object is still
    // there to be the target of the later posts.
    editor->windowWillClose(Notification { u"NSWindowWillCloseNotification"_qs, window->window, {} });
    // The formatter and overlay are noted after the close, so that only what the later
    // notifications do could make them differ.
    TextFormatter* formatter = editor->currentFormatter();
    const ProgressOverlay* overlay = editor->progressIndicator();
    NotificationCenter::defaultCenter().post(
        NotificationName::documentModeDidChange(), window->document.get());
    NotificationCenter::defaultCenter().post(NotificationName::flashTextRangeInEditor(), window->window,
        { { u"object"_qs, QVariantMap { { u"range"_qs, QVariant::fromValue(Range(0, 2)) } } } });
    NotificationCenter::defaultCenter().post(NotificationName::adjustTextViewDown(), window->window);
    ASSERT_TRUE(kept);
    EXPECT_EQ(editor->currentFormatter(), formatter);
    EXPECT_EQ(editor->progressIndicator(), overlay);
    EXPECT_FALSE(editor->flashedRange());
    // Had the move down been heard, the inset would be 120 or 140.
    EXPECT_EQ(editor->textView()->topPadding(), 100.0);
}

TEST_F(EditorViewControllerTest, AClosingWindowsTextViewLetsGoOfTheText)
{
    // The views of a closing window change their sizes as they go, and a text view showing a
    // text lays all of it out again on each change of its width: it lets go of the text first,
    // which stays as it was with its document.
    auto [window, editor] = open(DocumentMode::fountain, u"INT. HOUSE - DAY\n\nText."_qs);
    ASSERT_TRUE(editor);
    TWTextView* view = editor->textView();
    // The plain pointer is for comparing and for reading the text at the end; the document in the
    // window keeps the storage alive meanwhile.
    QTextDocument* storage = window->document->textStorage().get();
    ASSERT_EQ(view->document(), storage);
    editor->windowWillClose(Notification { u"NSWindowWillCloseNotification"_qs, window->window, {} });
    // The view is left with another, empty document and not with none, so code that asks it for
    // its document still gets one.
    EXPECT_NE(view->document(), storage);
    EXPECT_TRUE(view->document()->isEmpty());
    EXPECT_EQ(storage->toPlainText(), u"INT. HOUSE - DAY\n\nText."_qs);
}

TEST_F(EditorViewControllerTest, TheRulerFollowsShowLineNumbersAndPlainFilesRefuseIncludes)
{
    // Set before the window opens, so that the ruler is there to be found. The later change to
    // false reaches the same ruler at once, with no wait.
    UserDefaults::standard().set(Global::UserDefaults::showLineNumbers(), true);
    auto [window, editor] = open(DocumentMode::fountain, u"INT. HOUSE - DAY\n\nText."_qs);
    ASSERT_TRUE(editor);
    auto* ruler = editor->textView()->findChild<LineNumberRulerView*>();
    ASSERT_TRUE(ruler);
    EXPECT_TRUE(ruler->drawLineNumbers());
    EXPECT_EQ(ruler->lineSpacing(), editor->lineSpacing());
    EXPECT_EQ(editor->textView()->editorDocument(), window->document.get());
    UserDefaults::standard().set(Global::UserDefaults::showLineNumbers(), false);
    EXPECT_FALSE(ruler->drawLineNumbers());
    // A new document is no plain file: drops may become includes.
    EXPECT_TRUE(editor->textView()->allowIncludes());

    std::unique_ptr<Document> plain = Document::make();
    // The file type has to be set before the window takes the document. The `open` helper has no
    // parameter for it, so its search and its wait are repeated here.
    plain->setFileType(DocumentTypes::fountain());
    OpenWindow& plainWindow = openWindow(std::move(plain));
    auto* plainEditor = plainWindow.container->findChild<EditorViewController*>();
    ASSERT_TRUE(plainEditor);
    ASSERT_TRUE(TestSupport::waitFor([plainEditor] { return plainEditor->isViewAppeared(); }));
    EXPECT_FALSE(plainEditor->textView()->allowIncludes());
}

// A setting that changes what the text draws repaints the whole text at once: the window shows
// the change without waiting for a scroll or a key. Large invisibles change the marks only while
// invisibles are shown.
TEST_F(EditorViewControllerTest, EachSettingThatChangesTheDrawnTextRepaintsIt)
{
    namespace Keys = Global::UserDefaults;
    // Invisibles have to be on before the loop starts, or switching to large ones would change
    // nothing that is drawn.
    UserDefaults::standard().set(Keys::showInvisibles(), true);
    auto [window, editor] = open(DocumentMode::fountain, u"INT. HOUSE - DAY\n\nA door opens.\n"_qs);
    ASSERT_TRUE(editor && editor->textView());
    QWidget* viewport = editor->textView()->viewport();
    // Qt sends no paint events to a hidden widget, so the viewport must be visible before repaints
    // can be observed.
    ASSERT_TRUE(TestSupport::waitFor([&] { return viewport->isVisible(); }));

    // Gathers the regions of the paint events reaching the viewport. Several partial repaints add
    // up, so `covers` is true once nothing of the rectangle is left unpainted. The filter returns
    // false, which passes the event on and lets the viewport paint as usual.
    struct Painted : QObject {
        QRegion area;
        bool covers(const QRect& rect) const { return (QRegion(rect) - area).isEmpty(); }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                area += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } painted;
    viewport->installEventFilter(&painted);
    // The text as first shown, with the work opening set going done.
    ASSERT_TRUE(TestSupport::waitFor([&] {
        // Paints still to come from opening, or from the spelling check of the whole text, could
        // pass for the answer to a setting. Both have to be over, and the main queue empty, before
        // the loop begins.
        return painted.covers(viewport->rect()) && !editor->textView()->spelling()->isCheckingWholeText();
    }));
    ASSERT_TRUE(TestSupport::drainMainQueue());
    // The order matters: showInvisibles comes last because its turn switches the marks off, and
    // after that large invisibles would have nothing to redraw.
    for (const QString& key :
        { Keys::useLargeInvisibles(), Keys::showPageNumbersInEditor(), Keys::showInvisibles() }) {
        // The region is emptied before the setting is flipped, so that only repaints from here on
        // count. Flipping the current value makes it a real change whatever it was before.
        painted.area = QRegion();
        UserDefaults::standard().set(key, !UserDefaults::standard().boolForKey(key));
        EXPECT_TRUE(TestSupport::waitFor([&] { return painted.covers(viewport->rect()); }))
            << key.toStdString();
    }
    viewport->removeEventFilter(&painted);
    // Removing the keys, and not writing values back, leaves nothing of this test in the defaults
    // for the next one.
    for (const QString& key :
        { Keys::useLargeInvisibles(), Keys::showPageNumbersInEditor(), Keys::showInvisibles() })
        UserDefaults::standard().removeObject(key);
}

} // namespace EditorViewControllerTests
