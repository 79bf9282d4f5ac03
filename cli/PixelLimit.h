#pragma once
// The most pixels a picture talo-image reads may have: --max-pixels N, else the
// environment's TALO_MAX_PIXELS, else only the buffer's own limit (0).

#include <cstdint>
#include <optional>
#include <string_view>

// The limit in force; 0 for none beyond the buffer's.
std::int64_t ToolPixelLimit();

// Sets the limit from --max-pixels for the rest of the run.
void SetToolPixelLimit(std::int64_t pixels);

// A positive whole number of pixels; empty for anything else.
std::optional<std::int64_t> ParsePixelCount(std::string_view text);
