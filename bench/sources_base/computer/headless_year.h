// A whole game year of the legacy game in the headless host (no window) at speed 3 (16 time units a tick), on the
// galaxy map of a world the caller builds; the label carries the world hash at the end.
#pragma once

#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/placeholders/multipl.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/routines.h"
#include "tests/support/legacy_host.h"
#include "tests/support/world_hash.h"

#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>

template <typename Build>
void headless_year(benchmark::State& state, Build build) {
    for (auto _ : state) {
        Legacy_ResetAll();
        testsupport::LegacyHost host;
        host.recording = false;
        Placeholder_Recording = false;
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
        const bool reached = host.frames_until([&] { return Ido - start >= 18000; }, 100000, 50);
        char label[64];
        std::snprintf(label, sizeof label, "world hash %016" PRIx64 "%s", testsupport::WorldHash(),
                      reached ? "" : " (the year did not end)");
        state.SetLabel(label);
        state.counters["ticks"] = double(Ido2);
        host.terminate();
        Legacy_ResetAll();
    }
}
