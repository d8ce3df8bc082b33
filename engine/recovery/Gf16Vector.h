#pragma once

// Private to the vector kernels: the two multiply methods and the region loops, written once over
// a register type. Each kernel file supplies `V`, a struct of its instruction set's operations
// (see Gf16Ssse3.cpp), and instantiates these. Everything here has internal linkage, so every
// file's copy is compiled for that file's instruction set and never shared with another's.
//
// The data is little-endian 16-bit words, so the two bytes a table or matrix must treat
// differently alternate in every register. Both methods first gather, within each 128-bit lane,
// the low bytes of its eight words into the lane's first half and the high bytes into its second
// (one in-lane byte shuffle). Sums over several sources stay in that layout in registers; the
// destination is touched once per step, when the sum is merged back into words.

#include "engine/recovery/Gf16Kernels.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace gf16::kernels {
namespace {
alignas(16) constexpr std::uint8_t kSplitLane[16] = {0, 2, 4, 6, 8, 10, 12, 14,
                                                     1, 3, 5, 7, 9, 11, 13, 15};
alignas(16) constexpr std::uint8_t kMergeLane[16] = {0, 8,  1, 9,  2, 10, 3, 11,
                                                     4, 12, 5, 13, 6, 14, 7, 15};

// Byte shuffles as 16-entry table look-ups: a word is four nibbles, and the product is the XOR
// of four looked-up products, each split into a low-byte and a high-byte table. Two registers of
// data per step, so that after gathering one register holds 16 low bytes and the other the 16
// high bytes of the same words.
template <class V> struct ShuffleStep {
    using Vec = typename V::Vec;
    static constexpr std::size_t kBytes = 2 * sizeof(Vec);
    struct Constants {
        Vec table[8];
    };
    struct Sum {
        Vec low, high;
    };

    static void Prepare(std::uint16_t factor, Constants& constants) {
        const TNibbleTables tables = NibbleTables(factor);
        for (std::size_t k = 0; k < 8; ++k)
            constants.table[k] = V::Broadcast128(tables[k].data());
    }
    static Sum Zero() { return {V::Zero(), V::Zero()}; }
    static void Add(Sum& sum, const Constants& c, const unsigned char* src) {
        const Vec split = V::Broadcast128(kSplitLane);
        const Vec nibble = V::Set1(0x0F);
        const Vec a = V::Shuffle(V::Load(src), split);
        const Vec b = V::Shuffle(V::Load(src + sizeof(Vec)), split);
        const Vec low = V::UnpackLow64(a, b);
        const Vec high = V::UnpackHigh64(a, b);
        const Vec n0 = V::And(low, nibble);
        const Vec n1 = V::And(V::ShiftWordsRight4(low), nibble);
        const Vec n2 = V::And(high, nibble);
        const Vec n3 = V::And(V::ShiftWordsRight4(high), nibble);
        sum.low = V::Xor3(sum.low,
                          V::Xor3(V::Shuffle(c.table[0], n0), V::Shuffle(c.table[2], n1),
                                  V::Shuffle(c.table[4], n2)),
                          V::Shuffle(c.table[6], n3));
        sum.high = V::Xor3(sum.high,
                           V::Xor3(V::Shuffle(c.table[1], n0), V::Shuffle(c.table[3], n1),
                                   V::Shuffle(c.table[5], n2)),
                           V::Shuffle(c.table[7], n3));
    }
    static void AddInto(const Sum& sum, unsigned char* dst) {
        V::XorInto(dst, V::UnpackLow8(sum.low, sum.high));
        V::XorInto(dst + sizeof(Vec), V::UnpackHigh8(sum.low, sum.high));
    }
};

// Affine byte transforms: with a lane's low bytes in its first 64 bits and high bytes in its
// second, one transform applies low-to-low and high-to-high matrices, a second applies the
// crossing ones, whose halves are swapped once when the sum is merged. Two registers per step
// share each load of the matrices (four made the compiler keep the sums in memory).
template <class V> struct AffineStep {
    using Vec = typename V::Vec;
    static constexpr std::size_t kRegisters = 2;
    static constexpr std::size_t kBytes = kRegisters * sizeof(Vec);
    struct Constants {
        Vec same;  // low to low | high to high
        Vec cross; // low to high | high to low
    };
    struct Sum {
        Vec same[kRegisters], cross[kRegisters];
    };

    static void Prepare(std::uint16_t factor, Constants& constants) {
        const TAffineMatrices m = AffineMatrices(factor);
        const std::uint64_t same[2] = {m[0], m[1]};
        const std::uint64_t cross[2] = {m[2], m[3]};
        constants.same = V::Broadcast128(same);
        constants.cross = V::Broadcast128(cross);
    }
    static Sum Zero() {
        Sum sum;
        for (std::size_t h = 0; h < kRegisters; ++h)
            sum.same[h] = sum.cross[h] = V::Zero();
        return sum;
    }
    static void Add(Sum& sum, const Constants& c, const unsigned char* src) {
        const Vec split = V::Broadcast128(kSplitLane);
        for (std::size_t h = 0; h < kRegisters; ++h) {
            const Vec x = V::Shuffle(V::Load(src + h * sizeof(Vec)), split);
            sum.same[h] = V::Xor(sum.same[h], V::Affine(x, c.same));
            sum.cross[h] = V::Xor(sum.cross[h], V::Affine(x, c.cross));
        }
    }
    // Two sources at once, so that a three-way XOR where the processor has one adds both
    // products with one instruction.
    static void Add2(Sum& sum, const Constants& c0, const unsigned char* src0, const Constants& c1,
                     const unsigned char* src1) {
        const Vec split = V::Broadcast128(kSplitLane);
        for (std::size_t h = 0; h < kRegisters; ++h) {
            const Vec x = V::Shuffle(V::Load(src0 + h * sizeof(Vec)), split);
            const Vec y = V::Shuffle(V::Load(src1 + h * sizeof(Vec)), split);
            sum.same[h] = V::Xor3(sum.same[h], V::Affine(x, c0.same), V::Affine(y, c1.same));
            sum.cross[h] = V::Xor3(sum.cross[h], V::Affine(x, c0.cross), V::Affine(y, c1.cross));
        }
    }
    static void AddInto(const Sum& sum, unsigned char* dst) {
        const Vec merge = V::Broadcast128(kMergeLane);
        for (std::size_t h = 0; h < kRegisters; ++h)
            V::XorInto(dst + h * sizeof(Vec),
                       V::Shuffle(V::Xor(sum.same[h], V::SwapHalves(sum.cross[h])), merge));
    }
};

// Sources whose constants are prepared at once, and so how many streams are read together: with
// the destination, fewer than the ways of a first-level cache set, so that regions at the same
// offset in their pages (as slices of one buffer are) do not evict each other.
constexpr std::size_t kGroup = 8;
// With more sources than one group, the destination is worked through in pieces of this size,
// so that it stays in the first-level cache while every group passes over it.
constexpr std::size_t kPiece = 8192;

// dst[begin, end) ^= the sum over `count` (at most kGroup) sources; begin and end are multiples
// of the step.
template <class Step>
void AddGroup(const typename Step::Constants* constants, const void* const* srcs, std::size_t count,
              unsigned char* out, std::size_t begin, std::size_t end) {
    const unsigned char* in[kGroup];
    for (std::size_t j = 0; j < count; ++j)
        in[j] = static_cast<const unsigned char*>(srcs[j]);
    for (std::size_t at = begin; at < end; at += Step::kBytes) {
        auto sum = Step::Zero();
        std::size_t j = 0;
        if constexpr (requires { &Step::Add2; })
            for (; j + 1 < count; j += 2)
                Step::Add2(sum, constants[j], in[j] + at, constants[j + 1], in[j + 1] + at);
        for (; j < count; ++j)
            Step::Add(sum, constants[j], in[j] + at);
        Step::AddInto(sum, out + at);
    }
}

// The same for the last `length` bytes from `at`, fewer than a step: through zero-padded copies,
// so that a region of any even length runs at vector speed and nothing past it is read or written.
template <class Step>
void AddGroupTail(const typename Step::Constants* constants, const void* const* srcs,
                  std::size_t count, unsigned char* out, std::size_t at, std::size_t length) {
    alignas(64) unsigned char padded[Step::kBytes] = {};
    alignas(64) unsigned char sumBytes[Step::kBytes] = {};
    auto sum = Step::Zero();
    for (std::size_t j = 0; j < count; ++j) {
        std::memcpy(padded, static_cast<const unsigned char*>(srcs[j]) + at, length);
        Step::Add(sum, constants[j], padded);
    }
    Step::AddInto(sum, sumBytes);
    for (std::size_t i = 0; i < length; ++i)
        out[at + i] ^= sumBytes[i];
}

template <class Step>
void RegionMultiplyAdd(std::uint16_t factor, const void* src, void* dst, std::size_t bytes) {
    if (factor == 0)
        return;
    bytes &= ~std::size_t(1);
    const auto* in = static_cast<const unsigned char*>(src);
    auto* out = static_cast<unsigned char*>(dst);
    typename Step::Constants constants;
    Step::Prepare(factor, constants);
    const std::size_t whole = bytes - bytes % Step::kBytes;
    for (std::size_t at = 0; at < whole; at += Step::kBytes) {
        auto sum = Step::Zero();
        Step::Add(sum, constants, in + at);
        Step::AddInto(sum, out + at);
    }
    if (whole < bytes)
        AddGroupTail<Step>(&constants, &src, 1, out, whole, bytes - whole);
}

template <class Step>
void RegionPrepare(const std::uint16_t* factors, std::size_t count, void* prepared) {
    auto* constants = static_cast<typename Step::Constants*>(prepared);
    for (std::size_t j = 0; j < count; ++j)
        Step::Prepare(factors[j], *new (constants + j) typename Step::Constants);
}

template <class Step>
void RegionMultiplyAddPrepared(const void* prepared, const void* const* srcs, std::size_t count,
                               void* dst, std::size_t bytes) {
    const auto* constants = static_cast<const typename Step::Constants*>(prepared);
    bytes &= ~std::size_t(1);
    auto* out = static_cast<unsigned char*>(dst);
    const std::size_t whole = bytes - bytes % Step::kBytes;
    // With more sources than one group, dst is worked through in pieces that stay cached while
    // every group passes over them.
    const std::size_t piece = count <= kGroup ? whole : kPiece;
    for (std::size_t begin = 0; begin < whole; begin += piece) {
        const std::size_t end = std::min(whole, begin + piece);
        for (std::size_t first = 0; first < count; first += kGroup)
            AddGroup<Step>(constants + first, srcs + first, std::min(kGroup, count - first), out,
                           begin, end);
    }
    if (whole < bytes)
        for (std::size_t first = 0; first < count; first += kGroup)
            AddGroupTail<Step>(constants + first, srcs + first, std::min(kGroup, count - first),
                               out, whole, bytes - whole);
}

template <class Step>
void RegionMultiplyAddMany(const std::uint16_t* factors, const void* const* srcs, std::size_t count,
                           void* dst, std::size_t bytes) {
    if (count <= kGroup) {
        typename Step::Constants constants[kGroup];
        RegionPrepare<Step>(factors, count, constants);
        RegionMultiplyAddPrepared<Step>(constants, srcs, count, dst, bytes);
        return;
    }
    // Prepared once for the call, not once per piece.
    std::vector<typename Step::Constants> constants(count);
    RegionPrepare<Step>(factors, count, constants.data());
    RegionMultiplyAddPrepared<Step>(constants.data(), srcs, count, dst, bytes);
}

template <class Step> constexpr TRegionFunctions RegionFunctions() {
    static_assert(sizeof(typename Step::Constants) % 64 == 0 &&
                  alignof(typename Step::Constants) <= 64);
    return {RegionMultiplyAdd<Step>, RegionMultiplyAddMany<Step>, sizeof(typename Step::Constants),
            RegionPrepare<Step>, RegionMultiplyAddPrepared<Step>};
}
} // namespace
} // namespace gf16::kernels
