/*
 * Keeps text as one QString beside a sorted list of runs that store only their start; a run ends
 * where the next one begins or where the string does. Lookups find a run by binary search and walk
 * on from there. Attribute changes cut or rebuild the runs at the borders of the ranges and join
 * equal neighbours again, while text edits work out new run starts to go with the new string. A
 * text made by tail() borrows its source's run list through m_firstRun and m_shift, so the editing
 * methods call settleRuns() before they treat stored starts as positions in the text.
 */
#include "platform/AttributedString.h"

#include "platform/TextMeasurer.h"

#include <QVarLengthArray>
#include <algorithm>

namespace tw {

// --- Attributes ----------------------------------------------------------------------------------

void AttributedString::Attributes::setValue(const QString& key, const QVariant& value)
{
    // A map shared with other runs is copied by any change, so a value it already holds is not
    // set again (nor an absent key removed): giving a long text's runs the attribute they carry
    // then copies no map.
    const auto found = m_values.constFind(key);
    // An invalid QVariant stands for absence: setting one removes the key, so a later value()
    // gives back the same invalid QVariant.
    if (value.isValid()) {
        if (found == m_values.cend() || !(*found == value))
            m_values.insert(key, value);
    } else if (found != m_values.cend()) {
        m_values.remove(key);
    }
}

// Goes through setValue(), so a map that already holds all of the other's values stays shared with
// its other runs.
void AttributedString::Attributes::merge(const Attributes& other)
{
    for (auto it = other.m_values.cbegin(); it != other.m_values.cend(); ++it)
        setValue(it.key(), it.value());
}

namespace {

// Gives nullopt both for an absent key and for a value whose type cannot become T. canConvert()
// looks at the types alone, so a string stored under a colour key still yields a QColor, though
// perhaps an invalid one.
template <typename T> std::optional<T> typedValue(const QMap<QString, QVariant>& values, const QString& key)
{
    const auto it = values.constFind(key);
    if (it == values.constEnd() || !it->canConvert<T>())
        return std::nullopt;
    return it->value<T>();
}

} // namespace

std::optional<FontSpec> AttributedString::Attributes::font() const
{
    return typedValue<FontSpec>(m_values, FontKey);
}

// The typed setters insert without the comparison setValue() makes, so a shared map is copied even
// when it already holds an equal value.
void AttributedString::Attributes::setFont(const FontSpec& font)
{
    m_values.insert(FontKey, QVariant::fromValue(font));
}

std::optional<ParagraphStyle> AttributedString::Attributes::paragraphStyle() const
{
    return typedValue<ParagraphStyle>(m_values, ParagraphStyleKey);
}

void AttributedString::Attributes::setParagraphStyle(const ParagraphStyle& style)
{
    m_values.insert(ParagraphStyleKey, QVariant::fromValue(style));
}

std::optional<QColor> AttributedString::Attributes::foregroundColor() const
{
    return typedValue<QColor>(m_values, ForegroundColorKey);
}

void AttributedString::Attributes::setForegroundColor(const QColor& color)
{
    m_values.insert(ForegroundColorKey, QVariant::fromValue(color));
}

std::optional<QColor> AttributedString::Attributes::backgroundColor() const
{
    return typedValue<QColor>(m_values, BackgroundColorKey);
}

void AttributedString::Attributes::setBackgroundColor(const QColor& color)
{
    m_values.insert(BackgroundColorKey, QVariant::fromValue(color));
}

int AttributedString::Attributes::underlineStyle() const
{
    // An absent key gives an invalid QVariant, which reads as 0. A stored 0 reads the same here
    // but is not equal to absence in operator==, so two runs that differ only in this stay
    // separate.
    return m_values.value(UnderlineStyleKey).toInt();
}

void AttributedString::Attributes::setUnderlineStyle(int style)
{
    m_values.insert(UnderlineStyleKey, style);
}

std::optional<QColor> AttributedString::Attributes::underlineColor() const
{
    return typedValue<QColor>(m_values, UnderlineColorKey);
}

void AttributedString::Attributes::setUnderlineColor(const QColor& color)
{
    m_values.insert(UnderlineColorKey, QVariant::fromValue(color));
}

qreal AttributedString::Attributes::baselineOffset() const
{
    return m_values.value(BaselineOffsetKey).toDouble();
}

void AttributedString::Attributes::setBaselineOffset(qreal offset)
{
    m_values.insert(BaselineOffsetKey, offset);
}

int AttributedString::Attributes::strikethroughStyle() const
{
    return m_values.value(StrikethroughStyleKey).toInt();
}

void AttributedString::Attributes::setStrikethroughStyle(int style)
{
    m_values.insert(StrikethroughStyleKey, style);
}

QUrl AttributedString::Attributes::link() const
{
    const QVariant value = m_values.value(LinkKey);
    // setValue() can store a link as plain text, which is parsed into a QUrl here.
    if (value.metaType() == QMetaType::fromType<QString>())
        return QUrl(value.toString());
    return value.toUrl();
}

void AttributedString::Attributes::setLink(const QUrl& link)
{
    m_values.insert(LinkKey, QVariant::fromValue(link));
}

std::optional<QImage> AttributedString::Attributes::attachment() const
{
    return typedValue<QImage>(m_values, AttachmentKey);
}

void AttributedString::Attributes::setAttachment(const QImage& image)
{
    m_values.insert(AttachmentKey, QVariant::fromValue(image));
}

// --- AttributedString ----------------------------------------------------------------------------

AttributedString::AttributedString(const QString& string, const Attributes& attributes)
    : m_string(string)
{
    // An empty string gets no run, so its attributes are dropped. This keeps the run list empty
    // exactly when the string is.
    if (!m_string.isEmpty())
        m_runs.append(StoredRun { 0, attributes });
}

AttributedString AttributedString::fromAttachment(const QImage& image, const Attributes& attributes)
{
    // The image goes into a copy of the map and takes the place of any attachment the given
    // attributes already hold.
    Attributes withImage = attributes;
    withImage.setAttachment(image);
    return AttributedString(QString(QChar::ObjectReplacementCharacter), withImage);
}

// Gives a range that lies within the string, with a length of 0 when nothing is selected. With 10
// characters, (8, 5) becomes (8, 2), (-3, 5) becomes (0, 2) and (20, 5) becomes (10, 0).
Range AttributedString::clamped(Range range) const
{
    // An empty range keeps its clamped location, because insertions need it. A notFound range
    // becomes an empty one at the end, so replacing characters there appends.
    if (range.isNotFound() || range.length <= 0)
        return Range(std::clamp<qsizetype>(range.isNotFound() ? length() : range.location, 0, length()), 0);
    // The part of the range inside the string; the end saturates instead of overflowing.
    const qsizetype end = range.location > length() - range.length ? length() : range.location + range.length;
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, length());
    return Range(start, std::max<qsizetype>(std::min(end, length()) - start, 0));
}

// Adds m_shift to the index instead of taking it from each start, so the search compares stored
// positions. With starts 0, 5 and 9 and no shift, index 5 gives run 1. The index length() gives
// the last run, but an empty string gives -1, so callers rule that out first.
qsizetype AttributedString::runIndexAt(qsizetype index) const
{
    // The last run whose start is not after index.
    const auto first = m_runs.cbegin() + m_firstRun;
    const auto it = std::upper_bound(first, m_runs.cend(), index + m_shift,
        [](qsizetype value, const StoredRun& run) { return value < run.start; });
    return qsizetype(it - first) - 1;
}

qsizetype AttributedString::runEnd(qsizetype runIndex) const
{
    return runIndex + 1 < runCount() ? runStart(runIndex + 1) : length();
}

AttributedString::Attributes AttributedString::attributesAt(qsizetype index, Range* effectiveRange) const
{
    if (index < 0 || index >= length()) {
        if (effectiveRange)
            *effectiveRange = Range::notFound();
        return Attributes();
    }
    const qsizetype run = runIndexAt(index);
    if (effectiveRange)
        *effectiveRange = Range(runStart(run), runEnd(run) - runStart(run));
    return storedRun(run).attributes;
}

QVariant AttributedString::attribute(const QString& key, qsizetype index, Range* effectiveRange) const
{
    if (index < 0 || index >= length()) {
        if (effectiveRange)
            *effectiveRange = Range::notFound();
        return QVariant();
    }
    const qsizetype run = runIndexAt(index);
    const QVariant value = storedRun(run).attributes.value(key);
    if (effectiveRange) {
        // Widens over neighbours that agree on this key, whatever their other attributes are. If
        // red covers a bold run 0 to 3 and a plain run 3 to 5, asking for the colour at 4 gives
        // the range (0, 5). Absent values are equal invalid QVariants, so they form stretches too.
        qsizetype first = run;
        while (first > 0 && storedRun(first - 1).attributes.value(key) == value)
            --first;
        qsizetype last = run;
        while (last + 1 < runCount() && storedRun(last + 1).attributes.value(key) == value)
            ++last;
        *effectiveRange = Range(runStart(first), runEnd(last) - runStart(first));
    }
    return value;
}

QList<AttributedString::Run> AttributedString::runs(Range range) const
{
    QList<Run> result;
    // Each Run holds its own copy of the attributes, so the list stays usable after the text
    // changes.
    forEachRunIn(range, [&result](const Attributes& attributes, Range piece) {
        result.append(Run { piece, attributes });
        return true;
    });
    return result;
}

// Needs settled runs, as it writes the position as a stored start. With starts 0 and 5 in a text
// of 10, position 7 adds a run at 7 and returns 2. The new run equals the one before it, so the
// caller has to finish with mergeRuns().
qsizetype AttributedString::splitAt(qsizetype position)
{
    if (position >= length())
        return runCount();
    const qsizetype run = runIndexAt(position);
    if (runStart(run) == position)
        return run;
    m_runs.insert(run + 1, StoredRun { position, storedRun(run).attributes });
    return run + 1;
}

// Compares each run from `from` to `to`, both included, with the one before it. Removing the later
// of two equal runs is enough to join them, since the earlier one then reaches to the next start.
void AttributedString::mergeRuns(qsizetype from, qsizetype to)
{
    from = std::max<qsizetype>(from, 1);
    to = std::min(to, runCount() - 1);
    // Going backwards, a removal does not move the runs still to be compared.
    for (qsizetype i = to; i >= from; --i) {
        if (storedRun(i).attributes == storedRun(i - 1).attributes)
            m_runs.removeAt(i);
    }
}

void AttributedString::modifyAttributes(Range range, const std::function<void(Attributes&)>& change)
{
    settleRuns();
    const Range r = clamped(range);
    if (r.length == 0)
        return;
    // The front is split first: a split there moves the later runs up by one, so an index for the
    // end taken earlier would be off. For one run of 10 characters and the range (3, 4), the calls
    // return 1 and 2, and only run 1 is changed.
    const qsizetype first = splitAt(r.location);
    const qsizetype last = splitAt(r.end());
    for (qsizetype i = first; i < last; ++i)
        change(m_runs[i].attributes);
    // `last` is the run after the changed ones and is compared too, since the change may have made
    // it equal to its neighbour. A change that alters nothing leaves the runs as they were before
    // the splits.
    mergeRuns(first, last);
}

void AttributedString::setAttributes(const Attributes& attributes, Range range)
{
    modifyAttributes(range, [&](Attributes& a) { a = attributes; });
}

// An invalid value removes the key over the range, as in setValue().
void AttributedString::addAttribute(const QString& key, const QVariant& value, Range range)
{
    modifyAttributes(range, [&](Attributes& a) { a.setValue(key, value); });
}

void AttributedString::addAttributes(const Attributes& attributes, Range range)
{
    modifyAttributes(range, [&](Attributes& a) { a.merge(attributes); });
}

void AttributedString::removeAttribute(const QString& key, Range range)
{
    modifyAttributes(range, [&](Attributes& a) { a.remove(key); });
}

namespace {

void setFontTraits(AttributedString::Attributes& attributes, unsigned traitMask)
{
    attributes.setFont(attributes.font().value_or(FontSpec::defaultFont()).withTraits(traitMask));
}

} // namespace

void AttributedString::applyFontTraits(unsigned traitMask, Range range)
{
    modifyAttributes(range, [&](Attributes& a) { setFontTraits(a, traitMask); });
}

void AttributedString::applyFontTraits(unsigned traitMask, const QList<Range>& ranges)
{
    changeAttributes(ranges, [&](Attributes& a) { setFontTraits(a, traitMask); });
}

QList<Range> AttributedString::normalizedRanges(const QList<Range>& ranges) const
{
    QList<Range> result;
    result.reserve(ranges.size());
    for (const Range& range : ranges) {
        const Range r = clamped(range);
        if (r.length > 0)
            result.append(r);
    }
    std::sort(
        result.begin(), result.end(), [](const Range& a, const Range& b) { return a.location < b.location; });
    // The list is packed in place: the first `kept` entries are finished, and `kept` never passes
    // i, so no range is overwritten before it is read.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < result.size(); ++i) {
        // Touching ranges are joined as well as overlapping ones: (2, 3), (4, 1) and (5, 2) become
        // (2, 5). The larger end is taken because a range may lie wholly inside the one before it.
        if (kept > 0 && result.at(i).location <= result.at(kept - 1).end()) {
            Range& last = result[kept - 1];
            last.length = std::max(last.end(), result.at(i).end()) - last.location;
        } else {
            result[kept++] = result.at(i);
        }
    }
    result.resize(kept);
    return result;
}

void AttributedString::changeAttributes(
    const QList<Range>& ranges, const std::function<void(Attributes&)>& change)
{
    settleRuns();
    const QList<Range> spans = normalizedRanges(ranges);
    if (spans.isEmpty())
        return;
    // The runs are rebuilt once: each run is copied whole or cut where spans begin and end, the
    // pieces inside a span changed, and neighbours that end up equal joined.
    QList<StoredRun> runs;
    // Each span cuts the runs in at most two places, its start and its end, so this room is
    // enough.
    runs.reserve(runCount() + 2 * spans.size());
    const auto appendRun = [&runs](qsizetype start, Attributes&& attributes) {
        if (!runs.isEmpty() && runs.last().attributes == attributes)
            return;
        runs.append(StoredRun { start, std::move(attributes) });
    };
    // Runs and spans are both in order, so this index only moves forward. A span is left behind
    // once it ends at or before the position; until then it can go on into the next runs.
    qsizetype span = 0;
    for (qsizetype i = 0; i < runCount(); ++i) {
        const qsizetype end = runEnd(i);
        qsizetype position = runStart(i);
        while (position < end) {
            while (span < spans.size() && spans.at(span).end() <= position)
                ++span;
            // Every piece starts from a fresh copy of its run's attributes, so a change made to
            // one piece does not leak into the rest of the run.
            Attributes attributes = storedRun(i).attributes;
            // For a run from 0 to 10 and the span (2, 3), the loop keeps 0 to 2, changes 2 to 5,
            // then finds no span left and keeps 5 to 10. A span lying over two runs calls `change`
            // once for each.
            if (span == spans.size() || spans.at(span).location >= end) {
                appendRun(position, std::move(attributes));
                position = end;
            } else if (spans.at(span).location > position) {
                appendRun(position, std::move(attributes));
                position = spans.at(span).location;
            } else {
                change(attributes);
                appendRun(position, std::move(attributes));
                position = std::min(spans.at(span).end(), end);
            }
        }
    }
    m_runs = std::move(runs);
}

void AttributedString::enumerateAttribute(const QString& key, Range range,
    const std::function<void(const QVariant&, Range, bool&)>& body, Direction direction) const
{
    // Neighbouring runs with equal values are one stretch. The stretches are all found before
    // the first call, so a body may change the text (reverse enumeration edits at the current
    // stretch). They are taken straight from the runs into a small array on the stack: the
    // editor asks for several keys over every paragraph it draws, on every paint.
    struct Stretch {
        QVariant value;
        Range range;
    };
    QVarLengthArray<Stretch, 8> stretches;
    forEachRunIn(range, [&stretches, &key](const Attributes& attributes, Range piece) {
        QVariant value = attributes.value(key);
        if (!stretches.isEmpty() && stretches.back().value == value)
            stretches.back().range.length += piece.length;
        else
            stretches.append(Stretch { std::move(value), piece });
        return true;
    });
    // The ranges are not worked out again between calls. Going backwards, an edit at the current
    // stretch leaves the earlier ones where they were; going forwards, an edit that changes the
    // length would leave the later ranges at their old positions.
    bool stop = false;
    if (direction == Direction::Forward) {
        for (qsizetype i = 0; i < stretches.size() && !stop; ++i)
            body(stretches.at(i).value, stretches.at(i).range, stop);
    } else {
        for (qsizetype i = stretches.size() - 1; i >= 0 && !stop; --i)
            body(stretches.at(i).value, stretches.at(i).range, stop);
    }
}

void AttributedString::enumerateAttributes(
    Range range, const std::function<void(const Attributes&, Range, bool&)>& body, Direction direction) const
{
    // The list is a copy taken before the first call, so the body is handed the runs as they were
    // at the start.
    const QList<Run> list = runs(range);
    bool stop = false;
    if (direction == Direction::Forward) {
        for (qsizetype i = 0; i < list.size() && !stop; ++i)
            body(list.at(i).attributes, list.at(i).range, stop);
    } else {
        for (qsizetype i = list.size() - 1; i >= 0 && !stop; --i)
            body(list.at(i).attributes, list.at(i).range, stop);
    }
}

// Expects a clamped range, since a location beyond the end would read outside the string and give
// empty attributes. An insertion at the end of "abc" has location 3 and reads index 2.
AttributedString::Attributes AttributedString::inheritedAttributes(Range range) const
{
    if (range.length > 0)
        return attributesAt(range.location);
    if (range.location > 0)
        return attributesAt(range.location - 1);
    return attributesAt(0); // empty when the string is empty
}

void AttributedString::replaceCharacters(Range range, const QString& string)
{
    const Range r = clamped(range);
    // The attributes are read before the text changes. An empty string makes a text without runs,
    // which turns the call into a deletion.
    replaceCharacters(r, AttributedString(string, inheritedAttributes(r)));
}

void AttributedString::replaceCharacters(Range range, const AttributedString& string)
{
    // Only this text is settled. `string` may still borrow its runs from another text, so it is
    // read through storedRun() and runStart().
    settleRuns();
    const Range r = clamped(range);
    if (r.length == 0 && string.isEmpty())
        return;
    if (r.location == length()) {
        // Appending needs no rebuild of the existing runs.
        for (qsizetype i = 0; i < string.runCount(); ++i) {
            const Attributes& attributes = string.storedRun(i).attributes;
            if (m_runs.isEmpty() || !(m_runs.last().attributes == attributes))
                m_runs.append(StoredRun { length() + string.runStart(i), attributes });
        }
        // The characters go in after the loop, which needs the old length: with 5 characters
        // present, runs at 0 and 2 of the added text get the starts 5 and 7.
        m_string.append(string.m_string);
        return;
    }
    // Location 0 is left out because there is no character before it, and moving the first run
    // would leave the start of the text without one.
    if (r.length == 0 && r.location > 0 && string.runCount() == 1
        && storedRun(runIndexAt(r.location - 1)).attributes == string.storedRun(0).attributes) {
        // Text typed with the attributes of the character before it only moves the runs after
        // it: no run is made, merged or compared.
        for (StoredRun& run : m_runs) {
            // A run starting right at the insertion point belongs to the text after it and moves
            // too. With starts 0 and 5, two characters inserted at 5 put the second run at 7 and
            // fall inside the first.
            if (run.start >= r.location)
                run.start += string.length();
        }
        m_string.insert(r.location, string.m_string);
        return;
    }

    QList<StoredRun> runs;
    runs.reserve(runCount() + string.runCount() + 1);
    auto appendRun = [&runs](qsizetype start, const Attributes& attributes) {
        if (!runs.isEmpty() && runs.last().start == start)
            runs.removeLast(); // an empty run before this one
        if (!runs.isEmpty() && runs.last().attributes == attributes)
            return;
        runs.append(StoredRun { start, attributes });
    };

    // Runs that start before the range are taken as they are. One that reaches into the range is
    // cut short by whichever run is appended next.
    for (qsizetype i = 0; i < runCount() && runStart(i) < r.location; ++i)
        appendRun(runStart(i), storedRun(i).attributes);
    for (qsizetype i = 0; i < string.runCount(); ++i)
        appendRun(r.location + string.runStart(i), string.storedRun(i).attributes);
    const qsizetype shift = string.length() - r.length;
    // The first character kept after the range may lie in the middle of a run, so that run starts
    // again there. With starts 0, 4 and 8 in 10 characters, replacing (2, 4) by one character
    // gives a shift of -3: the run at 4 starts again at 3 and the one at 8 moves to 5.
    if (r.end() < length()) {
        const qsizetype tail = runIndexAt(r.end());
        appendRun(r.end() + shift, storedRun(tail).attributes);
        for (qsizetype i = tail + 1; i < runCount(); ++i)
            appendRun(runStart(i) + shift, storedRun(i).attributes);
    }

    // The characters change only now, because the steps above compare against the old length().
    m_string.replace(r.location, r.length, string.m_string);
    if (!runs.isEmpty() && runs.last().start >= m_string.size())
        runs.removeLast();
    m_runs = std::move(runs);
}

void AttributedString::insert(qsizetype location, const AttributedString& string)
{
    replaceCharacters(Range(location, 0), string);
}

void AttributedString::append(const AttributedString& string)
{
    replaceCharacters(Range(length(), 0), string);
}

void AttributedString::append(const QString& string, const Attributes& attributes)
{
    replaceCharacters(Range(length(), 0), AttributedString(string, attributes));
}

void AttributedString::deleteCharacters(Range range)
{
    replaceCharacters(range, AttributedString());
}

void AttributedString::replaceCharacters(QList<Replacement> replacements)
{
    settleRuns();
    // Clamping comes before sorting, so the order and the overlap test below use positions that
    // exist in the text.
    for (Replacement& replacement : replacements)
        replacement.range = clamped(replacement.range);
    // The sort has to be stable: insertions at one point compare as equal and must stay in the
    // order given.
    std::stable_sort(
        replacements.begin(), replacements.end(), [](const Replacement& a, const Replacement& b) {
            // An insertion goes before a replacement that starts where it stands.
            if (a.range.location != b.range.location)
                return a.range.location < b.range.location;
            // With (3, 2) and (3, 0), the insertion has to come first. After the replacement, the
            // old text up to 5 is done with, and an insertion at 3 would be dropped as an overlap.
            return a.range.length == 0 && b.range.length > 0;
        });

    // The new text is the kept stretches of the old one with the replacements between them;
    // the runs follow along, each kept stretch taking the runs it meets.
    QString string;
    QList<StoredRun> runs;
    runs.reserve(runCount() + replacements.size());
    const auto appendRun = [&runs](qsizetype start, const Attributes& attributes) {
        if (!runs.isEmpty() && runs.last().attributes == attributes)
            return;
        runs.append(StoredRun { start, attributes });
    };
    qsizetype run = 0;
    // Copies the old text between two positions along with its runs. The calls come with rising
    // positions, so `run` only moves forward and the whole edit passes over the old runs once.
    const auto keep = [&](qsizetype from, qsizetype to) {
        if (from >= to)
            return;
        while (run + 1 < runCount() && runStart(run + 1) <= from)
            ++run;
        // Turns old positions into new ones, and is taken before the string grows. After (2, 3) is
        // replaced by 5 characters the new string has 7, so keeping from 5 gives a shift of 2 and
        // an old run at 8 starts at 10.
        const qsizetype shift = string.size() - from;
        appendRun(from + shift, storedRun(run).attributes);
        while (run + 1 < runCount() && runStart(run + 1) < to) {
            ++run;
            appendRun(runStart(run) + shift, storedRun(run).attributes);
        }
        string.append(QStringView(m_string).mid(from, to - from));
    };

    qsizetype kept = 0; // the old text before this position is done with
    qsizetype newLength = length();
    for (const Replacement& replacement : replacements)
        newLength += replacement.string.length() - replacement.range.length;
    // The sum also counts replacements that are dropped below, so it can miss the real length or
    // even fall below 0. It only sets the room reserved.
    string.reserve(std::max<qsizetype>(newLength, 0));
    for (const Replacement& replacement : replacements) {
        // Its text is dropped with it. After (2, 4), an insertion at 4 is skipped, while one at 6
        // is still made.
        if (replacement.range.location < kept)
            continue; // overlaps the one before
        keep(kept, replacement.range.location);
        const qsizetype at = string.size();
        for (qsizetype i = 0; i < replacement.string.runCount(); ++i)
            appendRun(at + replacement.string.runStart(i), replacement.string.storedRun(i).attributes);
        string.append(replacement.string.m_string);
        kept = replacement.range.end();
    }
    keep(kept, length());
    m_string = std::move(string);
    m_runs = std::move(runs);
}

void AttributedString::deleteCharacters(const QList<Range>& ranges)
{
    QList<Replacement> replacements;
    // The ranges are joined first because overlapping replacements are dropped: of (2, 4) and (4,
    // 4) the second would be lost, while joined as (2, 6) both are deleted.
    const QList<Range> spans = normalizedRanges(ranges);
    if (spans.isEmpty())
        return;
    replacements.reserve(spans.size());
    for (const Range& range : spans)
        replacements.append(Replacement { range, AttributedString() });
    replaceCharacters(std::move(replacements));
}

AttributedString AttributedString::attributedSubstring(Range range) const
{
    const Range r = clamped(range);
    AttributedString result;
    result.m_string = m_string.mid(r.location, r.length);
    // Starts are made relative to the new text. Neighbouring runs already differ, so cutting them
    // to the range leaves nothing to merge.
    for (const Run& run : runs(r))
        result.m_runs.append(StoredRun { run.range.location - r.location, run.attributes });
    return result;
}

qreal AttributedString::boundingHeight(qreal width) const
{
    return TextMeasurer::boundingHeight(*this, width);
}

AttributedString AttributedString::attributedStringConstrainedBySize(const QSizeF& size) const
{
    return attributedSubstring(Range(0, TextMeasurer::fittingLength(*this, size)));
}

AttributedString AttributedString::tail(qsizetype from) const
{
    from = std::clamp<qsizetype>(from, 0, length());
    if (from == 0)
        return *this;
    AttributedString result;
    // An empty text must have no runs, so it borrows none.
    if (from == length())
        return result;
    // A Qt string may start anywhere inside its buffer (it does after removing from its front),
    // and a shared one is copied before any change, so the rest shares the characters. The
    // runs are shared too: the rest starts at the run holding `from` and reads each run's start
    // `from` characters earlier. Changing it gives it runs of its own first (settleRuns()).
    result.m_string = m_string;
    QString::DataPointer& data = result.m_string.data_ptr();
    // The pointer and size belong to the result's own handle, so m_string still reads from its
    // beginning. As the rest reaches to the end of the text, the terminating zero still follows
    // it. Characters not held in an allocated buffer of their own, such as a literal's, go through
    // mid() instead.
    if (data.isMutable()) {
        data.ptr += from;
        data.size -= from;
    } else {
        result.m_string = m_string.mid(from);
    }
    result.m_runs = m_runs;
    // With stored starts 0, 5 and 9, tail(7) skips one run and shifts by 7, so the starts read as
    // 0 and 2. Both values add to those of this text, so a rest can be taken from a rest.
    result.m_firstRun = m_firstRun + runIndexAt(from);
    result.m_shift = m_shift + from;
    return result;
}

bool AttributedString::hasAttributesOf(const AttributedString& whole, qsizetype offset) const
{
    if (offset < 0 || offset + length() > whole.length())
        return false;
    // Answered before the lookup below, which finds no run when `whole` is empty too.
    if (isEmpty())
        return true;
    qsizetype index = whole.runIndexAt(offset);
    // The rest of `whole` taken by tail() reads the very same runs.
    if (offset + length() == whole.length() && m_runs.constData() == whole.m_runs.constData()
        && m_runs.size() == whole.m_runs.size() && m_firstRun == whole.m_firstRun + index
        && m_shift == whole.m_shift + offset)
        return true;
    for (qsizetype i = 0; i < runCount(); ++i, ++index) {
        if (index >= whole.runCount())
            return false;
        // The run of `whole` is cut to the compared part and counted from its start. With runs at
        // 0, 5 and 9 in 12 characters, 4 characters from offset 6 must have runs 0 to 3 and 3 to
        // 4. Comparing one for one is enough because equal neighbours are merged in both texts.
        const qsizetype start = std::max<qsizetype>(whole.runStart(index), offset) - offset;
        const qsizetype end = std::min(whole.runEnd(index), offset + length()) - offset;
        if (start != runStart(i) || end != runEnd(i)
            || !(storedRun(i).attributes == whole.storedRun(index).attributes))
            return false;
    }
    // Every run matched up to this text's end, so no run of `whole` is left inside the range.
    return true;
}

void AttributedString::settleRuns()
{
    // A shift alone is reason enough to go on: a rest cut inside the first run skips no run, but
    // its stored starts are still not its own positions.
    if (m_firstRun == 0 && m_shift == 0)
        return;
    QList<StoredRun> runs;
    runs.reserve(runCount());
    for (qsizetype i = 0; i < runCount(); ++i)
        runs.append(StoredRun { runStart(i), storedRun(i).attributes });
    // A new list takes the place of the shared one, so the text it was borrowed from keeps its
    // runs. The two offsets are cleared afterwards because runStart() and storedRun() need them
    // while copying.
    m_runs = std::move(runs);
    m_firstRun = 0;
    m_shift = 0;
}

void AttributedString::shareAttributes(const std::function<Attributes(const Attributes&)>& share)
{
    settleRuns();
    // Nothing is merged here, so attributes that differ from the run's own could leave two equal
    // neighbours side by side. Writing also gives this text a list of its own, after which
    // sharesStorageWith() is false for its earlier copies.
    for (StoredRun& run : m_runs)
        run.attributes = share(run.attributes);
}

bool AttributedString::operator==(const AttributedString& other) const
{
    if (m_string != other.m_string || runCount() != other.runCount())
        return false;
    // Copies of one text, or rests of it taken at one place, read the same runs.
    if (m_runs.constData() == other.m_runs.constData() && m_firstRun == other.m_firstRun
        && m_shift == other.m_shift)
        return true;
    // Comparing starts is enough, because the lengths are already known to be equal and the ends
    // follow from the starts. Since equal neighbours are merged, texts with the same attributes
    // also have the same runs.
    for (qsizetype i = 0; i < runCount(); ++i) {
        if (runStart(i) != other.runStart(i) || !(storedRun(i).attributes == other.storedRun(i).attributes))
            return false;
    }
    return true;
}

} // namespace tw
