/*
 * Backs a harness's input with one memory file that is rewritten in place. The constructor opens
 * it and makes the link folder, Write replaces its content, and PathWithSuffix adds links on
 * demand. System call failures there abort.
 */
#include "fuzz/InputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Die(const char* what) {
    std::perror(what);
    std::abort();
}

}  // namespace

CInputFile::CInputFile() {
    m_fd = ::memfd_create("talo-fuzz-input", MFD_CLOEXEC);
    if (m_fd < 0) Die("memfd_create");
    m_fdPath = "/proc/self/fd/" + std::to_string(m_fd);
    // Links live under /dev/shm, one folder per process, so parallel workers never meet.
    m_linkDir = "/dev/shm/talo-fuzz-" + std::to_string(::getpid());
    if (::mkdir(m_linkDir.c_str(), 0700) != 0 && errno != EEXIST) Die("mkdir");
}

CInputFile::~CInputFile() {
    // Every suffix passed to PathWithSuffix must be listed here, or its link stays and keeps rmdir
    // from removing the folder.
    for (const char* suffix : {".bmp", ".raw", ".txt", ""}) {
        ::unlink((m_linkDir + "/input" + suffix).c_str());
    }
    ::rmdir(m_linkDir.c_str());
    ::close(m_fd);
}

void CInputFile::Write(const std::uint8_t* data, std::size_t size) {
    // Emptying first keeps a longer earlier input from leaving its tail.
    if (::ftruncate(m_fd, 0) != 0) Die("ftruncate");
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(m_fd, data + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Die("pwrite");
        done += static_cast<std::size_t>(n);
    }
}

std::string CInputFile::PathWithSuffix(const char* suffix) {
    const std::string link = m_linkDir + "/input" + suffix;
    struct stat st {};
    if (::lstat(link.c_str(), &st) != 0 && ::symlink(m_fdPath.c_str(), link.c_str()) != 0) Die("symlink");
    return link;
}
