#pragma once
// Whole files in and out of memory, for fixtures and for checking what was written.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace talo_test {

// Replaces the file with the bytes; a failure to write fails the running test.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
std::string ReadText(const std::filesystem::path& path);

}  // namespace talo_test
