/*
 * Gives CFile one read, seek and length interface over four kinds of source: a descriptor it owns,
 * a view that borrows another file's descriptor, a block of memory, and a forward-only stream with
 * a kept prefix. The opening methods refuse an object already in use and set the fields that mark
 * the kind; the other methods test those fields first and branch. Opening reports failure by
 * returning false, while later operations throw CFileException through Fail. Descriptor reads
 * share ReadUntilEnd, which retries interrupted calls and reports progress to the current job.
 */
#include "platform/File.h"

#include "platform/JobProgress.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// `cause` is an errno value, kept beside the finished message so that a handler can branch on it
// without parsing text.
CFileException::CFileException(std::string path, int cause, const std::string& what)
    : std::runtime_error(what), m_path(std::move(path)), m_cause(cause) {}

// A view's descriptor belongs to the file it was opened on, so only an owner closes it. A failed
// close goes unreported here, whereas Close throws.
CFile::~CFile() {
    if (m_fd >= 0 && !m_view) ::close(m_fd);
}

namespace {

// Linux moves at most about 2 GiB per call. Under a job the calls are smaller, so that
// its progress moves and a cancel is seen a few milliseconds later at most.
std::size_t MostPerCall() { return talo::CurrentJob() != nullptr ? std::size_t{8} << 20 : std::size_t{1} << 30; }

// What a reader may read from: bytes that end. A FIFO or a terminal could block forever.
bool IsReadableKind(mode_t mode) { return S_ISREG(mode) || S_ISBLK(mode); }

// Kinds without a position to return to. Files of these kinds can have no view and no length set.
bool IsSequentialKind(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode) || S_ISSOCK(mode); }

// Reads count bytes by calls of read(from, chunk) until they are all in, a call reads
// nothing (the end) or one fails other than by EINTR, whose errno goes to failure.
template <typename ReadCall>
std::size_t ReadUntilEnd(std::size_t count, int& failure, ReadCall read) {
    std::size_t done = 0;
    const std::size_t most = MostPerCall();
    while (done < count) {
        talo::JobCheckpoint();
        const std::size_t chunk = std::min<std::size_t>(count - done, most);
        const ssize_t n = read(done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = errno;
            break;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
        // The second checkpoint carries the bytes just moved, so progress counts real transfers
        // and not requested sizes.
        talo::JobCheckpoint(static_cast<std::uint64_t>(n));
    }
    return done;
}

}  // namespace

bool CFile::Open(const char* path, unsigned flags) {
    if (IsOpen() || path == nullptr) return false;
    // Creating counts as writing, so the checks on the file's kind apply to a plain read of an
    // existing name only.
    const bool reading = (flags & 0x3u) == modeRead && !(flags & modeCreate);
    int oflags = O_CLOEXEC;
    // Opening a FIFO for reading waits for a writer; without blocking it returns at once,
    // and the kind is checked before anything is read.
    if (reading) oflags |= O_NONBLOCK;
    switch (flags & 0x3u) {
        case modeWrite: oflags |= O_WRONLY; break;
        case modeReadWrite: oflags |= O_RDWR; break;
        default: oflags |= O_RDONLY; break;
    }
    if (flags & modeCreate) oflags |= O_CREAT | O_TRUNC;
    if (reading) {
        // A device refused is not opened at all: opening some has effects of its own (a
        // terminal taken as the controlling one, a tape rewound). The kind is checked
        // again on the descriptor, in case the name changed in between.
        oflags |= O_NOCTTY;
        struct stat named {};
        // A failed stat is not reported here: the open below then meets the problem itself and
        // sets errno.
        if (::stat(path, &named) == 0 && !IsReadableKind(named.st_mode)) {
            errno = S_ISDIR(named.st_mode) ? EISDIR : EINVAL;
            return false;
        }
    }
    int fd;
    do {
        fd = ::open(path, oflags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (reading && !IsReadableKind(st.st_mode))) {
        // st starts zeroed, so a failed fstat is not taken for a directory and reports EINVAL. The
        // cause is held in a variable because close may overwrite errno.
        const int cause = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = cause;
        return false;
    }
    // Non-blocking mode served the open alone; the reads that follow expect ordinary blocking
    // behaviour.
    if (reading && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int cause = errno;
        ::close(fd);
        errno = cause;
        return false;
    }
    m_fd = fd;
    m_path = path;
    // Can be true only for a file opened for writing, as reading has already refused these kinds.
    m_sequential = IsSequentialKind(st.st_mode);
    return true;
}

// Starts at position 0 whatever the other file's position, and keeps its own from then on. The
// descriptor is borrowed, not duplicated, so the other file must stay open while the view is used.
// A memory file gives a second memory file over the same bytes, and a view can itself be viewed.
bool CFile::OpenView(const CFile& other) {
    if (IsOpen() || !other.IsOpen() || other.m_sequential) return false;
    if (other.m_bytes != nullptr) return OpenBytes(other.m_bytes, other.m_byteCount, other.m_path.c_str());
    m_fd = other.m_fd;
    m_view = true;
    m_viewPosition = 0;
    m_path = other.m_path;
    return true;
}

// Takes ownership of fd only when it returns true; after false the caller still has to close it.
// The descriptor's current position is left as it is.
bool CFile::Attach(int fd, const char* name, bool sequential) {
    if (IsOpen() || fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    m_fd = fd;
    m_path = name != nullptr ? name : "";
    m_sequential = sequential || IsSequentialKind(st.st_mode);
    return true;
}

bool CFile::OpenMemory(const char* name) {
    if (IsOpen()) {
        errno = EBADF;
        return false;
    }
    const int fd = ::memfd_create("talo-memory", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (!Attach(fd, name)) {
        ::close(fd);
        errno = EBADF;
        return false;
    }
    return true;
}

// The prefix holds the stream's first bytes, already taken from fd by the caller. It is not
// copied, so it must outlive the use of this file. m_streamRead counts what has left the stream,
// prefix included, and m_streamPosition is where the next read starts.
bool CFile::AttachStream(int fd, const void* prefix, std::size_t prefixSize, const char* name) {
    if (IsOpen() || fd < 0 || (prefix == nullptr && prefixSize != 0)) return false;
    m_fd = fd;
    m_path = name != nullptr ? name : "";
    m_sequential = true;
    m_stream = true;
    m_prefix = static_cast<const unsigned char*>(prefix);
    m_prefixSize = prefixSize;
    m_streamPosition = 0;
    m_streamRead = prefixSize;
    return true;
}

std::size_t CFile::ReadStream(void* buffer, std::size_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    if (m_streamPosition < m_prefixSize) {
        // With a 16-byte prefix, position 10 and a count of 20, six bytes come from the prefix and
        // the remaining 14 from the descriptor.
        done = std::min<std::size_t>(count, m_prefixSize - static_cast<std::size_t>(m_streamPosition));
        std::memcpy(out, m_prefix + m_streamPosition, done);
        m_streamPosition += done;
    }
    // Behind a seek past the stream's end there is nothing more to read.
    if (done == count || m_streamPosition != m_streamRead) return done;
    int failure = 0;
    const std::size_t got = ReadUntilEnd(count - done, failure, [&](std::size_t from, std::size_t chunk) {
        return ::read(m_fd, out + done + from, chunk);
    });
    // Counted before the failure is raised, so that both counters still match what the descriptor
    // has delivered.
    m_streamRead += got;
    m_streamPosition += got;
    if (failure != 0) Fail("read", failure);
    return done + got;
}

void CFile::SeekStream(std::uint64_t offsetFromStart) {
    if (offsetFromStart == m_streamPosition) return;
    // The prefix is kept, so its bytes can be served again until the stream moves on.
    if (offsetFromStart < m_prefixSize && m_streamRead == m_prefixSize) {
        m_streamPosition = offsetFromStart;
        return;
    }
    // With a 16-byte prefix, a seek back to 4 works while m_streamRead is 16. Once it is 100,
    // bytes 16 to 99 are gone, so the seek fails.
    if (offsetFromStart < m_streamRead) Fail("seek", ESPIPE);
    // Forward: the bytes in between are read and dropped. A stream that ends first
    // leaves the position where it was sent, as a seek past a file's end does.
    std::vector<unsigned char> scratch(std::min<std::uint64_t>(offsetFromStart - m_streamRead, 64 * 1024));
    // Skips what is left of the prefix, so that ReadStream takes the scratch reads from the
    // descriptor.
    m_streamPosition = m_streamRead;
    while (m_streamRead < offsetFromStart) {
        const std::size_t want = std::min<std::uint64_t>(offsetFromStart - m_streamRead, scratch.size());
        if (ReadStream(scratch.data(), want) < want) break;
    }
    m_streamPosition = offsetFromStart;
}

bool CFile::OpenBytes(const void* data, std::size_t size, const char* name) {
    if (IsOpen() || (data == nullptr && size != 0)) return false;
    // A non-null m_bytes is what marks a memory file, so empty data given as null needs an address
    // to point at. Other data is not copied and must outlive its use here.
    static const unsigned char kNothing = 0;
    m_bytes = data != nullptr ? static_cast<const unsigned char*>(data) : &kNothing;
    m_byteCount = size;
    m_bytePosition = 0;
    m_path = name != nullptr ? name : "";
    return true;
}

// Does not return, and callers rely on that to stop. The cause is passed in, so later changes to
// errno do not matter.
void CFile::Fail(const char* operation, int cause) const {
    throw CFileException(m_path, cause,
                         std::string(operation) + " failed on '" + m_path + "': " + std::strerror(cause));
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
    if (m_stream) return ReadStream(buffer, count);
    if (m_bytes != nullptr) {
        // The inner min keeps the unsigned subtraction from wrapping after a seek past the end:
        // position 50 in 40 bytes gives 40 - 40, so nothing is read.
        const std::size_t n = std::min(count, m_byteCount - std::min(m_bytePosition, m_byteCount));
        if (n != 0) std::memcpy(buffer, m_bytes + m_bytePosition, n);
        m_bytePosition += n;
        return n;
    }
    if (m_view) {
        // ReadAt uses pread, so the position of the shared descriptor does not move under its
        // owner.
        const std::size_t n = ReadAt(m_viewPosition, buffer, count);
        m_viewPosition += n;
        return n;
    }
    if (m_fd < 0) Fail("read", EBADF);
    auto* out = static_cast<unsigned char*>(buffer);
    int failure = 0;
    const std::size_t done = ReadUntilEnd(
        count, failure, [&](std::size_t from, std::size_t chunk) { return ::read(m_fd, out + from, chunk); });
    if (failure != 0) Fail("read", failure);
    return done;
}

std::size_t CFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    if (m_stream) Fail("read", ESPIPE);
    if (m_bytes != nullptr) {
        if (offset >= m_byteCount) return 0;
        const std::size_t n = std::min<std::size_t>(count, m_byteCount - static_cast<std::size_t>(offset));
        if (n != 0) std::memcpy(buffer, m_bytes + offset, n);
        return n;
    }
    if (m_fd < 0) Fail("read", EBADF);
    // off_t is signed; a larger offset would turn negative in the cast below.
    if (offset > static_cast<std::uint64_t>(INT64_MAX)) Fail("read", EINVAL);
    auto* out = static_cast<unsigned char*>(buffer);
    int failure = 0;
    const std::size_t done = ReadUntilEnd(count, failure, [&](std::size_t from, std::size_t chunk) {
        return ::pread(m_fd, out + from, chunk, static_cast<off_t>(offset + from));
    });
    if (failure != 0) Fail("read", failure);
    return done;
}

// Returns only when all bytes are written. On a failure, those already written stay in the file.
void CFile::Write(const void* buffer, std::size_t count) {
    if (m_fd < 0 || m_view || m_stream) Fail("write", EBADF);
    const auto* in = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    const std::size_t most = MostPerCall();
    while (done < count) {
        talo::JobCheckpoint();
        const std::size_t chunk = std::min<std::size_t>(count - done, most);
        const ssize_t n = ::write(m_fd, in + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("write", errno);
        }
        // Without this, a call that writes nothing would be repeated forever.
        if (n == 0) Fail("write", EIO);
        done += static_cast<std::size_t>(n);
        talo::JobCheckpoint(static_cast<std::uint64_t>(n));
    }
}

std::uint64_t CFile::GetPosition() const {
    if (m_bytes != nullptr) return m_bytePosition;
    if (m_view) return m_viewPosition;
    if (m_stream) return m_streamPosition;
    if (m_fd < 0) Fail("position query", EBADF);
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0) Fail("position query", errno);
    return static_cast<std::uint64_t>(pos);
}

void CFile::SeekToBegin() { Seek(0); }

std::uint64_t CFile::Seek(std::uint64_t offsetFromStart) {
    if (m_fd < 0 && m_bytes == nullptr) Fail("seek", EBADF);
    if (offsetFromStart > static_cast<std::uint64_t>(INT64_MAX)) Fail("seek", EINVAL);
    if (m_stream) {
        SeekStream(offsetFromStart);
        return offsetFromStart;
    }
    if (m_bytes != nullptr) {
        // As with a file, a position past the end is allowed and reads nothing.
        m_bytePosition = static_cast<std::size_t>(std::min<std::uint64_t>(offsetFromStart, SIZE_MAX));
        return offsetFromStart;
    }
    if (m_view) {
        m_viewPosition = offsetFromStart;
        return offsetFromStart;
    }
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(offsetFromStart), SEEK_SET);
    if (pos < 0) Fail("seek", errno);
    return static_cast<std::uint64_t>(pos);
}

std::uint64_t CFile::GetLength() const {
    if (m_bytes != nullptr) return m_byteCount;
    if (m_fd < 0) Fail("length query", EBADF);
    if (m_stream) Fail("length query", ESPIPE);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) Fail("length query", errno);
    return static_cast<std::uint64_t>(st.st_size);
}

// The file position stays where it was, even if the file now ends before it.
void CFile::SetLength(std::uint64_t length) {
    if (m_fd < 0 || m_view || m_sequential) Fail("truncate", EBADF);
    if (length > static_cast<std::uint64_t>(INT64_MAX)) Fail("truncate", EFBIG);
    int result;
    do {
        result = ::ftruncate(m_fd, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    if (result != 0) Fail("truncate", errno);
}

void CFile::Flush() {
    if (m_fd < 0) Fail("flush", EBADF);
    // fsync gives EINVAL or EROFS for descriptors that do not support syncing, such as pipes, so
    // these do not count as failures.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) Fail("flush", errno);
}

// Harmless when nothing is open. m_path is kept, so that a failing close can still name the file.
void CFile::Close() {
    m_bytes = nullptr;
    m_byteCount = m_bytePosition = 0;
    m_sequential = false;
    m_stream = false;
    m_prefix = nullptr;
    m_prefixSize = 0;
    m_streamPosition = m_streamRead = 0;
    if (m_view) {
        m_fd = -1;
        m_view = false;
        return;
    }
    if (m_fd < 0) return;
    const int fd = m_fd;
    // Cleared before the close, so that a throw leaves the object closed and the destructor does
    // not close the number again. Linux frees the descriptor even on EINTR, and a retry could hit
    // one opened since.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) Fail("close", errno);
}
