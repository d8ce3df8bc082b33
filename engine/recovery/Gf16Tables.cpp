// The per-factor constants the vector kernels load: nibble product tables for byte shuffles and
// bit matrices for affine transforms. Compiled for the baseline processor like the rest of the
// engine; every vector kernel calls these before its loop.

#include "engine/recovery/Gf16.h"
#include "engine/recovery/Gf16Kernels.h"

namespace {
// Transposes the 8x8 bit matrix whose row r is byte r and whose column c is bit c of that byte.
std::uint64_t Transpose8x8(std::uint64_t m) {
    std::uint64_t t = (m ^ (m >> 7)) & 0x00AA00AA00AA00AAull;
    m ^= t ^ (t << 7);
    t = (m ^ (m >> 14)) & 0x0000CCCC0000CCCCull;
    m ^= t ^ (t << 14);
    t = (m ^ (m >> 28)) & 0x00000000F0F0F0F0ull;
    m ^= t ^ (t << 28);
    return m;
}

// The matrix taking input byte `from` (0 low, 1 high) of a word to the part of the product in
// output byte `to`. An affine transform computes output bit j from the matrix's byte 7 - j, whose
// bit i says whether input bit i counts: that is bit j of factor * x^(8 from + i), shifted down
// to the output byte.
std::uint64_t ByteMatrix(const std::array<std::uint16_t, 16>& powers, int from, int to) {
    std::uint64_t rows = 0; // byte i: the output byte that input bit i contributes
    for (int i = 0; i < 8; ++i)
        rows |= std::uint64_t((powers[std::size_t(8 * from + i)] >> (8 * to)) & 0xFFu) << (8 * i);
    return __builtin_bswap64(Transpose8x8(rows));
}
} // namespace

namespace gf16::kernels {
std::array<std::uint16_t, 16> PowerProducts(std::uint16_t factor) {
    std::array<std::uint16_t, 16> powers{};
    std::uint32_t value = factor;
    for (auto& power : powers) {
        power = static_cast<std::uint16_t>(value);
        value <<= 1;
        if (value & 0x10000u)
            value ^= kPolynomial;
    }
    return powers;
}

TNibbleTables NibbleTables(std::uint16_t factor) {
    const auto powers = PowerProducts(factor);
    TNibbleTables tables{};
    for (std::size_t k = 0; k < 4; ++k) {
        std::array<std::uint16_t, 16> products{};
        for (unsigned n = 1; n < 16; ++n)
            products[n] = static_cast<std::uint16_t>(products[n & (n - 1)] ^
                                                     powers[4 * k + unsigned(__builtin_ctz(n))]);
        for (std::size_t n = 0; n < 16; ++n) {
            tables[2 * k][n] = static_cast<std::uint8_t>(products[n] & 0xFFu);
            tables[2 * k + 1][n] = static_cast<std::uint8_t>(products[n] >> 8);
        }
    }
    return tables;
}

TAffineMatrices AffineMatrices(std::uint16_t factor) {
    const auto powers = PowerProducts(factor);
    return {ByteMatrix(powers, 0, 0), ByteMatrix(powers, 1, 1), ByteMatrix(powers, 0, 1),
            ByteMatrix(powers, 1, 0)};
}
} // namespace gf16::kernels
