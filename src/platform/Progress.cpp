/*
 * Keeps unit counts and child links under one mutex per object and computes the fraction on demand
 * instead of storing it. A changed count climbs the tree: notifyChanged emits the signal and calls
 * the parent's childChanged, which notifies in turn up to the root. Cancellation runs the other
 * way, from a progress down through its unfinished children.
 */
#include "platform/Progress.h"

#include <algorithm>

namespace tw {

// Lock order: a progress never holds its own lock while taking its parent's. A parent may read
// a child (which takes the child's lock) only after releasing its own, except in childChanged,
// which never runs with a child's lock held. So no two locks are ever held in opposite orders.

Progress::Progress(qint64 totalUnitCount)
    : m_totalUnitCount(totalUnitCount)
{
}

Progress::~Progress() = default;

std::shared_ptr<Progress> Progress::create(qint64 totalUnitCount)
{
    return std::make_shared<Progress>(totalUnitCount);
}

qint64 Progress::totalUnitCount() const
{
    std::lock_guard lock(m_mutex);
    return m_totalUnitCount;
}

void Progress::setTotalUnitCount(qint64 count)
{
    {
        std::lock_guard lock(m_mutex);
        // Setting the same value again returns here, so neither listeners nor parents are
        // notified.
        if (m_totalUnitCount == count)
            return;
        m_totalUnitCount = count;
    }
    notifyChanged();
}

qint64 Progress::completedUnitCount() const
{
    std::lock_guard lock(m_mutex);
    return m_completedUnitCount;
}

void Progress::setCompletedUnitCount(qint64 count)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_completedUnitCount == count)
            return;
        m_completedUnitCount = count;
    }
    notifyChanged();
}

double Progress::fractionCompleted() const
{
    qint64 total = 0;
    qint64 completed = 0;
    std::vector<Child> children;
    {
        std::lock_guard lock(m_mutex);
        total = m_totalUnitCount;
        completed = m_completedUnitCount;
        // The copied entries hold references, so the children stay alive while they are read below
        // without this lock.
        children = m_children;
    }
    if (total <= 0)
        return 0.0;
    double units = double(completed);
    // With a total of 10, 2 units completed and a half-done child worth 4, the result is (2 + 4 *
    // 0.5) / 10 = 0.4. The clamp keeps a child whose own counts are negative or beyond its total
    // within its share.
    for (const Child& child : children)
        units += double(child.pendingUnitCount) * std::clamp(child.progress->fractionCompleted(), 0.0, 1.0);
    return units / double(total);
}

bool Progress::isIndeterminate() const
{
    std::lock_guard lock(m_mutex);
    return m_totalUnitCount <= 0 || m_completedUnitCount < 0;
}

bool Progress::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_totalUnitCount > 0 && m_completedUnitCount >= m_totalUnitCount;
}

bool Progress::isCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

void Progress::cancel()
{
    std::vector<Child> children;
    {
        std::lock_guard lock(m_mutex);
        // The flag is never cleared, so the cancelled signal goes out at most once, and repeated
        // calls stop here.
        if (m_cancelled)
            return;
        m_cancelled = true;
        children = m_children;
    }
    Q_EMIT cancelled();
    for (const Child& child : children)
        child.progress->cancel();
}

void Progress::addChild(const std::shared_ptr<Progress>& child, qint64 pendingUnitCount)
{
    if (!child || child.get() == this)
        return;
    {
        std::lock_guard childLock(child->m_mutex);
        if (child->m_hasParent)
            return;
        // Nothing resets this mark, so a child can be added only once, even after its parent has
        // released it.
        child->m_hasParent = true;
        // This is empty unless a shared_ptr owns the parent, and then the child's changes would
        // not climb any further.
        child->m_parent = weak_from_this();
    }
    const bool childFinished = child->isFinished();
    bool parentCancelled = false;
    {
        std::lock_guard lock(m_mutex);
        parentCancelled = m_cancelled;
        if (childFinished)
            m_completedUnitCount += pendingUnitCount;
        else
            m_children.push_back(Child { child, pendingUnitCount });
    }
    // A parent that is already cancelled returns early from cancel() and would not reach this
    // child later. The call waits until the lock is released because it emits a signal.
    if (parentCancelled)
        child->cancel();
    notifyChanged();
}

void Progress::childChanged(const Progress* child)
{
    const bool childFinished = child->isFinished();
    {
        std::lock_guard lock(m_mutex);
        if (childFinished) {
            const auto it = std::find_if(m_children.begin(), m_children.end(),
                [child](const Child& entry) { return entry.progress.get() == child; });
            // A finished child that changes again is no longer in the list, so its pending units
            // are not added twice.
            if (it != m_children.end()) {
                m_completedUnitCount += it->pendingUnitCount;
                m_children.erase(it);
            }
        }
    }
    notifyChanged();
}

void Progress::notifyChanged()
{
    // The parent may release its reference to this child while handling the change.
    const std::shared_ptr<Progress> keepAlive = weak_from_this().lock();
    // Callers must have released m_mutex, since fractionCompleted() locks it again and std::mutex
    // is not recursive.
    Q_EMIT fractionCompletedChanged(fractionCompleted());
    std::shared_ptr<Progress> parent;
    {
        std::lock_guard lock(m_mutex);
        parent = m_parent.lock();
    }
    if (parent)
        parent->childChanged(this);
}

} // namespace tw
