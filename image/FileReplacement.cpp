#include "image/FileReplacement.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMaxLinkHops = 40;             // the kernel's own limit for a path walk
constexpr int kMaxNameAttempts = 100;
constexpr std::size_t kMaxBaseNameBytes = 200;  // leaves room for the suffix within NAME_MAX

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the file that will finally be replaced; the last one may
// not exist yet (a dangling link names the file to be created).
std::string FollowLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return path;
        const std::string next(link.data(), static_cast<std::size_t>(n));
        path = next.starts_with('/') ? next : DirectoryOf(path) + "/" + next;
    }
    return path;
}

std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    char text[40];
    std::snprintf(text, sizeof text, ".%016llx%04x.tmp", static_cast<unsigned long long>(random()),
                  counter.fetch_add(1) & 0xFFFFu);
    return text;
}

}  // namespace

CFileReplacement::~CFileReplacement() { Discard(); }

bool CFileReplacement::Begin(const char* target) {
    Discard();
    if (target == nullptr || *target == '\0') return false;
    m_targetPath = FollowLinks(target);
    const std::string base = BaseNameOf(m_targetPath);
    if (base.empty()) return false;
    const std::string prefix = DirectoryOf(m_targetPath) + "/." + base.substr(0, kMaxBaseNameBytes);

    struct stat existing {};
    const bool keepMode = ::stat(m_targetPath.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    // Writing in place would fail on a file we may not write; replacing it must fail too.
    if (keepMode && ::access(m_targetPath.c_str(), W_OK) != 0) return false;
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        std::string candidate = prefix + UniqueSuffix();
        // O_EXCL makes the name ours alone; mode 0666 lets the umask apply as usual.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR) continue;
            return false;
        }
        m_tempPath = std::move(candidate);
        // The owner can be carried over only where we may give files away (as root);
        // elsewhere the new file is ours, as a file we create always is.
        if (keepMode && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            // Not permitted: the file stays ours.
        }
        const bool modeKept = !keepMode || ::fchmod(fd, existing.st_mode & 07777) == 0;
        ::close(fd);
        if (!modeKept) {
            Discard();
            return false;
        }
        return true;
    }
    return false;
}

bool CFileReplacement::Commit() {
    if (m_tempPath.empty()) return false;
    if (std::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0) {
        Discard();
        return false;
    }
    m_tempPath.clear();
    return true;
}

void CFileReplacement::Discard() noexcept {
    if (m_tempPath.empty()) return;
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
}
