/*
 * Passes a fixed set of chunks back and forth between two threads under one mutex. A chunk belongs
 * to the parser from emptyChunk to publish and to the builder from nextChunk to recycle, and its
 * holder works on it without the lock. In between it waits in one of two lists. Both sides sleep
 * on the same condition variable.
 */
#include "scan/scanfile/ParsedChunks.h"

#include <algorithm>

ParsedChunkQueue::ParsedChunkQueue()
{
    m_free.reserve(chunkCount);
    m_full.reserve(chunkCount);
    for (ParsedChunk &chunk : m_chunks)
        m_free.push_back(&chunk);
}

ParsedChunk *ParsedChunkQueue::emptyChunk()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_abandoned || !m_free.empty(); });
    if (m_abandoned)
        return nullptr;
    ParsedChunk *chunk = m_free.back();
    m_free.pop_back();
    chunk->clear();
    return chunk;
}

void ParsedChunkQueue::publish(ParsedChunk *chunk)
{
    {
        const std::lock_guard lock(m_mutex);
        m_full.push_back(chunk);
        // Taken as a maximum, so the progress shown never runs backwards.
        m_fractionRead = std::max(m_fractionRead, chunk->fractionRead);
    }
    m_changed.notify_all();
}

void ParsedChunkQueue::finish(std::optional<ScanFailure> failure)
{
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_ending = std::move(failure);
    }
    m_changed.notify_all();
}

bool ParsedChunkQueue::abandoned() const
{
    const std::lock_guard lock(m_mutex);
    return m_abandoned;
}

void ParsedChunkQueue::setFractionRead(double fraction)
{
    const std::lock_guard lock(m_mutex);
    m_fractionRead = std::max(m_fractionRead, fraction);
}

ParsedChunk *ParsedChunkQueue::nextChunk(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, wait, [this] { return m_ended || !m_full.empty(); });
    // Empty after a timeout as well as at the end; hasEnded tells the two apart.
    if (m_full.empty())
        return nullptr;
    ParsedChunk *chunk = m_full.front();
    m_full.erase(m_full.begin());
    return chunk;
}

void ParsedChunkQueue::recycle(ParsedChunk *chunk)
{
    {
        const std::lock_guard lock(m_mutex);
        m_free.push_back(chunk);
    }
    m_changed.notify_all();
}

bool ParsedChunkQueue::hasEnded() const
{
    const std::lock_guard lock(m_mutex);
    // Chunks published before finish may still be waiting, and their items would be lost if the
    // end counted earlier.
    return m_ended && m_full.empty();
}

std::optional<ScanFailure> ParsedChunkQueue::ending() const
{
    const std::lock_guard lock(m_mutex);
    return m_ending;
}

void ParsedChunkQueue::abandon()
{
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
    }
    m_changed.notify_all();
}

double ParsedChunkQueue::fractionRead() const
{
    const std::lock_guard lock(m_mutex);
    return m_fractionRead;
}
