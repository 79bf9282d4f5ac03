#pragma once
// The image core's vector loops are written once (with Google Highway) and compiled
// for each instruction set of the architecture (on x86-64: SSSE3, SSE4, AVX2 and
// AVX-512, and a scalar baseline); the first call picks the best one the processor
// runs. Every target computes the same bytes.

#include <string>
#include <string_view>
#include <vector>

namespace talo {

// The name of the target the loops run now, as Highway names it ("AVX2", "AVX3_ZEN4").
std::string CurrentVectorTarget();

// The targets compiled in that this processor runs, best first.
std::vector<std::string> VectorTargets();

// Limits the loops to the named target, one of VectorTargets(), for tests and
// benchmarks that measure one target on a processor that has better ones; an empty
// name restores the choice of the best. Returns false, changing nothing, for a name
// this processor cannot run.
bool UseVectorTarget(std::string_view name);

}  // namespace talo
