#pragma once
// TALO_VECTOR_CLONES marks a hot loop to be compiled once for each of the x86-64 vector
// levels (AVX-512, AVX2, baseline), the best one the processor has being picked when the
// program loads. Elsewhere, and with compilers that lack the attribute, it is empty and
// the loop is compiled once. The clones compute exactly what the baseline does: the
// build forbids contracting a multiply and an add (-ffp-contract=off) for every one.

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TALO_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define TALO_VECTOR_CLONES
#endif
