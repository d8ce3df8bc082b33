#pragma once

#include <cstddef>
#include <cstdint>

// The standard CRC-32 (reflected polynomial 0xEDB88320, as zlib and PKZIP use it). These fold a
// block into a running register; presetting it to 0xFFFFFFFF and inverting the result belong
// to the caller.
std::uint32_t Crc32Update(const void* block, std::size_t length, std::uint32_t reg);

// The byte-at-a-time table method that every faster path must match exactly.
std::uint32_t Crc32UpdateBytewise(const void* block, std::size_t length, std::uint32_t reg);
