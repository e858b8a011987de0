// Two peers over our relay server on the loopback address: turn-sized messages a second between two bare peers,
// the time one message takes from the game's relay client to a peer (its network thread moves messages every
// 5 ms), the time a request of the relay client takes to be answered (out through its network thread, in through
// it and its update), the relay's processor time while 50 connected peers idle, and the wall time of a network game
// of two peers in two processes playing 60 days (the soak test's game), and that game again beside a client that
// floods both players' game ports through the relay at the rate loopback takes, with 6-byte and with 1 MB
// messages: nobody honest is dropped, the worlds stay one, the relay's memory stays bounded, and the game takes at
// most half as long again as the same game played just before without the flood; and a game whose host is away
// under a stranger's questions, whose date never stands still for them; and what signing and checking the turns
// costs the host and a client of eight players at the fastest speed.
#include "bench/goal.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl.h"
#include "tests/support/lockstep_peers.h"
#include "tests/support/lockstep_soak.h"
#include "tests/support/relay_process.h"
#include "tests/support/relay_stranger.h"

#include "kxlib/Game/game.h"
#include "kxlib/Tools/StringEncoder.h"

#include <benchmark/benchmark.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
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
    // From two addresses: the relay takes no more than 32 connections from one.
    for (int i = 0; i < 50; ++i)
        peers.push_back(std::make_unique<testsupport::RelayPeer>(relay.port(), i % 2 ? "127.0.0.2" : "127.0.0.1"));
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

// The relay's resident size now, in kB (0 when it cannot be read).
long resident_kb(int pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", pid);
    FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

// A connection's cost to the relay and how many it holds on its one core: 4,000 connections from 32 networks (four
// addresses of each, 32 connections an address, as the relay's bounds allow), each saying a word as a game program
// does; the relay's resident memory they add, a connection's share of it and of the time to take them; the relay's
// share of its core while they idle (over a ping period, 10 s) and while 500 games among them (pairs) each send a
// 300-byte turn packet ten times a second each way.
void BM_RelayHoldsThousandsOfConnections(benchmark::State& state) {
    constexpr int connections = 4000, games = 500, turns_per_second = 10;
    for (auto _ : state) {
        testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, 10000, 0, 0, 0, {"--clients", "5000"});
        if (relay.port() == 0) {
            state.SkipWithError("qtv-relay did not start");
            return;
        }
        const long before_kb = resident_kb(relay.pid());
        std::vector<std::unique_ptr<testsupport::RelayPeer>> peers;
        peers.reserve(connections);
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < connections; ++i) {
            const std::string from = "127.0." + std::to_string(20 + i / 128) + "." + std::to_string(1 + i % 128 / 32);
            peers.push_back(std::make_unique<testsupport::RelayPeer>(relay.port(), from.c_str()));
            if (peers.back()->id() == 0) {
                state.SkipWithError(("connection " + std::to_string(i) + " refused").c_str());
                return;
            }
            peers.back()->send("cmd:query,plf:12,str:");
        }
        const double connect_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Every peer's answers read (and its pings answered) as a game program would, so that the relay holds no
        // output for them.
        std::string m;
        const auto drain = [&peers, &m] {
            std::vector<pollfd> fds;
            for (const auto& p : peers) fds.push_back({p->fd(), POLLIN, 0});
            if (poll(fds.data(), fds.size(), 20) <= 0) return;
            for (size_t i = 0; i < peers.size(); ++i)
                if (fds[i].revents & POLLIN)
                    while (peers[i]->receive_now(m))
                        if (m.rfind("ping:", 0) == 0) peers[i]->send("pong:" + m.substr(5));
        };
        const auto settle_until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < settle_until) drain();
        const long held_kb = resident_kb(relay.pid());
        // Idle: a ping period's, with its ping.
        double cpu0 = process_cpu_seconds(relay.pid());
        auto w0 = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < w0 + std::chrono::seconds(10)) drain();
        const double idle_percent = 100.0 * (process_cpu_seconds(relay.pid()) - cpu0) /
                                    std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        // Games: pair 2k and 2k + 1 exchange turn packets at the game's pace.
        const std::string body = StringEncoder::base64_encode(std::string(300, 'T'), false);
        cpu0 = process_cpu_seconds(relay.pid());
        w0 = std::chrono::steady_clock::now();
        int64_t sent = 0;
        for (int round = 0; std::chrono::steady_clock::now() < w0 + std::chrono::seconds(3); ++round) {
            for (int g = 0; g < games; ++g) {
                testsupport::RelayPeer& a = *peers[size_t(2 * g)];
                testsupport::RelayPeer& b = *peers[size_t(2 * g + 1)];
                a.send("cmd:send,fp:5200,tc:" + std::to_string(b.id()) + ",tp:105200|" + body);
                b.send("cmd:send,fp:105200,tc:" + std::to_string(a.id()) + ",tp:5200|" + body);
                sent += 2;
            }
            drain();
            std::this_thread::sleep_until(w0 + std::chrono::milliseconds(1000 / turns_per_second * (round + 1)));
        }
        const double games_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        const double games_percent = 100.0 * (process_cpu_seconds(relay.pid()) - cpu0) / games_s;
        state.counters["connections"] = connections;
        state.counters["bytes_per_connection"] = double(held_kb - before_kb) * 1024.0 / connections;
        state.counters["relay_MB"] = double(held_kb) / 1024.0;
        state.counters["connects_per_second"] = connections / connect_s;
        state.counters["idle_cpu_percent"] = idle_percent;
        state.counters["games"] = games;
        state.counters["game_messages_per_second"] = double(sent) / games_s;
        state.counters["games_cpu_percent"] = games_percent;
    }
}
BENCHMARK(BM_RelayHoldsThousandsOfConnections)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
QTV_BENCH_GOAL("BM_RelayHoldsThousandsOfConnections/iterations:1/real_time", "bytes_per_connection", at_most, 4096,
               "B", "the relay's resident memory a connection adds (4,000 connections that said a word)");
QTV_BENCH_GOAL("BM_RelayHoldsThousandsOfConnections/iterations:1/real_time", "idle_cpu_percent", at_most, 5, "%",
               "the relay's share of one core while 4,000 connections idle (over a ping period)");
QTV_BENCH_GOAL("BM_RelayHoldsThousandsOfConnections/iterations:1/real_time", "games_cpu_percent", at_most, 50, "%",
               "the relay's share of one core while 500 games among 4,000 connections send turns ten times a second");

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

// A network game of two peers in two processes whose host is away (he answers no question) beside six relay clients
// of a stranger, each asking to join it as a program without a key does (its name, its claim, Ready) again a second
// after each refusal: by the game's own date, the share of its time in which the date stood still for a second or
// more at a time, on the peer where it stood longest (a question that holds the game stops it for up to a minute).
void BM_FrozenShareUnderAQuestionStorm(benchmark::State& state) {
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<int> asked{0};
        std::vector<std::thread> storm;
        testsupport::soak_options_t options;
        options.ticks = int(state.range(0));
        options.while_running = [&](const testsupport::soak_ids_t& ids) {
            for (int i = 0; i < 6; ++i)
                storm.emplace_back([&stop, &asked, ids, i] {
                    testsupport::relay_stranger_t stranger(ids.relay_port, ids.host);
                    while (!stop) {
                        if (!stranger.greet_and_ask("Zed" + std::to_string(i), 0, true, 10000)) continue;
                        ++asked;
                        for (int waited = 0; waited < 90 && !stop && stranger.next_refusal(1000) == 0; ++waited) {
                        }
                        std::this_thread::sleep_for(std::chrono::seconds(1));
                    }
                });
            return std::string();
        };
        const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
        stop = true;
        for (std::thread& t : storm) t.join();
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        // By the game's own date: the time it stood still over the time its ticks take at their pace (50 ms each;
        // a soak peer behind its clock catches up one tick a frame, faster than that pace) and that.
        double frozen = 0, stood = 0;
        for (const testsupport::soak_peer_result_t* peer : {&run.host, &run.client}) {
            const double s = peer->number("frozen_ms") / 1000.0;
            const double share = 100.0 * s / (s + 0.05 * peer->number("ticks"));
            if (share >= frozen) {
                frozen = share;
                stood = s;
            }
        }
        state.counters["frozen_percent"] = frozen;
        state.counters["stood_s"] = stood;
        state.counters["date_s"] = 0.05 * options.ticks;
        state.counters["asked"] = asked.load();
    }
}
BENCHMARK(BM_FrozenShareUnderAQuestionStorm)->Arg(2400)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
QTV_BENCH_GOAL("BM_FrozenShareUnderAQuestionStorm/2400/iterations:1/real_time", "frozen_percent", at_most, 0, "%",
               "the share of a network game's time its date stood still under a stranger's questions, host away");

// The relay's peak resident memory so far, in kB (0 when it cannot be read).
long peak_kb(int pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", pid);
    FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

void BM_TwoProcessSoakBesideAFlood(benchmark::State& state) {
    const size_t payload = size_t(state.range(0));
    for (auto _ : state) {
        // The same game without the flood first, on the machine as it is now: the flood's cost is the ratio.
        testsupport::soak_options_t calm_options;
        calm_options.ticks = 210;
        const testsupport::soak_run_t calm = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, calm_options);
        if (!calm.error.empty()) {
            state.SkipWithError(("the game without a flood: " + calm.error).c_str());
            return;
        }
        std::atomic<bool> stop{false};
        std::atomic<int64_t> flooded{0}, messages{0};
        std::atomic<long> relay_kb{0};
        std::thread flooder;
        testsupport::soak_options_t options;
        options.ticks = 210;
        options.while_running = [&](const testsupport::soak_ids_t& ids) {
            flooder = std::thread([&stop, &flooded, &messages, &relay_kb, ids, payload] {
                testsupport::RelayPeer flood(ids.relay_port);
                if (flood.id() == 0) return;
                const std::string body = StringEncoder::base64_encode(std::string(payload, 'F'), false);
                // A batch is about 1 MB on the wire; the players' game ports in turn, from a port of nobody's.
                const int times = int(std::max<size_t>(1, (1u << 20) / (body.size() + 40)));
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
                for (int round = 0; !stop && std::chrono::steady_clock::now() < until; ++round) {
                    const int to = round % 2 == 0 || ids.clients.empty() ? ids.host : ids.clients[0];
                    const std::string message = "cmd:send,fp:105999,tc:" + std::to_string(to) +
                                                ",tp:" + (to == ids.host ? "5200" : "105200") + "|" + body;
                    if (!flood.send_repeated(message, times)) break;
                    flooded += int64_t(times) * int64_t(payload);
                    messages += times;
                    relay_kb = std::max(relay_kb.load(), peak_kb(ids.relay_pid));
                }
            });
            return std::string();
        };
        const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
        stop = true;
        if (flooder.joinable()) flooder.join();
        state.counters["flood_MB_per_s"] = double(flooded.load()) / 1e6 / std::max(run.seconds, 1e-3);
        state.counters["flood_messages_per_s"] = double(messages.load()) / std::max(run.seconds, 1e-3);
        state.counters["relay_peak_MB"] = double(relay_kb.load()) / 1024.0;
        state.counters["game_seconds"] = run.seconds;
        state.counters["calm_game_seconds"] = calm.seconds;
        state.counters["slowdown"] = run.seconds / std::max(calm.seconds, 1e-3);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        if (run.host.text("hash") != run.client.text("hash") || run.host.number("desync") != 0) {
            state.SkipWithError(("the peers' worlds differ\nhost:   " + run.host.line + "\nclient: " + run.client.line).c_str());
            return;
        }
    }
}
BENCHMARK(BM_TwoProcessSoakBesideAFlood)->Arg(6)->Arg(1 << 20)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
QTV_BENCH_GOAL("BM_TwoProcessSoakBesideAFlood/6/iterations:1/real_time", "relay_peak_MB", at_most, 200, "MB",
               "the relay's memory while a client floods the players with 6-byte messages beside their game");
QTV_BENCH_GOAL("BM_TwoProcessSoakBesideAFlood/1048576/iterations:1/real_time", "relay_peak_MB", at_most, 200, "MB",
               "the relay's memory while a client floods the players with 1 MB messages beside their game");
QTV_BENCH_GOAL("BM_TwoProcessSoakBesideAFlood/6/iterations:1/real_time", "slowdown", at_most, 1.5, "x",
               "the game's time beside a flood of 6-byte messages at the players' game ports over its time without one");
QTV_BENCH_GOAL("BM_TwoProcessSoakBesideAFlood/1048576/iterations:1/real_time", "slowdown", at_most, 1.5, "x",
               "the game's time beside a flood of 1 MB messages at the players' game ports over its time without one");

// Several hundred hostile connections from sixteen loopback addresses, 25 each: 100 announce the largest message
// and leave it unfinished, 100 read nothing (with the smallest receive buffer) while a client of another address
// sends each 3 MB, 100 announce the largest fields the game list keeps, 100 stay silent. Meanwhile two honest peers
// find one's game in the list and pass a 2 MB message. The relay runs with its own limits until it has let every
// unfinished message go; its peak memory over all of it is the figure.
void BM_RelayUnderHostileConnections(benchmark::State& state) {
    for (auto _ : state) {
        testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, 60000);
        if (relay.port() == 0) {
            state.SkipWithError("qtv-relay did not start");
            return;
        }
        // The client that fills the readers of nothing.
        testsupport::RelayPeer flooder(relay.port(), "127.0.0.40");
        using peers_t = std::vector<std::unique_ptr<testsupport::RelayPeer>>;
        peers_t unfinished, slow, squatters, silent;
        const auto hostile = [&relay](peers_t& kind, int first, int receive_buffer) {
            for (int i = 0; i < 100; ++i) {
                const std::string from = "127.0.0." + std::to_string(10 + (first + i) % 16);
                kind.push_back(std::make_unique<testsupport::RelayPeer>(relay.port(), from.c_str(), receive_buffer));
            }
        };
        hostile(silent, 0, 0);
        hostile(squatters, 100, 0);
        std::string info = "cmd:info,nfr:1";
        for (int f = 0; f < 16; ++f) info += ",f" + std::to_string(f) + ":" + std::string(64, 'v');
        for (const auto& peer : squatters) peer->send(info);
        hostile(slow, 300, 1);
        hostile(unfinished, 200, 0);
        // The largest length a client may announce, and all of the message but its last byte.
        std::string announced;
        for (int i = 0; i < 4; ++i) announced.push_back(char(((3u << 20) >> (8 * i)) & 0xff));
        announced += std::string((3u << 20) - 1, 'A');
        // A client the relay dropped meanwhile refuses the rest: that is the relay's bound at work.
        for (const auto& peer : unfinished) peer->send_bytes(announced);
        const std::string body(1u << 20, 'F');
        for (int round = 0; round < 3; ++round)
            for (const auto& peer : slow)
                flooder.send("cmd:send,fp:1,tc:" + std::to_string(peer->id()) + ",tp:1|" + body);
        size_t accepted = 0;
        for (const peers_t* kind : {&unfinished, &slow, &squatters, &silent})
            for (const auto& peer : *kind) accepted += peer->id() != 0;
        testsupport::RelayPeer host(relay.port()), joiner(relay.port());
        std::string message;
        bool served = host.id() != 0 && joiner.id() != 0 && host.send("cmd:info,nfr:3,nam:QW5uYQ==,lng:1,plf:12") &&
                      joiner.send("cmd:query,plf:12,str:") && joiner.receive_starting("gamelist:", message) &&
                      message.find("id:" + std::to_string(host.id()) + ",") != std::string::npos;
        const std::string big(2u << 20, 'B');
        served = served && host.send("cmd:send,fp:5200,tc:" + std::to_string(joiner.id()) + ",tp:105200|" + big) &&
                 joiner.receive_starting("fc:" + std::to_string(host.id()) + ",", message) &&
                 message.size() > big.size();
        // Every unfinished message goes, by the budget or by the time limit (past the stall limit that lets the
        // readers of nothing go whose output the relay still holds): the relay closes each of them.
        std::set<int32_t> going;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (const auto& peer : unfinished) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (peer->id() != 0 && !peer->ended(int(std::max<int64_t>(1, left.count())))) going.insert(peer->id());
        }
        state.counters["relay_peak_MB"] = double(peak_kb(relay.pid())) / 1024.0;
        state.counters["hostile_accepted"] = double(accepted);
        if (!served) {
            state.SkipWithError("the honest peers were not served");
            return;
        }
        if (!going.empty()) {
            state.SkipWithError((std::to_string(going.size()) + " hostile connections were never let go").c_str());
            return;
        }
    }
}
BENCHMARK(BM_RelayUnderHostileConnections)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
QTV_BENCH_GOAL("BM_RelayUnderHostileConnections/iterations:1/real_time", "relay_peak_MB", at_most, 200, "MB",
               "the relay's memory under 400 hostile connections (unfinished messages, slow readers, squatters)");

// Signing and checking turns at the fastest speed (a turn a tick, twenty a second) with eight human players: one
// game of 300 turns, each player giving a command a turn, played by eight peers in one process (their engines and
// packets as the network carries them, tests/support/lockstep_peers), once with the seats' keys and once without;
// each peer's processor time is its own. The difference on the host and on a client is what the signatures cost a
// turn there, given as a share of one core at twenty turns a second. The host makes one seal a turn and checks no
// share (the new host of a change checks them); a client signs its share and checks the host's seal: those counts
// a turn CI holds.
void BM_TurnSignatures(benchmark::State& state) {
    constexpr int PEERS = 8, TURNS = 300, TURNS_A_SECOND = 20, FROM = 14;
    double host_cost = 0, client_cost = 0;
    uint64_t host_made = 0, host_checked = 0, client_made = 0, client_checked = 0;
    for (auto _ : state) {
        double cpu[2][2] = {};
        for (const bool keyed : {false, true}) {
            Legacy_ResetAll();
            testsupport::lockstep_peers_t peers(PEERS, PEERS, keyed);
            if (!peers.run_to(FROM)) {
                state.SkipWithError("the game did not start");
                return;
            }
            const double host_from = peers.cpu_seconds(0), client_from = peers.cpu_seconds(1);
            const uint64_t made_from[2] = {peers.signatures_made(0), peers.signatures_made(1)};
            const uint64_t checked_from[2] = {peers.signatures_checked(0), peers.signatures_checked(1)};
            for (int t = FROM; t < FROM + TURNS; ++t) {
                // A command of the size of a fleet order, which nothing replays.
                for (int p = 0; p < PEERS; ++p)
                    peers.as(p, [t] {
                        const int32_t fields[5] = {EN, 1, 0, t, t};
                        Multi_Send(1500, EN, int(sizeof fields), fields, 0);
                    });
                if (!peers.run_to(t + 1)) {
                    state.SkipWithError("the game stopped");
                    return;
                }
            }
            cpu[keyed][0] = peers.cpu_seconds(0) - host_from;
            cpu[keyed][1] = peers.cpu_seconds(1) - client_from;
            if (keyed) {
                host_made = peers.signatures_made(0) - made_from[0];
                client_made = peers.signatures_made(1) - made_from[1];
                host_checked = peers.signatures_checked(0) - checked_from[0];
                client_checked = peers.signatures_checked(1) - checked_from[1];
            }
        }
        host_cost = (cpu[1][0] - cpu[0][0]) / TURNS;
        client_cost = (cpu[1][1] - cpu[0][1]) / TURNS;
    }
    Legacy_ResetAll();
    state.counters["host_us_per_turn"] = host_cost * 1e6;
    state.counters["client_us_per_turn"] = client_cost * 1e6;
    state.counters["host_core_percent"] = host_cost * TURNS_A_SECOND * 100;
    state.counters["client_core_percent"] = client_cost * TURNS_A_SECOND * 100;
    state.counters["host_signatures_per_turn"] = double(host_made) / TURNS;
    state.counters["host_checks_per_turn"] = double(host_checked) / TURNS;
    state.counters["client_signatures_per_turn"] = double(client_made) / TURNS;
    state.counters["client_checks_per_turn"] = double(client_checked) / TURNS;
}
BENCHMARK(BM_TurnSignatures)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_TurnSignatures", "host_core_percent", at_most, 1, "%",
               "the host's signing and checking of turns, 8 players at a turn a tick, as a share of one core");
QTV_BENCH_GOAL("BM_TurnSignatures", "client_core_percent", at_most, 1, "%",
               "a client's signing and checking of turns, 8 players at a turn a tick, as a share of one core");
QTV_BENCH_CHECK("BM_TurnSignatures", "host_signatures_per_turn", at_most, 1, 0.1, "",
                "signatures the host makes a turn of 8 players");
QTV_BENCH_CHECK("BM_TurnSignatures", "host_checks_per_turn", at_most, 0, 0, "",
                "signatures the host checks a turn of 8 players (the new host of a change checks them)");
QTV_BENCH_CHECK("BM_TurnSignatures", "client_signatures_per_turn", at_most, 1, 0.1, "",
                "signatures a client makes a turn");
QTV_BENCH_CHECK("BM_TurnSignatures", "client_checks_per_turn", at_most, 1, 0.1, "",
                "signatures a client checks a turn (its host's seal)");

} // namespace
