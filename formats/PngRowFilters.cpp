// Each filter is one loop over bytes that depend only on the unfiltered rows, which the
// compiler turns into vector code; the sum that judges a filter is taken in the same pass.

#include "formats/PngRowFilters.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace talo_png {

namespace {

constexpr std::size_t kPixelBytes = 3;

inline std::uint8_t PaethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// The byte's magnitude when read as signed, as the choice weighs it.
inline std::uint32_t Magnitude(std::uint8_t value) {
    return static_cast<std::uint32_t>(std::abs(static_cast<int>(static_cast<std::int8_t>(value))));
}

// Runs predict(a, b, c) for every byte (a: the byte a pixel to the left, b: above, c:
// above and to the left; 0 outside the picture), writes row - prediction, and returns
// the magnitude of the output.
template <typename Predict>
std::uint64_t Filter(const std::uint8_t* row, const std::uint8_t* prior, std::size_t rowBytes, std::uint8_t* out,
                     Predict predict) {
    std::uint64_t sum = 0;
    const std::size_t head = rowBytes < kPixelBytes ? rowBytes : kPixelBytes;
    for (std::size_t i = 0; i < head; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - predict(0, prior[i], 0));
        sum += Magnitude(out[i]);
    }
    // A 32-bit sum holds 2^24 bytes of the largest magnitude (128); the inner loop has
    // no other exit, so that it is vectorised.
    constexpr std::size_t kStep = std::size_t{1} << 24;
    for (std::size_t start = head; start < rowBytes; start += kStep) {
        const std::size_t stop = rowBytes - start < kStep ? rowBytes : start + kStep;
        std::uint32_t part = 0;
        for (std::size_t i = start; i < stop; ++i) {
            out[i] =
                static_cast<std::uint8_t>(row[i] - predict(row[i - kPixelBytes], prior[i], prior[i - kPixelBytes]));
            part += Magnitude(out[i]);
        }
        sum += part;
    }
    return sum;
}

std::uint64_t ApplyAndWeigh(RowFilter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t rowBytes,
                            std::uint8_t* out) {
    switch (filter) {
        case RowFilter::None: return Filter(row, prior, rowBytes, out, [](int, int, int) { return std::uint8_t{0}; });
        case RowFilter::Sub:
            return Filter(row, prior, rowBytes, out, [](int a, int, int) { return static_cast<std::uint8_t>(a); });
        case RowFilter::Up:
            return Filter(row, prior, rowBytes, out, [](int, int b, int) { return static_cast<std::uint8_t>(b); });
        case RowFilter::Average:
            return Filter(row, prior, rowBytes, out,
                          [](int a, int b, int) { return static_cast<std::uint8_t>((a + b) >> 1); });
        case RowFilter::Paeth:
            return Filter(row, prior, rowBytes, out, [](int a, int b, int c) { return PaethPredictor(a, b, c); });
    }
    return 0;
}

}  // namespace

void ApplyFilter(RowFilter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t rowBytes,
                 std::uint8_t* out) {
    ApplyAndWeigh(filter, row, prior, rowBytes, out);
}

void FilterRow(FilterSet filters, const std::uint8_t* row, const std::uint8_t* prior, std::size_t rowBytes,
               std::uint8_t* out, std::uint8_t* trial) {
    std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
    for (unsigned type = 0; type <= static_cast<unsigned>(RowFilter::Paeth); ++type) {
        if ((filters & (1u << type)) == 0) continue;
        const auto filter = static_cast<RowFilter>(type);
        // The first candidate goes straight to out; a later one only when it weighs less.
        if (best == std::numeric_limits<std::uint64_t>::max()) {
            best = ApplyAndWeigh(filter, row, prior, rowBytes, out + 1);
            out[0] = static_cast<std::uint8_t>(type);
            continue;
        }
        const std::uint64_t weight = ApplyAndWeigh(filter, row, prior, rowBytes, trial);
        if (weight < best) {
            best = weight;
            out[0] = static_cast<std::uint8_t>(type);
            std::memcpy(out + 1, trial, rowBytes);
        }
    }
}

}  // namespace talo_png
