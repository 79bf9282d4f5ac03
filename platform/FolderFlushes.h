#pragma once
// CFolderFlushes: the folders that a batch of file replacements renamed into, each
// flushed once when the batch is done rather than once per file. Threads may add
// folders at once.

#include <mutex>
#include <utility>
#include <vector>

#include <sys/types.h>

class CFolderFlushes {
public:
    CFolderFlushes() = default;
    ~CFolderFlushes();
    CFolderFlushes(const CFolderFlushes&) = delete;
    CFolderFlushes& operator=(const CFolderFlushes&) = delete;

    // Remembers the folder open at fd (duplicating the descriptor, which stays the
    // caller's) unless the same folder is held already. False with errno set when it
    // cannot be looked at or duplicated.
    bool Add(int fd);
    // Flushes every folder held, once, and lets go of them. False (errno of the first
    // failure) when one could not be flushed; a file system that cannot flush folders
    // counts as flushed.
    bool FlushAll();
    std::size_t Count() const;

private:
    struct Folder {
        dev_t device;
        ino_t inode;
        int fd;
    };
    mutable std::mutex m_lock;
    std::vector<Folder> m_folders;
};
