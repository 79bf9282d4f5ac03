#pragma once
// Test helpers: a private temporary directory removed on destruction, files written
// into it from bytes, and a watch that records which of its files were opened or
// created (through inotify, so the code under test needs no hooks).

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace talo_test {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "talo-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        m_path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::string path = File(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) ADD_FAILURE() << "cannot write " << path;
        return path;
    }

private:
    std::filesystem::path m_path;
};

// Records the names of files opened and created in one directory from construction
// until Collect.
class FileWatch {
public:
    explicit FileWatch(const std::filesystem::path& dir) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd < 0 || inotify_add_watch(m_fd, dir.c_str(), IN_OPEN | IN_CREATE) < 0)
            ADD_FAILURE() << "inotify unavailable";
    }
    ~FileWatch() {
        if (m_fd >= 0) close(m_fd);
    }
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    struct Seen {
        std::set<std::string> opened;
        std::set<std::string> created;
    };

    // Events are queued by the system call itself, so everything done before this
    // call is already visible.
    Seen Collect() const {
        Seen seen;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) {
                    if (event->mask & IN_OPEN) seen.opened.insert(event->name);
                    if (event->mask & IN_CREATE) seen.created.insert(event->name);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return seen;
    }

private:
    int m_fd;
};

}  // namespace talo_test
