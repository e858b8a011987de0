// One peer of a network game in a process of its own: the host or a client, connected through the relay server
// on the loopback address, with the legacy game's tick scheduler and no window. The game starts as every network
// game does, through the lobby: the host enters it and sets its options, prints its relay client id ("relay-id
// N"); the client is given it, connects and is seated by the host, reports ready; the host presses start, the
// client acknowledges, the host sends the seed, and each peer builds its world with the game's own multiplayer new
// game from that seed (a populated galaxy with computer empires). Both then play the same number of game ticks,
// each player giving a few commands for its own empire. Then the peer prints one "result" line (the hash of the
// world every peer holds alike, what replayed, the desync mark, the world's make-up) and keeps its relay link
// served until its standard input closes, so that nothing the other peer still needs is lost. "error TEXT" and
// exit status 1 on failure.
//
// With --expect-join the host prints "running" once its game runs and lets a third peer join it: the peer started
// with --join connects to the running game, is held by the host at the agreed turn, presses Ready, is released (as
// the host's waiting overlay accepts it) and enters the game from the state it is sent; it gives no commands and
// plays to the same last tick.
//
// With --refuse-joins the host prints "running" once its game runs and refuses whoever tries to join it, as the
// waiting overlay's refuse does: the test's hostile peer, which sends garbage over its link.
//
// The clock is the real one, but a frame may run at most one game tick (a capped clock), so that both peers stop
// after the same tick and a peer that was blocked catches up one tick a frame. In the lobby the clock stands still
// during each pump, so that the pump that starts the game runs no game tick of it.
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "tests/support/lockstep_peers.h"
#include "tests/support/world_hash.h"

#include "kxlib/stdh/clock.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

namespace {

// The host's lobby options: the largest galaxy and six computer players, so that one seat stays empty for the
// client.
constexpr int SOAK_PLANETS = 80;
constexpr int SOAK_COMPUTERS = 6;
// Where each player's order sends its fleet, from where it stood at the start.
constexpr float FLEET_OFFSET[2] = {60.0f, 30.0f};

// Real milliseconds, never past the cap: the main loop lets a frame reach one more game tick at most.
class capped_clock_t : public kxclock::source_t {
public:
    uint32_t now() const {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
        return uint32_t(100000 + ms.count());
    }
    uint32_t ticks() override { return std::min(now(), cap.load()); }
    void delay(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    std::atomic<uint32_t> cap{UINT32_MAX};

private:
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

capped_clock_t soak_clock;

[[noreturn]] void fail(const char* text) {
    std::printf("error %s (tick %d, turn %d)\n", text, int(Ido2), int(Multi_ido));
    std::fflush(stdout);
    std::_Exit(1);
}

int first_planet_of(int empire) {
    for (int p = 1; p <= HanyBolygo; ++p)
        if (Bolygok[p].pTulaj == empire) return p;
    return 0;
}

int first_fleet_of(int empire) {
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj == empire && Flottak[f].fHanyHajo > 0) return f;
    return 0;
}

// The players' seats as the game started: the host's first, then the client's.
int player_seat[2];
// Each player's fleet and planet for its commands, and what they were at the start (alike on both peers).
int player_fleet[2], player_planet[2];
float fleet_from[2][2];
int tax_from[2];

void note_players() {
    int n = 0;
    for (int s = 1; s <= LOBBY_SEATS && n < 2; ++s)
        if (PlayerKi[s] == 1) player_seat[n++] = s;
    // The host's seat first: it is the one played by connection 0.
    if (n == 2 && PlayerHanyasKliens[player_seat[0]] != 0) std::swap(player_seat[0], player_seat[1]);
    for (int i = 0; i < 2; ++i) {
        player_fleet[i] = first_fleet_of(player_seat[i]);
        player_planet[i] = first_planet_of(player_seat[i]);
        fleet_from[i][0] = player_fleet[i] ? Flottak[player_fleet[i]].fx : -1;
        fleet_from[i][1] = player_fleet[i] ? Flottak[player_fleet[i]].fy : -1;
        tax_from[i] = player_planet[i] ? int(Bolygok[player_planet[i]].pAdo) : -1;
    }
}

// The player's commands on the ticks of its script: the host's player sets the fastest game speed as its speed
// icon does (the lobby's speed rule lets every player change it), each player sends its fleet to a point and
// raises the tax of its first planet twice.
void player_commands(int step) {
    const int me = EN == player_seat[0] ? 0 : 1;
    int32_t f = player_fleet[me], moving = 1, point = 0, p = player_planet[me], tax_up = 2, value = 0, fastest = 3;
    uint8_t unpause = 0;
    float x = fleet_from[me][0] + FLEET_OFFSET[0], y = fleet_from[me][1] + FLEET_OFFSET[1];
    switch (step) {
    case 0:
        if (!SuperVisor) break;
        Multi_Send(MULTI_GAME_SPEED, EN, 4, &fastest, 0);
        Multi_Send(MULTI_PAUSE, EN, 1, &unpause, 0);
        break;
    case 1: Multi_Send(MULTI_FLEET_ORDER, EN, 4, &f, 4, &moving, 4, &point, 4, &x, 4, &y, 0); break;
    case 2:
    case 3: Multi_Send(MULTI_PLANET_SETTING, EN, 4, &p, 4, &tax_up, 4, &value, 0); break;
    default: break;
    }
}
constexpr int COMMAND_TICKS[] = {0, 5, 12, 13};

// The relay client and the scheduler pump, as the main loop runs them, until the condition holds. The clock stands
// still within a pump: no game tick runs before the game has started, nor in the pump that starts it.
bool lobby_until(const std::function<bool()>& done, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        qtvserver_update();
        if (YouAreDisconnected) fail("disconnected");
        if (done()) return true;
        soak_clock.cap = soak_clock.now();
        FRISSITES();
        if (YouAreDisconnected) fail("disconnected");
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The client's seat, once a machine other than the host is seated and has pressed Ready (host's view).
int ready_client_seat() {
    for (int s = 1; s <= LOBBY_SEATS; ++s)
        if (Start_HumanSeat(s) && PlayerHanyasKliens[s] > 0 && PlayerClientReady[s]) return s;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0, host_id = 0, ticks = 210;
    bool host = false, skew = false, early_synch = false, expect_join = false, join = false, refuse_joins = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : "0";
        if (a == "--port") port = std::atoi(next), ++i;
        else if (a == "--host-id") host_id = std::atoi(next), ++i;
        else if (a == "--ticks") ticks = std::atoi(next), ++i;
        else if (a == "--host") host = true;
        else if (a == "--skew") skew = true;
        else if (a == "--early-synch") early_synch = true;
        else if (a == "--expect-join") expect_join = true;
        else if (a == "--join") join = true;
        else if (a == "--refuse-joins") refuse_joins = true;
    }
    if (port <= 0 || (!host && host_id <= 0)) fail("usage: --port N (--host | --host-id N) [--ticks N] [--skew] [--early-synch]");

    kxclock::set_source(&soak_clock);
    Legacy_ResetAll();
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = port;
    if (!qtvserver_init(false)) fail("no link to the relay");

    if (host) {
        // As the main menu's online entry: the lobby with the own seat 1, then its options.
        std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Host");
        EN = ENGRAFIKA = 1;
        ProgramMode = 1;
        LogonStartScreen(true, true);
        if (MultiConnectServer().error) fail("no listening socket");
        Start_SetPlanets(SOAK_PLANETS);
        Start_SetComputers(SOAK_COMPUTERS);
        std::printf("relay-id %d\n", int(qtvserver::instance->myid));
        std::fflush(stdout);
        if (!lobby_until([] { return ready_client_seat() != 0; }, 30000)) fail("no client came and pressed Ready");
        Start_PressStart();
        if (!StartNowStarting) fail("the start did not begin");
    } else if (join) {
        // A connection to a running game: seated on a computer player's seat, then Ready (item 32).
        std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Joiner");
        if (MultiConnectClient(("client_" + std::to_string(host_id)).c_str(), true).error) fail("no connection to the host");
        LogonStartScreen(false, true);
        if (!lobby_until([] { return StartFirstDataArrived != 0; }, 30000)) fail("no seat from the host");
        if (!StartRejoinMode) fail("the host's status does not show a running game");
        Start_PressStart();
        if (!lobby_until([] { return GameStarted; }, 30000)) fail("the running game was not entered");
    } else {
        // As the main menu's connect: the link to the host, then the lobby; seated by the host's status record.
        std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Client");
        if (MultiConnectClient(("client_" + std::to_string(host_id)).c_str(), true).error) fail("no connection to the host");
        LogonStartScreen(false, true);
        if (!lobby_until([] { return StartFirstDataArrived != 0; }, 30000)) fail("no seat from the host");
        Start_PressStart();
    }
    if (!GameStarted && !lobby_until([] { return GameStarted; }, 30000)) fail("the game did not start");
    if (expect_join || refuse_joins) {
        std::printf("running\n");
        std::fflush(stdout);
    }
    // The main loop would now switch to the first game screen; this peer shows none.
    Atlepes = false;
    const int32_t start_ido = Ido;
    note_players();
    // The host's periodic synchronisation check falls due within a few ticks instead of after 60 days.
    if (early_synch) last_synch = Ido - 2950;
    // A world that differs on one peer: the first planet of a computer empire has more people.
    if (skew) {
        int p = 0;
        for (int q = 1; q <= HanyBolygo && !p; ++q)
            if (Bolygok[q].pTulaj != 0 && PlayerKi[Bolygok[q].pTulaj] != 1) p = q;
        if (!p) fail("no computer empire's planet to change");
        Bolygok[p].pLakossag += 1000;
    }

    int step = 0, replays = 0, records = 0, foreign = 0, answers = 0, refused = 0;
    int32_t last_replay = datarecv_ido;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(80);
    const auto humans = [] {
        int n = 0;
        for (int e = 1; e <= LOBBY_SEATS; ++e) n += PlayerKi[e] == 1;
        return n;
    };
    while (Ido2 < ticks || SocketBlock) {
        if (std::chrono::steady_clock::now() > until) fail("the game did not reach its last tick in time");
        qtvserver_update();
        if (YouAreDisconnected) fail("disconnected");
        if (!join && step < int(std::size(COMMAND_TICKS)) && Ido2 >= COMMAND_TICKS[step]) player_commands(step++);
        // The host's player accepts the joining player once it is ready, as the waiting overlay's accept does.
        if (expect_join && JoiningPlayerReady && MultiPlayer_JoinLock && !MultiPlayer_JoinLockUnlocked)
            MultiPlayer_JoinLockUnlocked = 1;
        if (refuse_joins && MultiPlayer_ClientJoinNo != 0) {
            Multi_KickJoiningPlayer();
            ++refused;
        }
        if (expect_join && Ido2 + 1 >= ticks && humans() < 3) fail("the third player had not joined by the last tick");
        const int32_t before = Ido2;
        soak_clock.cap = uint32_t(OldIdo + 51);
        FRISSITES();
        if (datarecv_ido != last_replay) {
            last_replay = datarecv_ido;
            ++replays;
            const MultiGameFullData* turn = datarecv_list[((last_replay % 100) + 100) % 100];
            if (turn && turn->ido == last_replay)
                for (const std::vector<uint8_t>& r : testsupport::records_in_replay_order(turn->data)) {
                    ++records;
                    if (r.size() >= 4 && (r[2] | r[3] << 8) != EN) ++foreign;
                    if (r.size() >= 2 && (r[0] | r[1] << 8) == MULTI_SYNCH_ANSWER) ++answers;
                }
        }
        if (Ido2 == before) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    int owned = 0, alive = 0, computer = 0, fleets = 0, ships = 0;
    for (int p = 1; p <= HanyBolygo; ++p) owned += Bolygok[p].pTulaj != 0;
    for (int e = 1; e <= 18; ++e) {
        alive += BirodalomEl[e] != 0;
        computer += BirodalomEl[e] != 0 && PlayerKi[e] != 1;
    }
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj != 0) ++fleets, ships += Flottak[f].fHanyHajo;
    // Each player's fleet and tax as they are and as they were at the start: player 1 is the host's, 2 the client's.
    char players[256];
    int at = 0;
    for (int i = 0; i < 2; ++i) {
        const int f = player_fleet[i], p = player_planet[i];
        at += std::snprintf(players + at, sizeof players - size_t(at),
                            " fleet%d=%.3f,%.3f fleet%dfrom=%.3f,%.3f tax%d=%d tax%dfrom=%d", i + 1,
                            double(f ? Flottak[f].fx : -1), double(f ? Flottak[f].fy : -1), i + 1,
                            double(fleet_from[i][0]), double(fleet_from[i][1]), i + 1,
                            p ? int(Bolygok[p].pAdo) : -1, i + 1, tax_from[i]);
    }
    std::printf("result hash=%016" PRIx64 " ticks=%d days=%d turn=%d replays=%d records=%d foreign=%d answers=%d "
                "desync=%d seat=%d seat1=%d seat2=%d planets=%d owned=%d empires=%d computer=%d fleets=%d "
                "ships=%d humans=%d refused=%d%s\n",
                testsupport::SharedWorldHash(), int(Ido2), int((Ido - start_ido) / 50), int(Multi_ido), replays,
                records, foreign, answers, int(Desync), int(EN), player_seat[0], player_seat[1], int(HanyBolygo),
                owned, alive, computer, fleets, ships, humans(), refused, players);
    std::fflush(stdout);

    // The other peer may still need what this one forwards: the link is served until the test closes the input.
    soak_clock.cap = UINT32_MAX;
    const auto linger = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < linger) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, 5) > 0) break;
        qtvserver_update();
    }
    std::_Exit(0);
}
