#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace tw {

// A sequence that grows at its end and whose copies of a leading part share the storage of
// whole chunks: a copy of the first n items costs n / Chunk shared chunks and the copy of at
// most one partial chunk, and letting a sequence go frees only the chunks it alone holds.
//
// A chunk, once a second sequence holds it, is never written again: appending to or removing
// from a shared last chunk first makes it the sequence's own (copy on write), and items are
// only ever read in place. Sequences that share chunks may live on different threads as long as
// each is used by one thread at a time.
template <typename T, std::size_t Chunk = 256> class SharedChunks {
    static_assert(Chunk > 0);

public:
    SharedChunks() = default;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    const T& operator[](std::size_t index) const
    {
        assert(index < m_size);
        return (*m_chunks[index / Chunk])[index % Chunk];
    }
    const T& at(std::size_t index) const { return (*this)[index]; }
    const T& back() const { return (*this)[m_size - 1]; }

    void push_back(T item)
    {
        if (m_size % Chunk == 0) {
            auto chunk = std::make_shared<std::vector<T>>();
            chunk->reserve(Chunk);
            m_chunks.push_back(std::move(chunk));
        } else {
            ownLastChunk();
        }
        m_chunks.back()->push_back(std::move(item));
        ++m_size;
    }

    void pop_back()
    {
        assert(m_size > 0);
        if (m_size % Chunk == 1) {
            m_chunks.pop_back();
        } else {
            ownLastChunk();
            m_chunks.back()->pop_back();
        }
        --m_size;
    }

    void clear()
    {
        m_chunks.clear();
        m_size = 0;
    }

    // The first `count` items (all when more), sharing every whole chunk with this sequence.
    SharedChunks prefix(std::size_t count) const
    {
        SharedChunks copy;
        copy.m_size = count < m_size ? count : m_size;
        const std::size_t whole = copy.m_size / Chunk;
        copy.m_chunks.reserve(whole + 1);
        copy.m_chunks.assign(m_chunks.begin(), m_chunks.begin() + std::ptrdiff_t(whole));
        if (const std::size_t rest = copy.m_size % Chunk; rest > 0) {
            const std::vector<T>& partial = *m_chunks[whole];
            copy.m_chunks.push_back(
                std::make_shared<std::vector<T>>(partial.begin(), partial.begin() + std::ptrdiff_t(rest)));
            copy.m_chunks.back()->reserve(Chunk);
        }
        return copy;
    }

    // The index of the first item for which `before` is false, `before` being true for every item
    // ahead of it and false from there on (a binary search).
    template <typename Before> std::size_t partitionPoint(Before&& before) const
    {
        std::size_t low = 0;
        std::size_t high = m_size;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (before((*this)[middle]))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

private:
    void ownLastChunk()
    {
        std::shared_ptr<std::vector<T>>& last = m_chunks.back();
        if (last.use_count() > 1) {
            auto own = std::make_shared<std::vector<T>>();
            own->reserve(Chunk);
            own->assign(last->begin(), last->end());
            last = std::move(own);
        }
    }

    std::vector<std::shared_ptr<std::vector<T>>> m_chunks;
    std::size_t m_size = 0;
};

} // namespace tw
