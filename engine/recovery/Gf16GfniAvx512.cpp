// The affine-transform kernel on 512-bit registers. Compiled with -mgfni -mavx512f -mavx512bw and
// entered only after a run-time check.

#include "engine/recovery/Gf16Kernels.h"

#if TESSALOOM_GF16_X86

#include "engine/recovery/Gf16Lanes512.h"
#include "engine/recovery/Gf16Vector.h"

namespace gf16::kernels {
namespace {
struct GfniAvx512 : Lanes512 {
    static Vec SwapHalves(Vec a) { return _mm512_shuffle_epi32(a, _MM_PERM_BADC); }
    static Vec Affine(Vec x, Vec matrices) { return _mm512_gf2p8affine_epi64_epi8(x, matrices, 0); }
};
} // namespace

const TRegionFunctions kGfniAvx512 = RegionFunctions<AffineStep<GfniAvx512>>();
} // namespace gf16::kernels

#endif
