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

// BMP pictures up to this many pixels are checked pixel by pixel; larger ones at a
// sample of places that covers every row the data reaches. Checking more costs a run
// more than it finds: every branch of the reader is reached by pictures this small or
// by the sample's places.
inline constexpr std::int64_t kFullCheckPixels = std::int64_t{1} << 12;

// Larger pictures run too and are checked at a sample of places: huge declared sizes
// over a few bytes of data, whose missing pixels the reader must cost neither time nor
// memory. Only the sizes that reach a path of their own are worth a run: up to 1 MiB,
// and just past the sizes where the paths change (rows split into ranges over threads
// from 4 MiB, buffers mapped from the kernel from 8 MiB). Any other size takes a path
// these take too, at the cost of more pages to fault in.
inline constexpr std::int64_t kFuzzSmallBufferBytes = std::int64_t{1} << 20;
inline constexpr std::int64_t kFuzzSplitBufferBytes = 2 * static_cast<std::int64_t>(talo::kMinBytesPerThread);
inline constexpr std::int64_t kFuzzMappedBufferBytes = std::int64_t{8} << 20;  // platform/BufferAllocator.cpp
inline constexpr std::int64_t kFuzzPastThresholdBytes = std::int64_t{1} << 19;

constexpr bool WorthDecoding(std::int64_t bufferBytes) {
    const auto justPast = [bufferBytes](std::int64_t threshold) {
        return bufferBytes >= threshold && bufferBytes <= threshold + kFuzzPastThresholdBytes;
    };
    return bufferBytes <= kFuzzSmallBufferBytes || justPast(kFuzzSplitBufferBytes) || justPast(kFuzzMappedBufferBytes);
}

// Two threads: enough for the reader to split a picture into ranges, and no more, so
// that a worker's speed does not hang on how many cores the others leave free.
inline void LimitFuzzThreads() { ::setenv("TALO_THREADS", "2", 0); }
