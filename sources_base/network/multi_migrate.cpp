// The host change; see the header.
#include "sources_base/network/multi_migrate.h"

#include "sources_base/galaxy/starmap.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/network/discovery.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include "kxlib/stdh/clock.h"

#include <SDL_log.h>

#include <cstring>
#include <iterator>
#include <vector>

int32_t MultiPlayerReconnectingMode = 0;

namespace {

bool host_lost = false;

QTV_AT_START(Legacy_RegisterReset([] {
    MultiPlayerReconnectingMode = 0;
    host_lost = false;
}));

constexpr int RECONNECT_TRIES = 3;

// The ring entry of the turn, null when it holds no such turn.
MultiGameFullData* ring_entry(int turn) {
    MultiGameFullData* entry = datarecv_list[((turn % 100) + 100) % 100];
    return entry && entry->ido == turn ? entry : nullptr;
}

bool human(int e) { return PlayerKi[e] == 1; }

// A player's name as a text, whatever the 11-byte field holds.
CString name_of(int e) { return CString(PlayerNev[e], int(strnlen(PlayerNev[e], sizeof PlayerNev[e]))); }

// Player empires: the turn tables have eight.
int players() { return ProgramPlayers < 8 ? ProgramPlayers : 8; }

void to_main_menu() {
    AktKep = SCREEN_MAIN_MENU;
    Atlepes = true;
}

void failure() {
    wait_flag[0] = 1;
    to_main_menu();
    KapcsolatEl = false;
    MultiCloseInfoSocket(false);
    MultiCloseClient(true);
    ExitToMainScreen();
}

// Back to serving as host on 5200: the info socket answers again, the relay lists the game again under this
// player's name (as the lobby announced it), so that the player who left and newcomers find it, and the forwarding
// restarts.
void take_over() {
    SuperVisor = true;
    SuperVisorLesz = false;
    MultiOpenInfoSocket(0);
    MultiCloseListeningSocket();
    const MultiError listening = MultiConnectServer();
    if (listening.error) SDL_Log("NETWORK: the new host cannot listen (%d)", int(listening.error));
    Start_AnnounceRunningGame();
    HandleSendFullData();
    // The old host's rule, which every peer held, is this host's now: nobody it kept out gets a fresh start.
    const uint32_t now = kxclock::ticks();
    SDL_Log("NETWORK: the host's rule taken over at the host change: %d addresses removed, %d machines held off, "
            "pause after questions %d s",
            Start_RemovalCount(), Multi_JoinRuleHeld(now), Multi_JoinRulePauseLeft(now));
}

// One line in the log for a bug report: who left, who hosts now. The turn is this peer's own (the clients run up to
// a few turns apart); the turn every peer shares is logged as the new host's record of the old host's leaving replays
// (the galaxy's replay of it). A player left alone is the only peer: his turn is the change's.
void log_change(int old_host, int new_host, bool alone) {
    if (alone)
        SDL_Log("NETWORK: host change at turn %d: %s (empire %d) left, %s (empire %d) hosts now", int(Multi_ido),
                static_cast<const char*>(name_of(old_host)), old_host, static_cast<const char*>(name_of(new_host)),
                new_host);
    else
        SDL_Log("NETWORK: the host went at this player's turn %d: %s (empire %d) left, %s (empire %d) is to host",
                int(Multi_ido), static_cast<const char*>(name_of(old_host)), old_host,
                static_cast<const char*>(name_of(new_host)), new_host);
}

// A turn cannot be replayed here without a split (Multi_HostChangeConflict): this player would play on in another
// world than the others. He leaves the game (a host, were it one, would end it for everyone); each is told why.
void end_out_of_step() {
    SDL_Log("NETWORK: the game ends out of step after the host change: %s",
            Multi_HostChangeConflictCause.c_str());
    for (int i = MultiListNum - 1; i >= 0; --i)
        if (MultiList[i]) MultiDropLink(MultiList[i], MULTI_REASON_OUT_OF_STEP);
    YouAreDisconnected = 1;
    YouAreDisconnectedReason = MULTI_REASON_OUT_OF_STEP;
    ExitToMainScreen();
    to_main_menu();
    // Only now: the links' closing above gives their players empty data, which must not settle the turn anew.
    Multi_HostChangeConflict = 0;
}

// A returning player whose signatures prove he lied about a turn of the change (Multi_HostChangeLiars) is
// sent out, told why; his link's closing makes his empire leave the game on every peer, as any closed link does.
// Only once this peer hosts: during its wait a link's closing only counts the player as not back.
void send_out_liars() {
    if (Multi_HostChangeLiars == 0 || !SuperVisor || SuperVisorLesz) return;
    const uint32_t liars = Multi_HostChangeLiars;
    Multi_HostChangeLiars = 0;
    for (int e = 1; e <= players(); ++e) {
        if (!(liars >> e & 1u)) continue;
        SDL_Log("NETWORK: %s (empire %d) %s; he is sent out of the game", static_cast<const char*>(name_of(e)), e,
                Multi_HostChangeLiarCause[e].c_str());
        for (int i = 0; i < MultiListNum; ++i)
            if (MultiList[i] && !MultiList[i]->closed && MultiList[i]->id >= 0 &&
                MultiList[i]->id == PlayerHanyasKliens[e]) {
                MultiDropLink(MultiList[i], MULTI_REASON_OUT_OF_STEP);
                break;
            }
    }
}

void alone(int old_host) {
    AddSzoveg(name_of(old_host) + " (server) left the game, now you are the only one in.", 6);
    SuperVisor = true;
    PlayerHanyasKliens[EN] = 0;
    if (old_host) PlayerKi[old_host] = 2;
    ProgramMachines = 1;
    for (int e = 0; e <= players(); ++e) datarecv_sents[e] = Multi_ido - 4;
    ServerBirodalom = EN;
    for (int t = Multi_ido; t <= Multi_ido + 4; ++t)
        if (MultiGameFullData* entry = ring_entry(t)) entry->complete = true;
    take_over();
}

// Whether the new host took this player back on the link just made: it answers a reconnection at once while it
// waits for the others. The link closing first, a refusal, or no answer within the time it waits is no.
bool new_host_answers() {
    const uint32_t start = kxclock::ticks();
    const auto waiting = [] { return MultiServer && !MultiServer->closed && MultiServer->state == MultiLinkState::hello; };
    while (waiting() && !YouAreDisconnected && int32_t(kxclock::ticks() - start) < MULTI_NEW_HOST_WAIT_MS) {
        qtvserver_update();
        kxclock::delay(20);
    }
    return MultiServer && !MultiServer->closed && MultiServer->state != MultiLinkState::hello &&
           MultiServer->state != MultiLinkState::dead && !YouAreDisconnected;
}

// A player cut off from the new host before it took him back tries it again, and failing that leaves with reason
// 9: he never changes hosts on his own, which would have him play on alone while the others play on without him.
bool reconnect(int new_host, int old_host, int16_t my_id) {
    Multi_HostChangeRing(false, old_host);
    SuperVisorLesz = false;
    for (int attempt = 1; attempt <= RECONNECT_TRIES && !YouAreDisconnected; ++attempt) {
        WaitForFlag(MULTI_RECONNECT_PAUSE_MS, 2);
        if (MultiConnectClient(PlayerIPAddr[new_host], false).error != 0 || !MultiServer || !MultiServer->socket)
            continue;
        MultiServer->id = my_id;
        MultiServer->reconnectMark = -1;
        const std::vector<uint8_t> hello = Multi_Greeting(true, true, my_id);
        MultiServer->Send(hello.data(), int(hello.size()));
        MultiSendAllFullData();
        if (new_host_answers()) return true;
        // This link's end is no host change.
        host_lost = false;
        SDL_Log("NETWORK: %s (empire %d), the new host, did not take this player back (try %d of %d)",
                static_cast<const char*>(name_of(new_host)), new_host, attempt, RECONNECT_TRIES);
    }
    if (!YouAreDisconnected) {
        YouAreDisconnected = 1;
        YouAreDisconnectedReason = MULTI_REASON_NO_NEW_HOST;
    }
    return false;
}

void become_host(int old_host) {
    SuperVisorLesz = true;
    Multi_HostChangeRing(true, old_host);
    bool was_human[9] = {}, back[9] = {};
    for (int e = 0; e <= players(); ++e) was_human[e] = human(e);
    back[EN] = back[old_host] = true;
    MultiPlayerReconnectingMode = 1;
    wait_flag[1] = 0;
    WaitForFlag(MULTI_NEW_HOST_WAIT_MS, 1);
    MultiPlayerReconnectingMode = 0;
    // A connection whose greeting has not come by now is not waited for.
    MultiExpirePendingLinks(true);
    for (int i = 0; i < MultiListNum; ++i) {
        MultiPlayer* link = MultiList[i];
        if (!link) continue;
        int empire = 0;
        for (int e = 1; e <= players() && link->id >= 0 && !empire; ++e)
            if (PlayerHanyasKliens[e] == link->id) empire = e;
        if (empire && !link->closed) {
            back[empire] = true;
        } else {
            // Its hello never came, it names no player of this game, or its link ended during the wait.
            MultiList[i] = nullptr;
            delete link;
        }
    }
    while (MultiListNum > 0 && !MultiList[MultiListNum - 1]) --MultiListNum;
    // Who was human before the wait decides who did not come back.
    for (int e = 1; e <= players(); ++e)
        if (!was_human[e]) back[e] = true;
    Multi_HostChangeTakeOver(old_host, back);
    take_over();
}

} // namespace

void Multi_HostLost() { host_lost = true; }

void Multi_HandleHostLost() {
    if (Multi_HostChangeConflict != 0 && !SuperVisorLesz && !Reconnecting) {
        end_out_of_step();
        return;
    }
    send_out_liars();
    if (!host_lost) return;
    host_lost = false;
    if (YouAreDisconnected) {
        ExitToMainScreen();
        to_main_menu();
        return;
    }
    const int old_host = ServerBirodalom >= 1 && ServerBirodalom <= players() ? ServerBirodalom : 0;
    if (DEBUGLEHET && old_host) AddSzoveg(name_of(old_host) + " (server) leaving the game.", 6);
    MultiPlayer* old_link = MultiServer;
    const int16_t my_id = old_link ? old_link->id : int16_t(-1);
    MultiServer = nullptr;
    if (old_host) {
        for (int i = 1; i <= 8; ++i)
            if (PlayerPicKonvert[i] == PlayerHanyasKliens[old_host]) PlayerPicKonvert[i] = -1;
        PlayerHanyasKliens[old_host] = -2;
    }
    ProgramMachines = 0;
    for (int e = 1; e <= players(); ++e) ProgramMachines += human(e) && PlayerHanyasKliens[e] >= 0;
    if (ProgramMachines <= 1) {
        delete old_link;
        log_change(old_host, EN, true);
        alone(old_host);
        return;
    }
    int new_host = 0;
    for (int e = 1; e <= players() && !new_host; ++e)
        if (e != old_host && human(e) && PlayerHanyasKliens[e] >= 0) new_host = e;
    if (!new_host) {
        delete old_link;
        failure();
        return;
    }
    log_change(old_host, new_host, false);
    ServerBirodalom = new_host;
    PlayerHanyasKliens[new_host] = 0;
    Reconnecting = ReconnectIdNum = 1;
    bool ok = true;
    if (new_host == EN) {
        become_host(old_host);
    } else {
        delete old_link;
        old_link = nullptr;
        ok = reconnect(new_host, old_host, my_id);
    }
    delete old_link;
    if (ok) {
        Reconnecting = 0;
        if (Multi_HostChangeConflict != 0) end_out_of_step();
        else send_out_liars();
        return;
    }
    failure();
}

int WaitForFlag(int milliseconds, int index) {
    if (index < 0 || index >= int(std::size(wait_flag))) return 0;
    const uint32_t start = kxclock::ticks();
    while (!wait_flag[index] && kxclock::ticks() - start < uint32_t(milliseconds)) {
        qtvserver_update();
        kxclock::delay(20);
    }
    if (!wait_flag[index] && index == 1) AddSzoveg("Player was unable to reconnect!!!!!!", 6);
    return wait_flag[index];
}
