#include "engine/recovery/Gf16Matrix.h"

#include "engine/recovery/Gf16.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace gf16 {
namespace {
// Bytes of every region worked on at once: a group's inputs (kGroup x kBlock) stay in the
// second-level cache while every row passes over them.
constexpr std::size_t kBlock = 16 * 1024;
// Inputs handed to one MultiplyAddMany, which keeps their sum in registers.
constexpr std::size_t kGroup = 16;
// Multiply work (factor x bytes) below which another thread costs more than it saves.
constexpr double kWorkPerThread = 1 << 20;
// Parts start on this boundary, so two threads never write the same cache line.
constexpr std::size_t kPartAlignment = 256;

struct Product {
    const std::uint16_t* factors;
    std::size_t rows;
    std::size_t columns;
    const void* const* inputs;
    void* const* outputs;
};

void MultiplyAddPart(const Product& p, std::size_t begin, std::size_t end) {
    const void* srcs[kGroup];
    for (std::size_t block = begin; block < end; block += kBlock) {
        const std::size_t length = std::min(kBlock, end - block);
        for (std::size_t first = 0; first < p.columns; first += kGroup) {
            const std::size_t count = std::min(kGroup, p.columns - first);
            for (std::size_t j = 0; j < count; ++j)
                srcs[j] = static_cast<const unsigned char*>(p.inputs[first + j]) + block;
            for (std::size_t r = 0; r < p.rows; ++r)
                MultiplyAddMany(p.factors + r * p.columns + first, srcs, count,
                                static_cast<unsigned char*>(p.outputs[r]) + block, length);
        }
    }
}
} // namespace

void MultiplyAddMatrix(const std::uint16_t* factors, std::size_t rows, std::size_t columns,
                       const void* const* inputs, void* const* outputs, std::size_t bytes,
                       unsigned threads) {
    bytes &= ~std::size_t(1);
    if (rows == 0 || columns == 0 || bytes == 0)
        return;
    const Product product{factors, rows, columns, inputs, outputs};
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    // In floating point: the product of three counts can pass 2^64.
    const double work = double(rows) * double(columns) * double(bytes);
    const std::size_t parts = std::max<std::size_t>(
        1, std::min({std::size_t(threads), std::size_t(std::min(work / kWorkPerThread, 1e6)),
                     bytes / kPartAlignment}));
    const std::size_t partBytes =
        (bytes / parts + kPartAlignment - 1) / kPartAlignment * kPartAlignment;

    std::vector<std::jthread> helpers;
    std::size_t begin = 0;
    // The calling thread takes the last part itself, and any part no thread could be started for.
    while (helpers.size() + 1 < parts && begin + partBytes < bytes) {
        try {
            helpers.emplace_back(MultiplyAddPart, std::cref(product), begin, begin + partBytes);
        } catch (const std::system_error&) {
            break;
        }
        begin += partBytes;
    }
    MultiplyAddPart(product, begin, bytes);
}
} // namespace gf16
