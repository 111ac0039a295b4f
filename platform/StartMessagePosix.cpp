#include "StartMessage.h"

#include <cstdio>

namespace platform {

void showStartMessage(const std::string &utf8, StartMessage kind)
{
    std::FILE *stream = kind == StartMessage::Information ? stdout : stderr;
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

} // namespace platform
