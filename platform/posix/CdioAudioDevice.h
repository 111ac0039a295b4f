// The default CD drive found and opened through libcdio.
#pragma once

#include "platform/CdAudioDevice.h"

#include <memory>

namespace platform {

class CdioAudioDevice final : public CdAudioDevice {
public:
    CdioAudioDevice();
    ~CdioAudioDevice() override;

    CdState open() override;
    CdState status() override;
    int execute(CdCommand command) override;
    std::string errorText(int code) const override;

private:
    struct Drive;
    std::unique_ptr<Drive> m_drive;
};

} // namespace platform
