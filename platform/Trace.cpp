/*
 * Formats a printf-style line once, then passes the same text to standard error in debug builds
 * and to the hook when one is set.
 */
#include "platform/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

TraceHook& Hook() {
    static TraceHook hook;
    return hook;
}

std::string Format(const char* format, std::va_list args) {
    // vsnprintf uses up the list it is given, so the measuring pass works on a copy and args stays
    // fresh for the second pass.
    std::va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return {};
    // One byte more for the terminator: "abc" measures 3 and needs 4 bytes, of which the returned
    // string takes 3.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

void TaloTrace(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string line = Format(format, args);
    va_end(args);
#ifndef NDEBUG
    std::fputs(line.c_str(), stderr);
#endif
    if (Hook()) Hook()(line);
}

TraceHook SetTraceHook(TraceHook hook) { return std::exchange(Hook(), std::move(hook)); }
