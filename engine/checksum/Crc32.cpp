/*
 * Computes the CRC register update over byte blocks in several ways and picks the fastest one the
 * machine supports. Compile-time tables serve the bytewise and slicing-by-16 paths. The
 * carry-less-multiply paths can be reached only when TESSALOOM_CRC32_FOLDING is set and the CPU
 * reports the instructions. Crc32Update caches the active method on its first call, while
 * Crc32UpdateWith lets a caller force a method, falling back to slicing when it is unavailable.
 */
#include "engine/checksum/Crc32.h"

#include "engine/checksum/Crc32Folding.h"

#include <array>

namespace {
constexpr int kSlices = 16;

// table[k][b] is the register change of byte b followed by k zero bytes; table[0] alone is the
// classic byte-at-a-time table.
constexpr auto MakeTables() {
    std::array<std::array<std::uint32_t, 256>, kSlices> tables{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        // Eight rounds per byte: shift right, and fold the polynomial in whenever the bit shifted
        // out was set, which is the reflected form.
        std::uint32_t crc = b;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1u) ? Crc32Folding::kPolynomial : 0u);
        tables[0][b] = crc;
    }
    for (std::size_t k = 1; k < kSlices; ++k)
        for (std::uint32_t b = 0; b < 256; ++b)
            tables[k][b] = (tables[k - 1][b] >> 8) ^ tables[0][tables[k - 1][b] & 0xFFu];
    return tables;
}

// Built entirely at compile time: 16 tables of 256 entries.
constexpr auto kTables = MakeTables();

// Assembled byte by byte so big-endian machines read the same value; compilers turn this into
// one load on little-endian ones.
inline std::uint32_t LoadLittleEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The four bytes of `word`, earliest first, each followed by `zeros` + 3, 2, 1, 0 zero bytes.
inline std::uint32_t Slice4(std::uint32_t word, int zeros) {
    return kTables[zeros + 3][word & 0xFFu] ^ kTables[zeros + 2][(word >> 8) & 0xFFu] ^
           kTables[zeros + 1][(word >> 16) & 0xFFu] ^ kTables[zeros][word >> 24];
}

using TUpdateFunction = std::uint32_t (*)(const unsigned char*, std::size_t, std::uint32_t);

std::uint32_t UpdateBytewise(const unsigned char* p, std::size_t length, std::uint32_t reg) {
    for (std::size_t i = 0; i < length; ++i)
        reg = kTables[0][(reg ^ p[i]) & 0xFFu] ^ (reg >> 8);
    return reg;
}

TUpdateFunction FunctionFor(TCrc32Method method) {
    switch (method) {
    case TCrc32Method::Bytewise:
        return UpdateBytewise;
    case TCrc32Method::Slicing:
        return Crc32UpdateSlicing;
#if TESSALOOM_CRC32_FOLDING
    case TCrc32Method::Clmul:
        return Crc32UpdateClmul;
    case TCrc32Method::Vpclmul:
        return Crc32UpdateVpclmul;
#else
    case TCrc32Method::Clmul:
    case TCrc32Method::Vpclmul:
        break;
#endif
    }
    // Reached when folding is not compiled in, so a folding method quietly becomes slicing.
    return Crc32UpdateSlicing;
}

TCrc32Method BestMethod() {
    for (auto method : {TCrc32Method::Vpclmul, TCrc32Method::Clmul})
        if (Crc32MethodAvailable(method))
            return method;
    return TCrc32Method::Slicing;
}
} // namespace

std::uint32_t Crc32UpdateSlicing(const unsigned char* p, std::size_t length, std::uint32_t reg) {
    while (length >= kSlices) {
        // The register is XORed into the first four bytes only. Byte i of the 16 is followed by 15
        // - i zero bytes, so the first word uses tables 15 to 12 and the last uses tables 3 to 0.
        reg = Slice4(LoadLittleEndian32(p) ^ reg, 12) ^ Slice4(LoadLittleEndian32(p + 4), 8) ^
              Slice4(LoadLittleEndian32(p + 8), 4) ^ Slice4(LoadLittleEndian32(p + 12), 0);
        p += kSlices;
        length -= kSlices;
    }
    // The tail under 16 bytes goes bytewise: 40 bytes make two slicing steps and eight bytewise
    // ones.
    return UpdateBytewise(p, length, reg);
}

std::uint32_t Crc32UpdateBytewise(const void* block, std::size_t length, std::uint32_t reg) {
    return UpdateBytewise(static_cast<const unsigned char*>(block), length, reg);
}

std::uint32_t Crc32Update(const void* block, std::size_t length, std::uint32_t reg) {
    // Chosen once; the language makes the first call's initialisation thread-safe.
    static const TUpdateFunction best = FunctionFor(Crc32ActiveMethod());
    return best(static_cast<const unsigned char*>(block), length, reg);
}

bool Crc32MethodAvailable(TCrc32Method method) {
    switch (method) {
    case TCrc32Method::Bytewise:
    case TCrc32Method::Slicing:
        return true;
#if TESSALOOM_CRC32_FOLDING
    case TCrc32Method::Clmul:
        // Fills the CPU data that __builtin_cpu_supports reads.
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    case TCrc32Method::Vpclmul:
        // The compiler's check includes the operating system saving the 512-bit registers.
        return Crc32MethodAvailable(TCrc32Method::Clmul) && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("vpclmulqdq");
#else
    case TCrc32Method::Clmul:
    case TCrc32Method::Vpclmul:
        return false;
#endif
    }
    return false;
}

std::uint32_t Crc32UpdateWith(TCrc32Method method, const void* block, std::size_t length,
                              std::uint32_t reg) {
    const TUpdateFunction update =
        Crc32MethodAvailable(method) ? FunctionFor(method) : Crc32UpdateSlicing;
    return update(static_cast<const unsigned char*>(block), length, reg);
}

TCrc32Method Crc32ActiveMethod() {
    static const TCrc32Method active = BestMethod();
    return active;
}

const char* Crc32MethodName(TCrc32Method method) {
    switch (method) {
    case TCrc32Method::Bytewise:
        return "bytewise";
    case TCrc32Method::Slicing:
        return "slicing-by-16";
    case TCrc32Method::Clmul:
        return "pclmulqdq";
    case TCrc32Method::Vpclmul:
        return "vpclmulqdq-avx512";
    }
    // Reached only for a value outside the enum.
    return "?";
}
