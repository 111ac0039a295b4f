/*
 * Finds the first CD drive and answers whether it holds an audio disc, through libcdio. open()
 * must find a drive first; until then status() answers NoDrive and execute() DRIVER_OP_NO_DRIVER.
 * The disc handle in Drive then carries over from one status() to the next, and is reopened when
 * the media changes.
 */
#include "CdioAudioDevice.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <string>

namespace platform {

struct CdioAudioDevice::Drive {
    std::string device;
    CdIo_t *disc = nullptr; // open only while a disc is in the drive

    ~Drive() { closeDisc(); }
    void closeDisc()
    {
        if (disc)
            cdio_destroy(disc);
        disc = nullptr;
    }
};

namespace {

// libcdio prints its own warnings to stderr (every probe of an empty drive
// would print one); the player bar shows states, not log lines.
void quietLog(cdio_log_level_t, const char *) {}

bool hasAudioTrack(CdIo_t *disc)
{
    const track_t first = cdio_get_first_track_num(disc);
    const track_t count = cdio_get_num_tracks(disc);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK)
        return false;
    // With first 1 and count 12 this looks at tracks 1 to 12; one audio track is enough, so mixed
    // discs count.
    for (track_t t = first; t < first + count; ++t) {
        if (cdio_get_track_format(disc, t) == TRACK_FORMAT_AUDIO)
            return true;
    }
    return false;
}

} // namespace

CdioAudioDevice::CdioAudioDevice() = default;
CdioAudioDevice::~CdioAudioDevice() = default;

CdState CdioAudioDevice::open()
{
    cdio_log_set_handler(quietLog);
    char **devices = cdio_get_devices(DRIVER_DEVICE);
    if (!devices || !devices[0]) {
        cdio_free_device_list(devices);
        return CdState::NoDrive;
    }
    m_drive = std::make_unique<Drive>();
    m_drive->device = devices[0];
    cdio_free_device_list(devices);
    return status();
}

CdState CdioAudioDevice::status()
{
    if (!m_drive)
        return CdState::NoDrive;
    // A negative answer, an error, also drops the handle, so the disc is opened afresh below.
    if (m_drive->disc && cdio_get_media_changed(m_drive->disc) != 0)
        m_drive->closeDisc();
    if (!m_drive->disc)
        m_drive->disc = cdio_open(m_drive->device.c_str(), DRIVER_DEVICE);
    if (!m_drive->disc || !hasAudioTrack(m_drive->disc)) {
        m_drive->closeDisc();
        return CdState::NoDisc;
    }
    return CdState::Stopped;
}

int CdioAudioDevice::execute(CdCommand command)
{
    if (!m_drive)
        return DRIVER_OP_NO_DRIVER;
    if (command != CdCommand::Eject)
        return DRIVER_OP_UNSUPPORTED;
    // The handle goes first, since the eject works on the device by name; the next status() opens
    // a disc again.
    m_drive->closeDisc();
    return cdio_eject_media_drive(m_drive->device.c_str());
}

std::string CdioAudioDevice::errorText(int code) const
{
    return cdio_driver_errmsg(static_cast<driver_return_code_t>(code));
}

} // namespace platform
