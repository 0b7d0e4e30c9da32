/*
 * Joins a plain-text editor widget to a TextEngine that holds the text, selection and attributes.
 * setEngine() shows the engine's document and connects the two: selections are copied both ways
 * under m_syncingSelection, and text changes go to the spelling state. A key passes the completion
 * popup, undo and redo and quote substitution before it becomes ordinary typing. Painting puts
 * background marks under the text, and invisibles and spelling lines over it. Without an engine,
 * keys and painting go to the base class.
 */
#include "ui/editor/TWTextView.h"

#include "platform/UndoManager.h"
#include "platform/widgets/Window.h"
#include "ui/editor/CompletionPopup.h"
#include "ui/editor/MarginDocumentLayout.h"
#include "ui/editor/model/CompletionTrigger.h"
#include "ui/editor/model/LineGeometry.h"
#include "ui/editor/model/SpellChecker.h"
#include "ui/editor/model/SpellingState.h"
#include "ui/editor/model/TextEngine.h"

#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>

namespace tw {

namespace {

// Characters after which a typed quote opens rather than closes.
bool opensQuoteAfter(QChar previous)
{
    // The escapes are the em dash, the en dash and the two opening curly quotes, so a single quote
    // typed right after an opening double one opens as well.
    return previous.isSpace() || previous == u'(' || previous == u'[' || previous == u'{'
        || previous == u'\u2014' || previous == u'\u2013' || previous == u'-' || previous == u'\u201c'
        || previous == u'\u2018';
}

} // namespace

TWTextView::TWTextView(QWidget* parent)
    : CleanTextView(parent)
    , m_spelling(new SpellingState([] { return SpellChecker::shared(); }, this))
    , m_completion(new CompletionTrigger(nullptr, this))
{
    m_completionPopup = new CompletionPopup(this, m_completion);
    // Looked up at each call, since the view may enter a window after construction; the cast gives
    // nullptr when the top-level widget is not a Window.
    m_completion->setWindowProvider([this]() -> QObject* { return qobject_cast<Window*>(window()); });
    connect(m_completion, &CompletionTrigger::completionsReady, this,
        [this](const QStringList& completions, Range partialWordRange) {
            // Completions arrive by signal, possibly when the view is already hidden.
            if (!isVisible())
                return;
            // cursorRect() is in viewport coordinates, so the viewport's offset is added to get
            // the view's own: a caret at x 10 in a viewport that starts at x 40 gives 50.
            const QRect caret = cursorRect().translated(viewport()->geometry().topLeft());
            m_completionPopup->showCompletions(completions, partialWordRange, caret);
        });
    // Both signals are needed: a plain caret move changes no selection, and a selection can change
    // while the caret stays put and only its anchor moves.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TWTextView::viewSelectionChanged);
    connect(this, &QPlainTextEdit::selectionChanged, this, &TWTextView::viewSelectionChanged);
    connect(this, &CleanTextView::continuousSpellCheckingChanged, this,
        [this](bool enabled) { m_spelling->setEnabled(enabled, m_engine ? m_engine->string() : QString()); });
    connect(m_spelling, &SpellingState::misspellingsChanged, viewport(), qOverload<>(&QWidget::update));
    m_spelling->setTextProvider([this]() -> const QString& {
        // Static because the provider returns a reference, which has to stay valid when there is
        // no engine.
        static const QString none;
        return m_engine ? m_engine->string() : none;
    });
}

TWTextView::~TWTextView()
{
    // QObject would cut these connections too, but only after this class's members are gone; until
    // then an engine signal could reach a half-destroyed view.
    for (const QMetaObject::Connection& connection : std::as_const(m_engineConnections))
        QObject::disconnect(connection);
}

void TWTextView::setEngine(TextEngine* engine)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_engineConnections))
        QObject::disconnect(connection);
    m_engineConnections.clear();
    m_engine = engine;
    m_completion->setEngine(engine);
    // With nullptr the links to the old engine are cut, and the view keeps the document it was
    // showing.
    if (!engine)
        return;
    setTextDocument(engine->document());
    // Passes on a column width that was set on the view before this engine came.
    engine->setMaxColumnWidth(maxColumnWidth());
    m_engineConnections.append(
        connect(engine, &TextEngine::selectionChanged, this, &TWTextView::engineSelectionChanged));
    m_engineConnections.append(
        connect(engine, &TextEngine::textDidChange, this, &TWTextView::engineTextChanged));
    // Follows setTextDocument() because the engine's range counts positions in its own document.
    engineSelectionChanged();
    // The new engine's text has not come through engineTextChanged(), so it is checked as a whole.
    if (m_spelling->isEnabled())
        m_spelling->checkWholeText(engine->string());
}

void TWTextView::setEditorMode(EditorMode mode)
{
    m_editorMode = mode;
    m_completion->setFountainMode(mode == EditorMode::fountain);
}

bool TWTextView::shouldSuppressSelectionAdjustment() const
{
    return m_engine && m_engine->shouldSuppressSelectionAdjustment();
}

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
    // The engine sets the font only when its document is the one on show; otherwise the base class
    // styles the document that is.
    if (m_engine && m_engine->document() == document())
        m_engine->setFont(font);
    else
        CleanTextView::applyFontToDocument(font);
}

qreal TWTextView::maxColumnWidth() const
{
    return CleanTextView::maxColumnWidth();
}

void TWTextView::viewSelectionChanged()
{
    // The flag is set while either side copies its selection to the other, so the signal caused by
    // the copy does not bounce back.
    if (!m_engine || m_syncingSelection)
        return;
    const QTextCursor cursor = textCursor();
    m_syncingSelection = true;
    // Turns two ends into a start and a length: a selection from 3 to 8 becomes Range(3, 5),
    // whichever end the caret is on.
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
    // Returning on equal ends also keeps the direction of a backward selection, which the two
    // setPosition() calls below would turn round, as they put the caret at the end.
    if (cursor.selectionStart() == selection.location && cursor.selectionEnd() == selection.end())
        return;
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

// Uses m_engine unchecked, so the caller must have tested it, as keyPressEvent() does. Returns
// false for anything but a single straight quote, and the key then goes on as ordinary typing.
bool TWTextView::substituteSmartQuote(const QString& typed)
{
    if (typed != u"\"" && typed != u"'")
        return false;
    const Range selection = m_engine->selectedRange();
    const QString& text = m_engine->string();
    // The start of the text counts as following a space, so a quote there opens. In don't, the
    // character before the quote is n, so it becomes the closing form, which also serves as the
    // apostrophe.
    const QChar previous = selection.location > 0 ? text[selection.location - 1] : QChar(u' ');
    const bool opening = opensQuoteAfter(previous);
    QString quote;
    if (typed == u"\"")
        quote = opening ? QStringLiteral("\u201c") : QStringLiteral("\u201d");
    else
        quote = opening ? QStringLiteral("\u2018") : QStringLiteral("\u2019");
    m_engine->insertText(quote);
    return true;
}

void TWTextView::keyPressEvent(QKeyEvent* event)
{
    // An open completion list sees its keys first.
    if (m_completionPopup->handleKey(event))
        return;
    if (!m_engine) {
        CleanTextView::keyPressEvent(event);
        return;
    }
    // Keys that carry no text, such as a modifier pressed alone, turn the suppression on; keys
    // with text turn it off again.
    setShouldSuppressSelectionAdjustment(event->text().isEmpty());
    // Undo and redo go to the engine's manager and not to the widget's own stack. The key is
    // consumed even when there is no manager, so the widget never acts on it.
    if (event->matches(QKeySequence::Undo)) {
        if (m_engine->undoManager())
            m_engine->undoManager()->undo();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        if (m_engine->undoManager())
            m_engine->undoManager()->redo();
        return;
    }
    // The order matters: substituteSmartQuote() already changes the text, so the setting and the
    // read-only state are tested before it. It inserts through the engine, past the widget's own
    // handling of read-only.
    if (isAutomaticQuoteSubstitutionEnabled() && !isReadOnly() && substituteSmartQuote(event->text()))
        return;
    // Marks the edits made during the base call, and only those, as typing.
    m_engine->setUserTyping(true);
    CleanTextView::keyPressEvent(event);
    m_engine->setUserTyping(false);
    // Waits for the base class to finish with the key, so no style is applied in the middle of its
    // edit.
    m_engine->applyPendingParagraphStyles();
    // Comes last, when the base class has already dealt with the key and the text holds what was
    // typed.
    m_completion->keyHandled(*event);
}

void TWTextView::inputMethodEvent(QInputMethodEvent* event)
{
    // Text composed with an input method arrives here and not as key presses, so it needs the same
    // typing mark and style step.
    if (m_engine)
        m_engine->setUserTyping(true);
    CleanTextView::inputMethodEvent(event);
    if (m_engine) {
        m_engine->setUserTyping(false);
        m_engine->applyPendingParagraphStyles();
    }
}

void TWTextView::insertFromMimeData(const QMimeData* source)
{
    CleanTextView::insertFromMimeData(source);
    // Pasted text is not marked as typing, but its pending styles are applied at once.
    if (m_engine)
        m_engine->applyPendingParagraphStyles();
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
    // Stacks block heights until a block starts below the viewport. With blocks 20 high, the first
    // at -5 and a viewport of 50, the tops are -5, 15, 35 and 55, so three blocks count.
    for (; block.isValid() && top <= height; block = block.next()) {
        end = block.position() + block.length();
        top += blockBoundingRect(block).height();
    }
    // A block's length includes its separator, which the last paragraph has no character for. A
    // lone paragraph of 5 characters has block length 6, and the range is cut back to 5.
    const qsizetype length = m_engine ? m_engine->length() : document()->characterCount() - 1;
    return Range(start, std::min(end, length) - start);
}

LineGeometry TWTextView::lineGeometry() const
{
    const MarginDocumentLayout* layout = marginLayout();
    // The tops of the paragraphs on screen, found once by stacking them from the first one;
    // others (a highlight reaching off screen) are asked of the view.
    auto tops = std::make_shared<QHash<int, qreal>>();
    const QPointF offset = contentOffset();
    const qreal height = viewport()->height();
    QTextBlock block = firstVisibleBlock();
    qreal top = block.isValid() ? blockBoundingGeometry(block).translated(offset).top() : 0;
    for (; block.isValid() && top <= height; block = block.next()) {
        tops->insert(block.blockNumber(), top);
        top += blockBoundingRect(block).height();
    }
    // The function holds the table by shared pointer and the offset by value, so it works after
    // this method returns. Its positions are those of this moment, so the geometry must be built
    // anew after a scroll or an edit.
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
    // Without a margin layout the text is taken to start at the left edge and fill the viewport:
    // inset 0, container as wide as the bounds.
    const qreal inset = layout ? layout->horizontalInset() : 0;
    geometry.origin = QPointF(inset, 0);
    geometry.insetWidth = inset;
    geometry.containerWidth = layout ? layout->containerWidth() : viewport()->width();
    geometry.boundsWidth = viewport()->width();
    if (m_engine)
        geometry.selection = m_engine->selectedRange();
    return geometry;
}

void TWTextView::paintEvent(QPaintEvent* event)
{
    if (!m_engine) {
        CleanTextView::paintEvent(event);
        return;
    }
    // Worked out once for both passes, so the marks under and over the text share the same
    // positions.
    const Range visible = visibleCharacterRange();
    const LineGeometry lines = lineGeometry();
    const TWDLayoutManager::ViewGeometry geometry = viewGeometry();
    {
        // Confined to a block of its own because Qt allows one active painter per device, and the
        // base class opens another on the viewport.
        QPainter painter(viewport());
        painter.setClipRect(event->rect());
        TWDLayoutManager::paint(
            painter, m_layoutManager.backgroundMarks(m_engine->attributeStore(), lines, geometry, visible));
    }
    CleanTextView::paintEvent(event);

    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    if (m_layoutManager.showInvisibles()) {
        const TextEngine* engine = m_engine;
        TWDLayoutManager::paint(painter,
            m_layoutManager.invisibleMarks(m_engine->attributeStore(), lines, geometry, visible,
                m_engine->baseFont(), [engine](qsizetype index) {
                    const qreal multiple = engine->paragraphStyleAt(index).lineHeightMultiple();
                    // Zero or less is taken as no multiple set and counts as normal line height.
                    return multiple > 0 ? multiple : 1.0;
                }));
    }
    if (m_spelling->isEnabled()) {
        QPen pen(QColor(0xE0, 0x30, 0x30), 1.5, Qt::DotLine, Qt::RoundCap);
        painter.setPen(pen);
        for (const Range& word : m_spelling->misspelledRanges(visible)) {
            for (const LineGeometry::Fragment& fragment : lines.fragments(word)) {
                // A wrapped word gets one line per fragment: with characters 10 to 18 and a break
                // at 14, the pieces are 10 to 14 and 14 to 18. Fragments that share no character
                // with the word are skipped.
                const Range piece = fragment.characters.intersection(word);
                if (piece.length == 0)
                    continue;
                // Only x needs shifting by the inset; the vertical positions already include the
                // scroll offset.
                const QRectF rect = lines.boundingRect(piece).translated(geometry.origin.x(), 0);
                // Raised by the pen's width, so the whole stroke stays inside the line's
                // rectangle.
                const qreal y = rect.bottom() - 1.5;
                painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
            }
        }
    }
}

} // namespace tw
