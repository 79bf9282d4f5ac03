#pragma once
// The developer's debug trace. In debug builds (NDEBUG not defined) each line goes to
// standard error; release builds drop it. A hook, when set, receives every line in
// any build, so tests can see what was traced.

#include <functional>
#include <string>

void TaloTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

using TraceHook = std::function<void(const std::string& line)>;
// Sets the hook (empty to remove it) and returns the previous one.
TraceHook SetTraceHook(TraceHook hook);
