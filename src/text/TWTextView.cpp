/*
 * Joins the text widget to a TextEngine, which holds the text, the selection and the undo history
 * that the editing commands work on. Selections are mirrored both ways under one guard flag, and
 * key events go through EditorKeyDispatch, whose decisions come back through KeyTarget. Pastes,
 * drops from outside, undo and spelling corrections are handed to the engine, with pending
 * paragraph styles applied after edits the widget made itself. Painting stacks background marks,
 * text, kept selection colours, invisibles and spelling underlines, using geometry taken from the
 * paragraphs on screen. Scrolling converts between pixel offsets and a scroll bar that counts
 * lines.
 */
#include "text/TWTextView.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/GlobalStrings.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Alert.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/Pasteboard.h"
#include "platform/widgets/Window.h"
#include "text/CompletionPopup.h"
#include "text/MarginDocumentLayout.h"
#include "text/SoundEffectTypingPlayer.h"
#include "text/model/CompletionTrigger.h"
#include "text/model/EditorClipboard.h"
#include "text/model/EditorDropHandler.h"
#include "text/model/EditorKeyDispatch.h"
#include "text/model/LineGeometry.h"
#include "text/model/ParagraphLayout.h"
#include "text/model/SelectionColors.h"
#include "text/model/SpellChecker.h"
#include "text/model/SpellingState.h"
#include "text/model/TextEngine.h"
#include "text/model/TypingSoundManager.h"
#include "ui/TableActionSource.h"
#include "ui/TableRowDrag.h"
#include "ui/model/ColorContrast.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace tw {

// The completion trigger starts without an engine; setEngine() supplies it later. Both helpers are
// children of the view, so they go when it goes.
TWTextView::TWTextView(QWidget* parent)
    : CleanTextView(parent)
    , m_spelling(new SpellingState([] { return SpellChecker::shared(); }, this))
    , m_completion(new CompletionTrigger(nullptr, this))
{
    m_completionPopup = new CompletionPopup(this, m_completion);
    updateBackgroundFilling();
    // The window is looked up at each call rather than stored, so moving the view to another
    // window needs no update here. The result is null while the top-level widget is not a Window.
    m_completion->setWindowProvider([this]() -> QObject* { return qobject_cast<Window*>(window()); });
    connect(m_completion, &CompletionTrigger::completionsReady, this,
        [this](const QStringList& completions, Range partialWordRange) {
            // Completions that arrive while the view is hidden are dropped, as there is no caret
            // on screen to place the list by.
            if (!isVisible())
                return;
            // cursorRect() is in viewport coordinates and the popup is placed in the view's, so
            // the viewport's corner is added: with the viewport at x 40, a caret at x 10 becomes
            // 50.
            const QRect caret = cursorRect().translated(viewport()->geometry().topLeft());
            m_completionPopup->showCompletions(completions, partialWordRange, caret);
        });
    // The key road decides when completion is due; the trigger parses and opens the list.
    connect(this, &TWTextView::autocompleteRequested, m_completion, &CompletionTrigger::triggerAutocomplete);
    connect(this, &TWTextView::screenplayReloadRequested, m_completion,
        &CompletionTrigger::loadScreenplayWithoutCompletion);
    // Both signals are needed: a caret moved without a selection does not emit selectionChanged.
    // When one action emits both, the same range is simply set twice.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TWTextView::viewSelectionChanged);
    connect(this, &QPlainTextEdit::selectionChanged, this, &TWTextView::viewSelectionChanged);
    // Turning checking on hands over the whole text, or an empty string when there is no engine
    // yet; setEngine() then starts the check once an engine arrives.
    connect(this, &CleanTextView::continuousSpellCheckingChanged, this,
        [this](bool enabled) { m_spelling->setEnabled(enabled, m_engine ? m_engine->string() : QString()); });
    // A change without a range repaints the whole viewport, while a change with one repaints just
    // the paragraphs it touches.
    connect(m_spelling, &SpellingState::misspellingsChanged, viewport(), qOverload<>(&QWidget::update));
    connect(m_spelling, &SpellingState::misspellingsChangedIn, this, &TWTextView::updateParagraphs);
    // The provider returns a reference, so the case without an engine needs a string that outlives
    // the call; a temporary would dangle.
    m_spelling->setTextProvider([this]() -> const QString& {
        static const QString none;
        return m_engine ? m_engine->string() : none;
    });
    UserDefaults& defaults = UserDefaults::standard();
    m_soundEffectsEnabled = defaults.boolForKey(Global::UserDefaults::enableSoundEffects());
    // The setting is cached in a member because playKeySound() reads it for each key. This
    // connection keeps the cached value in step with the stored one.
    connect(&defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == Global::UserDefaults::enableSoundEffects())
            m_soundEffectsEnabled = UserDefaults::standard().boolForKey(key);
    });
}

TWTextView::~TWTextView()
{
    // QObject's destructor would drop these connections as well, but by then this class's members
    // are gone, and a signal from the engine in between would reach slots that use them.
    for (const QMetaObject::Connection& connection : std::as_const(m_engineConnections))
        QObject::disconnect(connection);
}

void TWTextView::setEngine(TextEngine* engine)
{
    // The old engine is disconnected before the pointer changes, so its later signals cannot be
    // mistaken for the new engine's. With a null engine the function stops after clearing the
    // pointer and the trigger, and the view keeps showing the document it had.
    for (const QMetaObject::Connection& connection : std::as_const(m_engineConnections))
        QObject::disconnect(connection);
    m_engineConnections.clear();
    m_engine = engine;
    m_completion->setEngine(engine);
    if (!engine)
        return;
    setTextDocument(engine->document());
    engine->setMaxColumnWidth(maxColumnWidth());
    m_engineConnections.append(
        connect(engine, &TextEngine::selectionChanged, this, &TWTextView::engineSelectionChanged));
    m_engineConnections.append(
        connect(engine, &TextEngine::textDidChange, this, &TWTextView::engineTextChanged));
    // The connections above report later changes, so the selection the engine already holds is
    // copied into the view once by hand.
    engineSelectionChanged();
    // The spelling state otherwise hears of edits as they happen; text that was there before the
    // connection has to be checked as a whole.
    if (m_spelling->isEnabled())
        m_spelling->checkWholeText(engine->string());
}

// The mode is held twice, here for the key dispatch context and in the trigger for completion.
// Setting both together keeps them from disagreeing.
void TWTextView::setEditorMode(EditorMode mode)
{
    m_editorMode = mode;
    m_completion->setFountainMode(mode == EditorMode::fountain);
}

bool TWTextView::shouldSuppressSelectionAdjustment() const
{
    return m_engine && m_engine->shouldSuppressSelectionAdjustment();
}

// The flag lives in the engine, so a value set while there is none is lost and the getter answers
// false.
void TWTextView::setShouldSuppressSelectionAdjustment(bool suppress)
{
    if (m_engine)
        m_engine->setShouldSuppressSelectionAdjustment(suppress);
}

void TWTextView::setEditorFont(const FontSpec& font)
{
    CleanTextView::setEditorFont(font);
}

void TWTextView::applyFontToDocument(const FontSpec& font)
{
    // When the shown document is the engine's own, the engine applies the font. The base class
    // formats the document in the other cases: no engine, or a different document on show.
    if (m_engine && m_engine->document() == document())
        m_engine->setFont(font);
    else
        CleanTextView::applyFontToDocument(font);
}

qreal TWTextView::maxColumnWidth() const
{
    return CleanTextView::maxColumnWidth();
}

QPointF TWTextView::textContainerOrigin() const
{
    // Subtracting from y raises the origin by the lift and leaves x as the base class gives it.
    return CleanTextView::textContainerOrigin() - QPointF(0, textContainerOriginLift);
}

void TWTextView::viewSelectionChanged()
{
    if (!m_engine || m_syncingSelection)
        return;
    const QTextCursor cursor = textCursor();
    // Setting the engine's range makes it announce a selection change, which would come straight
    // back through engineSelectionChanged(). The flag stops that echo.
    m_syncingSelection = true;
    // The engine takes a start and a length: a selection from 5 to 9 becomes Range(5, 4). Which
    // end holds the caret is lost here, since selectionStart() is the smaller position either way.
    m_engine->setSelectedRange(
        Range(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()));
    m_syncingSelection = false;
}

void TWTextView::engineSelectionChanged()
{
    if (!m_engine || m_syncingSelection)
        return;
    const Range selection = m_engine->selectedRange();
    QTextCursor cursor = textCursor();
    // The comparison covers the two ends but not their direction, so a selection made backwards
    // keeps its caret at the front instead of being rebuilt with the caret at the end.
    if (cursor.selectionStart() == selection.location && cursor.selectionEnd() == selection.end())
        return;
    // The first call puts both anchor and caret at the start; the second moves the caret alone,
    // which leaves the range selected.
    cursor.setPosition(int(selection.location));
    cursor.setPosition(int(selection.end()), QTextCursor::KeepAnchor);
    m_syncingSelection = true;
    setTextCursor(cursor);
    m_syncingSelection = false;
}

void TWTextView::engineTextChanged(Range editedRange, qsizetype changeInLength)
{
    if (m_engine)
        m_spelling->textDidChange(m_engine->string(), editedRange, changeInLength);
}

void TWTextView::setPageBreakLocations(const QList<PageBreakLocation>& locations)
{
    if (locations == m_layoutManager.pageBreakLocations())
        return;
    // Collects the pixels that the page number marks on screen occupy. It is empty without an
    // engine or with page breaks hidden. Each rectangle grows by one pixel on every side so that
    // smoothed edges are repainted too.
    const auto markedArea = [this] {
        QRegion area;
        if (!m_engine || !m_layoutManager.showPageBreaks())
            return area;
        for (const TWDLayoutManager::Mark& mark : m_layoutManager.pageNumberMarks(
                 m_engine->length(), lineGeometry(), viewGeometry(), visibleCharacterRange()))
            area += mark.rect.toAlignedRect().adjusted(-1, -1, 1, 1);
        return area;
    };
    // The old marks are measured before the new locations go in. Measuring afterwards would miss
    // places where a mark has disappeared, and its pixels would stay on screen.
    const QRegion before = markedArea();
    m_layoutManager.setPageBreakLocations(locations);
    viewport()->update(before.united(markedArea()));
}

void TWTextView::updateParagraphs(Range range)
{
    // The first range queues one call; ranges that arrive before it runs are merged into the
    // waiting range. A burst of spelling results therefore costs one pass over the paragraphs.
    const bool queued = !m_pendingParagraphs.isNotFound();
    m_pendingParagraphs = queued ? m_pendingParagraphs.united(range) : range;
    if (!queued)
        QMetaObject::invokeMethod(this, &TWTextView::updatePendingParagraphs, Qt::QueuedConnection);
}

void TWTextView::updatePendingParagraphs()
{
    // The waiting range is cleared before any work, so a range reported from now on queues a fresh
    // call instead of being merged into one already being handled.
    const Range range = std::exchange(m_pendingParagraphs, Range::notFound());
    if (range.isNotFound())
        return;
    QTextDocument* text = document();
    // The text may have become shorter since the range was queued. characterCount() includes the
    // final paragraph separator, so "abc" counts 4 and its last position is 3. The start is then
    // clamped to this end, which keeps the bounds in order.
    const int end = int(std::clamp<qsizetype>(range.end(), 0, text->characterCount() - 1));
    QTextBlock block = text->findBlock(int(std::clamp<qsizetype>(range.location, 0, end)));
    const QTextBlock last = text->findBlock(end);
    // Geometry is known from the first visible paragraph on; the ones before it are off screen.
    const QTextBlock firstVisible = firstVisibleBlock();
    if (block.blockNumber() < firstVisible.blockNumber())
        block = firstVisible;
    const QPointF offset = contentOffset();
    const QRect visible = viewport()->rect();
    for (; block.isValid() && block.blockNumber() <= last.blockNumber(); block = block.next()) {
        // A paragraph not laid out yet (brought in by a paste, waiting for its formats) is drawn
        // whole once it is; measuring it here would lay it out twice.
        if (!block.layout() || block.layout()->lineCount() == 0)
            continue;
        // The underline's pen reaches a little below the paragraph's last line.
        const QRect area
            = blockBoundingGeometry(block).translated(offset).toAlignedRect().adjusted(0, -2, 0, 2);
        // Paragraphs run downwards, so the first one that starts below the viewport ends the loop.
        if (area.top() > visible.bottom())
            break;
        viewport()->update(area.intersected(visible));
    }
}

// What the key road needs of the view, for one key event.
class TWTextView::KeyTarget final : public EditorKeyDispatch::Target {
public:
    // Holds a reference to the view and the bare event pointer, so it must not outlive the event.
    // keyPressEvent() creates it on its stack for that reason.
    KeyTarget(TWTextView& view, QKeyEvent* event)
        : m_view(view)
        , m_event(event)
    {
    }

    void completionList(CompletionListKey key) override { m_view.m_completionPopup->handleKey(key); }
    void narrowCompletionList() override { m_view.m_completionPopup->narrowToPartialWord(); }
    void magnify(int steps) override
    {
        m_view.magnify(steps);
        m_event->accept();
    }
    // The base class is named explicitly. Calling the view's own keyPressEvent() would send the
    // stroke through the dispatch again, without end.
    void platformKey(const KeyStroke&) override { m_view.CleanTextView::keyPressEvent(m_event); }
    void breakLine() override
    {
        // The text control's own Return takes an empty paragraph that carries paragraph
        // formatting (ours: the geometry of every element) for a list item to end, and changes
        // its format instead of breaking the line. This Return always breaks the line.
        QTextCursor cursor = m_view.textCursor();
        // textCursor() returns a copy, so the cursor is handed back to the view after the break
        // and before the view scrolls to it.
        cursor.insertBlock();
        m_view.setTextCursor(cursor);
        m_view.ensureCursorVisible();
    }
    void setSuppressAutocomplete(bool suppress) override
    {
        m_view.m_completion->setSuppressAutocomplete(suppress);
    }
    void requestScreenplayReload() override { Q_EMIT m_view.screenplayReloadRequested(); }
    void requestAutocomplete() override { Q_EMIT m_view.autocompleteRequested(); }
    // Passing false allows the ordinary scroll by one inset as well when typewriter scrolling is
    // off.
    void scrollAfterTyping() override { m_view.adjustScrollPositionForTypewriterScrolling(false); }
    void playKeySound(const KeyStroke& stroke) override
    {
        // The manager is created on first use, so with sound effects off from the start no sounds
        // are loaded by typing.
        if (m_view.m_soundEffectsEnabled)
            m_view.typingSoundManager().keyPressed(stroke.key, stroke.text);
    }

private:
    TWTextView& m_view;
    QKeyEvent* m_event;
};

void TWTextView::keyPressEvent(QKeyEvent* event)
{
    KeyStroke stroke { event->key(), event->modifiers(), event->text(), KeyStroke::Binding::none };
    // Undo and redo are recognised through the platform's standard shortcuts rather than fixed
    // keys. Other strokes keep the binding none.
    if (event->matches(QKeySequence::Undo))
        stroke.binding = KeyStroke::Binding::undo;
    else if (event->matches(QKeySequence::Redo))
        stroke.binding = KeyStroke::Binding::redo;
    const UserDefaults& defaults = UserDefaults::standard();
    EditorKeyDispatch::Context context;
    context.readOnly = isReadOnly();
    // A visible popup without entries does not count as shown, so the dispatch is not told of a
    // list that has nothing to choose.
    context.completionListShown = m_completionPopup->isVisible() && m_completionPopup->count() > 0;
    context.fountain = m_editorMode == EditorMode::fountain;
    context.smartQuotes = isAutomaticQuoteSubstitutionEnabled();
    // These two settings are read again for each key, so a change in the preferences holds from
    // the next key press without a connection.
    context.capitalizeSceneHeadings = defaults.boolForKey(Global::UserDefaults::autocapitalizeSceneHeaders());
    context.autocompletion = defaults.boolForKey(Global::UserDefaults::enableAutocompletion());
    KeyTarget target(*this, event);
    // The engine is passed as a plain pointer and can be null here, as a view without an engine
    // still receives keys.
    EditorKeyDispatch::dispatch(stroke, context, m_engine.data(), target);
}

bool TWTextView::suppressAutocomplete() const
{
    return m_completion->suppressAutocomplete();
}

void TWTextView::setSuppressAutocomplete(bool suppress)
{
    m_completion->setSuppressAutocomplete(suppress);
}

void TWTextView::scrollToDocumentMidPoint()
{
    // What gets centred is the line with the caret; the middle of the document plays no part.
    centerCursor();
}

void TWTextView::scrollRangeToTop(Range range)
{
    // characterCount() - 1 is the position after the last character, so a range at the very end of
    // the text is still accepted.
    if (range.isNotFound() || range.location < 0 || range.location > document()->characterCount() - 1)
        return;
    const QTextBlock block = document()->findBlock(int(range.location));
    if (!block.isValid())
        return;
    // The vertical scroll value counts lines from the top of the text: the block's first line
    // plus the line within the block that holds the location.
    int line = block.firstLineNumber();
    // For a paragraph whose first line is number 12, a location on its third line has line index 2
    // and gives the scroll value 14. A paragraph not laid out yet has no lines to search and is
    // scrolled to by its first line.
    if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine holding = layout->lineForTextPosition(int(range.location - block.position()));
        if (holding.isValid())
            line += holding.lineNumber();
    }
    verticalScrollBar()->setValue(line);
}

bool TWTextView::estimatesScrollingHeights() const
{
    // In a long text a paragraph never laid out counts as its lines in the editor font: laying
    // out every paragraph above the view to measure it took seconds there, on every scroll.
    // Shorter texts are measured exactly.
    constexpr int exactParagraphLimit = 4096;
    // The comparison is strict: a text of 4096 paragraphs is still measured, one of 4097 is
    // estimated.
    return document()->blockCount() > exactParagraphLimit;
}

qreal TWTextView::estimatedLineSpacing() const
{
    // Zero tells scrollingHeight() to measure. Callers fetch this value once and pass it along,
    // which avoids building font metrics for each paragraph in their loops.
    return estimatesScrollingHeights() ? QFontMetricsF(document()->defaultFont()).lineSpacing() : 0.0;
}

qreal TWTextView::scrollingHeight(const QTextBlock& block, qreal estimatedLineSpacing) const
{
    // A paragraph that has been laid out is measured even in a long text. One that has not counts
    // at least one line: 3 lines at a spacing of 18 give 54. Both scroll conversions use this
    // function, and they must, or an offset read by one would name a different place for the
    // other.
    if (estimatedLineSpacing > 0 && !ParagraphLayout::isOurs(*block.layout()))
        return std::max(1, block.lineCount()) * estimatedLineSpacing;
    return document()->documentLayout()->blockBoundingRect(block).height();
}

qreal TWTextView::verticalScrollOffset() const
{
    if (verticalScrollBar()->value() == 0)
        return 0;
    // Adds up the paragraphs above the first visible one. If those are 100 and 40 high and
    // contentOffset().y() is -15, the offset is 140 + 15 = 155. The walk starts at the first
    // paragraph, so its cost grows with the scroll depth.
    const QTextBlock top = firstVisibleBlock();
    const qreal estimated = estimatedLineSpacing();
    qreal offset = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && block != top; block = block.next())
        offset += scrollingHeight(block, estimated);
    // The part of the top paragraph scrolled out above the visible area; the view's own
    // document margin (above the first paragraph) does not count.
    return std::max<qreal>(0, offset - contentOffset().y());
}

std::pair<int, qreal> TWTextView::topOfView() const
{
    // Describes the scroll position by paragraph number and pixel offset, which needs no heights
    // added up as verticalScrollOffset() does.
    return { firstVisibleBlock().blockNumber(), contentOffset().y() };
}

void TWTextView::scrollToVerticalOffset(qreal offset)
{
    QScrollBar* bar = verticalScrollBar();
    // NaN and infinite offsets are treated like zero and go to the top; the loop below could not
    // compare them usefully.
    if (!std::isfinite(offset) || offset <= 0) {
        bar->setValue(0);
        return;
    }
    const qreal estimated = estimatedLineSpacing();
    // The view moves the screen by whole pixels and keeps the rest of a fractional distance, so
    // an offset measured after scrolling down can fall up to a pixel short of its top line, and
    // one read back from a cursor block has lost its fraction too: a line that starts less than
    // two pixels below the offset is the one it names.
    const qreal reach = offset + 2;
    // With paragraphs of 100, 50 and 80, an offset of 99 has the reach 101. The first paragraph
    // ends at 100, below that reach, so the second is chosen although it starts one pixel later
    // than asked.
    qreal above = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const qreal height = scrollingHeight(block, estimated);
        // The test for a following paragraph lets the last one take any offset beyond the end of
        // the text, so a target is found in every non-empty walk.
        if (above + height < reach && block.next().isValid()) {
            above += height;
            continue;
        }
        // A paragraph of a long text that was never laid out is laid out now: its lines are
        // what the offset is placed among.
        if (auto* layout = qobject_cast<MarginDocumentLayout*>(document()->documentLayout()))
            layout->ensureLaidOut(block);
        // The last line of this paragraph whose top lies above the reach. The view puts a
        // paragraph's later line at the top by scrolling past the bottom of the line before it
        // (the spacing between lines stays above), so that bottom is where the line starts, as
        // verticalScrollOffset() measures it; a wrapped line measured at its own top would come
        // back one line higher.
        int line = 0;
        if (const QTextLayout* lines = block.layout()) {
            for (int index = 1; index < lines->lineCount(); ++index) {
                if (above + lines->lineAt(index - 1).naturalTextRect().bottom() >= reach)
                    break;
                line = index;
            }
        }
        // The bar counts lines, so the paragraph's first line number and the line within it add up
        // to its value.
        bar->setValue(block.firstLineNumber() + line);
        return;
    }
}

void TWTextView::adjustScrollPositionForTypewriterScrolling(bool onlyInTypewriterMode)
{
    const bool typewriter = UserDefaults::standard().boolForKey(Global::UserDefaults::typewriterScrolling());
    const qreal caretBottom = cursorRect().bottom();
    const qreal visibleHeight = viewport()->height();
    const qreal inset = textContainerInset().height();
    // The limit comes to half the height less the inset: with a height of 800 and an inset of 40,
    // the caret is centred once its bottom passes 360.
    if (typewriter && caretBottom > (visibleHeight - inset) - 0.5 * visibleHeight)
        scrollToDocumentMidPoint();
    // In typewriter mode the centring above is the whole adjustment. A caller that passes true
    // wants nothing to happen outside that mode.
    if (onlyInTypewriterMode || typewriter)
        return;
    // With a height of 800 and an inset of 40 this starts below 720, two insets above the bottom
    // edge. An inset of zero turns it off.
    if (inset > 0 && caretBottom > (visibleHeight - inset) - inset) {
        // The view scrolls by lines: as many as one inset covers.
        const qreal lineHeight = std::max<qreal>(1, fontMetrics().lineSpacing());
        QScrollBar* bar = verticalScrollBar();
        // Rounding up makes the scroll cover at least the inset: 40 over a line height of 18 is
        // about 2.2, so the bar moves 3 lines. The lower limit of 1 on the line height keeps the
        // division from meeting zero.
        bar->setValue(bar->value() + int(std::ceil(inset / lineHeight)));
    }
}

void TWTextView::inputMethodEvent(QInputMethodEvent* event)
{
    // Text from an input method reaches the document through the base class and not through the
    // key dispatch, so the engine is told here that the user is typing while that happens.
    if (m_engine)
        m_engine->setUserTyping(true);
    CleanTextView::inputMethodEvent(event);
    // The engine is tested again after the event. The typing flag goes off before the pending
    // paragraph styles are applied, so that step does not run as typing.
    if (m_engine) {
        m_engine->setUserTyping(false);
        m_engine->applyPendingParagraphStyles();
    }
}

Document* TWTextView::editorDocument() const
{
    return m_document;
}

void TWTextView::setEditorDocument(Document* document)
{
    // This is the application's document, used by the drop handler and the conversion offered in
    // the alert. The text on show is set separately by setEngine().
    m_document = document;
}

TypingSoundManager& TWTextView::typingSoundManager()
{
    // Built on first use. A manager set beforehand is used as it is, and setting a null one makes
    // the next call build the default again.
    if (!m_typingSounds)
        m_typingSounds = std::make_unique<TypingSoundManager>(std::make_shared<SoundEffectTypingPlayer>());
    return *m_typingSounds;
}

void TWTextView::setTypingSoundManager(std::unique_ptr<TypingSoundManager> manager)
{
    m_typingSounds = std::move(manager);
}

QString TWTextView::linkType()
{
    return QStringLiteral("Link");
}

QMimeData* TWTextView::createMimeDataFromSelection() const
{
    // Plain text only: the editor's fonts and colours stay behind.
    auto* copied = new QMimeData();
    // With an engine the characters are cut from its string, so the copy uses the same positions
    // as its selection. Qt takes ownership of the returned object.
    const Range selection = m_engine ? m_engine->selectedRange() : Range(0, 0);
    if (m_engine)
        copied->setText(m_engine->string().mid(selection.location, selection.length));
    else
        copied->setText(textCursor().selection().toPlainText());
    return copied;
}

bool TWTextView::canInsertFromMimeData(const QMimeData* source) const
{
    // Files and links from other applications are accepted here and turned into text by the
    // drop.
    return CleanTextView::canInsertFromMimeData(source) || source->hasFormat(Pasteboard::stringsType())
        || source->hasUrls() || source->hasFormat(linkType());
}

void TWTextView::insertFromMimeData(const QMimeData* source)
{
    // During a standard drop the base class calls back into this function, and m_inStandardDrop
    // sends the data on to it. Without the flag the text would go through pasteText() at the
    // engine's selection instead of the drop cursor.
    if (!m_engine || isReadOnly() || m_inStandardDrop) {
        // The text control's own drop inserts at its drop cursor, inside an edit block of its
        // own; the engine hears of it when that block ends.
        CleanTextView::insertFromMimeData(source);
        if (m_engine)
            m_engine->applyPendingParagraphStyles();
        return;
    }
    // A paste takes the last string object only.
    const QStringList strings = Pasteboard(const_cast<QMimeData*>(source)).strings();
    // Nothing is inserted when the data holds no string, and the selection stays as it was.
    if (strings.isEmpty())
        return;
    m_engine->pasteText(strings.constLast());
    ensureCursorVisibleAfterEdit();
}

void TWTextView::copyAsRichText()
{
    if (!m_engine)
        return;
    const Range selection = m_engine->selectedRange();
    Pasteboard pasteboard = Pasteboard::general();
    // The clipboard is emptied before the conversion, so when rtfForCopy() returns nothing it does
    // not keep its earlier contents.
    pasteboard.clearContents();
    if (const std::optional<QByteArray> rtf
        = EditorClipboard::rtfForCopy(m_engine->string().mid(selection.location, selection.length)))
        pasteboard.setData(Pasteboard::rtfType(), *rtf);
}

void TWTextView::copyAsHTML()
{
    if (!m_engine)
        return;
    const Range selection = m_engine->selectedRange();
    Pasteboard pasteboard = Pasteboard::general();
    pasteboard.clearContents();
    // The markup is stored as a string, unlike copyAsRichText(), which stores data under its own
    // type.
    pasteboard.setString(
        EditorClipboard::htmlForCopy(m_engine->string().mid(selection.location, selection.length)));
}

void TWTextView::pasteAsMarkdown()
{
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    if (!m_engine || isReadOnly() || !clipboard)
        return;
    QString characters;
    // HTML comes first when the clipboard offers both forms, and it is flattened to plain text.
    // The result goes in as an insertion of cleaned characters; no Markdown is produced from the
    // HTML here.
    if (clipboard->hasHtml())
        characters = QTextDocumentFragment::fromHtml(clipboard->html()).toPlainText();
    else if (clipboard->hasText())
        characters = clipboard->text();
    // A null string means that neither form gave any text, so the ordinary paste gets its turn. A
    // string that is empty but not null goes on to the engine.
    if (characters.isNull()) {
        paste();
        return;
    }
    m_engine->insertText(EditorClipboard::cleanedForPaste(characters));
    ensureCursorVisible();
}

void TWTextView::addCustomMenuItems(QMenu& menu)
{
    const QList<QAction*> items = menu.actions();
    // A menu that already has the items is left alone, so a second call does not add them twice.
    for (const QAction* item : items) {
        if (item->text() == u"Cut to Bin")
            return;
    }
    // The items go in front of the fourth action unless an action named edit-paste is found, in
    // which case they go right after it. value() gives null past the end of the list, and
    // insertAction() then appends.
    QAction* before = items.value(3);
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (items[index]->objectName() == u"edit-paste")
            before = items.value(index + 1);
    }
    const bool selected = m_engine && m_engine->selectedRange().length > 0;
    const auto insert = [&menu, before, selected](const QString& title) {
        auto* item = new QAction(title, &menu);
        item->setEnabled(selected);
        menu.insertAction(before, item);
        return item;
    };
    // Each insertion goes directly before the same action, so the entries appear in the order
    // written here: separator, Copy as HTML, separator, Cut to Bin, Copy to Bin.
    menu.insertSeparator(before);
    connect(insert(QStringLiteral("Copy as HTML")), &QAction::triggered, this, &TWTextView::copyAsHTML);
    menu.insertSeparator(before);
    connect(insert(QStringLiteral("Cut to Bin")), &QAction::triggered, this, &TWTextView::cutToBinRequested);
    connect(
        insert(QStringLiteral("Copy to Bin")), &QAction::triggered, this, &TWTextView::copyToBinRequested);
}

bool TWTextView::canUndoInDocument() const
{
    // Undo is asked of the engine's undo manager, not of the QTextDocument. A missing engine, a
    // missing manager and a read-only view all answer false.
    const UndoManager* undo = m_engine ? m_engine->undoManager() : nullptr;
    return !isReadOnly() && undo && undo->canUndo();
}

bool TWTextView::canRedoInDocument() const
{
    const UndoManager* undo = m_engine ? m_engine->undoManager() : nullptr;
    return !isReadOnly() && undo && undo->canRedo();
}

void TWTextView::undoInDocument()
{
    // A true answer also proves that the engine and its undo manager exist, which the lines below
    // rely on.
    if (!canUndoInDocument())
        return;
    // Coalescing is broken on both sides, so that typing before the undo and typing after it do
    // not merge into one step across it.
    m_engine->breakUndoCoalescing();
    m_engine->undoManager()->undo();
    m_engine->breakUndoCoalescing();
    m_engine->applyPendingParagraphStyles();
    ensureCursorVisibleAfterEdit();
}

void TWTextView::redoInDocument()
{
    if (!canRedoInDocument())
        return;
    m_engine->breakUndoCoalescing();
    m_engine->undoManager()->redo();
    // The second break keeps what is typed after the redo out of the step just redone; the pending
    // styles follow once the text is back.
    m_engine->breakUndoCoalescing();
    m_engine->applyPendingParagraphStyles();
    ensureCursorVisibleAfterEdit();
}

bool TWTextView::addSpellingSuggestions(QMenu& menu, qsizetype position)
{
    if (!m_engine)
        return false;
    const QString& text = m_engine->string();
    if (position < 0 || position > text.size())
        return false;
    const std::shared_ptr<SpellChecker> checker = SpellChecker::shared();
    Range word = Range::notFound();
    // Covers the character on each side of the click: position 5 gives Range(4, 2), characters 4
    // and 5. At the end of the text there is none to the right, so the length is 1.
    const Range around(std::max<qsizetype>(position - 1, 0), position < text.size() ? 2 : 1);
    for (const Range& found : SpellChecker::words(text, around)) {
        // Both ends count as inside, so a click just after the last letter still finds the word.
        if (found.location <= position && position <= found.end()) {
            word = found;
            break;
        }
    }
    if (word.isNotFound() || !checker->isValid())
        return false;
    const QString misspelled = text.mid(word.location, word.length);
    if (checker->isCorrect(misspelled))
        return false;
    // The suggestions go above the menu's current first action, with a separator after them. When
    // the function returns false the menu has not been touched.
    QAction* before = menu.actions().value(0);
    const QStringList guesses = checker->suggestions(misspelled, 6);
    if (guesses.isEmpty()) {
        auto* none = new QAction(QStringLiteral("No Guesses Found"), &menu);
        none->setEnabled(false);
        menu.insertAction(before, none);
    }
    // The menu action may be triggered after the engine has been replaced or destroyed. The
    // guarded pointer turns null in the second case, and the lambda keeps its own copies of the
    // range and both spellings.
    const QPointer<TextEngine> engine(m_engine);
    for (const QString& guess : guesses) {
        auto* item = new QAction(guess, &menu);
        item->setObjectName(QStringLiteral("spellingGuess"));
        connect(item, &QAction::triggered, this, [this, engine, word, misspelled, guess] {
            // Only while the word is still there as it was.
            if (!engine || engine->string().mid(word.location, word.length) != misspelled)
                return;
            engine->breakUndoCoalescing();
            engine->replaceCharacters(word, guess, QStringLiteral("Spelling Change"));
            // The caret goes after the new word: a five-letter guess at position 10 leaves it at
            // 15. The breaks on both sides keep the correction a step of its own in the undo
            // history.
            engine->setSelectedRange(Range(word.location + guess.size(), 0));
            engine->breakUndoCoalescing();
            ensureCursorVisible();
        });
        menu.insertAction(before, item);
    }
    menu.insertSeparator(before);
    return true;
}

std::unique_ptr<QMenu> TWTextView::makeContextMenu(const QPoint& position)
{
    const qsizetype clicked = cursorForPosition(position).position();
    if (m_engine) {
        const Range selection = m_engine->selectedRange();
        // A click outside the selection moves the caret there first, so the menu is built for the
        // place that was clicked. A click inside the selection or at one of its ends keeps it.
        if (clicked < selection.location || clicked > selection.end())
            m_engine->setSelectedRange(Range(clicked, 0));
    }
    std::unique_ptr<QMenu> menu(createStandardContextMenu(position));
    removeUnneededMenuItems(*menu);
    // The text control's own Undo and Redo work on its own history, which is off here.
    for (QAction* item : menu->actions()) {
        const bool undo = item->objectName() == u"edit-undo";
        if (!undo && item->objectName() != u"edit-redo")
            continue;
        // Disconnecting all receivers matters: if the control's own slot stayed connected, one
        // click would run its undo as well as the one connected below.
        QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
        item->setEnabled(undo ? canUndoInDocument() : canRedoInDocument());
        connect(item, &QAction::triggered, this,
            undo ? &TWTextView::undoInDocument : &TWTextView::redoInDocument);
    }
    // The spelling entries are put in first, so they shift the positions in the menu;
    // addCustomMenuItems() finds its place by the paste action's name and is not disturbed by
    // that.
    addSpellingSuggestions(*menu, clicked);
    addCustomMenuItems(*menu);
    return menu;
}

void TWTextView::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu opened from the keyboard has no click to go by, so the caret's position decides which
    // word and selection it is about.
    const QPoint position
        = event->reason() == QContextMenuEvent::Mouse ? event->pos() : cursorRect().center();
    // exec() returns when the menu closes. The temporary that owns the menu lives until the end of
    // this statement, so the menu is destroyed after that.
    makeContextMenu(position)->exec(event->globalPos());
}

namespace {

// True for drags that started in a text view (inside the editor or another one): those are
// the standard drop's alone.
bool fromTextView(const QObject* source)
{
    // The source of a drag can be a viewport or another child, so its parents are searched too. A
    // drag from another application has a null source and gives false.
    for (const QObject* object = source; object; object = object->parent()) {
        if (qobject_cast<const QPlainTextEdit*>(object) || object->inherits("QTextEdit"))
            return true;
    }
    return false;
}

// The items of a drag from outside, in order: its link, its text, then one per local file.
QList<EditorDropHandler::Item> droppedItems(const QMimeData& data)
{
    QList<EditorDropHandler::Item> items;
    EditorDropHandler::Item first;
    if (data.hasFormat(TWTextView::linkType()))
        first.link = data.data(TWTextView::linkType());
    QList<QUrl> files;
    QStringList addresses;
    // Local files become items of their own. Other URLs are joined into text, one per line, and
    // used when the drag brings no text itself.
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            files.append(url);
        else
            addresses.append(url.toString());
    }
    if (data.hasText())
        first.text = data.text();
    else if (!addresses.isEmpty())
        first.text = addresses.join(u'\n');
    // A file manager puts the files' paths beside their URLs as text; the files speak for them.
    if (first.text && !files.isEmpty() && !data.hasFormat(TWTextView::linkType())) {
        QStringList paths;
        for (const QUrl& file : std::as_const(files))
            paths.append(file.toString());
        // The text is discarded when it is exactly the list of file URLs, with either kind of line
        // ending. For two files that means two matching lines in the same order; any other text is
        // kept as a separate item.
        if (first.text->trimmed() == paths.join(u'\n') || first.text->trimmed() == paths.join(u"\r\n"))
            first.text.reset();
    }
    if (first.link || first.text)
        items.append(first);
    for (const QUrl& file : std::as_const(files)) {
        EditorDropHandler::Item item;
        item.fileURL = file;
        items.append(item);
    }
    return items;
}

} // namespace

void TWTextView::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class runs first because it decides whether the move is accepted, and the action is
    // changed for accepted table rows alone.
    CleanTextView::dragMoveEvent(event);
    if (TableRowDrag::carriesRow(*event) && event->isAccepted())
        event->setDropAction(TableRowDrag::dropActionFor(event->possibleActions(), event->proposedAction()));
}

void TWTextView::dropBinCard(const QString& text, qsizetype position, bool move, TableActionSource* bin)
{
    if (!m_engine || isReadOnly())
        return;
    UndoManager* undoManager = m_engine->undoManager();
    // The group ties the inserted text and the removal from the bin together, so one undo takes
    // back both. It must be closed on the same manager, hence the local pointer.
    if (undoManager)
        undoManager->beginUndoGrouping();
    // The position is limited to the text, so a value past the end inserts at the end.
    m_engine->setSelectedRange(Range(std::clamp<qsizetype>(position, 0, m_engine->length()), 0));
    m_engine->pasteText(text);
    // The row is removed after its text is in. With an unknown source there is no row to remove,
    // and the move leaves the original where it is.
    if (move && bin)
        bin->removeDraggedRow();
    if (undoManager)
        undoManager->endUndoGrouping();
    ensureCursorVisible();
    viewport()->update();
}

void TWTextView::dropEvent(QDropEvent* event)
{
    // A row dragged from a table is handled before any other content and does not reach the drop
    // handler.
    if (TableRowDrag::carriesRow(*event) && m_engine && !isReadOnly()) {
        const bool move = TableRowDrag::dropActionFor(event->possibleActions(), event->proposedAction())
            == Qt::MoveAction;
        dropBinCard(Pasteboard(const_cast<QMimeData*>(event->mimeData())).string(),
            cursorForPosition(event->position().toPoint()).position(), move, TableRowDrag::source(*event));
        // The action is reported back through the event, so the drag's source learns whether the
        // row was moved or copied.
        event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
        setFocus(Qt::MouseFocusReason);
        return;
    }
    // The result stays as constructed when the handler is not asked: without an engine, in a
    // read-only view, or for a drag that began in a text view.
    EditorDropHandler::Result result;
    if (m_engine && !isReadOnly() && event->mimeData() && !fromTextView(event->source())) {
        EditorDropHandler handler(m_document, m_allowIncludes);
        result = handler.handleDrop(droppedItems(*event->mimeData()));
    }
    switch (result.outcome) {
    case EditorDropHandler::Outcome::StandardDrop:
        // The flag is set for the length of this call, in which the base class calls
        // insertFromMimeData(); it must be off again before the next paste.
        m_inStandardDrop = true;
        CleanTextView::dropEvent(event);
        m_inStandardDrop = false;
        break;
    case EditorDropHandler::Outcome::Refuse:
        // The drag's content is dropped: nothing is inserted.
        showInclusionAlert();
        event->ignore();
        break;
    case EditorDropHandler::Outcome::ReplaceContent: {
        // The strings, one per dragged item, go in at the drop point as one undoable change.
        const int position = cursorForPosition(event->position().toPoint()).position();
        // An empty selection at the drop point replaces the previous one, so pasting there does
        // not overwrite text that happened to be selected.
        m_engine->setSelectedRange(Range(position, 0));
        m_engine->pasteText(result.pastedContent.join(u'\n'));
        event->acceptProposedAction();
        setFocus(Qt::MouseFocusReason);
        break;
    }
    }
    viewport()->update();
}

void TWTextView::showInclusionAlert()
{
    Alert alert;
    alert.messageText = Global::Strings::disallowedIncludeAlertTitle();
    alert.informativeText = Global::Strings::disallowedIncludeInformativeText();
    alert.buttonTitles = { QStringLiteral("Convert to .tarnwick"), QStringLiteral("Cancel") };
    // The sheet's answer can come after the view has gone, so the callback holds a guarded
    // pointer. It converts when the first button, Convert, was chosen and a document is still set.
    const QPointer<TWTextView> view = this;
    AlertPresenter::shared().beginSheet(alert, window(), [view](int response) {
        if (response == Alert::firstButtonReturn && view && view->m_document)
            view->m_document->convertToTarnwickDocument();
    });
}

std::optional<double> TWTextView::lineTop(qsizetype position) const
{
    const QTextBlock block = document()->findBlock(int(position));
    if (!block.isValid())
        return std::nullopt;
    // The paragraph must have its lines before one can be looked up by position. Without them the
    // function falls back to the top of the paragraph.
    if (const MarginDocumentLayout* layout = marginLayout())
        layout->ensureLaidOut(block);
    const QTextLayout* layout = block.layout();
    const QTextLine line
        = layout ? layout->lineForTextPosition(int(position - block.position())) : QTextLine();
    // The result is in viewport coordinates and negative for a line above the visible area. A
    // paragraph at 120 whose second line has y 18 gives 138 for a position on that line.
    const double top = blockBoundingGeometry(block).translated(contentOffset()).top();
    return line.isValid() ? top + line.y() : top;
}

Range TWTextView::visibleCharacterRange() const
{
    QTextBlock block = firstVisibleBlock();
    if (!block.isValid())
        return Range(0, 0);
    const qsizetype start = block.position();
    qsizetype end = start;
    const qreal height = viewport()->height();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    // A paragraph counts as visible as soon as its top is within the viewport, so the range
    // reaches to the end of a paragraph that is cut off at the bottom.
    for (; block.isValid() && top <= height; block = block.next()) {
        end = block.position() + block.length();
        top += blockBoundingRect(block).height();
    }
    const qsizetype length = m_engine ? m_engine->length() : document()->characterCount() - 1;
    // A block's length includes its separator, which the last paragraph does not have in the text.
    // For "ab" and "cd" on two lines the last block ends at 3 + 3 = 6, and the limit brings that
    // back to the length 5.
    return Range(start, std::min(end, length) - start);
}

LineGeometry TWTextView::lineGeometry() const
{
    const MarginDocumentLayout* layout = marginLayout();
    // The tops of the paragraphs on screen, found once by stacking them from the first one;
    // others (a highlight reaching off screen) are asked of the view.
    auto tops = std::make_shared<QHash<int, qreal>>();
    // The scroll offset is fixed at this moment and captured by the callback along with the tops,
    // so the geometry holds until the next scroll or edit. paintEvent() takes a new one each time.
    const QPointF offset = contentOffset();
    const qreal height = viewport()->height();
    QTextBlock block = firstVisibleBlock();
    qreal top = block.isValid() ? blockBoundingGeometry(block).translated(offset).top() : 0;
    for (; block.isValid() && top <= height; block = block.next()) {
        tops->insert(block.blockNumber(), top);
        top += blockBoundingRect(block).height();
    }
    return LineGeometry(
        *document(),
        [this, layout, tops, offset](const QTextBlock& paragraph) {
            if (layout)
                layout->ensureLaidOut(paragraph);
            const auto found = tops->constFind(paragraph.blockNumber());
            if (found != tops->constEnd())
                return *found;
            return blockBoundingGeometry(paragraph).translated(offset).top();
        },
        layout ? layout->horizontalInset() : 0);
}

TWDLayoutManager::ViewGeometry TWTextView::viewGeometry() const
{
    TWDLayoutManager::ViewGeometry geometry;
    const MarginDocumentLayout* layout = marginLayout();
    const qreal inset = layout ? layout->horizontalInset() : 0;
    geometry.origin = QPointF(inset, 0);
    geometry.insetWidth = inset;
    // Without a margin layout the inset is zero and the text column is taken to be the full
    // viewport width.
    geometry.containerWidth = layout ? layout->containerWidth() : viewport()->width();
    geometry.boundsWidth = viewport()->width();
    if (m_engine)
        geometry.selection = m_engine->selectedRange();
    return geometry;
}

void TWTextView::updateBackgroundFilling()
{
    // The view's own palette: the viewport, which inherits it, hears of a change only later.
    const bool opaque = palette().brush(viewport()->backgroundRole()).isOpaque();
    // The two settings are opposites on purpose. With an opaque brush Qt is told that the paint
    // covers everything and paintEvent() fills the background; otherwise Qt fills it. Changing one
    // alone would leave old pixels showing or fill the background twice.
    viewport()->setAutoFillBackground(!opaque);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void TWTextView::changeEvent(QEvent* event)
{
    // The base class handles the event first, so the palette and font tested below are the new
    // ones.
    CleanTextView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateBackgroundFilling();
    // The text view hands its own font to the document; the editor's font stays the default.
    if (event->type() == QEvent::FontChange && m_engine && m_engine->document() == document())
        m_engine->keepDefaultFont();
}

void TWTextView::paintEvent(QPaintEvent* event)
{
    // An opaque background is drawn here, left out where opaque highlights cover it, so a
    // highlighted view is filled once, not twice (see updateBackgroundFilling()).
    const bool fillsBackground = !viewport()->autoFillBackground();
    const QBrush background = viewport()->palette().brush(viewport()->backgroundRole());
    if (!m_engine) {
        if (fillsBackground) {
            // This painter ends with its block, because the base class opens its own on the
            // viewport and a widget takes one active painter at a time.
            QPainter painter(viewport());
            for (const QRect& rect : event->region())
                painter.fillRect(rect, background);
        }
        CleanTextView::paintEvent(event);
        return;
    }
    // A long paragraph has its colours near what is shown; the engine is told what that is
    // before anything is drawn (TextEngine::setShownCharacters()).
    if (m_engine->hasColourWindows()) {
        // The whole viewport height is given here, not the repainted strip, because the engine
        // needs to know everything on show even when a small area is being redrawn.
        m_engine->setShownCharacters(
            lineGeometry().charactersReaching(visibleCharacterRange(), 0, viewport()->height()));
    }
    // The geometry is taken after the engine has been told what is shown, so it describes the text
    // as the rest of this paint will draw it.
    const LineGeometry lines = lineGeometry();
    // A paragraph far longer than the screen, holding thousands of marks, is drawn with the
    // marks of its lines in the repainted area only.
    const Range visible
        = lines.charactersReaching(visibleCharacterRange(), event->rect().top(), event->rect().bottom() + 1);
    const TWDLayoutManager::ViewGeometry geometry = viewGeometry();
    {
        // Background marks go under the text, so they are drawn before the base class paints. The
        // block ends their painter in time for that.
        const QList<TWDLayoutManager::Mark> marks
            = m_layoutManager.backgroundMarks(m_engine->attributeStore(), lines, geometry, visible);
        QPainter painter(viewport());
        if (fillsBackground) {
            for (const QRect& rect : TWDLayoutManager::uncoveredArea(event->region(), marks))
                painter.fillRect(rect, background);
        }
        painter.setClipRect(event->rect());
        TWDLayoutManager::paint(painter, marks);
    }
    CleanTextView::paintEvent(event);

    // What follows goes on top of the finished text: kept colours in the selection, then
    // invisibles, then spelling underlines.
    QPainter painter(viewport());
    paintSelectedTextColours(painter, event->rect());
    painter.setClipRect(event->rect());
    if (m_layoutManager.showInvisibles()) {
        const TextEngine* engine = m_engine;
        TWDLayoutManager::paint(painter,
            m_layoutManager.invisibleMarks(m_engine->attributeStore(), lines, geometry, visible,
                m_engine->baseFont(), [engine](qsizetype index) {
                    // A multiple of zero or less is read as single spacing, so the marks are not
                    // scaled to nothing.
                    const qreal multiple = engine->paragraphStyleAt(index).lineHeightMultiple();
                    return multiple > 0 ? multiple : 1.0;
                }));
    }
    if (m_spelling->isEnabled()) {
        QPen pen(QColor(0xE0, 0x30, 0x30), 1.5, Qt::DotLine, Qt::RoundCap);
        painter.setPen(pen);
        for (const Range& word : m_spelling->misspelledRanges(visible)) {
            // A word wrapped over two lines has a fragment on each, and each part gets its own
            // underline.
            for (const LineGeometry::Fragment& fragment : lines.fragments(word)) {
                const Range piece = fragment.characters.intersection(word);
                if (piece.length == 0)
                    continue;
                const QRectF rect = lines.boundingRect(piece).translated(geometry.origin.x(), 0);
                // The pen is 1.5 wide and centred on y: for a bottom edge of 40 the line runs at
                // 38.5 and covers 37.75 to 39.25.
                const qreal y = rect.bottom() - 1.5;
                painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
            }
        }
    }
}

void TWTextView::paintSelectedTextColours(QPainter& painter, const QRect& clip)
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    // A view without focus uses the inactive highlight, so the contrast is judged against the
    // colour actually drawn.
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QPalette& colours = palette();
    const QColor base = viewport()->palette().color(viewport()->backgroundRole());
    // The highlight may be translucent, so it is laid over the background first to get the colour
    // seen behind the text.
    const QColor ground = ColorContrast::composited(colours.color(group, QPalette::Highlight), base);
    const QColor selectedText = colours.color(group, QPalette::HighlightedText);
    const int selectionStart = cursor.selectionStart();
    const int selectionEnd = cursor.selectionEnd();
    painter.save();
    painter.setPen(colours.color(group, QPalette::Text));
    // The paragraphs stacked from the first visible one, as the text view draws them.
    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && offset.y() <= clip.bottom();
         block = block.next()) {
        const QRectF box = blockBoundingRect(block).translated(offset);
        const QPointF at = offset;
        // The offset moves on before any of the tests that skip a paragraph. Moving it later would
        // place the paragraphs after a skipped one too high.
        offset.ry() += box.height();
        const int start = block.position();
        if (start >= selectionEnd)
            break;
        // Skips hidden paragraphs, those that end before the selection starts, and those above the
        // area being repainted.
        if (!block.isVisible() || start + block.length() <= selectionStart || box.bottom() < clip.top())
            continue;
        QTextLayout* layout = block.layout();
        // The selection is given relative to the paragraph and may start before it: for a
        // paragraph at 100 and a selection from 90 to 120 the bounds are -10 and 20.
        const QList<QTextLayout::FormatRange> kept = SelectionColors::keptColours(
            layout->formats(), selectionStart - start, selectionEnd - start, ground, selectedText);
        if (kept.isEmpty())
            continue;
        // Only the kept stretches are drawn again: the layout draws its whole text first, then
        // covers each stretch with the selection and its own colours.
        QRegion stretches;
        const QPointF origin = at + layout->position();
        for (const QTextLayout::FormatRange& range : kept) {
            for (int index = 0; index < layout->lineCount(); ++index) {
                const QTextLine line = layout->lineAt(index);
                // Takes the part of the stretch that lies on this line; a stretch from 5 to 30 on
                // a line holding 20 to 40 gives 20 to 30. An empty part is skipped.
                const int from = std::max(range.start, line.textStart());
                const int to = std::min(range.start + range.length, line.textStart() + line.textLength());
                if (to <= from)
                    continue;
                const qreal left = line.cursorToX(from);
                const qreal right = line.cursorToX(to);
                // In right-to-left text the later position lies further left, so the smaller x is
                // used as the edge and the width is made positive.
                const QRectF rect(std::min(left, right), line.y(), std::abs(right - left), line.height());
                stretches += rect.translated(origin).toRect();
            }
        }
        painter.setClipRegion(stretches & clip);
        layout->draw(&painter, at, kept, QRectF(clip));
    }
    painter.restore();
}

void TWTextView::magnify(int steps)
{
    if (steps != 0)
        EditorMagnification::stepEditorFont(
            steps, UserDefaults::standard(), NotificationCenter::defaultCenter());
    // The notification is posted even for zero steps, as happens in a pinch that has not yet
    // amounted to a step; the font is left alone then.
    NotificationCenter::defaultCenter().post(NotificationName::magnificationDidChange(), this);
}

bool TWTextView::handleNativeGesture(QEvent* event)
{
    if (event->type() != QEvent::NativeGesture)
        return false;
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
    case Qt::EndNativeGesture:
        // Resetting at both ends of a gesture keeps an unfinished part of one pinch from counting
        // towards the next.
        m_magnification.resetPinch();
        break;
    case Qt::ZoomNativeGesture:
        magnify(m_magnification.pinchChanged(gesture->value()));
        break;
    default:
        // Gestures other than a zoom stay unhandled, so event() and viewportEvent() pass them to
        // the base class.
        return false;
    }
    event->accept();
    return true;
}

bool TWTextView::event(QEvent* event)
{
    // A gesture can be delivered to the view itself as well as to its viewport, so both entry
    // points ask the same handler before the base class.
    if (handleNativeGesture(event))
        return true;
    return CleanTextView::event(event);
}

bool TWTextView::viewportEvent(QEvent* event)
{
    // Gestures over the text arrive at the viewport.
    if (handleNativeGesture(event))
        return true;
    return CleanTextView::viewportEvent(event);
}

void TWTextView::wheelEvent(QWheelEvent* event)
{
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        CleanTextView::wheelEvent(event);
        return;
    }
    // The text control would change its own font on Ctrl-wheel; the editor's font is the
    // stored one, so the wheel steps that instead.
    event->accept();
    // The turn may be too small for a step, and then nothing is changed or posted. The event
    // counts as handled either way, so Ctrl-wheel does not scroll the text.
    const int steps = m_magnification.wheelTurned(event->angleDelta().y());
    if (steps != 0)
        magnify(steps);
}

} // namespace tw
