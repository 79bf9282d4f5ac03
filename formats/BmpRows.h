#pragma once
// What the BMP row sources share: the picture's geometry as they fill it, the colours
// of a palette, and stores of whole pixels into a BGR row.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/BmpRecords.h"

// The image's buffer as the row sources write it: bottom-up rows of BGR triples.
struct BmpRows {
    std::uint8_t* pixels;  // the image's buffer
    std::size_t stride;    // bytes per stored row
    std::size_t width;     // pixels per row
    std::size_t count;     // rows
    bool topDown;          // the file stores the top row first

    // The stored row of the file's row fileRow (counted in file order).
    std::uint8_t* RowOf(std::size_t fileRow) const {
        return pixels + (topDown ? count - 1 - fileRow : fileRow) * stride;
    }
};

// Blue, green, red of every possible index in the low three bytes of a word (read
// little-endian), so that one 4-byte store writes a pixel; entries the file does not
// hold stay black.
using BmpColourTable = std::array<std::uint32_t, kMaxPaletteEntries>;

// Stores the low `bytes` bytes of value at out, in little-endian order.
template <typename Word>
void StoreLow(std::uint8_t* out, Word value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <typename Word>
void StoreWhole(std::uint8_t* out, Word value) {
    // The host is little-endian (x86-64, AArch64): the word's bytes land in memory order.
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(out, &value, sizeof value);
}
