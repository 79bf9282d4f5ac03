/*
 * Finds the orientation value in an EXIF payload by checking the prefix, the byte order mark and
 * the number 42, then walking the first IFD entry by entry. A small reader does the byte-order
 * work, and the walk tests each range before reading it. Whatever fails a check yields 1, the same
 * answer as a picture stored upright.
 */
#include "formats/ExifOrientation.h"

#include <cstddef>

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kExifHeaderBytes = 6;  // "Exif\0\0"
constexpr std::size_t kIfdEntryBytes = 12;

class CTiffReader {
public:
    CTiffReader(std::span<const std::uint8_t> tiff, bool bigEndian) : m_tiff(tiff), m_bigEndian(bigEndian) {}

    // Subtracting rather than adding keeps a huge offset from wrapping round. U16 and U32 check
    // nothing, so ask here first.
    bool Has(std::size_t offset, std::size_t count) const {
        return offset <= m_tiff.size() && count <= m_tiff.size() - offset;
    }
    std::uint16_t U16(std::size_t at) const {
        return m_bigEndian ? static_cast<std::uint16_t>(m_tiff[at] << 8 | m_tiff[at + 1])
                           : static_cast<std::uint16_t>(m_tiff[at + 1] << 8 | m_tiff[at]);
    }
    std::uint32_t U32(std::size_t at) const {
        return m_bigEndian ? (std::uint32_t{U16(at)} << 16 | U16(at + 2))
                           : (std::uint32_t{U16(at + 2)} << 16 | U16(at));
    }

private:
    std::span<const std::uint8_t> m_tiff;
    bool m_bigEndian;
};

}  // namespace

int ExifOrientation(std::span<const std::uint8_t> app1) {
    constexpr std::uint8_t kExif[kExifHeaderBytes] = {'E', 'x', 'i', 'f', 0, 0};
    // The 8 bytes are the TIFF header, so the fixed reads below, up to U32(4), stay inside.
    if (app1.size() < kExifHeaderBytes + 8) return 1;
    for (std::size_t i = 0; i < kExifHeaderBytes; ++i) {
        if (app1[i] != kExif[i]) return 1;
    }
    const std::span<const std::uint8_t> tiff = app1.subspan(kExifHeaderBytes);
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M') bigEndian = true;
    else if (tiff[0] != 'I' || tiff[1] != 'I') return 1;
    const CTiffReader reader(tiff, bigEndian);
    if (reader.U16(2) != 42) return 1;
    const std::size_t ifd = reader.U32(4);
    if (!reader.Has(ifd, 2)) return 1;
    const std::size_t entries = reader.U16(ifd);
    // The first IFD describes the main picture; its entries are read where they lie.
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = ifd + 2 + i * kIfdEntryBytes;
        if (!reader.Has(entry, kIfdEntryBytes)) return 1;
        if (reader.U16(entry) != kOrientationTag) continue;
        if (reader.U16(entry + 2) != kShortType || reader.U32(entry + 4) < 1) return 1;
        // A SHORT sits in the first two bytes of the value field in either byte order: big-endian
        // 00 06 00 00 gives 6.
        const int value = reader.U16(entry + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}
