// The UTF-16 text of prog.ini on arbitrary bytes, in both byte orders: the
// first byte picks the order, the rest is the file after its mark. Decoding
// to UTF-8 and encoding back must give exactly the code units read (an odd
// last byte dropped), and encoding any bytes at all must give whole code
// units after the right mark.
#include "settings/Utf16.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool bigEndian = data[0] & 1;
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::string_view mark = bigEndian ? platform::Utf16BeMark : platform::Utf16LeMark;

    const std::string text = platform::fromUtf16(bytes, bigEndian);
    const std::string back = platform::toUtf16(text, bigEndian);
    if (back.substr(0, 2) != mark
        || std::string_view(back).substr(2) != bytes.substr(0, bytes.size() & ~std::size_t(1)))
        std::abort();

    const std::string encoded = platform::toUtf16(bytes, bigEndian);
    if (encoded.substr(0, 2) != mark || encoded.size() % 2 != 0)
        std::abort();
    return 0;
}
