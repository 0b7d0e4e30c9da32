#pragma once

#include <QObject>
#include <QtGlobal>

#include <memory>
#include <mutex>
#include <vector>

namespace tw {

// The progress of one piece of work, measured in units, optionally built from child progresses.
//
// A child added with a pending unit count contributes that many of the parent's units in
// proportion to its own fraction completed; once the child finishes (its completed count reaches
// a positive total) its pending units move into the parent's completed count and the child is
// released. Cancelling a progress cancels its children, and a child added to a cancelled parent
// is cancelled at once.
//
// Ownership: progresses live in std::shared_ptr (use create()); a parent holds its unfinished
// children strongly, a child holds its parent weakly, so a finished build never keeps its
// document's progress alive.
//
// Threading: every member may be called from any thread. Signals are emitted on the thread that
// made the change, never while an internal lock is held; connect with the default connection
// type and receivers living on the main thread get them queued.
class Progress : public QObject, public std::enable_shared_from_this<Progress> {
    Q_OBJECT

public:
    explicit Progress(qint64 totalUnitCount = -1);
    ~Progress() override;

    static std::shared_ptr<Progress> create(qint64 totalUnitCount = -1);

    qint64 totalUnitCount() const;
    void setTotalUnitCount(qint64 count);
    qint64 completedUnitCount() const;
    void setCompletedUnitCount(qint64 count);

    // Completed units plus the weighted share of the unfinished children, divided by the total.
    // 0 while the total is not positive. A child contributes at most its pending units.
    double fractionCompleted() const;

    // No positive total, or a negative completed count: the amount of work is unknown.
    bool isIndeterminate() const;
    // The completed count has reached a positive total.
    bool isFinished() const;

    bool isCancelled() const;
    void cancel();

    // Adds `child` contributing `pendingUnitCount` of this progress's units. A child that already
    // has a parent, or is this progress, is ignored. An already finished child counts at once.
    void addChild(const std::shared_ptr<Progress>& child, qint64 pendingUnitCount);

Q_SIGNALS:
    // Emitted whenever the fraction completed may have changed (own units, totals or a child's).
    void fractionCompletedChanged(double fraction);
    void cancelled();

private:
    struct Child {
        std::shared_ptr<Progress> progress;
        qint64 pendingUnitCount = 0;
    };

    void childChanged(const Progress* child);
    void notifyChanged();

    mutable std::mutex m_mutex;
    qint64 m_totalUnitCount = -1;
    qint64 m_completedUnitCount = 0;
    bool m_cancelled = false;
    bool m_hasParent = false;
    std::weak_ptr<Progress> m_parent;
    // A std::vector, not an implicitly shared QList: copies read outside the lock must own
    // their references.
    std::vector<Child> m_children;
};

} // namespace tw
