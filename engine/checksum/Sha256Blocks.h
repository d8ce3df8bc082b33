#pragma once

#include <cstddef>
#include <cstdint>

// SHA-256's compression of whole 64-byte blocks with the processor's SHA extensions (SHA-NI with
// SSE4.1); callers check TSha256Pair::ExtensionsAvailable first.

// Folds `blocks` blocks at `data` into `state`.
void Sha256BlocksNi(std::uint32_t state[8], const unsigned char* data, std::size_t blocks);
// The same for two states at once, each over its own blocks, their rounds interleaved.
void Sha256BlocksNiPair(std::uint32_t first[8], const unsigned char* firstData,
                        std::uint32_t second[8], const unsigned char* secondData,
                        std::size_t blocks);
