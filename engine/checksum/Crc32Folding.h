#pragma once

// Private to the CRC-32 files: what the carry-less multiply paths share with the portable code.
// The folding paths sit in files of their own because each is compiled for its instruction set;
// this header must stay free of anything those files could emit as shared inline code.

#include <cstddef>
#include <cstdint>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TESSALOOM_CRC32_FOLDING 1
#else
#define TESSALOOM_CRC32_FOLDING 0
#endif

// The portable path. The folding paths hand it short blocks, the last bytes that do not fill a
// 16-byte lane, and the final 16-byte lane itself (see below).
std::uint32_t Crc32UpdateSlicing(const unsigned char* p, std::size_t length, std::uint32_t reg);

#if TESSALOOM_CRC32_FOLDING
// Call these only where Crc32MethodAvailable says so.
std::uint32_t Crc32UpdateClmul(const unsigned char* p, std::size_t length, std::uint32_t reg);
std::uint32_t Crc32UpdateVpclmul(const unsigned char* p, std::size_t length, std::uint32_t reg);
#endif

// How folding works, and where its multipliers come from.
//
// Write P for the CRC polynomial. With the register preset to zero, the CRC of a message M of
// n bits is M(x) * x^32 mod P, where the message's first bit is the highest term of M. A
// non-zero starting register is the same as XOR-ing it into the first four bytes, so the paths
// do that and then work with a zero register.
//
// A 16-byte lane loaded little-endian holds bit k of the message as x^(127-k): its first eight
// bytes are the high half H, its last eight the low half L, and the lane is H * x^64 + L. A
// lane followed by N more bits of message contributes (H * x^(N+64) + L * x^N) to M, and only
// its value mod P matters; so it can be replaced by a 128-bit value with the same remainder and
// XOR-ed into the lane N bits later ("folding"). Two things shape the multipliers:
//  - PCLMULQDQ on bit-reflected 64-bit operands returns the 127-bit product shifted by one
//    place, that is the product times x;
//  - a 32-bit remainder R stored in the low half of a reflected 64-bit operand stands for
//    R * x^32.
// So H is multiplied by x^(N+31) mod P (H * x^32 * x^(N+31) * x = H * x^(N+64)) and L by
// x^(N-33) mod P. Both products have at most 127 bits, so nothing is lost.
//
// After the last fold, one lane X remains with X * x^32 mod P equal to the CRC so far. That is
// exactly the CRC of X's 16 bytes from a zero register, which the slicing path computes in
// about the time a Barrett reduction would take; it then carries on with the remaining bytes.
namespace Crc32Folding {
constexpr std::uint32_t kPolynomial = 0xEDB88320u;

// x^power mod P in the register's reflected form, where bit 31 is x^0 and bit 0 is x^31.
// Multiplying by x shifts right; x^31 * x = x^32, which is P's lower terms.
consteval std::uint32_t XPowerModP(unsigned power) {
    std::uint32_t remainder = 0x80000000u;
    for (unsigned i = 0; i < power; ++i)
        remainder = (remainder >> 1) ^ ((remainder & 1u) ? kPolynomial : 0u);
    return remainder;
}

// The multipliers that move a lane `distanceBits` further along the message.
consteval std::uint64_t HighHalfMultiplier(unsigned distanceBits) {
    return XPowerModP(distanceBits + 31);
}
consteval std::uint64_t LowHalfMultiplier(unsigned distanceBits) {
    return XPowerModP(distanceBits - 33);
}
} // namespace Crc32Folding
