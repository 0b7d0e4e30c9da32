#include "text/CleanTextView.h"

#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/ScrollerStyle.h"
#include "text/IBeamCursor.h"
#include "text/InsertionPoint.h"
#include "text/MarginDocumentLayout.h"
#include "text/model/EditorFormats.h"
#include "text/model/TextColumnGeometry.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tw {

namespace {

// Drops the blink ticks of the text control beneath the view while the view draws its own caret.
// That control blinks its caret by a timer of its own whatever the caret's width, and every tick
// asks for the caret's surroundings to be drawn again and tells the view's listeners (the line
// numbers among them) that the text was updated: work for a caret that is never drawn. The tick
// is told from the control's other timer (the triple-click window) by its interval; when the two
// intervals are alike nothing is dropped.
class PlatformCaretBlinkFilter : public QObject {
public:
    explicit PlatformCaretBlinkFilter(CleanTextView* view)
        : QObject(view)
        , m_view(view)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Timer || !m_view->useCustomInsertionPoint())
            return false;
        return CleanTextView::isPlatformCaretBlinkTimer(watched, static_cast<QTimerEvent*>(event)->timerId());
    }

private:
    CleanTextView* m_view;
};

} // namespace

bool CleanTextView::isPlatformCaretBlinkTimer(const QObject* control, int timerId)
{
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (flashTime < 2 || flashTime / 2 == QApplication::doubleClickInterval())
        return false;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(control->thread());
    if (!dispatcher)
        return false;
    const QList<QAbstractEventDispatcher::TimerInfo> timers
        = dispatcher->registeredTimers(const_cast<QObject*>(control));
    return std::any_of(timers.begin(), timers.end(), [&](const QAbstractEventDispatcher::TimerInfo& timer) {
        return timer.timerId == timerId && timer.interval == flashTime / 2;
    });
}

void CleanTextView::quietPlatformCaret()
{
    // The text control beneath starts a blink timer of its own as it takes the focus, for a
    // caret this view never shows, and follows the flash time while its caret is shown. A flash
    // time of none stops that timer; the control then stops following the setting and the time
    // is given back at once, so every other text field blinks as before. Should the control not
    // let go, its ticks are still dropped (PlatformCaretBlinkFilter).
    QObject* control = textControl();
    QStyleHints* hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    if (!control || flashTime <= 0)
        return;
    hints->setCursorFlashTime(0);
    QObject::disconnect(hints, &QStyleHints::cursorFlashTimeChanged, control, nullptr);
    hints->setCursorFlashTime(flashTime);
}

QObject* CleanTextView::textControl() const
{
    for (QObject* child : children()) {
        if (child->inherits("QWidgetTextControl"))
            return child;
    }
    return nullptr;
}

QString CleanTextView::automaticSpellCheckingKey()
{
    return QStringLiteral("AutomaticSpellChecking");
}

QString CleanTextView::autocorrectEnabledKey()
{
    return QStringLiteral("AutocorrectEnabled");
}

QString CleanTextView::automaticGrammarCheckingKey()
{
    return QStringLiteral("AutomaticGrammarChecking");
}

QString CleanTextView::smartQuoteSubstitutionKey()
{
    return QStringLiteral("AutomaticallySubstituteSmartQuotes");
}

CleanTextView::CleanTextView(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_insertionPoint(new InsertionPoint(viewport()))
    , m_editorFont(QStringLiteral("Courier"), 17)
{
    setCursorWidth(0);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFrameShape(QFrame::NoFrame);
    ScrollerStyle::apply(*this, ScrollerKnobStyle::defaultStyle);
    m_insertionPoint->hide();
    if (QObject* control = textControl())
        control->installEventFilter(new PlatformCaretBlinkFilter(this));
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CleanTextView::selectionDidChange);
    connect(this, &QPlainTextEdit::selectionChanged, this, &CleanTextView::selectionDidChange);
    // A document of its own until an owner gives it one, laid out like every editor text.
    setTextDocument(new QTextDocument(this));
}

CleanTextView::~CleanTextView()
{
    stopBlinkPhases();
    m_insertionPoint->stopBlinkTimer();
    QObject::disconnect(m_columnBinding);
    QObject::disconnect(m_checkingBinding);
    QObject::disconnect(m_layoutUpdates);
    QObject::disconnect(m_blockUpdates);
}

void CleanTextView::setTextDocument(QTextDocument* document)
{
    if (!qobject_cast<MarginDocumentLayout*>(document->documentLayout()))
        document->setDocumentLayout(new MarginDocumentLayout(document));
    if (document != this->document())
        setDocument(document);
    QObject::disconnect(m_layoutUpdates);
    m_layoutUpdates = connect(
        document->documentLayout(), &QAbstractTextDocumentLayout::update, this, [this](const QRectF& area) {
            m_wholeViewPending = m_wholeViewPending || MarginDocumentLayout::isWholeText(area);
            scheduleCaretRelocation();
        });
    QObject::disconnect(m_blockUpdates);
    m_blockUpdates = connect(document->documentLayout(), &QAbstractTextDocumentLayout::updateBlock, this,
        &CleanTextView::scheduleCaretRelocation);
    applyFontToDocument(m_editorFont);
    resizeMargins();
}

void CleanTextView::showNoText()
{
    if (document()->isEmpty())
        return;
    setTextDocument(new QTextDocument(this));
}

void CleanTextView::applyFontToDocument(const FontSpec& font)
{
    const QFont screen = EditorFormats::screenFont(font);
    if (document()->defaultFont() != screen)
        document()->setDefaultFont(screen);
}

MarginDocumentLayout* CleanTextView::marginLayout() const
{
    return qobject_cast<MarginDocumentLayout*>(document()->documentLayout());
}

void CleanTextView::awakeFromNib()
{
    // Dash substitution is never done here. The caret sits over the viewport, where it scrolls
    // with the text's view.
    if (m_useCustomInsertionPoint)
        restartCaretTimers();
    setCursorMode(CursorMode::dark);
    resizeMargins();
    UserDefaults& defaults = UserDefaults::standard();
    const QString columnKey = Global::UserDefaults::columnWidthIndex();
    if (defaults.objectForKey(columnKey).isValid())
        m_columnWidthIndex = int(defaults.integerForKey(columnKey));
    QObject::disconnect(m_columnBinding);
    m_columnBinding = connect(&defaults, &UserDefaults::changed, this, [this, columnKey](const QString& key) {
        if (key == columnKey)
            m_columnWidthIndex = int(UserDefaults::standard().integerForKey(columnKey));
    });
    loadRightClickMenuDefaults();
    // A switch changed elsewhere (a menu, another view) applies here at once.
    QObject::disconnect(m_checkingBinding);
    m_checkingBinding = connect(&defaults, &UserDefaults::changed, this, [this](const QString& key) {
        const bool value = UserDefaults::standard().boolForKey(key);
        if (key == automaticSpellCheckingKey() && value != m_continuousSpellChecking)
            setContinuousSpellCheckingEnabled(value);
        else if (key == autocorrectEnabledKey() && value != m_automaticSpellingCorrection)
            setAutomaticSpellingCorrectionEnabled(value);
        else if (key == automaticGrammarCheckingKey() && value != m_grammarChecking)
            setGrammarCheckingEnabled(value);
        else if (key == smartQuoteSubstitutionKey() && value != m_automaticQuoteSubstitution)
            setAutomaticQuoteSubstitutionEnabled(value);
    });
}

void CleanTextView::setCursorMode(CursorMode mode)
{
    m_cursorMode = mode;
    m_cursor = IBeamCursor::cursor(mode);
    viewport()->setCursor(m_cursor);
}

QColor CleanTextView::insertionPointColor() const
{
    return m_insertionPoint->color();
}

void CleanTextView::setInsertionPointColor(const QColor& color)
{
    m_insertionPoint->setColor(color);
    if (!m_useCustomInsertionPoint)
        viewport()->update();
}

void CleanTextView::setEditorFont(const FontSpec& font)
{
    m_editorFont = font;
    applyFontToDocument(font);
    if (m_canResizeMargins)
        resizeMargins();
}

qreal CleanTextView::maxColumnWidth() const
{
    return TextColumnGeometry::maxColumnWidth(
        m_useColumnWidth, TextColumnGeometry::letterWidth(m_editorFont), m_columnWidthIndex, m_paperName);
}

void CleanTextView::resizeMargins()
{
    updateCaretPlacement();
    const qreal column = maxColumnWidth();
    const qreal width = viewport()->width();
    const QSizeF inset = TextColumnGeometry::textContainerInset(width, column, m_padding, m_topPadding,
        m_useTypewriterScrolling, qreal(viewport()->height()), m_editorFont.pointSize());
    m_textContainerInset = inset;
    if (MarginDocumentLayout* layout = marginLayout()) {
        const qreal top = std::max<qreal>(0, textContainerOrigin().y());
        layout->setGeometry(inset.width(), top, 2 * inset.height() - top,
            std::max<qreal>(1, width - 2 * inset.width()), column);
    }
    if (column != 0) {
        updateCaretPlacement();
        viewport()->update();
    }
}

QPointF CleanTextView::textContainerOrigin() const
{
    return QPointF(m_textContainerInset.width(), m_textContainerInset.height());
}

void CleanTextView::resizeEvent(QResizeEvent* event)
{
    // The plain-text view answers a change of width by counting every paragraph as one line
    // until it is laid out again, which the paragraphs' layouts here never need: they follow the
    // text column (resizeMargins()). Its scroll value counts lines, so in that count the range
    // shrank below the value and the view went to the paragraph the clamped value named, far
    // down the text. The view is told of the new height only; the paragraphs keep their line
    // counts until the column lays them out again.
    QResizeEvent heightOnly(event->size(), QSize(event->size().width(), event->oldSize().height()));
    QPlainTextEdit::resizeEvent(&heightOnly);
    if (m_canResizeMargins)
        resizeMargins();
}

void CleanTextView::setTimerScheduler(TimerScheduler* scheduler)
{
    stopBlinkPhases();
    m_scheduler.set(scheduler);
    m_insertionPoint->setTimerScheduler(scheduler);
    if (hasFocus())
        restartCaretTimers();
}

qreal CleanTextView::blinkPhaseInterval() const
{
    return 4 * m_insertionPoint->blinkInterval();
}

bool CleanTextView::caretShowable() const
{
    return m_useCustomInsertionPoint && hasFocus() && !textCursor().hasSelection();
}

void CleanTextView::restartCaretTimers()
{
    m_insertionPoint->restartBlinkTimer();
    armBlinkPhase();
}

void CleanTextView::armBlinkPhase()
{
    stopBlinkPhases();
    if (!m_useCustomInsertionPoint || !hasFocus())
        return;
    m_blinkPhase = m_scheduler->schedule(blinkPhaseInterval(), [this] {
        m_blinkPhase = 0;
        blinkPhase();
    });
}

void CleanTextView::stopBlinkPhases()
{
    if (m_blinkPhase != 0)
        m_scheduler->cancel(m_blinkPhase);
    m_blinkPhase = 0;
}

void CleanTextView::blinkPhase()
{
    // Each phase of the blinking is a request to draw the caret where the insertion point is
    // now, which shows it again after its fade.
    if (caretShowable())
        drawInsertionPoint(QRectF(cursorRect()));
    else
        armBlinkPhase();
}

void CleanTextView::scheduleCaretRelocation()
{
    if (m_caretRelocationPending)
        return;
    m_caretRelocationPending = true;
    QMetaObject::invokeMethod(this, &CleanTextView::relocateCaret, Qt::QueuedConnection);
}

void CleanTextView::relocateCaret()
{
    m_caretRelocationPending = false;
    const bool show = std::exchange(m_showCaretWhenRelocated, false);
    if (!caretShowable() || (!show && !m_insertionPoint->isVisible()))
        return;
    const QRect frame = caretFrame(QRectF(cursorRect()));
    m_insertionPoint->setFrame(frame);
    if (show)
        m_insertionPoint->setVisible(true);
}

QRect CleanTextView::caretFrame(const QRectF& caretRect) const
{
    const QRect centred = TextColumnGeometry::caretFrame(caretRect, m_insertionPointWidth).toAlignedRect();
    // At the end of a line set flush right the insertion point is the text's right edge, and a
    // caret centred on it would cover the last glyph (the colon of "CUT TO:"): it stands just
    // after the glyph instead.
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0 || caretRect.toAlignedRect() != cursorRect()
        || !(layout->textOption().alignment() & Qt::AlignRight)
        || layout->textOption().textDirection() == Qt::RightToLeft)
        return centred;
    const int position = cursor.positionInBlock();
    const QTextLine line = layout->lineForTextPosition(position);
    if (!line.isValid() || position < line.textStart() + line.textLength())
        return centred;
    const qreal x = contentOffset().x() + layout->position().x() + line.cursorToX(position);
    if (std::abs(x - caretRect.x()) > 1)
        return centred;
    return QRect(int(std::ceil(x)), centred.y(), centred.width(), centred.height());
}

void CleanTextView::drawInsertionPoint(const QRectF& caretRect)
{
    if (m_useCustomInsertionPoint)
        updateInsertionPointLocation(caretRect);
    else
        viewport()->update(caretRect.toAlignedRect());
}

void CleanTextView::updateInsertionPointLocation(const QRectF& caretRect)
{
    m_insertionPoint->show(true);
    m_insertionPoint->setFrame(caretFrame(caretRect));
    restartCaretTimers();
}

void CleanTextView::updateCaretPlacement()
{
    if (!m_useCustomInsertionPoint) {
        setCursorWidth(1);
        return;
    }
    setCursorWidth(0);
    if (textCursor().hasSelection() || !hasFocus()) {
        hideCaret();
        return;
    }
    drawInsertionPoint(QRectF(cursorRect()));
}

void CleanTextView::hideCaret()
{
    stopBlinkPhases();
    m_insertionPoint->stopBlinkTimer();
    m_insertionPoint->setAlpha(0);
    m_insertionPoint->setVisible(false);
}

void CleanTextView::selectionDidChange()
{
    if (!textCursor().hasSelection()) {
        if (m_suppressBlinking)
            return;
        m_insertionPoint->stopBlinkTimer();
        m_insertionPoint->setAlpha(1);
        if (hasFocus() && m_useCustomInsertionPoint) {
            const QTextBlock block = textCursor().block();
            if (block.layout() && block.layout()->lineCount() == 0) {
                // The caret's paragraph is not laid out yet (pasted text waits for the formats
                // the engine gives it right after the edit): its place now would lay out every
                // new paragraph before it twice. The caret shows once the edit is over.
                m_insertionPoint->setVisible(false);
                m_showCaretWhenRelocated = true;
                scheduleCaretRelocation();
            } else {
                m_insertionPoint->setFrame(caretFrame(QRectF(cursorRect())));
                m_insertionPoint->setVisible(true);
            }
        }
        restartCaretTimers();
    } else {
        hideCaret();
    }
}

void CleanTextView::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    if (m_useCustomInsertionPoint)
        quietPlatformCaret();
    m_insertionPoint->stopBlinkTimer();
    m_insertionPoint->setAlpha(1);
    m_insertionPoint->setVisible(m_useCustomInsertionPoint && !textCursor().hasSelection());
    if (m_useCustomInsertionPoint)
        m_insertionPoint->setFrame(caretFrame(QRectF(cursorRect())));
    restartCaretTimers();
}

void CleanTextView::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    hideCaret();
}

void CleanTextView::scrollContentsBy(int dx, int dy)
{
    QPlainTextEdit::scrollContentsBy(dx, dy);
    if (m_insertionPoint->isVisible())
        m_insertionPoint->setFrame(m_insertionPoint->geometry().translated(dx, dy));
}

void CleanTextView::paintEvent(QPaintEvent* event)
{
    m_wholeViewPending = false;
    QPlainTextEdit::paintEvent(event);
}

void CleanTextView::ensureCursorVisibleAfterEdit()
{
    QWidget* view = viewport();
    if (!m_wholeViewPending || !view->updatesEnabled()) {
        ensureCursorVisible();
        return;
    }
    // With updates off the text view moves its first line without scrolling the picture;
    // turning them on again asks for the whole view, as the layout did already.
    view->setUpdatesEnabled(false);
    ensureCursorVisible();
    view->setUpdatesEnabled(true);
    Q_EMIT updateRequest(view->rect(), 0);
    updateCaretPlacement();
}

void CleanTextView::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    removeUnneededMenuItems(*menu);
    menu->exec(event->globalPos());
}

void CleanTextView::removeUnneededMenuItems(QMenu& menu)
{
    const QList<QAction*> items = menu.actions();
    for (QAction* item : items) {
        if (item->text() == u"Font" || item->text() == u"Layout Orientation")
            menu.removeAction(item);
    }
}

void CleanTextView::enterEvent(QEnterEvent* event)
{
    QPlainTextEdit::enterEvent(event);
    viewport()->setCursor(m_cursor);
}

void CleanTextView::mouseMoveEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseMoveEvent(event);
    viewport()->setCursor(m_cursor);
}

void CleanTextView::setContinuousSpellCheckingEnabled(bool enabled)
{
    const bool changed = enabled != m_continuousSpellChecking;
    m_continuousSpellChecking = enabled;
    UserDefaults::standard().set(automaticSpellCheckingKey(), m_continuousSpellChecking);
    if (changed)
        Q_EMIT continuousSpellCheckingChanged(enabled);
}

void CleanTextView::setAutomaticSpellingCorrectionEnabled(bool enabled)
{
    m_automaticSpellingCorrection = enabled;
    UserDefaults::standard().set(autocorrectEnabledKey(), m_automaticSpellingCorrection);
}

void CleanTextView::setGrammarCheckingEnabled(bool enabled)
{
    m_grammarChecking = enabled;
    UserDefaults::standard().set(automaticGrammarCheckingKey(), m_grammarChecking);
}

void CleanTextView::setAutomaticQuoteSubstitutionEnabled(bool enabled)
{
    m_automaticQuoteSubstitution = enabled;
    UserDefaults::standard().set(smartQuoteSubstitutionKey(), m_automaticQuoteSubstitution);
}

void CleanTextView::registerCheckingDefaults()
{
    UserDefaults::standard().registerDefaults(QVariantMap {
        { automaticSpellCheckingKey(), true },
        { autocorrectEnabledKey(), true },
        { automaticGrammarCheckingKey(), false },
        { smartQuoteSubstitutionKey(), true },
    });
}

void CleanTextView::loadRightClickMenuDefaults()
{
    UserDefaults& defaults = UserDefaults::standard();
    registerCheckingDefaults();
    setAutomaticSpellingCorrectionEnabled(defaults.boolForKey(autocorrectEnabledKey()));
    setContinuousSpellCheckingEnabled(defaults.boolForKey(automaticSpellCheckingKey()));
    setGrammarCheckingEnabled(defaults.boolForKey(automaticGrammarCheckingKey()));
    setAutomaticQuoteSubstitutionEnabled(defaults.boolForKey(smartQuoteSubstitutionKey()));
}

} // namespace tw
