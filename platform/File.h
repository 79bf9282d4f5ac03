#pragma once
// CFile: the framework's file object. One object per use; it closes what it still
// holds when destroyed. Opening reports failure by its result; errors met while
// reading, writing or seeking an open file are thrown as CFileException.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

class CFileException : public std::runtime_error {
public:
    CFileException(std::string path, int cause, const std::string& what);
    const std::string& GetPath() const noexcept { return m_path; }
    int GetCause() const noexcept { return m_cause; }  // errno value, 0 when none applies

private:
    std::string m_path;
    int m_cause;
};

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,  // create, or empty an existing file
    };

    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // False when the file cannot be opened; never throws for that. Opening for reading
    // never blocks and accepts only a regular file or a block device: a FIFO, a
    // terminal, a socket or a directory is refused (errno EINVAL, EISDIR for a folder).
    bool Open(const char* path, unsigned flags);
    // Serves reads, seeks and the length from size bytes at data, which must outlive the
    // object; writing fails. name stands for the path in messages.
    bool OpenBytes(const void* data, std::size_t size, const char* name);
    // Takes over an open descriptor, which the object then closes; name stands for the
    // path in messages. False (the descriptor left to the caller) when already open.
    // sequential: use it as a stream whatever its kind (a descriptor shared with others,
    // whose position is not ours to move).
    bool Attach(int fd, const char* name, bool sequential = false);
    // Opens a new, empty anonymous file in memory for reading and writing: a place to
    // encode into when the length must be known before the real target is touched.
    // False with errno set (EBADF when already open) when it cannot be had.
    bool OpenMemory(const char* name);
    // Takes over the descriptor of a stream whose first prefixSize bytes were read
    // already into prefix (which must outlive the object), and serves those, then reads
    // on from fd: one forward pass, with no copy of what follows. The position counts
    // the bytes passed; Seek moves forward by reading past bytes, or back into the
    // prefix while nothing behind it has been read; any other seek, ReadAt and
    // GetLength fail with ESPIPE (the length is known only at the end). Sequential;
    // writing fails. False (the descriptor left to the caller) when already open.
    bool AttachStream(int fd, const void* prefix, std::size_t prefixSize, const char* name);
    // Reads the file that `other` has open through a position of its own, from the
    // start: its reads and seeks leave other's position alone, and views of one file
    // may read on several threads at once. It closes nothing and must not outlive
    // other; writing fails. False for a sequential file, whose bytes have no places.
    bool OpenView(const CFile& other);
    bool IsOpen() const noexcept { return m_fd >= 0 || m_bytes != nullptr; }
    const std::string& GetFilePath() const noexcept { return m_path; }
    // True for a FIFO, a character device or a socket, or a descriptor attached as a
    // stream: bytes go straight through, and positions mean nothing (but for
    // AttachStream's, which counts them).
    bool IsSequential() const noexcept { return m_sequential; }

    // Reads up to count bytes at the current position; fewer only at the end of the file.
    std::size_t Read(void* buffer, std::size_t count);
    // Reads up to count bytes at offset from the start without moving the position;
    // fewer only at the end of the file. Several threads may read at once.
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;
    void Write(const void* buffer, std::size_t count);
    std::uint64_t GetPosition() const;
    void SeekToBegin();
    std::uint64_t Seek(std::uint64_t offsetFromStart);
    std::uint64_t GetLength() const;
    // Makes the file length bytes long, cutting or extending it with zeros.
    void SetLength(std::uint64_t length);
    // Flushes written data to the storage device.
    void Flush();
    void Close();

private:
    [[noreturn]] void Fail(const char* operation, int cause) const;

    int m_fd = -1;
    bool m_sequential = false;
    // A view of OpenView reads another object's descriptor at a position of its own.
    bool m_view = false;
    std::uint64_t m_viewPosition = 0;
    std::string m_path;
    // The span of OpenBytes, and the position in it.
    const unsigned char* m_bytes = nullptr;
    std::size_t m_byteCount = 0;
    std::size_t m_bytePosition = 0;
    // The stream of AttachStream: its kept prefix, the position served, and the position
    // the descriptor has reached (the prefix's size, then more as it is read on).
    bool m_stream = false;
    const unsigned char* m_prefix = nullptr;
    std::size_t m_prefixSize = 0;
    std::uint64_t m_streamPosition = 0;
    std::uint64_t m_streamRead = 0;
    std::size_t ReadStream(void* buffer, std::size_t count);
    void SeekStream(std::uint64_t offsetFromStart);
};
