#include "text/model/SpellingState.h"

#include "platform/MainQueue.h"
#include "platform/Operation.h"
#include "text/model/SpellChecker.h"

#include <algorithm>

namespace tw {

SpellingState::SpellingState(std::function<std::shared_ptr<SpellChecker>()> checker, QObject* parent)
    : QObject(parent)
    , m_makeChecker(std::move(checker))
{
    m_queue.setMaxConcurrentOperationCount(1);
}

SpellingState::~SpellingState()
{
    *m_alive = false;
    m_queue.cancelAllOperations();
    m_queue.waitUntilAllOperationsAreFinished();
}

void SpellingState::setEnabled(bool enabled, const QString& text)
{
    m_enabled = enabled;
    if (enabled) {
        checkWholeText(text);
        return;
    }
    m_queue.cancelAllOperations();
    ++m_generation;
    m_passRunning = false;
    m_editsSinceSnapshot.clear();
    m_ranges.clear();
    Q_EMIT misspellingsChanged();
}

void SpellingState::checkWholeText(const QString& text)
{
    if (!m_enabled || (!m_checker && !m_makeChecker))
        return;
    m_queue.cancelAllOperations();
    const quint64 generation = ++m_generation;
    m_passRunning = true;
    m_editsSinceSnapshot.clear();
    const std::shared_ptr<SpellChecker> known = m_checker;
    const auto make = m_makeChecker;
    const std::weak_ptr<bool> alive = m_alive;
    SpellingState* self = this;
    m_queue.addOperation(
        Operation::create([known, make, text, generation, alive, self](Operation& operation) {
            const std::shared_ptr<SpellChecker> checker = known ? known : make();
            std::vector<Range> found;
            if (!checker)
                return;
            // Paragraph by paragraph, so a cancelled pass stops soon.
            qsizetype start = 0;
            while (start < text.size()) {
                if (operation.isCancelled())
                    return;
                qsizetype end = text.indexOf(u'\n', start);
                if (end < 0)
                    end = text.size();
                for (const Range& word : checker->misspelledRanges(text, Range(start, end - start)))
                    found.push_back(word);
                start = end + 1;
            }
            MainQueue::post([alive, self, generation, checker, found = std::move(found)]() mutable {
                if (alive.lock())
                    self->takePassResult(generation, std::move(found), checker);
            });
        }));
}

void SpellingState::takePassResult(
    quint64 generation, std::vector<Range> ranges, std::shared_ptr<SpellChecker> checker)
{
    if (!m_checker)
        m_checker = std::move(checker);
    if (generation != m_generation || !m_enabled)
        return;
    m_passRunning = false;
    // Bring the snapshot's result up to the current text: move it past every later edit, then
    // take the paragraphs those edits re-checked from what was found then.
    for (const Edit& edit : m_editsSinceSnapshot)
        shift(ranges, edit.oldRange, edit.delta);
    for (const Edit& edit : m_editsSinceSnapshot) {
        QList<Range> current;
        if (edit.unchecked) {
            if (m_text && m_checker)
                current = m_checker->misspelledRanges(m_text(), edit.checked);
        } else {
            for (const Range& range : m_ranges) {
                if (edit.checked.contains(range))
                    current.append(range);
            }
        }
        replaceInside(ranges, edit.checked, current);
    }
    m_editsSinceSnapshot.clear();
    m_ranges = std::move(ranges);
    Q_EMIT misspellingsChanged();
}

namespace {

// The ranges that touch `area` (ending at or after its start and starting at or before its end):
// one stretch of a list sorted by location whose ranges do not overlap.
std::pair<std::vector<Range>::iterator, std::vector<Range>::iterator> touching(
    std::vector<Range>& ranges, Range area)
{
    const auto first = std::lower_bound(ranges.begin(), ranges.end(), area.location,
        [](const Range& range, qsizetype location) { return range.end() < location; });
    const auto last = std::upper_bound(first, ranges.end(), area.end(),
        [](qsizetype end, const Range& range) { return end < range.location; });
    return { first, last };
}

} // namespace

void SpellingState::shift(std::vector<Range>& ranges, Range oldRange, qsizetype delta)
{
    // Ranges touching the edit are dropped (the edit's paragraph is checked again); those after
    // it move with it. Nothing before the edit is touched: a key in a long text moves no more
    // than the ranges after it.
    const auto [first, last] = touching(ranges, oldRange);
    for (auto it = last; it != ranges.end(); ++it)
        it->location += delta;
    ranges.erase(first, last);
}

Range SpellingState::paragraphAround(const QString& text, Range range)
{
    const qsizetype from = range.location > 0 ? text.lastIndexOf(u'\n', range.location - 1) + 1 : 0;
    qsizetype to = text.indexOf(u'\n', std::min(range.end(), text.size()));
    if (to < 0)
        to = text.size();
    return Range(from, to - from);
}

void SpellingState::replaceInside(std::vector<Range>& ranges, Range area, const QList<Range>& found) const
{
    QList<Range> sorted = found;
    std::sort(
        sorted.begin(), sorted.end(), [](const Range& a, const Range& b) { return a.location < b.location; });
    const auto [first, last] = touching(ranges, area);
    ranges.insert(ranges.erase(first, last), sorted.begin(), sorted.end());
}

void SpellingState::textDidChange(const QString& text, Range editedRange, qsizetype delta)
{
    if (!m_enabled)
        return;
    const Range oldRange(editedRange.location, editedRange.length - delta);
    shift(m_ranges, oldRange, delta);
    const Range paragraph = paragraphAround(text, editedRange);
    if (m_checker && editedRange.length > largeEditLength) {
        // A change over many paragraphs at once (a Replace All) is checked off the main thread:
        // its old underlines go now, the new ones come with a whole-text pass.
        replaceInside(m_ranges, paragraph, {});
        Q_EMIT misspellingsChangedIn(paragraph);
        checkWholeText(text);
        return;
    }
    // What a key typed changes is checked again: in a long paragraph, not the whole of it.
    const Range checked = m_checker && editedRange.length == delta
        ? SpellChecker::rangeChangedByTyping(text, editedRange, paragraph)
        : paragraph;
    if (m_checker)
        replaceInside(m_ranges, checked, m_checker->misspelledRanges(text, checked));
    if (m_passRunning) {
        for (Edit& edit : m_editsSinceSnapshot) {
            // Earlier checked paragraphs move with this edit too.
            if (edit.checked.location > oldRange.end())
                edit.checked.location += delta;
        }
        m_editsSinceSnapshot.push_back({ oldRange, delta, checked, !m_checker });
    }
    Q_EMIT misspellingsChangedIn(paragraph);
}

QList<Range> SpellingState::misspelledRanges(Range range) const
{
    QList<Range> result;
    const auto first = std::lower_bound(m_ranges.begin(), m_ranges.end(), range.location,
        [](const Range& item, qsizetype location) { return item.end() <= location; });
    for (auto it = first; it != m_ranges.end() && it->location < range.end(); ++it)
        result.append(*it);
    return result;
}

} // namespace tw
