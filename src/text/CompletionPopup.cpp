/*
 * Offers completions for a half-typed word in a list laid over the text view, and puts the chosen
 * one into the text through the trigger. showCompletions() opens the list for a range of the text,
 * handleKey() moves in it or closes it, and narrowToPartialWord() filters it again as the word
 * changes. These steps share the word's range and its typed text: an insertion replaces exactly
 * that range, so the range must follow what stands in the text. Events that unsettle the view
 * close the list through dismiss().
 */
#include "text/CompletionPopup.h"

#include "text/model/CompletionTrigger.h"
#include "text/model/TextEngine.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <algorithm>

namespace tw {

namespace {

// Longer lists scroll. This is also the step of the page keys.
constexpr int visibleRows = 8;

} // namespace

CompletionPopup::CompletionPopup(QWidget* textView, CompletionTrigger* trigger)
    : QListWidget(textView)
    , m_textView(textView)
    , m_trigger(trigger)
{
    setObjectName(QStringLiteral("completionList"));
    // The editor keeps the keyboard: the list is driven by the keys the view hands it.
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    // Without an explicit hide, a view shown later would show this child along with itself.
    hide();
    textView->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(textView)) {
        m_viewport = area->viewport();
        // Mouse presses over a scroll area reach its viewport rather than the area, so both are
        // watched.
        m_viewport->installEventFilter(this);
    }
    connect(
        this, &QListWidget::itemClicked, this, [this] { accept(int(CompletionTrigger::Movement::other)); });
}

CompletionPopup::~CompletionPopup() = default;

void CompletionPopup::showCompletions(
    const QStringList& completions, Range partialWordRange, const QRect& caretRect)
{
    clear();
    m_completions = completions;
    m_moved = false;
    const TextEngine* engine = m_trigger ? m_trigger->engine() : nullptr;
    // The range must lie inside the engine's text: with 10 characters, a range at 8 of length 3
    // ends at 11 and the list stays hidden.
    if (completions.isEmpty() || !m_textView || !engine || partialWordRange.location < 0
        || partialWordRange.end() > engine->length()) {
        hide();
        return;
    }
    m_partialWordRange = partialWordRange;
    // Kept because moves overwrite the word in the text; cancelling puts this back.
    m_typedWord = engine->string().mid(partialWordRange.location, partialWordRange.length);
    m_caretRect = caretRect;
    fill(completions);
    place();
    show();
    raise();
}

void CompletionPopup::fill(const QStringList& entries)
{
    clear();
    addItems(entries);
    // The first entry is selected but not inserted, so accepting at once takes it, while the first
    // move down inserts the second.
    setCurrentRow(0);
}

void CompletionPopup::place()
{
    int width = 0;
    for (int row = 0; row < count(); ++row)
        width = std::max(width, fontMetrics().horizontalAdvance(item(row)->text()));
    width += 2 * frameWidth() + 24 + (count() > visibleRows ? verticalScrollBar()->sizeHint().width() : 0);
    const int rows = std::min(count(), visibleRows);
    const int height = rows * std::max(sizeHintForRow(0), fontMetrics().height()) + 2 * frameWidth();
    // With a view 300 high, a caret from 280 to 295 and a list 100 high, 297 + 100 does not fit,
    // so the list goes up to 280 - 100 - 2 = 178.
    QPoint origin = m_caretRect.bottomLeft() + QPoint(0, 2);
    // Kept inside the view; above the caret when there is no room below.
    if (origin.y() + height > m_textView->height() && m_caretRect.top() - height - 2 >= 0)
        origin.setY(m_caretRect.top() - height - 2);
    // The inner max keeps the upper bound from falling below 0 when the list is wider than the
    // view, as std::clamp requires.
    origin.setX(std::clamp(origin.x(), 0, std::max(0, m_textView->width() - width)));
    setGeometry(QRect(origin, QSize(width, height)));
}

void CompletionPopup::handleKey(CompletionListKey key)
{
    if (!isVisible() || count() == 0)
        return;
    switch (key) {
    case CompletionListKey::none:
        break;
    case CompletionListKey::moveUp:
        moveTo(currentRow() - 1);
        break;
    case CompletionListKey::moveDown:
        moveTo(currentRow() + 1);
        break;
    case CompletionListKey::pageUp:
        moveTo(currentRow() - visibleRows);
        break;
    case CompletionListKey::pageDown:
        moveTo(currentRow() + visibleRows);
        break;
    case CompletionListKey::acceptTab:
        accept(int(CompletionTrigger::Movement::tab));
        break;
    case CompletionListKey::acceptReturn:
        accept(int(CompletionTrigger::Movement::returnKey));
        break;
    case CompletionListKey::cancel:
        // The word goes back to what was typed when moves replaced it.
        if (m_moved && m_trigger)
            m_trigger->insertCompletion(
                m_typedWord, m_partialWordRange, CompletionTrigger::Movement::other, true);
        dismiss();
        break;
    case CompletionListKey::acceptRight:
        accept(int(CompletionTrigger::Movement::right));
        break;
    case CompletionListKey::dismiss:
        dismiss();
        break;
    }
}

void CompletionPopup::moveTo(int row)
{
    // Moves stop at the ends: page down from row 3 of 10 asks for 11 and gets 9. At the end
    // already, nothing is inserted again.
    const int chosen = std::clamp(row, 0, count() - 1);
    if (chosen == currentRow())
        return;
    setCurrentRow(chosen);
    const QListWidgetItem* entry = currentItem();
    if (!m_trigger || !entry)
        return;
    // Each move shows its completion in the text, in place of the word there now.
    const QString word = entry->text();
    m_trigger->insertCompletion(word, m_partialWordRange, CompletionTrigger::Movement::other, false);
    // The next replacement must cover the word just inserted: "IN" at 40 replaced by "INT. HOUSE"
    // turns length 2 into 10.
    m_partialWordRange = Range(m_partialWordRange.location, word.size());
    m_moved = true;
}

void CompletionPopup::narrowToPartialWord()
{
    if (!isVisible() || !m_trigger || !m_trigger->engine())
        return;
    const Range word = m_trigger->partialWordRange();
    // The list holds only for a word that starts where it was opened; a caret in another word, or
    // a word deleted entirely, closes it.
    if (word.location != m_partialWordRange.location || word.length == 0) {
        dismiss();
        return;
    }
    const QString typed = m_trigger->engine()->string().mid(word.location, word.length);
    QStringList entries;
    // Filters the full list rather than the rows shown, so deleting a letter can bring entries
    // back.
    for (const QString& completion : std::as_const(m_completions)) {
        if (completion.startsWith(typed, Qt::CaseInsensitive))
            entries.append(completion);
    }
    if (entries.isEmpty()) {
        dismiss();
        return;
    }
    m_partialWordRange = word;
    m_typedWord = typed;
    m_moved = false;
    fill(entries);
    place();
}

void CompletionPopup::accept(int movement)
{
    const QListWidgetItem* item = currentItem();
    const QString word = item ? item->text() : QString();
    const Range range = m_partialWordRange;
    // Clearing the list deletes its items, so the word is copied first. Closing before the
    // insertion also makes narrowToPartialWord() return early should the edit lead to it.
    dismiss();
    if (m_trigger && item)
        m_trigger->insertCompletion(word, range, CompletionTrigger::Movement(movement), true);
}

void CompletionPopup::dismiss()
{
    hide();
    clear();
    m_completions.clear();
    m_moved = false;
}

bool CompletionPopup::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_textView || (m_viewport && watched == m_viewport)) && isVisible()) {
        switch (event->type()) {
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
        case QEvent::Resize:
        case QEvent::Hide:
            dismiss();
            break;
        default:
            break;
        }
    }
    return QListWidget::eventFilter(watched, event);
}

} // namespace tw
