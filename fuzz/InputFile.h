#pragma once
// CInputFile: one in-memory file (a memfd) that a harness rewrites for every input,
// reachable through paths that end in the extensions the readers dispatch on.
// Removes its links and closes the file when destroyed.

#include <cstddef>
#include <cstdint>
#include <string>

class CInputFile {
public:
    CInputFile();
    ~CInputFile();
    CInputFile(const CInputFile&) = delete;
    CInputFile& operator=(const CInputFile&) = delete;

    // Replaces the file's whole content with size bytes of data.
    void Write(const std::uint8_t* data, std::size_t size);

    // /proc/self/fd/N: the file itself, with no extension.
    const char* Path() const { return m_fdPath.c_str(); }
    // A link to the file named "input" + suffix (".bmp", ".raw", ".txt" or "").
    std::string PathWithSuffix(const char* suffix);

private:
    int m_fd = -1;
    std::string m_fdPath;
    std::string m_linkDir;
};
