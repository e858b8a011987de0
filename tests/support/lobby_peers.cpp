// A host and its clients in the set-up lobby in one process; see the header.
#include "tests/support/lobby_peers.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Tools/StringEncoder.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/network/discovery.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

namespace testsupport {

namespace {

struct region_t {
    void* at;
    size_t size;
};

// Needs the variable or array itself, since sizeof of a pointer to it would cover the pointer
// alone. The bytes are copied raw, so state held in strings or vectors does not belong in the
// list; KepBuffer and StartRemovedAddresses are therefore swapped by assignment.
#define REGION(x) region_t{static_cast<void*>(&(x)), sizeof(x)}

// Everything that is one peer's own: the lobby's tables and the links.
const std::vector<region_t>& regions() {
    // Built once, so its order is fixed: entry i here belongs to block i of pristine_ and of each
    // peer's saved state. For the links only the pointers are swapped; the link objects stay on
    // the heap.
    static const std::vector<region_t> list = {
        REGION(PlayerKi), REGION(PlayerFaj), REGION(PlayerNev), REGION(BirodalomEl), REGION(PlayerHanyasKliens),
        REGION(PlayerIPAddr), REGION(PlayerPicKonvert), REGION(PlayerClientReady), REGION(PlayerReady),
        REGION(KepLetoltve), REGION(KepBufferHossz), REGION(KepUj), REGION(EN), REGION(ENGRAFIKA),
        REGION(StartBegunAt), REGION(ProgramMode), REGION(Nehezseg), REGION(ProgramSebesseg), REGION(ProgramPlayers),
        REGION(ProgramPlayers2), REGION(ProgramGalaxyShape), REGION(HanyBolygo), REGION(HanyGepiJatekos),
        REGION(MultiplayerBattleStatusz), REGION(OnlyServerCanModifyTime), REGION(ServerBirodalom),
        REGION(MultiplayerStartStory), REGION(RandomSeedNumber), REGION(StartNowStarting),
        REGION(StartFirstDataArrived), REGION(StartRejoinMode), REGION(YouAreReadyToJoin), REGION(StartVoltKepem),
        REGION(JoiningPlayerReady), REGION(IrcEntered), REGION(StartChatSzovegek), REGION(StartChatColor),
        REGION(StartHanyChatSzoveg), REGION(SuperVisor), REGION(MultiPlayerMode), REGION(GameStarted),
        REGION(KapcsolatEl), REGION(MultiList), REGION(MultiListNum), REGION(MultiPendingLinks), REGION(MultiServer),
        REGION(MultiClientNextID), REGION(YouAreDisconnected), REGION(YouAreDisconnectedReason),
        REGION(KellMultiplayerBezaras), REGION(RandSeed), REGION(ProgramNowStarting), REGION(AktKep),
        REGION(Atlepes), REGION(AktKepKell), REGION(MultiplayerNev), REGION(MultiInfoSender),
        REGION(MultiPlayer_ClientJoinNo), REGION(SeatGameId), REGION(SeatPublicKey), REGION(SeatKeyHeld), REGION(SeatKeyName),
        REGION(SeatOwn), REGION(MultiJoinRule),
    };
    return list;
}

// The host is 50, the clients are 101, 102 and so on. newcomer_claim writes the host's 50 out as a
// number, so the two must change together.
int relay_id(int peer) { return peer == 0 ? 50 : 100 + peer; }

} // namespace

// What one peer keeps while another is swapped in. The saved blocks are empty until the peer's
// first swap_in, which fills them from pristine_.
struct lobby_peers_t::state_t {
    std::vector<std::vector<uint8_t>> saved;
    std::vector<uint8_t> pictures[9];
    std::vector<std::string> removals;
    std::unique_ptr<TempDir> dir = std::make_unique<TempDir>();
    std::vector<std::string> infos;
};

// Remembers the working and user data folders for the destructor, takes the pristine copy of the
// globals, and then opens the lobby as peer 0, the host.
lobby_peers_t::lobby_peers_t(const std::string& hostName) {
    char cwd[4096];
    home_ = getcwd(cwd, sizeof cwd) ? cwd : ".";
    user_data_ = DataManager::dataDir;
    // Drops what was sent before this object existed; the first swap_out would otherwise book it
    // as the host's.
    relay_.take_sent();
    // Must run before any peer does, since every later peer starts from this copy and would
    // otherwise inherit the host's lobby.
    for (const region_t& r : regions())
        pristine_.emplace_back(static_cast<uint8_t*>(r.at), static_cast<uint8_t*>(r.at) + r.size);
    peers_.push_back(std::make_unique<state_t>());
    as(0, [&] {
        std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", hostName.c_str());
        EN = ENGRAFIKA = 1;
        ProgramMode = 1;
        LogonStartScreen(true, true);
        MultiConnectServer();
    });
}

// Closes the clients from the last to the first and the host at the end, each with its own globals
// in place. Nothing is delivered any more, so the messages these closes send reach nobody.
lobby_peers_t::~lobby_peers_t() {
    for (int p = count() - 1; p >= 0; --p) {
        swap_in(p);
        if (SuperVisor) MultiCloseServer(-1, false);
        else MultiCloseClient(false);
        MultiCloseInfoSocket(false);
        swap_out(p);
    }
    DataManager::dataDir = user_data_;
    // What the host's folder holds goes with it; the working folder is the test's again.
    if (chdir(home_.c_str()) != 0) return;
}

// Puts the peer's state into the globals. Whatever they held is overwritten, so it must have been
// saved by swap_out before.
void lobby_peers_t::swap_in(int peer) {
    state_t& s = *peers_[size_t(peer)];
    const auto& list = regions();
    // A new peer starts from the state the program starts with.
    if (s.saved.empty()) s.saved = pristine_;
    for (size_t i = 0; i < list.size(); ++i) std::memcpy(list[i].at, s.saved[i].data(), list[i].size);
    for (int p = 0; p < 9; ++p) KepBuffer[p] = s.pictures[p];
    StartRemovedAddresses = s.removals;
    // Each peer's user data folder is its own (the seats' keys it keeps), and its relay client id the relay's.
    DataManager::dataDir = s.dir->path();
    // One relay client object serves all the peers, so its identity has to change with each swap.
    if (qtvserver::instance) qtvserver::instance->myid = relay_id(peer);
    if (chdir(s.dir->path().c_str()) != 0) return;
}

// Saves the globals but does not clear them: afterwards they still show this peer until the next
// swap_in. A test that wants to read a certain peer's tables does so inside run or as.
void lobby_peers_t::swap_out(int peer) {
    state_t& s = *peers_[size_t(peer)];
    const auto& list = regions();
    for (size_t i = 0; i < list.size(); ++i)
        std::memcpy(s.saved[i].data(), list[i].at, list[i].size);
    for (int p = 0; p < 9; ++p) s.pictures[p] = KepBuffer[p];
    s.removals = StartRemovedAddresses;
    // Everything sent since the last swap is taken as this peer's, which holds because each
    // swap_in is paired with a swap_out. Info texts are kept without their nine-character prefix,
    // sends and disconnects wait for deliver, and other commands are dropped.
    for (const std::string& m : relay_.take_sent()) {
        if (m.rfind("cmd:info,", 0) == 0) s.infos.push_back(m.substr(9));
        else if (m.rfind("cmd:send,", 0) == 0 || m.rfind("cmd:disconnect,", 0) == 0) pending_.push_back({peer, m});
    }
}

// Leaves the peer's messages waiting in pending_. fn must not call run or as itself: the inner
// call would leave its own peer's state in the globals, and the outer swap_out would save that as
// this peer's.
void lobby_peers_t::run(int peer, const std::function<void()>& fn) {
    swap_in(peer);
    fn();
    swap_out(peer);
}

// As run, but returns only after the messages, and the answers to them, have been delivered.
void lobby_peers_t::as(int peer, const std::function<void()>& fn) {
    run(peer, fn);
    deliver();
}

// Carries messages in the order they were sent. Each receiver's swap_out may append its answers,
// which are carried in the same call; the limit of 10000 rounds stops peers that keep answering
// each other.
void lobby_peers_t::deliver() {
    for (int rounds = 0; !pending_.empty() && rounds < 10000; ++rounds) {
        // A copy, because the erase that follows destroys the element.
        const auto [from, message] = pending_.front();
        pending_.erase(pending_.begin());
        // For a disconnect, the number after "fc:" is read into tc, so both kinds of message are
        // routed by the same variable below.
        int fp = 0, tc = 0, tp = 0;
        // The end of a connection reaches its peer as the relay passes it on: an empty delivery, which closes it.
        const bool ended = std::sscanf(message.c_str(), "cmd:disconnect,fc:%d,fp:%d", &tc, &tp) == 2;
        // A send with "tc:101" goes to peer 1. A message that fits neither form is dropped.
        if (!ended && std::sscanf(message.c_str(), "cmd:send,fp:%d,tc:%d,tp:%d|", &fp, &tc, &tp) != 3) continue;
        // The relay routes by the target client alone: each peer has one link to the other.
        (void)fp;
        (void)tp;
        // The payload is the base64 text after the first bar. The decoded bytes may contain zeros,
        // so the string's length counts and not a terminator.
        const std::string bytes = ended ? "" : StringEncoder::base64_decode(message.substr(message.find('|') + 1));
        carried_.push_back(bytes);
        int to = -1;
        for (int p = 0; p < count(); ++p)
            if (relay_id(p) == tc) to = p;
        if (to < 0) {
            // Messages to a relay client that is no peer are only noted, for told and
            // newcomer_claim to look up. The size check here is what lets told read bytes 2 and 3
            // without one of its own.
            if (bytes.size() >= 4 && uint8_t(bytes[0]) == 99 && bytes[1] == 0) stranger_kicks_.push_back({tc, bytes});
            // The host's challenge to him, as an item of its own delivery.
            if (bytes.size() == size_t(8 + SEAT_CHALLENGE_RECORD_SIZE) && uint8_t(bytes[0]) == LOBBY_ITEM_SEAT_CHALLENGE &&
                bytes[1] == 0)
                challenges_.push_back({tc, bytes.substr(8)});
            continue;
        }
        // The receiver's globals must be in place before its link is looked up and told anything,
        // since MultiList, MultiPendingLinks and MultiServer are swapped with the peer.
        swap_in(to);
        MultiPlayer* link = nullptr;
        if (to == 0) {
            // Listed once greeted; until then among the links waiting for their greeting.
            for (int i = 0; i < MultiListNum; ++i)
                if (MultiList[i] && MultiList[i]->socket && MultiList[i]->socket->peerclient == relay_id(from))
                    link = MultiList[i];
            for (MultiPlayer* waiting : MultiPendingLinks)
                if (waiting && waiting->socket && waiting->socket->peerclient == relay_id(from)) link = waiting;
        } else {
            link = MultiServer;
        }
        if (bytes.size() >= 4 && uint8_t(bytes[0]) == 99 && bytes[1] == 0) kicks_.push_back({to, bytes});
        // Counted only while the link waits for an item header, so greetings and the rest of a
        // split item are left out. The type is the first two bytes, low byte first: 0x2C 0x01 is
        // 300. The size noted is the whole delivery with its header.
        if (link && link->state == MultiLinkState::item_header && bytes.size() >= 8)
            items_.push_back({from, to, int(uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8), bytes.size()});
        // Last: what the link is told may delete it.
        if (link && link->socket && !link->closed && ended) link->socket->OnClose(0);
        else if (link && link->socket && !link->closed)
            link->OnReceive(int(bytes.size()), const_cast<char*>(bytes.data()));
        swap_out(to);
    }
}

int lobby_peers_t::relay_client(int peer) { return relay_id(peer); }

void lobby_peers_t::set_address(int relayClient, const std::string& address) {
    // The host's relay client keeps it as its connection request came.
    as(0, [&] {
        if (qtvserver::instance) qtvserver::instance->peer_addresses[relayClient] = address;
    });
}

// Makes both ends of a link by hand, lets the client greet and delivers until all is quiet.
// Answers the new peer's number, which is the count before it was added.
int lobby_peers_t::connect(const std::string& name, const std::string& picture, const std::string& address,
                           int keysOf) {
    const int peer = count();
    // Stored before the host accepts the link further down.
    if (!address.empty()) set_address(relay_id(peer), address);
    peers_.push_back(std::make_unique<state_t>());
    // Written before the client's lobby opens, because swap_in makes this folder the working
    // folder.
    if (!picture.empty()) peers_.back()->dir->write("mypic.bmp", picture);
    // Gives the newcomer the seat keys of an earlier peer, as if the same player came back. A
    // negative keysOf copies nothing, and a peer without a seats folder is no error, as ec
    // swallows it.
    if (keysOf >= 0 && keysOf < peer) {
        std::error_code ec;
        std::filesystem::copy(folder(keysOf) + "/seats", peers_.back()->dir->path() + "/seats",
                              std::filesystem::copy_options::recursive, ec);
    }
    run(peer, [&] {
        std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", name.c_str());
        SuperVisor = false;
        // The client's end. Its ports and relay client mirror those of the host's end below: the
        // local port of one is the peer port of the other.
        auto* socket = new KeldraSocket;
        socket->state = 2;
        socket->localport = MULTI_HOST_PORT + 100000;
        socket->peerclient = relay_id(0);
        socket->peerport = MULTI_HOST_PORT;
        MultiServer = new MultiPlayer(socket);
        // As the Join list makes the link (its row listing no game of this program's).
        SeatKeys_EnteringFromJoin("");
        LogonStartScreen(false, true);
    });
    // The host accepts, then the client greets: its greeting reaches the host before anything it answers.
    run(0, [&] {
        auto* socket = new KeldraSocket;
        socket->state = 2;
        socket->localport = MULTI_HOST_PORT;
        socket->peerclient = relay_id(peer);
        socket->peerport = MULTI_HOST_PORT + 100000;
        NewConnectionAccepted(socket);
    });
    // Uses run, not as, here and for the two steps before, so that nothing travels until the
    // greeting is queued. Whatever the client answers to the host's first messages then lines up
    // behind it.
    run(peer, [] {
        const std::vector<uint8_t> hello = Multi_Greeting(false, false, 0);
        MultiServer->Send(hello.data(), int(hello.size()));
    });
    deliver();
    return peer;
}

// Makes the host's end only. No peer stands behind the id, so relayClient must differ from every
// relay_id in use, or deliver would hand the host's messages to that peer.
void lobby_peers_t::connect_silent(int relayClient) {
    as(0, [&] {
        auto* socket = new KeldraSocket;
        socket->state = 2;
        socket->localport = MULTI_HOST_PORT;
        socket->peerclient = relayClient;
        socket->peerport = MULTI_HOST_PORT + 100000;
        NewConnectionAccepted(socket);
    });
}

namespace {
// The host's link of a relay user that is no peer: listed, or waiting among the pending links.
MultiPlayer* link_of_relay_client(int relayClient) {
    // Reads the globals, so it answers for the host only while the host is swapped in.
    for (int i = 0; i < MultiListNum; ++i)
        if (MultiList[i] && MultiList[i]->socket && MultiList[i]->socket->peerclient == relayClient)
            return MultiList[i];
    for (MultiPlayer* waiting : MultiPendingLinks)
        if (waiting && waiting->socket && waiting->socket->peerclient == relayClient) return waiting;
    return nullptr;
}
} // namespace

// Answers the id the host gave the newcomer, or -1 when the link is gone or has none.
int16_t lobby_peers_t::greet(int relayClient) {
    connect_silent(relayClient);
    int16_t id = -1;
    as(0, [&] {
        MultiPlayer* link = link_of_relay_client(relayClient);
        if (!link) return;
        std::vector<uint8_t> hello = Multi_Greeting(false, false, 0);
        link->OnReceive(int(hello.size()), hello.data());
        // Looked up again because receiving the greeting may delete the link or move it from the
        // pending links to the list.
        link = link_of_relay_client(relayClient);
        if (link && link->id > 0) id = link->id;
    });
    return id;
}

// Builds an eight-byte header, low bytes first: type in bytes 0 and 1, payload length in 2 to 5,
// id in 6 and 7. Type 300 with five bytes of payload starts 2C 01 05 00 00 00. The id is written
// as given and not taken from the link, so a test can send one that does not match.
void lobby_peers_t::send_item(int relayClient, int16_t id, int type, const std::string& payload) {
    as(0, [&] {
        MultiPlayer* link = link_of_relay_client(relayClient);
        if (!link) return;
        std::string item(8, '\0');
        const int32_t length = int32_t(payload.size());
        item[0] = char(type & 0xff);
        item[1] = char((type >> 8) & 0xff);
        for (int i = 0; i < 4; ++i) item[size_t(2 + i)] = char((uint32_t(length) >> (8 * i)) & 0xff);
        item[6] = char(id & 0xff);
        item[7] = char((id >> 8) & 0xff);
        item += payload;
        link->OnReceive(int(item.size()), item.data());
    });
}

std::string lobby_peers_t::newcomer_claim(int relayClient) const {
    const std::string* challenge = nullptr;
    // The loop runs to the end, so the latest challenge to this client counts.
    for (const auto& [to, record] : challenges_)
        if (to == relayClient) challenge = &record;
    if (!challenge) return "";
    std::string secret, public_key;
    // A new key pair for each call, so two claims for the same challenge carry different public
    // keys.
    if (!StringEncoder::ed25519_make_key(secret, public_key)) return "";
    const auto* record = reinterpret_cast<const uint8_t*>(challenge->data());
    // Signed over the host's relay client and his own, as his link shows them.
    const std::string signature = StringEncoder::ed25519_sign(
        secret, SeatKeys_ClaimText(record, record + offsetof(SeatChallengeRecord, nonce), 0, 50, relayClient));
    // Fields not written below stay zero. Each replace keeps the record's size only because
    // signature and key have exactly the lengths of their fields.
    std::string claim(SEAT_CLAIM_RECORD_SIZE, '\0');
    claim.replace(offsetof(SeatClaimRecord, signature), SEAT_SIGNATURE_SIZE, signature);
    claim.replace(offsetof(SeatClaimRecord, publicKey), SEAT_PUBLIC_KEY_SIZE, public_key);
    return claim;
}

// Messages are delivered after each peer's turn, so what the host sends in its turn reaches the
// clients before theirs in the same pump.
void lobby_peers_t::pump() {
    for (int p = 0; p < count(); ++p) as(p, [] { FRISSIT_Start(); });
}

// Ends the link from the client's side first; as delivers whatever disconnect that sends before
// the host's part begins.
void lobby_peers_t::drop(int client) {
    as(client, [] {
        delete MultiServer;
        MultiServer = nullptr;
    });
    as(0, [&] {
        for (int i = 0; i < MultiListNum; ++i) {
            MultiPlayer* link = MultiList[i];
            if (link && link->socket && link->socket->peerclient == relay_id(client)) {
                // The relay has passed the link's end on already when the client closed it.
                if (!link->closed) link->socket->OnClose(0);
                // Handled at once, so the host's answer to the loss is delivered when this as
                // returns, without a pump.
                MultiHandleClosure();
            }
        }
    });
}

// The reason is compared as a low byte with a zero high byte, so a value above 255 never matches.
// deliver kept only messages of at least four bytes, which makes both reads valid.
bool lobby_peers_t::kicked(int peer, int reason) const {
    for (const auto& [to, bytes] : kicks_)
        if (to == peer && uint8_t(bytes[2]) == reason && bytes[3] == 0) return true;
    return false;
}

// Counts the matches where kicked stops at the first, so a test can tell a repeated message from a
// single one.
int lobby_peers_t::told(int relayClient, int reason) const {
    int n = 0;
    for (const auto& [to, bytes] : stranger_kicks_) n += to == relayClient && uint8_t(bytes[2]) == reason && bytes[3] == 0;
    return n;
}

// The peer number is not checked: it must lie between 0 and count() - 1.
const std::string& lobby_peers_t::folder(int peer) const { return peers_[size_t(peer)]->dir->path(); }
const std::vector<std::string>& lobby_peers_t::infos(int peer) const { return peers_[size_t(peer)]->infos; }

} // namespace testsupport
