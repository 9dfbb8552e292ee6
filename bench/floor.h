#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

// A floor measured in the same run as the figure it bounds: the fastest of `runs`
// calls of `work`, in seconds.
template <typename Work>
double FastestSeconds(Work work, int runs = 20)
{
    double fastest = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        fastest = std::min(fastest, took.count());
    }
    return fastest;
}

// Puts the floor beside the benchmark's own time per iteration: "floor_ms" and
// "x_floor", the figure divided by the floor. Call after the timing loop.
inline void ReportAgainstFloor(benchmark::State &state, double floorSeconds, double figureSeconds)
{
    state.counters["floor_ms"] = floorSeconds * 1e3;
    state.counters["x_floor"] = floorSeconds > 0 ? figureSeconds / floorSeconds : 0;
}
