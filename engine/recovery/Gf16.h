#pragma once

// Arithmetic in GF(2^16), the field of the recovery code, and the region kernels that spend
// nearly all of the time of making and using recovery data.

#include <cstddef>
#include <cstdint>
#include <span>

namespace gf16 {
// The field of the recovery code: 16-bit words, polynomial x^16+x^12+x^3+x+1 (0x1100B),
// generator 2.
constexpr std::uint32_t kPolynomial = 0x1100B;
// The order of the multiplicative group: exponents of 2 repeat with this period.
constexpr std::uint32_t kGroupOrder = 65535;

std::uint16_t Multiply(std::uint16_t a, std::uint16_t b);
// b != 0; dividing by zero answers 0 rather than reading outside the tables.
std::uint16_t Divide(std::uint16_t a, std::uint16_t b);
// Power(0, 0) is 1, as the recovery code's first row needs.
std::uint16_t Power(std::uint16_t base, std::uint32_t exponent);
// a != 0; Inverse(0) answers 0.
std::uint16_t Inverse(std::uint16_t a);

// dst[i] ^= factor * src[i] for every little-endian 16-bit word of the region; `bytes` is even
// (a multiple of 4 in practice; an odd last byte is left alone); no alignment required. The
// fastest kernel the processor has.
void MultiplyAdd(std::uint16_t factor, const void* src, void* dst, std::size_t bytes);
// dst[i] ^= sum over j of factors[j] * srcs[j][i]: several sources into one destination in one
// pass over dst (what both encoding and repair need most). Every source has `bytes` bytes; a
// source may not overlap dst.
void MultiplyAddMany(const std::uint16_t* factors, const void* const* srcs, std::size_t count,
                     void* dst, std::size_t bytes);

using MultiplyAddFunction = void (*)(std::uint16_t factor, const void* src, void* dst,
                                     std::size_t bytes);
using MultiplyAddManyFunction = void (*)(const std::uint16_t* factors, const void* const* srcs,
                                         std::size_t count, void* dst, std::size_t bytes);

// Writes the kernel's constants for factors[0..count) to `prepared`, `preparedSize` bytes each.
using PrepareFunction = void (*)(const std::uint16_t* factors, std::size_t count, void* prepared);
// MultiplyAddMany with the factors' constants prepared before.
using MultiplyAddPreparedFunction = void (*)(const void* prepared, const void* const* srcs,
                                             std::size_t count, void* dst, std::size_t bytes);

// One way of computing the region functions. Every kernel gives the same bytes as "portable".
struct Kernel {
    const char* name;
    // Whether this processor (and the system, for the wider registers) runs the kernel.
    bool (*supported)();
    MultiplyAddFunction multiplyAdd;
    MultiplyAddManyFunction multiplyAddMany;
    // For a caller that applies the same factors to region after region (MultiplyAddMatrix):
    // each factor's tables or matrices made once instead of on every call. The prepared
    // constants are preparedSize bytes per factor (a multiple of 64), in a buffer aligned to 64.
    std::size_t preparedSize;
    PrepareFunction prepare;
    MultiplyAddPreparedFunction multiplyAddPrepared;
};

// Every kernel built into the program, slowest first, whether this processor runs it or not.
// Only tests and benchmarks pick one themselves; call a kernel only when `supported()` says so.
std::span<const Kernel> Kernels();
// The kernel MultiplyAdd and MultiplyAddMany use on this processor.
const Kernel& ActiveKernel();
} // namespace gf16
