#pragma once

#include "documents/DocumentMode.h"
#include "documents/DocumentSideData.h"
#include "editor/EditorStyling.h"
#include "editor/FloatingView.h"
#include "editor/ProgressOverlay.h"
#include "editor/StatusBarView.h"
#include "editor/model/EditorTouchBarModel.h"
#include "pagination/PageBreakLocation.h"
#include "platform/NotificationCenter.h"
#include "platform/Range.h"
#include "platform/SchedulerHolder.h"
#include "text/FindBar.h"
#include "text/TWTextView.h"
#include "text/model/CompletionType.h"
#include "ui/TarnwickViewController.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace tw {

class CompletionsHandler;
class EditorFlash;
class EditorScrollPosition;
class EditorCommandsController;
class FountainTextFormatter;
class LineNumberRulerView;
class MarkdownTextFormatter;
class PaginatorDelegate;
class SprintTimerAccess;
class StatusBarCounter;
class TextEngine;
class TextFormatter;
class TouchBar;
class WindowController;

// The controller of a document window's Editor tab. It owns no text: it puts the document's
// text storage under its TWTextView (through a TextEngine), attaches the formatter of the
// document's mode (Fountain, Markdown or raw), connects the completion handler to the view,
// keeps the theme's colours, the editor font and the line spacing on the formatter and the view,
// counts words and characters for the status bar, and reacts to the application's editor
// notifications (updates, fonts, margins, flashes, top-bar moves, mode changes, reloads).
//
// Life cycle: loading sets up the view; the first appearance wires the document once; every
// appearance binds to the document and every disappearance lets go again; closing the window
// removes the observers and detaches the view from the document.
//
// Main thread only. Timers run on the scheduler given (a QtTimerScheduler of its own otherwise).
class EditorViewController : public TarnwickViewController {
    Q_OBJECT

public:
    // Extra line height as a fraction of the font size, by "Line Spacing Index".
    static const QList<qreal>& availableLineSpacings();
    static constexpr int defaultLineSpacingIndex = 1;

    explicit EditorViewController(TimerScheduler* timers = nullptr, QObject* parent = nullptr);
    ~EditorViewController() override;

    // What a document mode gets: a display name, a formatter, a completion kind, an editor mode.
    struct ModeChoice {
        QString name;
        TextFormatter* formatter = nullptr;
        CompletionType completionType = CompletionType::none;
        TWTextView::EditorMode editorMode = TWTextView::EditorMode::normal;
    };
    ModeChoice modeChoice(DocumentMode mode);

    TWTextView* textView() const { return m_textView; }
    // The find bar over the text (hidden until a Find command shows it).
    FindBar* findBar() const { return m_findBar; }
    TextEngine* engine() const { return m_engine.get(); }
    StatusBarView* statusBarView() const { return m_statusBarView; }
    QLabel* wordCountLabel() const { return m_wordCountLabel; }
    QLabel* characterCountLabel() const { return m_characterCountLabel; }
    FloatingView* floatingView() const { return m_floatingView; }
    QLabel* fontLabel() const { return m_fontLabel; }
    MarkdownTextFormatter& markdownFormatter() const { return *m_markdownFormatter; }
    FountainTextFormatter& fountainFormatter() const { return *m_fountainFormatter; }
    TextFormatter& rawFormatter() const { return *m_rawFormatter; }
    TextFormatter* currentFormatter() const { return m_currentFormatter; }
    std::optional<DocumentMode> currentDocumentMode() const { return m_currentDocumentMode; }
    CompletionsHandler* completionsHandler() const { return m_completionsHandler.get(); }
    StatusBarCounter& statusBarCounter() const { return *m_counter; }
    ProgressOverlay* progressIndicator() const { return m_progressIndicator; }
    std::optional<Range> flashedRange() const;
    // The editing commands of the menus (mark-up, scene numbers, lists, markers, bin).
    EditorCommandsController* commands() const { return m_commands; }

    // --- line spacing ------------------------------------------------------------------------
    int lineSpacingIndex() const { return m_lineSpacingIndex; }
    // An index outside the three choices falls back to the registered default, 1.
    void setLineSpacingIndex(qint64 index);
    qreal lineSpacing() const { return m_lineSpacing; }

    // Brings the editor in step with the preference `key` when it is one the editor is bound
    // to: line spacing, line numbers, the status bar, typewriter mode (the inset), invisibles,
    // page marks and smart quotes. Called for every change of the user defaults.
    void followEditorSetting(const QString& key);

    // --- formats and colours -----------------------------------------------------------------
    void changeFormat(const QString& name, TextFormatter* formatter, CompletionType completionType);
    void attachedTextFormatter();
    void documentModeDidChange(const Notification& notification);
    void updateTextFormatterColors();
    void updateColors() override;
    void configureTextViewFont();
    // Re-applies spacing, live margins and font to the formatters and restyles the whole text,
    // optionally under the progress overlay; every step runs later on the main thread, in order.
    void update(bool showProgress, const std::optional<QString>& progressMessage = std::nullopt);
    // A text longer than this is styled piece by piece between events (what the view shows
    // first), with a progress bar under the text; a shorter one at once (see EditorStyling).
    static constexpr qsizetype WholeStylingLimit = EditorStyling::WholeStylingLimit;
    EditorStyling& styling() const { return *m_styling; }
    // True while a long text is still being styled piece by piece.
    bool isStylingInProgress() const { return m_styling->isInProgress(); }
    // The bar that shows how much of a long text is styled; hidden otherwise.
    QProgressBar* stylingProgressBar() const { return m_styling->progressBar(); }
    // Styles what is left of a long text for at most `milliseconds`.
    void continueStyling(int milliseconds) { m_styling->continueStyling(milliseconds); }
    void setCharactersToHighlight(const HighlightColors& colors);

    // --- status bar --------------------------------------------------------------------------
    void restartWordCount();
    void executeWordCount();

    // --- notifications -----------------------------------------------------------------------
    void flashText(const Notification& notification);
    void adjustTextViewUp(const Notification& notification);
    void adjustTextViewDown(const Notification& notification);
    // 0.1 s later: selects (0,0) and the noted selection again, and repaints the text view.
    void reselectAfterInsetChange();
    // The editor font preference changed: the font is applied and the text restyled
    // fontUpdateDelay seconds after the last change of a burst.
    static constexpr double fontUpdateDelay = 0.1;
    void editorFontDidChange();
    // Shows the size the editor font takes on in the overlay for a second.
    void magnificationDidChange();
    void forceDocumentReload(const Notification& notification);
    // The text position at the top-left of the visible text.
    Range rangeAtTopOfEditor() const;
    // Gives the layout manager the page starts of a finished pagination, sorted by location.
    void paginationDidFinish(const QList<PageBreakLocation>& pageBreakLocations);

    // --- Touch Bar ---------------------------------------------------------------------------
    void setSprintTimer(SprintTimerAccess* timer) { m_sprintTimer = timer; }
    // Makes the bar of a model: the window's Touch Bar manager, which offers the sprint
    // durations worked out here, installed by the tab view that holds the editor. Without one the
    // bar names its items and nothing performs them.
    using TouchBarMaker = std::function<std::unique_ptr<TouchBar>(const EditorTouchBarModel::Bar& model)>;
    void setTouchBarMaker(TouchBarMaker maker) { m_touchBarMaker = std::move(maker); }
    std::unique_ptr<TouchBar> makeTouchBar();
    void invalidateTouchBars();
    TouchBar* touchBar() const { return m_touchBar.get(); }
    // The duration choices the last bar was built with.
    const EditorTouchBarModel::Bar& touchBarModel() const { return m_touchBarModel; }

    // --- link, include and title page commands ------------------------------------------------
    // Each edit is one undo step of the editor's text (see LinkCommands).
    void convertLinksToInline();
    void convertLinksToReferences();
    void insertLink();
    // Asks for files in a window-modal chooser and inserts a reference for each (an image
    // reference, an include directive or the path). A text that cannot hold includes shows the
    // text view's inclusion alert instead; without a window nothing happens.
    void includeFiles();
    // How includeFiles asks for files: `parent` is the document window; `chosen` gets the files
    // (never called when the user cancels). Tests install one that answers at once.
    using FileChooser = std::function<void(QWidget* parent, std::function<void(const QList<QUrl>&)> chosen)>;
    void setIncludeFileChooser(FileChooser chooser) { m_includeFileChooser = std::move(chooser); }
    // Opens the title page editor as a sheet on the document window (a new one each time).
    void insertTitlePage();
    WindowController* titlePageEditorWindowController() const
    {
        return m_titlePageEditorWindowController.get();
    }

    void windowWillClose(const Notification& notification) override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

protected:
    void loadView() override;

private:
    void setupInitialLoad();
    // The printing system's name of the document's paper (its column width depends on A4).
    std::optional<QString> documentPaperName() const;
    // The view edits `owner`'s own text storage from now on, through an engine of its own.
    void takeDocumentStorage(Document& owner);
    // The completion handler answers the view's completion list, for this window only.
    void connectCompletions(Document& owner);
    void addNotificationObservers();
    void removeNotificationObservers();
    void addLineNumberRulerToTextView();
    void removeLineNumberRulerToTextView();
    void bindLayoutManagerToDocument();
    void configureForNewDocument();
    bool passesWindowCheck(const Notification& notification) const;
    void showProgress(const QString& message);

    SchedulerHolder m_timers;
    QPointer<TWTextView> m_textView;
    QPointer<FindBar> m_findBar;
    QPointer<StatusBarView> m_statusBarView;
    QPointer<QLabel> m_wordCountLabel;
    QPointer<QLabel> m_characterCountLabel;
    QPointer<FloatingView> m_floatingView;
    QPointer<QLabel> m_fontLabel;
    std::unique_ptr<TextEngine> m_engine;
    std::unique_ptr<MarkdownTextFormatter> m_markdownFormatter;
    std::unique_ptr<FountainTextFormatter> m_fountainFormatter;
    std::unique_ptr<TextFormatter> m_rawFormatter;
    TextFormatter* m_currentFormatter = nullptr;
    std::unique_ptr<CompletionsHandler> m_completionsHandler;
    std::unique_ptr<StatusBarCounter> m_counter;
    std::shared_ptr<PaginatorDelegate> m_paginatorDelegate;
    QPointer<ProgressOverlay> m_progressIndicator;
    // Collaborators: the text's live styling, the document's scroll position, flashed ranges.
    std::unique_ptr<EditorStyling> m_styling;
    std::unique_ptr<EditorScrollPosition> m_scrollPosition;
    std::unique_ptr<EditorFlash> m_flash;
    QPointer<LineNumberRulerView> m_lineNumberRuler;
    int m_lineSpacingIndex = 0;
    qreal m_lineSpacing = 0;
    std::optional<DocumentMode> m_currentDocumentMode;
    bool m_initialLoad = true;
    bool m_documentDidLaunch = true;
    SprintTimerAccess* m_sprintTimer = nullptr;
    TouchBarMaker m_touchBarMaker;
    std::unique_ptr<TouchBar> m_touchBar;
    EditorTouchBarModel::Bar m_touchBarModel;
    // Observers of the first appearance (removed when the window closes), of each appearance
    // (removed at each disappearance) and of the document's text and selection.
    QList<NotificationCenter::Token> m_setupObservers;
    QList<NotificationCenter::Token> m_observationTokens;
    QList<QMetaObject::Connection> m_documentBindings;
    QList<QMetaObject::Connection> m_engineConnections;
    QMetaObject::Connection m_lineSpacingBinding;
    NotificationCenter::Token m_touchBarObserver = 0;
    quint64 m_fontUpdateTimer = 0;
    NotificationCenter::Token m_completionObserver = 0;
    FileChooser m_includeFileChooser;
    std::unique_ptr<WindowController> m_titlePageEditorWindowController;
    EditorCommandsController* m_commands = nullptr;
};

} // namespace tw
