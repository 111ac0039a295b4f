/*
 * Writes the text and flushes it at once, since buffered output may fail only when it is flushed.
 */
#include "StartMessage.h"

#include <cstdio>

namespace platform {

bool showStartMessage(const std::string &utf8, StartMessage kind)
{
    std::FILE *stream = kind == StartMessage::Information ? stdout : stderr;
    const bool whole = std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
    return std::fflush(stream) == 0 && whole;
}

} // namespace platform
