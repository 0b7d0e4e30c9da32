#pragma once

#include "documents/DocumentMode.h"
#include "documents/DocumentSideData.h"
#include "documents/DocumentViewState.h"
#include "documents/PDFBuildResults.h"
#include "documents/PagedCue.h"
#include "documents/Session.h"
#include "documents/TemplateType.h"
#include "documents/TextAnalysisResult.h"
#include "documents/WordCountUnits.h"
#include "platform/AttributedString.h"
#include "platform/DocumentBase.h"
#include "platform/FileWrapper.h"
#include "platform/OperationQueue.h"
#include "platform/Progress.h"
#include "platform/Range.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tw {

class BuildReuse;
class Paginator;
class PaginatorDelegate;
class TWPDFDocument;
class TextStorage;

// The open document: its text storage (the object the editor edits), its mode and stylesheet,
// its side data (scratch pad, bin cards, goal, highlighted characters, cursor, sprints,
// milestones, character list, navigator filters, assets and includes) and the results of its
// last statistics run and PDF build.
//
// A document of this class reads and writes plain text (Fountain, Markdown or unformatted)
// with the side data in metadata blocks after the text (see MetadataBlock). Package formats
// derive from it and keep the same fields.
//
// Observing: the Qt properties below carry a change signal that is emitted on every store, also
// when the value stays the same. Storing some properties sets off more work, always after the
// value is stored:
// - mode: "LastUsedDocumentMode" is written and documentModeDidChange posted (object: this);
// - templateType: stylesheetName and then mode follow the stylesheet;
// - selectedRange: cursorPosition follows;
// - documentDidUpdate, charactersToHighlight and the three PDF options: a rebuild request;
// - wordCountGoal, wordCountUnits: a statistics run (analyzeStats).
//
// A rebuild request resets the last build, gives the document a fresh one-unit progress and
// (re)starts a 0.1 s timer that calls buildPDF(), so a burst of requests builds once, 0.1 s after
// the last. A text change (textDidChange) also restarts a 0.2 s timer for the statistics.
//
// Creation runs virtual steps (the subclasses choose their mode), so documents are made with
// make<T>() only.
//
// Main thread only. The background work (statistics, PDF builds) runs on the document's queues
// with snapshots taken on the main thread and hands its results back through the main queue.
class Document : public DocumentBase {
    Q_OBJECT
    Q_PROPERTY(Progress* progress READ progressObject NOTIFY progressChanged)
    Q_PROPERTY(quint32 documentDidUpdate READ documentDidUpdate WRITE setDocumentDidUpdate NOTIFY
            documentDidUpdateChanged)
    Q_PROPERTY(
        quint32 statsDidUpdate READ statsDidUpdate WRITE setStatsDidUpdate NOTIFY statsDidUpdateChanged)
    Q_PROPERTY(Range selectedRange READ selectedRange WRITE setSelectedRange NOTIFY selectedRangeChanged)
    Q_PROPERTY(bool navigatorItemsDidChange READ navigatorItemsDidChange WRITE setNavigatorItemsDidChange
            NOTIFY navigatorItemsDidChangeChanged)
    Q_PROPERTY(AttributedString scratchPad READ scratchPad WRITE setScratchPad NOTIFY scratchPadChanged)
    Q_PROPERTY(
        QString stylesheetName READ stylesheetName WRITE setStylesheetName NOTIFY stylesheetNameChanged)
    Q_PROPERTY(HighlightColors charactersToHighlight READ charactersToHighlight WRITE setCharactersToHighlight
            NOTIFY charactersToHighlightChanged)

protected:
    // Only make<T>() can produce one, so no document escapes its creation steps.
    struct CreationKey {
    private:
        CreationKey() = default;
        friend class Document;
    };

public:
    explicit Document(CreationKey key, QObject* parent = nullptr);
    ~Document() override;

    // Makes a document of class T (Document or a subclass) and runs its creation: default
    // preferences when the application asks for them, then the mode and stylesheet of the
    // most derived class.
    template <typename T = Document> static std::unique_ptr<T> make(QObject* parent = nullptr)
    {
        std::unique_ptr<T> document(new T(CreationKey(), parent));
        document->finishCreation();
        return document;
    }

    // Type identifiers of a text inside a TextBundle package.
    static const QString& MarkdownBundleType(); // "net.daringfireball.markdown"
    static const QString& FountainBundleType(); // "com.fernvaleworks.fountain"
    static const QString& PlainTextBundleType(); // "public.plain.text"
    struct FileExtensions {
        static const QString& zipExtension(); // "zip"
        static const QString& bundleExtension(); // "textbundle"
    };
    struct DocumentTypeName {
        static const QString& bundleTypeName(); // "TextBundle"
    };
    // The error domain of saving plain text ("Migrator").
    static const QString& saveErrorDomain();
    // Errors of reading plain text (domain DocumentBase::errorDomain()).
    enum ReadErrorCode {
        NotUTF8Text = 101,
        ArchiveNotSupported = 102,
    };
    // The largest plain-text file a document opens: 64 MiB, far above any manuscript; the
    // limit keeps a mistaken open of a huge file from exhausting memory.
    static constexpr qint64 MaximumTextFileSize = 64LL * 1024 * 1024;

    // --- fields ---------------------------------------------------------------------------

    int currentTabIndex() const { return m_viewState.currentTabIndex; }
    void setCurrentTabIndex(int index) { m_viewState.currentTabIndex = index; }
    QString sessionID() const { return m_sessionID; }
    const std::optional<FileWrapper>& assets() const { return m_sideData.assets; }
    void setAssets(const std::optional<FileWrapper>& assets) { m_sideData.assets = assets; }
    // Bookmark data of included files by include path.
    const QMap<QString, QByteArray>& includes() const { return m_sideData.includes; }
    void setIncludes(const QMap<QString, QByteArray>& includes) { m_sideData.includes = includes; }
    // The URL an include path as written in the text stands for: a web address as it is, any
    // other path (decoded from percent escapes) through its bookmark in includes(). Nothing when
    // the path is not validly percent-encoded, has no bookmark or the bookmark does not resolve.
    std::optional<QUrl> secureURLWithIncludePath(const QString& path) const;
    // The URL of the bookmark stored under exactly `identifier`, when it resolves.
    std::optional<QUrl> matchSecureURLForIdentifier(const QString& identifier) const;

    OperationQueue& analyzerQueue() { return m_analyzerQueue; }
    OperationQueue& wordCountQueue() { return m_wordCountQueue; }
    OperationQueue& paginationQueue() { return m_paginationQueue; }

    int wordCount() const { return m_wordCount; }
    void setWordCount(int count) { m_wordCount = count; }
    QString readingTime() const { return m_readingTime; }
    void setReadingTime(const QString& text) { m_readingTime = text; }
    double gradeLevel() const { return m_gradeLevel; }
    void setGradeLevel(double level) { m_gradeLevel = level; }
    QString difficultyRating() const { return m_difficultyRating; }
    void setDifficultyRating(const QString& text) { m_difficultyRating = text; }

    // What the document's background PDF builds hand on to the next one; made by the first of
    // them (the PDF layer), freed with the document.
    const std::shared_ptr<BuildReuse>& buildReuse() const { return m_buildReuse; }
    void setBuildReuse(std::shared_ptr<BuildReuse> reuse) { m_buildReuse = std::move(reuse); }
    // Lets go of it, off the calling thread; a closed document's builds hand nothing on.
    void releaseBuildReuse();
    // The cues of the last finished pagination, in page order; none before the first build
    // finishes and from every change until the next build finishes. Only these are kept of a
    // pagination: its laid-out pages (every element with its styled text) are most of what a
    // finished build would otherwise hold, and nothing reads them once the file is made.
    const std::optional<QList<PagedCue>>& cuesOnPages() const;
    // Takes the cues of `paginator`'s pages and lets go of it; when this was its last holder it
    // is freed on a worker thread. nullptr clears the cues.
    void takeCuesFrom(std::shared_ptr<Paginator> paginator);
    std::shared_ptr<Progress> progress() const { return m_progress; }
    Progress* progressObject() const { return m_progress.get(); }
    void setProgress(std::shared_ptr<Progress> progress);

    const QList<Milestone>& milestones() const { return m_sideData.milestones; }
    void setMilestones(const QList<Milestone>& milestones) { m_sideData.milestones = milestones; }
    QString identifier() const { return m_sideData.identifier; }
    void setIdentifier(const QString& identifier) { m_sideData.identifier = identifier; }
    const QStringList& unreadMilestoneLines() const { return m_sideData.unreadMilestoneLines; }
    void setUnreadMilestoneLines(const QStringList& lines) { m_sideData.unreadMilestoneLines = lines; }
    const QStringList& unreadSprintLines() const { return m_sideData.unreadSprintLines; }
    void setUnreadSprintLines(const QStringList& lines) { m_sideData.unreadSprintLines = lines; }
    const QList<SprintRecord>& sprints() const { return m_sideData.sprints; }
    void setSprints(const QList<SprintRecord>& sprints) { m_sideData.sprints = sprints; }
    // Writing sessions on this document; nothing records them yet, so the list stays empty.
    const QList<std::shared_ptr<Session>>& sessions() const { return m_sessions; }
    void setSessions(const QList<std::shared_ptr<Session>>& sessions) { m_sessions = sessions; }
    const QList<CharacterListItem>& charactersList() const { return m_sideData.charactersList; }
    void setCharactersList(const QList<CharacterListItem>& list) { m_sideData.charactersList = list; }

    // The TextBundle info block.
    int version() const { return m_sideData.version; }
    void setVersion(int version) { m_sideData.version = version; }
    QString type() const { return m_sideData.type; }
    void setType(const QString& type) { m_sideData.type = type; }
    bool transient() const { return m_sideData.transient; }
    void setTransient(bool transient) { m_sideData.transient = transient; }
    std::optional<QString> creatorURL() const { return m_sideData.creatorURL; }
    void setCreatorURL(const std::optional<QString>& url) { m_sideData.creatorURL = url; }
    std::optional<QString> creatorIdentifier() const { return m_sideData.creatorIdentifier; }
    void setCreatorIdentifier(const std::optional<QString>& identifier)
    {
        m_sideData.creatorIdentifier = identifier;
    }
    std::optional<QString> sourceURL() const { return m_sideData.sourceURL; }
    void setSourceURL(const std::optional<QString>& url) { m_sideData.sourceURL = url; }
    const QVariantMap& infoDictionary() const { return m_sideData.infoDictionary; }
    void setInfoDictionary(const QVariantMap& dictionary) { m_sideData.infoDictionary = dictionary; }
    // The text as last read from a package's text file.
    QString string() const { return m_sideData.string; }
    void setString(const QString& string) { m_sideData.string = string; }

    DocumentMode mode() const { return m_mode; }
    void setMode(DocumentMode mode);

    // The document's text; absent only when someone removed it. Shared with whoever else holds
    // it (a converted document, the editor).
    std::shared_ptr<TextStorage> textStorage() const { return m_textStorage; }
    void setTextStorage(std::shared_ptr<TextStorage> storage);
    // The text a document without text storage read: a program that shows no editor (a
    // command-line tool) removes the storage before reading, so no text document is built for a
    // text nobody edits. Paragraphs end in line feeds, as the storage's snapshot gives them.
    const QString& textWithoutStorage() const { return m_textWithoutStorage; }

    quint32 documentDidUpdate() const { return m_documentDidUpdate; }
    void setDocumentDidUpdate(quint32 token);
    quint32 statsDidUpdate() const { return m_statsDidUpdate; }
    void setStatsDidUpdate(quint32 token);

    bool suppressFileTypeReadingFromUserDefaults() const { return m_suppressFileTypeReadingFromUserDefaults; }
    void setSuppressFileTypeReadingFromUserDefaults(bool suppress)
    {
        m_suppressFileTypeReadingFromUserDefaults = suppress;
    }
    bool suppressSidebar() const { return m_viewState.suppressSidebar; }
    void setSuppressSidebar(bool suppress) { m_viewState.suppressSidebar = suppress; }

    AttributedString scratchPad() const { return m_sideData.scratchPad; }
    // Stores the note as it is (reading, copying, clearing): no change of the document.
    void setScratchPad(const AttributedString& scratchPad);
    // The writer's edit of the note (typing, pasting, cutting or undoing in the scratchpad):
    // stores it as setScratchPad does and counts it as a change of what the file keeps. While
    // the note differs from the note of the last save point (a save, an autosave, a read) that
    // is one change done; when it returns to that note, the change is undone, as an undo step
    // back to the saved text is.
    void editScratchPad(const AttributedString& scratchPad);

    QString stylesheetName() const { return m_sideData.stylesheetName; }
    void setStylesheetName(const QString& name);
    TemplateType templateType() const { return m_templateType; }
    void setTemplateType(TemplateType type);

    const QStringList& binnedObjects() const { return m_sideData.binnedObjects; }
    void setBinnedObjects(const QStringList& cards) { m_sideData.binnedObjects = cards; }

    std::optional<int> wordCountGoal() const { return m_sideData.wordCountGoal; }
    void setWordCountGoal(std::optional<int> goal);
    WordCountUnits wordCountUnits() const { return m_sideData.wordCountUnits; }
    void setWordCountUnits(WordCountUnits units);

    const QList<qint64>& locationsOfPageBreaks() const { return m_locationsOfPageBreaks; }
    void setLocationsOfPageBreaks(const QList<qint64>& locations) { m_locationsOfPageBreaks = locations; }
    int pageCount() const { return m_pageCount; }
    void setPageCount(int count) { m_pageCount = count; }
    std::shared_ptr<TWPDFDocument> pdf() const { return m_pdf; }
    void setPdf(std::shared_ptr<TWPDFDocument> pdf) { m_pdf = std::move(pdf); }
    // Receives the paginator of every finished build of this document, whichever command
    // started it. Held weakly: the owner (an editor) keeps the object alive, and once it is gone
    // nothing is called. Main thread only.
    std::weak_ptr<PaginatorDelegate> paginatorDelegate() const { return m_paginatorDelegate; }
    void setPaginatorDelegate(std::weak_ptr<PaginatorDelegate> delegate)
    {
        m_paginatorDelegate = std::move(delegate);
    }
    // Hands a finished build's paginator to the delegate's paginationDidFinish, on the main
    // thread (builds post it here). Nothing happens once the document is closed or without a
    // delegate; progress reports of the run are not passed on.
    void handPaginatorToDelegate(const std::shared_ptr<Paginator>& paginator) const;

    bool hasIncludes() const { return m_hasIncludes; }
    void setHasIncludes(bool hasIncludes) { m_hasIncludes = hasIncludes; }
    bool hasTitlePage() const { return m_hasTitlePage; }
    void setHasTitlePage(bool hasTitlePage) { m_hasTitlePage = hasTitlePage; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<QString>& message) { m_errorMessage = message; }

    Range selectedRange() const { return m_selectedRange; }
    void setSelectedRange(Range range);
    const NavigationOptions& navigatorFilters() const { return m_sideData.navigatorFilters; }
    void setNavigatorFilters(const NavigationOptions& filters) { m_sideData.navigatorFilters = filters; }
    bool navigatorItemsDidChange() const { return m_navigatorItemsDidChange; }
    void setNavigatorItemsDidChange(bool value);
    const HighlightColors& charactersToHighlight() const { return m_sideData.charactersToHighlight; }
    void setCharactersToHighlight(const HighlightColors& colors);
    QString pdfIdentifier() const { return m_sideData.pdfIdentifier; }
    void setPdfIdentifier(const QString& identifier) { m_sideData.pdfIdentifier = identifier; }

    bool includeSynopsesInPDF() const { return m_sideData.includeSynopsesInPDF; }
    void setIncludeSynopsesInPDF(bool include);
    bool printLineNumbersInPDF() const { return m_sideData.printLineNumbersInPDF; }
    void setPrintLineNumbersInPDF(bool print);
    bool appendNotesToPDF() const { return m_sideData.appendNotesToPDF; }
    void setAppendNotesToPDF(bool append);

    double lastScrollPosition() const { return m_viewState.lastScrollPosition; }
    void setLastScrollPosition(double position) { m_viewState.lastScrollPosition = position; }
    // Asks the view that shows the document to store a scroll it has not measured yet
    // (lastScrollPositionWanted), so that the position written next is the latest one. Called
    // where the position is written; on another thread than the document's it asks nothing.
    void takeLatestScrollPosition() const;
    Range cursorPosition() const { return m_viewState.cursorPosition; }
    void setCursorPosition(Range range) { m_viewState.cursorPosition = range; }
    double sidebarDividerWidth() const { return m_viewState.sidebarDividerWidth; }
    void setSidebarDividerWidth(double width) { m_viewState.sidebarDividerWidth = width; }

    // True while a rebuild request waits for its timer.
    bool isBuildPending() const { return m_buildTimer.isActive(); }
    // True while a text change waits for its statistics run.
    bool isAnalysisPending() const { return m_analysisTimer.isActive(); }

    // --- overridable steps -----------------------------------------------------------------

    // Mode (and through it the stylesheet) of a new document from "LastUsedDocumentMode".
    virtual void loadLastUsedDocumentMode();
    // Drops the results of the last build, cancels builds in progress and stops a pending
    // rebuild timer.
    virtual void reset();
    // Asks for a new PDF: resets the last build, gives the document a fresh one-unit progress
    // and (re)starts the 0.1 s timer that calls buildPDF(). The document window asks when it
    // appears and when the preview preferences change.
    void requestRebuild();
    // The stylesheet of a new document from "Active Stylesheet".
    virtual void loadSavedStylesheet();
    // The file type of a new document from "Active File Type".
    virtual void loadSavedFileType();
    // Queues one PDF build (through DocumentServices::pdfBuildFactory) on the pagination queue.
    virtual void buildPDF();

    // --- life ------------------------------------------------------------------------------

    // The editor calls this after every edit, with the text view's selection (none when the
    // change did not come from a text view).
    void textDidChange(std::optional<Range> selection);
    // Queues a statistics run of the current text, cancelling runs still queued.
    void analyzeStats();
    // With a positive goal reached in the document's own unit, records the highest whole
    // multiple of the goal once (in the document and through DocumentServices).
    void saveMilestone(int count, Milestone::Units milestoneUnits, WordCountUnits wordCountUnits);

    // Everything the document carries beside its text (see DocumentSideData) and where its
    // window stood. Stored through the single-field setters above, so their consequences run.
    const DocumentSideData& sideData() const { return m_sideData; }
    const DocumentViewState& viewState() const { return m_viewState; }

    // Takes over the side data, view state, mode, stylesheet and text storage of `other` (the
    // text storage is shared, not copied). What storing the observed fields sets off runs as
    // their setters would run it: the statistics, one rebuild request for each PDF option and
    // one for the highlights, the mode and stylesheet consequences.
    void copyPropertiesFrom(const Document& other);
    // Empties the side data as DocumentSideData::cleared() says (a rebuild request follows for
    // the highlights) and gives the document a fresh text storage of its own.
    void clearAllProperties();
    // Takes `other`'s mode and stylesheet. A stylesheet that does not fit that mode (a Markdown
    // file opened with no stylesheet stored keeps the Screenplay type) gives way to the mode's
    // default: taking another document's settings never turns a text into another kind.
    void takeModeAndStylesheetOf(const Document& other);
    // Opens a new untitled document of the default type holding a copy of this one's text
    // (PackageConversion), shows it and closes this one, which keeps its own text and is closed
    // as any document is. Does nothing when the new document cannot be made or gets no window.
    void convertToTarnwickDocument();
    // Prepares a save panel: the file name to propose ("Untitled" for a document that has a
    // file, else empty for the panel's own choice).
    QString prepareSavePanel();

    // --- plain text and its metadata blocks ------------------------------------------------

    // Every metadata block of the document in the style the file being written calls for.
    QString documentMetadataString(const QString& typeName) const;
    QString scratchPadStringForType(const QString& typeName) const;
    QString binStringForType(const QString& typeName) const;
    QString wordCountGoalForType(const QString& typeName) const;
    QString wrappedCharacterHighlightingString(const QString& typeName) const;
    QString cursorPositionStringForType(const QString& typeName) const;

    // Takes the metadata blocks out of the text of a file, stores their contents and puts the
    // rest into the text storage. Never fails: a malformed block content reads as zero values,
    // an incomplete block stays in the text.
    void readContents(const QString& fileText);
    QList<Range> readScratchPadAndReturnRange(const QString& text);
    QList<Range> readBinAndReturnRange(const QString& text);
    QList<Range> readWordCountGoalAndReturnRange(const QString& text);
    QList<Range> readCharacterHighlightingAndReturnRange(const QString& text);
    QList<Range> readCursorPositionAndReturnRange(const QString& text);
    void scanCharacterHighlightNameAndColorFromString(const QString& content);
    // The cursor block's content as (location, scroll position truncated to an integer), both
    // clamped to 0...INT_MAX; malformed parts read as 0.
    static Range scanRange(const QString& content);

    // Reads a document archive (the application's zip format) into this document.
    virtual bool readZipFile(const QByteArray& data, Error* error);

    // --- document architecture -------------------------------------------------------------

    bool readFromData(const QByteArray& data, const QString& typeName, Error* error) override;
    std::optional<QByteArray> dataOfType(const QString& typeName, Error* error) override;
    // The text as a snapshot of its chunks and the metadata blocks as they read now; the
    // encoding, as dataOfType's, runs in the job.
    BackgroundData backgroundDataOfType(const QString& typeName) override;
    // Unlike the plain platform revert, a failed revert is reported and the document keeps its
    // bin and goal.
    bool revertToContentsOf(const QString& path, const QString& typeName, Error* error) override;
    bool autosavesInPlace() const override { return true; }
    // Whether the file keeps the window's view state (sideboard tab, sidebar width): the
    // application's own formats do. Only for those does a change of the view state alone mark a
    // document that has a file edited; a plain-text file is left alone until something it
    // stores changes, and its cursor block is written when it is saved for that.
    virtual bool storesViewState() const { return false; }
    // Whether the document is a package (a ".tarnwick" archive, a TextBundle folder): it then
    // takes pictures only from its own assets, never from the disk around it. A received
    // package lies in a downloads or home folder with the user's own files beside it.
    virtual bool isPackage() const { return false; }
    bool viewStateChangeMarksEdited() const { return !filePath().isEmpty() && storesViewState(); }
    // After a change of what the file keeps as view state (a sideboard tab, the sidebar's width,
    // the preview's choices; not the navigator's filters, which mark nothing): marks the
    // document edited where viewStateChangeMarksEdited() says so; nothing otherwise.
    void noteViewStateChange()
    {
        if (viewStateChangeMarksEdited())
            updateChangeCount(ChangeType::Done);
    }
    qint64 maximumFileSize() const override { return MaximumTextFileSize; }
    void makeWindowControllers() override;
    void updateChangeCount(ChangeType change) override;

Q_SIGNALS:
    void progressChanged();
    void documentDidUpdateChanged();
    void statsDidUpdateChanged();
    void selectedRangeChanged();
    void navigatorItemsDidChangeChanged();
    void scratchPadChanged();
    void stylesheetNameChanged();
    void charactersToHighlightChanged();
    void modeChanged();
    void templateTypeChanged();
    void textStorageChanged();
    // The scroll position is about to be written (takeLatestScrollPosition).
    void lastScrollPositionWanted();
    // A rebuild request was made (the build follows 0.1 s after the last one).
    void rebuildRequested();
    // buildPDF() ran: a build was queued, or would have been with a build installed.
    void buildQueued();
    // The results of a finished build were taken over (documentDidPaginate is posted too).
    void buildFinished();

protected:
    void finishCreation();
    // The saved stylesheet for a document whose mode is fixed: taken only when it belongs to
    // the current mode, else the mode's default. Nothing happens without a saved stylesheet.
    void loadSavedStylesheetForFixedMode();

private:
    void takeOverBuild(PDFBuildResults results);
    void takeOverStatistics(const TextAnalysisResult& result);
    void finishCursor(qsizetype textLength);
    // What storing charactersToHighlight sets off: its change signal and a rebuild request.
    void announceHighlights();

    QString m_sessionID;
    // Everything a copy hands over, apart from the mode, the template type and the text storage
    // (which are stored through their setters for their consequences).
    DocumentSideData m_sideData;
    DocumentViewState m_viewState;
    OperationQueue m_analyzerQueue;
    OperationQueue m_wordCountQueue;
    QTimer m_analysisTimer;
    int m_wordCount = 0;
    QString m_readingTime;
    double m_gradeLevel = 0;
    QString m_difficultyRating;
    // Keeps the cues of a finished build (gathered, to gather from its pages when asked, or
    // from its paginator now) and lets go of the paginator off this thread.
    void takeCues(PDFBuildResults&& results);
    void forgetCues();
    mutable std::optional<QList<PagedCue>> m_cuesOnPages;
    // The last build's pages while their cues have not been asked for.
    mutable std::optional<QList<std::shared_ptr<Page>>> m_pagesOfCues;
    std::shared_ptr<BuildReuse> m_buildReuse;
    std::shared_ptr<Progress> m_progress;
    DocumentMode m_mode = DocumentMode::fountain;
    std::shared_ptr<TextStorage> m_textStorage;
    QString m_textWithoutStorage;
    QMetaObject::Connection m_textStorageConnection;
    quint32 m_documentDidUpdate = 0;
    quint32 m_statsDidUpdate = 0;
    bool m_suppressFileTypeReadingFromUserDefaults = false;
    TemplateType m_templateType = TemplateType::Screenplay;
    QList<qint64> m_locationsOfPageBreaks;
    int m_pageCount = 0;
    QList<std::shared_ptr<Session>> m_sessions;
    std::shared_ptr<TWPDFDocument> m_pdf;
    std::weak_ptr<PaginatorDelegate> m_paginatorDelegate;
    bool m_hasIncludes = false;
    bool m_hasTitlePage = false;
    std::optional<QString> m_errorMessage;
    OperationQueue m_paginationQueue;
    Range m_selectedRange;
    bool m_navigatorItemsDidChange = false;
    QTimer m_buildTimer;
    // Counts resets; a build's results are taken only while it is unchanged since the build
    // was queued.
    quint64 m_buildGeneration = 0;
    // The last cursor block of the file being read, until the read finishes.
    std::optional<Range> m_readCursorBlock;
    // The note as of the last save point, and whether the writer's edits since then count as a
    // change (see editScratchPad).
    QString m_scratchPadAtSavePoint;
    bool m_scratchPadEditCounted = false;
};

} // namespace tw
