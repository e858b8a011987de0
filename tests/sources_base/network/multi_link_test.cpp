#include "sources_base/network/multi_link.h"

#include "kxlib/Tools/StringEncoder.h"

#include "sources_base/menus/mainscr.h"
#include "sources_base/network/discovery.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/multi_ping.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_new/main.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_relay.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include "kxlib/stdh/clock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The lobby chat's rows read as one line: a line longer than a row goes on in the rows below, broken after a word.
std::string chat_rows() {
    std::string all;
    for (int i = 1; i <= StartHanyChatSzoveg; ++i) all += (i > 1 ? " " : "") + std::string(StartChatSzovegek[i]);
    return all;
}


using Bytes = std::vector<uint8_t>;

Bytes link_bytes(std::initializer_list<int> v) {
    Bytes out;
    for (int b : v) out.push_back(uint8_t(b));
    return out;
}
std::string as_text(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes le16s(std::initializer_list<int> words) {
    Bytes out;
    for (int w : words) {
        out.push_back(uint8_t(w & 0xff));
        out.push_back(uint8_t((w >> 8) & 0xff));
    }
    return out;
}
Bytes item_head(int type, int32_t length, int sender) {
    Bytes out = le16s({type});
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t((uint32_t(length) >> (8 * i)) & 0xff));
    Bytes s = le16s({sender});
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

class NetLinks : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        MultiPlayerMode = true;
        EN = 1;
        ProgramPlayers = 4;
        for (int e = 1; e <= 18; ++e) PlayerKi[e] = 2;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // A connected socket to relay client `client`, at the host's port.
    static KeldraSocket* connected(int client, int localport = MULTI_HOST_PORT) {
        auto* s = new KeldraSocket;
        s->state = 2;
        s->localport = localport;
        s->peerclient = client;
        s->peerport = localport == MULTI_HOST_PORT ? 105200 : 5200;
        qtvserver::instance->registersocket(s);
        return s;
    }
    // The host's link of client id in the next slot, past its hello (taking items).
    MultiPlayer* host_link(int16_t id) {
        SuperVisor = true;
        MultiPlayer* link = new MultiPlayer(connected(100 + id));
        link->id = id;
        link->state = MultiLinkState::item_header;
        link->slot = int16_t(MultiListNum);
        MultiList[MultiListNum++] = link;
        return link;
    }
    // A client's link to its host (relay client 50), past the hello, with its id.
    MultiPlayer* client_link(int16_t id) {
        SuperVisor = false;
        MultiServer = new MultiPlayer(connected(50, 105200));
        MultiServer->id = id;
        MultiServer->state = MultiLinkState::item_header;
        MultiServer->SetChunckLength(8);
        return MultiServer;
    }
    static void feed(MultiPlayer* link, const Bytes& b) {
        if (!link) {
            ADD_FAILURE() << "no link to feed";
            return;
        }
        link->OnReceive(int(b.size()), const_cast<uint8_t*>(b.data()));
    }
    // The payloads sent since the last call, as byte texts.
    std::vector<std::string> sent() {
        std::vector<std::string> out;
        for (const auto& d : relay.take_data()) out.push_back(d.bytes);
        return out;
    }
    // The link waiting for its greeting from the relay client, or null.
    static MultiPlayer* pending_of(int client) {
        for (MultiPlayer* link : MultiPendingLinks)
            if (link && link->socket && link->socket->peerclient == client) return link;
        return nullptr;
    }
    static int pending_count() {
        int n = 0;
        for (MultiPlayer* link : MultiPendingLinks) n += link != nullptr;
        return n;
    }
    // The listed link of the relay client, or null.
    static MultiPlayer* listed_of(int client) {
        for (int i = 0; i < MultiListNum; ++i)
            if (MultiList[i] && MultiList[i]->socket && MultiList[i]->socket->peerclient == client) return MultiList[i];
        return nullptr;
    }
    // The name item a client's program sends under its id as soon as the host's hello has named it.
    static Bytes name_item(int16_t id, const char* name = "Zed") {
        Bytes item = item_head(9, LOBBY_NAME_SIZE, id);
        Bytes text(LOBBY_NAME_SIZE, 0);
        std::memcpy(text.data(), name, std::min<size_t>(std::strlen(name), LOBBY_NAME_SIZE - 1));
        item.insert(item.end(), text.begin(), text.end());
        return item;
    }
    // The host accepts a connection from the relay client, which greets and names its player as a real program
    // does; the listed link it became, or null.
    static MultiPlayer* arrive(int client) {
        NewConnectionAccepted(connected(client));
        MultiPlayer* link = pending_of(client);
        if (!link) return nullptr;
        feed(link, first_greeting);
        if (pending_of(client) != link) return listed_of(client);
        feed(link, name_item(link->id));
        return listed_of(client);
    }
    // The greetings of this build: a first connection's, and the host's answer naming the client id.
    static inline const Bytes first_greeting = Multi_Greeting(false, false, 0);
    static Bytes greeting_with_id(int16_t id) { return Multi_Greeting(false, true, id); }
    // The greeting as a program of another build sends it: this identity, another digest.
    static Bytes other_build(Bytes greeting) {
        for (size_t i = greeting.size() - MULTI_BUILD_DIGEST_SIZE; i < greeting.size(); ++i) greeting[i] ^= 0x5a;
        return greeting;
    }
    static void start_game(MultiPlayer* link) {
        link->StartGame();
        link->newgamePermit = 0;
        GameStarted = true;
    }

    testsupport::FakeRelay relay;
};

TEST_F(NetLinks, AHelloDeliveredInTwoPiecesIsOneHello) {
    SuperVisor = true;
    MultiPlayer* link = new MultiPlayer(connected(9));
    MultiList[0] = link;
    MultiListNum = 1;
    const Bytes h = first_greeting;
    feed(link, Bytes(h.begin(), h.begin() + 3));
    EXPECT_EQ(link->state, MultiLinkState::hello);
    EXPECT_EQ(link->buffered, 3);
    // The hello whole, its digest split.
    feed(link, Bytes(h.begin() + 3, h.begin() + 11));
    EXPECT_EQ(link->state, MultiLinkState::build_digest);
    EXPECT_EQ(link->buffered, 3);
    feed(link, Bytes(h.begin() + 11, h.end()));
    EXPECT_EQ(link->state, MultiLinkState::item_header);
    EXPECT_EQ(link->buffered, 0);
    EXPECT_EQ(link->chunckLength, 8);
}

TEST_F(NetLinks, AClientTakesItsIdFromTheHostsHelloNamesItsPlayerAndRefusesAnotherVersion) {
    SuperVisor = false;
    MultiServer = new MultiPlayer(connected(50, 105200));
    ASSERT_EQ(MultiServer->chunckLength, 10);
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Lena");
    feed(MultiServer, greeting_with_id(5));
    EXPECT_EQ(MultiServer->id, 5);
    EXPECT_EQ(MultiClientNextID, 6);
    EXPECT_EQ(GetMyID(), 5);
    EXPECT_EQ(MultiServer->state, MultiLinkState::item_header);
    // Its player's name goes back at once under that id: it is what takes a seat.
    EXPECT_EQ(sent(), std::vector<std::string>{as_text(name_item(5, "Lena"))});
    MultiCloseClient(false);
    // Another identity (the first seven bytes), or another build of this one (the digest after the id).
    for (const int at : {0, 1, 2, 3, 4, 5, 6, 10, 13, 17}) {
        SCOPED_TRACE(at);
        Bytes h = greeting_with_id(2);
        h[size_t(at)] ^= 0x20;
        MultiServer = new MultiPlayer(connected(50, 105200));
        AktKep = 2;
        YouAreDisconnected = YouAreDisconnectedReason = 0;
        feed(MultiServer, h);
        EXPECT_EQ(YouAreDisconnected, 1);
        EXPECT_EQ(YouAreDisconnectedReason, 12);
        EXPECT_EQ(MultiServer, nullptr); // the link is closed
        EXPECT_EQ(AktKep, 15);           // back to the main menu
        MultiPlayerMode = true;
    }
}

// A player whose program greets with another protocol identity (an older build's "QTVv1.3", or this one's with
// another wire or save version) is refused by the host: the link is told reason 12 and closed, and the host's
// lobby says why.
TEST_F(NetLinks, TheHostRefusesAPeerOfAnotherProtocolIdentityAndSaysSo) {
    const std::string ours = Multi_ProtocolIdentity();
    ASSERT_EQ(ours.size(), 7u);
    for (const std::string& theirs : {std::string("QTVv1.3"), ours.substr(0, 4) + char(ours[4] + 1) + ours.substr(5),
                                      ours.substr(0, 6) + char(ours[6] == 'z' ? 'y' : ours[6] + 1)}) {
        SCOPED_TRACE(theirs);
        SuperVisor = true;
        GameStarted = false;
        StartHanyChatSzoveg = 0;
        MultiPlayer* link = new MultiPlayer(connected(9));
        MultiList[0] = link;
        MultiListNum = 1;
        Bytes h(theirs.begin(), theirs.end());
        h.push_back(0);
        feed(link, h);
        EXPECT_EQ(MultiListNum, 0) << "the link is closed";
        EXPECT_EQ(sent(), std::vector<std::string>{as_text(link_bytes({0x63, 0, 12, 0, 0, 0, 0, 0}))});
        EXPECT_EQ(chat_rows(),
                  "A player of another version of the game (" + theirs + ", this game " + ours + ") was refused.");
        EXPECT_EQ(YouAreDisconnected, 0) << "the host plays on";
    }
}

// Programs of two builds whose rules or generated data differ never play one game: the host refuses a player whose
// greeting carries this identity and another build's digest (reason 12, its lobby saying why with both digests, one
// log line naming his relay client), and that player, told reason 12, leaves for the main menu, whose notice says
// "This game runs another version of the program." (the generated texts' test holds the words). The build before
// this one reads the first 8 bytes of this build's greeting as its own and refuses it on the identity: this build's
// player reads that disconnect where the host's hello would be.
TEST_F(NetLinks, AProgramOfAnotherBuildIsRefusedAndItsPlayerIsToldWhy) {
    SuperVisor = true;
    KapcsolatEl = true;
    StartHanyChatSzoveg = 0;
    NewConnectionAccepted(connected(31));
    sent();
    testsupport::LogCapture log;
    const Bytes theirs = other_build(first_greeting);
    feed(pending_of(31), theirs);
    EXPECT_EQ(pending_of(31), nullptr);
    EXPECT_EQ(MultiListNum, 0);
    const Bytes refusal = link_bytes({0x63, 0, MULTI_REASON_VERSION, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(sent(), std::vector<std::string>{as_text(refusal)});
    const auto hex = [](const Bytes& greeting) {
        std::string out;
        char h[3];
        for (size_t i = greeting.size() - MULTI_BUILD_DIGEST_SIZE; i < greeting.size(); ++i) {
            std::snprintf(h, sizeof h, "%02x", greeting[i]);
            out += h;
        }
        return out;
    };
    EXPECT_EQ(chat_rows(), "A player of another version of the game (" + hex(theirs) + ", this game " +
                               hex(first_greeting) + ") was refused.");
    EXPECT_EQ(log.count("NETWORK: relay client 31 greets as " + hex(theirs)), 1);
    EXPECT_EQ(YouAreDisconnected, 0) << "the host plays on";

    // The player's side: his program greeted, and the host's refusal comes where its hello would.
    Legacy_ResetAll();
    MultiPlayerMode = true;
    AktKep = 2;
    MultiServer = new MultiPlayer(connected(50, 105200));
    testsupport::LogCapture told;
    feed(MultiServer, refusal);
    EXPECT_EQ(YouAreDisconnected, 1);
    EXPECT_EQ(YouAreDisconnectedReason, MULTI_REASON_VERSION);
    EXPECT_EQ(told.count("NETWORK: the host refused this program: the game runs another version of it"), 1);
    // The build before this one: its identity is not this build's, so it refuses this build's greeting alike.
    const Bytes older = link_bytes({'Q', 'T', 'V', 'p', '2', '3', '0'});
    EXPECT_NE(Bytes(first_greeting.begin(), first_greeting.begin() + 7), older);
}

// The greeting's identity names the wire and the save stream the join state is made of: the save stream's version
// is part of it as it stands, and the wire's is raised by hand. The facts of the wire are pinned here beside it, so
// that a change of one of them fails this test until the wire version is raised and the new facts are pinned.
TEST(ProtocolIdentity, NamesTheWireAndTheSaveStreamAndChangesWithThem) {
    EXPECT_EQ(std::string(Multi_ProtocolIdentity()), "QTVp930");
    const struct {
        const char* what;
        long long value, pinned;
    } facts[] = {
        {"MULTI_WIRE_VERSION", MULTI_WIRE_VERSION, 9},
        {"MULTI_BUILD_DIGEST_SIZE", MULTI_BUILD_DIGEST_SIZE, 8},
        {"SAVE_VERSION", SAVE_VERSION, 108},
        {"STATUS_RECORD_SIZE", STATUS_RECORD_SIZE, 668},
        {"MULTI_JOIN_RECORD_SIZE", MULTI_JOIN_RECORD_SIZE, 72},
        {"MULTI_PACKET_JOIN_RECORD", MULTI_PACKET_JOIN_RECORD, 32},
        {"MULTI_PACKET_TURN", MULTI_PACKET_TURN, 10},
        {"MULTI_PACKET_WHOLE_TURN", MULTI_PACKET_WHOLE_TURN, 21},
        {"MULTI_PACKET_SIGNED_TURN", MULTI_PACKET_SIGNED_TURN, 11},
        {"MULTI_PACKET_SEALED_TURN", MULTI_PACKET_SEALED_TURN, 12},
        {"MULTI_PACKET_SEALED_WHOLE_TURN", MULTI_PACKET_SEALED_WHOLE_TURN, 22},
        {"sizeof(MultiSealShare)", static_cast<long long>(sizeof(MultiSealShare)), 65},
        {"sizeof(MultiSealFooter)", static_cast<long long>(sizeof(MultiSealFooter)), 72},
        {"MULTI_ITEM_MAX", MULTI_ITEM_MAX, 2 * 1024 * 1024},
        {"MULTI_TURN_WINDOW", MULTI_TURN_WINDOW, 10},
        {"MULTI_SAJAT_KORLAT", static_cast<long long>(MULTI_SAJAT_KORLAT), 3574},
        {"MULTI_PLAYER_LEAVING", MULTI_PLAYER_LEAVING, 1028},
        {"MULTI_STORY_ANSWER", MULTI_STORY_ANSWER, 103},
        {"MULTI_STORY_EXPIRED", MULTI_STORY_EXPIRED, 104},
        {"LOBBY_JOIN_STATE_MAX", LOBBY_JOIN_STATE_MAX, 16 * 1024 * 1024},
        {"LOBBY_ITEM_SEAT_KEYS", LOBBY_ITEM_SEAT_KEYS, 34},
        {"LOBBY_ITEM_SEAT_CHALLENGE", LOBBY_ITEM_SEAT_CHALLENGE, 35},
        {"LOBBY_ITEM_SEAT_CLAIM", LOBBY_ITEM_SEAT_CLAIM, 36},
        {"LOBBY_ITEM_SEAT_PUBLIC", LOBBY_ITEM_SEAT_PUBLIC, 37},
        {"SEAT_KEYS_RECORD_SIZE", SEAT_KEYS_RECORD_SIZE, 420},
        {"SEAT_CHALLENGE_RECORD_SIZE", SEAT_CHALLENGE_RECORD_SIZE, 124},
        {"SEAT_CLAIM_RECORD_SIZE", SEAT_CLAIM_RECORD_SIZE, 100},
        {"SEAT_PUBLIC_RECORD_SIZE", SEAT_PUBLIC_RECORD_SIZE, 36},
        {"MULTI_PACKET_SEAT_KEY", MULTI_PACKET_SEAT_KEY, 33},
        {"SEAT_KEY_PACKET_SIZE", SEAT_KEY_PACKET_SIZE, 48},
        {"MULTI_PACKET_JOIN_RULE", MULTI_PACKET_JOIN_RULE, 42},
        {"MULTI_JOIN_RULE_SIZE", MULTI_JOIN_RULE_SIZE, 140},
        {"MULTI_PACKET_REMOVALS", MULTI_PACKET_REMOVALS, 43},
        {"LOBBY_REMOVALS_PACKET_SIZE", LOBBY_REMOVALS_PACKET_SIZE, 772},
    };
    for (const auto& f : facts)
        EXPECT_EQ(f.value, f.pinned) << f.what << " changed: a peer of the old build reads the wire otherwise; raise "
                                        "MULTI_WIRE_VERSION (or the save version) and pin the new values";
}

TEST_F(NetLinks, KicksAreFramedForTheLinksState) {
    host_link(4);
    MultiKickClient(4, 8);
    EXPECT_EQ(sent(), std::vector<std::string>{as_text(link_bytes({0x63, 0, 8, 0, 0, 0, 0, 0}))});
    EXPECT_EQ(MultiListNum, 0);
    start_game(host_link(4));
    MultiKickClient(4, 8);
    EXPECT_EQ(sent(), std::vector<std::string>{as_text(link_bytes({0x63, 0, 8, 0, 0, 0}))});
}

TEST_F(NetLinks, APingIsAnsweredWithTheOwnEmpire) {
    EN = 3;
    start_game(client_link(2));
    feed(MultiServer, le16s({40, 17, 2}));
    EXPECT_EQ(sent(), std::vector<std::string>{as_text(le16s({41, 17, 3}))});
}

// The seats of the host's lobby that clients 2 and 3 hold.
void seat_clients() {
    ProgramPlayers = 8;
    for (int id : {2, 3}) {
        PlayerKi[id] = 1;
        PlayerHanyasKliens[id] = int16_t(id);
    }
}

TEST_F(NetLinks, ChatLinesGoToTheHostWhichRelaysThemToEveryClient) {
    client_link(2);
    SendLine("hi");
    EXPECT_EQ(sent(), std::vector<std::string>{as_text(link_bytes({1, 0, 3, 0, 0, 0, 2, 0, 0x68, 0x69, 0}))});

    // The host: two clients; client 2's line is taken by the lobby, which sends it on to both.
    Legacy_ResetAll();
    MultiPlayerMode = true;
    seat_clients();
    MultiPlayer* a = host_link(2);
    host_link(3);
    const Bytes line = link_bytes({1, 0, 3, 0, 0, 0, 2, 0, 0x68, 0x69, 0});
    feed(a, line);
    EXPECT_EQ(sent(), (std::vector<std::string>{as_text(line), as_text(line)}));
    EXPECT_EQ(Newgame_IsAny(), 0);
    // A line of a link that holds no seat is nobody's: it goes to nobody.
    PlayerHanyasKliens[2] = -2;
    feed(a, line);
    EXPECT_TRUE(sent().empty());

    // What else a client sends is the host's alone: a picture and a name go to nobody else.
    Bytes ten = item_head(10, 1, 2);
    ten.push_back(7);
    feed(a, ten);
    Bytes name = item_head(9, 3, 2);
    name.insert(name.end(), {'y', 'o', 0});
    feed(a, name);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(Newgame_IsAny(), 0); // the lobby took them and dropped them: no seat sent them
}

// Items of a type the lobby never takes (from the host or from a client) are read past and dropped: nothing
// waits on the link, nothing is sent on, and the link's framing goes on with the next item.
TEST_F(NetLinks, AnItemNoLobbyTakesIsReadPastAndNeitherKeptNorSentOn) {
    seat_clients();
    MultiPlayer* a = host_link(2);
    host_link(3);
    Bytes flood;
    for (int i = 0; i < 2000; ++i) {
        Bytes item = item_head(5 + i % 2, 4000, 2);
        item.resize(item.size() + 4000, uint8_t(i));
        flood.insert(flood.end(), item.begin(), item.end());
    }
    testsupport::LogCapture log;
    feed(a, flood);
    EXPECT_EQ(a->itemCount, 0);
    EXPECT_TRUE(a->items.empty());
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(MultiListNum, 2) << "the client stays";
    // Counted, not written one by one: the 1st, 2nd, 4th ... 1024th of the 2000.
    EXPECT_EQ(log.count("is no lobby item"), 11);
    EXPECT_EQ(log.count("is no lobby item; dropped (1024 such so far)"), 1);
    const Bytes line = link_bytes({1, 0, 3, 0, 0, 0, 2, 0, 0x68, 0x69, 0});
    feed(a, line);
    EXPECT_EQ(sent().size(), 2u) << "the next chat line is read and sent on";

    // A client drops the host's item of a type it never takes, and keeps the next one.
    Legacy_ResetAll();
    MultiPlayer* link = client_link(2);
    MultiPlayerMode = false; // the lobby does not take them here
    Bytes odd = item_head(7, 4, 0);
    odd.insert(odd.end(), 4, 1);
    Bytes status = item_head(2, 4, 0);
    status.insert(status.end(), {1, 2, 3, 4});
    odd.insert(odd.end(), status.begin(), status.end());
    feed(link, odd);
    ASSERT_EQ(link->items.size(), 1u);
    EXPECT_EQ(link->items[0].type, 2);
}

// The items a link holds for the lobby have a cap: a peer that fills it has its link closed.
TEST_F(NetLinks, ItemsPastTheQueueCapEndTheLink) {
    MultiPlayer* a = host_link(2);
    MultiPlayerMode = false; // nothing takes the items
    Bytes item = item_head(9, MULTI_ITEM_MAX, 2);
    item.resize(item.size() + size_t(MULTI_ITEM_MAX), 'n');
    for (size_t i = 0; i * size_t(MULTI_ITEM_MAX) < MULTI_QUEUE_MAX; ++i) {
        feed(a, item);
        ASSERT_EQ(MultiListNum, 1) << i;
    }
    EXPECT_EQ(a->itemCount, int(MULTI_QUEUE_MAX / size_t(MULTI_ITEM_MAX)));
    feed(a, item);
    EXPECT_EQ(MultiListNum, 0);
    EXPECT_EQ(sent(), std::vector<std::string>{as_text(link_bytes({0x63, 0, 10, 0, 0, 0, 0, 0}))});
}

TEST_F(NetLinks, ClientsDropTheirOwnEchoAndTakeOthersItems) {
    MultiPlayer* link = client_link(2);
    // The lobby is switched off while they arrive, so that they wait for Newgame_Get.
    MultiPlayerMode = false;
    Bytes mine = link_bytes({1, 0, 3, 0, 0, 0, 2, 0, 0x68, 0x69, 0});
    Bytes theirs = link_bytes({1, 0, 3, 0, 0, 0, 3, 0, 0x79, 0x6f, 0});
    Bytes both = mine;
    both.insert(both.end(), theirs.begin(), theirs.end());
    feed(link, both);
    MultiPlayerMode = true;
    char text[43];
    int16_t sender = 0;
    ASSERT_TRUE(Newgame_Get(1, sender, text, int(sizeof text), nullptr));
    EXPECT_EQ(sender, 3);
    EXPECT_STREQ(text, "yo");
    EXPECT_FALSE(Newgame_Get(1, sender, text, int(sizeof text), nullptr));
}

TEST_F(NetLinks, IsAnyNamesTheFirstSlotWithItems) {
    host_link(1);
    MultiPlayer* b = host_link(2);
    MultiPlayerMode = false;
    for (int i = 0; i < 3; ++i) {
        Bytes item = item_head(9, 1, 2);
        item.push_back(uint8_t(i));
        feed(b, item);
    }
    EXPECT_EQ(Newgame_IsAny(), 20003);
}

TEST_F(NetLinks, AnItemSplitAcrossDeliveriesWaitsInTheBuffer) {
    MultiPlayer* link = client_link(2);
    MultiPlayerMode = false;
    Bytes item = item_head(2, 6, 0);
    for (int i = 0; i < 6; ++i) item.push_back(uint8_t('a' + i));
    feed(link, Bytes(item.begin(), item.begin() + 11));
    EXPECT_EQ(link->state, MultiLinkState::item_body);
    EXPECT_EQ(link->buffered, 3);
    EXPECT_EQ(link->itemCount, 0);
    int16_t sender = -1;
    char got[8] = {};
    EXPECT_FALSE(link->Newgame_Get(2, sender, got, int(sizeof got), nullptr)) << "an item is taken only whole";
    feed(link, Bytes(item.begin() + 11, item.end()));
    EXPECT_EQ(link->itemCount, 1);
    EXPECT_EQ(link->state, MultiLinkState::item_header);
    ASSERT_TRUE(link->Newgame_Get(2, sender, got, int(sizeof got), nullptr));
    EXPECT_EQ(std::string(got, 6), "abcdef");
}

TEST_F(NetLinks, AnItemLongerThanItsBufferIsDroppedNotCopiedPast) {
    MultiPlayer* link = client_link(2);
    MultiPlayerMode = false;
    Bytes big = item_head(2, 20, 0);
    big.insert(big.end(), 20, 'x');
    Bytes small = item_head(2, 4, 0);
    small.insert(small.end(), {'a', 'b', 'c', 0});
    big.insert(big.end(), small.begin(), small.end());
    feed(link, big);
    MultiPlayerMode = true;
    char name[11] = {};
    int16_t sender = -1;
    testsupport::LogCapture log;
    ASSERT_TRUE(Newgame_Get(2, sender, name, int(sizeof name), nullptr));
    EXPECT_STREQ(name, "abc");
    EXPECT_EQ(log.count("larger than its 11-byte buffer"), 1);
}

// Faulty item headers: a length of 0 or below, or past the cap, ends the link as a faulty packet.
TEST_F(NetLinks, AFaultyItemLengthEndsTheLink) {
    for (const int32_t length : {0, -1, INT32_MIN, MULTI_ITEM_MAX + 1, INT32_MAX}) {
        SCOPED_TRACE(length);
        Legacy_ResetAll();
        MultiPlayerMode = true;
        // The host kicks the client with reason 10.
        feed(host_link(3), item_head(2, length, 3));
        EXPECT_EQ(MultiListNum, 0);
        EXPECT_EQ(sent(), std::vector<std::string>{as_text(link_bytes({0x63, 0, 10, 0, 0, 0, 0, 0}))});
        // A client leaves with reason 11.
        AktKep = 2;
        feed(client_link(2), item_head(2, length, 0));
        EXPECT_EQ(MultiServer, nullptr);
        EXPECT_EQ(YouAreDisconnectedReason, 11);
        EXPECT_EQ(AktKep, 15);
    }
}

TEST_F(NetLinks, AClientMaySendItemsOnlyAsItself) {
    MultiPlayer* a = host_link(2);
    Bytes forged = item_head(1, 1, 3);
    forged.push_back(0);
    feed(a, forged);
    EXPECT_EQ(MultiListNum, 0);
    EXPECT_EQ(sent(), std::vector<std::string>{as_text(link_bytes({0x63, 0, 10, 0, 0, 0, 0, 0}))});
}

// Game-phase headers whose length cannot hold their body, and unknown types: the host kicks with 10.
TEST_F(NetLinks, AFaultyGamePacketIsRefused) {
    const struct {
        int type, length;
    } cases[] = {{10, 3}, {10, -4}, {21, 0}, {31, 8}, {31, 10}, {32, 71}, {30, 0}, {30, -1}, {55, 0}, {1, 4},
                 // the host's rule and removals, which no client sends, in their sizes
                 {42, MULTI_JOIN_RULE_SIZE}, {43, LOBBY_REMOVALS_PACKET_SIZE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.length);
        Legacy_ResetAll();
        MultiPlayerMode = true;
        start_game(host_link(2));
        feed(MultiList[0], le16s({c.type, c.length, 2}));
        EXPECT_EQ(MultiListNum, 0);
        EXPECT_EQ(sent(), std::vector<std::string>{as_text(link_bytes({0x63, 0, 10, 0, 0, 0}))});
    }
}

TEST_F(NetLinks, TheHostTakesATurnsSenderFromTheLink) {
    ProgramPlayers = 3;
    PlayerKi[1] = PlayerKi[2] = PlayerKi[3] = 1;
    PlayerHanyasKliens[1] = 0;
    PlayerHanyasKliens[2] = 1;
    PlayerHanyasKliens[3] = 2;
    SuperVisor = true;
    MultiStartGame(false);
    start_game(host_link(1)); // empire 2's client
    const auto turn_packet = [](int sender) {
        Bytes p = le16s({10, 4, sender});
        p.insert(p.end(), {14, 0, 0, 0});
        return p;
    };
    feed(MultiList[0], turn_packet(3)); // as empire 3: dropped
    EXPECT_EQ(datarecv_lasts[3], 0);
    EXPECT_EQ(datarecv_lasts[2], 0);
    EXPECT_EQ(MultiListNum, 1) << "a mismatch is dropped, not a faulty packet";
    feed(MultiList[0], turn_packet(2));
    EXPECT_EQ(datarecv_lasts[2], 14);
}

TEST_F(NetLinks, EmpireNumbersFromTheWireAreChecked) {
    ProgramPlayers = 4;
    for (int e = 1; e <= 4; ++e) PlayerKi[e] = 1;
    ProgramMachines = 4;
    start_game(client_link(2));
    for (const int e : {0, -1, 5, 19, 30000}) feed(MultiServer, le16s({20, e, 0}));
    for (int e = 1; e <= 18; ++e) EXPECT_EQ(PlayerKi[e], e <= 4 ? 1 : 2) << e;
    EXPECT_EQ(ProgramMachines, 4);
    feed(MultiServer, le16s({20, 4, 0}));
    EXPECT_EQ(PlayerKi[4], 2);
    EXPECT_EQ(ProgramMachines, 3);
    // A pong names its empire: only 1 to 8 reach the ping's table.
    LastPingID = 7;
    PingTimes[8] = -1000;
    for (const int e : {0, 9, -3}) feed(MultiServer, le16s({41, 7, e}));
    EXPECT_EQ(LastPingCheck, 0);
    feed(MultiServer, le16s({41, 7, 8}));
    EXPECT_GE(PingTimes[8], 0);
}

TEST_F(NetLinks, TheWaitListTextIsKeptWithinItsBytes) {
    start_game(client_link(2));
    Bytes p = le16s({30, 3, 0});
    p.insert(p.end(), {'A', 'b', 'c'}); // no terminator
    feed(MultiServer, p);
    EXPECT_EQ(last_waitfor_message, "Abc");
    Bytes v = le16s({31, 9, 0});
    v.insert(v.end(), {0, 1, 0, 1, 0, 0, 0, 0, 0});
    feed(MultiServer, v);
    EXPECT_EQ(last_waitfor_vect[1], 1);
    EXPECT_EQ(last_waitfor_vect_enabled, 1);
    EXPECT_EQ(MultiServer->state, MultiLinkState::game_header);
}

// Sixteen links at once: the seventeenth to greet is refused with reason 5; a slot freed is used again.
TEST_F(NetLinks, AFullListRefusesAndFreedSlotsAreReused) {
    // The lobby, which seats arrivals only in a network game, stays out of the list's own limits.
    MultiPlayerMode = false;
    SuperVisor = true;
    KapcsolatEl = true;
    for (int i = 0; i < 16; ++i) ASSERT_NE(arrive(200 + i), nullptr) << i;
    EXPECT_EQ(MultiListNum, 16);
    EXPECT_EQ(MultiList[15]->id, 16);
    sent();
    EXPECT_EQ(arrive(300), nullptr);
    EXPECT_EQ(MultiListNum, 16);
    EXPECT_EQ(pending_count(), 0);
    EXPECT_EQ(sent(), std::vector<std::string>{as_text(link_bytes({0x63, 0, 5, 0, 0, 0, 0, 0, 0, 0}))});
    MultiList[3]->closed = 1;
    MultiHandleClosure();
    EXPECT_EQ(MultiList[3], nullptr);
    MultiPlayer* again = arrive(301);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(MultiList[3], again);
    EXPECT_EQ(again->id, 17);
    EXPECT_EQ(again->slot, 3);
}

// Nothing is given to a connection before its greeting: no slot, no id, no hello, no seat. The greeting is
// answered with the client id, and still no slot or seat: the name the client's program sends under that id takes a
// slot, and the lobby seats it under that name.
TEST_F(NetLinks, TheHostHandsOutIdsAboveEverySeatsAndGreetsWithThem) {
    SuperVisor = true;
    KapcsolatEl = true;
    NewConnectionAccepted(connected(23));
    EXPECT_EQ(MultiListNum, 0);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(Start_HumanCount(), 0);
    EXPECT_EQ(wait_flag[0], 0);
    ASSERT_NE(pending_of(23), nullptr);
    feed(pending_of(23), first_greeting);
    EXPECT_EQ(sent(), std::vector<std::string>{as_text(greeting_with_id(1))});
    EXPECT_EQ(MultiListNum, 0);
    EXPECT_EQ(Start_HumanCount(), 0);
    EXPECT_EQ(wait_flag[0], 0);
    ASSERT_NE(pending_of(23), nullptr);
    EXPECT_EQ(pending_of(23)->id, 1);
    feed(pending_of(23), name_item(1, "Zed"));
    ASSERT_EQ(MultiListNum, 1);
    EXPECT_EQ(MultiList[0]->id, 1);
    EXPECT_EQ(MultiList[0]->state, MultiLinkState::item_header);
    EXPECT_EQ(pending_of(23), nullptr);
    EXPECT_FALSE(sent().empty()) << "the lobby's address list and status";
    EXPECT_EQ(wait_flag[0], 1);
    EXPECT_EQ(PlayerHanyasKliens[1], 1); // the lobby seated it
    EXPECT_STREQ(PlayerNev[1], "Zed");
    PlayerHanyasKliens[3] = 5;
    EXPECT_EQ(GetNextClientID(), 6);
    char name[24];
    int port = 0;
    MultiList[0]->socket->GetPeerName(name, int(sizeof name), port);
    EXPECT_STREQ(name, "client_23");
    EXPECT_EQ(port, 105200);
}

// What a connection sends first decides whether it becomes a link of the host: only a first connection's greeting
// of this protocol does; anything else is refused in the hello's framing, and a disconnect from it changes nothing
// of the host's own.
TEST_F(NetLinks, OnlyAFirstConnectionsGreetingMakesAnAcceptedConnectionALink) {
    struct Case {
        const char* what;
        Bytes first;
        int refused; // the reason, 0: admitted
    } cases[] = {
        {"greeting", first_greeting, 0},
        {"a reconnection's greeting", Multi_Greeting(true, false, 0), MULTI_REASON_KICKED_FAULTY},
        {"a disconnect", {99, 0, 13, 0, 0, 0, 0, 0}, MULTI_REASON_KICKED_FAULTY},
        {"the wire before this one", {'Q', 'T', 'V', 'p', '2', '3', '0', 0}, MULTI_REASON_VERSION},
        {"another build of this wire", other_build(first_greeting), MULTI_REASON_VERSION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Legacy_ResetAll();
        MultiPlayerMode = true;
        SuperVisor = true;
        KapcsolatEl = true;
        NewConnectionAccepted(connected(31));
        sent();
        ASSERT_NE(pending_of(31), nullptr);
        feed(pending_of(31), c.first);
        EXPECT_EQ(YouAreDisconnected, 0);
        const std::vector<std::string> out = sent();
        EXPECT_EQ(MultiListNum, 0);
        if (c.refused == 0) {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].size(), 10u + MULTI_BUILD_DIGEST_SIZE);
            // Greeted, it waits for its name, which makes it a link.
            ASSERT_NE(pending_of(31), nullptr);
            feed(pending_of(31), name_item(1));
            EXPECT_EQ(pending_of(31), nullptr);
            EXPECT_EQ(MultiListNum, 1);
            continue;
        }
        EXPECT_EQ(pending_of(31), nullptr);
        EXPECT_EQ(out, std::vector<std::string>{as_text(link_bytes({0x63, 0, c.refused, 0, 0, 0, 0, 0, 0, 0}))});
    }
}

// A greeted connection becomes a link only by its player's name, under the id the host's hello gave it, in a name's
// size; what it sends before the name is nobody's and reaches no one, and a name under another id, or too long, is
// a faulty packet. One that says no name within MULTI_NAME_MS of its greeting is closed with a line naming its relay
// client.
TEST_F(NetLinks, AGreetedConnectionBecomesALinkOnlyByItsPlayersNameInTime) {
    const Bytes chat = link_bytes({1, 0, 3, 0, 0, 0, 2, 0, 0x68, 0x69, 0});
    Bytes long_name = item_head(9, 12, 2);
    long_name.resize(long_name.size() + 12, 'n');
    Bytes name_then_chat = name_item(2);
    name_then_chat.insert(name_then_chat.end(), chat.begin(), chat.end());
    const struct {
        const char* what;
        Bytes after;
        int refused;   // the reason of an 8-byte refusal, 0 none
        bool listed;
        int relayed;   // copies of the chat line the host sends on
    } cases[] = {
        {"its name", name_item(2), 0, true, 0},
        {"its name and a chat line in one delivery", name_then_chat, 0, true, 2},
        {"a chat line", chat, 0, false, 0},
        {"nothing", {}, 0, false, 0},
        {"a name under another id", name_item(3), MULTI_REASON_KICKED_FAULTY, false, 0},
        {"a name longer than a seat's", long_name, MULTI_REASON_KICKED_FAULTY, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Legacy_ResetAll();
        testsupport::FakeClock clock(5000);
        MultiPlayerMode = true;
        SuperVisor = true;
        KapcsolatEl = true;
        ProgramPlayers = 8;
        Start_Init();
        host_link(1); // a client seated before, who hears what the lobby relays
        PlayerKi[2] = 1;
        PlayerHanyasKliens[2] = 1;
        NewConnectionAccepted(connected(31));
        feed(pending_of(31), first_greeting);
        ASSERT_EQ(sent(), std::vector<std::string>{as_text(greeting_with_id(2))});
        if (!c.after.empty()) feed(pending_of(31), c.after);
        const std::vector<std::string> out = sent();
        EXPECT_EQ(listed_of(31) != nullptr, c.listed);
        EXPECT_EQ(std::count(out.begin(), out.end(), as_text(chat)), c.relayed);
        if (c.refused) {
            EXPECT_EQ(out, std::vector<std::string>{as_text(link_bytes({0x63, 0, c.refused, 0, 0, 0, 0, 0}))});
            EXPECT_EQ(pending_of(31), nullptr);
        }
        if (c.listed) {
            const int seat = Start_SeatOf(2);
            ASSERT_NE(seat, 0);
            EXPECT_STREQ(PlayerNev[seat], "Zed");
            continue;
        }
        EXPECT_EQ(Start_SeatOf(2), 0);
        if (c.refused) continue;
        ASSERT_NE(pending_of(31), nullptr);
        clock.advance(MULTI_NAME_MS);
        MultiHandleClosure();
        EXPECT_NE(pending_of(31), nullptr) << "its time is not up yet";
        testsupport::LogCapture log;
        clock.advance(1);
        MultiHandleClosure();
        EXPECT_EQ(pending_of(31), nullptr);
        EXPECT_EQ(log.count("NETWORK: the connection of relay client 31 greeted and said no name in time; closed"), 1);
        EXPECT_EQ(relay.count_sent("cmd:disconnect,fc:31,"), 1);
    }
}

// Client ids past the largest an i16 holds (a flood of greetings, each given one) start again at the lowest that no
// seat and no link holds.
TEST_F(NetLinks, ClientIdsStartAgainAtTheLowestFreeOnePastTheLargest) {
    SuperVisor = true;
    PlayerHanyasKliens[2] = 1;
    host_link(2);
    MultiClientNextID = INT16_MAX - 1;
    EXPECT_EQ(GetNextClientID(), INT16_MAX - 1);
    EXPECT_EQ(GetNextClientID(), 3) << "1 is a seat's, 2 a link's";
    EXPECT_EQ(GetNextClientID(), 4);
}

// Connections that say nothing are bounded: one waiting per relay client, sixteen in all (the one that waited
// longest makes room), each for a limited time; one that greets in time takes its slot.
TEST_F(NetLinks, ConnectionsWaitingForTheirGreetingAreBoundedInNumberAndTime) {
    testsupport::FakeClock clock(5000);
    SuperVisor = true;
    KapcsolatEl = true;
    NewConnectionAccepted(connected(40));
    clock.advance(100);
    for (int i = 1; i < MULTI_PENDING_SIZE; ++i) NewConnectionAccepted(connected(40 + i));
    EXPECT_EQ(pending_count(), MULTI_PENDING_SIZE);
    EXPECT_EQ(MultiListNum, 0);
    relay.take_sent();
    // A second connection of one relay client replaces its first.
    NewConnectionAccepted(connected(41));
    EXPECT_EQ(pending_count(), MULTI_PENDING_SIZE);
    int of41 = 0;
    for (MultiPlayer* link : MultiPendingLinks) of41 += link && link->socket->peerclient == 41;
    EXPECT_EQ(of41, 1);
    // With every place taken, the connection that waited longest makes room.
    NewConnectionAccepted(connected(70));
    EXPECT_EQ(pending_count(), MULTI_PENDING_SIZE);
    EXPECT_EQ(pending_of(40), nullptr);
    ASSERT_NE(pending_of(70), nullptr);
    EXPECT_EQ(relay.count_sent("cmd:disconnect,fc:40,"), 1);
    // Just before its time runs out one greets; the others' time then runs out.
    clock.advance(MULTI_GREETING_MS);
    MultiHandleClosure();
    EXPECT_EQ(pending_count(), MULTI_PENDING_SIZE);
    feed(pending_of(70), first_greeting);
    ASSERT_NE(pending_of(70), nullptr) << "greeted, it waits for its name";
    feed(pending_of(70), name_item(pending_of(70)->id));
    EXPECT_EQ(MultiListNum, 1);
    clock.advance(1);
    testsupport::LogCapture log;
    MultiHandleClosure();
    EXPECT_EQ(pending_count(), 0);
    EXPECT_EQ(MultiListNum, 1);
    EXPECT_EQ(relay.count_sent("cmd:disconnect,fc:55,"), 1);
    EXPECT_GE(log.count("sent no greeting in time"), 1);
    EXPECT_LE(log.count("sent no greeting in time"), 5) << "their lines are counted";
}

// A returning player's first connect gives up before the relay answers it, and he connects again from the same
// port: the host accepts both, and the relay's data for that port is the newer connection's. The older one, never
// greeted or seated already, ends without a word to the relay (a disconnect would end the newer one at the player),
// and the greeting and the name on the newer one reach it and take a slot.
TEST_F(NetLinks, ARelayClientsNewerConnectionFromTheSamePortOutlivesTheOlderAndTakesItsGreeting) {
    const std::string greeting = "fc:41,fp:105200,tp:5200|" +
                                 StringEncoder::base64_encode(as_text(Multi_Greeting(false, false, 0)), false);
    const auto name = [](int16_t id) {
        return "fc:41,fp:105200,tp:5200|" + StringEncoder::base64_encode(as_text(name_item(id)), false);
    };
    for (const bool older_seated : {false, true}) {
        SCOPED_TRACE(older_seated ? "the older one greeted and took a seat" : "the older one never greeted");
        Legacy_ResetAll();
        MultiPlayerMode = true;
        ProgramPlayers = 4;
        KapcsolatEl = true;
        ASSERT_EQ(MultiConnectServer().error, 0);
        qtvserver::instance->parsemsg("fc:41,fp:105200,tp:5200|!connect!");
        if (older_seated) {
            qtvserver::instance->parsemsg(greeting);
            qtvserver::instance->parsemsg(name(1));
            ASSERT_EQ(MultiListNum, 1);
            ASSERT_EQ(PlayerHanyasKliens[1], 1);
        }
        relay.take_sent();
        qtvserver::instance->parsemsg("fc:41,fp:105200,tp:5200|!connect!");
        EXPECT_EQ(relay.count_sent("cmd:disconnect,"), 0) << "the relay would end the newer connection";
        qtvserver::instance->parsemsg(greeting);
        qtvserver::instance->parsemsg(name(older_seated ? 2 : 1));
        MultiHandleClosure();
        MultiPlayer* live = nullptr;
        int lives = 0;
        for (int i = 0; i < MultiListNum; ++i)
            if (MultiList[i] && !MultiList[i]->closed) ++lives, live = MultiList[i];
        ASSERT_EQ(lives, 1);
        ASSERT_NE(live->socket, nullptr);
        EXPECT_EQ(live->state, MultiLinkState::item_header);
        EXPECT_EQ(qtvserver::instance->sockets[MULTI_HOST_PORT][41].sock, live->socket);
        EXPECT_EQ(live->id, older_seated ? 2 : 1);
        EXPECT_EQ(PlayerHanyasKliens[1], live->id) << "the seat is the newer connection's";
        bool hello = false;
        for (const testsupport::FakeRelay::Data& d : relay.take_data())
            hello |= d.head == "fp:5200,tc:41,tp:105200" && d.bytes == as_text(Multi_Greeting(false, true, live->id));
        EXPECT_TRUE(hello);
        EXPECT_EQ(relay.count_sent("cmd:disconnect,"), 0);
        MultiCloseServer(-1, false);
    }
}

// Relay clients that connect again and again keep the place of their first connection in the order of who makes
// room, even once a connection of theirs ran out of time: the newcomer among them is not the one that waited
// longest, and its greeting and name take its slot. A relay client whose connection ran out of time still has the
// time of a greeting on its next one.
TEST_F(NetLinks, ReconnectingRelayClientsMakeRoomBeforeANewcomerWhoseGreetingTakesItsSlot) {
    testsupport::FakeClock clock(5000);
    SuperVisor = true;
    KapcsolatEl = true;
    for (int i = 0; i < MULTI_PENDING_SIZE; ++i) NewConnectionAccepted(connected(40 + i));
    clock.advance(MULTI_GREETING_MS + 1);
    MultiHandleClosure();
    EXPECT_EQ(pending_count(), 0) << "their time ran out";
    for (int i = 0; i < MULTI_PENDING_SIZE - 1; ++i) NewConnectionAccepted(connected(40 + i));
    MultiHandleClosure();
    EXPECT_EQ(pending_count(), MULTI_PENDING_SIZE - 1) << "each has its own time again";
    clock.advance(1000);
    NewConnectionAccepted(connected(70));
    for (int round = 0; round < 3; ++round) {
        clock.advance(100);
        for (int i = 0; i < MULTI_PENDING_SIZE; ++i) NewConnectionAccepted(connected(40 + i));
        ASSERT_NE(pending_of(70), nullptr) << "round " << round;
        EXPECT_EQ(pending_count(), MULTI_PENDING_SIZE);
    }
    feed(pending_of(70), first_greeting);
    ASSERT_NE(pending_of(70), nullptr) << "greeted, it waits for its name";
    feed(pending_of(70), name_item(pending_of(70)->id));
    ASSERT_EQ(MultiListNum, 1);
    EXPECT_EQ(MultiList[0]->socket->peerclient, 70);
}

// In a running game a program that greets and names itself is challenged for a seat's key; while another player's
// join is under way, its claim (a newcomer's, with a key of its own) is answered with reason 3 on its item framing,
// and it is closed.
TEST_F(NetLinks, ASecondJoinWhileOneIsUnderWayIsRefusedWithReasonThree) {
    SuperVisor = true;
    GameStarted = true;
    MultiPlayerMode = true;
    PlayerKi[4] = 2;
    BirodalomEl[4] = 1;
    MultiPlayer_ClientJoinNo = 3;
    MultiPlayer* link = arrive(40);
    ASSERT_NE(link, nullptr);
    const int16_t id = link->id;
    const std::vector<std::string> challenge = sent();
    ASSERT_FALSE(challenge.empty());
    const std::string head = as_text(item_head(LOBBY_ITEM_SEAT_CHALLENGE, SEAT_CHALLENGE_RECORD_SIZE, 0));
    EXPECT_EQ(challenge.back().substr(0, head.size()), head) << "the challenge after the hello";
    Bytes claim = item_head(LOBBY_ITEM_SEAT_CLAIM, SEAT_CLAIM_RECORD_SIZE, id);
    claim.resize(claim.size() + SEAT_CLAIM_RECORD_SIZE, 0);
    // The newcomer's key, proved over the challenge on this link.
    std::string secret, public_key;
    ASSERT_TRUE(StringEncoder::ed25519_make_key(secret, public_key));
    const auto* record = reinterpret_cast<const uint8_t*>(challenge.back().data() + head.size());
    const std::string signature = StringEncoder::ed25519_sign(
        secret, SeatKeys_ClaimText(record, record + offsetof(SeatChallengeRecord, nonce), 0,
                                   int(qtvserver::instance->myid), 40));
    std::memcpy(claim.data() + 8 + offsetof(SeatClaimRecord, signature), signature.data(), SEAT_SIGNATURE_SIZE);
    std::memcpy(claim.data() + 8 + offsetof(SeatClaimRecord, publicKey), public_key.data(), SEAT_PUBLIC_KEY_SIZE);
    feed(link, claim);
    EXPECT_EQ(listed_of(40), nullptr);
    EXPECT_EQ(MultiPlayer_ClientJoinNo, 3) << "the join under way stays";
    EXPECT_EQ(sent(), std::vector<std::string>{as_text(link_bytes({0x63, 0, 3, 0, 0, 0, 0, 0}))});
}

TEST_F(NetLinks, TheDumpFilesAreWrittenOnlyWithLoggingOnAndLongDeliveriesCut) {
    testsupport::TempDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    MultiPlayer* link = client_link(2);
    Bytes big = item_head(3, 600, 0);
    for (int i = 0; i < 600; ++i) big.push_back(uint8_t(i));
    QTV_LOGGING = false;
    feed(link, big);
    EXPECT_EQ(access("recvdump.!", F_OK), -1);
    EXPECT_EQ(access("hexdump.!", F_OK), -1);
    QTV_LOGGING = true;
    feed(link, big);
    QTV_LOGGING = false;
    const std::string recv = testsupport::read_file(dir.file("recvdump.!"));
    const std::string hex = testsupport::read_file(dir.file("hexdump.!"));
    ASSERT_EQ(chdir(old), 0);
    std::string expected = "- 608 - First 250 bytes:\n";
    char b[8];
    for (int i = 0; i < 250; ++i) {
        std::snprintf(b, sizeof b, " %02X", big[size_t(i)]);
        expected += b;
    }
    expected += "\nLast 250 bytes:\n";
    for (size_t i = big.size() - 250; i < big.size(); ++i) {
        std::snprintf(b, sizeof b, " %02X", big[i]);
        expected += b;
    }
    expected += "\n";
    EXPECT_EQ(recv, expected);
    EXPECT_EQ(hex, "  1   8 03 00 58 02 00 00 00 00\n  2 600\n");
}

TEST_F(NetLinks, ASendOnASocketThatIsNotConnectedIsLoggedOnce) {
    KeldraSocket s;
    testsupport::LogCapture log;
    EXPECT_EQ(s.SendData(3, "abc"), 0);
    EXPECT_EQ(s.SendData(3, "abc"), 0);
    EXPECT_EQ(log.count("not connected"), 1);
    EXPECT_TRUE(relay.take_sent().empty());
}

TEST_F(NetLinks, TheGameStartSwitchesEveryLinkToGamePacketsAndEndsItems) {
    MultiPlayer* a = host_link(1);
    a->buffer = {1, 2};
    a->buffered = 2;
    MultiNetwork_GameStarts();
    EXPECT_EQ(a->state, MultiLinkState::game_header);
    EXPECT_EQ(a->chunckLength, 6);
    EXPECT_EQ(a->buffered, 0);
    EXPECT_EQ(a->CanSendNewgame(), 0);
    const std::vector<std::string> out = relay.take_sent();
    EXPECT_EQ(out, std::vector<std::string>{"cmd:info,nam:,stat:1"});
    Newgame_Send(1, 0, 1, "x", -1);
    EXPECT_TRUE(sent().empty());
}

// A client waits in the lobby when its host goes, in each way the relay tells it: the host's program leaves the
// relay, the host ends the connection, or this program loses the relay. The lobby leaves for the main menu with the
// reason, which deletes the link and every socket of the client in the middle of the socket's close: nothing of
// them is used after (the address sanitizer build sees it).
TEST_F(NetLinks, ALobbyClientOutlivesItsHostGoing) {
    for (const char* how : {"disconnected:50", "fc:50,fp:0,tp:105200|", "the relay link lost"}) {
        SCOPED_TRACE(how);
        Legacy_ResetAll();
        MultiPlayerMode = true;
        KapcsolatEl = true;
        client_link(2);
        MultiCloseListeningSocket();
        multi_listening_socket = new KeldraSocket;
        multi_listening_socket->Create(1);
        multi_listening_socket->Bind(MULTI_CLIENT_PORT);
        multi_listening_socket->Listen();
        StartHanyChatSzoveg = 0;
        if (std::string(how) == "the relay link lost") {
            relay.set_up(false);
            qtvserver::instance->update(kxclock::ticks(), 0);
            relay.set_up(true);
        } else {
            qtvserver::instance->parsemsg(how);
        }
        EXPECT_EQ(MultiServer, nullptr);
        EXPECT_EQ(multi_listening_socket, nullptr);
        EXPECT_EQ(YouAreDisconnected, 1);
        EXPECT_EQ(YouAreDisconnectedReason, 13);
        EXPECT_EQ(AktKepKell, 15);
        EXPECT_FALSE(MultiPlayerMode);
        EXPECT_EQ(StartHanyChatSzoveg, 1);
    }
}

// Whether the client ended its link or the relay closed it for a message it lost, the empire goes to the computer
// until its player is back; the log says which.
TEST_F(NetLinks, AClosedClientsLinkHandsItsEmpireToTheComputer) {
    struct Case {
        const char* relay_says;
        const char* logged;
    };
    for (const Case& c : {Case{"", "closed"},
                          Case{"lost:101,105200,5200", "was closed by the relay, which lost a message of it"}}) {
        SCOPED_TRACE(c.logged);
        TearDown();
        SetUp();
        ProgramPlayers = 3;
        PlayerKi[1] = PlayerKi[2] = PlayerKi[3] = 1;
        PlayerHanyasKliens[2] = 1;
        PlayerHanyasKliens[3] = 2;
        SuperVisor = true;
        MultiStartGame(false);
        start_game(host_link(1));
        std::snprintf(PlayerNev[2], sizeof PlayerNev[2], "%s", "Lena");
        testsupport::LogCapture log;
        if (*c.relay_says) qtvserver::instance->parsemsg(c.relay_says);
        qtvserver::instance->parsemsg("fc:101,fp:0,tp:5200|");
        EXPECT_EQ(MultiList[0]->closed, 1);
        EXPECT_EQ(log.count("NETWORK: the link of Lena (empire 2, relay client 101) " + std::string(c.logged) +
                            "; the empire leaves the game"),
                  1);
        // Its data is empty up to six turns ahead, so nobody waits for it.
        EXPECT_EQ(datarecv_lasts[2], Multi_ido + 6);
        EXPECT_EQ(wait_flag[0], 1);
        KapcsolatEl = true;
        MultiHandleClosure();
        EXPECT_EQ(MultiList[0], nullptr);
    }
}


// A player picks a game from the list whose host has left it since: the connection goes through the relay, but no
// host answers the greeting. He leaves the lobby nobody serves, told that the game has ended: at once when the
// host's end closes the connection, else once the host's answer is overdue. A host that answered and then went is a
// connection lost; a relay link that goes down says nothing of the host, and one the full relay gave to a newcomer
// says that.
TEST_F(NetLinks, APlayerWhoseHostNeverAnswersLeavesTheLobbyToldThatTheGameHasEnded) {
    testsupport::FakeClock clock{100000};
    enum class end_t { overdue, closed_unanswered, closed_answered, relay_lost, place_given };
    const struct {
        end_t end;
        int reason;
        const char* what;
    } cases[] = {
        {end_t::overdue, MULTI_REASON_GAME_ENDED, "no answer"},
        {end_t::closed_unanswered, MULTI_REASON_GAME_ENDED, "closed before the answer"},
        {end_t::closed_answered, LOBBY_DISCONNECT_HOST_LOST, "closed after the answer"},
        {end_t::relay_lost, LOBBY_DISCONNECT_HOST_LOST, "the relay link lost"},
        {end_t::place_given, MULTI_REASON_RELAY_PLACE_GIVEN, "the relay link given to a newcomer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Legacy_ResetAll();
        relay.set_up(true);
        relay.take_sent();
        qtvserver::instance->place_given = nullptr;
        testsupport::LogCapture log;
        // The list's click: connected (the relay acknowledged), greeted, in the lobby as a client.
        relay.deliver("ack:ok");
        ASSERT_EQ(Mainscr_ConnectToServer("42"), 0);
        ASSERT_NE(MultiServer, nullptr);
        ASSERT_TRUE(KapcsolatEl && MultiPlayerMode && !SuperVisor);
        EXPECT_EQ(sent(), std::vector<std::string>{as_text(first_greeting)});
        const auto pump = [] {
            qtvserver_update();
            MultiHandleClosure();
        };
        switch (c.end) {
        case end_t::overdue:
            clock.advance(MULTI_HOST_ANSWER_MS);
            pump();
            EXPECT_NE(MultiServer, nullptr) << "still waiting at the limit";
            EXPECT_EQ(YouAreDisconnected, 0);
            clock.advance(1);
            pump();
            EXPECT_EQ(log.count("has not answered in 10 s"), 1);
            break;
        case end_t::closed_answered:
            feed(MultiServer, greeting_with_id(3));
            ASSERT_EQ(MultiServer->state, MultiLinkState::item_header);
            [[fallthrough]];
        case end_t::closed_unanswered:
            // The host's end of the connection closed: an empty delivery from it.
            relay.deliver("fc:42,fp:0,tp:105200|");
            pump();
            break;
        case end_t::relay_lost:
            relay.set_up(false);
            pump();
            break;
        case end_t::place_given:
            // The relay's last word, as the network thread reads it before the close.
            qtvserver::instance->place_given = "the relay is full and gave this program's place to a newcomer";
            relay.set_up(false);
            pump();
            break;
        }
        EXPECT_EQ(MultiServer, nullptr) << "the link is closed";
        EXPECT_FALSE(MultiPlayerMode);
        EXPECT_EQ(AktKepKell, SCREEN_MAIN_MENU);
        EXPECT_EQ(YouAreDisconnected, 1);
        EXPECT_EQ(YouAreDisconnectedReason, c.reason);
        if (c.end == end_t::overdue) {
            const std::vector<std::string> out = relay.take_sent();
            EXPECT_NE(std::find(out.begin(), out.end(), "cmd:disconnect,fc:42,fp:5200"), out.end())
                << "the host's end is told that the connection is given up";
        }
    }
}

} // namespace
