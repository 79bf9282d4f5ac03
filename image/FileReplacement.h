#pragma once
// CFileReplacement: replaces a file without ever destroying what was there. Begin
// reserves a new, uniquely named temporary file beside the target (the target of a
// symbolic link, when the path is one); the caller writes it under TempPath(); Commit
// renames it over the target. Until Commit succeeds the old file is untouched, and the
// destructor removes a temporary file that was not committed.
//
// Permission bits: an existing regular target's bits (and, where permitted, its owner)
// are carried over; a new file gets 0666 less the process's umask, as any newly created
// file does. An existing target that the process may not write is refused, as opening it
// for writing would be.

#include <string>

class CFileReplacement {
public:
    CFileReplacement() = default;
    ~CFileReplacement();
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    // False when no temporary file can be made in the target's directory.
    bool Begin(const char* target);
    const std::string& TempPath() const noexcept { return m_tempPath; }
    const std::string& TargetPath() const noexcept { return m_targetPath; }  // links followed
    // Renames the temporary file over the target; false (and the temporary removed) on failure.
    bool Commit();

private:
    void Discard() noexcept;

    std::string m_targetPath;
    std::string m_tempPath;
};
