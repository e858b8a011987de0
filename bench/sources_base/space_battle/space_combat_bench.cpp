// The space battle's combat without graphics: two sides of 100 ships each (59 records a side, the slot's limit,
// 41 of them stacks of two) in two lines across the middle of the grid, every record with lasers and torpedoes and
// both sides led by the computer tactics. BM_BattleTick times one tick of the engaged battle (ships tough enough
// that none dies while it is timed); BM_WholeBattle fights a battle of that size to its end and reports its ticks.
#include "bench/goal.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/space_battle.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int RECORDS = 59;

SpwC& battle(int hp) {
    Legacy_ResetAll();
    RandomInit(99);
    SpwC& s = testsupport::combat_slot();
    for (int side = 1; side <= 2; ++side) {
        for (int k = 0; k < RECORDS; ++k) {
            const int i = testsupport::armed_ship(s, side, {4 + 2 * k, side == 1 ? 52 : 76, 3 + k % 4, 0}, 0, 2);
            urhajotipus& h = s.urhajok[i];
            s.fegyverhozzaad(&h, 13, 1, 0);
            const int members = k < 41 ? 2 : 1;
            std::free(h.hajok);
            h.hajok = static_cast<int32_t*>(std::calloc(size_t(members), sizeof(int32_t)));
            h.darab = members;
            h.hp = hp * members;
        }
        s.oldalak[side].gepi = true;
    }
    s.resztvevobirodalmakujraszamol();
    return s;
}

void BM_BattleTick(benchmark::State& state) {
    SpwC& s = battle(1000000);
    // Into the fight first: the groups formed, the first volleys in the air.
    for (int t = 0; t < 1500; ++t) s.SpaceWarFrissit();
    for (auto _ : state) {
        s.SpaceWarFrissit();
        benchmark::DoNotOptimize(s.lepesSzamlalo);
    }
    int shots = 0;
    for (const lovedekpool& pool : s.lovedekPoolok)
        for (int j = 0; pool.lovedekek && j < pool.darab; ++j) shots += pool.lovedekek[j].lovo != nullptr;
    int alive = 0, attacking = 0;
    for (int i = 0; i < s.shipSlots(); ++i) {
        alive += s.urhajok[i].hasznalt;
        attacking += s.urhajok[i].hasznalt && s.urhajok[i].mitamadja != -1;
    }
    state.counters["shots_in_flight"] = shots;
    state.counters["records"] = alive;
    state.counters["firing"] = attacking;
    Legacy_ResetAll();
}
BENCHMARK(BM_BattleTick)->Unit(benchmark::kMicrosecond);
QTV_BENCH_GOAL("BM_BattleTick", "cpu_time", at_most, 1, "ms", "battle tick, 2 x 100 ships");

void BM_WholeBattle(benchmark::State& state) {
    int ticks = 0, winner = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SpwC& s = battle(300);
        state.ResumeTiming();
        while (!s.battleOver && s.lepesSzamlalo < 200000) s.SpaceWarFrissit();
        ticks = s.lepesSzamlalo;
        winner = s.gyoztes;
    }
    state.counters["ticks"] = ticks;
    state.counters["winner"] = winner;
    Legacy_ResetAll();
}
BENCHMARK(BM_WholeBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
