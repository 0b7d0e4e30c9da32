#pragma once

#include "Parsers/TWDOutlineObject.h"
#include "platform/Range.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tw {

class TWDScriptOutliner;

// The outline of a text that is edited a little at a time: it keeps the matches of the last scan
// and, after an edit, re-reads only the lines the edit touched and the lines whose comment state
// ("/*" ... "*/") the edit changed, shifting every other match. The result equals a full scan by
// TWDScriptOutliner with the same flags and selection, items, levels, active item and
// selectedItemIndex alike.
//
// An edit is described by what it left alone: the new text shares its first `prefix` characters
// and its last `suffix` characters with the text of the previous update. Over-stating the change
// (smaller prefix or suffix) costs time only; a change outside [prefix, size - suffix) would go
// unseen, so callers that cannot vouch for their edit report pass fullChange().
//
// Not thread-safe; one thread at a time.
class IncrementalOutline {
public:
    // Reads `length` characters at `position` of the text being outlined (clamped by the caller
    // to the text).
    using TextReader = std::function<QString(qsizetype position, qsizetype length)>;

    struct Change {
        qsizetype prefix = 0;
        qsizetype suffix = 0;
        bool full = true;
    };
    static Change fullChange() { return {}; }
    static Change unchangedOutside(qsizetype prefix, qsizetype suffix) { return { prefix, suffix, false }; }

    struct Result {
        QList<TWDOutlineObject> items;
        quint64 selectedItemIndex = 0;
    };

    IncrementalOutline();
    ~IncrementalOutline();
    IncrementalOutline(const IncrementalOutline&) = delete;
    IncrementalOutline& operator=(const IncrementalOutline&) = delete;

    // Outlines the text of `size` characters read through `read`, as a fresh outliner configured
    // like `flags` (its mark-up and show flags and its selected range) would. A change of the
    // flags (the selection aside) rescans the whole text.
    Result update(qsizetype size, const TextReader& read, Change change, const TWDScriptOutliner& flags);

    // The characters the last update read again (for tests and diagnostics).
    qsizetype charactersRescanned() const { return m_rescanned; }

private:
    struct Hit {
        qsizetype location = 0;
        qsizetype length = 0;
        std::optional<TWDOutlineObject> item;
    };
    struct Interval {
        qsizetype start = 0;
        qsizetype end = 0;
    };

    void rescan(const std::vector<Interval>& regions, const TextReader& read, qsizetype size,
        const TWDScriptOutliner& outliner);
    std::vector<Interval> hiddenStretches(qsizetype size) const;

    bool m_valid = false;
    QString m_flagsKey;
    qsizetype m_size = 0;
    // Where "/*" and "*/" start, ascending; they may overlap ("/*/").
    std::vector<qsizetype> m_opens;
    std::vector<qsizetype> m_closes;
    // The commented-out stretches of the last text, ascending.
    std::vector<Interval> m_hidden;
    // Every match of the last text, ascending.
    std::vector<Hit> m_hits;
    qsizetype m_rescanned = 0;
};

} // namespace tw
