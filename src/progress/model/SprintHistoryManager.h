#pragma once

#include "documents/SprintRecord.h"
#include "platform/OperationQueue.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tw {

class Document;

// The user's writing-sprint history: every sprint that ran to its end, kept in
// "<folder>/dodarizorizs.txt" (the shared instance: <Application Support>/DodarIzoriz), one
// record line each. The list and the file only grow.
//
// Reading: an older history file, "DodarIzoriz Histroy.txt", is taken over: its records and those
// of the current file are merged (a record both hold counts once), the older file removed and the
// merged history written under the current name. Lines that do not read as records (a date
// written under another region format) are kept and written back, ahead of the records.
//
// addSprint counts the words of both text lists on a background queue; the record is then added
// on the main thread: appended to `sprints`, sent as a usage event, saved, and appended to every
// open document's list, in that order. sprints() and the rest are main-thread reads.
// addPendingSprintsNow() does the same at once for the quit, after which no event loop runs.
class SprintHistoryManager : public QObject {
    Q_OBJECT

public:
    struct Constants {
        static QString filename() { return QStringLiteral("dodarizorizs.txt"); }
        static QString legacyFilename() { return QStringLiteral("DodarIzoriz Histroy.txt"); }
    };

    // Where a new record goes besides the file; defaults: the documents' usage-event hook and the
    // Document objects of the shared document controller.
    using EventLogger = std::function<void(
        const QString& name, const QString& detail1, const QString& detail2, bool onlyOnce)>;
    using OpenDocuments = std::function<QList<Document*>()>;

    static SprintHistoryManager& sharedManager();

    explicit SprintHistoryManager(QString folder, QObject* parent = nullptr);
    ~SprintHistoryManager() override;

    void setEventLogger(EventLogger logger) { m_eventLogger = std::move(logger); }
    void setOpenDocuments(OpenDocuments documents) { m_openDocuments = std::move(documents); }

    const QList<SprintRecord>& sprints() const { return m_sprints; }
    // Newest first (by date).
    QList<SprintRecord> sortedSprints() const;
    // The first recentSprintsCount() of sortedSprints().
    QList<SprintRecord> recentSprints() const;
    int recentSprintsCount() const { return m_recentSprintsCount; }
    const QStringList& unreadLines() const { return m_unreadLines; }

    // Returns at once; see the class comment. `duration` is in seconds.
    void addSprint(const QDateTime& date, double duration, const QStringList& startingStrings,
        const QStringList& endingStrings);

    // Waits for the word counts of every sprint handed to addSprint and not yet added, and adds
    // each now, in the order handed over. Main thread; the quit calls it, as the added step of
    // addSprint runs on the event loop.
    void addPendingSprintsNow();

    // Every text followed by one blank; empty for no texts.
    static QString mergedStrings(const QStringList& strings);

    // The history folder, created when missing; empty when it cannot be had.
    QString sprintFolderURL() const;
    void saveToDisk();

Q_SIGNALS:
    // A finished sprint's record was added (after it was saved and handed to the documents).
    void sprintAdded(const SprintRecord& record);

private:
    struct FileContents {
        QList<SprintRecord> records;
        QStringList unreadLines;
    };

    // A sprint handed over whose record is not added yet.
    struct PendingSprint;

    std::optional<FileContents> readFile(const QString& filename) const;
    void readFromDisk();
    void completeSprint(const SprintRecord& record);
    void completePending(const std::shared_ptr<PendingSprint>& pending);

    QString m_folder;
    QList<SprintRecord> m_sprints;
    QStringList m_unreadLines;
    int m_recentSprintsCount = 5;
    EventLogger m_eventLogger;
    OpenDocuments m_openDocuments;
    QList<std::shared_ptr<PendingSprint>> m_pending;
    OperationQueue m_backgroundQueue;
};

} // namespace tw
