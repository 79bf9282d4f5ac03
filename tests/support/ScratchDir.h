#pragma once
// A fresh private directory for one test, removed with everything in it afterwards.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace talo_test {

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

    // Writes the bytes to a file of this directory and returns its path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

    // The names in the directory, hidden ones included.
    std::set<std::string> Names() const;

private:
    std::filesystem::path m_path;
};

}  // namespace talo_test
