#pragma once
// A watch that records which files of a directory were opened or created, through
// inotify, so that the code under test needs no hooks.

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace talo_test {

// Records the names of files opened and created in one directory from construction
// until Collect.
class FileWatch {
public:
    explicit FileWatch(const std::filesystem::path& dir);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    struct Seen {
        std::set<std::string> opened;
        std::set<std::string> created;
        std::map<std::string, int> openCount;  // how often each was opened
    };

    // Everything done before this call is already seen.
    Seen Collect() const;

private:
    int m_fd;
};

}  // namespace talo_test
