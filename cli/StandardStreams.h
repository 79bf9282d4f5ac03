#pragma once
// Pictures through standard input and output, named "-" on the command line.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The name that stands for standard input or output.
inline constexpr const char* kStandardStreamName = "-";

// Reads standard input on into the end of bytes until it ends (ended) or bytes holds
// upTo bytes. False with the cause on a read error.
bool ReadStandardInput(std::vector<std::uint8_t>& bytes, std::size_t upTo, bool& ended, std::string& cause);
