// The affine-transform kernel on 512-bit registers. Compiled with -mgfni -mavx512f -mavx512bw and
// entered only after a run-time check.

#include "engine/recovery/Gf16Kernels.h"

#if TESSALOOM_GF16_X86

#include "engine/recovery/Gf16Vector.h"

#include <immintrin.h>

namespace gf16::kernels {
namespace {
struct GfniAvx512 {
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
    static Vec SwapHalves(Vec a) { return _mm512_shuffle_epi32(a, _MM_PERM_BADC); }
    static Vec Affine(Vec x, Vec matrices) { return _mm512_gf2p8affine_epi64_epi8(x, matrices, 0); }
};
} // namespace

const TRegionFunctions kGfniAvx512 = RegionFunctions<AffineStep<GfniAvx512>>();
} // namespace gf16::kernels

#endif
