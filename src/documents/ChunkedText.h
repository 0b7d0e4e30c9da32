#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace tw {

// A text held as a list of short strings (chunks), so that replacing a few characters rewrites
// one chunk and shifts a list of chunk offsets, never the characters after the change. A long
// document's text (tens of megabytes) is patched on every key this way in microseconds, where
// one flat string moved its whole tail.
//
// Copies are cheap snapshots: the chunk list and every chunk are implicitly shared, so a copy
// costs a reference count, and an edit made while a copy is alive copies the list of chunk
// references and the one chunk it writes to, never the text. A snapshot may be read (and turned
// into one string with toString()) on another thread while the original is edited; each object
// itself is used by one thread at a time.
//
// Chunks hold between MinimumChunk and MaximumChunk characters (one short chunk is allowed when
// the whole text is short); an edit that leaves a chunk outside those bounds splits it or merges
// it with a neighbour. Positions are UTF-16 code units. A surrogate pair may straddle two chunks;
// only whole-text and range reads are offered, so nothing sees half a pair alone.
class ChunkedText {
public:
    static constexpr qsizetype TargetChunk = 8 * 1024;
    static constexpr qsizetype MinimumChunk = TargetChunk / 4;
    static constexpr qsizetype MaximumChunk = TargetChunk * 2;

    ChunkedText() = default;
    explicit ChunkedText(QStringView text);

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // The whole text as one string (copies every character).
    QString toString() const;
    // The characters of [position, position + length), clamped to the text.
    QString mid(qsizetype position, qsizetype length) const;
    // True when the characters at `position` are exactly `text` (false when they would run past
    // the end).
    bool matches(qsizetype position, QStringView text) const;
    // True when `text` occurs anywhere, across chunk boundaries too, without joining the chunks
    // (an empty `text` occurs in every text).
    bool contains(QStringView text) const;

    // Replaces `removed` characters at `position` with `inserted`. The range must lie inside the
    // text (0 <= position, position + removed <= size()).
    void replace(qsizetype position, qsizetype removed, QStringView inserted);

    // The number of chunks (for tests and diagnostics).
    qsizetype chunkCount() const { return m_chunks.size(); }
    // True when the chunks and their offsets agree with each other and with the size bounds.
    bool isConsistent() const;

private:
    // Index of the chunk holding `position`; the last chunk for the end of the text.
    qsizetype chunkAt(qsizetype position) const;
    // Splits `text` into chunks of about TargetChunk characters, appended to `out`.
    static void appendChunks(QList<QString>& out, QStringView text);
    void rebuildStarts(qsizetype from);

    QList<QString> m_chunks;
    // m_starts[i] is where chunk i starts in the text.
    QList<qsizetype> m_starts;
    qsizetype m_size = 0;
};

} // namespace tw
