#pragma once
// Pictures through standard input and output, named "-" on the command line.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The name that stands for standard input or output.
inline constexpr const char* kStandardStreamName = "-";

// The most a picture file may hold: the largest pixel buffer a reader takes, with room
// for headers and palette.
inline constexpr std::uint64_t kMaxInputFileBytes = 2'147'483'647ull + (1u << 20);

// Reads standard input on into the end of bytes until it ends (ended) or bytes holds
// upTo bytes. False with the cause on a read error, or when upTo is kMaxInputFileBytes
// and standard input holds more than a picture file may (the readers' own limit).
bool ReadStandardInput(std::vector<std::uint8_t>& bytes, std::size_t upTo, bool& ended, std::string& cause);
