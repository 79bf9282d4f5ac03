#pragma once
// How big a picture a harness lets the readers build. Declarations within the readers'
// own limit but past these are legal but only slow the search, so harnesses skip them;
// declarations past the readers' limit still run, since they must be refused.

#include <cstdint>
#include <cstdlib>

#include "platform/ParallelRows.h"

// Pictures up to this many pixels are decoded whole by the harnesses that check every
// pixel (RAW, PNG): enough for one row longer than 64 KiB at 8 bits, and for many rows
// of short ones.
inline constexpr std::int64_t kMaxFuzzPixels = std::int64_t{1} << 17;

// RAW pictures up to this many pixels are read: enough for a row longer than the RAW
// reader's 16 KiB reads, and every one is checked.
inline constexpr std::int64_t kMaxFuzzRawPixels = std::int64_t{1} << 15;

// BMP pictures up to this many pixels are checked pixel by pixel; larger ones at a
// sample of places spread over the rows the data reaches and the rest of the picture.
// Checking every pixel of those costs a run more than it finds.
inline constexpr std::int64_t kFullCheckPixels = std::int64_t{1} << 12;

// Larger pictures run too and are checked at a sample of places: huge declared sizes
// over a few bytes of data, whose missing pixels the reader must cost neither time nor
// memory. Only the sizes that reach a path of their own are worth a run: up to 512 KiB
// (where rows longer than the reader's 64 KiB blocks fit at 8 and 4 bits), and just past
// 8 MiB, where the buffer is mapped from the kernel (platform/BufferAllocator.cpp) and
// the rows are split into ranges over the threads (from 2 x kMinBytesPerThread). Sizes
// between take the paths of these too, at the cost of megabytes to clear.
inline constexpr std::int64_t kFuzzSmallBufferBytes = std::int64_t{1} << 19;
inline constexpr std::int64_t kFuzzMappedBufferBytes = std::int64_t{8} << 20;
inline constexpr std::int64_t kFuzzPastThresholdBytes = std::int64_t{1} << 19;
static_assert(kFuzzMappedBufferBytes >= 2 * static_cast<std::int64_t>(talo::kMinBytesPerThread),
              "pictures just past the mapping threshold must be split into ranges too");

constexpr bool WorthDecoding(std::int64_t bufferBytes) {
    return bufferBytes <= kFuzzSmallBufferBytes ||
           (bufferBytes >= kFuzzMappedBufferBytes && bufferBytes <= kFuzzMappedBufferBytes + kFuzzPastThresholdBytes);
}

// Two threads: enough for the reader to split a picture into ranges, and no more, so
// that a worker's speed does not hang on how many cores the others leave free.
inline void LimitFuzzThreads() { ::setenv("TALO_THREADS", "2", 0); }
