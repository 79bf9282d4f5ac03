/*
 * Creates a uniquely named temporary directory and deletes it on destruction, with m_path left
 * empty when creation fails so that the destructor then deletes nothing.
 */
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/FileBytes.h"

namespace talo_test {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "talo-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        return;
    }
    m_path = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchDir::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string path = File(name);
    WriteBytes(path, bytes);
    return path;
}

std::set<std::string> ScratchDir::Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace talo_test
