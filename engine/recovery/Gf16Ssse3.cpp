// The byte-shuffle kernel on 128-bit registers. Compiled with -mssse3 and entered only after a
// run-time check.

#include "engine/recovery/Gf16Kernels.h"

#if TESSALOOM_GF16_X86

#include "engine/recovery/Gf16Vector.h"

#include <immintrin.h>

namespace gf16::kernels {
namespace {
// Supplies the 128-bit operations ShuffleStep needs; with one lane per register, each 16-entry
// nibble table fills a whole register.
struct Ssse3 {
    using Vec = __m128i;
    static Vec Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    // Unaligned read, XOR and write back of the same 16 bytes, so products add into the
    // destination.
    static void XorInto(void* p, Vec v) {
        _mm_storeu_si128(static_cast<__m128i*>(p), _mm_xor_si128(Load(p), v));
    }
    // With a single lane, broadcasting a 16-byte table is just a load.
    static Vec Broadcast128(const void* p) { return Load(p); }
    static Vec Zero() { return _mm_setzero_si128(); }
    static Vec Set1(char byte) { return _mm_set1_epi8(byte); }
    static Vec Xor(Vec a, Vec b) { return _mm_xor_si128(a, b); }
    static Vec Xor3(Vec a, Vec b, Vec c) { return Xor(Xor(a, b), c); }
    static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
    // Bits from the neighbouring byte land in each byte's top nibble; ShuffleStep masks them off
    // with 0x0F.
    static Vec ShiftWordsRight4(Vec a) { return _mm_srli_epi16(a, 4); }
    static Vec Shuffle(Vec table, Vec index) { return _mm_shuffle_epi8(table, index); }
    static Vec UnpackLow64(Vec a, Vec b) { return _mm_unpacklo_epi64(a, b); }
    static Vec UnpackHigh64(Vec a, Vec b) { return _mm_unpackhi_epi64(a, b); }
    static Vec UnpackLow8(Vec a, Vec b) { return _mm_unpacklo_epi8(a, b); }
    static Vec UnpackHigh8(Vec a, Vec b) { return _mm_unpackhi_epi8(a, b); }
};
} // namespace

// One step here is two registers, 32 bytes.
const TRegionFunctions kSsse3 = RegionFunctions<ShuffleStep<Ssse3>>();
} // namespace gf16::kernels

#endif
