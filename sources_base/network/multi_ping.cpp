// The host's ping and the game speed; see the header.
#include "sources_base/network/multi_ping.h"

#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include "kxlib/stdh/clock.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdio>

// Measures the round trip from the host to the other human players and turns the worst one into a
// game speed. SendPing closes the previous cycle before it raises the id and stamps the send
// times; ReceivePong turns a stamp into a round trip; both call CheckPingStat, which folds the
// slowest answer into a running mean and sends a speed record when the result differs from the
// current speed.
int32_t PingTimes[9];
int32_t LastPingID = 0;
int32_t LastPingCheck = 0;

// Neighbouring bands overlap so that the speed does not flip at a border: a mean of 500 keeps
// speed 2 (200 to 550) as well as speed 3 (400 to 700).
const int32_t PingLowerBound[6] = {0, 200, 400, 600, 900, 1300};
const int32_t PingUpperBound[6] = {400, 550, 700, 1100, 1500, 9999};

namespace {

constexpr int PING = 40;
// An unanswered ping counts as this round trip; the mean takes at most PING_MEAN_CAP of it.
constexpr int32_t PING_UNANSWERED = 1000000;
constexpr int32_t PING_MEAN_CAP = 5000;

int32_t MeanValue = 0;

bool ping_emberi(int e) { return e >= 1 && e <= 8 && e <= ProgramPlayers && PlayerKi[e] == 1; }

int32_t now_ms() { return int32_t(kxclock::ticks()); }

// The host's link of the client id, when it has a socket and reads game-phase packets.
MultiPlayer* ping_link(int client) {
    for (int i = 0; i < MultiListNum; ++i) {
        MultiPlayer* link = MultiList[i];
        if (link && link->socket && link->id == client) return link->IsGameStarted() ? link : nullptr;
    }
    return nullptr;
}

} // namespace

int32_t CheckPingStat_MeanValue() { return MeanValue; }

void SendPing() {
    // Must come before the new id and stamps, which would overwrite the old cycle's times; it does
    // nothing if the last answer already closed that cycle.
    CheckPingStat(1);
    ++LastPingID;
    const uint8_t ping[6] = {uint8_t(PING),
                             0,
                             uint8_t(LastPingID & 0xff),
                             uint8_t((LastPingID >> 8) & 0xff),
                             uint8_t(EN & 0xff),
                             uint8_t((EN >> 8) & 0xff)};
    for (int i = 1; i <= ProgramPlayers && i <= 8; ++i) {
        if (i == EN || PlayerKi[i] != 1) continue;
        // Stamped even when no link is found: that player then holds back the unforced evaluation
        // and counts as unanswered at the next SendPing.
        PingTimes[i] = -now_ms();
        if (MultiPlayer* link = ping_link(PlayerHanyasKliens[i])) link->Send(ping, int(sizeof ping));
    }
}

void ReceivePong(int empire, int id) {
    if (empire < 1 || empire > 8) {
        SDL_Log("NETWORK: internal check: a pong of empire %d", empire);
        return;
    }
    // The wire carries 16 bits of the id: compared on those, ids stay comparable in games of any length.
    if ((id & 0xffff) != (LastPingID & 0xffff)) return;
    if (PingTimes[empire] >= 0) {
        // A second answer to the same ping, or one never asked for: nothing to measure.
        SDL_Log("NETWORK: internal check: a pong of empire %d with no ping out", empire);
        return;
    }
    PingTimes[empire] += now_ms();
    // A negative value would read as a ping still out, so a clock that stepped back gives 0.
    if (PingTimes[empire] < 0) PingTimes[empire] = 0;
    CheckPingStat(0);
}

void CheckPingStat(int forced) {
    if (LastPingCheck > LastPingID) LastPingCheck = LastPingID;
    // Each cycle enters the mean once, whether its last answer or the next SendPing closes it.
    if (LastPingCheck == LastPingID) return;
    if (!forced)
        for (int i = 1; i <= 8; ++i)
            if (i != EN && ping_emberi(i) && PingTimes[i] < 0) return;
    int32_t max = -1, min = -1;
    for (int i = 1; i <= 8; ++i) {
        if (i == EN || !ping_emberi(i)) continue;
        const int32_t t = PingTimes[i] < 0 ? PING_UNANSWERED : PingTimes[i];
        max = std::max(max, t);
        if (PingTimes[i] > 0 && (min == -1 || PingTimes[i] < min)) min = PingTimes[i];
        PingTimes[i] = 0;
    }
    int humans = 0;
    for (int i = 1; i <= 8; ++i)
        if (ping_emberi(i)) ++humans;
    if (humans == 0) SDL_Log("NETWORK: internal check: a ping cycle with no human player");
    if (humans <= 1) MeanValue = 0;
    else MeanValue = (2 * MeanValue) / 3 + std::min(max, PING_MEAN_CAP) / 3;
    int s = std::clamp(Multiplayer_speed - 1, 0, 5);
    while (s > 0 && MeanValue < PingLowerBound[s]) --s;
    while (s < 5 && MeanValue > PingUpperBound[s]) ++s;
    if (!SuperVisor) SDL_Log("NETWORK: internal check: a ping cycle evaluated on a client");
    if (s + 1 != Multiplayer_speed) {
        const int32_t speed = s + 1;
        // Multiplayer_speed is not set here; the change travels as a record.
        Multi_Send(MULTI_NETWORK_SPEED, EN, 4, &speed, 0);
    }
    if (DEBUGX) {
        char line[96];
        std::snprintf(line, sizeof line, "Ping statistics: min %d max %d%s", int(min), int(max),
                      forced ? " (forced)" : "");
        AddSzoveg(line, 3);
    }
    LastPingCheck = LastPingID;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    for (int32_t& t : PingTimes) t = 0;
    // Equal ids mean no cycle is pending, so the first SendPing evaluates nothing.
    LastPingID = LastPingCheck = 0;
    MeanValue = 0;
}));
} // namespace
