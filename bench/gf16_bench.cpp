// GF(2^16) multiply-add throughput of every kernel this processor runs: one source into a
// destination, the same sources one MultiplyAdd at a time, and MultiplyAddMany over them in one
// pass. Every kernel is checked against the portable one before it is timed. Figures are bytes
// of source multiplied per second. Run by hand: build/bench/gf16_bench

#include "bench/BenchTiming.h"
#include "engine/recovery/Gf16.h"
#include "engine/recovery/Gf16Matrix.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr std::size_t kSources = 16;

// Source bytes per second of `work`, which multiplies `bytes` source bytes per call: the best
// of many short runs. Short, so that some of them fit between two preemptions on a shared
// machine; long enough to swamp the clock's resolution.
template <class Work> double Throughput(Work work, std::size_t bytes) {
    return BestThroughput(work, bytes, std::chrono::microseconds(1500), 300);
}

// Whether `kernel` gives the portable kernel's bytes for both functions on `bytes` bytes.
bool AgreesWithPortable(const gf16::Kernel& kernel, const std::vector<const void*>& srcs,
                        const std::vector<std::uint16_t>& factors, std::size_t bytes) {
    const gf16::Kernel& portable = gf16::Kernels()[0];
    std::vector<unsigned char> expected(bytes, 0x5A), single(bytes, 0x5A), many(bytes, 0x5A);
    for (std::size_t j = 0; j < srcs.size(); ++j) {
        portable.multiplyAdd(factors[j], srcs[j], expected.data(), bytes);
        kernel.multiplyAdd(factors[j], srcs[j], single.data(), bytes);
    }
    kernel.multiplyAddMany(factors.data(), srcs.data(), srcs.size(), many.data(), bytes);
    return single == expected && many == expected;
}
} // namespace

int main() {
    const std::size_t sizes[] = {2 * 1024, 16 * 1024, 64 * 1024, 1024 * 1024};
    const std::size_t largest = sizes[std::size(sizes) - 1];

    std::mt19937 random(2024);
    std::vector<std::vector<unsigned char>> sources(kSources, std::vector<unsigned char>(largest));
    for (auto& source : sources)
        for (auto& byte : source)
            byte = static_cast<unsigned char>(random());
    std::vector<const void*> srcs;
    std::vector<std::uint16_t> factors;
    for (const auto& source : sources) {
        srcs.push_back(source.data());
        factors.push_back(static_cast<std::uint16_t>(random() | 0x8000u));
    }
    std::vector<unsigned char> dst(largest);

    std::printf(
        "GF(2^16) multiply-add in GB/s (10^9 source bytes/s), best of 300 runs, one thread\n");
    std::printf("Processor: %s; MultiplyAdd and MultiplyAddMany use %s\n\n", CpuModel().c_str(),
                gf16::ActiveKernel().name);
    std::printf("%-13s %8s %-6s %12s %12s %12s %9s\n", "kernel", "region", "", "MultiplyAdd",
                "16 x single", "Many of 16", "Many gain");
    for (const gf16::Kernel& kernel : gf16::Kernels()) {
        if (!kernel.supported()) {
            std::printf("%-13s not run: this processor lacks its instructions\n", kernel.name);
            continue;
        }
        if (!AgreesWithPortable(kernel, srcs, factors, 4098)) {
            std::fprintf(stderr, "%s disagrees with the portable kernel\n", kernel.name);
            return 1;
        }
        for (std::size_t bytes : sizes) {
            const double single = Throughput(
                [&] { kernel.multiplyAdd(factors[0], srcs[0], dst.data(), bytes); }, bytes);
            const double repeated = Throughput(
                [&] {
                    for (std::size_t j = 0; j < kSources; ++j)
                        kernel.multiplyAdd(factors[j], srcs[j], dst.data(), bytes);
                },
                kSources * bytes);
            const double many = Throughput(
                [&] {
                    kernel.multiplyAddMany(factors.data(), srcs.data(), kSources, dst.data(),
                                           bytes);
                },
                kSources * bytes);
            std::printf("%-13s %5zu KiB %-6s %12.2f %12.2f %12.2f %8.2fx\n", kernel.name,
                        bytes / 1024, "", single / 1e9, repeated / 1e9, many / 1e9,
                        many / repeated);
            std::fflush(stdout);
        }
    }

    // Making recovery data for 1 GiB in 1 MiB slices with 10 % recovery is 1024 inputs times 103
    // outputs; here with 32 KiB regions, so the inputs (32 MiB) come from memory as they would.
    constexpr std::size_t kColumns = 1024, kRows = 103, kRegion = 32 * 1024;
    std::vector<unsigned char> inputs(kColumns * kRegion), outputs(kRows * kRegion);
    for (auto& byte : inputs)
        byte = static_cast<unsigned char>(random());
    std::vector<const void*> in;
    std::vector<void*> out;
    for (std::size_t c = 0; c < kColumns; ++c)
        in.push_back(inputs.data() + c * kRegion);
    for (std::size_t r = 0; r < kRows; ++r)
        out.push_back(outputs.data() + r * kRegion);
    std::vector<std::uint16_t> matrix(kRows * kColumns);
    for (auto& factor : matrix)
        factor = static_cast<std::uint16_t>(random() | 1u);
    const double work = double(kRows * kColumns * kRegion);
    std::printf("\nMultiplyAddMatrix, %zu inputs x %zu outputs of %zu KiB, best of 5:\n", kColumns,
                kRows, kRegion / 1024);
    // A shared machine preempts runs this long, so processor time is the measure that holds;
    // the wall-clock figure is what a quiet machine would show only when the two agree.
    std::printf("  %-10s %18s %18s\n", "", "per processor", "wall clock");
    for (unsigned threads : {1u, std::max(1u, std::thread::hardware_concurrency())}) {
        double bestCpu = 0, bestWall = 0;
        for (int run = 0; run < 5; ++run) {
            timespec cpuStart{}, cpuEnd{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
            const auto start = std::chrono::steady_clock::now();
            gf16::MultiplyAddMatrix(matrix.data(), kRows, kColumns, in.data(), out.data(), kRegion,
                                    threads);
            const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
            const double cpu = double(cpuEnd.tv_sec - cpuStart.tv_sec) +
                               double(cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e9;
            bestCpu = std::max(bestCpu, work / cpu);
            bestWall = std::max(bestWall, work / wall.count());
        }
        std::printf("  %u thread%s %12.2f GB/s %13.2f GB/s\n", threads,
                    threads == 1 ? ": " : "s:", bestCpu / 1e9, bestWall / 1e9);
    }
    std::printf("  (1024 x 103 slices of 1 MiB are %.0f GB of this work)\n", work * 32 / 1e9);

    // Printing a byte of the result keeps the compiler from dropping any of the work.
    std::printf("\n(check value %02x %02x)\n", dst[random() % largest],
                outputs[random() % outputs.size()]);
    return 0;
}
