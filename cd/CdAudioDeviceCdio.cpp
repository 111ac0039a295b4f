#include "CdAudioDeviceCdio.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform {

struct CdioAudioDevice::Disc {
    struct Track {
        std::int32_t begin; // first sector
        std::int32_t end; // one past the last sector
    };

    CdIo_t *cdio = nullptr;
    cdrom_drive_t *drive = nullptr;
    cdrom_paranoia_t *paranoia = nullptr;
    std::vector<Track> tracks; // the audio tracks only, in disc order

    Disc() = default;
    Disc(const Disc &) = delete;
    Disc &operator=(const Disc &) = delete;
    ~Disc()
    {
        if (paranoia)
            cdio_paranoia_free(paranoia);
        if (drive)
            cdio_cddap_close_no_free_cdio(drive);
        if (cdio)
            cdio_destroy(cdio);
    }

    std::int32_t first() const { return tracks.front().begin; }
    std::int32_t end() const { return tracks.back().end; }

    // The first audio sector at or after `sector`; end() when none is left.
    std::int32_t playable(std::int32_t sector) const
    {
        for (const Track &t : tracks) {
            if (sector < t.begin)
                return t.begin;
            if (sector < t.end)
                return sector;
        }
        return end();
    }

    std::size_t trackAt(std::int32_t sector) const
    {
        std::size_t index = 0;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            if (tracks[i].begin <= sector)
                index = i;
        }
        return index;
    }
};

namespace {

// libcdio prints its own warnings to stderr (every probe of an empty drive
// would print one); the player bar shows states, not log lines.
void quietLog(cdio_log_level_t, const char *)
{
}

// Opens the disc in `source` and prepares paranoia reading; null when there
// is no disc or it holds no audio track.
template <class Disc> std::unique_ptr<Disc> openDisc(const std::string &source, driver_id_t driver)
{
    auto disc = std::make_unique<Disc>();
    disc->cdio = cdio_open(source.c_str(), driver);
    if (!disc->cdio)
        return nullptr;
    const track_t first = cdio_get_first_track_num(disc->cdio);
    const track_t count = cdio_get_num_tracks(disc->cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK)
        return nullptr;
    for (track_t t = first; t < first + count; ++t) {
        if (cdio_get_track_format(disc->cdio, t) != TRACK_FORMAT_AUDIO)
            continue;
        const lsn_t begin = cdio_get_track_lsn(disc->cdio, t);
        const lsn_t last = cdio_get_track_last_lsn(disc->cdio, t);
        if (begin != CDIO_INVALID_LSN && last != CDIO_INVALID_LSN && last >= begin)
            disc->tracks.push_back({ begin, last + 1 });
    }
    if (disc->tracks.empty())
        return nullptr;

    char *messages = nullptr;
    disc->drive = cdio_cddap_identify_cdio(disc->cdio, CDDA_MESSAGE_FORGETIT, &messages);
    std::free(messages);
    if (!disc->drive || cdio_cddap_open(disc->drive) != 0)
        return nullptr;
    disc->paranoia = cdio_paranoia_init(disc->drive);
    if (!disc->paranoia)
        return nullptr;
    // Full error correction, but give up on a sector that cannot be read
    // rather than retrying it for ever.
    cdio_paranoia_modeset(disc->paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    return disc;
}

// Read errors that paranoia met while reading the current sector; counted
// through its callback, which takes no context of its own.
thread_local int t_readErrors = 0;

void countReadErrors(long, paranoia_cb_mode_t mode)
{
    if (mode == PARANOIA_CB_READERR)
        ++t_readErrors;
}

// Retries of one sector, and sectors in a row that may fail, before the
// disc counts as unreadable (taken out, or badly damaged).
constexpr int SectorRetries = 5;
constexpr int FailedSectorsInARow = 2 * CdSectorsPerSecond;

} // namespace

CdioAudioDevice::CdioAudioDevice(AudioOutputFactory makeOutput, std::string image)
    : m_makeOutput(std::move(makeOutput))
    , m_image(std::move(image))
{
}

CdioAudioDevice::~CdioAudioDevice()
{
    endPlayback();
}

CdState CdioAudioDevice::open()
{
    cdio_log_set_handler(quietLog);
    if (!m_image.empty()) {
        m_device = m_image;
    } else {
        char **devices = cdio_get_devices(DRIVER_DEVICE);
        if (devices && devices[0])
            m_device = devices[0];
        cdio_free_device_list(devices);
    }
    return status();
}

bool CdioAudioDevice::mediaChanged()
{
    if (!m_image.empty() || !m_disc)
        return false;
    std::lock_guard lock(m_driveMutex);
    return cdio_get_media_changed(m_disc->cdio) == 1;
}

CdState CdioAudioDevice::status()
{
    if (m_device.empty())
        return m_state = CdState::NoDrive;
    if (m_active) {
        if (m_queue.failed() || mediaChanged()) {
            endPlayback();
            m_disc.reset();
        } else if (m_state == CdState::Playing && m_queue.finished() && m_output->queuedBytes() == 0) {
            // Played to the disc's end: stop there, ready to play it again.
            endPlayback();
            m_position = m_disc->first();
            return m_state = CdState::Stopped;
        } else {
            return m_state;
        }
    } else if (mediaChanged()) {
        m_disc.reset();
    }
    if (!m_disc) {
        m_disc = openDisc<Disc>(m_device, m_image.empty() ? DRIVER_DEVICE : DRIVER_BINCUE);
        if (!m_disc)
            return m_state = CdState::NoDisc;
        m_position = m_disc->first();
        m_state = CdState::Stopped;
    }
    return m_state;
}

std::int32_t CdioAudioDevice::position() const
{
    if (!m_active)
        return m_position;
    const auto queued = static_cast<std::int32_t>((m_output->queuedBytes() + CdSectorBytes - 1) / CdSectorBytes);
    return std::max(m_queue.position() - queued, m_startedAt);
}

int CdioAudioDevice::execute(CdCommand command)
{
    if (command == CdCommand::Eject)
        return eject();
    if (!m_disc)
        return CdError::NotReady;

    const std::int32_t here = position();
    switch (command) {
    case CdCommand::Play: return play();
    case CdCommand::Pause:
        if (m_state == CdState::Paused)
            return play();
        if (m_state != CdState::Playing)
            return CdError::NotNow;
        m_output->suspend();
        m_state = CdState::Paused;
        return 0;
    case CdCommand::Stop:
        m_position = here;
        endPlayback();
        m_state = CdState::Stopped;
        return 0;
    case CdCommand::Next: {
        const std::size_t next = m_disc->trackAt(here) + 1;
        if (next >= m_disc->tracks.size())
            return CdError::NotNow;
        return seek(m_disc->tracks[next].begin);
    }
    case CdCommand::Prev: {
        std::size_t track = m_disc->trackAt(here);
        if (here - m_disc->tracks[track].begin < TrackStartSlack && track > 0)
            --track;
        return seek(m_disc->tracks[track].begin);
    }
    case CdCommand::Step: return seek(here + StepSectors);
    case CdCommand::Back: return seek(std::max(here - StepSectors, m_disc->first()));
    case CdCommand::Eject: break;
    }
    return CdError::NotNow;
}

int CdioAudioDevice::play()
{
    if (m_state == CdState::Playing)
        return 0;
    if (m_state == CdState::Paused && m_active) {
        m_output->resume();
        m_state = CdState::Playing;
        return 0;
    }
    return startPlayback();
}

int CdioAudioDevice::seek(std::int32_t target)
{
    target = m_disc->playable(target);
    if (target >= m_disc->end()) {
        if (m_state != CdState::Playing)
            return CdError::NotNow;
        // Stepping past the last sector ends playback as playing there does.
        endPlayback();
        m_position = m_disc->first();
        m_state = CdState::Stopped;
        return 0;
    }
    endPlayback();
    m_position = target;
    // A paused disc stays paused at its new place; playing goes on there.
    return m_state == CdState::Playing ? startPlayback() : 0;
}

int CdioAudioDevice::eject()
{
    // Only a real drive has a tray; libcdio's eject on an image handle would
    // free that handle twice.
    if (m_device.empty())
        return CdError::NotReady;
    if (!m_image.empty())
        return DRIVER_OP_UNSUPPORTED;
    endPlayback();
    m_disc.reset(); // closed before the tray opens by the device's name
    m_state = CdState::NoDisc;
    const driver_return_code_t code = cdio_eject_media_drive(m_device.c_str());
    return code == DRIVER_OP_SUCCESS ? 0 : code;
}

int CdioAudioDevice::startPlayback()
{
    if (!m_output && m_makeOutput)
        m_output = m_makeOutput();
    if (!m_output)
        return CdError::NoSoundOutput;

    m_queue.restart(m_position);
    m_stopReading = false;
    m_startedAt = m_position;
    m_reader = std::thread([this, from = m_position] { readFrom(from); });
    if (!m_output->start(m_queue)) {
        m_queue.cancel();
        m_stopReading = true;
        m_reader.join();
        m_output.reset(); // tried afresh at the next Play: a device may appear
        return CdError::NoSoundOutput;
    }
    m_active = true;
    m_state = CdState::Playing;
    return 0;
}

void CdioAudioDevice::endPlayback()
{
    if (m_output)
        m_output->stop();
    m_stopReading = true;
    m_queue.cancel();
    if (m_reader.joinable())
        m_reader.join();
    m_active = false;
}

void CdioAudioDevice::readFrom(std::int32_t sector)
{
    Disc &disc = *m_disc;
    std::int32_t next = -1; // the sector paranoia reads without a seek
    int failedInARow = 0;
    while (!m_stopReading) {
        sector = disc.playable(sector);
        if (sector >= disc.end()) {
            m_queue.finish();
            return;
        }
        std::int16_t *samples = nullptr;
        t_readErrors = 0;
        {
            std::lock_guard lock(m_driveMutex);
            if (sector != next)
                cdio_paranoia_seek(disc.paranoia, sector, SEEK_SET);
            samples = cdio_paranoia_read_limited(disc.paranoia, countReadErrors, SectorRetries);
        }
        failedInARow = t_readErrors > 0 ? failedInARow + 1 : 0;
        if (!samples || failedInARow >= FailedSectorsInARow) {
            m_queue.fail();
            return;
        }
        if (!m_queue.push(sector, reinterpret_cast<const char *>(samples)))
            return;
        next = ++sector;
    }
}

std::string CdioAudioDevice::errorText(int code) const
{
    if (std::string text = cdErrorText(code); !text.empty())
        return text;
    return cdio_driver_errmsg(static_cast<driver_return_code_t>(code));
}

} // namespace platform
