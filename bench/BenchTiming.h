#pragma once

// What the throughput benchmarks share: timing a piece of work at its best, and naming the
// processor the figures belong to.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <string>

// Bytes per second of `work`, which handles `bytes` bytes per call: the best of `runs` timed
// runs, each made of as many calls as last `runTime`.
template <class Work>
double BestThroughput(Work&& work, std::size_t bytes, std::chrono::nanoseconds runTime, int runs) {
    using Clock = std::chrono::steady_clock;
    std::size_t calls = 1;
    // Grow the call count until one run lasts runTime; this also warms caches and clocks.
    for (;;) {
        const auto start = Clock::now();
        for (std::size_t i = 0; i < calls; ++i)
            work();
        if (Clock::now() - start >= runTime)
            break;
        calls *= 2;
    }
    double best = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        for (std::size_t i = 0; i < calls; ++i)
            work();
        const std::chrono::duration<double> seconds = Clock::now() - start;
        best = std::max(best, static_cast<double>(calls * bytes) / seconds.count());
    }
    return best;
}

inline std::string CpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    return "unknown processor";
}
