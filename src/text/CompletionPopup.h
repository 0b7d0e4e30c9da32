#pragma once

#include "platform/Range.h"

#include <QListWidget>
#include <QPointer>

class QKeyEvent;

namespace tw {

class CompletionTrigger;

// The completion list of a text view: a list under the caret that never takes the keyboard
// focus from the view. While it shows, the view hands it every key first: Up and Down move
// through the list, Tab and Return insert the chosen completion (Return also ends the line),
// Escape closes it; the Right arrow closes it without inserting and moves the caret as usual,
// and any other key closes it and reaches the text. It also closes when the view loses the
// focus or is clicked.
class CompletionPopup : public QListWidget {
    Q_OBJECT

public:
    CompletionPopup(QWidget* textView, CompletionTrigger* trigger);
    ~CompletionPopup() override;

    // Shows `completions` (nothing for an empty list) for the characters of `partialWordRange`,
    // placed under `caretRect` (in the text view's coordinates), the first entry chosen.
    void showCompletions(const QStringList& completions, Range partialWordRange, const QRect& caretRect);
    // Takes the key when the list shows and the key belongs to it.
    bool handleKey(QKeyEvent* event);
    void dismiss();
    Range partialWordRange() const { return m_partialWordRange; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void accept(int movement);

    QPointer<QWidget> m_textView;
    QPointer<QWidget> m_viewport;
    QPointer<CompletionTrigger> m_trigger;
    Range m_partialWordRange;
};

} // namespace tw
