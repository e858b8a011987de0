// The legacy scheduler on a test-built world of 200 planets and 18 empires, headless and with no screen drawn:
// one game tick (with its five sub-ticks), one game day, and one frame of the headless host that runs a tick
// (the lock-step hand-over included). The planet economy, the strategic tick and the computer players are the real
// ones; the modules of later issues are stand-ins.
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/fake_clock.h"
#include "tests/support/legacy_host.h"
#include "tests/support/legacy_world.h"

#include <benchmark/benchmark.h>

namespace {

// A started game on the galaxy map, its clocks just past a tick boundary.
void prepare_world(testsupport::FakeClock& clock) {
    Legacy_ResetAll();
    testsupport::build_legacy_world(200, 18);
    AktKep = 2;
    clock.set(100000);
    OldIdo = OldIdo2 = 100000;
    clock.advance(1);
}

void BM_GameTick(benchmark::State& state) {
    testsupport::FakeClock clock;
    prepare_world(clock);
    for (auto _ : state) {
        clock.advance(50);
        FRISSITES();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["days"] = double(Ido2) / 50;
    Legacy_ResetAll();
}
BENCHMARK(BM_GameTick);

// One game day at speed 1: 50 game ticks, the daily passes included.
void BM_GameDay(benchmark::State& state) {
    testsupport::FakeClock clock;
    prepare_world(clock);
    for (auto _ : state) {
        for (int tick = 0; tick < 50; ++tick) {
            clock.advance(50);
            FRISSITES();
        }
    }
    state.SetItemsProcessed(state.iterations() * 50);
    Legacy_ResetAll();
}
BENCHMARK(BM_GameDay)->Unit(benchmark::kMicrosecond);

// One frame of the headless host running one game tick: the main loop's frame pump on the legacy thread and the
// two hand-overs of the frame.
void BM_HostFrameWithTick(benchmark::State& state) {
    Legacy_ResetAll();
    testsupport::LegacyHost host;
    host.recording = false;
    if (host.init() != 1) {
        state.SkipWithError("start-up failed");
        return;
    }
    testsupport::build_legacy_world(200, 18);
    // The galaxy map's scene shows every planet by its surface.
    for (int p = 1; p <= 200; ++p) Bolygok[p].pFelszin = uint8_t(p % 8 + 1);
    AktKepKell = 2;
    host.frame(1);
    for (auto _ : state) host.frame(50);
    state.SetItemsProcessed(state.iterations());
    host.terminate();
    Legacy_ResetAll();
}
BENCHMARK(BM_HostFrameWithTick);

} // namespace
