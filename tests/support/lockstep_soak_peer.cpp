// One peer of a network game in a process of its own: the host or a client, connected through the relay server
// on the loopback address, playing a galaxy of two human and sixteen computer empires with the legacy game's tick
// scheduler and no window. The host prints its relay client id ("relay-id N"), the client is given it and
// connects; the host starts the game with the start item as the lobby does, and both play the same number of game
// ticks, each player giving a few commands for its own empire. Then the peer prints one "result" line (the hash of
// the world every peer holds alike, what replayed, the desync mark, the world's make-up) and keeps its relay link
// served until its standard input closes, so that nothing the other peer still needs is lost. "error TEXT" and
// exit status 1 on failure.
//
// The clock is the real one, but a frame may run at most one game tick (a capped clock), so that both peers stop
// after the same tick and a peer that was blocked catches up one tick a frame.
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/placeholders/multipl.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/computer_galaxy.h"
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
#include <iterator>
#include <string>
#include <thread>

namespace {

constexpr int SOAK_PLANETS = 120;
constexpr int SOAK_EMPIRES = 18;
constexpr uint32_t SOAK_SEED = 20261215;
// Where each player's scripted fleet starts and where its order sends it.
constexpr float FLEET_START[3][2] = {{0, 0}, {100.0f, 100.0f}, {500.0f, 380.0f}};
constexpr float FLEET_TARGET[3][2] = {{0, 0}, {160.0f, 130.0f}, {450.0f, 330.0f}};

// Real milliseconds, never past the cap: the main loop lets a frame reach one more game tick at most.
class capped_clock_t : public kxclock::source_t {
public:
    uint32_t ticks() override {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
        return std::min(uint32_t(100000 + ms.count()), cap.load());
    }
    void delay(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    std::atomic<uint32_t> cap{UINT32_MAX};

private:
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

capped_clock_t soak_clock;
bool soak_started = false;
int32_t soak_start_ido = 0;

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

int scripted_fleet_of(int empire) {
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj == empire && std::strcmp(Flottak[f].fNev, "Scripted") == 0) return f;
    return 0;
}

// The same galaxy on every peer: the computer galaxy with empires 1 and 2 played by people, a fleet of two warships
// for every empire at its first planet, and each player's fleet for its orders.
void build_soak_world(bool skew) {
    testsupport::build_computer_galaxy(SOAK_PLANETS, true);
    PlayerKi[2] = 1;
    for (int e = 1; e <= SOAK_EMPIRES; ++e) {
        const int p = first_planet_of(e);
        if (p) testsupport::fleet_with_ships(e, Bolygok[p].px, Bolygok[p].py, {testsupport::fixture::HARCOS, testsupport::fixture::HARCOS});
    }
    for (int e = 1; e <= 2; ++e) {
        const int f = FlottaNew("Scripted", e, 0, FLEET_START[e][0], FLEET_START[e][1], 0.0f);
        HajoNew(f, testsupport::fixture::HARCOS);
        Bolygok[first_planet_of(e)].pAdo = 2;
    }
    for (int e = 1; e <= 18; ++e) PlayerHanyasKliens[e] = -1;
    // A world that differs on one peer: a computer empire's planet has more people.
    if (skew) Bolygok[first_planet_of(3)].pLakossag += 1000;
}

// As the lobby's common start does on every peer: the host's seed, then the turn engine, the forced speed and the
// time bases.
void begin_game(uint32_t seed, bool early_synch) {
    RandomInit(int(seed));
    ProgramSebesseg = 3;
    MultiStartGame(false);
    SetIdoSpeed(1, true);
    SetIdoPause(false, true);
    AktKep = 2;
    const int32_t now = int32_t(kxclock::ticks());
    OldIdo = OldIdo2 = now - now % 50;
    ProgramNowStarting = true;
    soak_start_ido = Ido;
    // The host's periodic synchronisation check falls due within a few ticks instead of after 60 days.
    if (early_synch) last_synch = Ido - 2950;
    soak_started = true;
}

bool soak_early_synch = false;

// The seats as the lobby's status gives them: the host's player on link 0, the client's on its link.
void seat_players(int16_t client_link) {
    PlayerHanyasKliens[1] = 0;
    PlayerHanyasKliens[2] = client_link;
}

// The client's lobby: the start item carries the host's seed. It may come in the same delivery as the host's
// greeting, and the turn packets right after it: the game starts here, before the link reads on.
void client_lobby() {
    if (soak_started || !MultiServer) return;
    int16_t sender = 0;
    uint32_t seed = 0;
    int length = 0;
    if (!Newgame_Get(3, sender, &seed, int(sizeof seed), &length) || length != 4) return;
    seat_players(MultiServer->id);
    begin_game(seed, soak_early_synch);
}

// The player's commands on the ticks of its script: its fleet sent to a point, the tax of its first planet raised
// twice.
void player_commands(int step) {
    int32_t f = scripted_fleet_of(EN), moving = 1, point = 0, p = first_planet_of(EN), tax_up = 2, value = 0;
    float x = FLEET_TARGET[EN][0], y = FLEET_TARGET[EN][1];
    switch (step) {
    case 0: Multi_Send(MULTI_FLEET_ORDER, EN, 4, &f, 4, &moving, 4, &point, 4, &x, 4, &y, 0); break;
    case 1:
    case 2: Multi_Send(MULTI_PLANET_SETTING, EN, 4, &p, 4, &tax_up, 4, &value, 0); break;
    default: break;
    }
}
constexpr int COMMAND_TICKS[] = {5, 12, 13};

bool wait_until(bool (*done)(), int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        qtvserver_update();
        if (YouAreDisconnected) fail("disconnected");
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool host_has_client() {
    for (int i = 0; i < MultiListNum; ++i)
        if (MultiList[i] && MultiList[i]->state == 1) return true;
    return false;
}

// The host's greeting gave the client its id (the start item may have followed at once).
bool client_has_id() { return MultiServer && MultiServer->id > 0; }

} // namespace

int main(int argc, char** argv) {
    int port = 0, host_id = 0, ticks = 200;
    bool host = false, skew = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : "0";
        if (a == "--port") port = std::atoi(next), ++i;
        else if (a == "--host-id") host_id = std::atoi(next), ++i;
        else if (a == "--ticks") ticks = std::atoi(next), ++i;
        else if (a == "--host") host = true;
        else if (a == "--skew") skew = true;
        else if (a == "--early-synch") soak_early_synch = true;
    }
    if (port <= 0 || (!host && host_id <= 0)) fail("usage: --port N (--host | --host-id N) [--ticks N] [--skew] [--early-synch]");

    kxclock::set_source(&soak_clock);
    Legacy_ResetAll();
    Placeholder_Recording = false;
    build_soak_world(skew);
    EN = host ? 1 : 2;
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = port;
    if (!qtvserver_init(false)) fail("no link to the relay");
    LogonStartScreen(host, true);

    if (host) {
        int16_t client_link = 0;
        if (MultiConnectServer().error) fail("no listening socket");
        std::printf("relay-id %d\n", int(qtvserver::instance->myid));
        std::fflush(stdout);
        if (!wait_until(host_has_client, 20000)) fail("no client came");
        for (int i = 0; i < MultiListNum; ++i)
            if (MultiList[i]) client_link = MultiList[i]->id;
        seat_players(client_link);
        uint32_t seed = SOAK_SEED;
        Newgame_Send(3, 0, int(sizeof seed), &seed, -1);
        begin_game(seed, soak_early_synch);
    } else {
        ReceiveStartData_Hook = client_lobby;
        if (MultiConnectClient(("client_" + std::to_string(host_id)).c_str(), true).error) fail("no connection to the host");
        if (!wait_until(client_has_id, 10000)) fail("no greeting from the host");
        if (!wait_until([] { return soak_started; }, 10000)) fail("no start item");
    }

    int step = 0, replays = 0, records = 0, foreign = 0, answers = 0;
    int32_t last_replay = datarecv_ido;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(55);
    while (Ido2 < ticks || SocketBlock) {
        if (std::chrono::steady_clock::now() > until) fail("the game did not reach its last tick in time");
        qtvserver_update();
        if (YouAreDisconnected) fail("disconnected");
        if (step < int(std::size(COMMAND_TICKS)) && Ido2 >= COMMAND_TICKS[step]) player_commands(step++);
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
    for (int e = 1; e <= SOAK_EMPIRES; ++e) {
        alive += BirodalomEl[e] != 0;
        computer += BirodalomEl[e] != 0 && PlayerKi[e] == 2;
    }
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj != 0) ++fleets, ships += Flottak[f].fHanyHajo;
    const int f1 = scripted_fleet_of(1), f2 = scripted_fleet_of(2);
    std::printf("result hash=%016" PRIx64 " ticks=%d days=%d turn=%d replays=%d records=%d foreign=%d answers=%d "
                "desync=%d planets=%d owned=%d empires=%d computer=%d fleets=%d ships=%d fleet1=%.3f,%.3f "
                "fleet2=%.3f,%.3f tax1=%d tax2=%d\n",
                testsupport::SharedWorldHash(), int(Ido2), int((Ido - soak_start_ido) / 50), int(Multi_ido), replays,
                records, foreign, answers, int(Desync), int(HanyBolygo), owned, alive, computer, fleets, ships,
                double(f1 ? Flottak[f1].fx : -1), double(f1 ? Flottak[f1].fy : -1), double(f2 ? Flottak[f2].fx : -1),
                double(f2 ? Flottak[f2].fy : -1), int(Bolygok[first_planet_of(1)].pAdo),
                int(Bolygok[first_planet_of(2)].pAdo));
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
