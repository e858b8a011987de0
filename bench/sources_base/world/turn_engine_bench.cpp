// The turn engine: one turn step of a local game replaying 500 records of mixed kinds into every module, and
// writing one record into the own turn data.
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/research/research.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/legacy_world.h"

#include <benchmark/benchmark.h>

namespace {

// 500 records of the player's empire: fleet orders, planet settings, research starts and stops, chat lines and
// records no module takes, in turn.
void send_mixed(int planet, int fleet) {
    for (int i = 0; i < 100; ++i) {
        int32_t f = fleet, moving = 1, point = 0, p = planet, setting = 1 + i % 2, value = 0, invention = 20 + i % 5;
        float x = float(100 + i), y = float(200 + i);
        Multi_Send(MULTI_FLEET_ORDER, EN, 4, &f, 4, &moving, 4, &point, 4, &x, 4, &y, 0);
        Multi_Send(MULTI_PLANET_SETTING, EN, 4, &p, 4, &setting, 4, &value, 0);
        Multi_Send(i % 2 ? MULTI_RESEARCH_STOP : MULTI_RESEARCH_START, EN, 4, &invention, 0);
        Multi_Send(MULTI_CHAT, EN, 6, "hello", 0);
        Multi_Send(9, EN, 4, &invention, 0);
    }
}

// A fresh world for each step (outside the timing): the commands' effects pile up in the world from turn to turn
// (ticker lines, research queues), which would measure the world's growth rather than the step.
void BM_TurnStepReplaying500Records(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Legacy_ResetAll();
        testsupport::build_legacy_world(60, 18);
        testsupport::install_fixture_designs(18);
        EN = 1;
        PlayerKi[1] = 1;
        const int fleet = FlottaNew("Bench", 1, 0, 100.0f, 100.0f, 0.0f);
        SingleStartGame();
        send_mixed(1, fleet);
        state.ResumeTiming();
        MultiSendPackets();
    }
    state.counters["records"] = 500;
    Legacy_ResetAll();
}
BENCHMARK(BM_TurnStepReplaying500Records)->Unit(benchmark::kMicrosecond);

void BM_EncodeOneRecord(benchmark::State& state) {
    Legacy_ResetAll();
    GameStarted = true;
    int32_t f = 3, moving = 1, point = 0;
    float x = 1.0f, y = 2.0f;
    int n = 0;
    for (auto _ : state) {
        Multi_Send(21, 1, 4, &f, 4, &moving, 4, &point, 4, &x, 4, &y, 0);
        // The own data is handed over every turn; keep it at a turn's size.
        if (++n == 100) {
            n = 0;
            new_data.Clear();
        }
    }
    Legacy_ResetAll();
}
BENCHMARK(BM_EncodeOneRecord);

} // namespace
