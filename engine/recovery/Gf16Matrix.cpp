#include "engine/recovery/Gf16Matrix.h"

#include "engine/recovery/Gf16.h"

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace gf16 {
namespace {
// Bytes of every region worked on at once: a group's inputs (kGroup x kBlock) stay in the
// first-level cache and the rows' outputs (rows x kBlock) in the second while every row passes.
constexpr std::size_t kBlock = 8 * 1024;
// Inputs handed to one MultiplyAddMany, which keeps their sum in registers.
constexpr std::size_t kGroup = 8;
// At most this much of prepared constants at once; more columns are done in batches.
constexpr std::size_t kPreparedBudget = 16 << 20;
// Multiply work (factor x bytes) below which another thread costs more than it saves.
constexpr double kWorkPerThread = 1 << 20;
// Parts start on this boundary, so two threads never write the same cache line.
constexpr std::size_t kPartAlignment = 256;

struct alignas(64) CacheLine {
    unsigned char bytes[64];
};

// One batch of columns: every row's constants for them, row by row.
struct Batch {
    const Kernel& kernel;
    const CacheLine* prepared;
    std::size_t rows;
    std::size_t columns;
    const void* const* inputs;
    void* const* outputs;
};

void MultiplyAddPart(const Batch& b, std::size_t begin, std::size_t end) {
    const void* srcs[kGroup];
    const auto* prepared = reinterpret_cast<const unsigned char*>(b.prepared);
    const std::size_t size = b.kernel.preparedSize;
    for (std::size_t block = begin; block < end; block += kBlock) {
        const std::size_t length = std::min(kBlock, end - block);
        for (std::size_t first = 0; first < b.columns; first += kGroup) {
            const std::size_t count = std::min(kGroup, b.columns - first);
            for (std::size_t j = 0; j < count; ++j)
                srcs[j] = static_cast<const unsigned char*>(b.inputs[first + j]) + block;
            for (std::size_t r = 0; r < b.rows; ++r)
                b.kernel.multiplyAddPrepared(prepared + (r * b.columns + first) * size, srcs, count,
                                             static_cast<unsigned char*>(b.outputs[r]) + block,
                                             length);
        }
    }
}

void MultiplyAddBatch(const Batch& batch, std::size_t bytes, std::size_t parts) {
    const std::size_t partBytes =
        (bytes / parts + kPartAlignment - 1) / kPartAlignment * kPartAlignment;
    std::vector<std::jthread> helpers;
    std::size_t begin = 0;
    // The calling thread takes the last part itself, and any part no thread could be started for.
    while (helpers.size() + 1 < parts && begin + partBytes < bytes) {
        try {
            helpers.emplace_back(MultiplyAddPart, std::cref(batch), begin, begin + partBytes);
        } catch (const std::system_error&) {
            break;
        }
        begin += partBytes;
    }
    MultiplyAddPart(batch, begin, bytes);
}
} // namespace

void MultiplyAddMatrix(const std::uint16_t* factors, std::size_t rows, std::size_t columns,
                       const void* const* inputs, void* const* outputs, std::size_t bytes,
                       unsigned threads) {
    bytes &= ~std::size_t(1);
    if (rows == 0 || columns == 0 || bytes == 0)
        return;
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    // In floating point: the product of three counts can pass 2^64.
    const double work = double(rows) * double(columns) * double(bytes);
    const std::size_t parts = std::max<std::size_t>(
        1, std::min({std::size_t(threads), std::size_t(std::min(work / kWorkPerThread, 1e6)),
                     bytes / kPartAlignment}));

    const Kernel& kernel = ActiveKernel();
    const std::size_t batchColumns =
        std::min(columns, std::max(kGroup, kPreparedBudget / (rows * kernel.preparedSize)));
    std::vector<CacheLine> prepared(rows * batchColumns * kernel.preparedSize / sizeof(CacheLine));
    for (std::size_t first = 0; first < columns; first += batchColumns) {
        const std::size_t count = std::min(batchColumns, columns - first);
        auto* at = reinterpret_cast<unsigned char*>(prepared.data());
        for (std::size_t r = 0; r < rows; ++r)
            kernel.prepare(factors + r * columns + first, count,
                           at + r * count * kernel.preparedSize);
        MultiplyAddBatch({kernel, prepared.data(), rows, count, inputs + first, outputs}, bytes,
                         parts);
    }
}
} // namespace gf16
