#pragma once
// Uncompressed BMP rows streamed through a block of memory: many short rows to one
// read call, a long row in several, so that neither narrow nor wide pictures cost a
// read per row or a scratch buffer the size of a row.

#include <algorithm>
#include <cstring>
#include <memory>

#include "formats/BmpRows.h"
#include "platform/File.h"

inline constexpr std::size_t kBmpReadBlockBytes = 64 * 1024;  // a multiple of every pixel size

// Reads rows of rowBytes bytes from the file's position and hands each run of whole
// pixels to convert(out, data, pixels), where data starts at a byte boundary of the
// row and out at the matching pixel of its stored row. Pixels the file does not
// supply in a row it reaches, and the row's padding, are set black. Returns the number
// of file rows reached; from there on the file supplied nothing.
template <typename Convert>
std::size_t StreamBmpRows(CFile& file, std::uint64_t rowBytes, unsigned bitsPerPixel, const BmpRows& rows,
                          Convert&& convert) {
    if (rowBytes == 0 || rows.count == 0) return 0;
    const auto wholePixels = [&](std::uint64_t bytes) {
        return static_cast<std::size_t>(std::min<std::uint64_t>(rows.width, bytes * 8 / bitsPerPixel));
    };
    const auto finishRow = [&](std::uint8_t* out, std::size_t pixels) {
        std::memset(out + pixels * 3, 0, rows.stride - pixels * 3);
    };
    const std::size_t blockBytes =
        static_cast<std::size_t>(std::min<std::uint64_t>(kBmpReadBlockBytes, rowBytes * rows.count));
    const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(blockBytes);

    if (rowBytes <= kBmpReadBlockBytes) {
        const std::size_t rowsPerBlock = kBmpReadBlockBytes / rowBytes;
        for (std::size_t first = 0; first < rows.count; first += rowsPerBlock) {
            const std::size_t chunk = std::min(rowsPerBlock, rows.count - first);
            const std::size_t want = chunk * rowBytes;
            const std::size_t got = file.Read(block.get(), want);
            const std::size_t reached = std::min<std::size_t>(chunk, (got + rowBytes - 1) / rowBytes);
            for (std::size_t k = 0; k < reached; ++k) {
                std::uint8_t* const out = rows.RowOf(first + k);
                // Whole rows need no division: narrow pictures have hundreds of millions.
                const std::size_t supplied = std::min<std::size_t>(got - k * rowBytes, rowBytes);
                const std::size_t pixels = supplied == rowBytes ? rows.width : wholePixels(supplied);
                if (pixels > 0) convert(out, block.get() + k * rowBytes, pixels);
                finishRow(out, pixels);
            }
            if (got < want) return first + reached;
        }
        return rows.count;
    }
    for (std::size_t row = 0; row < rows.count; ++row) {
        std::uint8_t* const out = rows.RowOf(row);
        for (std::uint64_t offset = 0; offset < rowBytes; offset += kBmpReadBlockBytes) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(kBmpReadBlockBytes, rowBytes - offset));
            const std::size_t got = file.Read(block.get(), want);
            const std::size_t from = wholePixels(offset);
            const std::size_t to = wholePixels(offset + got);
            if (to > from) convert(out + from * 3, block.get(), to - from);
            if (got < want) {
                finishRow(out, to);
                return got == 0 && offset == 0 ? row : row + 1;
            }
        }
        finishRow(out, rows.width);
    }
    return rows.count;
}
