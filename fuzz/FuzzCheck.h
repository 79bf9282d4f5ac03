#pragma once
// A broken property is a finding: say which one, then abort so libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

#define TALO_FUZZ_CHECK(cond, what)                                                                     \
    do {                                                                                                \
        if (!(cond)) {                                                                                  \
            std::fprintf(stderr, "property broken: %s (%s:%d: %s)\n", what, __FILE__, __LINE__, #cond); \
            std::abort();                                                                               \
        }                                                                                               \
    } while (0)
