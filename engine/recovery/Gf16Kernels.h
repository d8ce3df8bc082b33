#pragma once

// Private to the GF(2^16) files: the kernels each instruction set's file defines. Each of those
// files is compiled for its own instruction set, so this header declares and never defines: an
// inline function here could be emitted with wider instructions and shared with the portable path.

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
} // namespace gf16::kernels
