// The byte-shuffle kernel on 256-bit registers. Compiled with -mavx2 and entered only after a
// run-time check.

#include "engine/recovery/Gf16Kernels.h"

#if TESSALOOM_GF16_X86

#include "engine/recovery/Gf16Vector.h"

#include <immintrin.h>

namespace gf16::kernels {
namespace {
struct Avx2 {
    using Vec = __m256i;
    static Vec Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void XorInto(void* p, Vec v) {
        _mm256_storeu_si256(static_cast<__m256i*>(p), _mm256_xor_si256(Load(p), v));
    }
    static Vec Broadcast128(const void* p) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(p)));
    }
    static Vec Zero() { return _mm256_setzero_si256(); }
    static Vec Set1(char byte) { return _mm256_set1_epi8(byte); }
    static Vec Xor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
    static Vec Xor3(Vec a, Vec b, Vec c) { return Xor(Xor(a, b), c); }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec ShiftWordsRight4(Vec a) { return _mm256_srli_epi16(a, 4); }
    static Vec Shuffle(Vec table, Vec index) { return _mm256_shuffle_epi8(table, index); }
    static Vec UnpackLow64(Vec a, Vec b) { return _mm256_unpacklo_epi64(a, b); }
    static Vec UnpackHigh64(Vec a, Vec b) { return _mm256_unpackhi_epi64(a, b); }
    static Vec UnpackLow8(Vec a, Vec b) { return _mm256_unpacklo_epi8(a, b); }
    static Vec UnpackHigh8(Vec a, Vec b) { return _mm256_unpackhi_epi8(a, b); }
};
} // namespace

const TRegionFunctions kAvx2 = RegionFunctions<ShuffleStep<Avx2>>();
} // namespace gf16::kernels

#endif
