#include "documents/Document.h"

#include "Parsers/IncludeLookup.h"
#include "Parsers/StringRegex.h"
#include "common/ColorHex.h"
#include "common/Global.h"
#include "common/NotificationNames.h"
#include "common/UserDefaultsHandler.h"
#include "documents/DocumentServices.h"
#include "documents/GlobalStrings.h"
#include "documents/MetadataBlock.h"
#include "documents/PDFBuild.h"
#include "documents/PackageConversion.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TemplateController.h"
#include "documents/TextStorage.h"
#include "pagination/Page.h"
#include "pagination/PaginatedElement.h"
#include "pagination/Paginator.h"
#include "pagination/PaginatorDelegate.h"
#include "platform/CharacterSet.h"
#include "platform/DocumentController.h"
#include "platform/MainQueue.h"
#include "platform/MemoryRelease.h"
#include "platform/NotificationCenter.h"
#include "platform/Scanner.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/ZipArchiveReader.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>
#include <QThreadPool>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tw {

namespace {

constexpr int buildDelayMilliseconds = 100;
constexpr int analysisDelayMilliseconds = 200;
constexpr int windowOpenedDelayMilliseconds = 1000;

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// A change token: uniformly random in 0...4294967294.
quint32 randomToken()
{
    return QRandomGenerator::global()->bounded(quint32(4294967295u));
}

bool isBlank(const QString& text)
{
    static const CharacterSet blanks = CharacterSet::whitespacesAndNewlines();
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        if (!blanks.contains(CharacterSet::codePointAt(text, i, &units)))
            return false;
        i += units;
    }
    return true;
}

std::optional<QString> storedString(const QString& key)
{
    const QVariant value = UserDefaults::standard().objectForKey(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// The display name without its last extension ("Draft.fountain" -> "Draft").
QString withoutPathExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

// --- constants -------------------------------------------------------------------------------

const QString& Document::MarkdownBundleType()
{
    static const QString value = QStringLiteral("net.daringfireball.markdown");
    return value;
}

const QString& Document::FountainBundleType()
{
    static const QString value = QStringLiteral("com.fernvaleworks.fountain");
    return value;
}

const QString& Document::PlainTextBundleType()
{
    static const QString value = QStringLiteral("public.plain.text");
    return value;
}

const QString& Document::FileExtensions::zipExtension()
{
    static const QString value = QStringLiteral("zip");
    return value;
}

const QString& Document::FileExtensions::bundleExtension()
{
    static const QString value = QStringLiteral("textbundle");
    return value;
}

const QString& Document::DocumentTypeName::bundleTypeName()
{
    static const QString value = QStringLiteral("TextBundle");
    return value;
}

const QString& Document::saveErrorDomain()
{
    static const QString value = QStringLiteral("Migrator");
    return value;
}

// --- creation ----------------------------------------------------------------------------------

Document::Document(CreationKey, QObject* parent)
    : DocumentBase(parent)
    , m_sessionID(newUUID())
    , m_progress(Progress::create())
{
    m_sideData.identifier = newUUID();
    m_sideData.type = MarkdownBundleType();
    m_sideData.pdfIdentifier = newUUID();

    m_analysisTimer.setSingleShot(true);
    m_analysisTimer.setTimerType(Qt::PreciseTimer);
    m_analysisTimer.setInterval(analysisDelayMilliseconds);
    connect(&m_analysisTimer, &QTimer::timeout, this, &Document::analyzeStats);

    m_buildTimer.setSingleShot(true);
    m_buildTimer.setTimerType(Qt::PreciseTimer);
    m_buildTimer.setInterval(buildDelayMilliseconds);
    connect(&m_buildTimer, &QTimer::timeout, this, &Document::buildPDF);
    // A closed document builds nothing more: the pending rebuild is dropped and the builds on
    // its queue stop at their next cancellation point.
    connect(this, &DocumentBase::willClose, this, [this] {
        m_buildTimer.stop();
        ++m_buildGeneration;
        m_paginationQueue.cancelAllOperations();
        releaseBuildReuse();
    });

    setTextStorage(std::make_shared<TextStorage>());
    // Every save point (a save, an autosave, a read, the snapshot of a write in the background)
    // ends the undo manager's runs: the note written there is the one later edits are measured
    // against, and the next edit is a change of its own.
    connect(undoManager(), &UndoManager::coalescingBroken, this, [this] {
        m_scratchPadAtSavePoint = m_sideData.scratchPad.string();
        m_scratchPadEditCounted = false;
    });
}

Document::~Document()
{
    m_buildTimer.stop();
    m_analysisTimer.stop();
    m_paginationQueue.cancelAllOperations();
    m_analyzerQueue.cancelAllOperations();
    forgetCues();
    releaseBuildReuse();
    // A long text goes piece by piece when this was its last holder (its editor went first).
    TextStorage::releaseInPieces(std::move(m_textStorage));
}

void Document::releaseBuildReuse()
{
    // What the builds handed on (the layouts of a whole document) is many small objects: they
    // are freed on a worker thread, unless a build still holds them, which then frees them.
    if (m_buildReuse)
        QThreadPool::globalInstance()->start(
            [reuse = std::exchange(m_buildReuse, nullptr)]() mutable { reuse.reset(); });
}

void Document::finishCreation()
{
    if (DocumentServices::registersDefaults())
        UserDefaultsHandler::registerDefaults();
    loadLastUsedDocumentMode();
    if (const DocumentServices::DocumentCreated created = DocumentServices::documentCreated())
        created(*this);
}

void Document::loadLastUsedDocumentMode()
{
    const std::optional<QString> stored = storedString(Global::UserDefaults::lastUsedDocumentMode());
    if (!stored)
        return;
    const std::optional<DocumentMode> mode = documentModeFromRawValue(*stored);
    if (!mode)
        return;
    setMode(*mode);
    loadSavedStylesheet();
}

void Document::loadSavedStylesheet()
{
    const std::optional<QString> name = storedString(Global::UserDefaults::activeStylesheet());
    if (!name)
        return;
    const std::optional<TemplateType> found = TemplateController::templateTypeNamed(*name);
    setTemplateType(found.value_or(TemplateController::defaultTemplateTypeForMode(m_mode)));
}

void Document::loadSavedStylesheetForFixedMode()
{
    const std::optional<QString> name = storedString(Global::UserDefaults::activeStylesheet());
    if (!name)
        return;
    const std::optional<TemplateType> found = TemplateController::templateTypeNamed(*name);
    if (found && TemplateController::templateTypeMatchesMode(*found, m_mode))
        setTemplateType(*found);
    else
        setTemplateType(TemplateController::defaultTemplateTypeForMode(m_mode));
}

void Document::loadSavedFileType()
{
    if (const std::optional<QString> type = storedString(Global::UserDefaults::activeFileType()))
        setFileType(*type);
}

// --- observed properties -----------------------------------------------------------------------

void Document::setProgress(std::shared_ptr<Progress> progress)
{
    m_progress = std::move(progress);
    Q_EMIT progressChanged();
}

void Document::setMode(DocumentMode mode)
{
    m_mode = mode;
    UserDefaults::standard().set(Global::UserDefaults::lastUsedDocumentMode(), documentModeRawValue(mode));
    Q_EMIT modeChanged();
    NotificationCenter::defaultCenter().post(NotificationName::documentModeDidChange(), this);
}

std::optional<QUrl> Document::secureURLWithIncludePath(const QString& path) const
{
    return IncludeLookup::secureURLWithPath(path, m_sideData.includes);
}

std::optional<QUrl> Document::matchSecureURLForIdentifier(const QString& identifier) const
{
    return IncludeLookup::matchSecureURLWithIdentifier(identifier, m_sideData.includes);
}

void Document::setTextStorage(std::shared_ptr<TextStorage> storage)
{
    QObject::disconnect(m_textStorageConnection);
    m_textStorage = std::move(storage);
    if (m_textStorage) {
        // A change no editor records (text changed by code) counts as one change; an editor's
        // changes arrive as undo steps, its format changes are no edit, and setting the whole
        // text (reading, reverting) is none either.
        m_textStorageConnection
            = connect(m_textStorage.get(), &QTextDocument::modificationChanged, this, [this](bool modified) {
                  if (modified && m_textStorage && !m_textStorage->editsRecorded()
                      && !m_textStorage->isSettingString())
                      updateChangeCount(ChangeType::Done);
              });
    }
    Q_EMIT textStorageChanged();
    notifyEditedState();
}

void Document::setDocumentDidUpdate(quint32 token)
{
    m_documentDidUpdate = token;
    Q_EMIT documentDidUpdateChanged();
    requestRebuild();
}

void Document::setStatsDidUpdate(quint32 token)
{
    m_statsDidUpdate = token;
    Q_EMIT statsDidUpdateChanged();
}

void Document::setScratchPad(const AttributedString& scratchPad)
{
    m_sideData.scratchPad = scratchPad;
    Q_EMIT scratchPadChanged();
}

void Document::editScratchPad(const AttributedString& scratchPad)
{
    setScratchPad(scratchPad);
    const bool differs = scratchPad.string() != m_scratchPadAtSavePoint;
    if (differs == m_scratchPadEditCounted)
        return;
    m_scratchPadEditCounted = differs;
    updateChangeCount(differs ? ChangeType::Done : ChangeType::Undone);
}

void Document::setStylesheetName(const QString& name)
{
    m_sideData.stylesheetName = name;
    Q_EMIT stylesheetNameChanged();
}

void Document::setTemplateType(TemplateType type)
{
    m_templateType = type;
    Q_EMIT templateTypeChanged();
    setStylesheetName(templateTypeRawValue(type));
    setMode(TemplateController::documentModeForTemplateType(type));
}

void Document::setWordCountGoal(std::optional<int> goal)
{
    m_sideData.wordCountGoal = goal;
    analyzeStats();
}

void Document::setWordCountUnits(WordCountUnits units)
{
    m_sideData.wordCountUnits = units;
    analyzeStats();
}

void Document::setSelectedRange(Range range)
{
    m_selectedRange = range;
    Q_EMIT selectedRangeChanged();
    m_viewState.cursorPosition = range;
}

void Document::setNavigatorItemsDidChange(bool value)
{
    m_navigatorItemsDidChange = value;
    Q_EMIT navigatorItemsDidChangeChanged();
}

void Document::setCharactersToHighlight(const HighlightColors& colors)
{
    m_sideData.charactersToHighlight = colors;
    announceHighlights();
}

void Document::setIncludeSynopsesInPDF(bool include)
{
    m_sideData.includeSynopsesInPDF = include;
    requestRebuild();
}

void Document::setPrintLineNumbersInPDF(bool print)
{
    m_sideData.printLineNumbersInPDF = print;
    requestRebuild();
}

void Document::setAppendNotesToPDF(bool append)
{
    m_sideData.appendNotesToPDF = append;
    requestRebuild();
}

// --- PDF builds --------------------------------------------------------------------------------

void Document::requestRebuild()
{
    reset();
    setProgress(Progress::create(1));
    m_buildTimer.start();
    Q_EMIT rebuildRequested();
}

void Document::reset()
{
    // The last build's results hold every element of every page: when this document held the
    // last reference, they are freed on a worker thread rather than between two keys here. They
    // were made on a build thread and are used by no thread once let go.
    if (m_pdf) {
        QThreadPool::globalInstance()->start([pdf = std::exchange(m_pdf, nullptr)]() mutable {
            pdf.reset();
            MemoryRelease::trimSoon(0);
        });
    }
    forgetCues();
    m_errorMessage.reset();
    m_hasIncludes = false;
    m_paginationQueue.cancelAllOperations();
    m_buildTimer.stop();
    // A build that finished before this reset may still have its results on the way to the
    // main thread; they describe the text before the change and are dropped on arrival.
    ++m_buildGeneration;
}

void Document::buildPDF()
{
    m_sideData.pdfIdentifier = newUUID();
    const DocumentServices::PDFBuildFactory factory = DocumentServices::pdfBuildFactory();
    const std::shared_ptr<PDFBuild> build = factory ? factory(*this) : nullptr;
    if (build) {
        m_progress->addChild(build->progress(), 1);
        // Runs on the build's thread; only the main queue touches the document.
        build->setCompletionBlock([weakBuild = std::weak_ptr<PDFBuild>(build),
                                      document = QPointer<Document>(this), generation = m_buildGeneration] {
            const std::shared_ptr<PDFBuild> finished = weakBuild.lock();
            if (!finished || finished->isCancelled())
                return;
            // The results are moved on, so that the paginator's last holder is the worker
            // thread that frees it, not this lambda on the main thread.
            MainQueue::post([document, generation, results = finished->results()]() mutable {
                if (document && !document->isClosed() && document->m_buildGeneration == generation)
                    document->takeOverBuild(std::move(results));
                else
                    QThreadPool::globalInstance()->start([dropped = std::move(results)] {});
            });
        });
        m_paginationQueue.setMaxConcurrentOperationCount(1);
        // A long script's build leaves tens of megabytes free at the top of its thread's heap.
        m_paginationQueue.releaseHeapsWhenQuiet();
        m_paginationQueue.addOperation(build);
    }
    Q_EMIT buildQueued();
}

void Document::takeCuesFrom(std::shared_ptr<Paginator> paginator)
{
    PDFBuildResults results;
    results.paginator = std::move(paginator);
    takeCues(std::move(results));
}

const std::optional<QList<PagedCue>>& Document::cuesOnPages() const
{
    if (m_pagesOfCues)
        m_cuesOnPages = PagedCue::onPages(*std::exchange(m_pagesOfCues, std::nullopt));
    return m_cuesOnPages;
}

void Document::forgetCues()
{
    m_cuesOnPages.reset();
    // The pages may be the last build's, many small objects once the trail lets go of them.
    if (m_pagesOfCues)
        QThreadPool::globalInstance()->start(
            [pages = *std::exchange(m_pagesOfCues, std::nullopt)]() mutable { pages.clear(); });
}

void Document::takeCues(PDFBuildResults&& results)
{
    forgetCues();
    if (results.cuesOnPages)
        m_cuesOnPages = std::move(results.cuesOnPages);
    else if (!results.pagesOfCues.isEmpty())
        m_pagesOfCues = std::move(results.pagesOfCues);
    else if (results.paginator)
        m_cuesOnPages = PagedCue::onPagesOf(*results.paginator);
    if (!results.paginator)
        return;
    // Every element of every page: many small objects, freed off this thread.
    QThreadPool::globalInstance()->start([held = std::move(results.paginator)]() mutable {
        held.reset();
        MemoryRelease::trimSoon(0);
    });
}

void Document::takeOverBuild(PDFBuildResults results)
{
    m_hasIncludes = results.hasIncludes;
    m_errorMessage = results.errorMessage;
    m_pdf = results.pdf;
    m_locationsOfPageBreaks = results.locationsOfPageBreaks;
    m_pageCount = results.pageCount;
    m_hasTitlePage = results.hasTitlePage;
    takeCues(std::move(results));
    // Page milestones are judged on one page fewer than the build counted.
    saveMilestone(m_pageCount - 1, Milestone::Units::pages, WordCountUnits::Pages);
    // What the build made and dropped on its threads stays in their arenas unless given back.
    MemoryRelease::trimSoon(0);
    NotificationCenter::defaultCenter().post(NotificationName::documentDidPaginate(), this);
    Q_EMIT buildFinished();
}

void Document::handPaginatorToDelegate(const std::shared_ptr<Paginator>& paginator) const
{
    if (!paginator || isClosed())
        return;
    if (const std::shared_ptr<PaginatorDelegate> delegate = m_paginatorDelegate.lock())
        delegate->paginationDidFinish(*paginator);
}

// --- text changes and statistics ---------------------------------------------------------------

void Document::textDidChange(std::optional<Range> selection)
{
    if (selection) {
        setSelectedRange(*selection);
        setDocumentDidUpdate(randomToken());
    }
    NotificationCenter::defaultCenter().post(NotificationName::documentTextDidChange(), nullptr,
        { { QStringLiteral("documentIdentifier"), m_sideData.identifier } });
    m_analysisTimer.start();
    scheduleAutosave();
}

void Document::analyzeStats()
{
    if (!m_textStorage)
        return;
    // One string is made of the snapshot on the analyser's thread: in a long text that copy is
    // too slow for the main thread after every pause in typing.
    const ChunkedText text = m_textStorage->snapshot();
    const DocumentServices::TextAnalyzer analyzer = DocumentServices::textAnalyzer();
    auto result = std::make_shared<std::optional<TextAnalysisResult>>();
    const std::shared_ptr<Operation> operation = Operation::create(
        [text, analyzer, result](Operation& self) { *result = analyzer(text.toString(), self); });
    operation->setCompletionBlock(
        [weakOperation = std::weak_ptr<Operation>(operation), result, document = QPointer<Document>(this)] {
            const std::shared_ptr<Operation> finished = weakOperation.lock();
            if (!finished || finished->isCancelled() || !*result)
                return;
            MainQueue::post([document, values = **result] {
                if (document)
                    document->takeOverStatistics(values);
            });
        });
    m_analyzerQueue.cancelAllOperations();
    m_analyzerQueue.setMaxConcurrentOperationCount(1);
    // The analysis of a long text fills its thread's heap as a build does.
    m_analyzerQueue.releaseHeapsWhenQuiet();
    m_analyzerQueue.addOperation(operation);
}

void Document::takeOverStatistics(const TextAnalysisResult& result)
{
    m_wordCount = result.wordCount;
    m_readingTime = result.readingTime;
    m_difficultyRating = result.difficultyRating;
    m_gradeLevel = result.gradeLevel;
    saveMilestone(m_wordCount, Milestone::Units::words, WordCountUnits::Words);
    setStatsDidUpdate(randomToken());
}

void Document::saveMilestone(int count, Milestone::Units milestoneUnits, WordCountUnits wordCountUnits)
{
    if (!m_sideData.wordCountGoal || *m_sideData.wordCountGoal <= 0 || count <= 0
        || m_sideData.wordCountUnits != wordCountUnits)
        return;
    const int goal = *m_sideData.wordCountGoal;
    if (count < goal)
        return;
    const int reached = goal * (count / goal);
    std::optional<int> largest;
    for (const Milestone& milestone : m_sideData.milestones) {
        if (milestone.units == milestoneUnits && (!largest || milestone.count > *largest))
            largest = milestone.count;
    }
    if (largest && *largest >= reached)
        return;

    Milestone milestone;
    milestone.date = QDateTime::currentDateTime();
    milestone.filename = filePath().isEmpty() ? QStringLiteral("Untitled") : QFileInfo(filePath()).fileName();
    milestone.count = reached;
    milestone.goal = goal;
    milestone.units = milestoneUnits;
    m_sideData.milestones.append(milestone);
    if (const DocumentServices::MilestoneRecorder recorder = DocumentServices::milestoneRecorder())
        recorder(milestone);
    updateChangeCount(ChangeType::Done);
}

// --- copying, clearing, conversion -------------------------------------------------------------

void Document::copyPropertiesFrom(const Document& other)
{
    other.takeLatestScrollPosition();
    m_sideData = other.m_sideData;
    m_viewState = other.m_viewState;
    takeModeAndStylesheetOf(other);
    setTextStorage(other.m_textStorage);
    // What the single-field setters of the observed side data would have set off.
    Q_EMIT scratchPadChanged();
    analyzeStats();
    for (int option = 0; option < 3; ++option) // synopses, line numbers, notes
        requestRebuild();
    announceHighlights();
}

void Document::takeModeAndStylesheetOf(const Document& other)
{
    setMode(other.m_mode);
    // The template type brings its own stylesheet name and mode.
    setTemplateType(other.m_templateType);
    if (m_mode != other.m_mode)
        setTemplateType(TemplateController::defaultTemplateTypeForMode(other.m_mode));
}

void Document::clearAllProperties()
{
    m_sideData = m_sideData.cleared();
    setTextStorage(std::make_shared<TextStorage>());
    Q_EMIT scratchPadChanged();
    announceHighlights();
}

void Document::announceHighlights()
{
    Q_EMIT charactersToHighlightChanged();
    requestRebuild();
}

void Document::convertToTarnwickDocument()
{
    DocumentBase* made = controller().openUntitledDocumentAndDisplay(false, nullptr);
    auto* converted = qobject_cast<Document*>(made);
    if (!converted)
        return;
    // The new document works on a copy of the text, never on this document's text storage:
    // this document is closed below, and with changes of its own it is written to its file as
    // it closes, which must take its own text and nothing the package did to the copy.
    PackageConversion::fill(*converted, *this);
    converted->setDisplayName(withoutPathExtension(displayName()) + QStringLiteral(" (converted)"));
    converted->setSuppressFileTypeReadingFromUserDefaults(true);
    converted->makeWindowControllers();
    if (converted->windowControllers().isEmpty())
        return;
    converted->showWindows();
    // The new document holds the text and has never been saved: it is asked about when it
    // closes and autosaved meanwhile. An untitled original leaves no copy behind to come back.
    converted->updateChangeCount(ChangeType::Done);
    if (filePath().isEmpty()) {
        discardAutosavedContents();
        updateChangeCount(ChangeType::Cleared);
    }
    close();
}

QString Document::prepareSavePanel()
{
    if (fileType().isEmpty() || filePath().isEmpty())
        return QString();
    m_hasIncludes = false;
    m_errorMessage.reset();
    m_pdf.reset();
    if (const DocumentServices::EventLogger logger = DocumentServices::eventLogger())
        logger(QStringLiteral("Document Save"), fileType(), m_sideData.stylesheetName, false);
    return QStringLiteral("Untitled");
}

// --- metadata blocks: writing ------------------------------------------------------------------

QString Document::scratchPadStringForType(const QString& typeName) const
{
    const QString& text = m_sideData.scratchPad.string();
    if (text.isEmpty() || isBlank(text))
        return QString();
    return MetadataBlock::wrappedContentString(typeName, Global::Strings::ScratchpadName(), text);
}

QString Document::binStringForType(const QString& typeName) const
{
    QString blocks;
    for (const QString& card : m_sideData.binnedObjects)
        blocks += MetadataBlock::wrappedContentString(typeName, Global::Strings::BinName(), card);
    return blocks;
}

QString Document::wordCountGoalForType(const QString& typeName) const
{
    if (!m_sideData.wordCountGoal)
        return QString();
    return MetadataBlock::wrappedContentString(typeName, Global::Strings::WordCountName(),
        MetadataBlock::goalContent(*m_sideData.wordCountGoal, m_sideData.wordCountUnits));
}

QString Document::wrappedCharacterHighlightingString(const QString& typeName) const
{
    if (m_sideData.charactersToHighlight.isEmpty())
        return QString();
    QString content;
    for (auto it = m_sideData.charactersToHighlight.cbegin(); it != m_sideData.charactersToHighlight.cend();
         ++it)
        content += it.key() + QStringLiteral(": ") + hexString(it.value()) + u'\n';
    return MetadataBlock::wrappedContentString(
        typeName, Global::Strings::CharacterHighlightingName(), content);
}

void Document::takeLatestScrollPosition() const
{
    if (QThread::currentThread() == thread())
        Q_EMIT const_cast<Document*>(this)->lastScrollPositionWanted();
}

QString Document::cursorPositionStringForType(const QString& typeName) const
{
    takeLatestScrollPosition();
    return MetadataBlock::wrappedContentString(typeName, Global::Strings::CursorPosition(),
        MetadataBlock::cursorContent(m_selectedRange.location, m_viewState.lastScrollPosition));
}

QString Document::documentMetadataString(const QString& typeName) const
{
    // The style follows the file being written, so that a Save As into another format uses
    // that format's comments.
    const QString path = pathBeingWritten().isEmpty() ? filePath() : pathBeingWritten();
    const QString style = MetadataBlock::styleTypeForPath(path, typeName);
    QString metadata = scratchPadStringForType(style) + binStringForType(style) + wordCountGoalForType(style);
    if (!m_sideData.charactersToHighlight.isEmpty())
        metadata += wrappedCharacterHighlightingString(style);
    if (UserDefaults::standard().boolForKey(Global::UserDefaults::saveCursorPosition()))
        metadata += cursorPositionStringForType(style);
    return metadata;
}

// --- metadata blocks: reading ------------------------------------------------------------------

QList<Range> Document::readScratchPadAndReturnRange(const QString& text)
{
    return MetadataBlock::readWrappedContentOfEveryStyle(text, Global::Strings::ScratchpadName(),
        [this](const QString& content) { setScratchPad(AttributedString(content)); });
}

QList<Range> Document::readBinAndReturnRange(const QString& text)
{
    return MetadataBlock::readWrappedContentOfEveryStyle(text, Global::Strings::BinName(),
        [this](const QString& content) { m_sideData.binnedObjects.append(content); });
}

QList<Range> Document::readWordCountGoalAndReturnRange(const QString& text)
{
    return MetadataBlock::readWrappedContentOfEveryStyle(
        text, Global::Strings::WordCountName(), [this](const QString& content) {
            Scanner scanner(content);
            setWordCountGoal(scanner.scanInt().value_or(0));
            // Any blanks and line ends before the unit are passed over.
            const qsizetype rest = scanner.scanLocation();
            qsizetype index = rest;
            static const CharacterSet skipped = CharacterSet::whitespacesAndNewlines();
            while (index < content.size() && skipped.contains(content.at(index)))
                ++index;
            const bool pages = index < content.size() && content.at(index) == u'p';
            setWordCountUnits(pages ? WordCountUnits::Pages : WordCountUnits::Words);
        });
}

QList<Range> Document::readCharacterHighlightingAndReturnRange(const QString& text)
{
    return MetadataBlock::readWrappedContentOfEveryStyle(text, Global::Strings::CharacterHighlightingName(),
        [this](const QString& content) { scanCharacterHighlightNameAndColorFromString(content); });
}

QList<Range> Document::readCursorPositionAndReturnRange(const QString& text)
{
    return MetadataBlock::readWrappedContentOfEveryStyle(text, Global::Strings::CursorPosition(),
        [this](const QString& content) { m_readCursorBlock = scanRange(content); });
}

void Document::scanCharacterHighlightNameAndColorFromString(const QString& content)
{
    static const CharacterSet lineEnds = CharacterSet::newlines();
    Scanner scanner(content);
    scanner.setCharactersToBeSkipped(CharacterSet::whitespaces());
    while (!scanner.isAtEnd()) {
        const qsizetype before = scanner.scanLocation();
        const std::optional<QString> name = scanner.scanUpToString(u":");
        scanner.scanString(u":");
        const std::optional<QString> color = scanner.scanUpToCharactersFromSet(lineEnds);
        scanner.scanCharactersFromSet(lineEnds);
        if (name && color && !name->isEmpty() && !color->isEmpty()) {
            HighlightColors colors = m_sideData.charactersToHighlight;
            colors.insert(*name, colorFromHex(*color, 1.0));
            setCharactersToHighlight(colors);
        }
        if (scanner.scanLocation() == before)
            break;
    }
}

Range Document::scanRange(const QString& content)
{
    constexpr qint64 largest = std::numeric_limits<int>::max();
    Scanner scanner(content);
    scanner.scanString(u"{");
    const qint64 location = std::clamp<qint64>(scanner.scanInteger().value_or(0), 0, largest);
    scanner.scanString(u",");
    double scroll = scanner.scanDouble().value_or(0);
    scanner.scanString(u"}");
    // The scroll position is read at single precision and truncated; a value that is not a
    // number or lies outside 0...INT_MAX is brought inside before the conversion.
    if (std::isnan(scroll))
        scroll = 0;
    scroll = std::clamp(scroll, 0.0, static_cast<double>(largest));
    const qint64 truncated
        = std::min<qint64>(static_cast<qint64>(std::trunc(static_cast<float>(scroll))), largest);
    return Range(location, truncated);
}

void Document::readContents(const QString& fileText)
{
    QString text = stringByCleaningNewlines(fileText);
    m_readCursorBlock.reset();
    if (MetadataBlock::mayHoldBlocks(text)) {
        text = MetadataBlock::removeRangesFromString(text, readScratchPadAndReturnRange(text));
        text = MetadataBlock::removeRangesFromString(text, readBinAndReturnRange(text));
        text = MetadataBlock::removeRangesFromString(text, readWordCountGoalAndReturnRange(text));
        text = MetadataBlock::removeRangesFromString(text, readCharacterHighlightingAndReturnRange(text));
        text = MetadataBlock::removeRangesFromString(text, readCursorPositionAndReturnRange(text));
    }
    if (m_textStorage) {
        m_textStorage->setString(text);
    } else {
        // What the storage would give back: it cannot keep a paragraph separator apart from the
        // line feeds that end its paragraphs.
        text.replace(QChar::ParagraphSeparator, u'\n');
        m_textWithoutStorage = text;
    }
    // The selection is set once the text it points into is in place.
    finishCursor(text.size());
}

void Document::finishCursor(qsizetype textLength)
{
    const Range found = m_readCursorBlock.value_or(m_selectedRange);
    m_readCursorBlock.reset();
    m_viewState.cursorPosition = found;
    m_viewState.lastScrollPosition = static_cast<double>(std::max<qsizetype>(0, found.length));
    // A location from a file (or a selection from before a revert) may lie beyond the text.
    const qsizetype location = std::clamp<qsizetype>(found.location, 0, textLength);
    setSelectedRange(Range(location, 0));
}

// --- document architecture ---------------------------------------------------------------------

bool Document::readZipFile(const QByteArray& data, Error* error)
{
    return TarnwickZipDocument::readArchive(*this, data, error);
}

bool Document::readFromData(const QByteArray& data, const QString& typeName, Error* error)
{
    m_sideData.binnedObjects.clear();
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(data);
    if (decoder.hasError()) {
        // Only an archive goes to the archive reader; other bytes get an error that says what
        // is wrong with them.
        if (!ZipArchiveReader::looksLikeArchive(data)) {
            Error::report(error,
                Error(errorDomain(), NotUTF8Text,
                    tr("The document could not be opened because its text is not in the UTF-8 encoding.")));
            return false;
        }
        if (!readZipFile(data, error))
            return false;
    } else {
        readContents(text);
    }
    if (typeName == u"Fountain")
        setMode(DocumentMode::fountain);
    else if (typeName == u"Markdown")
        setMode(DocumentMode::markdown);
    else
        setMode(DocumentMode::plainText);
    return true;
}

namespace {

Error unencodableText()
{
    return Error(Document::saveErrorDomain(), 0,
        Document::tr("The document could not be saved because its text cannot be encoded."));
}

// The bytes of a document's file: its text with its line ends made plain, then its metadata.
std::optional<QByteArray> encodedDocument(const QString& text, const QString& metadata, Error* error)
{
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(stringByCleaningNewlines(text) + metadata);
    if (encoder.hasError()) {
        Error::report(error, unencodableText());
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<QByteArray> Document::dataOfType(const QString& typeName, Error* error)
{
    if (!m_textStorage) {
        Error::report(error, unencodableText());
        return std::nullopt;
    }
    return encodedDocument(m_textStorage->string(), documentMetadataString(typeName), error);
}

DocumentBase::BackgroundData Document::backgroundDataOfType(const QString& typeName)
{
    if (!m_textStorage)
        return {};
    return [text = m_textStorage->snapshot(), metadata = documentMetadataString(typeName)](
               Error* error) { return encodedDocument(text.toString(), metadata, error); };
}

bool Document::revertToContentsOf(const QString& path, const QString& typeName, Error* error)
{
    const QStringList bin = m_sideData.binnedObjects;
    const std::optional<int> goal = m_sideData.wordCountGoal;
    m_sideData.binnedObjects.clear();
    setWordCountGoal(std::nullopt);
    Error failure;
    if (!DocumentBase::revertToContentsOf(path, typeName, &failure)) {
        // The read stopped before it changed the text; give back what was cleared for it.
        m_sideData.binnedObjects = bin;
        setWordCountGoal(goal);
        Error::report(error, failure);
        return false;
    }
    NotificationCenter::defaultCenter().post(NotificationName::forceDocumentReload(), this);
    return true;
}

void Document::makeWindowControllers()
{
    if (filePath().isEmpty() && !m_suppressFileTypeReadingFromUserDefaults)
        loadSavedFileType();
    analyzeStats();
    QObject* windowController = controller().makeWindowController(*this);
    if (!windowController)
        return;
    addWindowController(windowController);
    QTimer::singleShot(windowOpenedDelayMilliseconds, this, [this] {
        if (const DocumentServices::WindowOpened hook = DocumentServices::windowOpened())
            hook(*this);
    });
}

void Document::updateChangeCount(ChangeType change)
{
    if (change == ChangeType::Cleared && m_textStorage)
        m_textStorage->setModified(false);
    DocumentBase::updateChangeCount(change);
}

} // namespace tw
