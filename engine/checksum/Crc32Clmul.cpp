// Folding with 128-bit carry-less multiplies. Compiled with -mpclmul -msse4.1 and entered only
// after a run-time check; see Crc32Folding.h for the arithmetic.

#include "engine/checksum/Crc32Folding.h"

#if TESSALOOM_CRC32_FOLDING

#include <immintrin.h>

using namespace Crc32Folding;

namespace {
// One 128-bit lane is 16 bytes, and a stride of four lanes is 64 bytes. Each main-loop fold
// therefore moves a lane 512 bits further along the message.
constexpr std::size_t kLane = 16;
// Four independent lanes keep the multiplier busy while each one waits for its product.
constexpr std::size_t kLanes = 4;
constexpr std::size_t kStride = kLane * kLanes;

// _mm_set_epi64x takes the high element first. Element 0 therefore holds the high-half multiplier,
// which Fold's 0x00 selector pairs with the lane's first eight bytes, H. Element 1 holds the
// low-half multiplier, which 0x11 pairs with L.
inline __m128i Multipliers(std::uint64_t high, std::uint64_t low) {
    return _mm_set_epi64x(static_cast<long long>(low), static_cast<long long>(high));
}

inline __m128i Load(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// lane * x^distance + next, reduced to 128 bits; `multipliers` belong to the distance.
inline __m128i Fold(__m128i lane, __m128i multipliers, __m128i next) {
    const __m128i high = _mm_clmulepi64_si128(lane, multipliers, 0x00);
    const __m128i low = _mm_clmulepi64_si128(lane, multipliers, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}
} // namespace

std::uint32_t Crc32UpdateClmul(const unsigned char* p, std::size_t length, std::uint32_t reg) {
    if (length < kStride)
        return Crc32UpdateSlicing(p, length, reg);

    constexpr std::uint64_t k512High = HighHalfMultiplier(512), k512Low = LowHalfMultiplier(512);
    constexpr std::uint64_t k384High = HighHalfMultiplier(384), k384Low = LowHalfMultiplier(384);
    constexpr std::uint64_t k256High = HighHalfMultiplier(256), k256Low = LowHalfMultiplier(256);
    constexpr std::uint64_t k128High = HighHalfMultiplier(128), k128Low = LowHalfMultiplier(128);

    // The lane's low 32 bits are the block's first four bytes. XOR-ing the register into them lets
    // everything after this run from a zero register.
    __m128i x0 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i x1 = Load(p + kLane);
    __m128i x2 = Load(p + 2 * kLane);
    __m128i x3 = Load(p + 3 * kLane);
    p += kStride;
    length -= kStride;

    const __m128i by512 = Multipliers(k512High, k512Low);
    while (length >= kStride) {
        x0 = Fold(x0, by512, Load(p));
        x1 = Fold(x1, by512, Load(p + kLane));
        x2 = Fold(x2, by512, Load(p + 2 * kLane));
        x3 = Fold(x3, by512, Load(p + 3 * kLane));
        p += kStride;
        length -= kStride;
    }

    const __m128i by128 = Multipliers(k128High, k128Low);
    // Lanes 2, 1 and 0 start 128, 256 and 384 bits before lane 3, so each is folded onto it,
    // leaving one lane.
    __m128i x = Fold(x2, by128, x3);
    x = Fold(x1, Multipliers(k256High, k256Low), x);
    x = Fold(x0, Multipliers(k384High, k384Low), x);
    while (length >= kLane) {
        x = Fold(x, by128, Load(p));
        p += kLane;
        length -= kLane;
    }

    // _mm_store_si128 needs 16-byte alignment. For a 100-byte block, 64 bytes fill the lanes and
    // two 16-byte folds take 32 more. The last 4 bytes go to the slicing path after the lane.
    alignas(16) unsigned char last[kLane];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
    return Crc32UpdateSlicing(p, length, Crc32UpdateSlicing(last, kLane, 0));
}

#endif
