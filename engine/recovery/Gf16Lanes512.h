#pragma once

// Private to the 512-bit kernels, and included only by files compiled for AVX-512 (F and BW): the
// register operations both of them use. Internal linkage, like Gf16Vector.h, so each file keeps
// its own.

#include <immintrin.h>

namespace gf16::kernels {
namespace {
struct Lanes512 {
    using Vec = __m512i;
    static Vec Load(const void* p) { return _mm512_loadu_si512(p); }
    static void XorInto(void* p, Vec v) { _mm512_storeu_si512(p, _mm512_xor_si512(Load(p), v)); }
    static Vec Broadcast128(const void* p) {
        return _mm512_broadcast_i32x4(_mm_loadu_si128(static_cast<const __m128i*>(p)));
    }
    static Vec Zero() { return _mm512_setzero_si512(); }
    static Vec Xor(Vec a, Vec b) { return _mm512_xor_si512(a, b); }
    static Vec Xor3(Vec a, Vec b, Vec c) { return _mm512_ternarylogic_epi64(a, b, c, 0x96); }
    static Vec Shuffle(Vec table, Vec index) { return _mm512_shuffle_epi8(table, index); }
};
} // namespace
} // namespace gf16::kernels
