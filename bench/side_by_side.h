// Ours and a peer timed in the same benchmark: each iteration runs both, in alternating order, so a busy
// machine slows both alike. The counters give each side's mean time and their ratio (ours / peer); run with
// --benchmark_repetitions and read the median of "ratio".
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace benchsupport {

template <class Ours, class Peer>
void side_by_side(benchmark::State& state, Ours&& ours, Peer&& peer) {
    using clock = std::chrono::steady_clock;
    double ours_s = 0.0, peer_s = 0.0;
    bool ours_first = true;
    for (auto _ : state) {
        const auto a = clock::now();
        if (ours_first) ours(); else peer();
        const auto b = clock::now();
        if (ours_first) peer(); else ours();
        const auto c = clock::now();
        const double first = std::chrono::duration<double>(b - a).count();
        const double second = std::chrono::duration<double>(c - b).count();
        ours_s += ours_first ? first : second;
        peer_s += ours_first ? second : first;
        ours_first = !ours_first;
        state.SetIterationTime(first + second);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours_s / n * 1e3;
    state.counters["peer_ms"] = peer_s / n * 1e3;
    state.counters["ratio"] = peer_s > 0.0 ? ours_s / peer_s : 0.0;
}

} // namespace benchsupport
