#pragma once
// The version block (resource 1): the fixed part and the Korean string table that
// describe the program, as the about box uses it (the desktop entry's version must agree).

#include <array>
#include <cstdint>

// The product's one-line rights notice, shared by the about box and the version block.
inline constexpr const char* kRightsNotice = "Copyright (C) 2026 TALO 개발팀";

struct VersionString {
    const char* key;
    const char* value;  // UTF-8
};

struct VersionInfo {
    unsigned resourceId;
    std::array<std::uint16_t, 4> fileVersion;
    std::array<std::uint16_t, 4> productVersion;
    std::uint32_t flagsMask;
    std::uint32_t flags;
    std::uint32_t os;
    std::uint32_t fileType;
    std::uint32_t fileSubtype;
    std::uint16_t language;  // of the string table and the translation entry
    std::uint16_t codePage;
    std::array<VersionString, 9> strings;  // in the block's order
};

const VersionInfo& GetVersionInfo();

// The value stored under key, or null when the block has no such key.
const char* FindVersionString(const char* key);
