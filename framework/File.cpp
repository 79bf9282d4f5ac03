/*
 * Wraps a POSIX file descriptor, where a negative m_fd means that no file is open. Open reports
 * failure by returning false; the operations after it throw CFileException through Fail, with the
 * path and the errno value. Read and Write loop, because one system call may move fewer bytes than
 * asked.
 */
#include "framework/File.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFileException::CFileException(std::string path, int cause, const std::string& what)
    : std::runtime_error(what), m_path(std::move(path)), m_cause(cause) {}

CFile::~CFile() {
    // A close error is dropped here, since a destructor must not throw; call Close first to learn
    // of it.
    if (m_fd >= 0) ::close(m_fd);
}

bool CFile::Open(const char* path, unsigned flags) {
    // A second Open is refused, as it would overwrite the descriptor still held.
    if (m_fd >= 0 || path == nullptr) return false;
    int oflags = O_CLOEXEC;
    switch (flags & 0x3u) {
        case modeWrite: oflags |= O_WRONLY; break;
        case modeReadWrite: oflags |= O_RDWR; break;
        default: oflags |= O_RDONLY; break;
    }
    if (flags & modeCreate) oflags |= O_CREAT | O_TRUNC;
    int fd;
    do {
        fd = ::open(path, oflags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat st {};
    // Linux lets a directory be opened for reading, so it is turned away here, before m_fd is set.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

void CFile::Fail(const char* operation, int cause) const {
    throw CFileException(m_path, cause, std::string(operation) + " failed on '" + m_path + "': " + std::strerror(cause));
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
    if (m_fd < 0) Fail("read", EBADF);
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // Linux moves at most about 2 GiB per call.
        const std::size_t chunk = std::min<std::size_t>(count - done, std::size_t{1} << 30);
        const ssize_t n = ::read(m_fd, out + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("read", errno);
        }
        // Zero means end of file: the caller gets a count smaller than it asked for, not an
        // exception.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, std::size_t count) {
    if (m_fd < 0) Fail("write", EBADF);
    const auto* in = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t chunk = std::min<std::size_t>(count - done, std::size_t{1} << 30);
        const ssize_t n = ::write(m_fd, in + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("write", errno);
        }
        // Without this, a write that moves nothing would repeat forever.
        if (n == 0) Fail("write", EIO);
        done += static_cast<std::size_t>(n);
    }
}

std::uint64_t CFile::GetPosition() const {
    if (m_fd < 0) Fail("position query", EBADF);
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0) Fail("position query", errno);
    return static_cast<std::uint64_t>(pos);
}

void CFile::SeekToBegin() { Seek(0); }

std::uint64_t CFile::Seek(std::uint64_t offsetFromStart) {
    if (m_fd < 0) Fail("seek", EBADF);
    // A larger value would turn negative in the signed offset.
    if (offsetFromStart > static_cast<std::uint64_t>(INT64_MAX)) Fail("seek", EINVAL);
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(offsetFromStart), SEEK_SET);
    if (pos < 0) Fail("seek", errno);
    return static_cast<std::uint64_t>(pos);
}

std::uint64_t CFile::GetLength() const {
    if (m_fd < 0) Fail("length query", EBADF);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) Fail("length query", errno);
    return static_cast<std::uint64_t>(st.st_size);
}

void CFile::Flush() {
    if (m_fd < 0) Fail("flush", EBADF);
    // EINVAL and EROFS mean that the descriptor does not support syncing, as with a pipe, and
    // count as success.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) Fail("flush", errno);
}

void CFile::Close() {
    if (m_fd < 0) return;
    const int fd = m_fd;
    // Reset before closing, so that even when Fail throws, the destructor does not close the same
    // number again, which may by then belong to another file.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) Fail("close", errno);
}
