// The byte-shuffle kernel on 512-bit registers. Compiled with -mavx512f -mavx512bw and entered
// only after a run-time check.

#include "engine/recovery/Gf16Kernels.h"

#if TESSALOOM_GF16_X86

#include "engine/recovery/Gf16Vector.h"

#include <immintrin.h>

namespace gf16::kernels {
namespace {
struct Avx512 {
    using Vec = __m512i;
    static Vec Load(const void* p) { return _mm512_loadu_si512(p); }
    static void XorInto(void* p, Vec v) { _mm512_storeu_si512(p, _mm512_xor_si512(Load(p), v)); }
    static Vec Broadcast128(const void* p) {
        return _mm512_broadcast_i32x4(_mm_loadu_si128(static_cast<const __m128i*>(p)));
    }
    static Vec Zero() { return _mm512_setzero_si512(); }
    static Vec Set1(char byte) { return _mm512_set1_epi8(byte); }
    static Vec Xor(Vec a, Vec b) { return _mm512_xor_si512(a, b); }
    static Vec Xor3(Vec a, Vec b, Vec c) { return _mm512_ternarylogic_epi64(a, b, c, 0x96); }
    static Vec And(Vec a, Vec b) { return _mm512_and_si512(a, b); }
    static Vec ShiftWordsRight4(Vec a) { return _mm512_srli_epi16(a, 4); }
    static Vec Shuffle(Vec table, Vec index) { return _mm512_shuffle_epi8(table, index); }
    static Vec UnpackLow64(Vec a, Vec b) { return _mm512_unpacklo_epi64(a, b); }
    static Vec UnpackHigh64(Vec a, Vec b) { return _mm512_unpackhi_epi64(a, b); }
    static Vec UnpackLow8(Vec a, Vec b) { return _mm512_unpacklo_epi8(a, b); }
    static Vec UnpackHigh8(Vec a, Vec b) { return _mm512_unpackhi_epi8(a, b); }
};
} // namespace

const TRegionFunctions kAvx512 = RegionFunctions<ShuffleStep<Avx512>>();
} // namespace gf16::kernels

#endif
