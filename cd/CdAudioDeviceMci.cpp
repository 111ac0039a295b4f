/*
 * Carries out the player's commands through MCI on one CD audio device. open() gets the device id
 * that later commands need and makes milliseconds the unit of the positions. execute() first calls
 * status(), which also refreshes m_playing and m_paused, then acts on the command; seekTo() reads
 * m_playing to choose between playing from a place and only moving there.
 */
#include "CdAudioDeviceMci.h"

#include "settings/WideTextWin32.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <algorithm>

namespace platform {

MciAudioDevice::~MciAudioDevice()
{
    if (m_id) {
        mciSendCommandW(m_id, MCI_STOP, MCI_WAIT, 0);
        mciSendCommandW(m_id, MCI_CLOSE, MCI_WAIT, 0);
    }
}

CdState MciAudioDevice::open()
{
    MCI_OPEN_PARMSW parms {};
    // With MCI_OPEN_TYPE_ID this field holds a number, not a pointer to a name, hence the casts.
    parms.lpstrDeviceType = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(MCI_DEVTYPE_CD_AUDIO));
    if (mciSendCommandW(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID | MCI_OPEN_SHAREABLE | MCI_WAIT,
            reinterpret_cast<DWORD_PTR>(&parms))
        != 0)
        return CdState::NoDrive;
    m_id = parms.wDeviceID;
    MCI_SET_PARMS format {};
    format.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    mciSendCommandW(m_id, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&format));
    return status();
}

unsigned long MciAudioDevice::statusItem(unsigned long item, unsigned long track, int *error) const
{
    MCI_STATUS_PARMS parms {};
    parms.dwItem = item;
    parms.dwTrack = track;
    // Track 0 leaves out MCI_TRACK, which asks about the whole disc. A failed query gives 0, and
    // only the error pointer tells it from a real 0.
    const MCIERROR result = mciSendCommandW(
        m_id, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT | (track ? MCI_TRACK : 0), reinterpret_cast<DWORD_PTR>(&parms));
    if (error)
        *error = static_cast<int>(result);
    return result == 0 ? static_cast<unsigned long>(parms.dwReturn) : 0;
}

CdState MciAudioDevice::status()
{
    if (!m_id)
        return CdState::NoDrive;
    int error = 0;
    // A failed query counts as no disc, as does a disc without tracks. Dropping both flags keeps a
    // disc put in later from showing as paused.
    if (!statusItem(MCI_STATUS_MEDIA_PRESENT, 0, &error) || error || statusItem(MCI_STATUS_NUMBER_OF_TRACKS) == 0) {
        m_paused = m_playing = false;
        return CdState::NoDisc;
    }
    switch (statusItem(MCI_STATUS_MODE)) {
    case MCI_MODE_PLAY: m_playing = true; return CdState::Playing;
    case MCI_MODE_OPEN:
    case MCI_MODE_NOT_READY: m_paused = m_playing = false; return CdState::NoDisc;
    default: m_playing = false; return m_paused ? CdState::Paused : CdState::Stopped;
    }
}

int MciAudioDevice::seekTo(unsigned long ms)
{
    // A playing disc plays on from the new place. Otherwise it only moves and m_paused is kept, so
    // a later playOn() starts from there.
    if (m_playing) {
        MCI_PLAY_PARMS play {};
        play.dwFrom = ms;
        return static_cast<int>(mciSendCommandW(m_id, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play)));
    }
    MCI_SEEK_PARMS seek {};
    seek.dwTo = ms;
    return static_cast<int>(mciSendCommandW(m_id, MCI_SEEK, MCI_TO | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&seek)));
}

int MciAudioDevice::playOn()
{
    // The CD driver has no resume: play on from where the disc stands.
    MCI_PLAY_PARMS play {};
    const int result = static_cast<int>(mciSendCommandW(m_id, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&play)));
    if (result == 0) {
        m_paused = false;
        m_playing = true;
    }
    return result;
}

int MciAudioDevice::execute(CdCommand command)
{
    if (!m_id)
        return CdError::NotReady;
    const CdState state = status();
    // Comes before the check for a disc, so that an empty drive can be opened too.
    if (command == CdCommand::Eject) {
        m_paused = m_playing = false;
        return static_cast<int>(mciSendCommandW(m_id, MCI_SET, MCI_SET_DOOR_OPEN | MCI_WAIT, 0));
    }
    if (state == CdState::NoDisc)
        return CdError::NotReady;

    switch (command) {
    case CdCommand::Play: return state == CdState::Playing ? 0 : playOn();
    case CdCommand::Pause:
        if (state == CdState::Paused)
            return playOn();
        if (state != CdState::Playing)
            return CdError::NotNow;
        if (const int result = static_cast<int>(mciSendCommandW(m_id, MCI_PAUSE, MCI_WAIT, 0)))
            return result;
        m_paused = true;
        m_playing = false;
        return 0;
    case CdCommand::Stop:
        m_paused = m_playing = false;
        return static_cast<int>(mciSendCommandW(m_id, MCI_STOP, MCI_WAIT, 0));
    default: break;
    }

    // The commands that move the disc ask where it stands; the others never
    // wait for these queries.
    const unsigned long here = statusItem(MCI_STATUS_POSITION);
    // A failed query gives 0, which would mean the whole disc in the queries below; track 1 stands
    // in.
    const unsigned long track = std::max(1UL, statusItem(MCI_STATUS_CURRENT_TRACK));
    switch (command) {
    case CdCommand::Next:
        if (track >= statusItem(MCI_STATUS_NUMBER_OF_TRACKS))
            return CdError::NotNow;
        return seekTo(statusItem(MCI_STATUS_POSITION, track + 1));
    case CdCommand::Prev: {
        const unsigned long start = statusItem(MCI_STATUS_POSITION, track);
        // With track 3 starting at 600000 ms, Prev at 601500 goes to track 2, but at 602000 to the
        // start of track 3.
        if (here < start + TrackStartSlackMs && track > 1)
            return seekTo(statusItem(MCI_STATUS_POSITION, track - 1));
        return seekTo(start);
    }
    case CdCommand::Step: {
        // Positions do not start at 0 with track 1, so its start is added to the length: 2000 +
        // 3600000 gives 3602000, and Step is refused from 3597000 on.
        const unsigned long end = statusItem(MCI_STATUS_POSITION, 1) + statusItem(MCI_STATUS_LENGTH);
        if (here + StepMs >= end)
            return CdError::NotNow;
        return seekTo(here + StepMs);
    }
    case CdCommand::Back: {
        const unsigned long discStart = statusItem(MCI_STATUS_POSITION, 1);
        // Adding before comparing avoids unsigned wrap-around: at 4000 with track 1 at 2000, 4000
        // is not above 7000, so Back goes to 2000.
        return seekTo(here > discStart + StepMs ? here - StepMs : discStart);
    }
    default: return CdError::NotNow;
    }
}

std::string MciAudioDevice::errorText(int code) const
{
    if (std::string text = cdErrorText(code); !text.empty())
        return text;
    wchar_t text[256];
    if (!mciGetErrorStringW(static_cast<MCIERROR>(code), text, 256))
        return "MCI error " + std::to_string(code);
    return toUtf8(text);
}

} // namespace platform
