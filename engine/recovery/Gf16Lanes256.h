#pragma once

// Private to the 256-bit kernels, and included only by files compiled for AVX2: the register
// operations both of them use. Internal linkage, like Gf16Vector.h, so each file keeps its own.

#include <immintrin.h>

namespace gf16::kernels {
namespace {
struct Lanes256 {
    using Vec = __m256i;
    static Vec Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void XorInto(void* p, Vec v) {
        _mm256_storeu_si256(static_cast<__m256i*>(p), _mm256_xor_si256(Load(p), v));
    }
    static Vec Broadcast128(const void* p) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(p)));
    }
    static Vec Zero() { return _mm256_setzero_si256(); }
    static Vec Xor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
    static Vec Xor3(Vec a, Vec b, Vec c) { return Xor(Xor(a, b), c); }
    static Vec Shuffle(Vec table, Vec index) { return _mm256_shuffle_epi8(table, index); }
};
} // namespace
} // namespace gf16::kernels
