// The portable kernel: two 256-entry product tables per factor, one for each byte of a word.
// Reads and writes bytes, so it gives the same result on any byte order.

#include "engine/recovery/Gf16.h"
#include "engine/recovery/Gf16Kernels.h"

#include <algorithm>
#include <array>
#include <new>

namespace {
struct alignas(64) ProductTables {
    std::array<std::uint16_t, 256> low;  // factor * b
    std::array<std::uint16_t, 256> high; // factor * (b << 8)
};

void BuildTables(std::uint16_t factor, ProductTables& tables) {
    const auto powers = gf16::kernels::PowerProducts(factor);
    tables.low[0] = 0;
    tables.high[0] = 0;
    for (unsigned b = 1; b < 256; ++b) {
        const unsigned rest = b & (b - 1);
        const int bit = __builtin_ctz(b);
        tables.low[b] = static_cast<std::uint16_t>(tables.low[rest] ^ powers[bit]);
        tables.high[b] = static_cast<std::uint16_t>(tables.high[rest] ^ powers[bit + 8]);
    }
}

void Apply(const ProductTables& tables, const unsigned char* src, unsigned char* dst,
           std::size_t words) {
    for (std::size_t i = 0; i < words; ++i) {
        const unsigned product = tables.low[src[2 * i]] ^ tables.high[src[2 * i + 1]];
        dst[2 * i] = static_cast<unsigned char>(dst[2 * i] ^ (product & 0xFFu));
        dst[2 * i + 1] = static_cast<unsigned char>(dst[2 * i + 1] ^ (product >> 8));
    }
}

// Sources whose tables are built at once; their 8 KiB stay in the first-level cache.
constexpr std::size_t kGroup = 8;
// Destination words per step: small enough that dst stays cached while each source passes.
constexpr std::size_t kChunkWords = 2048;

void AddOne(std::uint16_t factor, const void* src, void* dst, std::size_t bytes) {
    if (factor == 0)
        return;
    ProductTables tables;
    BuildTables(factor, tables);
    Apply(tables, static_cast<const unsigned char*>(src), static_cast<unsigned char*>(dst),
          bytes / 2);
}

void PrepareTables(const std::uint16_t* factors, std::size_t count, void* prepared) {
    auto* tables = static_cast<ProductTables*>(prepared);
    for (std::size_t j = 0; j < count; ++j)
        BuildTables(factors[j], *new (tables + j) ProductTables);
}

void AddPrepared(const void* prepared, const void* const* srcs, std::size_t count, void* dst,
                 std::size_t bytes) {
    const auto* tables = static_cast<const ProductTables*>(prepared);
    const std::size_t words = bytes / 2;
    auto* out = static_cast<unsigned char*>(dst);
    for (std::size_t start = 0; start < words; start += kChunkWords) {
        const std::size_t length = std::min(kChunkWords, words - start);
        for (std::size_t j = 0; j < count; ++j)
            Apply(tables[j], static_cast<const unsigned char*>(srcs[j]) + 2 * start,
                  out + 2 * start, length);
    }
}

void AddMany(const std::uint16_t* factors, const void* const* srcs, std::size_t count, void* dst,
             std::size_t bytes) {
    std::array<ProductTables, kGroup> tables;
    for (std::size_t first = 0; first < count; first += kGroup) {
        const std::size_t group = std::min(kGroup, count - first);
        PrepareTables(factors + first, group, tables.data());
        AddPrepared(tables.data(), srcs + first, group, dst, bytes);
    }
}
} // namespace

namespace gf16::kernels {
const TRegionFunctions kPortable = {AddOne, AddMany, sizeof(ProductTables), PrepareTables,
                                    AddPrepared};
} // namespace gf16::kernels
