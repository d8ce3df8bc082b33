// The affine-transform kernel on 256-bit registers. Compiled with -mgfni -mavx2 and entered only
// after a run-time check.

#include "engine/recovery/Gf16Kernels.h"

#if TESSALOOM_GF16_X86

#include "engine/recovery/Gf16Vector.h"

#include <immintrin.h>

namespace gf16::kernels {
namespace {
struct GfniAvx2 {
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
    static Vec SwapHalves(Vec a) { return _mm256_shuffle_epi32(a, 0x4E); }
    static Vec Affine(Vec x, Vec matrices) { return _mm256_gf2p8affine_epi64_epi8(x, matrices, 0); }
};
} // namespace

const TRegionFunctions kGfniAvx2 = RegionFunctions<AffineStep<GfniAvx2>>();
} // namespace gf16::kernels

#endif
