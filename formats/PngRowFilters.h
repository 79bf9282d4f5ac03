#pragma once
// PNG's five row filters for 8-bit RGB rows (three bytes a pixel), and the choice among
// a set of them that libpng and libspng make: the filter whose output bytes, read as
// signed, sum to the least magnitude.

#include <cstddef>
#include <cstdint>

namespace talo_png {

// PNG's filter type numbers.
enum class RowFilter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// A set of filters, one bit a filter type (bit 0: None ... bit 4: Paeth).
using FilterSet = unsigned;
constexpr FilterSet Only(RowFilter filter) { return 1u << static_cast<unsigned>(filter); }
constexpr FilterSet kEveryFilter = 0x1f;

// Writes the filter's output of `row` (rowBytes bytes, R, G, B) above `prior` (the row
// before it; zeros for the first row) into out[0 .. rowBytes).
void ApplyFilter(RowFilter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t rowBytes,
                 std::uint8_t* out);

// Filters `row` with the best filter of `filters` (at least one) and writes PNG's
// filtered row to out: the filter type byte, then rowBytes bytes. `trial` holds
// rowBytes bytes of scratch.
void FilterRow(FilterSet filters, const std::uint8_t* row, const std::uint8_t* prior, std::size_t rowBytes,
               std::uint8_t* out, std::uint8_t* trial);

}  // namespace talo_png
