// Two peers over our relay server on the loopback address: turn-sized messages a second between two bare peers,
// the time one message takes from the game's relay client to a peer (its network thread moves messages every
// 5 ms), the time a request of the relay client takes to be answered (out through its network thread, in through
// it and its update), the relay's processor time while 50 connected peers idle, and the wall time of a network game
// of two peers in two processes playing 60 days (the soak test's game).
#include "bench/goal.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/lockstep_soak.h"
#include "tests/support/relay_process.h"

#include "kxlib/Game/game.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string turn_body(std::string(400, 'Q')); // the base64 of a 300-byte turn packet

void BM_RelayPeerToPeer(benchmark::State& state) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, 60000);
    testsupport::RelayPeer a(relay.port()), b(relay.port());
    const std::string message = "cmd:send,fp:105200,tc:" + std::to_string(b.id()) + ",tp:5200|" + turn_body;
    std::string got;
    for (auto _ : state) {
        a.send(message);
        if (!b.receive(got)) state.SkipWithError("a message was lost");
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RelayPeerToPeer)->Unit(benchmark::kMicrosecond)->UseRealTime();
QTV_BENCH_GOAL("BM_RelayPeerToPeer/real_time", "items_per_second", at_least, 2000, "msg/s",
               "turn packets a second from one peer to another through the relay");

void BM_ClientTickLatency(benchmark::State& state) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, 60000);
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = relay.port();
    testsupport::RelayPeer peer(relay.port());
    if (!qtvserver_init(false)) {
        state.SkipWithError("no relay link");
        return;
    }
    std::string got;
    const std::vector<uint8_t> packet(300, 7);
    for (auto _ : state) {
        qtvserver::instance->sendto(105200, peer.id(), 5200, packet.data(), int(packet.size()));
        if (!peer.receive(got)) state.SkipWithError("a message was lost");
    }
    game::unregisterScreen(string_hash_t("serverrefresh"));
}
BENCHMARK(BM_ClientTickLatency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
QTV_BENCH_GOAL("BM_ClientTickLatency/iterations:20/real_time", "real_time", at_most, 100, "ms",
               "time from the game's send to the peer (the network thread's period bounds it)");

void BM_ClientRoundTrip(benchmark::State& state) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, 60000);
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = relay.port();
    if (!qtvserver_init(false)) {
        state.SkipWithError("no relay link");
        return;
    }
    for (auto _ : state) {
        // A connect to nobody: the relay refuses it at once.
        qtvserver::instance->send("cmd:connect,fp:1,tc:999,tp:1");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (qtvserver::instance->ackstate == 1 && std::chrono::steady_clock::now() < until) {
            qtvserver_update();
            if (qtvserver::instance->ackstate == 1) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (qtvserver::instance->ackstate != 3) {
            state.SkipWithError("a request was not answered");
            break;
        }
    }
    game::unregisterScreen(string_hash_t("serverrefresh"));
}
BENCHMARK(BM_ClientRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
QTV_BENCH_GOAL("BM_ClientRoundTrip/iterations:20/real_time", "real_time", at_most, 50, "ms",
               "time from the relay client's request to its answer taken in (the game's lock-step needs a few a turn)");

double process_cpu_seconds(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    unsigned long utime = 0, stime = 0;
    // Fields 14 and 15 after the command in parentheses.
    const int n = std::fscanf(f, "%*d %*s %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
    std::fclose(f);
    return n == 2 ? double(utime + stime) / double(sysconf(_SC_CLK_TCK)) : 0;
}

void BM_RelayIdleWith50Peers(benchmark::State& state) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, 10000);
    std::vector<std::unique_ptr<testsupport::RelayPeer>> peers;
    for (int i = 0; i < 50; ++i) peers.push_back(std::make_unique<testsupport::RelayPeer>(relay.port()));
    double percent = 0;
    for (auto _ : state) {
        const double before = process_cpu_seconds(relay.pid());
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        percent = 100.0 * (process_cpu_seconds(relay.pid()) - before) / wall;
    }
    state.counters["cpu_percent"] = percent;
}
BENCHMARK(BM_RelayIdleWith50Peers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
QTV_BENCH_GOAL("BM_RelayIdleWith50Peers/iterations:1/real_time", "cpu_percent", at_most, 5, "%",
               "the relay's share of one core while 50 connected peers idle");

void BM_TwoProcessSoak(benchmark::State& state) {
    testsupport::soak_options_t options;
    options.ticks = 210;
    for (auto _ : state) {
        const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        if (run.host.text("hash") != run.client.text("hash") || run.host.number("desync") != 0) {
            state.SkipWithError("the peers' worlds differ");
            return;
        }
        state.counters["game_days"] = run.host.number("days");
        state.counters["turns"] = run.host.number("replays");
        state.counters["turns_per_second"] = run.host.number("replays") / run.seconds;
    }
}
BENCHMARK(BM_TwoProcessSoak)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
QTV_BENCH_GOAL("BM_TwoProcessSoak/iterations:1/real_time", "real_time", at_most, 60, "s",
               "two peers in two processes play 60 game days through the relay, 0 desyncs");

} // namespace
