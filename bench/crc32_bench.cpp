// CRC-32 throughput of Crc32Update and each of its paths, beside zlib's crc32 and (when built
// with it) ISA-L's crc32_gzip_refl. Every contender is checked against the byte-at-a-time table
// method before it is timed. Run by hand: build/bench/crc32_bench

#include "bench/BenchTiming.h"
#include "engine/checksum/Crc32.h"

#include <zlib.h>
#ifdef TESSALOOM_BENCH_WITH_ISAL
#include <isa-l/crc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
using TUpdate = std::uint32_t (*)(const unsigned char*, std::size_t, std::uint32_t);

struct TContender {
    std::string name;
    TUpdate update; // register in, register out: no preset, no final inversion
};

template <TCrc32Method method>
std::uint32_t UpdateWith(const unsigned char* p, std::size_t length, std::uint32_t reg) {
    return Crc32UpdateWith(method, p, length, reg);
}

// zlib and ISA-L preset and invert themselves; inverting around them gives the bare register.
std::uint32_t UpdateZlib(const unsigned char* p, std::size_t length, std::uint32_t reg) {
    return ~static_cast<std::uint32_t>(crc32(~reg, p, static_cast<uInt>(length)));
}

#ifdef TESSALOOM_BENCH_WITH_ISAL
std::uint32_t UpdateIsal(const unsigned char* p, std::size_t length, std::uint32_t reg) {
    return ~crc32_gzip_refl(~reg, const_cast<unsigned char*>(p), length);
}
#endif

std::vector<TContender> Contenders() {
    std::vector<TContender> contenders;
    contenders.push_back({std::string("Crc32Update (") + Crc32MethodName(Crc32ActiveMethod()) + ")",
                          [](const unsigned char* p, std::size_t length, std::uint32_t reg) {
                              return Crc32Update(p, length, reg);
                          }});
    const std::pair<TCrc32Method, TUpdate> paths[] = {
        {TCrc32Method::Bytewise, UpdateWith<TCrc32Method::Bytewise>},
        {TCrc32Method::Slicing, UpdateWith<TCrc32Method::Slicing>},
        {TCrc32Method::Clmul, UpdateWith<TCrc32Method::Clmul>},
        {TCrc32Method::Vpclmul, UpdateWith<TCrc32Method::Vpclmul>},
    };
    for (const auto& [method, update] : paths)
        if (Crc32MethodAvailable(method))
            contenders.push_back({std::string("  ") + Crc32MethodName(method), update});
    contenders.push_back({"zlib crc32", UpdateZlib});
#ifdef TESSALOOM_BENCH_WITH_ISAL
    contenders.push_back({"ISA-L crc32_gzip_refl", UpdateIsal});
#endif
    return contenders;
}

// Bytes per second of `update` over `length` bytes, best of 15 runs of 40 ms. Calls chain the
// register, as a running CRC does.
double Throughput(TUpdate update, const unsigned char* data, std::size_t length,
                  std::uint32_t& sink) {
    std::uint32_t reg = sink;
    const double best = BestThroughput([&] { reg = update(data, length, reg); }, length,
                                       std::chrono::milliseconds(40), 15);
    sink ^= reg;
    return best;
}
} // namespace

int main() {
    const std::size_t sizes[] = {4 * 1024, 64 * 1024, 1024 * 1024};
    const char* sizeNames[] = {"4 KiB", "64 KiB", "1 MiB"};
    constexpr std::size_t kSizes = std::size(sizes);
    constexpr std::size_t kAlignment = 64;

    // One 64-byte aligned buffer for every size, filled with random bytes.
    const std::size_t largest = sizes[kSizes - 1];
    std::unique_ptr<unsigned char, decltype(&std::free)> buffer(
        static_cast<unsigned char*>(std::aligned_alloc(kAlignment, largest)), &std::free);
    std::mt19937 random(2024);
    for (std::size_t i = 0; i < largest; ++i)
        buffer.get()[i] = static_cast<unsigned char>(random());

    const std::vector<TContender> contenders = Contenders();
    for (const TContender& contender : contenders)
        for (std::size_t length : {std::size_t(0), std::size_t(1000), largest - 3}) {
            const auto reg = static_cast<std::uint32_t>(random());
            if (contender.update(buffer.get() + 3, length, reg) !=
                Crc32UpdateBytewise(buffer.get() + 3, length, reg)) {
                std::fprintf(stderr, "%s gives a wrong CRC for %zu bytes\n", contender.name.c_str(),
                             length);
                return 1;
            }
        }

    std::printf("CRC-32 throughput in GB/s (10^9 bytes/s), best of 15 runs, 64-byte aligned\n");
    std::printf("Processor: %s\n\n", CpuModel().c_str());
    std::printf("%-34s", "");
    for (const char* name : sizeNames)
        std::printf("%10s", name);
    std::printf("\n");

    std::uint32_t sink = 0;
    std::vector<std::vector<double>> rates;
    for (const TContender& contender : contenders) {
        std::printf("%-34s", contender.name.c_str());
        std::vector<double>& row = rates.emplace_back();
        for (std::size_t size : sizes) {
            row.push_back(Throughput(contender.update, buffer.get(), size, sink) / 1e9);
            std::printf("%10.2f", row.back());
            std::fflush(stdout);
        }
        std::printf("\n");
    }

    std::printf("\n");
    const std::vector<double>& ours = rates.front();
    for (std::size_t c = 1; c < contenders.size(); ++c) {
        const std::string& name = contenders[c].name;
        if (name.rfind("  ", 0) == 0)
            continue; // our own paths
        std::printf("%-34s", ("Crc32Update / " + name.substr(0, name.find(' '))).c_str());
        for (std::size_t s = 0; s < kSizes; ++s)
            std::printf("%9.2fx", ours[s] / rates[c][s]);
        std::printf("\n");
    }
    // Printing the chained register keeps the compiler from dropping any of the work.
    std::printf("\n(check value %08x)\n", static_cast<unsigned>(sink));
    return 0;
}
