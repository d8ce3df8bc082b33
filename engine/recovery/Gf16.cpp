#include "engine/recovery/Gf16.h"

#include "engine/recovery/Gf16Kernels.h"

#include <array>
#include <memory>

namespace gf16 {
namespace {
// exp[k] = 2^k, written out twice so that the sum of two logarithms needs no reduction.
struct LogTables {
    std::array<std::uint16_t, 2 * kGroupOrder> exp;
    std::array<std::uint32_t, 65536> log;
};

const LogTables& Tables() {
    // Built on first use (the language makes that thread-safe); 384 KiB is too much for a
    // constant in the binary.
    static const std::unique_ptr<const LogTables> tables = [] {
        auto built = std::make_unique<LogTables>();
        std::uint32_t value = 1;
        for (std::uint32_t k = 0; k < kGroupOrder; ++k) {
            built->exp[k] = static_cast<std::uint16_t>(value);
            built->exp[k + kGroupOrder] = static_cast<std::uint16_t>(value);
            built->log[value] = k;
            value <<= 1;
            if (value & 0x10000u)
                value ^= kPolynomial;
        }
        built->log[0] = 0; // never read: zero has no logarithm and is handled first
        return std::unique_ptr<const LogTables>(std::move(built));
    }();
    return *tables;
}

bool PortableSupported() {
    return true;
}

#if TESSALOOM_GF16_X86
// The compiler's checks include the operating system saving the wider registers.
bool Ssse3Supported() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}
bool Avx2Supported() {
    return Ssse3Supported() && __builtin_cpu_supports("avx2");
}
bool Avx512Supported() {
    return Avx2Supported() && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw");
}
bool GfniAvx2Supported() {
    return Avx2Supported() && __builtin_cpu_supports("gfni");
}
bool GfniAvx512Supported() {
    return Avx512Supported() && GfniAvx2Supported();
}
#endif

constexpr Kernel MakeKernel(const char* name, bool (*supported)(),
                            const kernels::TRegionFunctions& f) {
    return {name,           supported, f.multiplyAdd,        f.multiplyAddMany,
            f.preparedSize, f.prepare, f.multiplyAddPrepared};
}

// Slowest first: the last one this processor supports is the active one. Built on first use, as
// the functions come from other files.
std::span<const Kernel> AllKernels() {
    static const Kernel kernels[] = {
        MakeKernel("portable", PortableSupported, kernels::kPortable),
#if TESSALOOM_GF16_X86
        MakeKernel("ssse3", Ssse3Supported, kernels::kSsse3),
        MakeKernel("avx2", Avx2Supported, kernels::kAvx2),
        MakeKernel("avx512", Avx512Supported, kernels::kAvx512),
        MakeKernel("gfni-avx2", GfniAvx2Supported, kernels::kGfniAvx2),
        MakeKernel("gfni-avx512", GfniAvx512Supported, kernels::kGfniAvx512),
#endif
    };
    return kernels;
}

const Kernel& BestKernel() {
    const Kernel* best = &AllKernels()[0];
    for (const Kernel& kernel : AllKernels())
        if (kernel.supported())
            best = &kernel;
    return *best;
}
} // namespace

std::uint16_t Multiply(std::uint16_t a, std::uint16_t b) {
    if (a == 0 || b == 0)
        return 0;
    const LogTables& t = Tables();
    return t.exp[t.log[a] + t.log[b]];
}

std::uint16_t Divide(std::uint16_t a, std::uint16_t b) {
    if (a == 0 || b == 0)
        return 0;
    const LogTables& t = Tables();
    return t.exp[t.log[a] + kGroupOrder - t.log[b]];
}

std::uint16_t Power(std::uint16_t base, std::uint32_t exponent) {
    if (exponent == 0)
        return 1;
    if (base == 0)
        return 0;
    const LogTables& t = Tables();
    const std::uint64_t log = std::uint64_t(t.log[base]) * exponent % kGroupOrder;
    return t.exp[static_cast<std::size_t>(log)];
}

std::uint16_t Inverse(std::uint16_t a) {
    return Divide(1, a);
}

void MultiplyAdd(std::uint16_t factor, const void* src, void* dst, std::size_t bytes) {
    static const MultiplyAddFunction best = ActiveKernel().multiplyAdd;
    best(factor, src, dst, bytes);
}

void MultiplyAddMany(const std::uint16_t* factors, const void* const* srcs, std::size_t count,
                     void* dst, std::size_t bytes) {
    static const MultiplyAddManyFunction best = ActiveKernel().multiplyAddMany;
    best(factors, srcs, count, dst, bytes);
}

std::span<const Kernel> Kernels() {
    return AllKernels();
}

const Kernel& ActiveKernel() {
    static const Kernel& best = BestKernel();
    return best;
}
} // namespace gf16
