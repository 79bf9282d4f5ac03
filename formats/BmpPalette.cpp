#include "formats/BmpPalette.h"

#include "platform/File.h"

BmpColourTable ReadBmpPalette(CFile& file, const BmpHeaderInfo& header) {
    std::array<std::uint8_t, kMaxPaletteEntries * kPaletteEntryBytes> entries{};
    const std::size_t entryBytes = header.paletteEntryBytes;
    file.Seek(header.paletteOffset);
    // An entry counts only when the file holds it whole: one that the file's end cuts
    // is black, like those the file does not reach.
    const std::size_t got = file.Read(entries.data(), std::size_t{header.paletteEntries} * entryBytes);
    const std::size_t whole = got / entryBytes;
    BmpColourTable table{};
    for (std::size_t i = 0; i < whole; ++i) {
        const std::uint8_t* entry = &entries[i * entryBytes];
        table[i] = std::uint32_t{entry[0]} | std::uint32_t{entry[1]} << 8 | std::uint32_t{entry[2]} << 16;
    }
    return table;
}
