#pragma once

// Private to the GF(2^16) files: the kernels each instruction set's file defines. Each of those
// files is compiled for its own instruction set, so this header declares and never defines: an
// inline function here could be emitted with wider instructions and shared with the portable path.

#include "engine/recovery/Gf16.h"

#include <array>
#include <cstddef>
#include <cstdint>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TESSALOOM_GF16_X86 1
#else
#define TESSALOOM_GF16_X86 0
#endif

namespace gf16::kernels {
// What one instruction set's file provides: the region functions of gf16::Kernel.
struct TRegionFunctions {
    MultiplyAddFunction multiplyAdd;
    MultiplyAddManyFunction multiplyAddMany;
    std::size_t preparedSize;
    PrepareFunction prepare;
    MultiplyAddPreparedFunction multiplyAddPrepared;
};

extern const TRegionFunctions kPortable;

// powers[k] = factor * x^k. Multiplying by a constant is linear over GF(2), so these sixteen
// products determine every other; each kernel builds its tables from them.
std::array<std::uint16_t, 16> PowerProducts(std::uint16_t factor);

// Product tables for byte shuffles: entry n of table 2k is the low byte of factor * (n << 4k),
// entry n of table 2k + 1 its high byte.
using TNibbleTables = std::array<std::array<std::uint8_t, 16>, 8>;
TNibbleTables NibbleTables(std::uint16_t factor);

// Multiplying a word by the factor as four 8x8 bit matrices for an affine byte transform:
// low byte to low byte, high to high, low to high, high to low.
using TAffineMatrices = std::array<std::uint64_t, 4>;
TAffineMatrices AffineMatrices(std::uint16_t factor);

#if TESSALOOM_GF16_X86
// Call these only where their kernel's `supported` says so.
extern const TRegionFunctions kSsse3;
extern const TRegionFunctions kAvx2;
extern const TRegionFunctions kAvx512;
extern const TRegionFunctions kGfniAvx2;
extern const TRegionFunctions kGfniAvx512;
#endif
} // namespace gf16::kernels
