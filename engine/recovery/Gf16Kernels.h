#pragma once

// Private to the GF(2^16) files: the kernels each instruction set's file defines. Each of those
// files is compiled for its own instruction set, so this header declares and never defines: an
// inline function here could be emitted with wider instructions and shared with the portable path.

#include <array>
#include <cstddef>
#include <cstdint>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TESSALOOM_GF16_X86 1
#else
#define TESSALOOM_GF16_X86 0
#endif

namespace gf16::kernels {
void MultiplyAddPortable(std::uint16_t factor, const void* src, void* dst, std::size_t bytes);
void MultiplyAddManyPortable(const std::uint16_t* factors, const void* const* srcs,
                             std::size_t count, void* dst, std::size_t bytes);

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
void MultiplyAddSsse3(std::uint16_t factor, const void* src, void* dst, std::size_t bytes);
void MultiplyAddManySsse3(const std::uint16_t* factors, const void* const* srcs, std::size_t count,
                          void* dst, std::size_t bytes);
void MultiplyAddAvx2(std::uint16_t factor, const void* src, void* dst, std::size_t bytes);
void MultiplyAddManyAvx2(const std::uint16_t* factors, const void* const* srcs, std::size_t count,
                         void* dst, std::size_t bytes);
void MultiplyAddAvx512(std::uint16_t factor, const void* src, void* dst, std::size_t bytes);
void MultiplyAddManyAvx512(const std::uint16_t* factors, const void* const* srcs, std::size_t count,
                           void* dst, std::size_t bytes);
void MultiplyAddGfniAvx2(std::uint16_t factor, const void* src, void* dst, std::size_t bytes);
void MultiplyAddManyGfniAvx2(const std::uint16_t* factors, const void* const* srcs,
                             std::size_t count, void* dst, std::size_t bytes);
void MultiplyAddGfniAvx512(std::uint16_t factor, const void* src, void* dst, std::size_t bytes);
void MultiplyAddManyGfniAvx512(const std::uint16_t* factors, const void* const* srcs,
                               std::size_t count, void* dst, std::size_t bytes);
#endif
} // namespace gf16::kernels
