// The byte-shuffle kernel on 256-bit registers. Compiled with -mavx2 and entered only after a
// run-time check.

#include "engine/recovery/Gf16Kernels.h"

#if TESSALOOM_GF16_X86

#include "engine/recovery/Gf16Lanes256.h"
#include "engine/recovery/Gf16Vector.h"

namespace gf16::kernels {
namespace {
struct Avx2 : Lanes256 {
    static Vec Set1(char byte) { return _mm256_set1_epi8(byte); }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec ShiftWordsRight4(Vec a) { return _mm256_srli_epi16(a, 4); }
    static Vec UnpackLow64(Vec a, Vec b) { return _mm256_unpacklo_epi64(a, b); }
    static Vec UnpackHigh64(Vec a, Vec b) { return _mm256_unpackhi_epi64(a, b); }
    static Vec UnpackLow8(Vec a, Vec b) { return _mm256_unpacklo_epi8(a, b); }
    static Vec UnpackHigh8(Vec a, Vec b) { return _mm256_unpackhi_epi8(a, b); }
};
} // namespace

const TRegionFunctions kAvx2 = RegionFunctions<ShuffleStep<Avx2>>();
} // namespace gf16::kernels

#endif
