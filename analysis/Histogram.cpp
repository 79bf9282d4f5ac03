#include "analysis/Histogram.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/ParallelRows.h"

namespace {

using Table = std::array<std::int32_t, 256>;

// Counting is bound by the increments of the tables, and an increment of an entry has
// to wait for the one before it. Pictures differ in what limits them, so each row is
// counted one of two ways:
// - Rows that repeat (flat areas, gradients, single colours) would chain the
//   increments of an entry. They are taken a group of four pixels at a time, as three
//   32-bit words loaded before any table is written. A group equal to the one before
//   it is only counted in a register and added once its run ends; otherwise its four
//   pixels go to four sets of tables, so that four chains run at once.
// - Rows that do not repeat (noise) are taken by the same groups into the same four
//   sets of tables, without looking for runs. One set of tables alone is slower on
//   noise too: increments close together meet the same entry often enough in 256
//   that the processor's guesses about which stores a load depends on go wrong.
// Every kProbeRows-th row, and every row after one that repeated, is counted the first
// way, which also tells whether the row repeated.
constexpr std::size_t kLanes = 4;
constexpr std::size_t kProbeRows = 16;
using LaneTables = std::array<std::array<std::array<std::uint32_t, 256>, 3>, kLanes>;  // [lane][b, g, r]
using Totals = std::array<std::array<std::uint64_t, 256>, 3>;                          // [b, g, r]

std::uint32_t Word(const std::uint8_t* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Byte k of a little-endian word, that is the k-th byte in memory.
unsigned ByteOf(std::uint32_t word, unsigned k) { return (word >> (8 * k)) & 0xFFu; }

// Four pixels b0 g0 r0 b1 | g1 r1 b2 g2 | r2 b3 g3 r3.
struct Group {
    std::uint32_t w0, w1, w2;
    bool operator==(const Group&) const = default;
};

// Inlined, so the group stays in registers: a call would spill it to memory.
[[gnu::always_inline]] inline void AddGroup(LaneTables& t, Group g, std::uint32_t times) {
    t[0][0][ByteOf(g.w0, 0)] += times;
    t[0][1][ByteOf(g.w0, 1)] += times;
    t[0][2][ByteOf(g.w0, 2)] += times;
    t[1][0][ByteOf(g.w0, 3)] += times;
    t[1][1][ByteOf(g.w1, 0)] += times;
    t[1][2][ByteOf(g.w1, 1)] += times;
    t[2][0][ByteOf(g.w1, 2)] += times;
    t[2][1][ByteOf(g.w1, 3)] += times;
    t[2][2][ByteOf(g.w2, 0)] += times;
    t[3][0][ByteOf(g.w2, 1)] += times;
    t[3][1][ByteOf(g.w2, 2)] += times;
    t[3][2][ByteOf(g.w2, 3)] += times;
}

void CountTail(const std::uint8_t* p, std::size_t pixels, LaneTables& t) {
    for (std::size_t x = 0; x < pixels; ++x, p += 3) {
        ++t[0][0][p[0]];
        ++t[0][1][p[1]];
        ++t[0][2][p[2]];
    }
}

// Counts a row by groups and runs of groups; returns whether it repeated enough for
// that to pay (at least one group in eight equal to the one before it).
bool CountRowOfRuns(const std::uint8_t* p, std::size_t width, LaneTables& t) {
    Group last{};
    std::uint32_t repeats = 0;  // further copies of `last` not yet added
    std::size_t repeated = 0;
    const std::size_t groups = width / kLanes;
    for (std::size_t i = 0; i < groups; ++i, p += 3 * kLanes) {
        const Group group{Word(p), Word(p + 4), Word(p + 8)};
        if (group == last) [[unlikely]] {
            ++repeats;
            continue;
        }
        if (repeats != 0) {
            AddGroup(t, last, repeats);
            repeated += repeats;
            repeats = 0;
        }
        AddGroup(t, group, 1);
        last = group;
    }
    if (repeats != 0) AddGroup(t, last, repeats);
    repeated += repeats;
    CountTail(p, width % kLanes, t);
    return repeated * 8 >= groups && groups != 0;
}

void CountPlainRow(const std::uint8_t* p, std::size_t width, LaneTables& t) {
    const std::size_t groups = width / kLanes;
    for (std::size_t i = 0; i < groups; ++i, p += 3 * kLanes) AddGroup(t, Group{Word(p), Word(p + 4), Word(p + 8)}, 1);
    CountTail(p, width % kLanes, t);
}

void AddLanes(LaneTables& lanes, Totals& totals) {
    for (auto& lane : lanes) {
        for (std::size_t c = 0; c < 3; ++c) {
            for (std::size_t v = 0; v < 256; ++v) totals[c][v] += lane[c][v];
            lane[c].fill(0);
        }
    }
}

// Counts rows [begin, end) of width pixels, stride bytes apart from pixels, into totals.
void CountRows(const std::uint8_t* pixels, std::size_t width, std::size_t stride, std::size_t begin, std::size_t end,
               Totals& totals) {
    LaneTables lanes{};
    // A lane entry counts at most the pixels seen since the last flush; flushing
    // before that could pass 2^32 - 1 keeps the 32-bit entries exact.
    std::uint64_t sinceFlush = 0;
    bool repeating = true;
    for (std::size_t row = begin; row < end; ++row) {
        if (sinceFlush + width > UINT32_MAX) {
            AddLanes(lanes, totals);
            sinceFlush = 0;
        }
        const std::uint8_t* const p = pixels + row * stride;
        if (repeating || row % kProbeRows == 0) {
            repeating = CountRowOfRuns(p, width, lanes);
        } else {
            CountPlainRow(p, width, lanes);
        }
        sinceFlush += width;
    }
    AddLanes(lanes, totals);
}

ChannelCounts Saturated(const Totals& totals);

// Every pixel counted once per channel. The tally is 64-bit; the stored count
// saturates at the 32-bit limit, which only images of more than 2^31 - 1 pixels reach.
// Large pictures are counted a range of rows per thread, and the ranges' tallies
// added: a sum does not depend on how it is split.
ChannelCounts Count(const CRgbImage& source, const PixelRegion& wanted) {
    Totals totals{};
    const PixelRegion region = ClipRegion(wanted, source.GetWidth(), source.GetHeight());
    if (!region.Empty()) {
        const std::size_t left = static_cast<std::size_t>(region.x);
        const std::size_t width = static_cast<std::size_t>(region.width);
        const std::size_t rows = static_cast<std::size_t>(region.height);
        const std::size_t stride = static_cast<std::size_t>(source.GetStride());
        // Stored rows run bottom-up: the region's top-down rows [y, y + height) are
        // stored rows [first, first + height).
        const std::size_t first = static_cast<std::size_t>(source.GetHeight() - region.y - region.height);
        const std::size_t ranges = talo::RangesFor(rows, width * 3);
        if (ranges == 1) {
            CountRows(source.GetPixels() + left * 3, width, stride, first, first + rows, totals);
        } else {
            std::vector<Totals> partial(ranges);
            talo::ForEachRange(rows, ranges, [&](std::size_t index, std::size_t begin, std::size_t end) {
                CountRows(source.GetPixels() + left * 3, width, stride, first + begin, first + end, partial[index]);
            });
            for (const Totals& part : partial) {
                for (std::size_t c = 0; c < 3; ++c) {
                    for (std::size_t v = 0; v < 256; ++v) totals[c][v] += part[c][v];
                }
            }
        }
    }

    return Saturated(totals);
}

ChannelCounts Saturated(const Totals& totals) {
    constexpr std::uint64_t kMaxCount = std::numeric_limits<std::int32_t>::max();
    ChannelCounts counts;
    for (std::size_t i = 0; i < 256; ++i) {
        counts.blue[i] = static_cast<std::int32_t>(std::min(totals[0][i], kMaxCount));
        counts.green[i] = static_cast<std::int32_t>(std::min(totals[1][i], kMaxCount));
        counts.red[i] = static_cast<std::int32_t>(std::min(totals[2][i], kMaxCount));
    }
    return counts;
}

}  // namespace

ChannelCounts CountChannels(const CRgbImage& source) {
    return Count(source, WholePicture(source.GetWidth(), source.GetHeight()));
}

ChannelCounts CountChannels(const CRgbImage& source, const PixelRegion& region) { return Count(source, region); }

void CChannelTally::AddRows(const std::uint8_t* pixels, std::size_t width, std::size_t stride, std::size_t rows) {
    if (width != 0) CountRows(pixels, width, stride, 0, rows, m_totals);
}

void CChannelTally::Add(const CChannelTally& other) {
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t v = 0; v < 256; ++v) m_totals[c][v] += other.m_totals[c][v];
    }
}

ChannelCounts CChannelTally::Counts() const { return Saturated(m_totals); }
