#include "cli/PixelLimit.h"

#include <charconv>
#include <cstdlib>

namespace {

std::optional<std::int64_t>& GivenLimit() {
    static std::optional<std::int64_t> limit;
    return limit;
}

}  // namespace

std::optional<std::int64_t> ParsePixelCount(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

std::int64_t ToolPixelLimit() {
    if (GivenLimit()) return *GivenLimit();
    // An unusable value in the environment is no limit, rather than a refusal of every file.
    const char* text = std::getenv("TALO_MAX_PIXELS");
    if (text == nullptr) return 0;
    return ParsePixelCount(text).value_or(0);
}

void SetToolPixelLimit(std::int64_t pixels) { GivenLimit() = pixels; }
