#include "text/CompletionPopup.h"

#include "text/model/CompletionTrigger.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

namespace tw {

namespace {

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
    hide();
    textView->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(textView)) {
        m_viewport = area->viewport();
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
    if (completions.isEmpty() || !m_textView) {
        hide();
        return;
    }
    m_partialWordRange = partialWordRange;
    addItems(completions);
    setCurrentRow(0);
    int width = 0;
    for (const QString& completion : completions)
        width = std::max(width, fontMetrics().horizontalAdvance(completion));
    width += 2 * frameWidth() + 24
        + (completions.size() > visibleRows ? verticalScrollBar()->sizeHint().width() : 0);
    const int rows = int(std::min<qsizetype>(completions.size(), visibleRows));
    const int height = rows * std::max(sizeHintForRow(0), fontMetrics().height()) + 2 * frameWidth();
    QPoint origin = caretRect.bottomLeft() + QPoint(0, 2);
    // Kept inside the view; above the caret when there is no room below.
    if (origin.y() + height > m_textView->height() && caretRect.top() - height - 2 >= 0)
        origin.setY(caretRect.top() - height - 2);
    origin.setX(std::clamp(origin.x(), 0, std::max(0, m_textView->width() - width)));
    setGeometry(QRect(origin, QSize(width, height)));
    show();
    raise();
}

bool CompletionPopup::handleKey(QKeyEvent* event)
{
    if (!isVisible() || count() == 0)
        return false;
    switch (event->key()) {
    case Qt::Key_Up:
        setCurrentRow(std::max(0, currentRow() - 1));
        return true;
    case Qt::Key_Down:
        setCurrentRow(std::min(count() - 1, currentRow() + 1));
        return true;
    case Qt::Key_PageUp:
        setCurrentRow(std::max(0, currentRow() - visibleRows));
        return true;
    case Qt::Key_PageDown:
        setCurrentRow(std::min(count() - 1, currentRow() + visibleRows));
        return true;
    case Qt::Key_Tab:
        accept(int(CompletionTrigger::Movement::tab));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept(int(CompletionTrigger::Movement::returnKey));
        return true;
    case Qt::Key_Escape:
        dismiss();
        return true;
    case Qt::Key_Right:
        accept(int(CompletionTrigger::Movement::right));
        return false;
    default:
        // Modifier keys alone leave the list open; anything else goes on to the text.
        if (event->text().isEmpty() && event->key() >= Qt::Key_Shift && event->key() <= Qt::Key_ScrollLock)
            return false;
        dismiss();
        return false;
    }
}

void CompletionPopup::accept(int movement)
{
    const QListWidgetItem* item = currentItem();
    const QString word = item ? item->text() : QString();
    const Range range = m_partialWordRange;
    dismiss();
    if (m_trigger && item)
        m_trigger->insertCompletion(word, range, CompletionTrigger::Movement(movement), true);
}

void CompletionPopup::dismiss()
{
    hide();
    clear();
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
