// Uncompressed palette rows: a table lookup and one word store per pixel (per pair of
// pixels at 4 bits), the fast paths of the 4- and 8-bit readers.
#include <array>

#include "formats/BmpRowSources.h"
#include "formats/BmpRowStream.h"

namespace {

// Expands indices into BGR triples. Each pixel is one 4-byte store whose fourth byte
// the next pixel overwrites; the last pixel is written as three bytes, so nothing
// lands past the run's pixels.
void Expand8(const std::uint8_t* row, std::size_t pixels, const BmpColourTable& table, std::uint8_t* out) {
    for (std::size_t x = 0; x + 1 < pixels; ++x, out += 3) StoreWhole(out, table[row[x]]);
    StoreLow(out, table[row[pixels - 1]], 3);
}

// Both pixels of every possible 4-bit pair byte (the even column in the high nibble)
// as six bytes of a word.
using PairTable = std::array<std::uint64_t, 256>;

PairTable PairsOf(const BmpColourTable& table) {
    PairTable pairs{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
        pairs[byte] = std::uint64_t{table[byte >> 4]} | std::uint64_t{table[byte & 0x0Fu]} << 24;
    }
    return pairs;
}

// As Expand8, a pair of pixels to one 8-byte store.
void Expand4(const std::uint8_t* row, std::size_t pixels, const PairTable& pairs, std::uint8_t* out) {
    const std::size_t wholePairs = pixels / 2;
    std::size_t i = 0;
    for (; i + 1 < wholePairs; ++i, out += 6) StoreWhole(out, pairs[row[i]]);
    if (i < wholePairs) {
        StoreLow(out, pairs[row[i]], 6);
        out += 6;
        ++i;
    }
    if (pixels % 2 != 0) StoreLow(out, pairs[row[i]], 3);
}

// 1- and 2-bit indices, several to a byte, the leftmost in the high bits.
void ExpandBits(const std::uint8_t* row, std::size_t pixels, unsigned bits, const BmpColourTable& table,
                std::uint8_t* out) {
    const unsigned perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (std::size_t x = 0; x + 1 < pixels; ++x, out += 3) {
        const unsigned shift = 8 - bits * (1 + unsigned(x % perByte));
        StoreWhole(out, table[(row[x / perByte] >> shift) & mask]);
    }
    const std::size_t x = pixels - 1;
    StoreLow(out, table[(row[x / perByte] >> (8 - bits * (1 + unsigned(x % perByte)))) & mask], 3);
}

}  // namespace

std::size_t ReadIndexedRows(CFile& file, std::uint16_t bitCount, const BmpColourTable& table, const BmpRows& rows) {
    const std::uint64_t rowBytes = BmpRowBytes(static_cast<std::uint32_t>(rows.width), bitCount);
    if (bitCount == 8) {
        return StreamBmpRows(file, rowBytes, 8, rows, [&](std::uint8_t* out, const std::uint8_t* data, std::size_t n) {
            Expand8(data, n, table, out);
        });
    }
    if (bitCount == 4) {
        const PairTable pairs = PairsOf(table);
        return StreamBmpRows(file, rowBytes, 4, rows, [&](std::uint8_t* out, const std::uint8_t* data, std::size_t n) {
            Expand4(data, n, pairs, out);
        });
    }
    return StreamBmpRows(
        file, rowBytes, bitCount, rows,
        [&](std::uint8_t* out, const std::uint8_t* data, std::size_t n) { ExpandBits(data, n, bitCount, table, out); });
}
