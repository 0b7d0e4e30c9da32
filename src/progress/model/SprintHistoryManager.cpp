/*
 * Keeps finished sprints in memory and in a text file, and adds new ones in two stages.
 * addSprint() queues two word counts and lists the sprint as pending; the count that finishes last
 * posts completePending() to the main thread, which takes the difference and passes the record to
 * completeSprint(). The pending list is what keeps a record from being added twice: the posted
 * step and addPendingSprintsNow() both go through it, and whichever removes the entry first adds
 * the record. The file is read once, in the constructor.
 */
#include "progress/model/SprintHistoryManager.h"

#include "documents/Document.h"
#include "documents/DocumentServices.h"
#include "platform/DocumentController.h"
#include "platform/MainQueue.h"
#include "platform/Paths.h"
#include "progress/model/RecordFile.h"
#include "progress/model/WordCountOperation.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tw {

SprintHistoryManager& SprintHistoryManager::sharedManager()
{
    static SprintHistoryManager* instance // lives as long as the process
        = new SprintHistoryManager(Paths::applicationSupport() + QStringLiteral("/DodarIzoriz"));
    return *instance;
}

SprintHistoryManager::SprintHistoryManager(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_eventLogger([](const QString& name, const QString& detail1, const QString& detail2, bool onlyOnce) {
        // The hook is looked up at each event, so a logger installed after this object was made is
        // still used.
        if (const DocumentServices::EventLogger logger = DocumentServices::eventLogger())
            logger(name, detail1, detail2, onlyOnce);
    })
    , m_openDocuments([] {
        QList<Document*> documents;
        for (DocumentBase* document : DocumentController::shared().documents()) {
            if (auto* ours = qobject_cast<Document*>(document))
                documents.append(ours);
        }
        return documents;
    })
{
    m_backgroundQueue.setMaxConcurrentOperationCount(OperationQueue::DefaultMaxConcurrentOperationCount);
    readFromDisk();
}

SprintHistoryManager::~SprintHistoryManager()
{
    // Cancelling first shortens the wait, and waiting makes sure that no count is still running
    // when the members are destroyed.
    m_backgroundQueue.cancelAllOperations();
    m_backgroundQueue.waitUntilAllOperationsAreFinished();
}

QList<SprintRecord> SprintHistoryManager::sortedSprints() const
{
    QList<SprintRecord> sorted = m_sprints;
    // The sort is stable, so records with the same date keep the order in which they were added.
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const SprintRecord& a, const SprintRecord& b) { return a.date > b.date; });
    return sorted;
}

QList<SprintRecord> SprintHistoryManager::recentSprints() const
{
    // mid() accepts a list shorter than the count and then returns all of it.
    return sortedSprints().mid(0, m_recentSprintsCount);
}

QString SprintHistoryManager::mergedStrings(const QStringList& strings)
{
    QString merged;
    for (const QString& string : strings)
        merged += string + u' ';
    return merged;
}

QString SprintHistoryManager::sprintFolderURL() const
{
    return RecordFile::ensureFolder(m_folder).value_or(QString());
}

std::optional<SprintHistoryManager::FileContents> SprintHistoryManager::readFile(
    const QString& filename) const
{
    const QString folder = sprintFolderURL();
    if (folder.isEmpty())
        return std::nullopt;
    const QString path = folder + u'/' + filename;
    // A missing file gives none, while an existing empty one gives empty lists. readFromDisk()
    // uses the difference to tell whether there is an older file to take over.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const std::optional<QStringList> lines = RecordFile::readLines(path);
    if (!lines)
        return std::nullopt;
    FileContents contents;
    for (const QString& line : *lines) {
        // Blank lines are dropped here; other lines that do not parse are kept for the next save.
        if (std::optional<SprintRecord> record = SprintRecord::fromTabDelimitedLine(line))
            contents.records.append(*record);
        else if (!line.isEmpty())
            contents.unreadLines.append(line);
    }
    return contents;
}

void SprintHistoryManager::readFromDisk()
{
    const std::optional<FileContents> legacy = readFile(Constants::legacyFilename());
    const std::optional<FileContents> current = readFile(Constants::filename());
    if (legacy) {
        m_sprints = legacy->records;
        m_unreadLines = legacy->unreadLines;
    }
    if (current) {
        // Both files: the current one may hold sprints recorded after the older file was
        // written; keep them, once.
        for (const SprintRecord& record : current->records) {
            // Duplicates are looked for only after an older file was read. With the current file
            // alone, two identical records both stay.
            if (!legacy || !m_sprints.contains(record))
                m_sprints.append(record);
        }
        for (const QString& line : current->unreadLines) {
            if (!legacy || !m_unreadLines.contains(line))
                m_unreadLines.append(line);
        }
    }
    if (legacy && QFile::remove(sprintFolderURL() + u'/' + Constants::legacyFilename()))
        saveToDisk();
}

void SprintHistoryManager::saveToDisk()
{
    const QString folder = sprintFolderURL();
    if (folder.isEmpty())
        return;
    QStringList lines = m_unreadLines;
    for (const SprintRecord& record : m_sprints)
        lines.append(record.toTabDelimitedString());
    RecordFile::writeLines(folder + u'/' + Constants::filename(), lines); // a failed write keeps the old file
}

// Holds what the record needs until both counts are done. The pending list and the completion
// callbacks share it, so it lives on until the last of them lets go.
struct SprintHistoryManager::PendingSprint {
    QDateTime date;
    double duration = 0;
    std::shared_ptr<WordCountOperation> start;
    std::shared_ptr<WordCountOperation> end;
};

void SprintHistoryManager::addSprint(const QDateTime& date, double duration,
    const QStringList& startingStrings, const QStringList& endingStrings)
{
    auto pending = std::make_shared<PendingSprint>(
        PendingSprint { date, duration, WordCountOperation::create(mergedStrings(startingStrings)),
            WordCountOperation::create(mergedStrings(endingStrings)) });
    // This entry is the sprint's claim to be added; completePending() ignores a sprint that is no
    // longer listed.
    m_pending.append(pending);
    // Whichever count finishes last hands the record to the main thread. The callbacks hold both
    // operations; each callback is released once it ran, which ends the cycle.
    auto remaining = std::make_shared<std::atomic<int>>(2);
    // Tested only in the block posted to the main thread, not on the worker that finishes a count.
    const QPointer<SprintHistoryManager> self(this);
    auto finish = [remaining, self, pending] {
        // fetch_sub returns the value before the subtraction: the first count to finish sees 2 and
        // leaves, the second sees 1 and posts.
        if (remaining->fetch_sub(1) != 1)
            return;
        MainQueue::post([self, pending] {
            if (self)
                self->completePending(pending);
        });
    };
    // Both callbacks are set before either operation is queued; a count that finished without its
    // callback would leave the counter short and the record would not be posted.
    pending->start->setCompletionBlock(finish);
    pending->end->setCompletionBlock(finish);
    m_backgroundQueue.addOperation(pending->start);
    m_backgroundQueue.addOperation(pending->end);
}

void SprintHistoryManager::completePending(const std::shared_ptr<PendingSprint>& pending)
{
    // Added already when the quit came first.
    if (!m_pending.removeOne(pending))
        return;
    // The difference needs both totals, so a sprint with a cancelled count is dropped without a
    // record. Its pending entry is already gone by now.
    if (pending->start->isCancelled() || pending->end->isCancelled())
        return;
    // The result is the net change: 1200 words at the start and 1450 at the end give 250, and a
    // text that got shorter gives a negative number.
    completeSprint(SprintRecord {
        pending->date, pending->duration, pending->end->wordCount() - pending->start->wordCount() });
}

void SprintHistoryManager::addPendingSprintsNow()
{
    // completePending() removes the entry even when a count was cancelled, so the loop always
    // moves on. Blocks these counts have posted to the main thread find no entry later and do
    // nothing.
    while (!m_pending.isEmpty()) {
        const std::shared_ptr<PendingSprint> pending = m_pending.constFirst();
        pending->start->waitUntilFinished();
        pending->end->waitUntilFinished();
        completePending(pending);
    }
}

void SprintHistoryManager::completeSprint(const SprintRecord& record)
{
    m_sprints.append(record);
    // Converting NaN or infinity to an integer is undefined, so such a duration is reported as 0
    // minutes; 1499 s is reported as 24.
    const auto minutes
        = static_cast<qlonglong>(std::isfinite(record.duration) ? std::trunc(record.duration / 60) : 0);
    if (m_eventLogger) {
        m_eventLogger(QStringLiteral("Dodarizoriz Complete"),
            QString::number(minutes) + QStringLiteral(" min"),
            QString::number(record.wordCount) + QStringLiteral(" words"), false);
    }
    saveToDisk();
    if (m_openDocuments) {
        for (Document* document : m_openDocuments()) {
            // Every open document gets the record, whichever text was being written; the list is
            // copied, extended and set back as a whole.
            QList<SprintRecord> sprints = document->sprints();
            sprints.append(record);
            document->setSprints(sprints);
        }
    }
    Q_EMIT sprintAdded(record);
}

} // namespace tw
