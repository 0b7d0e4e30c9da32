#include "platform/AttributedString.h"

#include "platform/TextMeasurer.h"

#include <QVarLengthArray>
#include <algorithm>

namespace tw {

// --- Attributes ----------------------------------------------------------------------------------

void AttributedString::Attributes::setValue(const QString& key, const QVariant& value)
{
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
}

void AttributedString::Attributes::merge(const Attributes& other)
{
    for (auto it = other.m_values.cbegin(); it != other.m_values.cend(); ++it)
        m_values.insert(it.key(), it.value());
}

namespace {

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
    if (!m_string.isEmpty())
        m_runs.append(StoredRun { 0, attributes });
}

AttributedString AttributedString::fromAttachment(const QImage& image, const Attributes& attributes)
{
    Attributes withImage = attributes;
    withImage.setAttachment(image);
    return AttributedString(QString(QChar::ObjectReplacementCharacter), withImage);
}

Range AttributedString::clamped(Range range) const
{
    if (range.isNotFound() || range.length <= 0)
        return Range(std::clamp<qsizetype>(range.isNotFound() ? length() : range.location, 0, length()), 0);
    // The part of the range inside the string; the end saturates instead of overflowing.
    const qsizetype end = range.location > length() - range.length ? length() : range.location + range.length;
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, length());
    return Range(start, std::max<qsizetype>(std::min(end, length()) - start, 0));
}

qsizetype AttributedString::runIndexAt(qsizetype index) const
{
    // The last run whose start is not after index.
    const auto it = std::upper_bound(m_runs.cbegin(), m_runs.cend(), index,
        [](qsizetype value, const StoredRun& run) { return value < run.start; });
    return qsizetype(it - m_runs.cbegin()) - 1;
}

qsizetype AttributedString::runEnd(qsizetype runIndex) const
{
    return runIndex + 1 < m_runs.size() ? m_runs.at(runIndex + 1).start : length();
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
        *effectiveRange = Range(m_runs.at(run).start, runEnd(run) - m_runs.at(run).start);
    return m_runs.at(run).attributes;
}

QVariant AttributedString::attribute(const QString& key, qsizetype index, Range* effectiveRange) const
{
    if (index < 0 || index >= length()) {
        if (effectiveRange)
            *effectiveRange = Range::notFound();
        return QVariant();
    }
    const qsizetype run = runIndexAt(index);
    const QVariant value = m_runs.at(run).attributes.value(key);
    if (effectiveRange) {
        qsizetype first = run;
        while (first > 0 && m_runs.at(first - 1).attributes.value(key) == value)
            --first;
        qsizetype last = run;
        while (last + 1 < m_runs.size() && m_runs.at(last + 1).attributes.value(key) == value)
            ++last;
        *effectiveRange = Range(m_runs.at(first).start, runEnd(last) - m_runs.at(first).start);
    }
    return value;
}

QList<AttributedString::Run> AttributedString::runs(Range range) const
{
    QList<Run> result;
    forEachRunIn(range, [&result](const Attributes& attributes, Range piece) {
        result.append(Run { piece, attributes });
        return true;
    });
    return result;
}

qsizetype AttributedString::splitAt(qsizetype position)
{
    if (position >= length())
        return m_runs.size();
    const qsizetype run = runIndexAt(position);
    if (m_runs.at(run).start == position)
        return run;
    m_runs.insert(run + 1, StoredRun { position, m_runs.at(run).attributes });
    return run + 1;
}

void AttributedString::mergeRuns(qsizetype from, qsizetype to)
{
    from = std::max<qsizetype>(from, 1);
    to = std::min(to, m_runs.size() - 1);
    for (qsizetype i = to; i >= from; --i) {
        if (m_runs.at(i).attributes == m_runs.at(i - 1).attributes)
            m_runs.removeAt(i);
    }
}

void AttributedString::modifyAttributes(Range range, const std::function<void(Attributes&)>& change)
{
    const Range r = clamped(range);
    if (r.length == 0)
        return;
    const qsizetype first = splitAt(r.location);
    const qsizetype last = splitAt(r.end());
    for (qsizetype i = first; i < last; ++i)
        change(m_runs[i].attributes);
    mergeRuns(first, last);
}

void AttributedString::setAttributes(const Attributes& attributes, Range range)
{
    modifyAttributes(range, [&](Attributes& a) { a = attributes; });
}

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
    qsizetype kept = 0;
    for (qsizetype i = 0; i < result.size(); ++i) {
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
    const QList<Range> spans = normalizedRanges(ranges);
    if (spans.isEmpty())
        return;
    // The runs are rebuilt once: each run is copied whole or cut where spans begin and end, the
    // pieces inside a span changed, and neighbours that end up equal joined.
    QList<StoredRun> runs;
    runs.reserve(m_runs.size() + 2 * spans.size());
    const auto appendRun = [&runs](qsizetype start, Attributes&& attributes) {
        if (!runs.isEmpty() && runs.last().attributes == attributes)
            return;
        runs.append(StoredRun { start, std::move(attributes) });
    };
    qsizetype span = 0;
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        const qsizetype end = runEnd(i);
        qsizetype position = m_runs.at(i).start;
        while (position < end) {
            while (span < spans.size() && spans.at(span).end() <= position)
                ++span;
            Attributes attributes = m_runs.at(i).attributes;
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
    replaceCharacters(r, AttributedString(string, inheritedAttributes(r)));
}

void AttributedString::replaceCharacters(Range range, const AttributedString& string)
{
    const Range r = clamped(range);
    if (r.length == 0 && string.isEmpty())
        return;
    if (r.location == length()) {
        // Appending needs no rebuild of the existing runs.
        for (const StoredRun& run : string.m_runs) {
            if (m_runs.isEmpty() || !(m_runs.last().attributes == run.attributes))
                m_runs.append(StoredRun { length() + run.start, run.attributes });
        }
        m_string.append(string.m_string);
        return;
    }

    QList<StoredRun> runs;
    runs.reserve(m_runs.size() + string.m_runs.size() + 1);
    auto appendRun = [&runs](qsizetype start, const Attributes& attributes) {
        if (!runs.isEmpty() && runs.last().start == start)
            runs.removeLast(); // an empty run before this one
        if (!runs.isEmpty() && runs.last().attributes == attributes)
            return;
        runs.append(StoredRun { start, attributes });
    };

    for (qsizetype i = 0; i < m_runs.size() && m_runs.at(i).start < r.location; ++i)
        appendRun(m_runs.at(i).start, m_runs.at(i).attributes);
    for (const StoredRun& run : string.m_runs)
        appendRun(r.location + run.start, run.attributes);
    const qsizetype shift = string.length() - r.length;
    if (r.end() < length()) {
        const qsizetype tail = runIndexAt(r.end());
        appendRun(r.end() + shift, m_runs.at(tail).attributes);
        for (qsizetype i = tail + 1; i < m_runs.size(); ++i)
            appendRun(m_runs.at(i).start + shift, m_runs.at(i).attributes);
    }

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
    for (Replacement& replacement : replacements)
        replacement.range = clamped(replacement.range);
    std::stable_sort(
        replacements.begin(), replacements.end(), [](const Replacement& a, const Replacement& b) {
            // An insertion goes before a replacement that starts where it stands.
            if (a.range.location != b.range.location)
                return a.range.location < b.range.location;
            return a.range.length == 0 && b.range.length > 0;
        });

    // The new text is the kept stretches of the old one with the replacements between them;
    // the runs follow along, each kept stretch taking the runs it meets.
    QString string;
    QList<StoredRun> runs;
    runs.reserve(m_runs.size() + replacements.size());
    const auto appendRun = [&runs](qsizetype start, const Attributes& attributes) {
        if (!runs.isEmpty() && runs.last().attributes == attributes)
            return;
        runs.append(StoredRun { start, attributes });
    };
    qsizetype run = 0;
    const auto keep = [&](qsizetype from, qsizetype to) {
        if (from >= to)
            return;
        while (run + 1 < m_runs.size() && m_runs.at(run + 1).start <= from)
            ++run;
        const qsizetype shift = string.size() - from;
        appendRun(from + shift, m_runs.at(run).attributes);
        while (run + 1 < m_runs.size() && m_runs.at(run + 1).start < to) {
            ++run;
            appendRun(m_runs.at(run).start + shift, m_runs.at(run).attributes);
        }
        string.append(QStringView(m_string).mid(from, to - from));
    };

    qsizetype kept = 0; // the old text before this position is done with
    qsizetype newLength = length();
    for (const Replacement& replacement : replacements)
        newLength += replacement.string.length() - replacement.range.length;
    string.reserve(std::max<qsizetype>(newLength, 0));
    for (const Replacement& replacement : replacements) {
        if (replacement.range.location < kept)
            continue; // overlaps the one before
        keep(kept, replacement.range.location);
        const qsizetype at = string.size();
        for (const StoredRun& inserted : replacement.string.m_runs)
            appendRun(at + inserted.start, inserted.attributes);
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

bool AttributedString::operator==(const AttributedString& other) const
{
    if (m_string != other.m_string || m_runs.size() != other.m_runs.size())
        return false;
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        if (m_runs.at(i).start != other.m_runs.at(i).start
            || !(m_runs.at(i).attributes == other.m_runs.at(i).attributes))
            return false;
    }
    return true;
}

} // namespace tw
