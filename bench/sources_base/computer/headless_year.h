// A whole game year of the legacy game in the headless host (no window) at speed 3 (16 time units a tick), on the
// galaxy map of a world the caller builds; the label carries the world hash at the end. Each frame advances the clock
// by the benchmark's argument in milliseconds: 50 draws a frame for every game tick, 500 (the scheduler's catch-up
// limit) runs up to ten ticks a frame, and so how many galaxy-map frames are drawn and handed over, which a run
// without a window does not need. The run ends with the frame that completes the year, so 500 ms frames run a few
// ticks past it (18,005 against 18,000) and leave another world hash; stopped at an equal tick count, both leave
// the same world. wall_per_cpu is the wall time of the run over the CPU time of the whole process (both threads)
// meanwhile: what waits and hand-overs add.
#pragma once

#include "sources_base/network/multi_link.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "tests/support/legacy_host.h"
#include "tests/support/world_hash.h"

#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>
#include <ctime>

inline double headless_year_seconds(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// files, when given, writes what the world needs into the host's folder before the start-up.
template <typename Build>
void headless_year(benchmark::State& state, Build build, void (*files)(testsupport::LegacyHost&) = nullptr) {
    double wall = 0.0, cpu = 0.0;
    for (auto _ : state) {
        const double wall0 = headless_year_seconds(CLOCK_MONOTONIC);
        const double cpu0 = headless_year_seconds(CLOCK_PROCESS_CPUTIME_ID);
        Legacy_ResetAll();
        testsupport::LegacyHost host;
        host.recording = false;
        if (files) files(host);
        if (host.init() != 1) {
            state.SkipWithError("start-up failed");
            return;
        }
        build();
        // As a new game starts: the local game's turns run, and with them the date.
        SingleStartGame();
        SetIdoSpeed(3, false);
        AktKepKell = 2;
        const int32_t start = Ido;
        const bool reached =
            host.frames_until([&] { return Ido - start >= 18000; }, 100000, uint32_t(state.range(0)));
        char label[64];
        std::snprintf(label, sizeof label, "world hash %016" PRIx64 "%s", testsupport::WorldHash(),
                      reached ? "" : " (the year did not end)");
        state.SetLabel(label);
        state.counters["ticks"] = double(Ido2);
        state.counters["frames"] = double(host.frame_count());
        host.terminate();
        Legacy_ResetAll();
        wall += headless_year_seconds(CLOCK_MONOTONIC) - wall0;
        cpu += headless_year_seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    }
    state.counters["process_cpu_s"] = cpu / double(state.iterations());
    state.counters["wall_per_cpu"] = cpu > 0.0 ? wall / cpu : 0.0;
}
