/*
 * Hands sectors from a reading thread to the output under one mutex. push() fills the queue and
 * may wait on m_room; readPcm() drains it, gives the emptied buffers to m_spare for push() to
 * reuse, and wakes the reader at half. A read that comes up short sets m_starved, and the next
 * push() then calls the listener. After cancel(), push() gives false until restart() clears the
 * flag.
 */
#include "SectorQueue.h"

#include <algorithm>
#include <cstring>

namespace platform {

// At least 2, so that half is at least 1 and the reader is woken while a sector is still left to
// play.
SectorQueue::SectorQueue(std::size_t capacity)
    : m_capacity(std::max<std::size_t>(capacity, 2))
{
}

bool SectorQueue::push(std::int32_t sector, const char *samples)
{
    {
        std::unique_lock lock(m_mutex);
        // With a capacity of 150, a push that finds 150 sectors waits until 75 are left.
        if (m_sectors.size() >= m_capacity)
            m_room.wait(lock, [this] { return m_cancelled || m_sectors.size() <= m_capacity / 2; });
        if (m_cancelled)
            return false;
        std::vector<char> buffer;
        if (!m_spare.empty()) {
            buffer = std::move(m_spare.back());
            m_spare.pop_back();
        }
        buffer.assign(samples, samples + CdSectorBytes);
        if (m_sectors.empty())
            m_position = sector;
        m_sectors.push_back({ sector, std::move(buffer) });
        // Called under the lock, so that a listener being removed is never
        // called once setReadyListener() has returned.
        if (m_starved && m_ready) {
            // Cleared first, so one shortage gives one call. The listener runs with m_mutex held
            // and must not call back into the queue.
            m_starved = false;
            m_ready();
        }
    }
    return true;
}

void SectorQueue::finish()
{
    std::lock_guard lock(m_mutex);
    m_finished = true;
}

void SectorQueue::fail()
{
    std::lock_guard lock(m_mutex);
    m_failed = true;
}

std::size_t SectorQueue::readPcm(char *data, std::size_t size)
{
    std::size_t copied = 0;
    bool wakeReader = false;
    {
        std::lock_guard lock(m_mutex);
        while (copied < size && !m_sectors.empty()) {
            Sector &front = m_sectors.front();
            // With sectors of 2352 bytes, a read of 4096 takes the first whole and 1744 bytes of
            // the second, where m_offset then stands.
            const std::size_t n = std::min(size - copied, CdSectorBytes - m_offset);
            std::memcpy(data + copied, front.samples.data() + m_offset, n);
            copied += n;
            m_offset += n;
            if (m_offset == CdSectorBytes) {
                m_position = front.number + 1;
                m_offset = 0;
                m_spare.push_back(std::move(front.samples));
                m_sectors.pop_front();
                if (!m_sectors.empty())
                    m_position = m_sectors.front().number;
                // Sectors leave one at a time, so the size cannot skip past half; the flag
                // survives further passes of the loop.
                wakeReader = wakeReader || m_sectors.size() == m_capacity / 2;
            }
        }
        if (copied < size && !m_finished)
            m_starved = true;
    }
    if (wakeReader)
        m_room.notify_one();
    return copied;
}

void SectorQueue::setReadyListener(std::function<void()> listener)
{
    std::lock_guard lock(m_mutex);
    m_ready = std::move(listener);
}

void SectorQueue::restart(std::int32_t sector)
{
    {
        std::lock_guard lock(m_mutex);
        for (Sector &s : m_sectors)
            m_spare.push_back(std::move(s.samples));
        m_sectors.clear();
        m_offset = 0;
        m_position = sector;
        m_finished = m_failed = m_cancelled = m_starved = false;
    }
    m_room.notify_all();
}

void SectorQueue::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    m_room.notify_all();
}

std::int32_t SectorQueue::position() const
{
    std::lock_guard lock(m_mutex);
    return m_position;
}

bool SectorQueue::finished() const
{
    std::lock_guard lock(m_mutex);
    // The front sector stays queued until its last byte is read, so this turns true only after
    // everything was handed out.
    return m_finished && m_sectors.empty();
}

bool SectorQueue::failed() const
{
    std::lock_guard lock(m_mutex);
    return m_failed && m_sectors.empty();
}

} // namespace platform
