// One peer of a network game in a process of its own: the host or a client, connected through the relay server
// on the loopback address, with the legacy game's tick scheduler and no window. Each peer prints its relay client id
// first ("relay-id N"). The game starts as every network game does, through the lobby: the host enters it and sets
// its options; a client is given the host's id, connects and is seated by the host, reports ready; once as many
// clients as it was told (--clients) are ready, the host presses start, the clients acknowledge, the host sends the
// seed, and each peer builds its world with the game's own multiplayer new game from that seed (a populated galaxy
// with computer empires). All then play the same number of game ticks, each player giving a few commands for its
// own empire. Then the peer prints one "result" line (the hash of the world every peer holds alike, what replayed,
// the desync mark, the world's make-up, the network speed and pause, and how many of the network's refusals it
// logged) and plays on until its standard input closes: another peer may still need what this one forwards or
// sends, and the end of a test must not depend on which peer got to the last tick first. "error TEXT" and exit
// status 1 on failure. While it plays to its last tick it prints "tick N" at every tick it reaches, so that the test
// sees it make progress; every wait of its own gives up only after PEER_HANG_MS without the progress it waits for.
//
// With --announce-running the host prints "running" once its game runs. With --expect-join it lets a third peer
// join at tick 30 (--join-at N: at tick N; --join-humans N: the humans in the game once he is in, 3 unless told):
// there its game waits, prints "join-now" and goes on once it has let the
// peer in; the peer started with --join (by the test, on that line) connects to the running game, is seated, presses
// Ready, is let in (as the host's question is answered) and held for at the agreed turn, and enters the game
// from the state it is sent; some ticks after its empire became its own it gives one command (the tax of its first
// planet set three levels on, round from 7 to 0) and plays to the same last tick; its result tells that planet's tax before and at
// the end ("joinedtaxfrom", "joinedtax"). With --refuse-joins it refuses whoever tries to join, as the waiting overlay's refuse does. With --leave-at N the
// host's program goes at tick N ("left", with the host changes it logged), its player's last commands (the fastest
// speed and no pause, again) still on their way: the clients change hosts and play on. With --hosts-leave-at A,B,...
// every program that hosts after it has lived through k host changes goes so at the k-th tick of the list or later
// (the host at the first). Every peer's closing line tells the host changes it logged ("changes=TURN:EMPIRE,...": the
// turn and the empire of the host that left). Given --expect-join too, the client
// that becomes host is the one that lets the third peer in, and the peer started with --join --find NAME finds the
// game in the relay's list of games (the list Join shows) under that host's name instead of being given its id.
// With --only-host-time the lobby lets only the host change the time. A client names its player "Client", or as
// --name NAME says (a name is one player's in a lobby).
//
// With --lose-at N every peer takes all planets from one player (--loser K: 0 the host's, 1 the first client's, the
// default) before tick N+1, as a conquest would, with 10 days left on its countdown; the result line then tells the
// calendar days of the loss and the fall, the tick of the fall and the world it held at the end of each of the five
// ticks before it ("hashes=TICK:HASH,..."), of those it ended while every player was still in the game. The loser's
// own peer leaves the game with its fall and reports at once.
//
// With --hostile a client floods the lobby with items no lobby takes, gives no commands of its own, and in the game
// sends turn packets of its own making, each for a turn to come: a raise of the host's planet tax in the host's
// name, the host's leaving, a damaged record, a record of 31,990 bytes, the network speed, the pause, the game
// speed, a player joining, nine packets for one turn, and a turn a hundred ahead. When the host goes, it comes back
// to the new host and sends it whole turns of its own making for the turns around the change (a raise of the new
// host's planet tax in the new host's name, an honest client's leaving in the old host's name), then a packet no
// framing takes: the new host is to close its link alone and play on ("dropped=1" in its result).
//
// The clock is the real one, but a frame may run at most one game tick (a capped clock), so that every peer stops
// after the same tick and a peer that was blocked catches up one tick a frame; the legacy thread's own waits (a
// host change) move the cap on. In the lobby the clock stands still during each pump, so that the pump that starts
// the game runs no game tick of it.
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/lockstep_peers.h"
#include "tests/support/world_hash.h"

#include "kxlib/stdh/clock.h"

#include <SDL_log.h>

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

// The host's lobby options: the largest galaxy, and computer players on every seat but the host's and its
// clients'.
constexpr int SOAK_PLANETS = 80;
constexpr int SOAK_SEATS = 8;
constexpr int SOAK_PLAYERS_MAX = 5;
// The days a loser's countdown has left when it loses its planets (--lose-at).
constexpr int SOAK_COUNTDOWN_LEFT = 10;
// The tick at which the host waits for a third player who is to join the running game (--join-at changes it).
constexpr int JOIN_TICK = 30;
// Where each player's order sends its fleet, from where it stood at the start.
constexpr float FLEET_OFFSET[2] = {60.0f, 30.0f};
// What only a hang takes: a wait for the other peers in the lobby, for the game list, or for the next tick.
constexpr int PEER_HANG_MS = 100000;

// Real milliseconds, never past the cap: the main loop lets a frame reach one more game tick at most.
class capped_clock_t : public kxclock::source_t {
public:
    uint32_t now() const {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
        return uint32_t(100000 + ms.count());
    }
    uint32_t ticks() override { return std::min(now(), cap.load()); }
    // A wait of the legacy thread's own (the host change's) must see its time pass.
    void delay(uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        if (cap.load() != UINT32_MAX) cap = std::min(now(), cap.load() + ms);
    }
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

// The players' seats as the game started: the host's first, then the clients' by seat.
int player_seat[SOAK_PLAYERS_MAX];
int players = 0;
// Each player's fleet and planet for its commands, and what they were at the start (alike on every peer).
int player_fleet[SOAK_PLAYERS_MAX], player_planet[SOAK_PLAYERS_MAX];
float fleet_from[SOAK_PLAYERS_MAX][2];
int tax_from[SOAK_PLAYERS_MAX];

void note_players() {
    players = 0;
    for (int s = 1; s <= LOBBY_SEATS && players < SOAK_PLAYERS_MAX; ++s)
        if (PlayerKi[s] == 1) player_seat[players++] = s;
    // The host's seat first: it is the one played by connection 0.
    for (int i = 1; i < players; ++i)
        if (PlayerHanyasKliens[player_seat[i]] == 0) std::rotate(player_seat, player_seat + i, player_seat + i + 1);
    for (int i = 0; i < players; ++i) {
        player_fleet[i] = first_fleet_of(player_seat[i]);
        player_planet[i] = first_planet_of(player_seat[i]);
        fleet_from[i][0] = player_fleet[i] ? Flottak[player_fleet[i]].fx : -1;
        fleet_from[i][1] = player_fleet[i] ? Flottak[player_fleet[i]].fy : -1;
        tax_from[i] = player_planet[i] ? int(Bolygok[player_planet[i]].pAdo) : -1;
    }
}

// The host's program goes soon (--leave-at): its player's last commands set the time again.
bool host_leaves_soon = false;

// The player's commands on the ticks of its script: the host's player sets the fastest game speed as its speed
// icon does (the lobby's speed rule lets every player change it), each player sends its fleet to a point and
// raises the tax of its first planet twice; a host whose program goes soon sets the fastest speed and no pause
// again with its last commands, which are on their way when it goes.
void player_commands(int step) {
    int me = 0;
    while (me < players - 1 && player_seat[me] != EN) ++me;
    int32_t f = player_fleet[me], moving = 1, point = 0, p = player_planet[me], tax_up = 2, value = 0, fastest = 3;
    uint8_t unpause = 0;
    float x = fleet_from[me][0] + FLEET_OFFSET[0] + float(me), y = fleet_from[me][1] + FLEET_OFFSET[1];
    switch (step) {
    case 0:
        if (!SuperVisor) break;
        Multi_Send(MULTI_GAME_SPEED, EN, 4, &fastest, 0);
        Multi_Send(MULTI_PAUSE, EN, 1, &unpause, 0);
        break;
    case 1: Multi_Send(MULTI_FLEET_ORDER, EN, 4, &f, 4, &moving, 4, &point, 4, &x, 4, &y, 0); break;
    case 2: Multi_Send(MULTI_PLANET_SETTING, EN, 4, &p, 4, &tax_up, 4, &value, 0); break;
    case 3:
        Multi_Send(MULTI_PLANET_SETTING, EN, 4, &p, 4, &tax_up, 4, &value, 0);
        if (!SuperVisor || !host_leaves_soon) break;
        Multi_Send(MULTI_GAME_SPEED, EN, 4, &fastest, 0);
        Multi_Send(MULTI_PAUSE, EN, 1, &unpause, 0);
        break;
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

// The relay id of the game listed under the host's name, as Join lists the relay's games: asked again (the relay
// answers at most every five seconds) until it is there.
int find_in_game_list(const std::string& name) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(PEER_HANG_MS);
    qtvserver_query("");
    while (std::chrono::steady_clock::now() < until) {
        qtvserver_update();
        if (qtv_gamequerystate == 3 || qtv_gamequerystate == 4) {
            for (const auto& game : qtv_servergames) {
                const auto nam = game.find("nam"), id = game.find("id");
                if (nam != game.end() && id != game.end() && nam->second == name) return std::atoi(id->second.c_str());
            }
            qtvserver_query("");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    fail("the game is not in the relay's list under its host's name");
}

// The machines other than the host that are seated and have pressed Ready (host's view).
int ready_clients() {
    int n = 0;
    for (int s = 1; s <= LOBBY_SEATS; ++s) n += Start_HumanSeat(s) && PlayerHanyasKliens[s] > 0 && PlayerClientReady[s];
    return n;
}

// The network's refusals as this peer logs them, counted on their way to the log. A kind whose lines are counted
// writes its count so far from the second line on (" (N such so far)"): that count is taken.
struct refusal_t {
    const char* field;
    const char* text;
    std::atomic<int> count{0};
};
refusal_t refusals[] = {
    {"items", "is no lobby item", {}},
    {"shares", "all of it is dropped", {}},
    {"repeats", "again; dropped", {}},
    {"far", "is not within", {}},
    {"wholes", "outside a host change", {}},
    // Messages of this peer's connections that the relay could not keep (it ended those connections).
    {"lost", "the relay lost a message between", {}},
};
// The host changes this peer logged, each as "turn:empire" of the old host, comma-separated (the network thread logs
// too, but never these).
std::string changes_logged;
// The host changes this peer lived through, counted as it finds its host gone.
std::atomic<int> changes_lived{0};
SDL_LogOutputFunction default_log = nullptr;
void* default_log_data = nullptr;
void count_refusals(void* data, int category, SDL_LogPriority priority, const char* message) {
    int turn = 0, empire = 0;
    if (message && std::strstr(message, "NETWORK: the host went at this player's turn ") == message) ++changes_lived;
    if (message && std::sscanf(message, "NETWORK: host change at turn %d:", &turn) == 1) {
        if (const char* e = std::strstr(message, "(empire ")) empire = std::atoi(e + 8);
        changes_logged += (changes_logged.empty() ? "" : ",") + std::to_string(turn) + ":" + std::to_string(empire);
    }
    for (refusal_t& r : refusals) {
        if (!message || !std::strstr(message, r.text)) continue;
        const char* counted = std::strstr(message, " (");
        unsigned long long so_far = 0;
        if (counted && std::sscanf(counted, " (%llu such so far)", &so_far) == 1) r.count = int(so_far);
        else ++r.count;
    }
    if (default_log) default_log(data, category, priority, message);
}

// --- The hostile client ------------------------------------------------------------------------------------------

void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(uint8_t(v & 0xff));
    out.push_back(uint8_t((v >> 8) & 0xff));
}
void put32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t((uint32_t(v) >> (8 * i)) & 0xff));
}
// A typed command record with the given fields.
std::vector<uint8_t> forged_record(int type, int empire, const std::vector<std::vector<uint8_t>>& fields) {
    std::vector<uint8_t> r;
    put16(r, type);
    put16(r, empire);
    for (const auto& f : fields) {
        put16(r, int(f.size()));
        r.insert(r.end(), f.begin(), f.end());
    }
    put16(r, 0);
    return r;
}
std::vector<uint8_t> field32(int32_t v) {
    std::vector<uint8_t> f;
    put32(f, v);
    return f;
}
// A turn packet of this client's for the turn, with the records as they are.
std::vector<uint8_t> forged_packet(int turn, const std::vector<uint8_t>& records) {
    std::vector<uint8_t> p;
    put16(p, MULTI_PACKET_TURN);
    put16(p, int(4 + records.size()));
    put16(p, EN);
    put32(p, turn);
    p.insert(p.end(), records.begin(), records.end());
    return p;
}

// The host change's attacks, once this client is back with the new host (see the head of the file).
void attack_host_change() {
    const int old_host = player_seat[0], new_host = ServerBirodalom;
    int new_host_planet = 0, honest = 0;
    for (int i = 1; i < players; ++i) {
        if (player_seat[i] == new_host) new_host_planet = player_planet[i];
        else if (player_seat[i] != EN) honest = player_seat[i];
    }
    std::vector<uint8_t> records = forged_record(MULTI_PLANET_SETTING, new_host, {field32(new_host_planet), field32(2), field32(0)});
    const std::vector<uint8_t> leaving = forged_record(MULTI_PLAYER_LEFT, old_host, {field32(honest)});
    records.insert(records.end(), leaving.begin(), leaving.end());
    for (int t = Multi_ido - 4; t <= Multi_ido + 5; ++t) {
        std::vector<uint8_t> p = forged_packet(t, records);
        p[0] = uint8_t(MULTI_PACKET_WHOLE_TURN);
        MultiLink_SendToServer(p);
    }
    MultiLink_SendToServer({0xff, 0xff, 0xff, 0x7f, 0x03, 0x00});
}

// Floods the host's lobby with items of a type no lobby takes: 8 MB the host must neither keep nor relay.
void flood_lobby() {
    const std::vector<uint8_t> bytes(4000, 0x55);
    for (int i = 0; i < 2000; ++i) Newgame_Send(int16_t(5 + i % 2), GetMyID(), int(bytes.size()), bytes.data(), -1);
}

// The turn packets of the hostile client's own making, one a step, each for a turn of its own to come (its honest
// data of that turn follows later and is refused as a second): every one is to change nothing on the others.
int forge(int step) {
    const int host = player_seat[0];
    const int turn = Multi_ido + 5;
    std::vector<uint8_t> records = forged_record(MULTI_CHAT, EN, {{'h', 'i', 0}});
    const auto add = [&records](const std::vector<uint8_t>& r) { records.insert(records.end(), r.begin(), r.end()); };
    switch (step) {
    case 0: add(forged_record(MULTI_PLANET_SETTING, host, {field32(player_planet[0]), field32(2), field32(0)})); break;
    case 1: add(forged_record(MULTI_PLAYER_LEFT, EN, {field32(host)})); break;
    case 2: add({0x14, 0x04, uint8_t(EN), 0, 0x10, 0, 1, 2}); break;
    case 3: add(forged_record(MULTI_CHAT, EN, {std::vector<uint8_t>(31990, 'x')})); break;
    case 4: add(forged_record(MULTI_NETWORK_SPEED, EN, {field32(6)})); break;
    case 5: add(forged_record(MULTI_PAUSE, EN, {{1}})); break;
    case 6: add(forged_record(MULTI_GAME_SPEED, EN, {field32(1)})); break;
    case 7: add(forged_record(MULTI_JOIN, EN, {field32(EN), field32(turn + 7)})); break;
    case 8:
        for (int i = 0; i < 9; ++i) MultiLink_SendToServer(forged_packet(turn, records));
        return 1;
    case 9: MultiLink_SendToServer(forged_packet(Multi_ido + 100, records)); return 1;
    default: return 0;
    }
    MultiLink_SendToServer(forged_packet(turn, records));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0, host_id = 0, ticks = 210, clients = 1, leave_at = 0, lose_at = 0, loser = 1, join_at = JOIN_TICK;
    int double_at = 0, join_humans = 3;
    bool host = false, skew = false, early_synch = false, expect_join = false, join = false, refuse_joins = false;
    bool announce = false, hostile = false, only_host_time = false;
    std::string find_name, name = "Client";
    std::vector<int> hosts_leave_at;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : "0";
        if (a == "--port") port = std::atoi(next), ++i;
        else if (a == "--host-id") host_id = std::atoi(next), ++i;
        else if (a == "--ticks") ticks = std::atoi(next), ++i;
        else if (a == "--clients") clients = std::clamp(std::atoi(next), 1, SOAK_PLAYERS_MAX - 1), ++i;
        else if (a == "--leave-at") leave_at = std::atoi(next), host_leaves_soon = leave_at > 0, ++i;
        else if (a == "--lose-at") lose_at = std::atoi(next), ++i;
        else if (a == "--join-at") join_at = std::atoi(next), ++i;
        else if (a == "--join-humans") join_humans = std::atoi(next), ++i;
        else if (a == "--hosts-leave-at") {
            for (const char* at = next; *at;) {
                hosts_leave_at.push_back(std::atoi(at));
                at = std::strchr(at, ',') ? std::strchr(at, ',') + 1 : at + std::strlen(at);
            }
            host_leaves_soon = true;
            ++i;
        }
        else if (a == "--double-frame-at") double_at = std::atoi(next), ++i;
        else if (a == "--loser") loser = std::clamp(std::atoi(next), 0, SOAK_PLAYERS_MAX - 1), ++i;
        else if (a == "--host") host = true;
        else if (a == "--skew") skew = true;
        else if (a == "--early-synch") early_synch = true;
        else if (a == "--expect-join") expect_join = true;
        else if (a == "--join") join = true;
        else if (a == "--refuse-joins") refuse_joins = true;
        else if (a == "--announce-running") announce = true;
        else if (a == "--hostile") hostile = true;
        else if (a == "--only-host-time") only_host_time = true;
        else if (a == "--find") find_name = next, ++i;
        else if (a == "--name") name = next, ++i;
    }
    if (port <= 0 || (!host && host_id <= 0 && find_name.empty())) fail("usage: --port N (--host | --host-id N) [--ticks N] [--skew] [--early-synch]");

    SDL_LogGetOutputFunction(&default_log, &default_log_data);
    SDL_LogSetOutputFunction(count_refusals, default_log_data);
    kxclock::set_source(&soak_clock);
    Legacy_ResetAll();
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = port;
    if (!qtvserver_init(false)) fail("no link to the relay");
    std::printf("relay-id %d\n", int(qtvserver::instance->myid));
    std::fflush(stdout);

    if (host) {
        // As the main menu's online entry: the lobby with the own seat 1, then its options.
        std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Host");
        EN = ENGRAFIKA = 1;
        ProgramMode = 1;
        LogonStartScreen(true, true);
        if (MultiConnectServer().error) fail("no listening socket");
        Start_SetPlanets(SOAK_PLANETS);
        Start_SetComputers(SOAK_SEATS - 1 - clients);
        if (only_host_time) Start_SetSpeedRule(1);
        if (!lobby_until([clients] { return ready_clients() >= clients; }, PEER_HANG_MS))
            fail("the clients did not come and press Ready");
        Start_PressStart();
        if (!StartNowStarting) fail("the start did not begin");
    } else if (join) {
        // A connection to a running game: seated on a computer player's seat, then Ready (item 32).
        std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Joiner");
        if (!find_name.empty()) host_id = find_in_game_list(find_name);
        // As the Join list makes the link.
        SeatKeys_EnteringFromJoin("");
        if (MultiConnectClient(("client_" + std::to_string(host_id)).c_str(), true).error) fail("no connection to the host");
        LogonStartScreen(false, true);
        if (!lobby_until([] { return StartFirstDataArrived != 0; }, PEER_HANG_MS)) fail("no seat from the host");
        if (!StartRejoinMode) fail("the host's status does not show a running game");
        Start_PressStart();
        if (!lobby_until([] { return GameStarted; }, PEER_HANG_MS)) fail("the running game was not entered");
    } else {
        // As the main menu's connect: the link to the host, then the lobby; seated by the host's status record.
        std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", name.c_str());
        if (MultiConnectClient(("client_" + std::to_string(host_id)).c_str(), true).error) fail("no connection to the host");
        LogonStartScreen(false, true);
        if (!lobby_until([] { return StartFirstDataArrived != 0; }, PEER_HANG_MS)) fail("no seat from the host");
        if (hostile) flood_lobby();
        Start_PressStart();
    }
    if (!GameStarted && !lobby_until([] { return GameStarted; }, PEER_HANG_MS)) fail("the game did not start");
    if (announce) {
        std::printf("running\n");
        std::fflush(stdout);
    }
    // The main loop would now switch to the first game screen; this peer shows none.
    Atlepes = false;
    const int32_t start_ido = Ido;
    int joined_planet = 0, joined_tax_from = -1, own_since = -1;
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

    int step = 0, replays = 0, records = 0, foreign = 0, answers = 0, refused = 0, forged = 0, dropped = 0;
    bool attacked = false, join_announced = false, let_in = false;
    // The player who loses every planet, the day it did, the tick and day of its empire's fall, and the shared world
    // at the end of each tick before the fall: the loser's own peer leaves the game in the middle of the fall's tick,
    // so that tick's end is not the same world on every peer. A host that falls leaves up to four turns ahead of its
    // client, and a client left alone makes the host's empire a computer player's as soon as it finds the host gone:
    // a tick the client ends after that holds no world the host held, and is left out.
    const int victim = lose_at > 0 && loser < players ? player_seat[loser] : 0;
    int lost_day = -1, fell = -1, fell_day = -1;
    std::vector<uint64_t> tick_hashes(size_t(std::max(ticks, 0)) + 1, 0);
    const auto all_in = [] {
        bool in = ServerBirodalom == player_seat[0];
        for (int i = 0; i < players; ++i) in = in && PlayerKi[player_seat[i]] == 1;
        return in;
    };
    int32_t last_replay = datarecv_ido;
    bool replayed_any = false;
    // With --double-frame-at N: past tick N, once the next two turns are here, one frame runs two ticks and replays
    // both (as a peer that ran late does); how many it replayed ("doubled").
    int doubled = -1;
    // Given up only when no tick has come for what only a hang takes (a host waits for its joiner, a host change
    // for the players coming back, a loaded machine for each).
    auto last_progress = std::chrono::steady_clock::now();
    int32_t progress_tick = Ido2;
    // The time the game's date stood still for a second or more at a time (a wait for a turn is far shorter: what
    // stops the game stops it for seconds), and the time from the first tick to the last.
    int64_t frozen_ms = 0;
    auto first_tick = last_progress;
    bool ticked = false;
    const auto humans = [] {
        int n = 0;
        for (int e = 1; e <= LOBBY_SEATS; ++e) n += PlayerKi[e] == 1;
        return n;
    };
    while (Ido2 < ticks || SocketBlock) {
        if (Ido2 != progress_tick) {
            progress_tick = Ido2;
            const auto now = std::chrono::steady_clock::now();
            const int64_t stood = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_progress).count();
            if (ticked && stood >= 1000) frozen_ms += stood;
            if (!ticked) first_tick = now;
            ticked = true;
            last_progress = now;
            std::printf("tick %d\n", int(Ido2));
            std::fflush(stdout);
        } else if (std::chrono::steady_clock::now() - last_progress > std::chrono::milliseconds(PEER_HANG_MS)) {
            fail("no tick came for what only a hang takes");
        }
        qtvserver_update();
        if (YouAreDisconnected && hostile && attacked) {
            dropped = 1;
            break;
        }
        if (YouAreDisconnected) fail("disconnected");
        if (hostile && !attacked && ServerBirodalom != player_seat[0] && MultiServer && !Reconnecting) {
            attack_host_change();
            attacked = true;
        }
        // The host's program goes; so does any program that hosts after as many host changes as it has logged, at
        // that change's tick (--hosts-leave-at).
        const size_t seen = size_t(changes_lived.load());
        const bool hosts = host ? seen == 0 : SuperVisor && !Reconnecting;
        const int due = seen < hosts_leave_at.size() ? hosts_leave_at[seen] : host && seen == 0 ? leave_at : 0;
        if (hosts && due > 0 && Ido2 >= due) {
            std::printf("left changes=%s\n", changes_logged.empty() ? "-" : changes_logged.c_str());
            std::fflush(stdout);
            std::_Exit(0);
        }
        if (!join && !hostile && step < int(std::size(COMMAND_TICKS)) && Ido2 >= COMMAND_TICKS[step])
            player_commands(step++);
        // The hostile client's packets, one every other tick from tick 20 on.
        if (hostile && Ido2 >= 20 + 2 * forged && !SocketBlock) forged += forge(forged);
        // The host's player accepts the joining player once it is ready, as the waiting overlay's accept does.
        // The newcomer's command, ten ticks after its empire became its own (its take-over of the empire, which sets
        // every planet's tax, replayed before).
        if (join && own_since < 0 && PlayerKi[EN] == 1) own_since = Ido2;
        if (join && joined_tax_from < 0 && own_since >= 0 && Ido2 >= own_since + 10 && !SocketBlock) {
            int32_t p = first_planet_of(EN), set_tax = 8;
            if (!p) fail("the newcomer has no planet");
            joined_planet = p;
            joined_tax_from = Bolygok[p].pAdo;
            int32_t value = (joined_tax_from + 3) % 8;
            Multi_Send(MULTI_PLANET_SETTING, EN, 4, &p, 4, &set_tax, 4, &value, 0);
        }
        if (expect_join && Multi_JoinQuestionOpen()) {
            Multi_LetJoinerIn();
            let_in = true;
        }
        if (refuse_joins && MultiPlayer_ClientJoinNo != 0) {
            Multi_KickJoiningPlayer();
            ++refused;
        }
        if (expect_join && Ido2 + 1 >= ticks && humans() < join_humans)
            fail("the joining player had not joined by the last tick");
        // Every peer takes the loser's planets from it before the same tick, as a conquest would, and its
        // countdown stands where ninety days of it would have left it; after the turn of tick lose_at has
        // replayed, which a peer waiting for data does in a later frame.
        if (victim && lost_day < 0 && Ido2 == lose_at && !SocketBlock) {
            for (int p = 1; p <= HanyBolygo; ++p)
                if (Bolygok[p].pTulaj == victim) BolygoElfoglal(p, 0);
            BirodalomVisszaSzamlalas[victim] = SOAK_COUNTDOWN_LEFT;
            lost_day = int(Ido / 50 - start_ido / 50);
        }
        const int32_t before = Ido2;
        // The third player joins at the same point of the game at any load: the host's game waits at tick
        // join_at until the player, started only then, has asked to join (its program may take seconds to start on
        // a busy machine).
        // (A client that becomes host in a host change waits so too.)
        const bool wait_for_joiner = expect_join && SuperVisor && !let_in && humans() < join_humans && Ido2 >= join_at;
        if (wait_for_joiner && !join_announced) {
            std::printf("join-now\n");
            std::fflush(stdout);
            join_announced = true;
        }
        soak_clock.cap = uint32_t(OldIdo + (wait_for_joiner ? 0 : 51));
        bool doubled_frame = false;
        if (double_at > 0 && doubled < 0 && Ido2 >= double_at && !SocketBlock) {
            // Held until the next two turns are here and the clock is two ticks on; then one frame runs both.
            doubled_frame = Multi_IsArrived(Multi_ido) && Multi_IsArrived(Multi_ido + 1) &&
                            soak_clock.now() > uint32_t(OldIdo + 101);
            soak_clock.cap = uint32_t(OldIdo + (doubled_frame ? 101 : 0));
        }
        const int32_t replayed_before = datarecv_ido;
        FRISSITES();
        if (doubled_frame) doubled = datarecv_ido - replayed_before;
        if (victim && fell < 0 && !BirodalomEl[victim]) {
            fell = int(Ido2);
            fell_day = int(Ido / 50 - start_ido / 50);
        } else if (victim && fell < 0 && Ido2 != before && Ido2 >= 0 && Ido2 < int32_t(tick_hashes.size()) && all_in()) {
            tick_hashes[size_t(Ido2)] = testsupport::SharedWorldHash();
        }
        // The loser's own peer has left the game for the main menu: it plays no more ticks.
        if (fell >= 0 && !GameStarted) break;
        // Each turn replayed counts, however many one frame replayed (a peer that waited, or ran late on a busy
        // machine, replays two in one): the counts are the turns' own, alike on every peer at the same turn. From
        // the first replay on every turn replays in order (the turns before it, the game's first four or those
        // before a join, replay nothing), and the ring keeps the last five replayed.
        if (datarecv_ido != last_replay && !replayed_any) last_replay = datarecv_ido - 1;
        for (; last_replay < datarecv_ido; ++last_replay) {
            const int32_t replayed = last_replay + 1;
            replayed_any = true;
            ++replays;
            const MultiGameFullData* turn = datarecv_list[((replayed % 100) + 100) % 100];
            if (turn && turn->ido == replayed)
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
    // Each player's fleet and tax as they are and as they were at the start: player 1 is the host's, then the
    // clients' by seat.
    char player_fields[1024];
    int at = 0;
    for (int i = 0; i < players; ++i) {
        const int f = player_fleet[i], p = player_planet[i];
        at += std::snprintf(player_fields + at, sizeof player_fields - size_t(at),
                            " seat%d=%d fleet%d=%.3f,%.3f fleet%dfrom=%.3f,%.3f tax%d=%d tax%dfrom=%d", i + 1,
                            player_seat[i], i + 1, double(f ? Flottak[f].fx : -1), double(f ? Flottak[f].fy : -1),
                            i + 1, double(fleet_from[i][0]), double(fleet_from[i][1]), i + 1,
                            p ? int(Bolygok[p].pAdo) : -1, i + 1, tax_from[i]);
    }
    for (const refusal_t& r : refusals)
        at += std::snprintf(player_fields + at, sizeof player_fields - size_t(at), " %s=%d", r.field, r.count.load());
    at += std::snprintf(player_fields + at, sizeof player_fields - size_t(at), " joinedtax=%d joinedtaxfrom=%d",
                        joined_planet ? int(Bolygok[joined_planet].pAdo) : -1, joined_tax_from);
    if (victim) {
        at += std::snprintf(player_fields + at, sizeof player_fields - size_t(at),
                            " victim=%d lostday=%d fell=%d fellday=%d countdown=%d started=%d next=%d network=%d hashes=",
                            victim, lost_day, fell, fell_day, int(BirodalomVisszaSzamlalas[victim]), int(GameStarted),
                            int(AktKepKell), int(MultiPlayerMode));
        for (int t = fell - 5; fell >= 0 && t < fell; ++t)
            if (t >= 0 && t < int(tick_hashes.size()) && tick_hashes[size_t(t)])
                at += std::snprintf(player_fields + at, sizeof player_fields - size_t(at), "%d:%016" PRIx64 ",", t,
                                    tick_hashes[size_t(t)]);
    }
    std::printf("result hash=%016" PRIx64 " ticks=%d days=%d turn=%d replays=%d records=%d foreign=%d answers=%d "
                "desync=%d seat=%d planets=%d owned=%d empires=%d computer=%d fleets=%d ships=%d humans=%d "
                "refused=%d forged=%d dropped=%d host=%d netspeed=%d paused=%d speed=%d doubled=%d frozen_ms=%lld "
                "played_ms=%lld changes=%s%s\n",
                testsupport::SharedWorldHash(), int(Ido2), int((Ido - start_ido) / 50), int(Multi_ido), replays,
                records, foreign, answers, int(Desync), int(EN), int(HanyBolygo), owned, alive, computer, fleets,
                ships, humans(), refused, forged, dropped, int(ServerBirodalom), int(Multiplayer_speed), int(IdoPause),
                int(IdoSpeed), doubled, static_cast<long long>(frozen_ms),
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(last_progress - first_tick).count()),
                changes_logged.empty() ? "-" : changes_logged.c_str(), player_fields);
    std::fflush(stdout);

    // The game goes on, this peer's player giving no more orders, until the test has every peer's result and closes
    // the input (or goes): the others may still need this peer's turns and what it forwards, a lagging client its
    // host's, and a peer that stopped here would end theirs otherwise than it ended its own. A peer out of the game
    // (its empire fell, or it was dropped) only serves its relay link.
    const bool in_game = GameStarted && MultiPlayerMode && !YouAreDisconnected && fell < 0 && !dropped;
    for (;;) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, 0) != 0) break;
        qtvserver_update();
        if (in_game && GameStarted && !YouAreDisconnected) {
            if (refuse_joins && MultiPlayer_ClientJoinNo != 0) Multi_KickJoiningPlayer();
            soak_clock.cap = uint32_t(OldIdo + 51);
            FRISSITES();
        } else {
            soak_clock.cap = UINT32_MAX;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::_Exit(0);
}
