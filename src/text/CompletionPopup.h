#pragma once

#include "platform/Range.h"
#include "text/model/CompletionListKey.h"

#include <QListWidget>
#include <QPointer>

namespace tw {

class CompletionTrigger;

// The completion list of a text view: a list under the caret that never takes the keyboard
// focus from the view. While it shows, the view's key road (EditorKeyDispatch) sees every key
// first and tells the list what to do with it:
// - Up, Down, Page Up and Page Down move through the list, and each move puts the chosen
//   completion into the text in place of the word being completed (an undo step of its own);
// - Tab and Return insert the chosen completion for good (Return also ends the line);
// - Escape closes it and gives the word back as it was typed;
// - the Right arrow closes it, leaving the text as the last move left it, and moves the caret;
// - a typed character (and Backspace) goes into the text and narrows the list to the
//   completions that begin, in any case, with the word as it now reads; the list closes when
//   none does or the caret left the word;
// - any other key closes it and reaches the text.
// It also closes when the view loses the focus or is clicked.
class CompletionPopup : public QListWidget {
    Q_OBJECT

public:
    CompletionPopup(QWidget* textView, CompletionTrigger* trigger);
    ~CompletionPopup() override;

    // Shows `completions` (nothing for an empty list) for the characters of `partialWordRange`,
    // placed under `caretRect` (in the text view's coordinates), the first entry chosen.
    void showCompletions(const QStringList& completions, Range partialWordRange, const QRect& caretRect);
    // Acts on a key the key road gave the list; nothing while the list is closed.
    void handleKey(CompletionListKey key);
    // After a key the list left open reached the text: keeps the completions that begin with
    // the word before the caret, or closes.
    void narrowToPartialWord();
    void dismiss();
    // Where the word being completed stands in the text now.
    Range partialWordRange() const { return m_partialWordRange; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void accept(int movement);
    void moveTo(int row);
    void fill(const QStringList& entries);
    void place();

    QPointer<QWidget> m_textView;
    QPointer<QWidget> m_viewport;
    QPointer<CompletionTrigger> m_trigger;
    // The completions offered for the word as the list opened.
    QStringList m_completions;
    Range m_partialWordRange;
    // The word as typed, given back by Escape after moves replaced it.
    QString m_typedWord;
    bool m_moved = false;
    QRect m_caretRect;
};

} // namespace tw
