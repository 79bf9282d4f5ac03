#pragma once
// CFileReplacement: writes a file so that it appears whole or not at all, and never
// harms what stood at the target before.
//
// Begin looks at the target (symbolic links followed) and chooses how to write it:
//   - a regular file is replaced: the new contents go to a short hidden temporary file
//     in the same folder, which takes the old file's permission bits and owner; Commit
//     flushes it to disk, renames it over the target and flushes the folder. A target
//     that the process may not write, or whose owner or group it cannot keep, is
//     refused (EACCES, EPERM), as is a link loop (ELOOP);
//   - a missing name (also the name a dangling link points to) is created the same
//     way, with 0666 less the umask, and without the flushes;
//   - a FIFO or a character device is written in place, opened for writing as it is;
//     nothing is renamed. A FIFO that nobody has open for reading is refused (ENXIO)
//     rather than waited for, so that no target can hang the program;
//   - a folder is refused with EISDIR, any other kind (socket, block device) with
//     EINVAL;
//   - a name that leads to an open descriptor of this process (/dev/stdout, /dev/fd/N,
//     /proc/self/fd/N) onto a regular file is written through that descriptor, at its
//     position and with its flags, as the process's output would be.
// Failures report false with errno set. Until Commit renames it, the target is
// untouched; the destructor removes a temporary file that was not committed.
//
// Temporary files are recorded in a fixed process-wide table, so that a signal handler
// can remove them with RemoveStagedFiles (see there) before the process dies.

#include <span>
#include <string>
#include <sys/stat.h>

#include "platform/File.h"
#include "platform/FolderFlushes.h"

class CFileReplacement {
public:
    CFileReplacement() = default;
    ~CFileReplacement();
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    bool Begin(const char* target);
    // Where the contents are written; open between a successful Begin and Commit.
    CFile& File() noexcept { return m_file; }
    // True when the target is written as it is (a FIFO, a character device, a descriptor).
    bool InPlace() const noexcept { return m_inPlace; }

    // Makes the written contents the target's. On false (errno set) the target is as it
    // was and the temporary file is gone, but for a folder that could not be flushed
    // after the rename.
    bool Commit();
    // Commits several replacements together: every temporary file is flushed and closed
    // before the first rename, so that a full disk or an I/O error leaves every target
    // as it was; should a rename fail after others, the files already created by this
    // commit are removed again (a file already replaced stays new). Stops at the first
    // failure, whose index goes to *failed when given.
    static bool CommitAll(std::span<CFileReplacement* const> replacements, std::size_t* failed = nullptr);

    // For batches of commits: flush = false flushes nothing, neither data nor folder
    // (the caller takes the risk of a crash); folders, when given, receives the folders
    // that need a flush instead, to flush each once after the whole batch.
    struct Durability {
        bool flush = true;
        CFolderFlushes* folders = nullptr;
    };
    static bool CommitAll(std::span<CFileReplacement* const> replacements, std::size_t* failed,
                          const Durability& durability);

    // Removes every temporary file that a replacement of this process holds. Safe to
    // call from a signal handler: it only reads the table and calls unlinkat.
    static void RemoveStagedFiles() noexcept;

private:
    bool FindFinalName(const char* target, struct stat& st);
    bool Stage(const char* target, const struct stat& existing);
    static bool KeepOwnerAndMode(int fd, const struct stat& existing);
    bool OpenInPlace(int folder, const char* name, int flags, const char* target);
    bool WriteToDescriptor(int descriptor, const char* target);
    bool FinishWriting(bool flush);
    bool Rename();
    void UndoCreation() noexcept;
    bool FlushFolder(const Durability& durability);
    void Discard() noexcept;
    bool Abandon() noexcept;  // Discard, keeping errno, and report false
    void CloseFolder() noexcept;

    CFile m_file;
    int m_folder = -1;  // the folder holding the target and the temporary file
    bool m_folderSyncable = false;
    bool m_inPlace = false;
    bool m_replacing = false;  // an existing regular file, whose replacement is flushed
    int m_slot = -1;           // this replacement's entry in the table of temporary files
    char m_tempName[16] = {};
    std::string m_targetName;  // the final name in m_folder
};
