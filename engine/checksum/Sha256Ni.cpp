// SHA-256 rounds on the SHA extensions. Compiled with -msha -msse4.1 and entered only after a
// run-time check (TSha256Pair::ExtensionsAvailable).

#include "engine/checksum/Sha256Blocks.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

namespace {
// One constant per round, read four at a time by Rounds. The 16-byte alignment lets _mm_load_si128
// do those reads.
alignas(16) constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// The state as the round instructions hold it: words A B E F in one register, C D G H in the
// other.
struct TState {
    __m128i abef, cdgh;
};

// The shuffles, alignr and blend put A, B, E, F into elements 3 down to 0 of abef, and C, D, G, H
// likewise into cdgh. Store applies the inverse steps, so a Load followed by a Store gives back
// the same array.
TState Load(const std::uint32_t state[8]) {
    const __m128i dcba =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0])), 0xB1);
    const __m128i efgh =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4])), 0x1B);
    return {_mm_alignr_epi8(dcba, efgh, 8), _mm_blend_epi16(efgh, dcba, 0xF0)};
}

void Store(std::uint32_t state[8], TState s) {
    const __m128i feba = _mm_shuffle_epi32(s.abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(s.cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(dchg, feba, 8));
}

// The message words of one block, big-endian, four to a register.
struct TSchedule {
    __m128i w[4];

    // The shuffle mask reverses the bytes within each 32-bit word.
    void Load(const unsigned char* block) {
        const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
        for (int i = 0; i < 4; ++i)
            w[i] = _mm_shuffle_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)), swap);
    }
    // Words 4i..4i+3 (i >= 4) from the sixteen before them.
    __m128i Next(int i) {
        // w is a ring of four registers, and (i+1)&3, (i+2)&3 and (i+3)&3 are the slots i-3, i-2
        // and i-1. sha256msg1 adds the older two terms of each new word, and the alignr supplies
        // words 4i-7..4i-4. sha256msg2 then adds the term built from words 4i-2 and 4i-1, which
        // may be ones it is computing itself. The result overwrites slot i&3, whose words are no
        // longer needed.
        const __m128i sum = _mm_add_epi32(_mm_sha256msg1_epu32(w[i & 3], w[(i + 1) & 3]),
                                          _mm_alignr_epi8(w[(i + 3) & 3], w[(i + 2) & 3], 4));
        w[i & 3] = _mm_sha256msg2_epu32(sum, w[(i + 3) & 3]);
        return w[i & 3];
    }
};

// Rounds 4i..4i+3 with message words `w`.
inline void Rounds(TState& s, __m128i w, int i) {
    // Each sha256rnds2 does two rounds on the low two elements of m; the 0x0E shuffle brings
    // elements 2 and 3 down for the next two. After two rounds the old A, B, E, F become the new
    // C, D, G, H. The two variables therefore swap roles on the first call and swap back on the
    // second.
    __m128i m = _mm_add_epi32(w, _mm_load_si128(reinterpret_cast<const __m128i*>(&kRound[4 * i])));
    s.cdgh = _mm_sha256rnds2_epu32(s.cdgh, s.abef, m);
    m = _mm_shuffle_epi32(m, 0x0E);
    s.abef = _mm_sha256rnds2_epu32(s.abef, s.cdgh, m);
}

// Each block's result is added word by word (mod 2^32) to the state it started from. This works
// lane-wise because both are in the same layout.
inline void AddInto(TState& s, const TState& before) {
    s.abef = _mm_add_epi32(s.abef, before.abef);
    s.cdgh = _mm_add_epi32(s.cdgh, before.cdgh);
}
} // namespace

// The state is converted once before the loop and once after, staying in registers between blocks.
// With blocks == 0 the array comes back unchanged.
void Sha256BlocksNi(std::uint32_t state[8], const unsigned char* data, std::size_t blocks) {
    TState s = Load(state);
    for (; blocks > 0; --blocks, data += 64) {
        const TState before = s;
        TSchedule m;
        m.Load(data);
        for (int i = 0; i < 4; ++i)
            Rounds(s, m.w[i], i);
        // Rounds 16 to 63 need the schedule words computed from the earlier ones.
        for (int i = 4; i < 16; ++i)
            Rounds(s, m.Next(i), i);
        AddInto(s, before);
    }
    Store(state, s);
}

// The two states are independent chains, so their alternating instructions can overlap. Both data
// pointers must each have `blocks` whole blocks.
void Sha256BlocksNiPair(std::uint32_t first[8], const unsigned char* firstData,
                        std::uint32_t second[8], const unsigned char* secondData,
                        std::size_t blocks) {
    TState a = Load(first), b = Load(second);
    for (; blocks > 0; --blocks, firstData += 64, secondData += 64) {
        const TState beforeA = a, beforeB = b;
        TSchedule ma, mb;
        ma.Load(firstData);
        mb.Load(secondData);
        for (int i = 0; i < 4; ++i) {
            Rounds(a, ma.w[i], i);
            Rounds(b, mb.w[i], i);
        }
        for (int i = 4; i < 16; ++i) {
            Rounds(a, ma.Next(i), i);
            Rounds(b, mb.Next(i), i);
        }
        AddInto(a, beforeA);
        AddInto(b, beforeB);
    }
    Store(first, a);
    Store(second, b);
}

#else

// Never entered: ExtensionsAvailable is false on other processors.
void Sha256BlocksNi(std::uint32_t*, const unsigned char*, std::size_t) {}
void Sha256BlocksNiPair(std::uint32_t*, const unsigned char*, std::uint32_t*, const unsigned char*,
                        std::size_t) {}

#endif
