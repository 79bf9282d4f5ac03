#pragma once
// Builds BMP files byte by byte for the tests, independently of the reader's records,
// and a scratch directory that removes itself.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace bmpfix {

using Bytes = std::vector<std::uint8_t>;

// A copy of a field of a packed header record: gtest's assertions take references,
// which must not bind to a packed (possibly misaligned) field.
template <class T>
constexpr T Value(T field) {
    return field;
}

inline void PutU16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32(Bytes& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFFu);
    PutU16(out, v >> 16);
}

struct Bmp {
    std::uint16_t signature = 0x4D42;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 24;
    std::uint32_t headerSize = 40;  // bytes behind the first 40 are written as zeros
    std::uint32_t compression = 0;
    std::uint32_t clrUsed = 0;
    // Bit masks (red, green, blue[, alpha]): from byte 40 of a longer info header, right
    // behind a 40-byte one (where they push the palette back).
    std::vector<std::uint32_t> masks;
    std::vector<std::array<std::uint8_t, 3>> palette;  // blue, green, red
    std::optional<std::uint32_t> offBits;              // default: right behind the palette
    Bytes pixels;                                      // the pixel data exactly as stored
};

inline Bytes Build(const Bmp& b) {
    const std::uint32_t masksBehind = b.headerSize == 40 ? 4 * std::uint32_t(b.masks.size()) : 0;
    const std::uint32_t paletteStart = 14 + b.headerSize + masksBehind;
    const std::uint32_t offBits = b.offBits.value_or(paletteStart + 4 * std::uint32_t(b.palette.size()));
    Bytes out;
    PutU16(out, b.signature);
    PutU32(out, offBits + std::uint32_t(b.pixels.size()));
    PutU16(out, 0);
    PutU16(out, 0);
    PutU32(out, offBits);
    PutU32(out, b.headerSize);
    PutU32(out, static_cast<std::uint32_t>(b.width));
    PutU32(out, static_cast<std::uint32_t>(b.height));
    PutU16(out, 1);
    PutU16(out, b.bitCount);
    PutU32(out, b.compression);
    PutU32(out, 0);  // biSizeImage
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, b.clrUsed);
    PutU32(out, 0);
    for (const std::uint32_t mask : b.masks) PutU32(out, mask);
    if (out.size() < paletteStart) out.resize(paletteStart, 0);  // a short biSize still gets 40 bytes
    for (const auto& entry : b.palette) {
        out.insert(out.end(), entry.begin(), entry.end());
        out.push_back(0);
    }
    if (out.size() < offBits) out.resize(offBits, 0xEE);  // a gap the reader must skip
    out.insert(out.end(), b.pixels.begin(), b.pixels.end());
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TempDir {
public:
    TempDir() {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() /
                 ("talo-test-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    // Writes the bytes to a file of this directory and returns its path.
    std::string Put(const std::string& name, const Bytes& bytes) const {
        WriteFile(m_path / name, bytes);
        return File(name);
    }

private:
    std::filesystem::path m_path;
};

}  // namespace bmpfix
