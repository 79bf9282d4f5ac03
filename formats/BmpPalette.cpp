#include "formats/BmpPalette.h"

#include "platform/File.h"

BmpColourTable ReadBmpPalette(CFile& file, const BmpHeaderInfo& header) {
    std::array<std::uint8_t, kMaxPaletteEntries * kPaletteEntryBytes> entries{};
    const std::size_t entryBytes = header.paletteEntryBytes;
    file.Seek(header.paletteOffset);
    // A short read leaves the missing entries zero, that is black.
    file.Read(entries.data(), std::size_t{header.paletteEntries} * entryBytes);
    BmpColourTable table{};
    for (std::size_t i = 0; i < header.paletteEntries; ++i) {
        const std::uint8_t* entry = &entries[i * entryBytes];
        table[i] = std::uint32_t{entry[0]} | std::uint32_t{entry[1]} << 8 | std::uint32_t{entry[2]} << 16;
    }
    return table;
}
