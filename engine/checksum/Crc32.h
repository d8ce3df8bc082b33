#pragma once

#include <cstddef>
#include <cstdint>

// The standard CRC-32 (reflected polynomial 0xEDB88320, as zlib and PKZIP use it). These fold a
// block into a running register that starts at Crc32Preset; Crc32Final turns the register into
// the checksum.
std::uint32_t Crc32Update(const void* block, std::size_t length, std::uint32_t reg);

constexpr std::uint32_t Crc32Preset = 0xFFFFFFFFu;
constexpr std::uint32_t Crc32Final(std::uint32_t reg) {
    return reg ^ 0xFFFFFFFFu;
}

// The byte-at-a-time table method that every faster path must match exactly.
std::uint32_t Crc32UpdateBytewise(const void* block, std::size_t length, std::uint32_t reg);

// The ways Crc32Update can compute the register, slowest first. Only tests and benchmarks pick
// one themselves; everything else calls Crc32Update, which uses the fastest this processor has.
enum class TCrc32Method {
    Bytewise, // one table look-up per byte
    Slicing,  // sixteen bytes per step through sixteen tables; the portable path
    Clmul,    // carry-less multiply folding of 128-bit lanes (PCLMULQDQ)
    Vpclmul,  // the same folding on 512-bit lanes (AVX-512 with VPCLMULQDQ)
};

bool Crc32MethodAvailable(TCrc32Method method);
// Falls back to the slicing path when `method` is not available here, so a caller can never
// reach an instruction the processor lacks.
std::uint32_t Crc32UpdateWith(TCrc32Method method, const void* block, std::size_t length,
                              std::uint32_t reg);
// The method Crc32Update uses for long blocks.
TCrc32Method Crc32ActiveMethod();
const char* Crc32MethodName(TCrc32Method method);
