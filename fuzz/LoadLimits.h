#pragma once
// How big a picture a harness lets the readers build. Larger declarations within the
// readers' own limit are legal but only slow the search, so harnesses skip them;
// declarations past the readers' limit still run, since they must be refused.

#include <cstdint>

// Enough for one row longer than 64 KiB at 8 bits, and for many rows of short ones.
inline constexpr std::int64_t kMaxFuzzPixels = std::int64_t{1} << 17;
