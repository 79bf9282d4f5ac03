/*
 * Gathers folders under a lock, each as a duplicated descriptor told apart by device and inode,
 * then flushes and closes them all in one pass that leaves the set empty and ready to be filled
 * again. Folders still held at destruction are closed without a flush.
 */
#include "platform/FolderFlushes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFolderFlushes::~CFolderFlushes() {
    for (const Folder& folder : m_folders) ::close(folder.fd);
}

bool CFolderFlushes::Add(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const std::lock_guard held(m_lock);
    for (const Folder& folder : m_folders) {
        if (folder.device == st.st_dev && folder.inode == st.st_ino) return true;
    }
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return false;
    m_folders.push_back({st.st_dev, st.st_ino, copy});
    return true;
}

bool CFolderFlushes::FlushAll() {
    const std::lock_guard held(m_lock);
    int cause = 0;
    for (const Folder& folder : m_folders) {
        // EINVAL and EROFS: folders there cannot be flushed, and need not be.
        if (::fsync(folder.fd) != 0 && errno != EINVAL && errno != EROFS && cause == 0) cause = errno;
        ::close(folder.fd);
    }
    m_folders.clear();
    // Set last, because the later fsync and close calls may have overwritten errno since the first
    // failure.
    errno = cause;
    return cause == 0;
}

std::size_t CFolderFlushes::Count() const {
    const std::lock_guard held(m_lock);
    return m_folders.size();
}
