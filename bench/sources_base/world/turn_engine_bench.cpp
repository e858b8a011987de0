// The turn engine: one turn step of a local game replaying 500 records of mixed kinds into every module; the same
// 500 records as a network turn of five players at the host, the clients' shares checked as they arrive against
// the same shares taken unchecked; and writing one record into the own turn data.
#include "bench/goal.h"
#include "bench/side_by_side.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/research/research.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/legacy_world.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// 500 records of the player's empire (100 rounds) or of the given empire: fleet orders, planet settings, research
// starts and stops, chat lines and records no module takes, in turn.
void send_mixed(int planet, int fleet, int rounds = 100, int empire = EN) {
    for (int i = 0; i < rounds; ++i) {
        int32_t f = fleet, moving = 1, point = 0, p = planet, setting = 1 + i % 2, value = 0, invention = 20 + i % 5;
        float x = float(100 + i), y = float(200 + i);
        Multi_Send(MULTI_FLEET_ORDER, empire, 4, &f, 4, &moving, 4, &point, 4, &x, 4, &y, 0);
        Multi_Send(MULTI_PLANET_SETTING, empire, 4, &p, 4, &setting, 4, &value, 0);
        Multi_Send(i % 2 ? MULTI_RESEARCH_STOP : MULTI_RESEARCH_START, empire, 4, &invention, 0);
        Multi_Send(MULTI_CHAT, empire, 6, "hello", 0);
        Multi_Send(9, empire, 4, &invention, 0);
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

// The host of a network game of five players (empire 1 the host's, 2 to 5 on links 1 to 4), each with a fleet and
// a planet of its own, at turn 20; the clients' 100 records each (20 rounds) as the turn packets they send, the host's own in
// its turn data.
constexpr int NET_PLAYERS = 5, NET_TURN = 20;
std::vector<std::vector<uint8_t>> network_turn() {
    Legacy_ResetAll();
    testsupport::build_legacy_world(60, 18);
    testsupport::install_fixture_designs(18);
    EN = 1;
    ProgramPlayers = 8;
    for (int e = 1; e <= NET_PLAYERS; ++e) {
        PlayerKi[e] = 1;
        PlayerHanyasKliens[e] = int16_t(e - 1);
    }
    SuperVisor = true;
    ServerBirodalom = 1;
    MultiStartGame(false);
    Multi_ido = last_ok = NET_TURN;
    for (int e = 0; e <= 8; ++e) datarecv_lasts[e] = datarecv_sents[e] = NET_TURN - 1;
    std::vector<std::vector<uint8_t>> packets;
    for (int e = NET_PLAYERS; e >= 1; --e) {
        int planet = 1;
        for (int p = 1; p <= HanyBolygo; ++p)
            if (Bolygok[p].pTulaj == e) planet = p;
        const int fleet = FlottaNew("Bench", e, 0, 100.0f, 100.0f, 0.0f);
        send_mixed(planet, fleet, 20, e);
        if (e == 1) break;
        // A turn packet: type, body length and sender, then the turn and the records.
        const std::vector<uint8_t>& records = new_data.current.data;
        std::vector<uint8_t> packet(10);
        const uint16_t head[3] = {uint16_t(MULTI_PACKET_TURN), uint16_t(4 + records.size()), uint16_t(e)};
        const int32_t turn = NET_TURN;
        std::memcpy(packet.data(), head, 6);
        std::memcpy(packet.data() + 6, &turn, 4);
        packet.insert(packet.end(), records.begin(), records.end());
        packets.push_back(std::move(packet));
        new_data.Clear();
    }
    return packets;
}

// The host's step of that turn: each client's packet arrives and is filed, the host's own data is filed, and the
// turn of 500 records replays. Checked, a packet takes the road of a received one (its sender taken from the
// link, its share checked record by record before it is filed); unchecked, the same records are filed as they are.
void network_step(const std::vector<std::vector<uint8_t>>& packets, bool checked) {
    for (size_t i = 0; i < packets.size(); ++i) {
        const std::vector<uint8_t>& p = packets[i];
        const int empire = NET_PLAYERS - int(i);
        if (checked) Multi_ReceivePacket(empire - 1, p.data(), p.size());
        else Multi_ReceiveGameData(MultiGameData(empire, p.size() - 10, p.data() + 10), NET_TURN);
    }
    new_data.HandOver(MULTI_SAJAT_KORLAT);
    Multi_ReceiveGameData(new_data.duplication, NET_TURN);
    MultiSendPackets();
}

// Both sides in each iteration, in turns first, each on a fresh world (outside the timing); "ratio" is the checked
// step's time over the unchecked one's.
void BM_NetworkTurnStepReplaying500RecordsCheckedAgainstUnchecked(benchmark::State& state) {
    double checked_s = 0, unchecked_s = 0;
    bool checked_first = benchsupport::side_by_side_ours_first_next;
    benchsupport::side_by_side_ours_first_next = !checked_first;
    for (auto _ : state) {
        double took = 0;
        for (const bool checked : {checked_first, !checked_first}) {
            const std::vector<std::vector<uint8_t>> packets = network_turn();
            const double a = benchsupport::thread_seconds();
            network_step(packets, checked);
            const double b = benchsupport::thread_seconds();
            if (Multi_ido != NET_TURN + 1 || datarecv_ido != NET_TURN) state.SkipWithError("the turn did not replay");
            (checked ? checked_s : unchecked_s) += b - a;
            took += b - a;
        }
        checked_first = !checked_first;
        state.SetIterationTime(took);
    }
    const double n = double(state.iterations());
    state.counters["checked_us"] = checked_s / n * 1e6;
    state.counters["unchecked_us"] = unchecked_s / n * 1e6;
    state.counters["ratio"] = unchecked_s > 0 ? checked_s / unchecked_s : 0;
    state.counters["records"] = 500;
    Legacy_ResetAll();
}
BENCHMARK(BM_NetworkTurnStepReplaying500RecordsCheckedAgainstUnchecked)->UseManualTime()->Unit(benchmark::kMicrosecond);
QTV_BENCH_GOAL("BM_NetworkTurnStepReplaying500RecordsCheckedAgainstUnchecked", "ratio", at_most, 1.10, "x",
               "the host's checks of the clients' shares add at most 10 % to the step replaying 500 records");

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
