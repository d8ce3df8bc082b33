/*
 * Computes CRC-32 register updates in two ways that must agree: a byte-at-a-time table lookup, and
 * a slicing-by-8 loop that takes eight bytes per round using eight tables built at compile time.
 * Both fold into the caller's register as given, without presetting or inverting it.
 */
#include "engine/Crc32.h"

#include <array>
#include <cstring>

namespace {
constexpr std::uint32_t kPolynomial = 0xEDB88320u;

// Slicing-by-8: table[k][b] is the register change of byte b followed by k zero bytes.
constexpr auto MakeTables() {
    std::array<std::array<std::uint32_t, 256>, 8> tables{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        std::uint32_t crc = b;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1u) ? kPolynomial : 0u);
        tables[0][b] = crc;
    }
    // Table k is table k-1 advanced by one more zero byte: shift out the low byte and fold it
    // through table 0.
    for (std::size_t k = 1; k < 8; ++k)
        for (std::uint32_t b = 0; b < 256; ++b)
            tables[k][b] = (tables[k - 1][b] >> 8) ^ tables[0][tables[k - 1][b] & 0xFFu];
    return tables;
}

constexpr auto kTables = MakeTables();

std::uint32_t Slicing8(const unsigned char* p, std::size_t length, std::uint32_t crc) {
    while (length >= 8) {
        std::uint32_t low, high;
        // memcpy reads the words without any alignment demand; the first byte lands in the low
        // byte of `low` only on a little-endian host.
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + 4, 4);
        low ^= crc;
        crc = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^
              kTables[5][(low >> 16) & 0xFF] ^ kTables[4][low >> 24] ^
              kTables[3][high & 0xFF] ^ kTables[2][(high >> 8) & 0xFF] ^
              kTables[1][(high >> 16) & 0xFF] ^ kTables[0][high >> 24];
        p += 8;
        length -= 8;
    }
    // The last 0 to 7 bytes take the bytewise step.
    while (length--)
        crc = kTables[0][(crc ^ *p++) & 0xFFu] ^ (crc >> 8);
    return crc;
}
} // namespace

std::uint32_t Crc32UpdateBytewise(const void* block, std::size_t length, std::uint32_t reg) {
    const auto* p = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < length; ++i)
        reg = kTables[0][(reg ^ p[i]) & 0xFFu] ^ (reg >> 8);
    return reg;
}

std::uint32_t Crc32Update(const void* block, std::size_t length, std::uint32_t reg) {
    return Slicing8(static_cast<const unsigned char*>(block), length, reg);
}
