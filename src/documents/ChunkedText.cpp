/*
 * Edits and reads go through two parallel lists, the chunks and their start offsets, in which a
 * binary search finds the chunk for a position. Reads then walk forward chunk by chunk, while a
 * replacement either edits one chunk in place and shifts the later offsets, or joins the touched
 * chunks and cuts them anew. Whatever changes the chunks must bring the offsets and the stored
 * size into line before it returns, since every lookup relies on them. An empty text has no chunks
 * at all, so code that indexes a chunk first rules that case out.
 */
#include "documents/ChunkedText.h"

#include <algorithm>

namespace tw {

ChunkedText::ChunkedText(QStringView text)
{
    appendChunks(m_chunks, text);
    m_size = text.size();
    rebuildStarts(0);
}

QString ChunkedText::toString() const
{
    QString text;
    text.reserve(m_size);
    for (const QString& chunk : m_chunks)
        text += chunk;
    return text;
}

QString ChunkedText::mid(qsizetype position, qsizetype length) const
{
    position = std::clamp<qsizetype>(position, 0, m_size);
    length = std::clamp<qsizetype>(length, 0, m_size - position);
    QString text;
    if (length == 0)
        return text;
    text.reserve(length);
    // The clamping leaves position below m_size whenever length is above zero, so the lookup finds
    // a real chunk and length reaches zero before index can pass the last one.
    for (qsizetype index = chunkAt(position); length > 0; ++index) {
        const QString& chunk = m_chunks.at(index);
        const qsizetype offset = position - m_starts.at(index);
        const qsizetype taken = std::min(length, chunk.size() - offset);
        text += QStringView(chunk).mid(offset, taken);
        position += taken;
        length -= taken;
    }
    return text;
}

bool ChunkedText::matches(qsizetype position, QStringView text) const
{
    // Subtracting from m_size, rather than adding to position, cannot overflow, and the earlier
    // tests keep the difference from being negative.
    if (position < 0 || position > m_size || text.size() > m_size - position)
        return false;
    qsizetype compared = 0;
    for (qsizetype index = text.isEmpty() ? 0 : chunkAt(position); compared < text.size(); ++index) {
        const QString& chunk = m_chunks.at(index);
        const qsizetype offset = position + compared - m_starts.at(index);
        const qsizetype length = std::min(text.size() - compared, chunk.size() - offset);
        if (QStringView(chunk).mid(offset, length) != text.mid(compared, length))
            return false;
        compared += length;
    }
    return true;
}

bool ChunkedText::contains(QStringView text) const
{
    if (text.isEmpty())
        return true;
    if (text.size() > m_size)
        return false;
    for (qsizetype index = 0; index < m_chunks.size(); ++index) {
        const QString& chunk = m_chunks.at(index);
        if (chunk.contains(text))
            return true;
        // An occurrence that starts in this chunk and ends in a later one.
        const qsizetype end = m_starts.at(index) + chunk.size();
        // Only starts whose match would cross the chunk's end are tried, as the search above
        // covered the others. For a chunk ending at 5000 and a text of 3 characters these are 4998
        // and 4999. The maximum keeps a text longer than the chunk from starting before it.
        for (qsizetype start = std::max(m_starts.at(index), end - text.size() + 1); start < end; ++start) {
            if (matches(start, text))
                return true;
        }
    }
    return false;
}

void ChunkedText::replace(qsizetype position, qsizetype removed, QStringView inserted)
{
    Q_ASSERT(position >= 0 && removed >= 0 && position + removed <= m_size);
    // The assertion is gone in release builds, where a bad range leaves the text unchanged.
    if (position < 0 || removed < 0 || position + removed > m_size || (removed == 0 && inserted.isEmpty()))
        return;
    const qsizetype delta = inserted.size() - removed;
    if (m_chunks.isEmpty()) {
        appendChunks(m_chunks, inserted);
        m_size = inserted.size();
        rebuildStarts(0);
        return;
    }
    const qsizetype first = chunkAt(position);
    const qsizetype end = position + removed;
    qsizetype last = removed == 0 ? first : chunkAt(end);
    // An end that falls on a chunk's start leaves that chunk alone.
    if (last > first && end == m_starts.at(last))
        --last;
    const qsizetype offset = position - m_starts.at(first);

    // The common case (a key): the change stays inside one chunk, which keeps a size in bounds.
    if (first == last) {
        const qsizetype newSize = m_chunks.at(first).size() + delta;
        // A chunk emptied by the edit must take the slower path, which drops it, because no stored
        // chunk may be empty.
        if (newSize > 0 && newSize <= MaximumChunk && (newSize >= MinimumChunk || m_chunks.size() == 1)) {
            m_chunks[first].replace(offset, removed, inserted.toString());
            m_size += delta;
            if (delta != 0) {
                for (qsizetype index = first + 1; index < m_starts.size(); ++index)
                    m_starts[index] += delta;
            }
            return;
        }
    }

    // Otherwise the touched chunks are joined with the change, taken together with a neighbour
    // when they became too short, and cut into chunks of the target size again.
    const qsizetype endOffset = end - m_starts.at(last);
    QString joined;
    joined.reserve(offset + inserted.size() + m_chunks.at(last).size() - endOffset + MinimumChunk);
    joined += QStringView(m_chunks.at(first)).left(offset);
    joined += inserted;
    joined += QStringView(m_chunks.at(last)).mid(endOffset);
    qsizetype from = first;
    qsizetype to = last;
    // One neighbour is enough, since with several chunks each holds at least MinimumChunk. The sum
    // may exceed the maximum and is then cut again: 1500 characters joined to 16000 give three
    // pieces of about 5833.
    if (joined.size() < MinimumChunk) {
        if (to + 1 < m_chunks.size()) {
            ++to;
            joined += m_chunks.at(to);
        } else if (from > 0) {
            --from;
            joined.prepend(m_chunks.at(from));
        }
    }
    QList<QString> pieces;
    appendChunks(pieces, joined);
    m_chunks.remove(from, to - from + 1);
    for (qsizetype index = 0; index < pieces.size(); ++index)
        m_chunks.insert(from + index, std::move(pieces[index]));
    m_size += delta;
    // Chunks before from were not touched, so their offsets still hold and the rebuild can
    // continue from them.
    rebuildStarts(from);
}

bool ChunkedText::isConsistent() const
{
    if (m_starts.size() != m_chunks.size())
        return false;
    qsizetype at = 0;
    for (qsizetype index = 0; index < m_chunks.size(); ++index) {
        const qsizetype length = m_chunks.at(index).size();
        if (m_starts.at(index) != at || length == 0 || length > MaximumChunk
            || (length < MinimumChunk && m_chunks.size() > 1))
            return false;
        at += length;
    }
    return at == m_size;
}

qsizetype ChunkedText::chunkAt(qsizetype position) const
{
    // The chunk wanted is the one before the first start beyond position: with starts 0 and 6000,
    // position 5999 gives chunk 0 and 6000 gives chunk 1. With no chunks the result is 0, which is
    // not a valid index.
    const auto after = std::upper_bound(m_starts.cbegin(), m_starts.cend(), position);
    return std::max<qsizetype>(0, (after - m_starts.cbegin()) - 1);
}

void ChunkedText::appendChunks(QList<QString>& out, QStringView text)
{
    if (text.isEmpty())
        return;
    if (text.size() <= MaximumChunk) {
        out.append(text.toString());
        return;
    }
    // Equal pieces of at most TargetChunk characters: a text just over the maximum gives pieces of
    // two thirds of the target, well above the minimum.
    const qsizetype count = (text.size() + TargetChunk - 1) / TargetChunk;
    qsizetype at = 0;
    for (qsizetype index = 0; index < count; ++index) {
        // Multiplying before dividing spreads the remainder and makes the last piece end exactly
        // at the text's end: 16385 characters in three pieces give 5461, 5462 and 5462.
        const qsizetype next = text.size() * (index + 1) / count;
        out.append(text.mid(at, next - at).toString());
        at = next;
    }
}

void ChunkedText::rebuildStarts(qsizetype from)
{
    m_starts.resize(m_chunks.size());
    qsizetype at = from > 0 ? m_starts.at(from - 1) + m_chunks.at(from - 1).size() : 0;
    for (qsizetype index = from; index < m_chunks.size(); ++index) {
        m_starts[index] = at;
        at += m_chunks.at(index).size();
    }
}

} // namespace tw
