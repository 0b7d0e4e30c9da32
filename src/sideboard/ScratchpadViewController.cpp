#include "sideboard/ScratchpadViewController.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/FontSpec.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/ScrollerStyle.h"
#include "sideboard/BottomBarView.h"
#include "sideboard/PlaceholderView.h"
#include "sideboard/ScratchpadTextView.h"
#include "sideboard/model/SideboardRules.h"
#include "ui/ActivatableButton.h"
#include "ui/ContainerView.h"
#include "ui/model/ThemePalette.h"

#include <QEvent>
#include <QLabel>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tw {

namespace {

constexpr qreal noteInset = 10;
constexpr double noteScale = 13.0 / 11.0;

FontSpec noteFont(double pointSize)
{
    return FontSpec::firstExisting(
        { QStringLiteral("SF UI Text"), QStringLiteral("Tarnwick Sans"), QStringLiteral("Helvetica") },
        pointSize);
}

bool holdsOnlyWhiteSpace(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

ScratchpadViewController::ScratchpadViewController(QObject* parent)
    : SideboardChildViewController(parent)
{
}

ScratchpadViewController::~ScratchpadViewController()
{
    removeObservers();
}

QString ScratchpadViewController::placeholderText()
{
    return QStringLiteral("The Scratchpad is a place to make notes about your document.");
}

double ScratchpadViewController::notePointSize(qint64 choice)
{
    return SideboardRules::textPointSize(choice) * noteScale;
}

void ScratchpadViewController::loadView()
{
    auto* view = new ContainerView;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_textView = new ScratchpadTextView(view);
    m_textView->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_textView, 1);
    column->addWidget(makeBottomBar(view));
    setView(view);
}

void ScratchpadViewController::viewDidLoad()
{
    SideboardChildViewController::viewDidLoad();
    configureTextView();
    updateCurrentFont();
    placeholderView()->setText(placeholderText());
    // The messages lie over the text view and would take its clicks.
    placeholderView()->textField()->installEventFilter(this);
    placeholderView()->secondaryTextField()->installEventFilter(this);
}

bool ScratchpadViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The type is asked first: the filter also sees the events of the message labels' own
    // destruction, when the placeholder is no longer a whole object to ask.
    if (event->type() != QEvent::MouseButtonPress)
        return SideboardChildViewController::eventFilter(watched, event);
    const PlaceholderView* placeholder = placeholderView();
    const bool message = placeholder
        && (watched == placeholder->textField() || watched == placeholder->secondaryTextField());
    if (message && m_textView) {
        QTextCursor cursor = m_textView->textCursor();
        cursor.movePosition(QTextCursor::End);
        m_textView->setTextCursor(cursor);
        m_textView->setFocus(Qt::MouseFocusReason);
        return true;
    }
    return SideboardChildViewController::eventFilter(watched, event);
}

void ScratchpadViewController::configureTextView()
{
    m_textView->awakeFromNib();
    m_textView->setPadding(noteInset);
    m_textView->setTopPadding(noteInset);
    m_textView->setUseColumnWidth(false);
    m_textView->setCanResizeMargins(true);
    m_textView->setEditorFont(noteFont(13));
    m_textView->resizeMargins();
    connect(m_textView, &QPlainTextEdit::textChanged, this, &ScratchpadViewController::textDidChange);
}

void ScratchpadViewController::updateCurrentFont()
{
    if (!m_textView)
        return;
    const qint64 choice = UserDefaults::standard().integerForKey(Global::UserDefaults::sidebarTextSize());
    m_textView->setEditorFont(noteFont(notePointSize(choice)));
}

void ScratchpadViewController::updateColors()
{
    SideboardChildViewController::updateColors();
    const Theme& current = *theme();
    PlaceholderView* placeholder = placeholderView();
    const PaintedContrast::Glyph prompt = placeholder->secondaryTextGlyph();
    placeholder->setSecondaryColor(ThemePalette::placeholderPrompt(
        current, prompt.size, prompt.drawing, placeholder->devicePixelRatioF()));
    if (!m_textView)
        return;
    // The I-beam must show on the background: a light theme gets the dark one and the other
    // way round; "Classic" always takes the light one.
    const bool classic = current.name() == QStringLiteral("Classic");
    m_textView->setCursorMode(
        classic || current.mode() == ThemeDisplayMode::dark ? CursorMode::light : CursorMode::dark);
    ScrollerStyle::apply(*m_textView,
        current.mode() == ThemeDisplayMode::dark ? ScrollerKnobStyle::light
                                                 : ScrollerKnobStyle::defaultStyle);
    QPalette palette = m_textView->palette();
    palette.setColor(QPalette::Text, current.sidebarTextColor());
    palette.setColor(QPalette::Base, current.sidebarBackgroundColor());
    m_textView->setPalette(palette);
    m_textView->setInsertionPointColor(current.insertionPointColor());
    if (auto* view = qobject_cast<ContainerView*>(viewIfLoaded()))
        view->setBackgroundColor(current.sidebarBackgroundColor());
}

void ScratchpadViewController::viewWillAppear()
{
    SideboardChildViewController::viewWillAppear();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_observers.append(center.addObserver(NotificationName::updateSidebar(), nullptr, this,
        [this](const Notification&) { updateCurrentFont(); }));
    placeholderView()->setIncludeSecondaryText(true);
}

void ScratchpadViewController::viewDidAppear()
{
    SideboardChildViewController::viewDidAppear();
    Document* shown = document();
    if (!shown)
        return;
    // The view shows the document's note: one changed while the panel was hidden (read again
    // by a revert, even to an empty note) is loaded; one the view already shows keeps its undo
    // history.
    const AttributedString stored = shown->scratchPad();
    if (stored.string() != m_textView->toPlainText()) {
        m_attributedString = stored;
        // Loading is no edit: the document already holds this note.
        m_loadingNote = true;
        m_textView->setPlainText(stored.string());
        m_loadingNote = false;
    }
    m_boundDocument = shown;
    // Every save point of the document (a save, an autosave, the snapshot of a write in the
    // background) ends the note's typing step, as it ends the editor's: an undo after it takes
    // back only what was typed since, never the note that was written. The text document merges
    // typing only while it counts as modified. A save made while the panel was away is such a
    // point too, so the step also ends here.
    endTypingStep();
    disconnect(m_savePoints);
    m_savePoints = connect(
        shown->undoManager(), &UndoManager::coalescingBroken, this, &ScratchpadViewController::endTypingStep);
    showOrHidePlaceholder();
    m_observers.append(
        NotificationCenter::defaultCenter().addObserver(NotificationName::forceDocumentReload(), shown, this,
            [this](const Notification& notification) { forceDocumentReload(notification); }));
}

void ScratchpadViewController::viewWillDisappear()
{
    SideboardChildViewController::viewWillDisappear();
}

void ScratchpadViewController::viewDidDisappear()
{
    SideboardChildViewController::viewDidDisappear();
    removeObservers();
    disconnect(m_savePoints);
    m_boundDocument.clear();
}

void ScratchpadViewController::endTypingStep()
{
    if (m_textView)
        m_textView->document()->setModified(false);
}

void ScratchpadViewController::removeObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    for (NotificationCenter::Token token : std::as_const(m_observers))
        center.removeObserver(token);
    m_observers.clear();
}

void ScratchpadViewController::forceDocumentReload(const Notification& notification)
{
    Document* shown = document();
    if (!shown || notification.object != shown)
        return;
    m_attributedString = shown->scratchPad();
    m_loadingNote = true;
    m_textView->setPlainText(m_attributedString.string());
    m_loadingNote = false;
}

void ScratchpadViewController::setAttributedString(const AttributedString& note)
{
    m_attributedString = note;
    // The note is kept in every file the document writes (a package's "scratchpad.txt", a
    // text file's metadata block): an edit of it is a change like any other, or autosave,
    // closing and quitting would pass it by.
    if (m_boundDocument)
        m_boundDocument->editScratchPad(note);
}

void ScratchpadViewController::textDidChange()
{
    if (!m_loadingNote)
        setAttributedString(AttributedString(m_textView->toPlainText()));
    showOrHidePlaceholder();
}

void ScratchpadViewController::showOrHidePlaceholder()
{
    const bool empty = !m_textView || holdsOnlyWhiteSpace(m_textView->toPlainText());
    if (ActivatableButton* button = exportButton())
        button->setEnabled(!empty);
    placeholderView()->setVisible(empty);
}

std::optional<QString> ScratchpadViewController::exportString() const
{
    return m_textView ? m_textView->toPlainText() : QString();
}

} // namespace tw
