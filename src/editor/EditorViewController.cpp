#include "editor/EditorViewController.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "common/UserDefaultsHandler.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/TextStorage.h"
#include "editor/EditorCommandsController.h"
#include "editor/FloatingView.h"
#include "editor/ProgressOverlay.h"
#include "editor/StandardTitlePageEditorViewController.h"
#include "editor/StatusBarView.h"
#include "editor/model/CompletionsHandler.h"
#include "editor/model/LinkCommands.h"
#include "editor/model/StatusBarCounter.h"
#include "pagination/Paginator.h"
#include "pagination/PaginatorDelegate.h"
#include "platform/MainQueue.h"
#include "platform/MemoryRelease.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/ScrollerStyle.h"
#include "platform/widgets/TouchBar.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "progress/model/SprintTimerAccess.h"
#include "text/FindBar.h"
#include "text/LineNumberRulerView.h"
#include "text/model/CompletionTrigger.h"
#include "text/model/FountainTextFormatter.h"
#include "text/model/MarkdownTextFormatter.h"
#include "text/model/TextEngine.h"
#include "text/model/TextFormatter.h"
#include "ui/model/ThemeController.h"
#include "ui/model/ThemePalette.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

namespace tw {

namespace {

namespace Keys = Global::UserDefaults;

// Hands finished paginations to the controller; the document holds it weakly, the controller
// owns it.
class EditorPaginatorDelegate : public PaginatorDelegate {
public:
    explicit EditorPaginatorDelegate(EditorViewController* controller)
        : m_controller(controller)
    {
    }
    void paginatorProgressUpdated(double) override { }
    void paginationDidFinish(Paginator& paginator) override
    {
        QList<PageBreakLocation> locations = paginator.pageBreakLocations();
        std::stable_sort(locations.begin(), locations.end(),
            [](const PageBreakLocation& a, const PageBreakLocation& b) { return a.location < b.location; });
        QPointer<EditorViewController> controller = m_controller;
        MainQueue::post([controller, locations] {
            if (controller)
                controller->paginationDidFinish(locations);
        });
    }

private:
    QPointer<EditorViewController> m_controller;
};

// A long text is styled in pieces of about this many characters, for at most this long between
// two turns of the event loop, so that keys and repaints come between them.
constexpr qsizetype StylingPieceSize = 16384;
constexpr int StylingSliceMilliseconds = 8;

// The "Editor Font" preference as a font, when it holds one.
std::optional<FontSpec> storedEditorFont()
{
    const std::optional<QFont> font
        = UserDefaultsHandler::fontFromData(UserDefaults::standard().dataForKey(Keys::editorFont()));
    if (!font)
        return std::nullopt;
    const qreal size = font->pointSizeF() > 0 ? font->pointSizeF() : 12;
    return FontSpec(font->family(), size, font->bold(), font->italic());
}

// The shortest decimal form with at least one digit after the point ("14.0", "13.5").
QString pointSizeText(qreal size)
{
    QString text = QString::number(size, 'g', 12);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_qs;
    return text + u" pt"_qs;
}

} // namespace

const QList<qreal>& EditorViewController::availableLineSpacings()
{
    static const QList<qreal> spacings { -0.2, 0.1, 0.4 };
    return spacings;
}

EditorViewController::EditorViewController(TimerScheduler* timers, QObject* parent)
    : TarnwickViewController(parent)
    , m_timers(timers)
    , m_markdownFormatter(std::make_unique<MarkdownTextFormatter>())
    , m_fountainFormatter(std::make_unique<FountainTextFormatter>())
    , m_rawFormatter(std::make_unique<TextFormatter>())
    , m_completionsHandler(std::make_unique<CompletionsHandler>())
{
    m_counter
        = std::make_unique<StatusBarCounter>(*m_timers, [this]() -> std::optional<StatusBarCounter::Source> {
              Document* owner = document();
              if (!owner || !owner->textStorage() || !m_engine)
                  return std::nullopt;
              return StatusBarCounter::Source { m_engine->string(), m_engine->selectedRange() };
          });
    m_paginatorDelegate = std::make_shared<EditorPaginatorDelegate>(this);
    m_commands = new EditorCommandsController(*this, this);
    m_stylingTimer.setSingleShot(true);
    m_stylingTimer.setInterval(0);
    connect(&m_stylingTimer, &QTimer::timeout, this, [this] { continueStyling(StylingSliceMilliseconds); });
}

EditorViewController::~EditorViewController()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.removeObservers(this);
    for (NotificationCenter::Token token : std::as_const(m_setupObservers))
        center.removeObserver(token);
    for (NotificationCenter::Token token : std::as_const(m_observationTokens))
        center.removeObserver(token);
    center.removeObserver(m_touchBarObserver);
    center.removeObserver(m_completionObserver);
    if (m_fontUpdateTimer != 0)
        m_timers->cancel(m_fontUpdateTimer);
    for (const QMetaObject::Connection& connection : std::as_const(m_documentBindings))
        disconnect(connection);
    for (const QMetaObject::Connection& connection : std::as_const(m_engineConnections))
        disconnect(connection);
    disconnect(m_lineSpacingBinding);
    m_stylingTimer.stop();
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
    if (m_textView)
        m_textView->setEngine(nullptr);
}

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
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("editorView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_textView = new TWTextView(view);
    m_textView->setObjectName(QStringLiteral("editorTextView"));
    connect(m_textView, &TWTextView::cutToBinRequested, m_commands, &EditorCommandsController::moveToBin);
    connect(m_textView, &TWTextView::copyToBinRequested, m_commands, &EditorCommandsController::copyToBin);
    m_findBar = new FindBar(view);
    m_findBar->setTextView(m_textView);
    m_findBar->hide();
    column->addWidget(m_findBar);
    column->addWidget(m_textView, 1);

    m_stylingProgress = new QProgressBar(view);
    m_stylingProgress->setObjectName(QStringLiteral("stylingProgress"));
    m_stylingProgress->setRange(0, 1000);
    m_stylingProgress->setFormat(QStringLiteral("Styling the text… %p%"));
    m_stylingProgress->setFocusPolicy(Qt::NoFocus);
    m_stylingProgress->setFixedHeight(18);
    m_stylingProgress->setVisible(false);
    column->addWidget(m_stylingProgress);

    m_statusBarView = new StatusBarView(view);
    m_statusBarView->setFixedHeight(22);
    auto* bar = new QHBoxLayout(m_statusBarView);
    bar->setContentsMargins(12, 0, 12, 0);
    m_wordCountLabel = new QLabel(m_statusBarView);
    m_wordCountLabel->setObjectName(QStringLiteral("wordCountLabel"));
    m_characterCountLabel = new QLabel(m_statusBarView);
    m_characterCountLabel->setObjectName(QStringLiteral("characterCountLabel"));
    bar->addWidget(m_wordCountLabel);
    bar->addStretch(1);
    bar->addWidget(m_characterCountLabel);
    column->addWidget(m_statusBarView);
    m_statusBarView->setVisible(UserDefaults::standard().boolForKey(Keys::showStatusBar()));

    m_floatingView = new FloatingView(*m_timers, m_textView);
    m_floatingView->setFixedSize(110, 44);
    auto* overlay = new QVBoxLayout(m_floatingView);
    m_fontLabel = new QLabel(m_floatingView);
    m_fontLabel->setObjectName(QStringLiteral("fontLabel"));
    m_fontLabel->setAlignment(Qt::AlignCenter);
    overlay->addWidget(m_fontLabel);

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
    m_touchBarObserver = center.addObserver(NotificationName::updateTouchBars(), nullptr, this,
        [this](const Notification&) { invalidateTouchBars(); });

    // The settings the editor is bound to follow the preferences while it lives.
    UserDefaults& defaults = UserDefaults::standard();
    m_lineSpacingBinding
        = connect(&defaults, &UserDefaults::changed, this, &EditorViewController::followEditorSetting);
    setLineSpacingIndex(defaults.integerForKey(Keys::lineSpacingIndex()));
}

void EditorViewController::followEditorSetting(const QString& key)
{
    const UserDefaults& defaults = UserDefaults::standard();
    if (key == Keys::lineSpacingIndex()) {
        setLineSpacingIndex(defaults.integerForKey(Keys::lineSpacingIndex()));
        return;
    }
    if (key == Keys::showLineNumbers()) {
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

void EditorViewController::setLineSpacingIndex(qint64 index)
{
    // A hand-written index outside the three choices would read past the list.
    if (index < 0 || index >= availableLineSpacings().size())
        index = defaultLineSpacingIndex;
    m_lineSpacingIndex = int(index);
    m_lineSpacing = availableLineSpacings().at(m_lineSpacingIndex);
    if (m_lineNumberRuler)
        m_lineNumberRuler->setLineSpacing(m_lineSpacing);
}

void EditorViewController::viewWillAppear()
{
    TarnwickViewController::viewWillAppear();
    m_floatingView->QWidget::hide();
    Document* owner = document();
    if (owner) {
        m_documentBindings.append(connect(owner, &Document::charactersToHighlightChanged, this, [this] {
            if (document())
                setCharactersToHighlight(document()->charactersToHighlight());
        }));
        setCharactersToHighlight(owner->charactersToHighlight());
    }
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
    m_textView->setShouldSuppressSelectionAdjustment(false);
    m_textView->setUseTypewriterScrolling(UserDefaults::standard().boolForKey(Keys::typewriterScrolling()));

    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_observationTokens.append(center.addObserver(NotificationName::magnificationDidChange(), m_textView,
        this, [this](const Notification&) { magnificationDidChange(); }));
    m_observationTokens.append(center.addObserver(
        NotificationName::printInfoDidChange(), nullptr, this, [this](const Notification&) {
            QPointer<EditorViewController> self(this);
            MainQueue::post([self] {
                if (!self || !self->m_textView)
                    return;
                self->m_textView->resizeMargins();
                self->update(false);
            });
        }));
    m_textView->resizeMargins();
    m_textView->setCanResizeMargins(true);
    updateColors();
    m_observationTokens.append(center.addObserver(NotificationName::updateTypewriterMode(), nullptr, this,
        [this](const Notification&) { update(true, u"Updating Margins..."_qs); }));
}

void EditorViewController::setupInitialLoad()
{
    Document* owner = document();
    if (!owner || !m_textView || !owner->textStorage())
        return;
    // The view edits the document's own storage from now on.
    for (const QMetaObject::Connection& connection : std::as_const(m_engineConnections))
        disconnect(connection);
    m_engineConnections.clear();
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
    m_engine = std::make_unique<TextEngine>(owner->textStorage(), owner->undoManager());
    m_textView->setEngine(m_engine.get());
    // The document takes the view's text changes and selection.
    QPointer<Document> weakOwner(owner);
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

    configureTextViewFont();
    m_textView->resizeMargins();
    owner->setPaginatorDelegate(m_paginatorDelegate);

    const ModeChoice choice = modeChoice(owner->mode());
    m_textView->setEditorMode(choice.editorMode);
    if (m_currentDocumentMode && *m_currentDocumentMode == owner->mode()) {
        attachedTextFormatter();
    } else {
        m_currentDocumentMode = owner->mode();
        changeFormat(choice.name, choice.formatter, choice.completionType);
    }

    // Completions: the handler answers the view's list and refreshes for this window only.
    CompletionTrigger* trigger = m_textView->completion();
    CompletionsHandler* handler = m_completionsHandler.get();
    handler->setTextView(trigger);
    trigger->setCompletionProvider([handler] { return handler->completions(); });
    trigger->setFileURLProvider([weakOwner] { return weakOwner ? weakOwner->fileURL() : QUrl(); });
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.removeObserver(m_completionObserver);
    m_completionObserver = center.addObserver(NotificationName::updateAutocompletionList(), trigger->window(),
        handler, [handler](const Notification& notification) { handler->shouldUpdateLists(notification); });
    handler->setCompleteLocations(true);
    handler->setCompleteCharacters(true);
    trigger->loadScreenplayWithoutCompletion();
}

void EditorViewController::addNotificationObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    QObject* ownWindow = window();
    auto add = [&](const QString& name, const QObject* object, NotificationCenter::Callback callback) {
        m_setupObservers.append(center.addObserver(name, object, this, std::move(callback)));
    };
    add(NotificationName::updateEditor(), ownWindow, [this](const Notification&) { update(false); });
    add(NotificationName::editorFontDidChange(), nullptr,
        [this](const Notification&) { editorFontDidChange(); });
    add(NotificationName::shouldUpdateLiveMargins(), nullptr, [this](const Notification&) {
        QPointer<EditorViewController> self(this);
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
    m_setupObservers.clear();
}

void EditorViewController::addLineNumberRulerToTextView()
{
    Document* owner = document();
    if (!owner || !m_textView)
        return;
    removeLineNumberRulerToTextView();
    m_lineNumberRuler = new LineNumberRulerView(owner, m_textView);
    m_lineNumberRuler->setBackgroundColor(Qt::transparent);
    m_lineNumberRuler->setDrawLineNumbers(UserDefaults::standard().boolForKey(Keys::showLineNumbers()));
    m_lineNumberRuler->setLineSpacing(m_lineSpacing);
    m_lineNumberRuler->setTextColor(ThemePalette::lineNumbers(*theme()));
}

void EditorViewController::removeLineNumberRulerToTextView()
{
    if (!m_lineNumberRuler)
        return;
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
    restartWordCount();
    Document* owner = document();
    if (!owner)
        return;
    owner->setPaginatorDelegate(m_paginatorDelegate);
    update(false);
    if (m_documentDidLaunch) {
        configureForNewDocument();
        if (m_engine)
            m_engine->setSelectedRange(Range(0, 0));
        m_documentDidLaunch = false;
    }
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
    m_timers->schedule(0.1, [self] {
        Document* owner = self ? self->document() : nullptr;
        if (!owner || !self->m_engine || !self->m_textView)
            return;
        const Range cursor = owner->cursorPosition();
        if (cursor.location >= 0 && cursor.end() <= self->m_engine->length())
            self->m_engine->setSelectedRange(cursor);
        // The position is kept in points, as the cursor block and the package's settings store it.
        self->m_textView->scrollToVerticalOffset(owner->lastScrollPosition());
    });
    connect(m_textView->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &EditorViewController::scheduleScrollMeasure);
}

void EditorViewController::scheduleScrollMeasure()
{
    // A burst of scroll steps is measured once it is over. In a long text the measure walks every
    // paragraph above the view, so it waits for a quarter second without steps: keys that move the
    // view (a paragraph above it laid out anew) do not each pay for it.
    if (m_textView && m_textView->estimatesScrollingHeights()) {
        m_timers->cancel(m_scrollMeasureTimer);
        QPointer<EditorViewController> self(this);
        m_scrollMeasureTimer = m_timers->schedule(0.25, [self] {
            if (self) {
                self->m_scrollMeasureTimer = 0;
                self->measureScrollPosition();
            }
        });
        return;
    }
    if (m_scrollMeasurePending)
        return;
    m_scrollMeasurePending = true;
    QPointer<EditorViewController> controller(this);
    MainQueue::post([controller] {
        if (!controller)
            return;
        controller->m_scrollMeasurePending = false;
        controller->measureScrollPosition();
    });
}

void EditorViewController::measureScrollPosition()
{
    Document* owner = document();
    if (owner && m_textView)
        owner->setLastScrollPosition(m_textView->verticalScrollOffset());
}

void EditorViewController::measurePendingScrollPosition()
{
    if (!m_scrollMeasureTimer)
        return;
    m_timers->cancel(m_scrollMeasureTimer);
    m_scrollMeasureTimer = 0;
    measureScrollPosition();
}

void EditorViewController::viewDidDisappear()
{
    measurePendingScrollPosition();
    TarnwickViewController::viewDidDisappear();
    if (m_textView)
        m_textView->setShouldSuppressSelectionAdjustment(true);
    m_counter->cancel();
    for (const QMetaObject::Connection& connection : std::as_const(m_documentBindings))
        disconnect(connection);
    m_documentBindings.clear();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    for (NotificationCenter::Token token : std::as_const(m_observationTokens))
        center.removeObserver(token);
    m_observationTokens.clear();
}

void EditorViewController::windowWillClose(const Notification& notification)
{
    const Window* own = window();
    if (own && notification.object == own) {
        measurePendingScrollPosition();
        if (m_textView) {
            m_textView->completion()->setScreenplay(nullptr);
            m_textView->completion()->setCompletionProvider({});
        }
        removeNotificationObservers();
        NotificationCenter::defaultCenter().removeObserver(m_completionObserver);
        m_completionObserver = 0;
        removeLineNumberRulerToTextView();
        for (const QMetaObject::Connection& connection : std::as_const(m_engineConnections))
            disconnect(connection);
        m_engineConnections.clear();
    }
    TarnwickViewController::windowWillClose(notification);
}

// --- formats and colours ------------------------------------------------------------------

void EditorViewController::showProgress(const QString& message)
{
    if (m_progressIndicator && m_progressIndicator->isDismissed())
        m_progressIndicator->deleteLater();
    auto* overlay = new ProgressOverlay;
    m_progressIndicator = overlay;
    overlay->show(message, view());
}

void EditorViewController::changeFormat(
    const QString& name, TextFormatter* formatter, CompletionType completionType)
{
    showProgress(u"Switching to "_qs + name + u"..."_qs);
    if (m_currentFormatter && m_currentFormatter->textView())
        m_currentFormatter->detachTextView();
    m_currentFormatter = formatter;
    updateTextFormatterColors();
    if (m_textView) {
        m_textView->setEditorMode(
            name == u"Fountain" ? TWTextView::EditorMode::fountain : TWTextView::EditorMode::normal);
    }
    if (document())
        m_completionsHandler->setCompletionType(completionType);
    if (formatter && m_engine && m_textView) {
        formatter->setLineSpacing(m_lineSpacing);
        formatter->setMaxColumnWidth(m_textView->maxColumnWidth());
        m_engine->setMaxColumnWidth(m_textView->maxColumnWidth());
        attachFormatter(formatter);
        formatter->setLiveMargins(UserDefaults::standard().boolForKey(Keys::liveMargins()));
        m_engine->applyPendingParagraphStyles();
    }
    if (m_progressIndicator)
        m_progressIndicator->dismiss();
    NotificationCenter::defaultCenter().post(NotificationName::updateTouchBars());
}

void EditorViewController::attachedTextFormatter()
{
    Document* owner = document();
    if (!owner || !m_engine || !m_textView)
        return;
    TextFormatter* formatter = modeChoice(owner->mode()).formatter;
    m_currentFormatter = formatter;
    updateTextFormatterColors();
    formatter->setLineSpacing(m_lineSpacing);
    formatter->setMaxColumnWidth(m_textView->maxColumnWidth());
    attachFormatter(formatter);
    formatter->setLiveMargins(UserDefaults::standard().boolForKey(Keys::liveMargins()));
    m_engine->applyPendingParagraphStyles();
}

void EditorViewController::attachFormatter(TextFormatter* formatter)
{
    if (!formatter || !m_engine)
        return;
    if (m_engine->length() <= WholeStylingLimit) {
        formatter->attachToTextView(m_engine.get());
        continueStyling(0);
        return;
    }
    formatter->attachToTextViewInPieces(m_engine.get());
    startStylingInPieces();
}

void EditorViewController::restyleWholeText()
{
    TextFormatter* formatter = m_currentFormatter;
    if (!formatter || !m_engine || formatter->textView() != m_engine.get())
        return;
    if (m_engine->length() <= WholeStylingLimit) {
        formatter->restyleAll();
        continueStyling(0);
        return;
    }
    formatter->restyleAllInPieces();
    startStylingInPieces();
}

void EditorViewController::startStylingInPieces()
{
    // What the view shows is styled before it paints again; the rest follows between events.
    if (m_currentFormatter && m_currentFormatter->hasPendingStyling())
        m_currentFormatter->styleNextPiece(topOfView(), StylingPieceSize);
    continueStyling(0);
}

bool EditorViewController::isStylingInProgress() const
{
    return m_currentFormatter && m_currentFormatter->hasPendingStyling();
}

void EditorViewController::continueStyling(int milliseconds)
{
    TextFormatter* formatter = m_currentFormatter;
    const bool attached = formatter && m_engine && formatter->textView() == m_engine.get();
    if (attached && formatter->hasPendingStyling() && milliseconds > 0) {
        const qsizetype top = topOfView();
        QElapsedTimer clock;
        clock.start();
        do
            formatter->styleNextPiece(top, StylingPieceSize);
        while (formatter->hasPendingStyling() && clock.elapsed() < milliseconds);
        m_engine->applyPendingParagraphStyles();
    }
    if (!attached || !formatter->hasPendingStyling()) {
        if (m_stylingTimer.isActive() || (m_stylingProgress && m_stylingProgress->isVisible()))
            MemoryRelease::trimSoon(0);
        m_stylingTimer.stop();
        m_stylingTrimClock.invalidate();
        if (m_stylingProgress)
            m_stylingProgress->setVisible(false);
        return;
    }
    // Styling a long text frees about as much as it keeps (each piece's working copies); given
    // back every two seconds, it does not pile up into the process's peak.
    if (!m_stylingTrimClock.isValid() || m_stylingTrimClock.elapsed() > 2000) {
        if (m_stylingTrimClock.isValid())
            MemoryRelease::trimSoon(0);
        m_stylingTrimClock.restart();
    }
    if (m_stylingProgress) {
        const qsizetype length = std::max<qsizetype>(1, m_engine->length());
        const qsizetype done = std::max<qsizetype>(0, length - formatter->pendingStylingLength());
        m_stylingProgress->setValue(int(done * 1000 / length));
        m_stylingProgress->setVisible(true);
    }
    m_stylingTimer.start();
}

qsizetype EditorViewController::topOfView() const
{
    if (!m_textView || !m_engine)
        return 0;
    return std::clamp<qsizetype>(
        m_textView->cursorForPosition(QPoint(0, 0)).position(), 0, m_engine->length());
}

void EditorViewController::documentModeDidChange(const Notification& notification)
{
    auto* changed = qobject_cast<Document*>(notification.object);
    if (!changed || (m_currentDocumentMode && *m_currentDocumentMode == changed->mode()))
        return;
    m_currentDocumentMode = changed->mode();
    const ModeChoice choice = modeChoice(changed->mode());
    changeFormat(choice.name, choice.formatter, choice.completionType);
}

void EditorViewController::updateTextFormatterColors()
{
    if (!m_currentFormatter)
        return;
    const Theme& colors = *theme();
    m_currentFormatter->setTextColor(colors.textColor());
    m_currentFormatter->setMarkupColor(colors.markupColor());
    if (auto* common = dynamic_cast<CommonTextFormatter*>(m_currentFormatter)) {
        common->setSectionHeaderColor(colors.sectionHeaderColor());
        common->setHighlightTextColor(colors.highlightTextColor());
        common->setHighlightBackgroundColor(colors.highlightBackgroundColor());
        common->setSynopsisColor(colors.synopsisColor());
        common->setNotesColor(colors.notesColor());
    }
    if (auto* prose = dynamic_cast<MarkdownTextFormatter*>(m_currentFormatter)) {
        prose->setLinkColor(colors.linkColor());
        prose->setCodeBlockTextColor(colors.codeBlockTextColor());
        prose->setCodeBlockBackgroundColor(colors.codeBlockBackgroundColor());
    }
    if (auto* screenplay = dynamic_cast<FountainTextFormatter*>(m_currentFormatter)) {
        screenplay->setSceneHeaderColor(colors.sceneHeaderColor());
        screenplay->setCharacterHighlightingTextColor(colors.characterHighlightingTextColor());
    }
}

void EditorViewController::updateColors()
{
    TarnwickViewController::updateColors();
    const Theme& colors = *theme();
    if (m_statusBarView)
        m_statusBarView->setBackgroundColor(colors.backgroundColor());
    updateTextFormatterColors();
    if (m_textView) {
        QPalette palette = m_textView->palette();
        palette.setColor(QPalette::Base, colors.backgroundColor());
        palette.setColor(QPalette::Window, colors.backgroundColor());
        palette.setColor(QPalette::Text, colors.textColor());
        // Selected text keeps a readable colour on the theme's selection (the toolkit would draw
        // it white, lost on a pale selection); the completion list, a child of the view,
        // shows its chosen row with the same pair.
        if (document())
            ThemePalette::applySelection(palette, colors);
        m_textView->setPalette(palette);
        m_textView->setInsertionPointColor(colors.insertionPointColor());
        m_textView->layoutManager().setInvisiblesColor(colors.invisiblesColor());
        m_textView->layoutManager().setMarkupColor(colors.markupColor());
        if (m_lineNumberRuler)
            m_lineNumberRuler->setTextColor(ThemePalette::lineNumbers(colors));
    }
    if (m_floatingView)
        m_floatingView->setBackgroundColor(colors.textColor());
    if (m_fontLabel) {
        QPalette palette = m_fontLabel->palette();
        palette.setColor(QPalette::WindowText, colors.backgroundColor());
        m_fontLabel->setPalette(palette);
    }
    QColor gray(Qt::gray);
    gray.setAlphaF(0.75f);
    for (QLabel* label : { m_wordCountLabel.data(), m_characterCountLabel.data() }) {
        if (!label)
            continue;
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, gray);
        label->setPalette(palette);
    }
}

void EditorViewController::configureTextViewFont()
{
    if (!m_textView)
        return;
    if (const std::optional<FontSpec> font = storedEditorFont())
        m_textView->setEditorFont(*font);
}

void EditorViewController::applyFontToFormatters(const FontSpec& font)
{
    for (TextFormatter* formatter : { static_cast<TextFormatter*>(m_markdownFormatter.get()),
             static_cast<TextFormatter*>(m_fountainFormatter.get()), m_rawFormatter.get() })
        formatter->setFont(font);
}

void EditorViewController::update(bool showProgressOverlay, const std::optional<QString>& progressMessage)
{
    QPointer<EditorViewController> self(this);
    if (showProgressOverlay) {
        const QString message = progressMessage.value_or(u"Updating..."_qs);
        MainQueue::post([self, message] {
            if (self)
                self->showProgress(message);
        });
    }
    // Every assignment to the formatters happens here, on the main thread, between styling
    // passes: never while a pass reads them.
    MainQueue::post([self, showProgressOverlay] {
        if (!self)
            return;
        TextFormatter* formatter = self->m_currentFormatter;
        if (formatter) {
            formatter->setLineSpacing(self->m_lineSpacing);
            formatter->setLiveMargins(UserDefaults::standard().boolForKey(Keys::liveMargins()));
        }
        const std::optional<FontSpec> font = storedEditorFont();
        if (font)
            self->applyFontToFormatters(*font);
        TWTextView* view = self->m_textView;
        if (view) {
            if (font)
                view->setEditorFont(*font);
            view->resizeMargins();
            view->viewport()->update();
        }
        if (self->m_statusBarView)
            self->m_statusBarView->update();
        if (view && formatter && self->m_engine && formatter->textView()) {
            formatter->setMaxColumnWidth(view->maxColumnWidth());
            self->m_engine->setMaxColumnWidth(view->maxColumnWidth());
            self->restyleWholeText();
            self->m_engine->applyPendingParagraphStyles();
        }
        if (showProgressOverlay && self->m_progressIndicator)
            self->m_progressIndicator->dismiss();
        if (view && self->window() && view->isVisible())
            view->setFocus();
        if (view && self->document()) {
            const bool dark = self->document()
                && ThemeController::forDocument(*self->document())->currentTheme()
                && ThemeController::forDocument(*self->document())->currentTheme()->mode()
                    == ThemeDisplayMode::dark;
            view->setCursorMode(dark ? CursorMode::light : CursorMode::dark);
            ScrollerStyle::apply(*view, dark ? ScrollerKnobStyle::light : ScrollerKnobStyle::defaultStyle);
        }
    });
}

void EditorViewController::setCharactersToHighlight(const HighlightColors& colors)
{
    QHash<QString, QColor> pairs;
    for (auto it = colors.cbegin(); it != colors.cend(); ++it)
        pairs.insert(it.key(), it.value());
    // Every appearance sets the colours again; the same ones restyle nothing.
    if (pairs == m_fountainFormatter->characterNameColorPairs())
        return;
    m_fountainFormatter->setCharacterNameColorPairs(pairs);
    if (m_currentFormatter == m_fountainFormatter.get() && m_engine && m_currentFormatter->textView()) {
        restyleWholeText();
        m_engine->applyPendingParagraphStyles();
    }
}

// --- status bar ---------------------------------------------------------------------------

void EditorViewController::restartWordCount()
{
    m_counter->setBarHidden(!m_statusBarView || m_statusBarView->isHidden());
    m_counter->restart();
}

void EditorViewController::executeWordCount()
{
    m_counter->setBarHidden(!m_statusBarView || m_statusBarView->isHidden());
    m_counter->executeWordCount();
}

// --- notifications ------------------------------------------------------------------------

bool EditorViewController::passesWindowCheck(const Notification& notification) const
{
    const Window* own = window();
    const auto* other = qobject_cast<Window*>(notification.object);
    return own ? other == own : other == nullptr;
}

void EditorViewController::flashText(const Notification& notification)
{
    if (!passesWindowCheck(notification) || !m_textView || !m_engine || !document())
        return;
    const qsizetype length = m_engine->length();
    if (m_flashedRange) {
        const Range earlier = m_flashedRange->intersection(Range(0, length));
        if (!earlier.isNotFound() && earlier.length > 0)
            m_engine->removeAttribute(AttributedString::Attributes::BackgroundColorKey, earlier);
    }
    const QColor color = theme()->flashBackgroundColor();
    const QVariant object = notification.userInfo.value(u"object"_qs);
    if (object.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = object.toMap();
    const QVariant rangeValue = map.value(u"range"_qs);
    if (!rangeValue.canConvert<Range>())
        return;
    const Range range = rangeValue.value<Range>();
    // A range that raced an edit and lies outside the text is not flashed.
    if (range.isNotFound() || range.location < 0 || range.length < 0 || range.end() > length)
        return;
    const QString attribute = map.contains(u"exact"_qs) ? u"TWHighlight"_qs : u"TWHighlightFull"_qs;
    m_flashedRange = range;
    m_engine->addAttribute(attribute, color, range);
    m_engine->setSelectedRange(Range(range.location, 0));
    // A range that is not wholly on screen comes to the middle of the view, where the eye finds it.
    const QRect line = m_textView->cursorRect();
    if (!m_textView->viewport()->rect().contains(line))
        m_textView->centerCursor();
    m_textView->ensureCursorVisible();
    if (window())
        m_textView->setFocus();
    QPointer<EditorViewController> self(this);
    m_timers->schedule(0.7, [self, attribute, range] {
        if (!self || !self->m_engine)
            return;
        // The text may have shrunk meanwhile: only what still exists is touched.
        const Range left = range.intersection(Range(0, self->m_engine->length()));
        if (!left.isNotFound() && left.length > 0)
            self->m_engine->removeAttribute(attribute, left);
        self->m_flashedRange.reset();
    });
}

void EditorViewController::adjustTextViewUp(const Notification& notification)
{
    if (!passesWindowCheck(notification) || !m_textView)
        return;
    m_textView->setTopPadding(100.0);
    m_textView->resizeMargins();
    reselectAfterInsetChange();
}

void EditorViewController::adjustTextViewDown(const Notification& notification)
{
    if (!passesWindowCheck(notification) || !m_textView)
        return;
    m_textView->setTopPadding(
        UserDefaults::standard().boolForKey(Keys::typewriterScrolling()) ? 120.0 : 140.0);
    m_textView->resizeMargins();
    reselectAfterInsetChange();
}

void EditorViewController::reselectAfterInsetChange()
{
    // Selecting away and back once the new inset has settled makes the view scroll the selection
    // into place again and draw everything at the new offset.
    QPointer<EditorViewController> self(this);
    m_timers->schedule(0.1, [self] {
        if (!self || !self->m_engine || !self->m_textView)
            return;
        const Range noted = self->m_engine->selectedRange();
        self->m_engine->setSelectedRange(Range(0, 0));
        self->m_engine->setSelectedRange(noted);
        self->m_textView->viewport()->update();
    });
}

void EditorViewController::editorFontDidChange()
{
    // Restyling applies the font to the whole text, which takes a while in a long script: the
    // changes of a burst (a pinch, a held Ctrl+plus) are applied once, after the last of them.
    if (m_fontUpdateTimer != 0)
        m_timers->cancel(m_fontUpdateTimer);
    QPointer<EditorViewController> self(this);
    m_fontUpdateTimer = m_timers->schedule(fontUpdateDelay, [self] {
        if (!self)
            return;
        self->m_fontUpdateTimer = 0;
        self->update(false);
    });
}

void EditorViewController::magnificationDidChange()
{
    QPointer<EditorViewController> self(this);
    MainQueue::post([self] {
        if (!self || !self->m_textView || !self->m_fontLabel)
            return;
        // The size the editor is taking on: the stored font while its change waits to be
        // applied, else the view's own.
        const std::optional<FontSpec> pending
            = self->m_fontUpdateTimer != 0 ? storedEditorFont() : std::nullopt;
        self->m_fontLabel->setText(
            pointSizeText(pending ? pending->pointSize() : self->m_textView->editorFont().pointSize()));
        // Centred over the text, where the eye is while zooming.
        FloatingView* overlay = self->m_floatingView;
        const QSize area = self->m_textView->size();
        overlay->move((area.width() - overlay->width()) / 2, (area.height() - overlay->height()) / 2);
        overlay->show(1.0);
    });
}

void EditorViewController::forceDocumentReload(const Notification& notification)
{
    Document* owner = document();
    if (!owner || notification.object != owner)
        return;
    setupInitialLoad();
    // The text read again brings its own view state: the stored cursor where it still fits,
    // and the stored scroll position.
    if (!m_engine || !m_textView)
        return;
    const Range cursor = owner->cursorPosition();
    if (cursor.location >= 0 && cursor.end() <= m_engine->length())
        m_engine->setSelectedRange(cursor);
    m_textView->scrollToVerticalOffset(owner->lastScrollPosition());
}

Range EditorViewController::rangeAtTopOfEditor() const
{
    if (!m_textView)
        return Range::notFound();
    const QTextCursor cursor = m_textView->cursorForPosition(QPoint(0, 0));
    return Range(cursor.position(), 0);
}

void EditorViewController::paginationDidFinish(const QList<PageBreakLocation>& pageBreakLocations)
{
    if (!m_textView)
        return;
    m_textView->setPageBreakLocations(pageBreakLocations);
}

// --- Touch Bar ----------------------------------------------------------------------------

std::unique_ptr<TouchBar> EditorViewController::makeTouchBar()
{
    const QVariant stored = UserDefaults::standard().objectForKey(Keys::lastDodarIzorizDuration());
    const std::optional<qint64> minutes
        = stored.isValid() ? std::optional<qint64>(stored.toLongLong()) : std::nullopt;
    m_touchBarModel = EditorTouchBarModel::make(
        minutes, m_sprintTimer ? m_sprintTimer->duration() : 0, m_sprintTimer && m_sprintTimer->isRunning());
    if (m_touchBarMaker)
        return m_touchBarMaker(m_touchBarModel);
    auto bar = std::make_unique<TouchBar>();
    bar->defaultItemIdentifiers = { m_touchBarModel.itemIdentifier };
    bar->customizationAllowedItemIdentifiers = { m_touchBarModel.itemIdentifier };
    return bar;
}

void EditorViewController::invalidateTouchBars()
{
    m_touchBar.reset();
    m_touchBar = makeTouchBar();
}

// --- link, include and title page commands --------------------------------------------------

void EditorViewController::convertLinksToInline()
{
    if (m_engine)
        LinkCommands::convertLinksToInline(*m_engine);
}

void EditorViewController::convertLinksToReferences()
{
    if (m_engine)
        LinkCommands::convertLinksToReferences(*m_engine);
}

void EditorViewController::insertLink()
{
    if (m_engine)
        LinkCommands::insertLink(*m_engine);
}

void EditorViewController::includeFiles()
{
    Window* own = window();
    if (!own || !m_engine || !m_textView)
        return;
    if (!m_textView->allowIncludes()) {
        m_textView->showInclusionAlert();
        return;
    }
    const QPointer<EditorViewController> self = this;
    auto chosen = [self](const QList<QUrl>& files) {
        if (self && self->m_engine && self->m_textView)
            LinkCommands::includeFiles(
                *self->m_engine, self->document(), self->m_textView->allowIncludes(), files);
    };
    if (m_includeFileChooser) {
        m_includeFileChooser(own, chosen);
        return;
    }
    auto* dialog = new QFileDialog(own, QStringLiteral("Please select the files you want to include"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The answer is read when the dialog finishes: not every file dialog reports its choice
    // through a selection signal, but every one finishes.
    const QPointer<QFileDialog> asked(dialog);
    connect(dialog, &QFileDialog::finished, this, [asked, chosen](int result) {
        if (asked && result == QDialog::Accepted && !asked->selectedUrls().isEmpty())
            chosen(asked->selectedUrls());
    });
    dialog->open();
}

void EditorViewController::insertTitlePage()
{
    Window* own = window();
    if (!own || !m_textView)
        return;
    m_titlePageEditorWindowController = StandardTitlePageEditorViewController::present(m_textView, own);
}

} // namespace tw
