#include "text/TWTextView.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "support/LinkParagraph.h"
#include "support/ManualTimerScheduler.h"
#include "support/ShownTextView.h"
#include "support/TestSupport.h"
#include "text/IBeamCursor.h"
#include "text/InsertionPoint.h"
#include "text/MarginDocumentLayout.h"
#include "text/model/EditorFormats.h"
#include "text/model/LineGeometry.h"
#include "text/model/SpellChecker.h"
#include "text/model/SpellingState.h"
#include "text/model/TextColumnGeometry.h"
#include "text/model/TextEngine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <utility>

using namespace tw;

namespace {

// A shown editor over a document, focused, with fades that finish at once.
struct ShownEditor {
    explicit ShownEditor(const QString& text, QSize size = QSize(900, 500))
    {
        InsertionPoint::setFadeDuration(0);
        document->textStorage()->setString(text);
        engine = std::make_unique<TextEngine>(document->textStorage(), document->undoManager());
        view.resize(size);
        view.setEngine(engine.get());
        view.setEditorFont(FontSpec(QStringLiteral("Courier Prime"), 12));
        view.setCanResizeMargins(true);
        TestSupport::showFocused(view);
    }

    std::unique_ptr<Document> document = Document::make();
    std::unique_ptr<TextEngine> engine;
    TWTextView view;
};

// Collects what a widget is asked to repaint.
class PaintedArea : public QObject {
public:
    explicit PaintedArea(QWidget* widget) { widget->installEventFilter(this); }
    // What was painted since the last call, once everything already asked for is delivered: a
    // queued call (a paragraph's spelling re-checked) asks for a repaint, which is delivered a
    // round of events later. Only work of the main thread is waited for here: what other
    // threads or timers hand in later is the caller's to wait for.
    QRegion take()
    {
        for (int quietRounds = 0; quietRounds < 3;) {
            m_painted = false;
            QApplication::processEvents();
            quietRounds = m_painted ? 0 : quietRounds + 1;
        }
        return std::exchange(m_area, QRegion());
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            m_area += static_cast<QPaintEvent*>(event)->region();
            m_painted = true;
        }
        return false;
    }

private:
    QRegion m_area;
    bool m_painted = false;
};

} // namespace

TEST(TWTextView, TypedKeysReachTheEngineAndUndoTakesThemBack)
{
    ShownEditor editor(QStringLiteral("INT. HOUSE - DAY\n\nAction."));
    QTextCursor cursor = editor.view.textCursor();
    cursor.setPosition(editor.engine->length());
    editor.view.setTextCursor(cursor);
    EXPECT_EQ(editor.engine->selectedRange(), Range(editor.engine->length(), 0));

    QTest::keyClicks(&editor.view, QStringLiteral(" More"));
    QTest::keyClick(&editor.view, Qt::Key_Return);
    EXPECT_EQ(editor.engine->string(), QStringLiteral("INT. HOUSE - DAY\n\nAction. More\n"));
    // The typed word is one step, the line break after it another.
    EXPECT_EQ(editor.document->changeCount(), 2);
    EXPECT_TRUE(editor.document->isDocumentEdited());

    QTest::keyClick(&editor.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.engine->string(), QStringLiteral("INT. HOUSE - DAY\n\nAction. More"));
    EXPECT_EQ(editor.document->changeCount(), 1);
    QTest::keyClick(&editor.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.document->textStorage()->string(), QStringLiteral("INT. HOUSE - DAY\n\nAction."));
    EXPECT_EQ(editor.document->changeCount(), 0);
    EXPECT_FALSE(editor.document->isDocumentEdited());
}

TEST(TWTextView, SelectionsTravelBetweenViewAndEngine)
{
    ShownEditor editor(QStringLiteral("one two three"));
    editor.engine->setSelectedRange(Range(4, 3));
    EXPECT_EQ(editor.view.textCursor().selectedText(), QStringLiteral("two"));
    QTextCursor cursor = editor.view.textCursor();
    cursor.setPosition(8);
    cursor.setPosition(13, QTextCursor::KeepAnchor);
    editor.view.setTextCursor(cursor);
    EXPECT_EQ(editor.engine->selectedRange(), Range(8, 5));
}

TEST(TWTextView, CaretFollowsTheSelectionAndFades)
{
    ShownEditor editor(QStringLiteral("Some text on a line."));
    QTextCursor cursor = editor.view.textCursor();
    cursor.setPosition(5);
    editor.view.setTextCursor(cursor);
    InsertionPoint* caret = editor.view.insertionPoint();
    ASSERT_TRUE(editor.view.hasFocus());
    EXPECT_TRUE(caret->isVisible());
    EXPECT_EQ(caret->alpha(), 1);
    const QRect expected
        = TextColumnGeometry::caretFrame(QRectF(editor.view.cursorRect()), 2).toAlignedRect();
    EXPECT_EQ(caret->geometry(), expected);
    EXPECT_EQ(caret->width(), 2);
    EXPECT_TRUE(caret->isBlinkTimerActive());

    caret->blink();
    EXPECT_EQ(caret->alpha(), 0) << "a blink fades out";
    caret->blink();
    EXPECT_EQ(caret->alpha(), 1) << "and the next fades back in";

    cursor.setPosition(9, QTextCursor::KeepAnchor);
    editor.view.setTextCursor(cursor);
    EXPECT_FALSE(caret->isVisible()) << "a selection hides the caret";
    EXPECT_FALSE(caret->isBlinkTimerActive());
    cursor.clearSelection();
    editor.view.setTextCursor(cursor);
    EXPECT_TRUE(caret->isVisible());
    EXPECT_EQ(caret->alpha(), 1);

    editor.view.setSuppressBlinking(true);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    editor.view.setTextCursor(cursor);
    caret->setAlpha(0.5);
    cursor.clearSelection();
    editor.view.setTextCursor(cursor);
    EXPECT_EQ(caret->alpha(), 0.5) << "with blinking suppressed a collapsed selection leaves the caret alone";
}

// A paste brings in paragraphs that are laid out only once their formats are given; the caret
// waits for that and then shows at the end of the pasted text.
TEST(TWTextView, CaretShowsAtTheEndOfAPasteOnceItIsLaidOut)
{
    ShownEditor editor(QStringLiteral("INT. HOUSE - DAY\n\nAction."));
    QTextCursor cursor = editor.view.textCursor();
    cursor.setPosition(editor.engine->length());
    editor.view.setTextCursor(cursor);
    QStringList lines;
    for (int line = 0; line < 30; ++line)
        lines.append(QStringLiteral("The tide comes in over the stones, line %1.").arg(line));
    QApplication::clipboard()->setText(lines.join(u'\n'));
    QTest::keyClick(&editor.view, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();

    EXPECT_EQ(editor.engine->selectedRange(), Range(editor.engine->length(), 0));
    InsertionPoint* caret = editor.view.insertionPoint();
    EXPECT_TRUE(caret->isVisible());
    EXPECT_EQ(caret->geometry(),
        TextColumnGeometry::caretFrame(QRectF(editor.view.cursorRect()), 2).toAlignedRect());
}

// A key repaints the paragraph it changed (its underlines are checked again), not the whole
// view; new page starts repaint the page marks on screen, and the same ones nothing.
TEST(TWTextView, KeysAndPageStartsRepaintOnlyWhatChanged)
{
    QString text;
    for (int paragraph = 0; paragraph < 12; ++paragraph)
        text += QStringLiteral("Paragraph %1 of the text, a line long.\n\n").arg(paragraph);
    // The caret blinks on a clock that stands still, so nothing repaints on its own.
    ManualTimerScheduler clock;
    ShownEditor editor(text);
    editor.view.setTimerScheduler(&clock);
    editor.view.setContinuousSpellCheckingEnabled(true);
    editor.view.layoutManager().setShowPageBreaks(true);
    QTextCursor cursor = editor.view.textCursor();
    cursor.setPosition(int(text.indexOf(u"Paragraph 3") + 9));
    editor.view.setTextCursor(cursor);
    QWidget* viewport = editor.view.viewport();
    PaintedArea painted(viewport);
    // Turning spelling on checks the whole text off the main thread and repaints the whole view
    // when that pass is in, which on a busy machine can be seconds later: the steps below begin
    // once it is, and the keys are then checked on the main thread.
    ASSERT_TRUE(TestSupport::waitFor([&] { return !editor.view.spelling()->isCheckingWholeText(); }, 60000));
    painted.take();

    QTest::keyClick(&editor.view, Qt::Key_X);
    const QRect typed = painted.take().boundingRect();
    EXPECT_FALSE(typed.isEmpty());
    EXPECT_LT(typed.height(), viewport->height() / 3) << "a key repaints its paragraph";

    const QList<PageBreakLocation> starts { PageBreakLocation(0, QStringLiteral("1")),
        PageBreakLocation(editor.engine->string().indexOf(u"Paragraph 6"), QStringLiteral("2")) };
    editor.view.setPageBreakLocations(starts);
    const QRegion marked = painted.take();
    EXPECT_FALSE(marked.isEmpty());
    EXPECT_LT(marked.boundingRect().width(), viewport->width() / 2) << "only the marks at the right";
    editor.view.setPageBreakLocations(starts);
    EXPECT_TRUE(painted.take().isEmpty()) << "the same page starts repaint nothing";
}

TEST(TWTextView, ParagraphsAreLaidOutInTheCentredColumnWithTheirIndents)
{
    ShownEditor editor(QStringLiteral("First paragraph.\nSecond, indented."), QSize(900, 400));
    ParagraphStyle style;
    style.setHeadIndent(30);
    style.setFirstLineHeadIndent(50);
    AttributedString::Attributes attributes;
    attributes.setParagraphStyle(style);
    editor.engine->addAttributes(attributes, Range(17, 17));
    QApplication::processEvents();

    const qreal column = editor.view.maxColumnWidth();
    const qreal width = editor.view.viewport()->width();
    ASSERT_GT(width, column);
    const qreal inset = (width - column) / 2;
    EXPECT_DOUBLE_EQ(editor.view.textContainerInset().width(), inset);
    const MarginDocumentLayout* layout = editor.view.marginLayout();
    ASSERT_NE(layout, nullptr);
    const QTextBlock second = editor.engine->document()->lastBlock();
    layout->ensureLaidOut(second);
    EXPECT_DOUBLE_EQ(second.layout()->lineAt(0).x(), inset + 50);
    EXPECT_DOUBLE_EQ(editor.engine->document()->firstBlock().layout()->lineAt(0).x(), inset);
    // The first line starts at the text-container origin, 80 points above the top inset: at the
    // text's top for the default inset of 20, 20 points down for the editor's inset of 100.
    EXPECT_DOUBLE_EQ(editor.engine->document()->firstBlock().layout()->lineAt(0).y(), 0) << "the origin";
    editor.view.setTopPadding(100);
    editor.view.resizeMargins();
    layout->ensureLaidOut(editor.engine->document()->firstBlock());
    EXPECT_DOUBLE_EQ(editor.engine->document()->firstBlock().layout()->lineAt(0).y(), 20) << "the origin";

    // A view narrower than its column keeps its padding beside the text (where the line numbers
    // go); the column narrows instead.
    editor.view.resize(300, 400);
    QApplication::processEvents();
    EXPECT_EQ(editor.view.textContainerInset().width(), editor.view.padding());
    EXPECT_DOUBLE_EQ(layout->containerWidth(), editor.view.viewport()->width() - 2 * editor.view.padding());
}

TEST(TWTextView, RestylingSeveralParagraphsReportsTheirNewSize)
{
    const QString line = QStringLiteral("Words that fill most of a line in the column as it is set.");
    ShownEditor editor(line + u'\n' + line + u'\n' + line, QSize(900, 400));
    QApplication::processEvents();
    QTextDocument* document = editor.engine->document();
    const int linesBefore = document->lineCount();
    QSignalSpy sizes(editor.view.marginLayout(), &QAbstractTextDocumentLayout::documentSizeChanged);

    // A deep indent makes each of the three paragraphs wrap.
    ParagraphStyle style;
    style.setHeadIndent(editor.view.maxColumnWidth() - 40);
    style.setFirstLineHeadIndent(editor.view.maxColumnWidth() - 40);
    AttributedString::Attributes attributes;
    attributes.setParagraphStyle(style);
    editor.engine->addAttributes(attributes, Range(0, editor.engine->length()));
    QApplication::processEvents();

    ASSERT_GT(document->lineCount(), linesBefore);
    ASSERT_GE(sizes.count(), 1);
    EXPECT_EQ(sizes.last().first().toSizeF().height(), document->lineCount());
    EXPECT_EQ(editor.view.verticalScrollBar()->maximum() + editor.view.verticalScrollBar()->pageStep(),
        std::max(document->lineCount(), editor.view.verticalScrollBar()->pageStep()))
        << "the scroll bar knows the new size";
}

TEST(TWTextView, HighlightsArePaintedUnderTheText)
{
    ShownEditor editor(QStringLiteral("Plain +        + words"), QSize(700, 200));
    const QColor yellow(250, 230, 40);
    editor.engine->addAttribute(QStringLiteral("TWForcedHighlight"), yellow, Range(6, 10));
    QTextCursor cursor = editor.view.textCursor();
    cursor.setPosition(0);
    editor.view.setTextCursor(cursor);
    QApplication::processEvents();

    const QRectF spaces = editor.view.lineGeometry().boundingRect(Range(8, 4));
    const QPoint inside = (spaces.center() + QPointF(editor.view.textContainerInset().width(), 0)).toPoint();
    const QImage image = editor.view.viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(inside), yellow);
    const QPoint outside(inside.x(), int(spaces.bottom()) + 40);
    EXPECT_NE(image.pixelColor(outside), yellow);
}

TEST(TWTextView, AnOpaqueBackgroundIsDrawnByTheViewASeeThroughOneByTheViewport)
{
    ShownEditor editor(QStringLiteral("Some words."), QSize(500, 200));
    struct Case {
        QColor base;
        bool viewportFills;
    };
    const QList<Case> cases = { { QColor(20, 30, 40), false }, { QColor(20, 30, 40, 120), true },
        { QColor(250, 245, 230), false } };
    for (const Case& test : cases) {
        QPalette palette = editor.view.palette();
        palette.setColor(QPalette::Base, test.base);
        editor.view.setPalette(palette);
        QApplication::processEvents();
        EXPECT_EQ(editor.view.viewport()->autoFillBackground(), test.viewportFills)
            << test.base.name().toStdString();
        EXPECT_EQ(editor.view.viewport()->testAttribute(Qt::WA_OpaquePaintEvent), !test.viewportFills);
        // Away from the text the view shows its background colour either way.
        if (!test.viewportFills) {
            const QImage image = editor.view.viewport()->grab().toImage();
            EXPECT_EQ(image.pixelColor(image.width() - 5, image.height() - 5), test.base);
        }
    }
}

TEST(TWTextView, ContextMenuLosesOnlyFontAndLayoutOrientation)
{
    TWTextView view;
    QMenu menu;
    for (const char* title : { "Font", "Fonts", "Layout Orientation", "Spelling", "Font " })
        menu.addAction(QString::fromLatin1(title));
    view.removeUnneededMenuItems(menu);
    QStringList left;
    for (QAction* action : menu.actions())
        left.append(action->text());
    EXPECT_EQ(
        left, (QStringList { QStringLiteral("Fonts"), QStringLiteral("Spelling"), QStringLiteral("Font ") }));
}

TEST(TWTextView, CheckingSwitchesCarryOverToTheNextView)
{
    UserDefaults& defaults = UserDefaults::standard();
    {
        TWTextView first;
        first.awakeFromNib();
        EXPECT_TRUE(first.isContinuousSpellCheckingEnabled());
        EXPECT_FALSE(first.isGrammarCheckingEnabled());
        first.setGrammarCheckingEnabled(true);
        first.setAutomaticQuoteSubstitutionEnabled(false);
    }
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("AutomaticGrammarChecking")));
    TWTextView second;
    second.awakeFromNib();
    EXPECT_TRUE(second.isGrammarCheckingEnabled());
    EXPECT_FALSE(second.isAutomaticQuoteSubstitutionEnabled());
    defaults.removeObject(QStringLiteral("AutomaticGrammarChecking"));
    defaults.removeObject(QStringLiteral("AutomaticallySubstituteSmartQuotes"));
}

TEST(TWTextView, SmartQuotesOpenAndClose)
{
    ShownEditor editor { QString() };
    editor.view.setAutomaticQuoteSubstitutionEnabled(true);
    QTest::keyClicks(&editor.view, QStringLiteral("\"It's\" fine"));
    EXPECT_EQ(editor.engine->string(), QStringLiteral("\u201cIt\u2019s\u201d fine"));
    editor.view.setAutomaticQuoteSubstitutionEnabled(false);
    QTest::keyClicks(&editor.view, QStringLiteral(" 'x'"));
    EXPECT_TRUE(editor.engine->string().endsWith(u" 'x'"));
}

TEST(TWTextView, CursorImagesAreSixteenSquareWithACentredHotSpot)
{
    for (CursorMode mode : { CursorMode::light, CursorMode::dark }) {
        const QCursor cursor = IBeamCursor::cursor(mode);
        EXPECT_EQ(cursor.pixmap().size(), QSize(16, 16));
        EXPECT_EQ(cursor.hotSpot(), QPoint(8, 8));
    }
    TWTextView view;
    view.setCursorMode(CursorMode::light);
    EXPECT_EQ(view.cursorMode(), CursorMode::light);
    EXPECT_EQ(view.textCursorShape().hotSpot(), QPoint(8, 8));
    // The two modes are drawn differently (dark beam for light themes and the reverse).
    EXPECT_NE(
        IBeamCursor::image(CursorMode::light).toImage(), IBeamCursor::image(CursorMode::dark).toImage());
}

TEST(TWTextView, CheckingSwitchesChangedInTheSettingsApplyToAWokenViewAtOnce)
{
    UserDefaults& defaults = UserDefaults::standard();
    TWTextView view;
    view.awakeFromNib();
    const struct {
        QString key;
        bool (CleanTextView::*read)() const;
    } switches[] = {
        { CleanTextView::automaticSpellCheckingKey(), &CleanTextView::isContinuousSpellCheckingEnabled },
        { CleanTextView::autocorrectEnabledKey(), &CleanTextView::isAutomaticSpellingCorrectionEnabled },
        { CleanTextView::automaticGrammarCheckingKey(), &CleanTextView::isGrammarCheckingEnabled },
        { CleanTextView::smartQuoteSubstitutionKey(), &CleanTextView::isAutomaticQuoteSubstitutionEnabled },
    };
    for (const auto& row : switches) {
        const bool before = (view.*row.read)();
        defaults.set(row.key, !before);
        EXPECT_EQ((view.*row.read)(), !before) << row.key.toStdString();
        defaults.set(row.key, before);
        EXPECT_EQ((view.*row.read)(), before) << row.key.toStdString();
        defaults.removeObject(row.key);
    }
}

TEST(TWTextView, MisspelledWordGetsCorrectionsInTheContextMenu)
{
    ShownEditor editor(QStringLiteral("The dog recieved a bone."));
    if (!SpellChecker::shared()->isValid())
        GTEST_SKIP() << "no en_US dictionary";
    // A correct word, and a place between words, add nothing.
    for (const qsizetype position : { 1, 3 }) {
        QMenu menu;
        EXPECT_FALSE(editor.view.addSpellingSuggestions(menu, position)) << position;
        EXPECT_TRUE(menu.actions().isEmpty());
    }
    QMenu menu;
    menu.addAction(QStringLiteral("Cut"));
    // Anywhere in the word, its end included.
    ASSERT_TRUE(editor.view.addSpellingSuggestions(menu, 16));
    QAction* received = nullptr;
    for (QAction* action : menu.actions()) {
        if (action->text() == u"received")
            received = action;
    }
    ASSERT_TRUE(received);
    EXPECT_EQ(menu.actions().last()->text(), QStringLiteral("Cut"));
    received->trigger();
    EXPECT_EQ(editor.engine->string(), QStringLiteral("The dog received a bone."));
    editor.document->undoManager()->undo();
    EXPECT_EQ(editor.engine->string(), QStringLiteral("The dog recieved a bone."));
    // Once the word is changed by other means, the old correction does nothing.
    editor.engine->replaceCharacters(Range(8, 8), QStringLiteral("got"));
    received->trigger();
    EXPECT_EQ(editor.engine->string(), QStringLiteral("The dog got a bone."));
}

// Text in the editor's font carries no font in its screen formats, so the document's default
// font is what draws it: a font handed to the view itself (as a style or the application may)
// must not take its place.
TEST(TWTextView, PlainTextKeepsTheEditorFontWhenTheViewIsGivenAnother)
{
    ShownEditor editor(QStringLiteral("Plain words in the editor font."));
    const QFont editorFont = EditorFormats::screenFont(FontSpec(QStringLiteral("Courier Prime"), 12));
    const QTextBlock block = editor.engine->document()->firstBlock();
    editor.view.marginLayout()->ensureLaidOut(block);
    const qreal lineHeight = block.layout()->lineAt(0).height();

    editor.view.setFont(QFont(QStringLiteral("DejaVu Serif"), 30));
    QApplication::processEvents();

    EXPECT_EQ(editor.engine->document()->defaultFont(), editorFont);
    editor.view.marginLayout()->ensureLaidOut(block);
    EXPECT_DOUBLE_EQ(block.layout()->lineAt(0).height(), lineHeight);
}

// In a paragraph too long to lay out with all its colours on every key, what is scrolled into
// view is drawn in its colours.
TEST(TWTextView, ALongParagraphIsDrawnInItsColoursWhereverItIsScrolled)
{
    const auto [text, links] = TestSupport::linkParagraph(30000);
    ShownEditor editor(text, QSize(700, 400));
    const auto colourAll = [&] {
        editor.engine->beginEditing();
        for (const Range& link : links)
            editor.engine->addAttribute(
                AttributedString::Attributes::ForegroundColorKey, QColor(Qt::red), link);
        editor.engine->endEditing();
    };
    colourAll();
    QApplication::processEvents();
    // Coloured again while the top is shown: the end has no colours now.
    colourAll();
    const QTextBlock block = editor.engine->document()->firstBlock();
    const auto colouredFrom = [&](qsizetype from) {
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.start >= from && range.format.foreground().color() == Qt::red)
                return true;
        }
        return false;
    };
    ASSERT_FALSE(colouredFrom(text.size() - 1000));

    editor.view.verticalScrollBar()->setValue(editor.view.verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QImage shown = editor.view.viewport()->grab().toImage();
    int red = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            red += pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 200) << "the links at the end are drawn red";
    EXPECT_TRUE(colouredFrom(text.size() - 1000));
}

// The view scrolls by lines, and a change of its width neither recounts nor moves them: the
// paragraph at the top stays there, far down a text of wrapped paragraphs too, and the text keeps
// its height where the column keeps its width. Counting every paragraph as one line on a change
// of width used to leave the scroll value past the shrunk range, and the view then showed the
// paragraph the clamped value named, near the end.
TEST(TWTextView, AChangeOfWidthKeepsTheParagraphAtTheTop)
{
    QString text;
    for (int paragraph = 1; paragraph <= 60; ++paragraph)
        text
            += QStringLiteral("P%1 The harbour lights came on one by one while the ferry waited at the pier, "
                              "and the gulls settled on the rail as if the evening were theirs alone, "
                              "and nobody on the quay looked up.\n\n")
                   .arg(paragraph);
    ShownEditor editor(text, QSize(900, 500));
    TWTextView& view = editor.view;
    QTextDocument* document = editor.engine->document();
    QScrollBar* bar = view.verticalScrollBar();
    // Every paragraph measured: the line count is the text's height, not an estimate.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        document->documentLayout()->blockBoundingRect(block);
    QApplication::processEvents();
    // Far enough down that the value passes the number of paragraphs less a screenful.
    QTextBlock target = document->findBlockByNumber(document->blockCount() * 3 / 4);
    view.scrollRangeToTop(Range(target.position(), 0));
    QApplication::processEvents();
    const std::pair<int, qreal> top = view.topOfView();
    ASSERT_EQ(top.first, target.blockNumber());
    ASSERT_GT(bar->value(), document->blockCount() - bar->pageStep());
    const int lines = document->lineCount();

    struct Width {
        int width;
        bool sameColumn;
    };
    for (const Width step : { Width { 880, true }, Width { 500, false }, Width { 900, true } }) {
        SCOPED_TRACE(step.width);
        const qreal column = view.marginLayout()->containerWidth();
        view.resize(step.width, 500);
        QApplication::processEvents();
        EXPECT_EQ(view.topOfView().first, top.first);
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            document->documentLayout()->blockBoundingRect(block);
        if (step.sameColumn && view.marginLayout()->containerWidth() == column) {
            EXPECT_EQ(document->lineCount(), lines) << "the text's height changed";
        }
    }
    EXPECT_EQ(view.topOfView(), top);
    EXPECT_EQ(document->lineCount(), lines);
}
