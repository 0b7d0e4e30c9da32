#include "sideboard/model/IncrementalOutline.h"

#include "Parsers/TWDScriptOutliner.h"

#include <algorithm>

namespace tw {

namespace {

constexpr qsizetype readStep = 1024;

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Where the line holding `position` starts: just past the last line end before it.
qsizetype lineStart(const IncrementalOutline::TextReader& read, qsizetype position)
{
    qsizetype end = position;
    while (end > 0) {
        const qsizetype step = std::min(end, readStep);
        const QString window = read(end - step, step);
        for (qsizetype i = window.size() - 1; i >= 0; --i) {
            if (isLineEnd(window.at(i)))
                return end - step + i + 1;
        }
        end -= step;
    }
    return 0;
}

// Where the line holding `position` ends: just past the first line end at or after it.
qsizetype lineEnd(const IncrementalOutline::TextReader& read, qsizetype position, qsizetype size)
{
    qsizetype start = position;
    while (start < size) {
        const qsizetype step = std::min(size - start, readStep);
        const QString window = read(start, step);
        for (qsizetype i = 0; i < window.size(); ++i) {
            if (isLineEnd(window.at(i)))
                return start + i + 1;
        }
        start += step;
    }
    return size;
}

QString flagsKey(const TWDScriptOutliner& flags)
{
    QString key;
    for (bool flag : { flags.stripMarkup, flags.showSectionHeaders, flags.showSceneHeaders,
             flags.showSynopses, flags.showNotes, flags.showIncludedFiles, flags.showLinks,
             flags.showReferenceLinks, flags.showImages })
        key += flag ? u'1' : u'0';
    return key;
}

// Removes the marker starts that lay in [from, to) of the old text, moves those at or after `to`
// by `delta`, and puts in `found` (ascending, all in [from, to + delta)).
void patchMarkers(std::vector<qsizetype>& markers, qsizetype from, qsizetype to, qsizetype delta,
    const std::vector<qsizetype>& found)
{
    const auto first = std::lower_bound(markers.begin(), markers.end(), from);
    const auto last = std::lower_bound(first, markers.end(), to);
    for (auto it = last; it != markers.end(); ++it)
        *it += delta;
    const auto at = markers.erase(first, last);
    markers.insert(at, found.begin(), found.end());
}

} // namespace

IncrementalOutline::IncrementalOutline() = default;
IncrementalOutline::~IncrementalOutline() = default;

std::vector<IncrementalOutline::Interval> IncrementalOutline::hiddenStretches(qsizetype size) const
{
    // As the full scan pairs them: the first "/*" from the offset, then the first "*/" that
    // starts at least two characters after it; an unpaired "/*" hides nothing.
    std::vector<Interval> hidden;
    qsizetype offset = 0;
    while (offset < size) {
        const auto open = std::lower_bound(m_opens.begin(), m_opens.end(), offset);
        if (open == m_opens.end())
            break;
        const auto close = std::lower_bound(m_closes.begin(), m_closes.end(), *open + 2);
        if (close == m_closes.end())
            break;
        hidden.push_back({ *open, *close + 2 });
        offset = *close + 2;
    }
    return hidden;
}

IncrementalOutline::Result IncrementalOutline::update(
    qsizetype size, const TextReader& read, Change change, const TWDScriptOutliner& flags)
{
    m_rescanned = 0;
    const QString key = flagsKey(flags);
    const bool full = !m_valid || change.full || key != m_flagsKey;
    m_flagsKey = key;
    m_valid = true;

    std::vector<Interval> regions;
    if (full) {
        const QString text = read(0, size);
        m_opens.clear();
        m_closes.clear();
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text.at(i) == u'/' && text.at(i + 1) == u'*')
                m_opens.push_back(i);
            else if (text.at(i) == u'*' && text.at(i + 1) == u'/')
                m_closes.push_back(i);
        }
        m_hits.clear();
        m_hidden = hiddenStretches(size);
        m_size = size;
        if (size > 0)
            regions.push_back({ 0, size });
        rescan(
            regions, [&text](qsizetype position, qsizetype length) { return text.mid(position, length); },
            size, flags);
    } else {
        const qsizetype shared = std::min(m_size, size);
        const qsizetype prefix = std::clamp<qsizetype>(change.prefix, 0, shared);
        const qsizetype suffix = std::clamp<qsizetype>(change.suffix, 0, shared - prefix);
        const qsizetype oldEnd = m_size - suffix;
        const qsizetype newEnd = size - suffix;
        const qsizetype delta = size - m_size;

        // Markers that touch a changed character, or straddle the edit, are found again.
        const qsizetype markerFrom = std::max<qsizetype>(0, prefix - 1);
        std::vector<qsizetype> opens;
        std::vector<qsizetype> closes;
        {
            const qsizetype windowEnd = std::min(size, newEnd + 1);
            const QString window = read(markerFrom, windowEnd - markerFrom);
            for (qsizetype i = 0; i + 1 < window.size() && markerFrom + i < newEnd; ++i) {
                if (window.at(i) == u'/' && window.at(i + 1) == u'*')
                    opens.push_back(markerFrom + i);
                else if (window.at(i) == u'*' && window.at(i + 1) == u'/')
                    closes.push_back(markerFrom + i);
            }
        }
        patchMarkers(m_opens, markerFrom, oldEnd, delta, opens);
        patchMarkers(m_closes, markerFrom, oldEnd, delta, closes);

        // The old comments in new positions (an edge inside the edit goes to its start), against
        // the new ones: wherever the two disagree, lines changed their visibility.
        const auto moved = [&](qsizetype position) {
            return position <= prefix ? position : position >= oldEnd ? position + delta : prefix;
        };
        std::vector<std::pair<qsizetype, int>> edges;
        for (const Interval& stretch : m_hidden) {
            edges.push_back({ moved(stretch.start), 1 });
            edges.push_back({ moved(stretch.end), -1 });
        }
        m_hidden = hiddenStretches(size);
        for (const Interval& stretch : m_hidden) {
            edges.push_back({ stretch.start, 2 });
            edges.push_back({ stretch.end, -2 });
        }
        std::sort(edges.begin(), edges.end());
        int oldDepth = 0;
        int newDepth = 0;
        bool differing = false;
        qsizetype differsFrom = 0;
        for (std::size_t i = 0; i < edges.size();) {
            const qsizetype position = edges[i].first;
            for (; i < edges.size() && edges[i].first == position; ++i) {
                if (edges[i].second == 1 || edges[i].second == -1)
                    oldDepth += edges[i].second;
                else
                    newDepth += edges[i].second / 2;
            }
            const bool differs = (oldDepth > 0) != (newDepth > 0);
            if (differs && !differing)
                differsFrom = position;
            else if (!differs && differing)
                regions.push_back({ differsFrom, position });
            differing = differs;
        }
        regions.push_back({ prefix, newEnd });

        // Whole lines: a match never leaves its line, so a line scanned again gives all of its
        // matches and the lines around it keep theirs.
        for (Interval& region : regions) {
            region.start = lineStart(read, region.start);
            region.end = lineEnd(read, std::max(region.start, region.end), size);
        }
        std::sort(regions.begin(), regions.end(),
            [](const Interval& a, const Interval& b) { return a.start < b.start; });
        std::vector<Interval> merged;
        for (const Interval& region : regions) {
            if (!merged.empty() && region.start <= merged.back().end)
                merged.back().end = std::max(merged.back().end, region.end);
            else
                merged.push_back(region);
        }
        regions = std::move(merged);

        // The matches of the old text in new positions; those inside the edit are gone.
        auto keep = m_hits.begin();
        for (auto it = m_hits.begin(); it != m_hits.end(); ++it) {
            if (it->location >= prefix && it->location < oldEnd)
                continue;
            if (it->location >= oldEnd)
                it->location += delta;
            if (keep != it)
                *keep = std::move(*it);
            ++keep;
        }
        m_hits.erase(keep, m_hits.end());
        m_size = size;
        rescan(regions, read, size, flags);
    }

    Result result;
    const Range selection = flags.selectedRange();
    result.items.reserve(qsizetype(m_hits.size()));
    for (const Hit& hit : m_hits) {
        if (!selection.isNotFound() && selection.end() >= hit.location)
            result.selectedItemIndex = quint64(result.items.size());
        if (hit.item) {
            result.items.append(*hit.item);
            result.items.last().range = Range(hit.location, hit.length);
        }
    }
    TWDScriptOutliner::assignLevels(result.items);
    if (!selection.isNotFound() && result.selectedItemIndex < quint64(result.items.size()))
        result.items[qsizetype(result.selectedItemIndex)].active = true;
    return result;
}

void IncrementalOutline::rescan(const std::vector<Interval>& regions, const TextReader& read, qsizetype size,
    const TWDScriptOutliner& outliner)
{
    std::vector<Hit> found;
    for (const Interval& region : regions) {
        // The region without its commented-out stretches; each piece is scanned on its own, as
        // the full scan scans the text between comments.
        qsizetype at = region.start;
        auto hidden = std::lower_bound(m_hidden.begin(), m_hidden.end(), region.start,
            [](const Interval& stretch, qsizetype position) { return stretch.end <= position; });
        while (at < region.end) {
            qsizetype pieceEnd = region.end;
            if (hidden != m_hidden.end() && hidden->start < region.end) {
                if (hidden->start <= at) {
                    at = std::max(at, hidden->end);
                    ++hidden;
                    continue;
                }
                pieceEnd = hidden->start;
            }
            pieceEnd = std::min(pieceEnd, size);
            if (pieceEnd > at) {
                const QString piece = read(at, pieceEnd - at);
                m_rescanned += piece.size();
                outliner.enumerateMatches(
                    piece, at, [&found](Range range, std::optional<TWDOutlineObject> item) {
                        found.push_back({ range.location, range.length, std::move(item) });
                    });
            }
            at = pieceEnd;
        }
    }

    // Every old match inside a scanned region is replaced by what the scan found there.
    std::vector<Hit> hits;
    hits.reserve(m_hits.size() + found.size());
    auto region = regions.begin();
    auto next = found.begin();
    for (Hit& hit : m_hits) {
        while (region != regions.end() && region->end <= hit.location)
            ++region;
        if (region != regions.end() && hit.location >= region->start)
            continue;
        while (next != found.end() && next->location < hit.location)
            hits.push_back(std::move(*next++));
        hits.push_back(std::move(hit));
    }
    while (next != found.end())
        hits.push_back(std::move(*next++));
    m_hits = std::move(hits);
}

} // namespace tw
