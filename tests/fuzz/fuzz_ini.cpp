// The INI reader and writer on arbitrary bytes: the first line names a
// section, the second a key, the rest is the file. Reads must not fail, and
// a value written must read back, whatever else the file holds.
#include "settings/IniDocument.h"
#include "settings/IntegerText.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string_view takeLine(std::string_view &in)
{
    const auto nl = in.find('\n');
    const auto line = in.substr(0, nl);
    in.remove_prefix(nl == std::string_view::npos ? in.size() : nl + 1);
    return line;
}

// A name the file format can hold: not empty, one line, no brackets or
// equals sign, no blanks at its ends.
bool writable(std::string_view name)
{
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.front() == '\t' || name.back() == '\t')
        return false;
    for (char c : name) {
        if (c == '\n' || c == '\r' || c == '[' || c == ']' || c == '=' || c == '\0' || c == '\t' || c == '\v'
            || c == '\f' || c == '"' || c == '\'' || c == ';')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view in(reinterpret_cast<const char *>(data), size);
    const auto section = takeLine(in);
    const auto key = takeLine(in);

    platform::IniDocument document(in);
    if (const auto value = document.value(section, key))
        (void)platform::integerOr(*value, 0);

    document.setValue(section, key, "12345");
    const platform::IniDocument reread(document.text());
    if (writable(section) && writable(key)) {
        // The first section of the name may hold a line that is a header
        // only to a lenient eye; what counts is that the value reads back.
        const auto value = reread.value(section, key);
        if (!value || *value != "12345")
            std::abort();
    }
    return 0;
}
