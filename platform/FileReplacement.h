#pragma once
// CFileReplacement: writes a file so that it appears whole or not at all where the
// target allows that, never leaves a file of its own behind, and never harms what
// stood at the target before.
//
// Begin looks at the target (symbolic links followed) and chooses how to write it:
//   - a regular file is replaced: the new contents go to an unnamed file in the same
//     folder (O_TMPFILE), which takes the old file's permission bits and owner; Commit
//     flushes it, links it into the folder under a short hidden name and renames that
//     over the target, then flushes the folder. A process killed before Commit leaves
//     nothing behind (only a kill between the link and the rename, two calls apart,
//     leaves the hidden name; linkat cannot replace a name itself). Where the file system has no unnamed files, or
//     /proc is missing, a named hidden temporary file takes its place (removed on every path but a kill);
//   - a missing name (also the name a dangling link points to) is created the same
//     way, with 0666 less the umask, linked straight to its name, without the flushes;
//   - a regular file that a replacement could not keep as it is — the folder refuses
//     new names, the file belongs to another user or group that the process cannot
//     give a file to, or it has other hard links — is written into, when the caller
//     gave the length: that length is reserved first (if that fails, the old file is
//     untouched), then the contents are written over the old ones, the length is set
//     and the data flushed. Owner, mode, links and the inode stay; a failure while
//     writing leaves a mixed file. Without a length such a target is refused, and
//     NeedsLength tells the caller that it may try again with one;
//   - a file the process may not write is refused (EACCES), as is a link loop (ELOOP);
//   - a FIFO or a character device is written in place, opened for writing as it is;
//     nothing is renamed. A FIFO that nobody has open for reading is refused (ENXIO)
//     rather than waited for, so that no target can hang the program;
//   - a folder is refused with EISDIR, any other kind (socket, block device) with
//     EINVAL;
//   - a name that leads to an open descriptor of this process (/dev/stdout, /dev/fd/N,
//     /proc/self/fd/N) onto a regular file is written through that descriptor, at its
//     position and with its flags, as the process's output would be.
// Failures report false with errno set and Cause() saying why in words. Until Commit,
// a replaced target is untouched; the destructor drops contents not committed.
//
// A named temporary file is recorded in a fixed process-wide table, so that a signal
// handler can remove it with RemoveStagedFiles (see there) before the process dies.

#include <cstdint>
#include <optional>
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

    // length: the final length of the contents, when the caller knows it beforehand.
    // It is reserved before anything is written (a full disk is met at once), and it is
    // what lets a target that cannot be replaced be written into. The writing must end
    // at that length.
    bool Begin(const char* target, std::optional<std::uint64_t> length = std::nullopt);
    // Where the contents are written; open between a successful Begin and Commit.
    CFile& File() noexcept { return m_file; }
    // True when the target itself is written (a FIFO, a character device, a descriptor,
    // or a regular file that cannot be replaced): it changes while it is written.
    bool InPlace() const noexcept { return m_way == Way::Stream || m_way == Way::IntoTarget; }
    // True when a regular file is written into: from its first write until Commit it
    // holds part new and part old contents.
    bool IntoRegularFile() const noexcept { return m_way == Way::IntoTarget; }
    // The reason of the last failure in words: "the folder 'F' cannot be written"
    // where the folder is to blame, else the system's message for errno.
    const std::string& Cause() const noexcept { return m_cause; }
    // True after a Begin without a length refused a target only for the want of one:
    // the target is to be written into, which needs its length reserved first.
    bool NeedsLength() const noexcept { return m_needsLength; }

    // Makes the written contents the target's. On false (errno set) a replaced target
    // is as it was and nothing of ours is left, but for a folder that could not be
    // flushed after the rename.
    bool Commit();
    // Commits several replacements together: every file is flushed and closed before
    // the first rename, so that a full disk or an I/O error leaves every replaced
    // target as it was; should a rename fail after others, the files already created by
    // this commit are removed again (a file already replaced stays new). Stops at the
    // first failure, whose index goes to *failed when given.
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

    // Removes every named temporary file that a replacement of this process holds.
    // Safe to call from a signal handler: it only reads the table and calls unlinkat.
    static void RemoveStagedFiles() noexcept;

private:
    enum class Way {
        None,
        Unnamed,     // an O_TMPFILE file, linked in by Commit
        Named,       // a hidden temporary file, renamed by Commit
        IntoTarget,  // the regular target itself, its length reserved
        Stream,      // a FIFO, character device or descriptor, written as it is
    };
    enum class Staging { Staged, FolderRefuses, OwnerNotKept, Failed };

    bool FindFinalName(const char* target, struct stat& st);
    Staging Stage(const char* target, const struct stat& existing);
    Staging StageUnnamed(const char* target, const struct stat& existing, bool& unsupported);
    Staging StageNamed(const char* target, const struct stat& existing);
    Staging Adopt(int fd, const char* target, const struct stat& existing);
    bool WriteIntoTarget(const char* target, const struct stat& existing, const char* why);
    bool Reserve(int fd, std::uint64_t oldLength, bool intoTarget);
    bool OpenInPlace(int folder, const char* name, int flags, const char* target);
    bool WriteToDescriptor(int descriptor, const char* target);
    bool FinishWriting(bool flush);
    bool Rename();
    bool LinkUnnamed();
    void UndoCreation() noexcept;
    bool FlushFolder(const Durability& durability);
    void Discard() noexcept;
    bool Fail(const std::string& cause = {}) noexcept;  // Discard, keep errno, say why, report false
    std::string FolderCause() const;
    void CloseFolder() noexcept;

    CFile m_file;
    int m_unnamed = -1;  // the O_TMPFILE descriptor, kept open until it is linked
    int m_folder = -1;   // the folder holding the target and the temporary file
    bool m_folderSyncable = false;
    Way m_way = Way::None;
    bool m_replacing = false;  // an existing regular file, whose replacement is flushed
    std::optional<std::uint64_t> m_length;
    int m_slot = -1;  // this replacement's entry in the table of temporary files
    char m_tempName[16] = {};
    std::string m_targetName;  // the final name in m_folder
    std::string m_folderPath;  // m_folder as a path, for messages
    std::string m_cause;
    bool m_needsLength = false;
};
