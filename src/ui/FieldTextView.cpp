#include "ui/FieldTextView.h"

#include "ui/FieldTextViewDelegate.h"

#include <QKeyEvent>

namespace tw {

FieldTextView::FieldTextView(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

void FieldTextView::keyPressEvent(QKeyEvent* event)
{
    // Only the first character decides, not the modifiers; Shift-Tab is its own key (Backtab)
    // even where it carries a tab character.
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0) == u'\t' && event->key() != Qt::Key_Backtab) {
        if (auto* delegate = dynamic_cast<FieldTextViewDelegate*>(m_delegate.data()))
            delegate->moveToNextField();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace tw
