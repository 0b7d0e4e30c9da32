/*
 * Keeps the attributes of a text as one AttributedString per paragraph beside the plain string,
 * and records which paragraphs changed so that a caller can take over just those. The last
 * paragraph carries a newline that the plain string lacks, so the paragraphs together are one
 * character longer than the text. Attribute edits are cut into paragraph-local ranges and pass
 * through SetChange, which tells whether a paragraph really changed; text edits join, change and
 * split the paragraphs they touch. Both note their paragraphs in one shared record, which
 * takeChanges() or takeChangedParagraphs() hands out and empties. Paragraph starts are computed on
 * demand and forgotten after an edited paragraph.
 */
#include "text/model/AttributeStore.h"

#include "platform/FontSpec.h"

#include <QColor>
#include <algorithm>
#include <functional>
#include <utility>

namespace tw {

namespace {

// A pool of attribute sets this large is started afresh: the texts the editor styles use a few
// dozen sets, so a pool this full holds sets of one-off values (links, say).
constexpr qsizetype SharedAttributeLimit = 4096;

// A hash of the values that tell the editor's attribute sets apart; values of other types count
// by their type alone, so equal sets always hash alike.
size_t attributesHash(const AttributedString::Attributes& attributes)
{
    size_t hash = 0;
    // QMap iterates in key order, so equal sets are mixed in the same order whatever the order in
    // which their keys were set.
    const QMap<QString, QVariant>& values = attributes.values();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant& value = it.value();
        size_t part = qHash(it.key()) ^ size_t(value.metaType().id());
        if (value.metaType() == QMetaType::fromType<QColor>()) {
            part ^= qHash(value.value<QColor>().rgba64());
        } else if (value.metaType() == QMetaType::fromType<FontSpec>()) {
            const FontSpec font = value.value<FontSpec>();
            // Equal fonts must give equal parts here, but unequal ones may collide: pooled()
            // compares the full sets within a bucket.
            part ^= qHash(font.family()) ^ qHash(font.pointSize()) ^ size_t(font.traits());
        } else if (value.metaType() == QMetaType::fromType<int>()) {
            part ^= qHash(value.toInt());
        }
        hash = hash * 31 + part;
    }
    return hash;
}

// Adds and removes bold and italic; text without a font takes `baseFont` with the traits.
std::function<void(AttributedString::Attributes&)> withFontTraits(
    unsigned traitMask, const FontSpec& baseFont)
{
    // The font is captured by value because the returned function outlives the reference passed
    // in. Text without a font gets one even if the mask adds nothing, while a font that already
    // has the traits is left unwritten, so the set counts as unchanged.
    return [traitMask, baseFont](AttributedString::Attributes& a) {
        const std::optional<FontSpec> font = a.font();
        const FontSpec wanted = font.value_or(baseFont).withTraits(traitMask);
        if (!font || !(*font == wanted))
            a.setFont(wanted);
    };
}

} // namespace

// One change of attribute sets (a key added or removed, the font's traits set ...), worked out
// once for each distinct set it meets. The runs of a styled text share their sets (the pool),
// and so do the results handed out here, so an operation over a long stretch of paragraphs
// finds most sets among those it has already met, by their storage, and hands back a set that
// shares the storage of an equal one already in the text: comparing it with what a paragraph
// held before costs a pointer comparison.
class AttributeStore::SetChange {
public:
    using Attributes = AttributedString::Attributes;

    // Built for a single operation: the callers' lambdas mostly capture their arguments by
    // reference, so a SetChange must not outlive the call that made it.
    SetChange(AttributeStore& store, std::function<void(Attributes&)> change)
        : m_store(store)
        , m_change(std::move(change))
    {
    }

    // Changes the runs of `locals` in `block`; false (and nothing touched) when none changes.
    bool apply(AttributedString& block, Range local) { return apply(block, QList<Range> { local }); }
    bool apply(AttributedString& block, const QList<Range>& locals)
    {
        // The first pass only asks, so a paragraph that needs nothing is not written to. The
        // outcomes it works out are remembered, which turns the second pass mostly into lookups.
        const auto changes = [this](const Attributes& attributes) { return !outcome(attributes).same; };
        if (std::none_of(locals.cbegin(), locals.cend(),
                [&](const Range& local) { return block.anyRunIn(local, changes); }))
            return false;
        block.changeAttributes(locals, [this](Attributes& attributes) {
            const Outcome changed = outcome(attributes);
            if (!changed.same)
                attributes = changed.result;
        });
        return true;
    }

private:
    // With `same` true, `result` is the set that came in, and apply() does not assign it.
    struct Outcome {
        Attributes result;
        bool same = true;
    };
    struct Seen {
        // Holding a copy keeps that storage alive, so its address cannot be taken by a different
        // set while this entry is compared against.
        Attributes from;
        Outcome outcome;
    };
    // Beyond this many distinct sets (one-off values such as links) each is worked out anew.
    static constexpr std::size_t SeenLimit = 64;

    Outcome outcome(const Attributes& attributes)
    {
        // Shared storage proves equality without looking at a value. An equal set with storage of
        // its own merely misses here and is worked out again, and pooled() then leads it to the
        // same kind of result.
        for (const Seen& seen : m_seen) {
            if (seen.from.values().isSharedWith(attributes.values()))
                return seen.outcome;
        }
        // The change works on a copy, which detaches on the first write, so the run's own set
        // stays as it was for the comparison below.
        Attributes changed = attributes;
        m_change(changed);
        Outcome result;
        result.same = changed == attributes;
        result.result = result.same ? attributes : m_store.pooled(changed);
        // Entries are not evicted: the first 64 sets met stay, which also bounds the linear search
        // above.
        if (m_seen.size() < SeenLimit)
            m_seen.push_back({ attributes, result });
        return result;
    }

    AttributeStore& m_store;
    std::function<void(Attributes&)> m_change;
    std::vector<Seen> m_seen;
};

AttributeStore::AttributeStore()
{
    // Even an empty text gets one paragraph holding just a newline, so lookups can index the
    // paragraph list without an empty case.
    reset(QString());
}

void AttributeStore::reset(const QString& text)
{
    // A copy of its own, made now: sharing the caller's string (the document's kept text) made
    // the first edit copy the whole text while the key waited.
    m_text = QString(text.constData(), text.size());
    m_blocks.clear();
    qsizetype start = 0;
    while (true) {
        // "ab\ncd" becomes "ab\n" and "cd\n"; "ab\n" becomes "ab\n" and "\n", the empty last
        // paragraph where the caret can stand.
        const qsizetype newline = text.indexOf(u'\n', start);
        if (newline < 0) {
            m_blocks.emplace_back(text.mid(start) + u'\n');
            break;
        }
        m_blocks.emplace_back(text.mid(start, newline - start + 1));
        start = newline + 1;
    }
    m_starts.assign(m_blocks.size(), 0);
    // The first start is known to be 0; the other zeros are placeholders until rebuildStarts()
    // reaches them.
    m_startsValidUpTo = 1;
    m_sharedAttributes.clear();
    m_sharedAttributeCount = 0;
    m_recentlyPooled.clear();
    // A new text counts as changed throughout, and with m_allRedrawn set no earlier attributes are
    // kept for it, so the next takeChanges() is not itemised.
    m_changedFirst = 0;
    m_changedLast = int(m_blocks.size()) - 1;
    m_earlier.clear();
    m_allRedrawn = true;
}

void AttributeStore::rebuildStarts(int upTo) const
{
    // Extends the valid prefix of starts to include `upTo`.
    const int last = std::min(upTo, int(m_blocks.size()) - 1);
    // Each start is the previous start plus the previous length, so the prefix has to grow in
    // order: paragraph lengths 3, 3 and 1 give starts 0, 3 and 6.
    for (int index = std::max(1, m_startsValidUpTo); index <= last; ++index)
        m_starts[size_t(index)] = m_starts[size_t(index - 1)] + m_blocks[size_t(index - 1)].length();
    m_startsValidUpTo = std::max(m_startsValidUpTo, last + 1);
}

// `index` must name an existing paragraph; it is not checked here.
qsizetype AttributeStore::paragraphStart(int index) const
{
    if (index >= m_startsValidUpTo)
        rebuildStarts(index);
    return m_starts[size_t(index)];
}

int AttributeStore::paragraphAt(qsizetype position) const
{
    const int count = int(m_blocks.size());
    // The text's size is a valid position: it belongs to the last paragraph, whose extra newline
    // sits exactly there.
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    // Extend the known starts only as far as the position needs, so a query near an edit costs
    // what the paragraphs between them cost.
    while (m_startsValidUpTo < count) {
        // Once the last known paragraph reaches past the position, the answer lies within the
        // known prefix and later starts can stay unknown.
        const int last = m_startsValidUpTo - 1;
        if (m_starts[size_t(last)] + m_blocks[size_t(last)].length() > position)
            break;
        rebuildStarts(m_startsValidUpTo);
    }
    const auto begin = m_starts.begin();
    const auto end = begin + m_startsValidUpTo;
    // Finds the first start beyond the position; the paragraph before it holds the position. With
    // starts 0, 3 and 6, position 3 finds index 2 and gives paragraph 1.
    const auto found = std::upper_bound(begin, end, position);
    return std::max(0, int(found - begin) - 1);
}

// Cuts a range to the text; "not found" becomes an empty range at 0. The last paragraph's extra
// newline is never inside the result.
Range AttributeStore::clamped(Range range) const
{
    if (range.isNotFound())
        return Range(0, 0);
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, m_text.size());
    // The end is computed from the location as given, not from the clamped start, so a range at -2
    // with length 5 becomes 0 to 3 rather than 0 to 5.
    const qsizetype end
        = std::clamp<qsizetype>(range.location + std::max<qsizetype>(0, range.length), start, m_text.size());
    return Range(start, end - start);
}

template <typename Body> void AttributeStore::forEachParagraph(Range range, Body body) const
{
    range = clamped(range);
    if (range.isEmpty())
        return;
    // Only the first paragraph is searched for; the following starts come from adding lengths. In
    // "ab\ncd" the range at 1 with length 3 gives the body (1, 2) in paragraph 0 and (0, 1) in
    // paragraph 1.
    int index = paragraphAt(range.location);
    qsizetype start = paragraphStart(index);
    while (index < int(m_blocks.size()) && start < range.end()) {
        const qsizetype length = m_blocks[size_t(index)].length();
        const Range local = Range(start, length).intersection(range);
        if (local.length > 0)
            body(index, m_blocks[size_t(index)], Range(local.location - start, local.length), start);
        start += length;
        ++index;
    }
}

template <typename Body> void AttributeStore::forEachParagraph(Range range, Body body)
{
    // Reuses the const walk and fetches the paragraph again by index to get a writable one. The
    // body may change attributes but must not add, remove or resize paragraphs, since the walk
    // goes on with the lengths it has read.
    std::as_const(*this).forEachParagraph(
        range, [&](int index, const AttributedString&, Range local, qsizetype) {
            // The body says whether it changed anything; unchanged paragraphs keep their formats.
            // A copy of the paragraph is taken (sharing its storage) only while its earlier
            // attributes are still to be kept, so later changes do not copy its runs again.
            if (keepsEarlier(index)) {
                // Has to be taken before the body runs, because the body changes the paragraph in
                // place.
                const AttributedString before = m_blocks[size_t(index)];
                if (body(index, m_blocks[size_t(index)], local))
                    noteAttributeChange(index, before);
            } else if (body(index, m_blocks[size_t(index)], local)) {
                noteAttributeChange(index, AttributedString());
            }
        });
}

void AttributeStore::noteChanged(int first, int last)
{
    if (last < first)
        return;
    // A first index of -1 means that nothing is noted yet.
    if (m_changedFirst < 0) {
        m_changedFirst = first;
        m_changedLast = last;
        return;
    }
    // There is one span, not a list: changes in paragraphs 2 and 9 are noted as 2 to 9, with the
    // untouched ones between them included.
    m_changedFirst = std::min(m_changedFirst, first);
    m_changedLast = std::max(m_changedLast, last);
}

// Notes paragraphs whose earlier attributes are of no use for a comparison, such as those with new
// characters. An empty AttributedString stands for "redraw this whole".
void AttributeStore::noteRedraw(int first, int last)
{
    if (last < first)
        return;
    noteChanged(first, last);
    if (m_allRedrawn)
        return;
    // A long stretch is cheaper to redraw wholesale than to itemise.
    if (last - first > 4096) {
        m_allRedrawn = true;
        m_earlier.clear();
        return;
    }
    // Replaces an entry kept by an earlier attribute change, so the need for a full redraw wins
    // over the comparison.
    for (int index = first; index <= last; ++index)
        m_earlier.insert(index, AttributedString());
}

void AttributeStore::noteAttributeChange(int index, const AttributedString& before)
{
    noteChanged(index, index);
    // The first entry stays: after several changes the kept attributes are still those from before
    // the first one since the changes were last taken.
    if (m_allRedrawn || m_earlier.contains(index))
        return;
    if (m_keepEarlier)
        m_earlier.insert(index, before);
    else {
        // Without the earlier attributes there is nothing to compare with, so the flag makes the
        // next takeChanges() report just the span.
        m_earlier.insert(index, AttributedString());
        m_unitemised = true;
    }
}

void AttributeStore::markAllChanged()
{
    noteChanged(0, int(m_blocks.size()) - 1);
    m_allRedrawn = true;
    m_earlier.clear();
}

// Hands out the changed span and empties the whole record, including the kept attributes. Returns
// -1 and -1 when nothing changed.
std::pair<int, int> AttributeStore::takeChangedParagraphs()
{
    // Paragraphs may have been removed since the span was noted: a last index of 9 is cut to 3
    // when four paragraphs remain.
    const std::pair<int, int> changed { m_changedFirst, std::min(m_changedLast, int(m_blocks.size()) - 1) };
    m_changedFirst = m_changedLast = -1;
    m_earlier.clear();
    m_allRedrawn = false;
    m_unitemised = false;
    return changed;
}

AttributeStore::Changes AttributeStore::takeChanges()
{
    Changes changes;
    // The flags and the kept entries must be read before takeChangedParagraphs() below, which
    // clears them.
    changes.itemised = !m_allRedrawn && !m_unitemised;
    if (changes.itemised)
        changes.before = std::move(m_earlier);
    const auto [first, last] = takeChangedParagraphs();
    changes.first = first;
    changes.last = last;
    return changes;
}

// Puts a paragraph back without noting a change. Neither the plain text nor the starts are
// touched, so `same` must have the same characters as the paragraph it replaces; an index outside
// the text is ignored.
void AttributeStore::restoreParagraph(int index, const AttributedString& same)
{
    if (index >= 0 && index < int(m_blocks.size()))
        m_blocks[size_t(index)] = same;
}

// Joins the touched paragraphs, edits the joined string and splits it again at its newlines.
// Returns the first paragraph rebuilt, which for an insertion at a paragraph's start is the one
// before it.
int AttributeStore::replaceCharacters(Range range, const QString& text)
{
    range = clamped(range);
    int first = paragraphAt(range.location);
    // Text inserted at a paragraph's start takes the attributes of the separator before it.
    if (range.length == 0 && first > 0 && paragraphStart(first) == range.location)
        --first;
    const qsizetype firstStart = paragraphStart(first);
    // The paragraphs the replaced characters reach into; the separator of the last one stays,
    // since a change never removes the text's final separator.
    int last = first;
    qsizetype lastEnd = firstStart + m_blocks[size_t(first)].length();
    // An insertion at the very end of `first` belongs to the paragraph after it as well.
    while (lastEnd <= range.end() && last + 1 < int(m_blocks.size())) {
        // Deleting the newline of "ab\ncd" is the range at 2 with length 1: its end, 3, equals the
        // end of paragraph 0, so paragraph 1 is drawn in and both merge into "abcd\n".
        ++last;
        lastEnd += m_blocks[size_t(last)].length();
    }

    AttributedString joined = m_blocks[size_t(first)];
    for (int index = first + 1; index <= last; ++index)
        joined.append(m_blocks[size_t(index)]);
    // The joined string begins at the first paragraph's start, so the range is moved by that much.
    joined.replaceCharacters(Range(range.location - firstStart, range.length), text);

    std::vector<AttributedString> pieces;
    const QString& joinedText = joined.string();
    qsizetype start = 0;
    while (start < joinedText.size()) {
        qsizetype newline = joinedText.indexOf(u'\n', start);
        if (newline < 0)
            newline = joinedText.size() - 1; // cannot happen: the last separator survives
        pieces.push_back(joined.attributedSubstring(Range(start, newline + 1 - start)));
        start = newline + 1;
    }

    const auto removeBegin = m_blocks.begin() + first;
    const qsizetype oldCount = last - first + 1;
    const qsizetype newCount = qsizetype(pieces.size());
    // Slots that exist both before and after are overwritten in place; the paragraphs behind them
    // move only when the count changes, and then in one step.
    const qsizetype common = std::min(oldCount, newCount);
    for (qsizetype index = 0; index < common; ++index)
        *(removeBegin + index) = std::move(pieces[size_t(index)]);
    if (newCount > oldCount) {
        m_blocks.insert(m_blocks.begin() + first + common, std::make_move_iterator(pieces.begin() + common),
            std::make_move_iterator(pieces.end()));
    } else if (newCount < oldCount) {
        m_blocks.erase(m_blocks.begin() + first + common, m_blocks.begin() + first + oldCount);
    }

    // The paragraph lookups above depend on the old size of the text, so the plain string is
    // changed after them.
    m_text.replace(range.location, range.length, text);
    m_starts.resize(m_blocks.size());
    // The start of the first rebuilt paragraph still holds, because nothing before it changed;
    // later ones are worked out again when asked for.
    m_startsValidUpTo = std::min(m_startsValidUpTo, first + 1);
    if (!m_earlier.isEmpty()) {
        // Kept entries after the change move with their paragraphs; those it replaced go.
        const int shift = int(newCount - oldCount);
        QHash<int, AttributedString> moved;
        moved.reserve(m_earlier.size());
        for (auto it = m_earlier.cbegin(); it != m_earlier.cend(); ++it) {
            // When two paragraphs become five the shift is 3, and an entry for paragraph 7 behind
            // them moves to 10.
            if (it.key() < first)
                moved.insert(it.key(), it.value());
            else if (it.key() > last)
                moved.insert(it.key() + shift, it.value());
        }
        m_earlier = std::move(moved);
    }
    noteRedraw(first, first + int(newCount) - 1);
    return first;
}

AttributedString::Attributes AttributeStore::attributesAt(qsizetype index, Range* effectiveRange) const
{
    // A position at or past the text's size has no attributes, even though the last paragraph
    // stores a newline there.
    if (index < 0 || index >= m_text.size()) {
        if (effectiveRange)
            *effectiveRange = Range::notFound();
        return {};
    }
    const int paragraph = paragraphAt(index);
    const qsizetype start = paragraphStart(paragraph);
    Range local;
    AttributedString::Attributes attributes = m_blocks[size_t(paragraph)].attributesAt(index - start, &local);
    if (effectiveRange) {
        // Merge with equal runs of neighbouring paragraphs.
        qsizetype runStart = start + local.location;
        // The run is widened only while it touches a paragraph's edge: backwards while it begins
        // at local position 0, forwards while it ends with the paragraph's separator.
        qsizetype runEnd = runStart + local.length;
        int before = paragraph;
        while (local.location == 0 && before > 0 && runStart > 0) {
            Range previous;
            const auto other = m_blocks[size_t(before - 1)].attributesAt(
                m_blocks[size_t(before - 1)].length() - 1, &previous);
            if (!(other == attributes))
                break;
            --before;
            runStart = paragraphStart(before) + previous.location;
            // The loop condition then tests the neighbour's run, so the walk stops in the first
            // paragraph that this run does not fill from its start.
            local = previous;
        }
        // The last paragraph's run can include its extra newline, so the end is cut to the text's
        // size below: with one set throughout "ab\ncd" the run ends at 6 and the range reported is
        // 0 to 5.
        int after = paragraph;
        while (after + 1 < int(m_blocks.size())
            && runEnd == paragraphStart(after) + m_blocks[size_t(after)].length() && runEnd < m_text.size()) {
            Range next;
            const auto other = m_blocks[size_t(after + 1)].attributesAt(0, &next);
            if (!(other == attributes))
                break;
            ++after;
            runEnd = paragraphStart(after) + next.end();
        }
        *effectiveRange = Range(runStart, std::min(runEnd, m_text.size()) - runStart);
    }
    return attributes;
}

// Looks at one key alone, so the reported stretch may cross runs that differ in other attributes.
QVariant AttributeStore::attribute(const QString& key, qsizetype index, Range* effectiveRange) const
{
    if (index < 0 || index >= m_text.size()) {
        if (effectiveRange)
            *effectiveRange = Range::notFound();
        return {};
    }
    const int paragraph = paragraphAt(index);
    const qsizetype start = paragraphStart(paragraph);
    const QVariant value = m_blocks[size_t(paragraph)].attribute(key, index - start);
    if (effectiveRange) {
        // Walk outwards paragraph by paragraph; each lookup returns the longest stretch inside one.
        Range local;
        // The range needs a lookup of its own, made only for callers that ask for it.
        m_blocks[size_t(paragraph)].attribute(key, index - start, &local);
        qsizetype runStart = start + local.location;
        qsizetype runEnd = runStart + local.length;
        int before = paragraph;
        while (runStart == paragraphStart(before) && before > 0) {
            Range previous;
            const AttributedString& block = m_blocks[size_t(before - 1)];
            if (block.attribute(key, block.length() - 1, &previous) != value)
                break;
            --before;
            runStart = paragraphStart(before) + previous.location;
        }
        int after = paragraph;
        while (after + 1 < int(m_blocks.size())
            && runEnd == paragraphStart(after) + m_blocks[size_t(after)].length()) {
            Range next;
            if (m_blocks[size_t(after + 1)].attribute(key, 0, &next) != value)
                break;
            ++after;
            runEnd = paragraphStart(after) + next.end();
        }
        *effectiveRange = Range(runStart, std::min(runEnd, m_text.size()) - runStart);
    }
    return value;
}

void AttributeStore::changeSets(Range range, SetChange& change)
{
    // One SetChange serves the whole range, so a set worked out in one paragraph is reused in the
    // next.
    forEachParagraph(
        range, [&](int, AttributedString& block, Range local) { return change.apply(block, local); });
}

// Applies one change to many ranges in a single forward pass. Empty ranges and parts outside the
// text are dropped; the ranges are expected not to overlap, since the walk does not turn back to
// an earlier paragraph.
void AttributeStore::changeSets(const QList<Range>& ranges, SetChange& change)
{
    QList<Range> sorted;
    sorted.reserve(ranges.size());
    for (const Range& range : ranges) {
        const Range inside = clamped(range);
        if (inside.length > 0)
            sorted.append(inside);
    }
    std::sort(
        sorted.begin(), sorted.end(), [](const Range& a, const Range& b) { return a.location < b.location; });
    // The ranges meeting one paragraph go to it together, in its own positions.
    int index = -1;
    qsizetype start = 0;
    QList<Range> locals;
    // Applies the ranges gathered for the current paragraph together, so that it is copied and
    // noted at most once however many ranges meet it.
    const auto flush = [&] {
        if (locals.isEmpty())
            return;
        AttributedString& block = m_blocks[size_t(index)];
        if (keepsEarlier(index)) {
            const AttributedString before = block;
            if (change.apply(block, locals))
                noteAttributeChange(index, before);
        } else if (change.apply(block, locals)) {
            noteAttributeChange(index, AttributedString());
        }
        locals.clear();
    };
    for (const Range& range : std::as_const(sorted)) {
        qsizetype location = range.location;
        while (location < range.end()) {
            if (index < 0 || location >= start + m_blocks[size_t(index)].length()) {
                flush();
                index = paragraphAt(location);
                start = paragraphStart(index);
            }
            const qsizetype end = std::min(range.end(), start + m_blocks[size_t(index)].length());
            // In "ab\ncd" the ranges (0, 1) and (2, 2) give paragraph 0 the pieces (0, 1) and (2,
            // 1), and paragraph 1 the piece (0, 1).
            locals.append(Range(location - start, end - location));
            location = end;
        }
    }
    // The loop flushes when it enters another paragraph, so the last one is still waiting here.
    flush();
}

void AttributeStore::setAttributes(const AttributedString::Attributes& attributes, Range range)
{
    // Replaces the whole set: keys missing from `attributes` are gone afterwards.
    SetChange change(*this, [&](AttributedString::Attributes& a) { a = attributes; });
    changeSets(range, change);
}

void AttributeStore::addAttribute(const QString& key, const QVariant& value, Range range)
{
    SetChange change(*this, [&](AttributedString::Attributes& a) { a.setValue(key, value); });
    changeSets(range, change);
}

void AttributeStore::addAttributes(const AttributedString::Attributes& attributes, Range range)
{
    SetChange change(*this, [&](AttributedString::Attributes& a) { a.merge(attributes); });
    changeSets(range, change);
}

void AttributeStore::removeAttribute(const QString& key, Range range)
{
    // A set without the key comes out equal, so paragraphs that never had it are not noted as
    // changed.
    SetChange change(*this, [&](AttributedString::Attributes& a) { a.remove(key); });
    changeSets(range, change);
}

void AttributeStore::applyFontTraits(unsigned traitMask, Range range, const FontSpec& baseFont)
{
    SetChange change(*this, withFontTraits(traitMask, baseFont));
    changeSets(range, change);
}

void AttributeStore::addAttribute(const QString& key, const QVariant& value, const QList<Range>& ranges)
{
    SetChange change(*this, [&](AttributedString::Attributes& a) { a.setValue(key, value); });
    changeSets(ranges, change);
}

void AttributeStore::applyFontTraits(unsigned traitMask, const QList<Range>& ranges, const FontSpec& baseFont)
{
    SetChange change(*this, withFontTraits(traitMask, baseFont));
    changeSets(ranges, change);
}

void AttributeStore::resetStyles(Range range, const QStringList& removedKeys, unsigned traitMask,
    const FontSpec& baseFont, const std::optional<QVariant>& foreground)
{
    // With no traits to set the function stays empty, and text without a font keeps none;
    // withFontTraits() would give it the base font.
    const std::function<void(AttributedString::Attributes&)> traits
        = traitMask != 0 ? withFontTraits(traitMask, baseFont) : nullptr;
    // The steps form one change, judged by its end result: a colour removed and set again to the
    // same value leaves the paragraph unnoted. Removal comes first so that the font and colour set
    // afterwards survive, even if their keys are among those removed.
    SetChange change(*this, [&](AttributedString::Attributes& a) {
        for (const QString& key : removedKeys)
            a.remove(key);
        if (traits)
            traits(a);
        if (foreground)
            a.setValue(AttributedString::Attributes::ForegroundColorKey, *foreground);
    });
    changeSets(range, change);
}

void AttributeStore::replaceFonts(const FontSpec& font)
{
    for (int index = 0; index < int(m_blocks.size()); ++index) {
        AttributedString& block = m_blocks[size_t(index)];
        for (const AttributedString::Run& run : block.runs()) {
            const std::optional<FontSpec> old = run.attributes.font();
            if (!old)
                continue;
            // Takes family and size from the new font and keeps the run's bold and italic: bold
            // text at 12 points becomes bold at 14 when the new font has 14. Runs without a font
            // stay without one.
            const FontSpec wanted = FontSpec(font.family(), font.pointSize(), old->isBold(), old->isItalic());
            if (wanted == *old)
                continue;
            block.addAttribute(AttributedString::Attributes::FontKey, QVariant::fromValue(wanted), run.range);
            // Noted as a full redraw, so no earlier attributes are kept for this paragraph.
            noteRedraw(index, index);
        }
    }
}

// Styles whole paragraphs, and just those that start inside the range. A range of length 0 changes
// nothing.
void AttributeStore::setParagraphStyle(const ParagraphStyle& style, Range range)
{
    if (range.isNotFound() || range.location < 0 || range.length < 0)
        return;
    const qsizetype from = std::min(range.location, m_text.size());
    const qsizetype to = std::min(range.end(), m_text.size());
    int index = paragraphAt(from);
    // A range that begins inside a paragraph leaves that one out: in "ab\ncd" the range at 1 with
    // length 3 styles only the second paragraph.
    if (paragraphStart(index) < from)
        ++index;
    const int count = int(m_blocks.size());
    const QVariant value = QVariant::fromValue(style);
    SetChange change(*this, [&](AttributedString::Attributes& a) {
        a.setValue(AttributedString::Attributes::ParagraphStyleKey, value);
    });
    for (; index < count; ++index) {
        const qsizetype start = paragraphStart(index);
        // The empty paragraph after a final newline starts at the text's size, so it never lies
        // before the range's end. It is let in when a non-empty range reaches the end of the text:
        // for "ab\n", the range 0 to 3 styles both paragraphs.
        const bool finalEmpty = index == count - 1 && start == m_text.size();
        if (start >= to && !(finalEmpty && range.length > 0 && to == m_text.size() && from <= start))
            break;
        AttributedString& block = m_blocks[size_t(index)];
        const Range whole(0, block.length());
        if (keepsEarlier(index)) {
            const AttributedString before = block;
            if (change.apply(block, whole))
                noteAttributeChange(index, before);
        } else if (change.apply(block, whole)) {
            noteAttributeChange(index, AttributedString());
        }
    }
}

std::optional<ParagraphStyle> AttributeStore::paragraphStyleAt(qsizetype index) const
{
    const int paragraph = paragraphAt(std::clamp<qsizetype>(index, 0, m_text.size()));
    // The first character speaks for the paragraph; even an empty one has its newline to read
    // from. An index outside the text is clamped to the first or last paragraph.
    return m_blocks[size_t(paragraph)].attributesAt(0).paragraphStyle();
}

void AttributeStore::markChanged(Range range)
{
    range = clamped(range);
    const int first = paragraphAt(range.location);
    // The end position counts too, so a range that stops right after a newline also marks the
    // paragraph following it. A "not found" range marks the first paragraph.
    const int last = paragraphAt(range.end());
    noteRedraw(first, last);
}

QList<std::pair<QVariant, Range>> AttributeStore::attributeRuns(const QString& key, Range range) const
{
    QList<std::pair<QVariant, Range>> runs;
    forEachParagraph(range, [&](int, const AttributedString& block, Range local, qsizetype start) {
        block.enumerateAttribute(key, local, [&](const QVariant& value, Range piece, bool&) {
            // Pieces arrive in paragraph positions and are moved to text positions, so that a
            // stretch crossing a newline with the same value continues the previous entry instead
            // of starting a new one.
            const Range global(start + piece.location, piece.length);
            if (!runs.isEmpty() && runs.last().second.end() == global.location && runs.last().first == value)
                runs.last().second.length += global.length;
            else
                runs.append({ value, global });
        });
    });
    return runs;
}

AttributedString AttributeStore::attributedSubstring(Range range) const
{
    AttributedString result;
    // The walk clamps the range, so the extra newline of the last paragraph is not copied out.
    forEachParagraph(range, [&](int, const AttributedString& block, Range local, qsizetype) {
        result.append(block.attributedSubstring(local));
    });
    return result;
}

} // namespace tw

namespace tw {

void AttributeStore::shareAttributes(int index)
{
    if (index < 0 || index >= int(m_blocks.size()))
        return;
    // Swaps storage for equal storage; the values stay the same, so no change is noted.
    m_blocks[size_t(index)].shareAttributes(
        [this](const AttributedString::Attributes& attributes) { return pooled(attributes); });
}

// Returns a set equal to the one given, preferably one already handed out, so that later
// comparisons can succeed on shared storage. The recent list is tried first because it needs no
// hashing.
AttributedString::Attributes AttributeStore::pooled(const AttributedString::Attributes& attributes)
{
    for (const AttributedString::Attributes& recent : m_recentlyPooled) {
        if (recent.values().isSharedWith(attributes.values()))
            return recent;
    }
    if (m_sharedAttributeCount > SharedAttributeLimit) {
        // Emptying the pool does not disturb the text, whose runs hold their own shares of the
        // sets; equal sets met later simply start new entries.
        m_sharedAttributes.clear();
        m_sharedAttributeCount = 0;
    }
    QList<AttributedString::Attributes>& bucket = m_sharedAttributes[attributesHash(attributes)];
    AttributedString::Attributes found = attributes;
    // Different sets can land in one bucket, so the full comparison decides.
    const auto shared = std::find(bucket.cbegin(), bucket.cend(), attributes);
    if (shared != bucket.cend()) {
        found = *shared;
    } else {
        bucket.append(attributes);
        ++m_sharedAttributeCount;
    }
    // A text's runs use a handful of sets, met again and again.
    constexpr std::size_t RecentLimit = 8;
    // The oldest entry goes first; a hit above does not move an entry back to the end.
    if (m_recentlyPooled.size() >= RecentLimit)
        m_recentlyPooled.erase(m_recentlyPooled.begin());
    // Stores the pool's set rather than the caller's, so the next lookup with a set already shared
    // from the pool matches by storage.
    m_recentlyPooled.push_back(found);
    return found;
}

} // namespace tw
