// The byte-shuffle kernel on 512-bit registers. Compiled with -mavx512f -mavx512bw and entered only
// after a run-time check.

#include "engine/recovery/Gf16Kernels.h"

#if TESSALOOM_GF16_X86

#include "engine/recovery/Gf16Lanes512.h"
#include "engine/recovery/Gf16Vector.h"

namespace gf16::kernels {
namespace {
struct Avx512 : Lanes512 {
    static Vec Set1(char byte) { return _mm512_set1_epi8(byte); }
    static Vec And(Vec a, Vec b) { return _mm512_and_si512(a, b); }
    static Vec ShiftWordsRight4(Vec a) { return _mm512_srli_epi16(a, 4); }
    static Vec UnpackLow64(Vec a, Vec b) { return _mm512_unpacklo_epi64(a, b); }
    static Vec UnpackHigh64(Vec a, Vec b) { return _mm512_unpackhi_epi64(a, b); }
    static Vec UnpackLow8(Vec a, Vec b) { return _mm512_unpacklo_epi8(a, b); }
    static Vec UnpackHigh8(Vec a, Vec b) { return _mm512_unpackhi_epi8(a, b); }
};
} // namespace

const TRegionFunctions kAvx512 = RegionFunctions<ShuffleStep<Avx512>>();
} // namespace gf16::kernels

#endif
