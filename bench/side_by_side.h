// Ours and a peer timed in the same benchmark: each iteration runs both, in alternating order, on the thread's
// CPU clock by default, so that the time the thread waits for a core of a busy machine counts for neither (a
// benchmark of waiting itself passes the wall clock). Each call (a repetition, or a trial run while the library
// sizes the iterations) starts with the side that did not start the call before, so that neither side always pays
// a cold start, also where a repetition is one iteration. The counters give each side's mean time and their ratio
// (ours / peer); run with --benchmark_repetitions and read the median of "ratio".
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

namespace benchsupport {

inline double thread_seconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double wall_seconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Whether the next call starts with ours; one for the process, as repetitions of a run follow one another.
inline bool side_by_side_ours_first_next = true;

template <class Ours, class Peer>
void side_by_side(benchmark::State& state, Ours&& ours, Peer&& peer, double (*clock)() = thread_seconds) {
    double ours_s = 0.0, peer_s = 0.0;
    bool ours_first = side_by_side_ours_first_next;
    side_by_side_ours_first_next = !ours_first;
    for (auto _ : state) {
        const double a = clock();
        if (ours_first) ours(); else peer();
        const double b = clock();
        if (ours_first) peer(); else ours();
        const double c = clock();
        const double first = b - a, second = c - b;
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
