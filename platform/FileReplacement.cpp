#include "platform/FileReplacement.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinkHops = 40;  // the kernel's own limit for a path walk
constexpr int kMaxNameAttempts = 100;
constexpr char kTempPrefix[] = ".talo-";
constexpr std::size_t kRandomChars = 8;

// The table a signal handler reads. A slot is claimed (busy) while it is being filled
// or emptied and holds a name to remove only while recorded.
enum SlotState : int { kFree = 0, kBusy = 1, kRecorded = 2 };
struct StagedSlot {
    std::atomic<int> state{kFree};
    int folder = -1;
    char name[16] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the table without locks");
constexpr int kSlotCount = 64;
StagedSlot g_slots[kSlotCount];

int RecordStagedName(int folder, const char (&name)[16]) {
    for (int i = 0; i < kSlotCount; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kBusy)) continue;
        g_slots[i].folder = folder;
        std::memcpy(g_slots[i].name, name, sizeof name);
        g_slots[i].state.store(kRecorded, std::memory_order_release);
        return i;
    }
    return -1;  // full: the file is still removed on every ordinary path
}

void ForgetStagedName(int slot) {
    if (slot >= 0) g_slots[slot].state.store(kFree, std::memory_order_release);
}

// ".talo-" and eight letters or digits: short enough beside any name, and hidden.
void MakeTempName(char (&name)[16]) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char noise[kRandomChars] = {};
    if (::getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
        // No entropy yet (early boot): the clock and the process id still differ per call.
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::uint64_t mix = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(::getpid()) << 32);
        for (auto& byte : noise) {
            mix = mix * 6364136223846793005u + 1442695040888963407u;
            byte = static_cast<unsigned char>(mix >> 56);
        }
    }
    std::memcpy(name, kTempPrefix, sizeof kTempPrefix - 1);
    for (std::size_t i = 0; i < kRandomChars; ++i) {
        name[sizeof kTempPrefix - 1 + i] = kAlphabet[noise[i] % (sizeof kAlphabet - 1)];
    }
    name[sizeof kTempPrefix - 1 + kRandomChars] = '\0';
}

struct PathParts {
    std::string folder;
    std::string name;
};

PathParts Split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// A folder descriptor that can be flushed where the folder may be read; otherwise one
// that serves only as the base of names (a folder we may write but not list).
int OpenFolder(int base, const std::string& path, bool& syncable) {
    int fd = ::openat(base, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    syncable = fd >= 0;
    if (fd < 0 && errno == EACCES) fd = ::openat(base, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

// The descriptor that name stands for when folder is this process's own /proc fd
// folder (where /dev/stdout and /dev/fd/N lead), else -1. Such a link names an open
// file, not a path: following its text would rename over the file behind a shell's
// redirection, or create a new file for one that was deleted.
int OwnDescriptorNamed(int folder, const std::string& name) {
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return -1;
    struct stat here {};
    struct stat own {};
    if (::fstat(folder, &here) != 0 || ::stat("/proc/self/fd", &own) != 0) return -1;
    if (here.st_dev != own.st_dev || here.st_ino != own.st_ino) return -1;
    return std::stoi(name);
}

// O_TMPFILE files are linked in through their /proc/self/fd name.
bool UnnamedFilesCanBeLinked() { return ::access("/proc/self/fd", X_OK) == 0; }

// What openat(O_TMPFILE) answers where the file system or kernel has no unnamed files.
bool MeansNoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

// What the folder answers when it refuses a new name to this process.
bool MeansFolderRefuses(int error) { return error == EACCES || error == EPERM; }

bool IsWrittenInPlace(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode); }

// errno for a target of a kind that is neither replaced nor written in place.
int RefusalFor(mode_t mode) {
    if (S_ISDIR(mode)) return EISDIR;
    if (S_ISLNK(mode)) return ELOOP;
    return EINVAL;
}

}  // namespace

CFileReplacement::~CFileReplacement() { Discard(); }

bool CFileReplacement::Begin(const char* target, std::optional<std::uint64_t> length) {
    Discard();
    m_cause.clear();
    m_needsLength = false;
    if (target == nullptr || *target == '\0') {
        errno = ENOENT;
        return Fail();
    }
    // The kernel's own walk first: it follows every link, also the special ones of /proc
    // behind /dev/stdout, and tells a loop apart.
    struct stat st {};
    if (::stat(target, &st) == 0) {
        if (IsWrittenInPlace(st.st_mode)) return OpenInPlace(AT_FDCWD, target, 0, target) || Fail();
        if (!S_ISREG(st.st_mode)) {
            errno = RefusalFor(st.st_mode);
            return Fail();
        }
    } else if (errno != ENOENT) {
        return Fail();
    }

    if (!FindFinalName(target, st)) return Fail();
    const bool exists = st.st_mode != 0;
    // The walk stops at a link only where it names an open descriptor of this process.
    if (exists && S_ISLNK(st.st_mode)) {
        const int descriptor = OwnDescriptorNamed(m_folder, m_targetName);
        CloseFolder();
        return WriteToDescriptor(descriptor, target) || Fail();
    }
    if (exists && IsWrittenInPlace(st.st_mode)) {
        const std::string name = m_targetName;
        const int folder = m_folder;
        m_folder = -1;  // OpenInPlace starts afresh; the folder is closed here
        const bool opened = OpenInPlace(folder, name.c_str(), O_NOFOLLOW, target);
        const int cause = errno;
        ::close(folder);
        errno = cause;
        return opened || Fail();
    }
    if (exists && !S_ISREG(st.st_mode)) {
        errno = RefusalFor(st.st_mode);
        return Fail();
    }
    // A file we may not write is refused however it would be written.
    if (exists && ::faccessat(m_folder, m_targetName.c_str(), W_OK, AT_EACCESS) != 0) return Fail();
    m_replacing = exists;
    m_length = length;
    if (exists && st.st_nlink > 1) {
        errno = EMLINK;
        return WriteIntoTarget(target, st, "it has other hard links, which a new file would part from");
    }
    switch (Stage(target, st)) {
        case Staging::Staged: return true;
        case Staging::FolderRefuses:
            if (exists) return WriteIntoTarget(target, st, FolderCause().c_str());
            return Fail(FolderCause());
        case Staging::OwnerNotKept:
            return WriteIntoTarget(target, st, "its owner or group cannot be given to a new file");
        case Staging::Failed: return Fail();
    }
    return Fail();
}

bool CFileReplacement::FindFinalName(const char* target, struct stat& st) {
    // Links are followed by hand, since a dangling one names the file to create and the
    // folder that holds the final name is the one the temporary file needs.
    PathParts parts = Split(target);
    m_folderPath = parts.folder;
    m_folder = OpenFolder(AT_FDCWD, parts.folder, m_folderSyncable);
    if (m_folder < 0) return false;
    for (int hop = 0;; ++hop) {
        if (parts.name.empty() || parts.name == "." || parts.name == "..") {
            errno = EISDIR;
            return false;
        }
        if (::fstatat(m_folder, parts.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return false;
            st.st_mode = 0;  // the name to create
            break;
        }
        if (!S_ISLNK(st.st_mode) || OwnDescriptorNamed(m_folder, parts.name) >= 0) break;
        if (hop == kMaxLinkHops) {
            errno = ELOOP;
            return false;
        }
        // Not sized from st_size, which /proc reports as 0 and a hostile file system as
        // anything: no link a path walk may follow is longer than PATH_MAX.
        std::array<char, PATH_MAX> link;
        const ssize_t n = ::readlinkat(m_folder, parts.name.c_str(), link.data(), link.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) >= link.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        const PathParts next = Split(std::string(link.data(), static_cast<std::size_t>(n)));
        if (next.folder != ".") {
            bool syncable = false;
            const bool absolute = next.folder.starts_with('/');
            const int folder = OpenFolder(absolute ? AT_FDCWD : m_folder, next.folder, syncable);
            if (folder < 0) return false;
            ::close(m_folder);
            m_folder = folder;
            m_folderSyncable = syncable;
            m_folderPath = absolute ? next.folder : m_folderPath + "/" + next.folder;
        }
        parts.name = next.name;
    }
    m_targetName = parts.name;
    return true;
}

CFileReplacement::Staging CFileReplacement::Stage(const char* target, const struct stat& existing) {
    if (UnnamedFilesCanBeLinked()) {
        bool unsupported = false;
        const Staging staged = StageUnnamed(target, existing, unsupported);
        if (!unsupported) return staged;
    }
    return StageNamed(target, existing);
}

CFileReplacement::Staging CFileReplacement::StageUnnamed(const char* target, const struct stat& existing,
                                                         bool& unsupported) {
    // A replacement starts private and takes the old file's bits afterwards; a new file
    // gets 0666 less the umask, as any newly created file does.
    int fd;
    do {
        fd = ::openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, m_replacing ? 0600 : 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        unsupported = MeansNoUnnamedFiles(errno);
        return MeansFolderRefuses(errno) ? Staging::FolderRefuses : Staging::Failed;
    }
    // A second descriptor names the file for linkat once the first has been closed.
    m_unnamed = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (m_unnamed < 0) {
        const int cause = errno;
        ::close(fd);
        errno = cause;
        return Staging::Failed;
    }
    m_way = Way::Unnamed;
    return Adopt(fd, target, existing);
}

CFileReplacement::Staging CFileReplacement::StageNamed(const char* target, const struct stat& existing) {
    int fd = -1;
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        MakeTempName(m_tempName);
        // Recorded before it exists, so that no signal can leave it behind unrecorded.
        m_slot = RecordStagedName(m_folder, m_tempName);
        fd = ::openat(m_folder, m_tempName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      m_replacing ? 0600 : 0666);
        if (fd >= 0) break;
        const int cause = errno;
        ForgetStagedName(m_slot);
        m_slot = -1;
        m_tempName[0] = '\0';
        errno = cause;
        if (MeansFolderRefuses(cause)) return Staging::FolderRefuses;
        if (cause != EEXIST && cause != EINTR) return Staging::Failed;
    }
    if (fd < 0) return Staging::Failed;  // EEXIST: every name tried was taken
    m_way = Way::Named;
    return Adopt(fd, target, existing);
}

CFileReplacement::Staging CFileReplacement::Adopt(int fd, const char* target, const struct stat& existing) {
    const auto refuse = [fd](Staging why) {
        const int cause = errno;
        ::close(fd);
        errno = cause;
        return why;
    };
    if (m_replacing) {
        // The replacement must not hand the file to another owner or group: where they
        // cannot be kept (a file of another user, not as root), the file is written into.
        struct stat created {};
        if (::fstat(fd, &created) != 0) return refuse(Staging::Failed);
        if ((created.st_uid != existing.st_uid || created.st_gid != existing.st_gid) &&
            ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            errno = EPERM;
            return refuse(Staging::OwnerNotKept);
        }
        // After fchown, which clears set-user-ID bits, so that they are kept too.
        if (::fchmod(fd, existing.st_mode & 07777) != 0) return refuse(Staging::Failed);
    }
    if (!Reserve(fd, 0, false)) return refuse(Staging::Failed);
    if (!m_file.Attach(fd, target)) {
        errno = EBADF;
        return refuse(Staging::Failed);
    }
    return Staging::Staged;
}

bool CFileReplacement::WriteIntoTarget(const char* target, const struct stat& existing, const char* why) {
    // What the staging left is dropped; the folder stays, as the base of the name.
    const int refusal = errno;
    const int folder = m_folder;
    const std::string name = m_targetName;
    const std::string folderPath = m_folderPath;
    const auto length = m_length;
    m_folder = -1;
    Discard();
    m_folder = folder;
    m_targetName = name;
    m_folderPath = folderPath;
    m_length = length;
    if (!m_length) {
        errno = refusal;
        Fail(why);
        m_needsLength = true;
        return false;
    }
    int fd;
    do {
        // Without blocking, should a FIFO have taken the name since it was looked at.
        fd = ::openat(m_folder, m_targetName.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Fail();
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != existing.st_dev ||
        opened.st_ino != existing.st_ino) {
        ::close(fd);
        errno = EINVAL;  // the name changed under us; nothing was written
        return Fail();
    }
    if (!Reserve(fd, static_cast<std::uint64_t>(opened.st_size), true) || !m_file.Attach(fd, target)) {
        const int cause = errno != 0 ? errno : EBADF;
        ::close(fd);
        errno = cause;
        return Fail();
    }
    m_way = Way::IntoTarget;
    m_replacing = true;
    CloseFolder();
    return true;
}

bool CFileReplacement::Reserve(int fd, std::uint64_t oldLength, bool intoTarget) {
    if (!m_length || *m_length == 0) return true;
    if (*m_length > static_cast<std::uint64_t>(INT64_MAX)) {
        errno = EFBIG;
        return false;
    }
    const auto length = static_cast<off_t>(*m_length);
    // The length stays as it is: a failure leaves the old file's bytes and length.
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0) return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
    // No reservation on this file system. A file that is written into still needs the
    // room behind its old end: posix_fallocate writes there, and is taken back on failure.
    if (!intoTarget || *m_length <= oldLength) return true;
    const int result = ::posix_fallocate(fd, static_cast<off_t>(oldLength), length - static_cast<off_t>(oldLength));
    if (result == 0) return true;
    if (::ftruncate(fd, static_cast<off_t>(oldLength)) != 0) {
        // Nothing more can be done; the cause of the failed reservation is the one to say.
    }
    errno = result;
    return false;
}

bool CFileReplacement::OpenInPlace(int folder, const char* name, int flags, const char* target) {
    Discard();
    // Without blocking, so that a FIFO nobody reads fails at once (ENXIO) instead of
    // waiting for a reader; writes block again once it is open.
    int fd;
    do {
        fd = ::openat(folder, name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !IsWrittenInPlace(opened.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        errno = EINVAL;  // the name changed kind under us; nothing was written
        return false;
    }
    if (!m_file.Attach(fd, target)) {
        ::close(fd);
        errno = EBADF;
        return false;
    }
    m_way = Way::Stream;
    return true;
}

bool CFileReplacement::WriteToDescriptor(int descriptor, const char* target) {
    // A duplicate shares the descriptor's position and flags, so a shell's `>>` appends
    // and `>` writes from where the file was emptied, as with any program's output.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0) return false;
    if ((flags & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return false;
    }
    const int fd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return false;
    if (!m_file.Attach(fd, target, true)) {
        ::close(fd);
        errno = EBADF;
        return false;
    }
    m_way = Way::Stream;
    return true;
}

bool CFileReplacement::FinishWriting(bool flush) {
    if (!m_file.IsOpen()) {
        errno = EBADF;
        return false;
    }
    try {
        if (m_way == Way::IntoTarget) {
            // The old contents may run on behind the new; they are cut at the length given.
            if (m_file.GetPosition() != *m_length) {
                errno = EINVAL;
                return false;
            }
            m_file.SetLength(*m_length);
        }
        // Data first, then the name: after a crash the target holds the old contents or
        // the new, never a file whose blocks were not yet written.
        if (m_replacing && flush) m_file.Flush();
        m_file.Close();
    } catch (const CFileException& error) {
        errno = error.GetCause() != 0 ? error.GetCause() : EIO;
        return false;
    }
    return true;
}

bool CFileReplacement::Rename() {
    switch (m_way) {
        case Way::Stream:
        case Way::IntoTarget: return true;
        case Way::Unnamed: return LinkUnnamed();
        case Way::Named: break;
        case Way::None: errno = EBADF; return false;
    }
    if (::renameat(m_folder, m_tempName, m_folder, m_targetName.c_str()) != 0) return false;
    ForgetStagedName(m_slot);
    m_slot = -1;
    m_tempName[0] = '\0';
    return true;
}

bool CFileReplacement::LinkUnnamed() {
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", m_unnamed);
    // A new file takes its name in one step, and no other file's if one appeared meanwhile.
    if (!m_replacing) {
        if (::linkat(AT_FDCWD, self, m_folder, m_targetName.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) return false;
    }
    // linkat cannot replace a name: the file is linked under a hidden name first, which
    // the rename then moves over the target.
    for (int attempt = 0;; ++attempt) {
        if (attempt == kMaxNameAttempts) {
            errno = EEXIST;
            return false;
        }
        MakeTempName(m_tempName);
        m_slot = RecordStagedName(m_folder, m_tempName);
        if (::linkat(AT_FDCWD, self, m_folder, m_tempName, AT_SYMLINK_FOLLOW) == 0) break;
        const int cause = errno;
        ForgetStagedName(m_slot);
        m_slot = -1;
        m_tempName[0] = '\0';
        errno = cause;
        if (cause != EEXIST && cause != EINTR) return false;
    }
    if (::renameat(m_folder, m_tempName, m_folder, m_targetName.c_str()) != 0) return false;  // Discard unlinks it
    ForgetStagedName(m_slot);
    m_slot = -1;
    m_tempName[0] = '\0';
    return true;
}

void CFileReplacement::UndoCreation() noexcept {
    const bool created = m_way == Way::Unnamed || m_way == Way::Named;
    if (created && !m_replacing && m_folder >= 0) ::unlinkat(m_folder, m_targetName.c_str(), 0);
}

bool CFileReplacement::FlushFolder(const Durability& durability) {
    // The rename itself is made durable only by the folder's flush; a new file needs none.
    const bool renamed = m_way == Way::Unnamed || m_way == Way::Named;
    const bool needed = renamed && m_replacing && m_folderSyncable && durability.flush;
    const bool flushed = !needed ||
                         (durability.folders != nullptr ? durability.folders->Add(m_folder) : ::fsync(m_folder) == 0) ||
                         errno == EINVAL || errno == EROFS;
    const int cause = errno;
    CloseFolder();
    errno = cause;
    return flushed;
}

bool CFileReplacement::Commit() {
    CFileReplacement* const self[] = {this};
    return CommitAll(self);
}

bool CFileReplacement::CommitAll(std::span<CFileReplacement* const> replacements, std::size_t* failed) {
    return CommitAll(replacements, failed, Durability{});
}

bool CFileReplacement::CommitAll(std::span<CFileReplacement* const> replacements, std::size_t* failed,
                                 const Durability& durability) {
    const auto fail = [&](std::size_t index) {
        const int cause = errno;
        if (failed != nullptr) *failed = index;
        for (CFileReplacement* r : replacements) r->Discard();
        replacements[index]->m_cause = std::strerror(cause != 0 ? cause : EIO);
        errno = cause;
        return false;
    };
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        if (!replacements[i]->FinishWriting(durability.flush)) return fail(i);
    }
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        if (replacements[i]->Rename()) continue;
        // Files this commit created are taken back; a replaced file cannot be, its old
        // contents being gone with the rename.
        const int cause = errno;
        for (std::size_t j = 0; j < i; ++j) replacements[j]->UndoCreation();
        errno = cause;
        return fail(i);
    }
    bool flushed = true;
    int cause = 0;
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        if (!replacements[i]->FlushFolder(durability) && flushed) {
            flushed = false;
            cause = errno;
            replacements[i]->m_cause = std::strerror(cause);
            if (failed != nullptr) *failed = i;
        }
    }
    for (CFileReplacement* r : replacements) r->Discard();
    errno = cause;
    return flushed;
}

void CFileReplacement::RemoveStagedFiles() noexcept {
    for (StagedSlot& slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) == kRecorded) ::unlinkat(slot.folder, slot.name, 0);
    }
}

void CFileReplacement::Discard() noexcept {
    const int cause = errno;
    try {
        m_file.Close();
    } catch (const CFileException&) {
        // Its contents are being thrown away.
    }
    if (m_unnamed >= 0) ::close(m_unnamed);  // an unnamed file vanishes with its last descriptor
    m_unnamed = -1;
    if (m_tempName[0] != '\0') ::unlinkat(m_folder, m_tempName, 0);
    ForgetStagedName(m_slot);
    m_slot = -1;
    m_tempName[0] = '\0';
    CloseFolder();
    m_targetName.clear();
    m_folderPath.clear();
    m_way = Way::None;
    m_replacing = false;
    m_length.reset();
    errno = cause;
}

bool CFileReplacement::Fail(const std::string& cause) noexcept {
    const int error = errno != 0 ? errno : EIO;
    try {
        m_cause = cause.empty() ? std::strerror(error) : cause;
    } catch (...) {
        m_cause.clear();
    }
    Discard();
    errno = error;
    return false;
}

std::string CFileReplacement::FolderCause() const { return "the folder '" + m_folderPath + "' cannot be written"; }

void CFileReplacement::CloseFolder() noexcept {
    if (m_folder >= 0) ::close(m_folder);
    m_folder = -1;
    m_folderSyncable = false;
}
