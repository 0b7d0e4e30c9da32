#pragma once

#include "text/model/TextFinder.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace tw {

class TWTextView;

// The find bar over the editor: a search field with case and whole-word switches, previous and
// next buttons and the match count, and, for Find and Replace, a replacement field with Replace
// and Replace All. Typing in the search field selects the first match from the selection on;
// Return finds the next match, Shift-Return the previous; Escape (in the bar, or in the editor
// while no completion list shows) or Done hides the bar and gives the editor the focus back. The searching
// itself is the TextFinder's.
class FindBar : public QFrame {
    Q_OBJECT

public:
    explicit FindBar(QWidget* parent = nullptr);
    ~FindBar() override;

    // The editor searched; its engine is looked up at each command, so a new document is seen.
    void setTextView(TWTextView* view);
    TWTextView* textView() const { return m_view; }
    TextFinder& finder() { return m_finder; }

    // Shows the bar (with the replacement row when `replace`) and puts the focus in the search
    // field, its text selected.
    void showFind(bool replace);
    // Hides the bar; the editor gets the focus.
    void dismiss();
    bool isReplaceShown() const;

    void findNext();
    void findPrevious();
    void replace();
    int replaceAll();
    // The editor's selection becomes the search string (shown in the field).
    void useSelectionForFind();
    // Scrolls the editor to its selection.
    void jumpToSelection();

    QLineEdit* findField() const { return m_findField; }
    QLineEdit* replaceField() const { return m_replaceField; }
    QLabel* statusLabel() const { return m_status; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool attachEngine();
    void queryEdited(const QString& text);
    void showSelection();
    void updateStatus();

    QPointer<TWTextView> m_view;
    TextFinder m_finder;
    QLineEdit* m_findField = nullptr;
    QLineEdit* m_replaceField = nullptr;
    QToolButton* m_caseButton = nullptr;
    QToolButton* m_wordButton = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_replaceRow = nullptr;
};

} // namespace tw
