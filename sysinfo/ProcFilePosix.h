// A file of the kernel's /proc kept open: read again from its start (the
// kernel writes it afresh for each read) and, for the mount table, polled
// for changes. Any other file is not kept: open() then says so, and the
// caller reads it by name each time.
#pragma once

#include <string>

namespace platform {

class ProcFile {
public:
    explicit ProcFile(const std::string &path);
    ~ProcFile();
    ProcFile(const ProcFile &) = delete;
    ProcFile &operator=(const ProcFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }

    // The whole text from the start; false on a read error.
    bool read(std::string &text) const;

private:
    int m_fd = -1;
};

} // namespace platform
