// The real operating-system services of the system the program was built
// for; the build picks the backend.
#pragma once

#include "Services.h"

#include <memory>

namespace platform {

class NativeServices {
public:
    virtual ~NativeServices() = default;
    virtual const Services &services() const = 0;
};

std::unique_ptr<NativeServices> makeNativeServices();

} // namespace platform
