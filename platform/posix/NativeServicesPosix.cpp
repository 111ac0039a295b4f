/*
 * Bundles the clock, date formats, executable folder and a CD device factory into the Services
 * that callers get, all held by one object.
 */
#include "platform/NativeServices.h"

#include "CdioAudioDevice.h"
#include "PosixDateTimeFormat.h"
#include "platform/ExecutablePath.h"

namespace platform {
namespace {

class PosixServices final : public NativeServices {
public:
    const Services &services() const override { return m_services; }

private:
    SystemClock m_clock;
    PosixDateTimeFormat m_formats;
    // Must stay declared after m_clock and m_formats, which it is built from.
    Services m_services{m_clock, m_formats, executableFolder(),
                        [] { return std::make_unique<CdioAudioDevice>(); }};
};

} // namespace

std::unique_ptr<NativeServices> makeNativeServices()
{
    return std::make_unique<PosixServices>();
}

} // namespace platform
