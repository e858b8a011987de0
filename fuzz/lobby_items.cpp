// What the lobby parses from peers: a pre-game item of the type the first byte picks (its low bit: taken by the
// host or by a client; the second byte: the sender's id) queued on the link and received by the lobby, and the
// same bytes as a status record, a picture file, a join state head and a discovery datagram in each mode.
#include "fuzz/fuzz_support.h"
#include "sources_base/network/discovery.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include "kxlib/Game/game.h"

#include <vector>

namespace {

// New types go at the end: the seeds pick types by their place.
const int16_t item_types[] = {1, 2, 3, 4, 7, 8, 9, 10, 30, 31, 32, 33, 141, 5, 34, 35, 36, 37};

KeldraSocket* connected_socket(int client, int port) {
    auto* s = new KeldraSocket;
    s->state = 2;
    s->localport = port;
    s->peerclient = client;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 2) return 0;
    const bool host = (data[0] & 1) == 0;
    const int16_t type = item_types[(data[0] >> 1) % (sizeof item_types / sizeof item_types[0])];
    const int16_t sender = int16_t(data[1] % 4);
    const uint8_t* body = data + 2;
    const int length = int(size - 2);

    Legacy_ResetAll();
    qtvserver::create()->linkup = 1;
    EN = 1;
    LogonStartScreen(host, true);
    if (host) {
        MultiPlayer* link = new MultiPlayer(connected_socket(101, 5200));
        link->id = 1;
        link->state = MultiLinkState::item_header;
        MultiList[0] = link;
        MultiListNum = 1;
        Start_ClientArrived(1, "client_101");
    } else {
        MultiServer = new MultiPlayer(connected_socket(50, 105200));
        MultiServer->id = 2;
        MultiServer->state = MultiLinkState::item_header;
        PlayerKi[3] = 1;
        PlayerHanyasKliens[3] = 2;
        // A program entering from Join, at its start (the second byte's high bit) or its join: the seats' keys,
        // the host's challenge and a keys record are read as they would be then.
        SeatKeys_EnteringFromJoin("");
        EN = 3;
        if (data[1] & 0x80) StartNowStarting = 1;
        else StartRejoinMode = YouAreReadyToJoin = 1;
        SeatKeys_OfferAtStart();
    }
    MultiPlayer* link = host ? MultiList[0] : MultiServer;
    if (link && length > 0) {
        MultiItem item;
        item.type = type;
        item.length = length;
        item.sender = sender;
        item.bytes.assign(body, body + length);
        link->items.push_back(std::move(item));
        link->itemCount = int(link->items.size());
        FRISSIT_Start();
    }

    if (!host && MultiServer) {
        SeatKeys_Take(body, length);
        SeatKeys_TakePacket(body, length);
    }
    Start_AdoptStatus(body, length);
    Start_PictureAcceptable(body, size_t(length));
    Start_JoinStateAcceptable(body, length);
    for (int mode = 0; mode < 3; ++mode) {
        MultiOpenInfoSocket(mode);
        if (MultiInfoSender && MultiInfoSender->socket) {
            MultiInfoSender->socket->lastclient = sender;
            std::vector<uint8_t> copy(body, body + length);
            copy.push_back(0);
            MultiInfoSender->OnReceive(length, copy.data());
        }
    }
    Legacy_ResetAll();
    game::unregisterScreen(string_hash_t("serverrefresh"));
    return 0;
}
