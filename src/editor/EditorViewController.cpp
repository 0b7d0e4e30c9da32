/*
 * Puts a document's text under the editor view and keeps the view, formatter, status bar and ruler
 * in step with the document and the preferences. Loading builds the widgets; the first appearance
 * makes a TextEngine over the document's storage and then gives it a formatter and completions.
 * Edits and selection changes go from the engine to the document, whose signals restart the word
 * count. Observer tokens and connections are kept in lists by lifetime, so that a disappearance, a
 * window close and a storage change each drop their own. The view takes the engine as a plain
 * pointer, so it must let go before the engine is destroyed.
 */
#include "editor/EditorViewController.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/DocumentPrintInfo.h"
#include "documents/DocumentTypes.h"
#include "documents/TextStorage.h"
#include "editor/EditorCommandsController.h"
#include "editor/EditorFlash.h"
#include "editor/EditorPaginatorDelegate.h"
#include "editor/EditorScrollPosition.h"
#include "editor/FloatingView.h"
#include "editor/ProgressOverlay.h"
#include "editor/StatusBarView.h"
#include "editor/model/CompletionsHandler.h"
#include "editor/model/StatusBarCounter.h"
#include "pagination/PaginatorDelegate.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/TouchBar.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "text/FindBar.h"
#include "text/LineNumberRulerView.h"
#include "text/model/CompletionTrigger.h"
#include "text/model/FountainTextFormatter.h"
#include "text/model/MarkdownTextFormatter.h"
#include "text/model/TextEngine.h"
#include "text/model/TextFormatter.h"
#include "ui/model/ThemePalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tw {

namespace {

namespace Keys = Global::UserDefaults;

} // namespace

const QList<qreal>& EditorViewController::availableLineSpacings()
{
    // The order is part of the stored setting: the preference holds an index into this list. For a
    // 10 point font, index 0 takes 2 points off the line height, index 1 adds 1 and index 2 adds
    // 4.
    static const QList<qreal> spacings { -0.2, 0.1, 0.4 };
    return spacings;
}

// The collaborators are handed the scheduler of m_timers, which is declared first among the
// members: it is built before them and destroyed after them, whatever the order written here.
// EditorStyling and EditorFlash receive a controller that is still under construction, with no
// view, engine or counter yet.
EditorViewController::EditorViewController(TimerScheduler* timers, QObject* parent)
    : TarnwickViewController(parent)
    , m_timers(timers)
    , m_markdownFormatter(std::make_unique<MarkdownTextFormatter>())
    , m_fountainFormatter(std::make_unique<FountainTextFormatter>())
    , m_rawFormatter(std::make_unique<TextFormatter>())
    , m_completionsHandler(std::make_unique<CompletionsHandler>())
    , m_styling(std::make_unique<EditorStyling>(*this))
    , m_scrollPosition(std::make_unique<EditorScrollPosition>(*m_timers))
    , m_flash(std::make_unique<EditorFlash>(*this, *m_timers))
{
    // The counter asks for its text when it needs it, so it follows a change of engine or document
    // without being told. The callback captures this, which is sound because the controller owns
    // the counter.
    m_counter
        = std::make_unique<StatusBarCounter>(*m_timers, [this]() -> std::optional<StatusBarCounter::Source> {
              Document* owner = document();
              // No document, no storage or no engine means nothing to count: the counter gets an
              // empty optional and not an empty text.
              if (!owner || !owner->textStorage() || !m_engine)
                  return std::nullopt;
              return StatusBarCounter::Source { m_engine->string(), m_engine->selectedRange() };
          });
    // Held by shared pointer because it is also handed to the document, in setupInitialLoad and
    // again in viewDidAppear.
    m_paginatorDelegate = std::make_shared<EditorPaginatorDelegate>(this);
    m_commands = new EditorCommandsController(*this, this);
}

// Cuts what can still call into the controller before its members are destroyed. QObject would
// drop the connections by itself, but in its own destructor, which runs after the members are
// gone; a signal sent in between would reach lambdas that use m_engine.
EditorViewController::~EditorViewController()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.removeObservers(this);
    for (NotificationCenter::Token token : std::as_const(m_setupObservers))
        center.removeObserver(token);
    for (NotificationCenter::Token token : std::as_const(m_observationTokens))
        center.removeObserver(token);
    // These two tokens stand outside the lists. The completion observer is registered with the
    // handler as its context, not with this controller, so it is removed by its own token.
    center.removeObserver(m_touchBarObserver);
    center.removeObserver(m_completionObserver);
    // 0 means that no font update is pending.
    if (m_fontUpdateTimer != 0)
        m_timers->cancel(m_fontUpdateTimer);
    for (const QMetaObject::Connection& connection : std::as_const(m_documentBindings))
        disconnect(connection);
    for (const QMetaObject::Connection& connection : std::as_const(m_engineConnections))
        disconnect(connection);
    disconnect(m_lineSpacingBinding);
    m_styling->stop();
    // A formatter's textView() is the engine it styles, not the widget, hence the comparison with
    // m_engine. If it is this controller's engine, the formatter is just told that its host is
    // going; attached to another one, it is detached in full, as that text lives on.
    if (m_currentFormatter && m_currentFormatter->textView()) {
        if (m_engine && m_currentFormatter->textView() == m_engine.get()) {
            // The engine and its styles go with this controller: clearing them would walk the
            // whole text for nothing.
            m_engine->setDelegate(nullptr);
            m_currentFormatter->hostWillBeDestroyed();
        } else {
            m_currentFormatter->detachTextView();
        }
    }
    // m_textView is a QPointer: it reads null if the widget was deleted earlier. A widget that is
    // still there must forget the engine now, since m_engine is destroyed right after this body.
    if (m_textView)
        m_textView->setEngine(nullptr);
}

// Pairs a mode with what the editor needs for it. The formatter pointer is borrowed from the
// controller's members, so a choice must not outlive the controller. Plain text leaves the switch
// and takes the raw choice at the end; with no default label, a compiler can warn when a mode is
// added to the enumeration and not handled here.
EditorViewController::ModeChoice EditorViewController::modeChoice(DocumentMode mode)
{
    switch (mode) {
    case DocumentMode::fountain:
        return { u"Fountain"_qs, m_fountainFormatter.get(), CompletionType::fountain,
            TWTextView::EditorMode::fountain };
    case DocumentMode::markdown:
        return { u"Markdown"_qs, m_markdownFormatter.get(), CompletionType::markdown,
            TWTextView::EditorMode::normal };
    case DocumentMode::plainText:
        break;
    }
    return { u"Raw"_qs, m_rawFormatter.get(), CompletionType::standard, TWTextView::EditorMode::normal };
}

// --- view ---------------------------------------------------------------------------------

void EditorViewController::loadView()
{
    // The column runs from top to bottom: find bar, text, styling progress bar, status bar. The
    // text view has the one stretch factor, so it takes the height the others leave, and grows or
    // shrinks as they are shown or hidden.
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("editorView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_textView = new TWTextView(view);
    m_textView->setObjectName(QStringLiteral("editorTextView"));
    // m_commands already exists here, as the constructor makes it; the view is built later.
    connect(m_textView, &TWTextView::cutToBinRequested, m_commands, &EditorCommandsController::moveToBin);
    connect(m_textView, &TWTextView::copyToBinRequested, m_commands, &EditorCommandsController::copyToBin);
    m_findBar = new FindBar(view);
    m_findBar->setTextView(m_textView);
    m_findBar->hide();
    column->addWidget(m_findBar);
    column->addWidget(m_textView, 1);

    column->addWidget(m_styling->makeProgressBar(view));

    m_statusBarView = new StatusBarView(view);
    m_statusBarView->setFixedHeight(22);
    auto* bar = new QHBoxLayout(m_statusBarView);
    bar->setContentsMargins(12, 0, 12, 0);
    m_wordCountLabel = new QLabel(m_statusBarView);
    m_wordCountLabel->setObjectName(QStringLiteral("wordCountLabel"));
    m_characterCountLabel = new QLabel(m_statusBarView);
    m_characterCountLabel->setObjectName(QStringLiteral("characterCountLabel"));
    bar->addWidget(m_wordCountLabel);
    // The stretch between the labels pushes the word count to the left edge and the character
    // count to the right.
    bar->addStretch(1);
    bar->addWidget(m_characterCountLabel);
    column->addWidget(m_statusBarView);
    m_statusBarView->setVisible(UserDefaults::standard().boolForKey(Keys::showStatusBar()));

    // A child of the text view and in no layout, so it lies over the text and takes no room from
    // it. Its size is therefore fixed by hand.
    m_floatingView = new FloatingView(*m_timers, m_textView);
    m_floatingView->setFixedSize(110, 44);
    auto* overlay = new QVBoxLayout(m_floatingView);
    m_fontLabel = new QLabel(m_floatingView);
    m_fontLabel->setObjectName(QStringLiteral("fontLabel"));
    m_fontLabel->setAlignment(Qt::AlignCenter);
    overlay->addWidget(m_fontLabel);

    // The counter belongs to the controller and the labels to the widget tree, which may go first:
    // the QPointers are tested at each signal.
    connect(m_counter.get(), &StatusBarCounter::characterCountChanged, this, [this](qint64 count) {
        if (m_characterCountLabel)
            m_characterCountLabel->setText(QString::number(count));
    });
    connect(m_counter.get(), &StatusBarCounter::wordCountChanged, this, [this](int count) {
        if (m_wordCountLabel)
            m_wordCountLabel->setText(QString::number(count));
    });
    setView(view);
}

void EditorViewController::viewDidLoad()
{
    TarnwickViewController::viewDidLoad();
    // The editor's layout, insets and caret.
    m_textView->awakeFromNib();
    m_textView->setPadding(20.0);
    m_textView->setTopPadding(100.0);
    m_textView->setUseCustomInsertionPoint(true);
    configureTextViewFont();

    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Kept apart from m_setupObservers, so it outlasts the closing of the window and is removed in
    // the destructor.
    m_touchBarObserver = center.addObserver(NotificationName::updateTouchBars(), nullptr, this,
        [this](const Notification&) { invalidateTouchBars(); });

    // The settings the editor is bound to follow the preferences while it lives.
    UserDefaults& defaults = UserDefaults::standard();
    // The signal reports later changes and not the present values, so the spacing is read once
    // below. The other settings get their first value elsewhere: the status bar in loadView, the
    // ruler when it is made, the invisibles and page breaks in bindLayoutManagerToDocument,
    // typewriter scrolling in viewWillAppear.
    m_lineSpacingBinding
        = connect(&defaults, &UserDefaults::changed, this, &EditorViewController::followEditorSetting);
    setLineSpacingIndex(defaults.integerForKey(Keys::lineSpacingIndex()));
}

// Runs for every changed key and does nothing for a key it does not know. The first three settings
// are handled before the test for the text view because they do not need it.
void EditorViewController::followEditorSetting(const QString& key)
{
    const UserDefaults& defaults = UserDefaults::standard();
    if (key == Keys::lineSpacingIndex()) {
        setLineSpacingIndex(defaults.integerForKey(Keys::lineSpacingIndex()));
        return;
    }
    if (key == Keys::showLineNumbers()) {
        // Without a ruler the change is not lost: addLineNumberRulerToTextView reads the
        // preference when it makes one.
        if (m_lineNumberRuler)
            m_lineNumberRuler->setDrawLineNumbers(defaults.boolForKey(key));
        return;
    }
    if (key == Keys::showStatusBar()) {
        if (m_statusBarView)
            m_statusBarView->setVisible(defaults.boolForKey(key));
        return;
    }
    if (!m_textView)
        return;
    if (key == Keys::typewriterScrolling()) {
        // The typewriter inset is half the visible height: the margins are laid out again.
        m_textView->setUseTypewriterScrolling(defaults.boolForKey(key));
        m_textView->resizeMargins();
        m_textView->viewport()->update();
    } else if (key == Keys::showInvisibles()) {
        m_textView->layoutManager().setShowInvisibles(defaults.boolForKey(key));
        m_textView->viewport()->update();
    } else if (key == Keys::useLargeInvisibles()) {
        // The marks take their size from the setting as they are drawn.
        if (m_textView->layoutManager().showInvisibles())
            m_textView->viewport()->update();
    } else if (key == Keys::showPageNumbersInEditor()) {
        m_textView->layoutManager().setShowPageBreaks(defaults.boolForKey(key));
        m_textView->viewport()->update();
    } else if (key == CleanTextView::smartQuoteSubstitutionKey()) {
        // The view writes the key back when it changes; an equal value ends the round.
        const bool substitute = defaults.boolForKey(key);
        if (m_textView->isAutomaticQuoteSubstitutionEnabled() != substitute)
            m_textView->setAutomaticQuoteSubstitutionEnabled(substitute);
    }
}

// Only the ruler is told of the new spacing at once; update() carries it to the formatters.
void EditorViewController::setLineSpacingIndex(qint64 index)
{
    // A hand-written index outside the three choices would read past the list.
    if (index < 0 || index >= availableLineSpacings().size())
        index = defaultLineSpacingIndex;
    // The range is tested on the 64-bit value, before the narrowing to int. The other way round,
    // 4294967296 would wrap to 0 and pass for the first choice; as it is, it falls back to index
    // 1, a spacing of 0.1.
    m_lineSpacingIndex = int(index);
    m_lineSpacing = availableLineSpacings().at(m_lineSpacingIndex);
    if (m_lineNumberRuler)
        m_lineNumberRuler->setLineSpacing(m_lineSpacing);
}

void EditorViewController::viewWillAppear()
{
    TarnwickViewController::viewWillAppear();
    // The qualified name calls QWidget's own hide, passing over any hide that FloatingView
    // declares or overrides.
    m_floatingView->QWidget::hide();
    Document* owner = document();
    if (owner) {
        // Bound anew at each appearance and dropped in viewDidDisappear. The signal covers later
        // changes, so the present highlights are applied directly after it. The lambda asks for
        // the document again when it runs, as the controller may have none by then.
        m_documentBindings.append(connect(owner, &Document::charactersToHighlightChanged, this, [this] {
            if (document())
                setCharactersToHighlight(document()->charactersToHighlight());
        }));
        setCharactersToHighlight(owner->charactersToHighlight());
    }
    // Done once. setupInitialLoad comes first, so that the ruler and the document binding meet a
    // view that already has its engine.
    if (m_initialLoad) {
        setupInitialLoad();
        addNotificationObservers();
        addLineNumberRulerToTextView();
        if (owner)
            m_textView->setEditorDocument(owner);
        bindLayoutManagerToDocument();
        m_initialLoad = false;
    }
    // Plain Fountain and Markdown files cannot hold includes or assets.
    if (owner
        && (owner->fileType() == DocumentTypes::fountain() || owner->fileType() == DocumentTypes::markdown()))
        m_textView->setAllowIncludes(false);
    // Takes back what viewDidDisappear set while the editor was out of sight.
    m_textView->setShouldSuppressSelectionAdjustment(false);
    m_textView->setUseTypewriterScrolling(UserDefaults::standard().boolForKey(Keys::typewriterScrolling()));

    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_observationTokens.append(center.addObserver(NotificationName::magnificationDidChange(), m_textView,
        this, [this](const Notification&) { magnificationDidChange(); }));
    // The work is posted to the main queue, so it runs after the notification has been delivered.
    // The controller or its view may be gone by then, hence the guarded pointer and the second
    // test.
    m_observationTokens.append(center.addObserver(
        NotificationName::printInfoDidChange(), nullptr, this, [this](const Notification&) {
            QPointer<EditorViewController> self(this);
            MainQueue::post([self] {
                if (!self || !self->m_textView)
                    return;
                self->m_textView->setPaperName(self->documentPaperName());
                self->m_textView->resizeMargins();
                self->update(false);
            });
        }));
    // The observer above answers later changes of the print settings; this is the paper for the
    // present appearance. The name is set before the margins are laid out because the column width
    // depends on it.
    m_textView->setPaperName(documentPaperName());
    m_textView->resizeMargins();
    m_textView->setCanResizeMargins(true);
    updateColors();
    m_observationTokens.append(center.addObserver(NotificationName::updateTypewriterMode(), nullptr, this,
        [this](const Notification&) { update(true, u"Updating Margins..."_qs); }));
}

std::optional<QString> EditorViewController::documentPaperName() const
{
    const Document* owner = document();
    return owner ? DocumentPrintInfo::printInfo(*owner).paperName() : std::nullopt;
}

// The order matters: the engine must exist before a formatter can be attached to it, and the
// completions are connected before their lists are loaded. Without a document, a view or a storage
// nothing is set up.
void EditorViewController::setupInitialLoad()
{
    Document* owner = document();
    if (!owner || !m_textView || !owner->textStorage())
        return;
    takeDocumentStorage(*owner);
    configureTextViewFont();
    m_textView->resizeMargins();
    owner->setPaginatorDelegate(m_paginatorDelegate);

    const ModeChoice choice = modeChoice(owner->mode());
    m_textView->setEditorMode(choice.editorMode);
    // Before the first load the optional is empty, so the mode is noted and changeFormat installs
    // its formatter. When the noted mode is the document's already, the formatter just has to be
    // attached to the new engine.
    if (m_currentDocumentMode && *m_currentDocumentMode == owner->mode()) {
        attachedTextFormatter();
    } else {
        m_currentDocumentMode = owner->mode();
        changeFormat(choice.name, choice.formatter, choice.completionType);
    }
    connectCompletions(*owner);
    m_textView->completion()->loadScreenplayWithoutCompletion();
}

// Replaces the engine under the view, and can be called again when the document has taken another
// storage. Everything that refers to the old engine is released first, in this order: its signals,
// the formatter, the view.
void EditorViewController::takeDocumentStorage(Document& owner)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_engineConnections))
        disconnect(connection);
    m_engineConnections.clear();
    // The formatter is detached while the old engine is alive, since it is that engine it lets go
    // of. The caller has to attach a formatter afterwards, as none is current from here on.
    if (m_currentFormatter && m_currentFormatter->textView())
        m_currentFormatter->detachTextView();
    m_currentFormatter = nullptr;
    m_textView->setEngine(nullptr);
    // The view still shows the old engine's storage until it is given the new one. When the
    // document took another storage (a package read again), the old engine holds the last
    // reference to the shown one: it is kept here until the view has let go of it.
    const std::shared_ptr<TextStorage> shown = m_engine ? m_engine->storage() : nullptr;
    // The old engine goes first: going, it tells the storage that no editor records its
    // changes, which must not outlast the new engine's word.
    m_engine.reset();
    // The engine gets the document's own storage and undo manager, so its edits are the document's
    // edits and go on the document's undo stack.
    m_engine = std::make_unique<TextEngine>(owner.textStorage(), owner.undoManager());
    m_textView->setEngine(m_engine.get());
    // The document takes the view's text changes and selection.
    QPointer<Document> weakOwner(&owner);
    // The document is held weakly, as it may go before the engine. The notification is posted even
    // then; it carries this window, so that observers can tell whose text changed.
    m_engineConnections.append(connect(m_engine.get(), &TextEngine::textDidChange, this, [this, weakOwner] {
        if (weakOwner && m_engine)
            weakOwner->textDidChange(m_engine->selectedRange());
        NotificationCenter::defaultCenter().post(NotificationName::textViewTextDidChange(), window());
    }));
    m_engineConnections.append(
        connect(m_engine.get(), &TextEngine::selectionChanged, this, [this, weakOwner] {
            if (weakOwner && m_engine)
                weakOwner->setSelectedRange(m_engine->selectedRange());
        }));
}

// The handler is owned by the controller and the trigger is reached through the view. The provider
// holds the handler as a raw pointer, which is why windowWillClose clears it.
void EditorViewController::connectCompletions(Document& owner)
{
    // Lists are refreshed for this window only.
    CompletionTrigger* trigger = m_textView->completion();
    CompletionsHandler* handler = m_completionsHandler.get();
    handler->setTextView(trigger);
    trigger->setCompletionProvider([handler] { return handler->completions(); });
    QPointer<Document> weakOwner(&owner);
    // The URL is asked for at each call, so a document saved under another name gives its new
    // place. Once the document is gone the answer is an empty URL.
    trigger->setFileURLProvider([weakOwner] { return weakOwner ? weakOwner->fileURL() : QUrl(); });
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The method can run more than once; without this removal a second observer would refresh the
    // lists twice.
    center.removeObserver(m_completionObserver);
    m_completionObserver = center.addObserver(NotificationName::updateAutocompletionList(), trigger->window(),
        handler, [handler](const Notification& notification) { handler->shouldUpdateLists(notification); });
    handler->setCompleteLocations(true);
    handler->setCompleteCharacters(true);
}

void EditorViewController::addNotificationObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    QObject* ownWindow = window();
    // Registers an observer and notes its token, so that removeNotificationObservers finds it. The
    // object argument is the sender to listen to: this window or document for what concerns it
    // alone, null for application-wide changes.
    auto add = [&](const QString& name, const QObject* object, NotificationCenter::Callback callback) {
        m_setupObservers.append(center.addObserver(name, object, this, std::move(callback)));
    };
    add(NotificationName::updateEditor(), ownWindow, [this](const Notification&) { update(false); });
    add(NotificationName::editorFontDidChange(), nullptr,
        [this](const Notification&) { editorFontDidChange(); });
    add(NotificationName::shouldUpdateLiveMargins(), nullptr, [this](const Notification&) {
        QPointer<EditorViewController> self(this);
        // Waits 0.05 s before the margins are laid out. The timer's id is not kept and the timer
        // is not cancelled, so the callback tests whether the controller still exists.
        m_timers->schedule(0.05, [self] {
            if (self)
                self->update(true, u"Updating Margins..."_qs);
        });
    });
    add(NotificationName::flashTextRangeInEditor(), ownWindow,
        [this](const Notification& notification) { flashText(notification); });
    add(NotificationName::editorPreferencesDidChange(), nullptr,
        [this](const Notification&) { update(false); });
    add(NotificationName::adjustTextViewUp(), ownWindow,
        [this](const Notification& notification) { adjustTextViewUp(notification); });
    add(NotificationName::adjustTextViewDown(), ownWindow,
        [this](const Notification& notification) { adjustTextViewDown(notification); });
    if (Document* owner = document()) {
        add(NotificationName::documentModeDidChange(), owner,
            [this](const Notification& notification) { documentModeDidChange(notification); });
    }
}

void EditorViewController::removeNotificationObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    for (NotificationCenter::Token token : std::as_const(m_setupObservers))
        center.removeObserver(token);
    // Emptied so that the destructor, which walks the same list, does not remove these tokens a
    // second time.
    m_setupObservers.clear();
}

void EditorViewController::addLineNumberRulerToTextView()
{
    Document* owner = document();
    if (!owner || !m_textView)
        return;
    // A ruler from an earlier call goes first, so the view has one at most.
    removeLineNumberRulerToTextView();
    m_lineNumberRuler = new LineNumberRulerView(owner, m_textView);
    m_lineNumberRuler->setBackgroundColor(Qt::transparent);
    // The new ruler takes the present settings here, because changes made while there was no ruler
    // passed it by.
    m_lineNumberRuler->setDrawLineNumbers(UserDefaults::standard().boolForKey(Keys::showLineNumbers()));
    m_lineNumberRuler->setLineSpacing(m_lineSpacing);
    m_lineNumberRuler->setTextColor(ThemePalette::lineNumbers(*theme()));
}

void EditorViewController::removeLineNumberRulerToTextView()
{
    if (!m_lineNumberRuler)
        return;
    // The ruler lets go of the text view before it is deleted. The delete also clears the
    // QPointer, so a second call returns at the test above.
    m_lineNumberRuler->clearTextView();
    delete m_lineNumberRuler.data();
}

void EditorViewController::bindLayoutManagerToDocument()
{
    UserDefaults& defaults = UserDefaults::standard();
    m_textView->layoutManager().setShowInvisibles(defaults.boolForKey(Keys::showInvisibles()));
    m_textView->layoutManager().setShowPageBreaks(defaults.boolForKey(Keys::showPageNumbersInEditor()));
}

void EditorViewController::viewDidAppear()
{
    TarnwickViewController::viewDidAppear();
    // Comes before the test for a document: without one the counter's source is empty.
    restartWordCount();
    Document* owner = document();
    if (!owner)
        return;
    owner->setPaginatorDelegate(m_paginatorDelegate);
    update(false);
    if (m_documentDidLaunch) {
        // The caret is put at the start before configureForNewDocument notes the selection. In the
        // other order this very move would look like the writer's own, and the stored place would
        // not be restored.
        if (m_engine)
            m_engine->setSelectedRange(Range(0, 0));
        configureForNewDocument();
        m_documentDidLaunch = false;
    }
    // Connected after the first selection has been set, so that step does not restart the count
    // through these signals. Like the observer below, they are dropped at the next disappearance.
    m_documentBindings.append(
        connect(owner, &Document::documentDidUpdateChanged, this, &EditorViewController::restartWordCount));
    m_documentBindings.append(
        connect(owner, &Document::selectedRangeChanged, this, &EditorViewController::restartWordCount));
    m_observationTokens.append(
        NotificationCenter::defaultCenter().addObserver(NotificationName::forceDocumentReload(), owner, this,
            [this](const Notification& notification) { forceDocumentReload(notification); }));
}

void EditorViewController::configureForNewDocument()
{
    QPointer<EditorViewController> self(this);
    // Where the window opened: a writer who scrolled, clicked or typed before the stored place
    // is restored (a late timer on a busy machine) keeps the place taken. The position the
    // document holds by then is the one the view measured meanwhile, at a width that may
    // have changed since, and would send the view elsewhere.
    const std::pair<int, qreal> openedTop = m_textView ? m_textView->topOfView() : std::pair<int, qreal> {};
    const Range openedSelection = m_engine ? m_engine->selectedRange() : Range(0, 0);
    m_timers->schedule(0.1, [self, openedTop, openedSelection] {
        Document* owner = self ? self->document() : nullptr;
        if (!owner || !self->m_engine || !self->m_textView)
            return;
        // The comparison is exact: a view moved by a fraction of a point, or a selection that
        // differs in any way, leaves the editor where it is.
        if (self->m_textView->topOfView() != openedTop || self->m_engine->selectedRange() != openedSelection)
            return;
        // The stored cursor may come from a longer text. With 100 characters, a cursor at 95 of
        // length 5 ends at 100 and is taken; one of length 10 ends at 105 and is ignored. The
        // scroll offset is restored in both cases, and after the selection, so that it has the
        // last word on what is visible.
        const Range cursor = owner->cursorPosition();
        if (cursor.location >= 0 && cursor.end() <= self->m_engine->length())
            self->m_engine->setSelectedRange(cursor);
        // The position is kept in points, as the cursor block and the package's settings store it.
        self->m_textView->scrollToVerticalOffset(owner->lastScrollPosition());
    });
    // Following starts at once, without waiting for the timer above. The document is passed as a
    // function, so the one of the moment is asked for, or null once the controller is gone.
    m_scrollPosition->follow(m_textView, [self] { return self ? self->document() : nullptr; });
}

void EditorViewController::viewDidDisappear()
{
    // A measure still waiting is taken first, while the view has its engine and the document is
    // bound.
    m_scrollPosition->measurePending();
    TarnwickViewController::viewDidDisappear();
    if (m_textView)
        m_textView->setShouldSuppressSelectionAdjustment(true);
    m_counter->cancel();
    for (const QMetaObject::Connection& connection : std::as_const(m_documentBindings))
        disconnect(connection);
    // The lists are emptied as well as disconnected: the next appearance appends to them again.
    // The observers of the first appearance stay, so a hidden editor still answers mode, font and
    // update notifications.
    m_documentBindings.clear();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    for (NotificationCenter::Token token : std::as_const(m_observationTokens))
        center.removeObserver(token);
    m_observationTokens.clear();
}

void EditorViewController::windowWillClose(const Notification& notification)
{
    const Window* own = window();
    // The notification may be about another window; then nothing is released here and the base
    // class alone handles it.
    if (own && notification.object == own) {
        // The last measure before the view lets go of the text below.
        m_scrollPosition->stop();
        if (m_textView) {
            m_textView->completion()->setScreenplay(nullptr);
            m_textView->completion()->setCompletionProvider({});
        }
        removeNotificationObservers();
        NotificationCenter::defaultCenter().removeObserver(m_completionObserver);
        // Back to 0, the value for no observer, so that the destructor does not remove the same
        // token again.
        m_completionObserver = 0;
        // The closing window's views change their sizes as they go (the ruler first): the text
        // view lets go of the text before, so that no change lays the whole text out again.
        if (m_textView) {
            // Only the view lets go: m_engine itself stays until the controller is destroyed or
            // takes another storage.
            m_textView->setEngine(nullptr);
            m_textView->showNoText();
        }
        // After the text view has let go, so the change of size this causes finds no text to lay
        // out.
        removeLineNumberRulerToTextView();
        for (const QMetaObject::Connection& connection : std::as_const(m_engineConnections))
            disconnect(connection);
        m_engineConnections.clear();
    }
    TarnwickViewController::windowWillClose(notification);
}

} // namespace tw
