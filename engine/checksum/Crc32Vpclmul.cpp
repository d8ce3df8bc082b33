// Folding with 512-bit carry-less multiplies: each zmm register holds four 128-bit lanes that
// fold exactly like the 128-bit path's. Compiled with -mavx512f -mvpclmulqdq and entered only
// after a run-time check; see Crc32Folding.h for the arithmetic.

#include "engine/checksum/Crc32Folding.h"

#if TESSALOOM_CRC32_FOLDING

#include <immintrin.h>

using namespace Crc32Folding;

namespace {
constexpr std::size_t kLane = 16;
constexpr std::size_t kVector = 64;
// Four registers in flight cover the multiply's latency.
constexpr std::size_t kVectors = 4;
constexpr std::size_t kStride = kVector * kVectors;

// The same pair of multipliers in all four lanes.
inline __m512i Multipliers(std::uint64_t high, std::uint64_t low) {
    const auto h = static_cast<long long>(high);
    const auto l = static_cast<long long>(low);
    return _mm512_set_epi64(l, h, l, h, l, h, l, h);
}

inline __m512i Load(const unsigned char* p) {
    return _mm512_loadu_si512(p);
}

inline __m512i Fold(__m512i lanes, __m512i multipliers, __m512i next) {
    const __m512i high = _mm512_clmulepi64_epi128(lanes, multipliers, 0x00);
    const __m512i low = _mm512_clmulepi64_epi128(lanes, multipliers, 0x11);
    return _mm512_ternarylogic_epi64(high, low, next, 0x96); // high ^ low ^ next
}

// The zero-masking form with all elements kept is the plain extract; the plain intrinsic trips
// a false -Wmaybe-uninitialized in GCC 12's header.
template <int index> inline __m128i Lane(__m512i lanes) {
    return _mm512_maskz_extracti32x4_epi32(0xF, lanes, index);
}

inline __m128i Fold(__m128i lane, __m128i multipliers, __m128i next) {
    const __m128i high = _mm_clmulepi64_si128(lane, multipliers, 0x00);
    const __m128i low = _mm_clmulepi64_si128(lane, multipliers, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}
} // namespace

std::uint32_t Crc32UpdateVpclmul(const unsigned char* p, std::size_t length, std::uint32_t reg) {
    if (length < kStride)
        return Crc32UpdateClmul(p, length, reg);

    constexpr std::uint64_t k2048High = HighHalfMultiplier(2048),
                            k2048Low = LowHalfMultiplier(2048);
    constexpr std::uint64_t k1536High = HighHalfMultiplier(1536),
                            k1536Low = LowHalfMultiplier(1536);
    constexpr std::uint64_t k1024High = HighHalfMultiplier(1024),
                            k1024Low = LowHalfMultiplier(1024);
    constexpr std::uint64_t k512High = HighHalfMultiplier(512), k512Low = LowHalfMultiplier(512);
    constexpr std::uint64_t k384High = HighHalfMultiplier(384), k384Low = LowHalfMultiplier(384);
    constexpr std::uint64_t k256High = HighHalfMultiplier(256), k256Low = LowHalfMultiplier(256);
    constexpr std::uint64_t k128High = HighHalfMultiplier(128), k128Low = LowHalfMultiplier(128);

    __m512i z0 = _mm512_xor_si512(
        Load(p), _mm512_mask_set1_epi32(_mm512_setzero_si512(), 1, static_cast<int>(reg)));
    __m512i z1 = Load(p + kVector);
    __m512i z2 = Load(p + 2 * kVector);
    __m512i z3 = Load(p + 3 * kVector);
    p += kStride;
    length -= kStride;

    const __m512i by2048 = Multipliers(k2048High, k2048Low);
    while (length >= kStride) {
        z0 = Fold(z0, by2048, Load(p));
        z1 = Fold(z1, by2048, Load(p + kVector));
        z2 = Fold(z2, by2048, Load(p + 2 * kVector));
        z3 = Fold(z3, by2048, Load(p + 3 * kVector));
        p += kStride;
        length -= kStride;
    }

    const __m512i by512 = Multipliers(k512High, k512Low);
    __m512i z = Fold(z2, by512, z3);
    z = Fold(z1, Multipliers(k1024High, k1024Low), z);
    z = Fold(z0, Multipliers(k1536High, k1536Low), z);
    while (length >= kVector) {
        z = Fold(z, by512, Load(p));
        p += kVector;
        length -= kVector;
    }

    // Lanes 0 to 2 move 384, 256 and 128 bits on to meet lane 3; lane 3's zero multipliers
    // leave it to be added as it is.
    const auto m = [](std::uint64_t value) { return static_cast<long long>(value); };
    const __m512i toLastLane = _mm512_set_epi64(0, 0, m(k128Low), m(k128High), m(k256Low),
                                                m(k256High), m(k384Low), m(k384High));
    const __m512i moved = Fold(z, toLastLane, _mm512_setzero_si512());
    __m128i x = _mm_xor_si128(Lane<0>(moved), Lane<1>(moved));
    x = _mm_xor_si128(x, Lane<2>(moved));
    x = _mm_xor_si128(x, Lane<3>(z));

    const __m128i by128 =
        _mm_set_epi64x(static_cast<long long>(k128Low), static_cast<long long>(k128High));
    while (length >= kLane) {
        x = Fold(x, by128, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        p += kLane;
        length -= kLane;
    }

    alignas(16) unsigned char last[kLane];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
    return Crc32UpdateSlicing(p, length, Crc32UpdateSlicing(last, kLane, 0));
}

#endif
