// Bytes a peer sends on a game link: the input after its first two bytes is delivered to a host's link and to a
// client's link, cut into pieces of the first byte's size (the second byte picks the framing each starts in: the
// hello with the build's digest after it, pre-game items or game-phase packets, or a connection just accepted,
// which waits for its greeting and then its player's name: by the host in its lobby or in its running game, where
// the name is challenged for a seat's key and the claim asks to join or to take an empire back, or by the peer
// becoming host in a host change from a returning player's machine), so that chunks straddle deliveries.
#include "fuzz/fuzz_support.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include "kxlib/Game/game.h"
#include "kxlib/stdh/clock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The Ed25519 base point as a seat's public key: no input can sign for it.
const uint8_t fuzz_point[SEAT_PUBLIC_KEY_SIZE] = {0x58, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66,
                                                  0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66,
                                                  0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66};

// Whether the link is still held anywhere: what it parses may close and delete it.
bool held(const MultiPlayer* link) {
    if (MultiServer == link) return true;
    for (const MultiPlayer* l : MultiList)
        if (l == link) return true;
    for (const MultiPlayer* l : MultiPendingLinks)
        if (l == link) return true;
    return false;
}

void deliver_in_pieces(MultiPlayer* link, const uint8_t* data, size_t size, size_t piece) {
    std::vector<uint8_t> copy;
    for (size_t at = 0; at < size && link && held(link);) {
        const size_t n = std::min(piece, size - at);
        copy.assign(data + at, data + at + n);
        link->OnReceive(int(n), copy.data());
        at += n;
    }
}

KeldraSocket* connected_socket(int client) {
    auto* s = new KeldraSocket;
    s->state = 2;
    s->localport = 5200;
    s->peerclient = client;
    qtvserver::instance->registersocket(s);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 2) return 0;
    const size_t piece = size_t(data[0] % 32) + 1;
    const int start = data[1] % 5;
    for (const bool host : {true, false}) {
        Legacy_ResetAll();
        qtvserver::create()->linkup = 1;
        MultiPlayerMode = true;
        ProgramPlayers = 4;
        for (int e = 1; e <= 4; ++e) {
            PlayerKi[e] = 1;
            PlayerHanyasKliens[e] = int16_t(e - 1);
        }
        SuperVisor = host;
        EN = host ? 1 : 2;
        // The host's own name, which no newcomer may take.
        std::snprintf(PlayerNev[1], sizeof PlayerNev[1], "%s", "Kate");
        MultiStartGame(false);
        GameStarted = start == 2 || (start == 3 && !host) || (start == 4 && host);
        MultiPlayer* link = nullptr;
        if (start == 4 && host) {
            // A running game whose empire 4 a computer plays, and whose empire 3 (a player who left) is known by a
            // key: a newcomer's name and claim ask to join it, or to take 3 back.
            KapcsolatEl = true;
            PlayerKi[4] = 2;
            BirodalomEl[4] = 1;
            PlayerHanyasKliens[4] = -2;
            PlayerKi[3] = 2;
            BirodalomEl[3] = 1;
            SeatKeyHeld[3] = true;
            std::memcpy(SeatPublicKey[3], fuzz_point, SEAT_PUBLIC_KEY_SIZE);
            NewConnectionAccepted(connected_socket(9));
            for (MultiPlayer* waiting : MultiPendingLinks)
                if (waiting) link = waiting;
        } else if (start == 3) {
            KapcsolatEl = true;
            if (!host) {
                // Empire 3's machine comes back to empire 2, the new host.
                Reconnecting = 1;
                SuperVisorLesz = true;
                ServerBirodalom = EN;
                PlayerHanyasKliens[1] = -2;
                std::snprintf(PlayerIPAddr[3], sizeof PlayerIPAddr[3], "client_9");
            }
            NewConnectionAccepted(connected_socket(9));
            for (MultiPlayer* waiting : MultiPendingLinks)
                if (waiting) link = waiting;
        } else {
            // The client's start 4 is its start 0: its first link, waiting for the host's hello.
            link = new MultiPlayer(connected_socket(9));
            link->id = 1;
            if (start == 1) link->state = MultiLinkState::item_header, link->SetChunckLength(8);
            if (start == 2) link->StartGame();
            if (host) {
                MultiList[0] = link;
                MultiListNum = 1;
            } else {
                MultiServer = link;
            }
        }
        deliver_in_pieces(link, data + 2, size - 2, piece);
        // The waiting links' and the join question's time runs out.
        if (KapcsolatEl) {
            MultiExpirePendingLinks(true);
            Multi_ExpireJoinQuestion(kxclock::ticks() + MULTI_JOIN_QUESTION_MS + 1);
        }
        Legacy_ResetAll();
        game::unregisterScreen(string_hash_t("serverrefresh"));
    }
    return 0;
}
