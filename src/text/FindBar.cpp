/*
 * Builds the bar's widgets and turns their signals, together with keys caught by an event filter
 * on both fields and on the editor, into calls on one TextFinder. The search and replace commands
 * first call attachEngine, which points the finder at the view's current engine, and give up when
 * there is none; afterwards they scroll the selection into view. The match count comes back by a
 * separate path, from the finder's resultsChanged signal into updateStatus.
 */
#include "text/FindBar.h"

#include "text/CompletionPopup.h"
#include "text/TWTextView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tw {

namespace {

// Buttons made here refuse the focus, so a click on one leaves the caret in the field being typed
// in.
QToolButton* toolButton(QWidget* parent, const QString& text, const QString& tip, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Qt reports the main key and the keypad's as different codes. Modifiers are left to the caller.
bool isReturn(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

FindBar::FindBar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("findBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 4, 8, 4);
    rows->setSpacing(4);

    auto* findRow = new QHBoxLayout;
    m_findField = new QLineEdit(this);
    m_findField->setObjectName(QStringLiteral("findField"));
    m_findField->setPlaceholderText(QStringLiteral("Find"));
    m_findField->setClearButtonEnabled(true);
    m_findField->installEventFilter(this);
    m_caseButton = toolButton(this, QStringLiteral("Aa"), QStringLiteral("Match Case"), "matchCaseButton");
    m_caseButton->setCheckable(true);
    m_wordButton = toolButton(
        this, QStringLiteral("Whole Word"), QStringLiteral("Whole Words Only"), "wholeWordButton");
    m_wordButton->setCheckable(true);
    QToolButton* previous
        = toolButton(this, QStringLiteral("\u2039"), QStringLiteral("Find Previous"), "findPreviousButton");
    QToolButton* next
        = toolButton(this, QStringLiteral("\u203a"), QStringLiteral("Find Next"), "findNextButton");
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("findStatus"));
    m_status->setMinimumWidth(90);
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("findDoneButton"));
    done->setFocusPolicy(Qt::NoFocus);
    findRow->addWidget(m_findField, 1);
    findRow->addWidget(m_caseButton);
    findRow->addWidget(m_wordButton);
    findRow->addWidget(previous);
    findRow->addWidget(next);
    findRow->addWidget(m_status);
    findRow->addWidget(done);
    rows->addLayout(findRow);

    m_replaceRow = new QWidget(this);
    auto* replaceRow = new QHBoxLayout(m_replaceRow);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    m_replaceField = new QLineEdit(m_replaceRow);
    m_replaceField->setObjectName(QStringLiteral("replaceField"));
    m_replaceField->setPlaceholderText(QStringLiteral("Replace"));
    m_replaceField->installEventFilter(this);
    auto* replaceButton = new QPushButton(QStringLiteral("Replace"), m_replaceRow);
    replaceButton->setObjectName(QStringLiteral("replaceButton"));
    replaceButton->setFocusPolicy(Qt::NoFocus);
    auto* replaceAllButton = new QPushButton(QStringLiteral("Replace All"), m_replaceRow);
    replaceAllButton->setObjectName(QStringLiteral("replaceAllButton"));
    replaceAllButton->setFocusPolicy(Qt::NoFocus);
    replaceRow->addWidget(m_replaceField, 1);
    replaceRow->addWidget(replaceButton);
    replaceRow->addWidget(replaceAllButton);
    rows->addWidget(m_replaceRow);
    // Hidden explicitly, so showing the bar does not bring the row along; showFind decides each
    // time whether it appears.
    m_replaceRow->hide();

    // textEdited reports the user's edits but not setText, so useSelectionForFind can fill the
    // field without starting a search that might move the selection.
    connect(m_findField, &QLineEdit::textEdited, this, &FindBar::queryEdited);
    connect(m_replaceField, &QLineEdit::textChanged, this,
        [this](const QString& text) { m_finder.setReplacement(text); });
    connect(m_caseButton, &QToolButton::toggled, this, [this](bool on) {
        attachEngine();
        m_finder.setCaseSensitive(on);
    });
    connect(m_wordButton, &QToolButton::toggled, this, [this](bool on) {
        attachEngine();
        m_finder.setWholeWord(on);
    });
    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(done, &QPushButton::clicked, this, &FindBar::dismiss);
    connect(replaceButton, &QPushButton::clicked, this, &FindBar::replace);
    connect(replaceAllButton, &QPushButton::clicked, this, &FindBar::replaceAll);
    connect(&m_finder, &TextFinder::resultsChanged, this, &FindBar::updateStatus);
}

FindBar::~FindBar() = default;

void FindBar::setTextView(TWTextView* view)
{
    // m_view is a QPointer, so a view destroyed in the meantime reads as null and is skipped.
    // Passing a null view detaches the bar from the editor and its engine.
    if (m_view)
        m_view->removeEventFilter(this);
    m_view = view;
    if (view)
        view->installEventFilter(this);
    attachEngine();
}

// Returns whether there is an engine to work on. Without a view the finder is handed null, so it
// does not go on holding an engine from an earlier one.
bool FindBar::attachEngine()
{
    m_finder.setEngine(m_view ? m_view->engine() : nullptr);
    return m_finder.engine() != nullptr;
}

void FindBar::showFind(bool replace)
{
    attachEngine();
    m_replaceRow->setVisible(replace);
    show();
    m_findField->setFocus(Qt::ShortcutFocusReason);
    m_findField->selectAll();
    // Has to come after show(), because updateStatus returns early while the bar is hidden and
    // would leave an old count standing.
    updateStatus();
}

void FindBar::dismiss()
{
    // Hiding the bar makes Qt take the focus off the field; setting it explicitly afterwards
    // settles it on the editor.
    hide();
    if (m_view)
        m_view->setFocus(Qt::OtherFocusReason);
}

bool FindBar::isReplaceShown() const
{
    return isVisible() && m_replaceRow->isVisible();
}

void FindBar::queryEdited(const QString& text)
{
    if (!attachEngine())
        return;
    m_finder.setQuery(text);
    // Starting at the selection's start rather than its end lets a growing word keep its place:
    // with the "ca" of "cat" selected, typing "t" can match "cat" right there.
    if (m_finder.findFromSelectionStart())
        showSelection();
}

void FindBar::findNext()
{
    if (attachEngine() && m_finder.findNext())
        showSelection();
}

void FindBar::findPrevious()
{
    if (attachEngine() && m_finder.findPrevious())
        showSelection();
}

void FindBar::replace()
{
    if (!attachEngine())
        return;
    // The finder is open to callers through finder(), so the replacement is taken from the field
    // again: what the user sees there is what gets inserted.
    m_finder.setReplacement(m_replaceField->text());
    m_finder.replace();
    showSelection();
}

// A result of 0 can also mean there was no engine, and then the label is left alone. Otherwise the
// label is written last, since a resultsChanged emitted during the replacement would put the match
// count there.
int FindBar::replaceAll()
{
    if (!attachEngine())
        return 0;
    m_finder.setReplacement(m_replaceField->text());
    const int count = m_finder.replaceAll();
    showSelection();
    // The count of what was done, until the next search.
    m_status->setText(count == 1 ? QStringLiteral("1 replaced") : QStringLiteral("%1 replaced").arg(count));
    return count;
}

void FindBar::useSelectionForFind()
{
    if (!attachEngine() || !m_finder.useSelectionForFind())
        return;
    // setText does not raise textEdited, so the status has to be refreshed by hand below.
    m_findField->setText(m_finder.query());
    updateStatus();
}

void FindBar::jumpToSelection()
{
    if (m_view)
        m_view->centerCursor();
}

void FindBar::showSelection()
{
    if (m_view)
        m_view->ensureCursorVisible();
}

// isHidden asks about the bar's own state, not its window's: a bar already shown inside a window
// not yet on screen still gets its count.
void FindBar::updateStatus()
{
    // Counting reads the whole text: not while the bar is hidden (the editor's keys change the
    // text all the time); showing the bar counts afresh.
    if (isHidden())
        return;
    m_status->setText(m_finder.statusText());
}

// Qt passes keys the focused child leaves unhandled up to its parent, which is how Escape pressed
// in either field arrives here.
void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QFrame::keyPressEvent(event);
}

// Returning true consumes the key, so the editor does not also act on an Escape that closed the
// bar. Everything else continues to its target, which keeps ordinary typing working.
bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape in the editor closes the bar too, unless the completion list takes it.
        if (watched == m_view && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier
            && isVisible() && !(m_view->completionPopup() && m_view->completionPopup()->isVisible())) {
            dismiss();
            return true;
        }
        if (isReturn(key) && watched == m_findField) {
            if (key->modifiers().testFlag(Qt::ShiftModifier))
                findPrevious();
            else
                findNext();
            return true;
        }
        // Shift is not looked at here: Return in this field replaces with or without it.
        if (isReturn(key) && watched == m_replaceField) {
            replace();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace tw
