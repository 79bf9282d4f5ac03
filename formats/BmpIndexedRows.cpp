// Uncompressed palette rows: a table lookup and one word store per pixel (per pair of
// pixels at 4 bits, per byte's run of pixels at 1 and 2 bits).
#include <array>
#include <cstring>
#include <memory>

#include "formats/BmpRowSources.h"
#include "formats/BmpRowStream.h"

namespace {

// Expands indices into BGR triples. Each pair of pixels is one 8-byte store whose last
// two bytes the next pair overwrites (half the stores of one a pixel, measured faster
// than joining eight pixels into three words); the last pixels take one 4-byte store
// each and the very last three bytes, so nothing lands past the run's pixels.
void Expand8(const std::uint8_t* row, std::size_t pixels, const BmpColourTable& table, std::uint8_t* out) {
    std::size_t x = 0;
    for (; x + 3 <= pixels; x += 2, out += 6) {
        StoreWhole(out, std::uint64_t{table[row[x]]} | std::uint64_t{table[row[x + 1]]} << 24);
    }
    for (; x + 1 < pixels; ++x, out += 3) StoreWhole(out, table[row[x]]);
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

// 1- and 2-bit indices, 8 / Bits to a byte with the leftmost in the high bits: every
// possible byte's pixels as one run of stored bytes (24 or 12), copied whole, so that a
// byte of the file costs one lookup and two stores.
template <unsigned Bits>
struct ByteRuns {
    static constexpr std::size_t kPixels = 8 / Bits;
    static constexpr std::size_t kBytes = 3 * kPixels;
    std::array<std::array<std::uint8_t, kBytes>, 256> runs;
};

template <unsigned Bits>
ByteRuns<Bits> RunsOf(const BmpColourTable& table) {
    constexpr unsigned mask = (1u << Bits) - 1;
    ByteRuns<Bits> runs{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
        for (std::size_t x = 0; x < ByteRuns<Bits>::kPixels; ++x) {
            const unsigned shift = 8 - Bits * unsigned(x + 1);
            StoreLow(runs.runs[byte].data() + 3 * x, table[(byte >> shift) & mask], 3);
        }
    }
    return runs;
}

template <unsigned Bits>
void ExpandBits(const std::uint8_t* row, std::size_t pixels, const ByteRuns<Bits>& runs, std::uint8_t* out) {
    constexpr std::size_t perByte = ByteRuns<Bits>::kPixels;
    const std::size_t wholeBytes = pixels / perByte;
    for (std::size_t i = 0; i < wholeBytes; ++i, out += ByteRuns<Bits>::kBytes) {
        std::memcpy(out, runs.runs[row[i]].data(), ByteRuns<Bits>::kBytes);
    }
    if (const std::size_t rest = pixels % perByte; rest != 0)
        std::memcpy(out, runs.runs[row[wholeBytes]].data(), 3 * rest);
}

template <unsigned Bits>
std::size_t ReadBitRows(CFile& file, std::uint64_t rowBytes, const BmpColourTable& table, const BmpRows& rows) {
    const auto runs = std::make_unique<ByteRuns<Bits>>(RunsOf<Bits>(table));
    return StreamBmpRows(file, rowBytes, Bits, rows, [&](std::uint8_t* out, const std::uint8_t* data, std::size_t n) {
        ExpandBits<Bits>(data, n, *runs, out);
    });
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
    if (bitCount == 2) return ReadBitRows<2>(file, rowBytes, table, rows);
    return ReadBitRows<1>(file, rowBytes, table, rows);
}
