// A bounded queue of CD audio sectors between the thread that reads the
// disc and the sound output that plays them.
//
// The reader blocks in push() while the queue is full and is woken only when
// the queue has drained to half, so that a playing disc costs one wake-up of
// the reader for every half queue, not one for every pull of the output. The
// output reads bytes, never blocks, and may stop in the middle of a sector;
// position() tells which sector it has reached.
#pragma once

#include "AudioOutput.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

class SectorQueue final : public PcmSource {
public:
    explicit SectorQueue(std::size_t capacity);

    // Reader side. push() copies one sector of CdSectorBytes; it gives false
    // when the queue was cancelled while it waited for room.
    bool push(std::int32_t sector, const char *samples);
    void finish(); // the last sector was pushed
    void fail(); // reading stopped on an error

    // Output side.
    std::size_t readPcm(char *data, std::size_t size) override;
    void setReadyListener(std::function<void()> listener) override;

    // Empties the queue for a new start at sector; a reader waiting in
    // push() is released with false.
    void restart(std::int32_t sector);
    void cancel();

    // The sector that holds the next byte the output will read.
    std::int32_t position() const;
    bool finished() const; // finished, and every sector was read
    bool failed() const;

private:
    struct Sector {
        std::int32_t number;
        std::vector<char> samples;
    };

    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_room;
    std::deque<Sector> m_sectors;
    std::vector<std::vector<char>> m_spare; // buffers kept for reuse
    std::size_t m_offset = 0; // bytes already read of the front sector
    std::int32_t m_position = 0;
    bool m_finished = false;
    bool m_failed = false;
    bool m_cancelled = false;
    bool m_starved = false; // the output found the queue empty
    std::function<void()> m_ready;
};

} // namespace platform
