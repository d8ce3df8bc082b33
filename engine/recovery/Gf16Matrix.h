#pragma once

// A matrix of GF(2^16) factors applied to whole regions on every processor: making recovery
// data (rows are recovery slices, columns input slices) and repairing (rows are the missing
// slices, columns what is at hand) are both this one product.

#include <cstddef>
#include <cstdint>

namespace gf16 {
// outputs[r][i] ^= sum over c of factors[r * columns + c] * inputs[c][i], for every
// little-endian 16-bit word i of the `bytes` bytes of each region.
//
// Adds into the outputs rather than overwriting them, so a caller that holds only some of the
// inputs at a time calls once per batch of inputs (with that batch's columns of factors, laid
// out row by row) into the same outputs; zero the outputs before the first call.
//
// The byte range is shared out among `threads` threads (0: one per processor), each working
// through its part in blocks small enough for the processor's caches, so every input block is
// read from memory once and reused for every row. Starting threads pays from about a megabyte
// of multiply work (rows x columns x bytes); less runs on the calling thread, and so does
// everything when a thread cannot be started.
//
// Regions: `bytes` is even (an odd last byte is left alone), no alignment is needed, and no
// output may overlap an input or another output. Returns when every output is complete.
void MultiplyAddMatrix(const std::uint16_t* factors, std::size_t rows, std::size_t columns,
                       const void* const* inputs, void* const* outputs, std::size_t bytes,
                       unsigned threads = 0);
} // namespace gf16
