// The affine-transform kernel on 256-bit registers. Compiled with -mgfni -mavx2 and entered only
// after a run-time check.

#include "engine/recovery/Gf16Kernels.h"

#if TESSALOOM_GF16_X86

#include "engine/recovery/Gf16Lanes256.h"
#include "engine/recovery/Gf16Vector.h"

namespace gf16::kernels {
namespace {
struct GfniAvx2 : Lanes256 {
    static Vec SwapHalves(Vec a) { return _mm256_shuffle_epi32(a, 0x4E); }
    static Vec Affine(Vec x, Vec matrices) { return _mm256_gf2p8affine_epi64_epi8(x, matrices, 0); }
};
} // namespace

const TRegionFunctions kGfniAvx2 = RegionFunctions<AffineStep<GfniAvx2>>();
} // namespace gf16::kernels

#endif
