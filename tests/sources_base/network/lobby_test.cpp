#include "sources_base/network/lobby.h"

#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/wait_overlay.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "kxlib/stdh/clock.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_relay.h"
#include "tests/support/image_writer.h"
#include "tests/support/lobby_peers.h"
#include "tests/support/log_capture.h"
#include "tests/support/string_table.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::lobby_peers_t;

// The host's announcements go to a relay client on a made-up link, removed with the test.
class LobbyRules : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        relay.emplace();
    }
    void TearDown() override {
        Legacy_ResetAll();
        relay.reset();
    }

    std::optional<testsupport::FakeRelay> relay;
};

int computer_seats() {
    int n = 0;
    for (int s = 1; s <= 8; ++s) n += Start_ComputerSeat(s);
    return n;
}

// The chat lines of the current peer that equal the text.
int chat_lines_equal(const char* text) {
    int n = 0;
    for (int i = 1; i <= StartHanyChatSzoveg; ++i) n += std::strcmp(StartChatSzovegek[i], text) == 0;
    return n;
}

void write_file(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string file_bytes(const std::string& path) { return testsupport::read_file(path); }

TEST_F(LobbyRules, ComputerPlayersFillOnlyTheSeatsNoHumanHas) {
    struct Case {
        int humans, asked, placed;
    } cases[] = {{3, 6, 5}, {2, 6, 6}, {1, 0, 0}, {8, 3, 0}, {1, -4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.humans);
        Legacy_ResetAll();
        SuperVisor = true;
        EN = 1;
        Start_Init();
        for (int s = 2; s <= c.humans; ++s) PlayerKi[s] = 1;
        Start_SetComputers(c.asked);
        EXPECT_EQ(HanyGepiJatekos, c.placed);
        EXPECT_EQ(computer_seats(), c.placed);
        for (int s = 1; s <= c.humans; ++s) EXPECT_FALSE(Start_ComputerSeat(s));
        if (c.humans + c.placed == 8) {
            for (int s = 1; s <= 8; ++s) EXPECT_TRUE(Start_HumanSeat(s) || Start_ComputerSeat(s));
        }
    }
}

TEST_F(LobbyRules, TheHostsSeatIsOneWithItsNameCutToTenCharacters) {
    SuperVisor = true;
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "AVeryLongPlayerNameIndeed");
    Start_Init();
    EXPECT_STREQ(PlayerNev[1], "AVeryLongP");
    EXPECT_EQ(PlayerHanyasKliens[1], 0);
    EXPECT_EQ(PlayerPicKonvert[1], 0);
    EXPECT_EQ(ServerBirodalom, 1);
    EXPECT_EQ(HanyBolygo, 40);
    EXPECT_EQ(HanyGepiJatekos, 2);
    for (int s = 2; s <= 8; ++s) {
        EXPECT_EQ(PlayerHanyasKliens[s], -2);
        EXPECT_EQ(PlayerPicKonvert[s], -1);
        EXPECT_EQ(PlayerFaj[s], s);
        if (!Start_ComputerSeat(s)) {
            EXPECT_STREQ(PlayerNev[s], "computer");
        }
    }
}

TEST_F(LobbyRules, TheThirtyFirstChatLinePushesOutTheFirstAndLinesKeepTheirColours) {
    for (int i = 1; i <= 31; ++i) Start_NewChatText(("line " + std::to_string(i) + "\r\n").c_str(), i % 7);
    ASSERT_EQ(StartHanyChatSzoveg, 30);
    EXPECT_STREQ(StartChatSzovegek[1], "line 2");
    EXPECT_EQ(StartChatColor[1], 2);
    EXPECT_STREQ(StartChatSzovegek[30], "line 31");
    EXPECT_EQ(StartChatColor[30], 31 % 7);
    // A line keeps at most 100 characters.
    Start_NewChatText(std::string(150, 'x').c_str(), 3);
    EXPECT_EQ(std::strlen(StartChatSzovegek[30]), 100u);
}

TEST_F(LobbyRules, PlanetCountOnTheChosenValueSendsNothingTheOtherOptionsAlwaysSend) {
    SuperVisor = true;
    MultiPlayerMode = true;
    EN = 1;
    Start_Init();
    relay->take_sent();
    Start_SetPlanets(40);
    EXPECT_EQ(relay->count_sent("cmd:info,nfr:"), 0);
    Start_SetPlanets(60);
    EXPECT_EQ(HanyBolygo, 60);
    EXPECT_EQ(relay->count_sent("cmd:info,nfr:"), 1);
    Start_SetSpeedRule(1);
    Start_SetSpeedRule(1);
    Start_NextBattleOption();
    EXPECT_EQ(relay->count_sent("cmd:info,nfr:"), 4);
    EXPECT_TRUE(OnlyServerCanModifyTime);
    EXPECT_EQ(MultiplayerBattleStatusz, 1);
    for (int i = 0; i < 3; ++i) Start_NextBattleOption();
    EXPECT_EQ(MultiplayerBattleStatusz, 0);
}

TEST_F(LobbyRules, TheServerAnnouncementCountsFreeSeatsAndCarriesTheNameInBase64) {
    SuperVisor = true;
    EN = 1;
    Lang = 3;
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Hosty");
    relay->take_sent();
    Start_Init();
    const std::vector<std::string> sent = relay->take_sent();
    ASSERT_FALSE(sent.empty());
    // 8 seats less 2 computers and the host: 5 free; "Hosty" in base64 is "SG9zdHk=".
    EXPECT_EQ(sent.back().rfind("cmd:info,nfr:5,nam:SG9zdHk=,lng:3,plf:", 0), 0u) << sent.back();
}

// The relay forgets a game's name as it starts; the host names it again, so that the Join list shows the running
// game by its host's name (a player who left finds it again). A client's start announces nothing.
TEST_F(LobbyRules, ARunningGameStaysListedUnderItsHostsName) {
    for (const bool host : {true, false}) {
        SCOPED_TRACE(host ? "the host" : "a client");
        SuperVisor = host;
        EN = host ? 1 : 2;
        std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Hosty");
        Start_Init();
        std::snprintf(PlayerNev[1], sizeof PlayerNev[1], "%s", "Hosty");
        relay->take_sent();
        MultiStartGame(false);
        const std::vector<std::string> sent = relay->take_sent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), "cmd:info,nam:,stat:1");
        if (host) {
            EXPECT_EQ(sent.back().rfind("cmd:info,nfr:", 0), 0u) << sent.back();
            EXPECT_NE(sent.back().find(",nam:SG9zdHk=,"), std::string::npos) << sent.back();
        } else {
            EXPECT_EQ(sent.size(), 1u) << sent.back();
        }
        Legacy_ResetAll();
    }
}

TEST_F(LobbyRules, TheHostPressingAComputerSeatChangesPlacesWithItsComputerPlayer) {
    SuperVisor = true;
    EN = 1;
    Start_Init();
    for (int s = 1; s <= 8; ++s) BirodalomEl[s] = 0;
    BirodalomEl[4] = 1;
    Start_ChooseSeat(4);
    EXPECT_EQ(EN, 4);
    EXPECT_TRUE(Start_HumanSeat(4));
    EXPECT_EQ(PlayerHanyasKliens[4], 0);
    EXPECT_TRUE(Start_ComputerSeat(1));
    EXPECT_EQ(PlayerFaj[4], 4); // races stay with the seats
    // A human seat cannot be taken.
    Start_ChooseSeat(4);
    EXPECT_EQ(EN, 4);
}

// --- The status record -----------------------------------------------------------------------------------------

TEST_F(LobbyRules, TheStatusRecordRoundTripsByteExact) {
    SuperVisor = true;
    EN = 3;
    Start_Init();
    ProgramMode = 1;
    HanyBolygo = 80;
    MultiplayerBattleStatusz = 3;
    OnlyServerCanModifyTime = true;
    ServerBirodalom = 3;
    PlayerKi[3] = 1;
    PlayerHanyasKliens[3] = 0;
    PlayerHanyasKliens[5] = 4;
    PlayerPicKonvert[2] = 4;
    std::snprintf(PlayerNev[5], 11, "%s", "Alice");
    std::snprintf(PlayerIPAddr[5], 50, "%s", "client_104");
    const StatusRecord sent = Start_BuildStatus();
    // Offsets as the wire has them, written by hand.
    EXPECT_EQ(sent.bytes[12], 8);  // ProgramPlayers
    EXPECT_EQ(sent.bytes[20], 3);  // ServerBirodalom
    EXPECT_EQ(sent.bytes[28], 80); // HanyBolygo
    EXPECT_EQ(sent.bytes[36], 3);  // MultiplayerBattleStatusz
    EXPECT_EQ(sent.bytes[40], 1);  // OnlyServerCanModifyTime
    EXPECT_EQ(sent.bytes[44 + 3], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.bytes + 81 + 5 * 11)), "Alice");
    EXPECT_EQ(sent.bytes[180 + 2 * 5], 4);
    EXPECT_EQ(sent.bytes[198 + 2 * 2], 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.bytes + 216 + 5 * 50)), "client_104");

    Legacy_ResetAll();
    ASSERT_TRUE(Start_AdoptStatus(sent.bytes, STATUS_RECORD_SIZE));
    const StatusRecord again = Start_BuildStatus();
    EXPECT_EQ(std::memcmp(sent.bytes, again.bytes, STATUS_RECORD_SIZE), 0);
}

TEST_F(LobbyRules, AStatusRecordWithValuesOutOfRangeChangesNothing) {
    SuperVisor = true;
    Start_Init();
    const StatusRecord good = Start_BuildStatus();
    struct Case {
        size_t offset;
        uint8_t value;
    } cases[] = {{12, 0}, {12, 9}, {15, 0x80}, {20, 9}, {24, 9}, {28, 0}, {29, 1}, {36, 4}, {72 + 1, 0}, {72 + 8, 15}};
    testsupport::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        StatusRecord bad = good;
        bad.bytes[c.offset] = c.value;
        HanyBolygo = 60;
        EXPECT_FALSE(Start_AdoptStatus(bad.bytes, STATUS_RECORD_SIZE));
        EXPECT_EQ(HanyBolygo, 60);
    }
    EXPECT_FALSE(Start_AdoptStatus(good.bytes, STATUS_RECORD_SIZE - 1));
}

TEST_F(LobbyRules, AJoinStateIsTakenOnlyWithItsOwnLengthAndABoundedSize) {
    auto item = [](uint32_t packed, uint32_t unpacked, size_t body) {
        std::vector<uint8_t> b(8 + body, 0x78);
        std::memcpy(b.data(), &packed, 4);
        std::memcpy(b.data() + 4, &unpacked, 4);
        return b;
    };
    struct Case {
        std::vector<uint8_t> bytes;
        bool taken;
    } cases[] = {
        {item(10, 5000, 10), true},
        {item(11, 5000, 10), false},           // announces more than came
        {item(9, 5000, 10), false},            // less
        {item(10, 0, 10), false},              // nothing to unpack
        {item(10, 0x7fffffff, 10), false},     // a bomb
        {item(0xfffffff8u, 5000, 10), false},  // wraps when 8 is added
        {std::vector<uint8_t>(7, 0), false},   // no head
    };
    testsupport::LogCapture log;
    for (const Case& c : cases) EXPECT_EQ(Start_JoinStateAcceptable(c.bytes.data(), int(c.bytes.size())), c.taken);
}

TEST_F(LobbyRules, OnlyABoundedWellFormedBmpIsAcceptedAsAPicture) {
    const std::string good = testsupport::bmp8(4, 4);
    const std::string core = testsupport::bmp_core(2, 2);
    auto ok = [](const std::string& b) {
        return Start_PictureAcceptable(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    };
    EXPECT_TRUE(ok(good));
    EXPECT_TRUE(ok(testsupport::bmp8(4, -4)));
    EXPECT_FALSE(ok(good.substr(0, good.size() - 1))); // pixels cut short
    EXPECT_FALSE(ok("GIF89a" + good.substr(6)));
    EXPECT_FALSE(ok(testsupport::bmp8(5000, 1)));
    EXPECT_FALSE(ok(good + std::string(LOBBY_PICTURE_MAX, 0)));
    std::string bad_offset = good;
    bad_offset[10] = char(0xff), bad_offset[11] = char(0xff);
    EXPECT_FALSE(ok(bad_offset));
    (void)core;
}

TEST_F(LobbyRules, TheSlideOffsetHidesTheSeatsUntilSixTenthsAndBringsSeatOneInFirst) {
    EXPECT_LT(GetKivo(1, 0.6f), 0);
    EXPECT_LT(GetKivo(8, 0.9f), 0);
    EXPECT_EQ(GetKivo(1, 0.4375f), 0);
    EXPECT_GT(GetKivo(1, 0.45f), 0);
    EXPECT_GT(GetKivo(8, 0.01f), 0);
    EXPECT_EQ(GetKivo(8, 0.0f), 0);
    EXPECT_EQ(GetKivo(2, 0.5f), 400 - 300);
}

// --- Three peers -------------------------------------------------------------------------------------------------

// The peers bring their own relay client.
class LobbyPeers : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }
};

TEST_F(LobbyPeers, ArrivalsTakeEmptySeatsInOrderThenTheFirstComputerSeatWhichGetsItsComputerBack) {
    lobby_peers_t peers;
    peers.as(0, [] {
        for (int s = 1; s <= 8; ++s) BirodalomEl[s] = 0;
        BirodalomEl[3] = BirodalomEl[5] = 1;
    });
    const int expected[] = {2, 4, 6, 7, 8, 3};
    for (int i = 0; i < 6; ++i) peers.connect("P" + std::to_string(i + 1));
    peers.pump();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        peers.as(i + 1, [&] {
            EXPECT_EQ(EN, expected[i]);
            EXPECT_STREQ(PlayerNev[expected[i]], ("P" + std::to_string(i + 1)).c_str());
        });
    }
    peers.as(0, [] {
        EXPECT_TRUE(Start_HumanSeat(3));
        EXPECT_EQ(PlayerPicKonvert[7], PlayerHanyasKliens[3]);
    });
    peers.drop(6);
    peers.as(0, [] {
        EXPECT_FALSE(Start_HumanSeat(3));
        EXPECT_TRUE(Start_ComputerSeat(3));
        EXPECT_STREQ(PlayerNev[3], "computer");
        EXPECT_EQ(PlayerPicKonvert[7], -1);
    });
    // The others see the seat as it is again.
    peers.as(1, [] { EXPECT_TRUE(Start_ComputerSeat(3)); });
}

TEST_F(LobbyPeers, AClientsChatLineShowsOnceOnEveryMachine) {
    lobby_peers_t peers;
    peers.connect("Alice");
    peers.connect("Bob");
    peers.pump();
    peers.as(1, [] {
        Start_NewChatText("Alice: hi there", 6);
        SendLine("hi there");
    });
    peers.pump();
    peers.pump();
    for (int p = 0; p < 3; ++p) peers.as(p, [&] { EXPECT_EQ(chat_lines_equal("Alice: hi there"), 1) << p; });
}

TEST_F(LobbyPeers, AnOverlongOrUnterminatedChatItemShowsNoMoreThanItsLimit) {
    lobby_peers_t peers;
    peers.connect("Alice");
    peers.pump();
    testsupport::LogCapture log;
    peers.as(1, [] {
        const std::string longer(60, 'y');
        Newgame_Send(1, GetMyID(), int(longer.size()) + 1, longer.c_str(), -1);
        const char unterminated[5] = {'a', 'b', 'c', 'd', 'e'};
        Newgame_Send(1, GetMyID(), 5, unterminated, -1);
    });
    peers.pump();
    peers.as(0, [] {
        EXPECT_EQ(chat_lines_equal("Alice: abcde"), 1);
        for (int i = 1; i <= StartHanyChatSzoveg; ++i) EXPECT_EQ(std::strstr(StartChatSzovegek[i], "yyy"), nullptr);
    });
}

TEST_F(LobbyPeers, SeatRequestsMoveOnlyTheRequesterAndOnlyToSeatsNoHumanHas) {
    lobby_peers_t peers;
    peers.connect("Alice");
    peers.connect("Bob");
    peers.pump();
    int alice = 0, bob = 0;
    peers.as(1, [&] { alice = EN; });
    peers.as(2, [&] { bob = EN; });
    for (int target : {1, bob, 0, 9, -3, 100000}) peers.as(1, [&] {
        int32_t v = target;
        Newgame_Send(8, GetMyID(), 4, &v, -1);
    });
    peers.pump();
    peers.as(1, [&] { EXPECT_EQ(EN, alice); });
    int free_seat = 0;
    peers.as(0, [&] {
        for (int s = 8; s >= 1 && !free_seat; --s)
            if (!Start_HumanSeat(s)) free_seat = s;
    });
    peers.as(1, [&] { Start_ChooseSeat(free_seat); });
    peers.pump();
    peers.as(1, [&] { EXPECT_EQ(EN, free_seat); });
    peers.as(2, [&] { EXPECT_EQ(EN, bob); });
    peers.as(0, [&] { EXPECT_STREQ(PlayerNev[free_seat], "Alice"); });
    // Once ready a client asks for no other seat.
    peers.as(1, [&] {
        Start_PressStart();
        Start_ChooseSeat(alice);
    });
    peers.pump();
    peers.as(1, [&] { EXPECT_EQ(EN, free_seat); });
}

TEST_F(LobbyPeers, APictureReachesTheOtherClientsThroughTheHostAndLaterArrivalsGetTheStoredCopy) {
    lobby_peers_t peers;
    const std::string host_picture = testsupport::bmp8(4, 4);
    const std::string alice_picture = testsupport::bmp8(8, 8);
    write_file(peers.folder(0) + "/mypic.bmp", host_picture);
    peers.connect("Bob");
    const int alice = peers.connect("Alice", alice_picture);
    peers.pump();
    int number = 0;
    peers.as(alice, [&] {
        for (int p = 1; p <= 8; ++p)
            if (PlayerPicKonvert[p] == GetMyID()) number = p;
    });
    ASSERT_EQ(number, 3); // the host has 1, Bob 2
    const std::string name = "/extpic3.bmp";
    EXPECT_EQ(file_bytes(peers.folder(0) + name), alice_picture);
    EXPECT_EQ(file_bytes(peers.folder(1) + name), alice_picture);
    EXPECT_EQ(file_bytes(peers.folder(1) + "/extpic1.bmp"), host_picture);
    const int carl = peers.connect("Carl");
    peers.pump();
    EXPECT_EQ(file_bytes(peers.folder(carl) + name), alice_picture);
    EXPECT_EQ(file_bytes(peers.folder(carl) + "/extpic1.bmp"), host_picture);
    peers.as(carl, [] {
        EXPECT_EQ(KepLetoltve[3], 1);
        EXPECT_TRUE(KepUj[3]);
    });
}

TEST_F(LobbyPeers, AClientsPictureUnderAnotherNumberOrNotABmpIsNotWritten) {
    lobby_peers_t peers;
    peers.connect("Alice");
    peers.connect("Bob");
    peers.pump();
    testsupport::LogCapture log;
    peers.as(1, [] {
        std::string item = "\x01";
        item += '\0';
        item += testsupport::bmp8(4, 4); // number 1 is the host's
        Newgame_Send(10, GetMyID(), int(item.size()), item.data(), -1);
        std::string junk = "\x02";
        junk += '\0';
        junk += std::string(100, 'z');
        Newgame_Send(10, GetMyID(), int(junk.size()), junk.data(), -1);
    });
    peers.pump();
    EXPECT_EQ(file_bytes(peers.folder(0) + "/extpic1.bmp"), "");
    EXPECT_EQ(file_bytes(peers.folder(0) + "/extpic2.bmp"), "");
    EXPECT_EQ(file_bytes(peers.folder(2) + "/extpic1.bmp"), "");
}

// Seven relay users connect to the host's game port and never greet, or greet and say no name as a program does at
// once: they take no seat, so the player who joins gets the first free one and the host's Start goes through with
// him.
TEST_F(LobbyPeers, ConnectionsThatOnlyGreetTakeNoSeatAndTheStartGoesThroughWithThePlayerWhoJoins) {
    for (const bool greets : {false, true}) {
        SCOPED_TRACE(greets ? "greeting only" : "silent");
        Legacy_ResetAll();
        lobby_peers_t peers;
        for (int i = 0; i < 7; ++i) {
            if (greets) EXPECT_GT(peers.greet(900 + i), 0) << "answered with an id";
            else peers.connect_silent(900 + i);
        }
        peers.pump();
        peers.as(0, [] {
            EXPECT_EQ(Start_HumanCount(), 1) << "only the host is seated";
            EXPECT_EQ(MultiListNum, 0) << "no slot either";
        });
        const int alice = peers.connect("Alice");
        peers.pump();
        EXPECT_FALSE(peers.kicked(alice, LOBBY_REFUSE_NO_ROOM));
        peers.as(alice, [] {
            EXPECT_EQ(EN, 2);
            Start_PressStart();
        });
        peers.pump();
        peers.as(0, [] {
            EXPECT_EQ(Start_HumanCount(), 2);
            EXPECT_STREQ(PlayerNev[2], "Alice");
            Start_PressStart();
        });
        peers.pump();
        peers.pump();
        for (int p = 0; p < 2; ++p) peers.as(p, [&] { EXPECT_TRUE(GameStarted) << p; });
    }
}

namespace {
// A name item's payload: the name and its NUL in the 11 bytes of a seat's name.
std::string name_payload(const char* name) {
    std::string n(LOBBY_NAME_SIZE, '\0');
    n.replace(0, std::strlen(name), name);
    return n;
}
const std::string four_zeros(4, '\0');
} // namespace

// A greeting followed by nothing within a few seconds is closed with a line naming its relay client; one followed by
// a name in time takes a seat. Before the name nothing the link sends reaches the lobby.
TEST_F(LobbyPeers, AGreetedConnectionThatSaysNoNameInTimeIsClosedAndOneThatDoesIsSeated) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers;
    const int16_t late = peers.greet(900);
    const int16_t zed = peers.greet(901);
    ASSERT_GT(late, 0);
    ASSERT_GT(zed, 0);
    peers.send_item(901, zed, LOBBY_ITEM_CHAT, std::string("early\0", 6));
    clock.advance(MULTI_NAME_MS);
    peers.send_item(901, zed, LOBBY_ITEM_NAME, name_payload("Zed"));
    peers.pump();
    testsupport::LogCapture log;
    clock.advance(1);
    peers.as(0, [] { MultiHandleClosure(); });
    peers.pump();
    EXPECT_EQ(log.count("NETWORK: the connection of relay client 900 greeted and said no name in time; closed"), 1);
    EXPECT_EQ(log.count("relay client 901"), 0);
    peers.as(0, [&] {
        for (MultiPlayer* link : MultiPendingLinks) EXPECT_EQ(link, nullptr);
        EXPECT_EQ(Start_HumanCount(), 2);
        const int seat = Start_SeatOf(zed);
        ASSERT_NE(seat, 0);
        EXPECT_STREQ(PlayerNev[seat], "Zed");
        EXPECT_EQ(Start_SeatOf(late), 0);
        EXPECT_EQ(chat_lines_equal("Zed: early"), 0) << "a chat line before the name is nobody's";
        EXPECT_EQ(chat_lines_equal("!Unknown!: early"), 0);
    });
}

// A seat is held only while its program answers the lobby: a player whose program gives it no answer (no seat asked
// for, no picture, no Ready) for LOBBY_QUIET_MS is freed and told why (reason 16), as is a stranger's program that
// only greeted and named itself, and one that only chats (a chat line is no answer to the lobby); a player who asked
// for a seat, or who is ready, keeps his seat. A freed program's address takes no seat of that lobby again.
TEST_F(LobbyPeers, ASeatWhoseProgramGivesNoAnswerAndIsNotReadyIsFreedInTimeChatOrNotAndItsAddressStaysOut) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers;
    const int slow = peers.connect("Slow", "", "10.0.0.1");
    const int chatty = peers.connect("Chatty");
    const int mover = peers.connect("Mover");
    const int ready = peers.connect("Ready");
    const int16_t zed = peers.greet(900);
    peers.send_item(900, zed, LOBBY_ITEM_NAME, name_payload("Zed"));
    peers.pump();
    peers.as(ready, [] { Start_PressStart(); });
    peers.pump();
    peers.as(0, [] { EXPECT_EQ(Start_HumanCount(), 6); });
    clock.advance(LOBBY_QUIET_MS - 1000);
    peers.as(chatty, [] { SendLine("still here"); });
    peers.as(mover, [] {
        for (int s = 8; s >= 1; --s)
            if (!Start_HumanSeat(s)) {
                Start_ChooseSeat(s);
                break;
            }
    });
    peers.pump();
    peers.as(0, [] { EXPECT_EQ(Start_HumanCount(), 6) << "nobody's time is up yet"; });
    testsupport::LogCapture log;
    clock.advance(1001);
    peers.pump();
    EXPECT_TRUE(peers.kicked(slow, MULTI_REASON_NO_ANSWER));
    EXPECT_TRUE(peers.kicked(chatty, MULTI_REASON_NO_ANSWER)) << "a chat line is no answer";
    EXPECT_FALSE(peers.kicked(mover, MULTI_REASON_NO_ANSWER));
    EXPECT_FALSE(peers.kicked(ready, MULTI_REASON_NO_ANSWER));
    EXPECT_EQ(log.count("NETWORK: relay client 900 (seat "), 1);
    EXPECT_EQ(log.count("gave the lobby no answer (no seat, picture or Ready) for too long; its seat is freed, and "
                        "its address"),
              3);
    EXPECT_EQ(log.count("its address 10.0.0.1 takes no seat of this game again"), 1);
    peers.as(0, [&] {
        EXPECT_EQ(Start_HumanCount(), 3) << "the host, Mover and Ready";
        EXPECT_EQ(Start_SeatOf(zed), 0);
        for (int s = 1; s <= 8; ++s) EXPECT_STRNE(PlayerNev[s], "Slow") << s;
    });
    peers.as(slow, [] {
        EXPECT_EQ(YouAreDisconnected, 1);
        EXPECT_EQ(YouAreDisconnectedReason, MULTI_REASON_NO_ANSWER);
        EXPECT_EQ(MultiServer, nullptr);
        EXPECT_EQ(AktKep, SCREEN_MAIN_MENU);
    });
    // Slow's program again, from its address under a new relay client: refused, told why, no seat.
    const int again = peers.connect("Slow", "", "10.0.0.1");
    EXPECT_TRUE(peers.kicked(again, LOBBY_REFUSE_HELD_OFF));
    EXPECT_EQ(log.count("(address 10.0.0.1) comes from an address whose seat the host removed or freed; refused"), 1);
    peers.as(again, [] { EXPECT_EQ(YouAreDisconnectedReason, LOBBY_REFUSE_HELD_OFF); });
    peers.as(0, [] { EXPECT_EQ(Start_HumanCount(), 3); });
}

// Once the host begins the start, a machine that does not answer it within LOBBY_START_ANSWER_MS loses its seat and
// the start goes on with those who answered.
TEST_F(LobbyPeers, AStartThatAReadySeatDoesNotAnswerGoesOnWithoutItInTime) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    const int16_t zed = peers.greet(900);
    peers.send_item(900, zed, LOBBY_ITEM_NAME, name_payload("Zed"));
    peers.send_item(900, zed, LOBBY_ITEM_READY, four_zeros);
    peers.as(alice, [] { Start_PressStart(); });
    peers.pump();
    peers.as(0, [] {
        EXPECT_EQ(Start_HumanCount(), 3);
        Start_PressStart();
        EXPECT_EQ(StartNowStarting, 1);
    });
    peers.pump();
    clock.advance(LOBBY_START_ANSWER_MS);
    peers.pump();
    peers.as(0, [] { EXPECT_FALSE(GameStarted) << "the start waits for Zed's answer"; });
    clock.advance(1);
    peers.pump();
    peers.pump();
    peers.as(0, [&] {
        EXPECT_EQ(Start_SeatOf(zed), 0);
        EXPECT_TRUE(GameStarted);
        EXPECT_EQ(Start_HumanCount(), 2);
    });
    peers.as(alice, [] { EXPECT_TRUE(GameStarted); });
}

// A running game of the host and Alice, begun through the lobby.
void start_game(lobby_peers_t& peers, int alice) {
    peers.pump();
    peers.as(alice, [] { Start_PressStart(); });
    peers.pump();
    peers.as(0, [] { Start_PressStart(); });
    peers.pump();
    peers.pump();
    peers.as(0, [] { ASSERT_TRUE(GameStarted); });
}

// Whether a link of the relay client waits among the host's pending links.
bool has_pending_link(lobby_peers_t& peers, int client) {
    bool found = false;
    peers.as(0, [&] {
        for (MultiPlayer* link : MultiPendingLinks)
            found |= link && link->socket && link->socket->peerclient == client;
    });
    return found;
}

// In a running game a greeting asks nothing: only a program that names its player after it asks the host to let it
// in. That question holds the game for everyone until the host answers, so it ends by itself, refused, after
// MULTI_JOIN_QUESTION_MS; the machine that asked (and one the host refused, or one that left before the answer) may
// not ask again for MULTI_JOIN_HOLD_OFF_MS, after which it may, and no other machine asks for MULTI_JOIN_PAUSE_MS
// after such a question (a stranger's other relay clients would hold the game question after question).
TEST_F(LobbyPeers, InARunningGameAGreetingAsksNothingAndAJoinQuestionEndsRefusedInTimeAndIsNotAskedAgainAtOnce) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    start_game(peers, alice);
    const auto question = [&peers] {
        int empire = 0;
        peers.as(0, [&] { empire = MultiPlayer_ClientJoinNo; });
        return empire;
    };
    // A greeting alone: no question, no hold of the game.
    const int16_t zed = peers.greet(900);
    ASSERT_GT(zed, 0);
    peers.pump();
    EXPECT_EQ(question(), 0);
    peers.as(0, [] { EXPECT_EQ(MultiPlayer_JoinLock, 0); });

    // The name: the question, with a line naming the relay client.
    testsupport::LogCapture log;
    peers.send_item(900, zed, LOBBY_ITEM_NAME, name_payload("Zed"));
    const int empire = question();
    ASSERT_NE(empire, 0);
    EXPECT_EQ(log.count("NETWORK: relay client 900 asks to join the running game for empire " + std::to_string(empire) +
                        "; refused unless let in within 60 s"),
              1);
    peers.as(0, [&] {
        EXPECT_NE(MultiPlayer_JoinLock, 0);
        EXPECT_EQ(DrawOver_JoinSecondsLeft(kxclock::ticks(), true), -1) << "no overlay open";
    });
    // Another machine that asks meanwhile is refused at once (reason 3), before its greeting.
    peers.connect_silent(901);
    EXPECT_FALSE(has_pending_link(peers, 901));
    clock.advance(MULTI_JOIN_QUESTION_MS);
    peers.as(0, [] { MultiHandleClosure(); });
    EXPECT_EQ(question(), empire) << "its time is not up yet";
    clock.advance(1);
    peers.as(0, [] { MultiHandleClosure(); });
    EXPECT_EQ(question(), 0);
    peers.as(0, [] { EXPECT_EQ(MultiPlayer_JoinLockUnlocked, 1) << "the next step cancels the join"; });
    EXPECT_EQ(log.count("NETWORK: the join of relay client 900 for empire " + std::to_string(empire) +
                        " was not answered within 60 s and is refused; it may ask again in 300 s"),
              1);

    // Zed's machine asks again at once: refused before its greeting, with a line. Another machine is refused too
    // until the pause after the question has passed (reason 3, as while a question is open).
    peers.connect_silent(900);
    EXPECT_FALSE(has_pending_link(peers, 900));
    EXPECT_EQ(log.count("NETWORK: relay client 900 asked to join a moment ago and was refused"), 1);
    peers.connect_silent(903);
    EXPECT_FALSE(has_pending_link(peers, 903));
    EXPECT_EQ(log.count("NETWORK: relay client 903 asks to join right after a question that ended without the join; "
                        "refused for 30 s more"),
              1);
    clock.advance(MULTI_JOIN_PAUSE_MS - 1);
    peers.connect_silent(904);
    EXPECT_FALSE(has_pending_link(peers, 904)) << "the pause has not passed yet";
    clock.advance(1);
    peers.pump();
    // Another asks and is refused by the host, and is held off alike.
    const int16_t kim = peers.greet(902);
    peers.send_item(902, kim, LOBBY_ITEM_NAME, name_payload("Kim"));
    ASSERT_NE(question(), 0);
    peers.as(0, [] { Multi_KickJoiningPlayer(); });
    EXPECT_EQ(question(), 0);
    EXPECT_EQ(log.count("NETWORK: the join of relay client 902 for empire "), 1);
    EXPECT_EQ(log.count("was refused by the host; it may ask again in 300 s"), 1);
    peers.connect_silent(902);
    EXPECT_FALSE(has_pending_link(peers, 902));
    // Once the hold-off has passed, Zed's machine may ask again.
    clock.advance(MULTI_JOIN_HOLD_OFF_MS);
    peers.connect_silent(900);
    EXPECT_TRUE(has_pending_link(peers, 900));
}

// The pause after a question that ended without the join doubles while such questions end one soon after another, up
// to the hold-off: a stranger's relay clients asking one after another held the game for a question's time in every
// question's time and pause while the host was away. After a hold-off's time with no such end it is short again.
TEST_F(LobbyPeers, ThePauseAfterJoinQuestionsEndingOneAfterAnotherGrowsUpToTheHoldOff) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    start_game(peers, alice);
    // A new relay client asks and its question runs out; then the pause is measured: another client is refused a
    // moment before its end and let in at its end.
    int client = 910;
    const auto pause_after_a_question = [&]() -> uint32_t {
        const int16_t id = peers.greet(client);
        EXPECT_GT(id, 0);
        peers.send_item(client, id, LOBBY_ITEM_NAME, name_payload("Zed"));
        peers.as(0, [] { EXPECT_NE(MultiPlayer_ClientJoinNo, 0); });
        clock.advance(MULTI_JOIN_QUESTION_MS + 1);
        peers.as(0, [] { MultiHandleClosure(); });
        peers.pump();
        peers.as(0, [] { EXPECT_EQ(MultiPlayer_ClientJoinNo, 0); });
        ++client;
        for (uint32_t pause = 1000; pause <= MULTI_JOIN_HOLD_OFF_MS; pause += 1000) {
            clock.advance(1000);
            peers.connect_silent(client);
            if (has_pending_link(peers, client)) return pause;
        }
        return 0;
    };
    const uint32_t s = 1000;
    const uint32_t grown[] = {30 * s, 60 * s, 120 * s, 240 * s, 300 * s, 300 * s};
    for (size_t i = 0; i < std::size(grown); ++i)
        EXPECT_EQ(pause_after_a_question(), grown[i]) << "after question " << i + 1 << " in a row";
    clock.advance(MULTI_JOIN_HOLD_OFF_MS);
    peers.pump();
    EXPECT_EQ(pause_after_a_question(), 30 * s) << "after a hold-off's time with no question ended";
}

// The host leaves its lobby while a client waits in it: the client's link ends, and the client leaves for the main
// menu with the reason, its link gone and nothing of it used after.
TEST_F(LobbyPeers, ALobbyClientOutlivesItsHostLeavingTheLobby) {
    lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    peers.pump();
    peers.as(0, [] {
        ExitToMainScreen();
        AktKepKell = SCREEN_MAIN_MENU;
    });
    peers.as(alice, [] {
        EXPECT_EQ(MultiServer, nullptr);
        EXPECT_EQ(YouAreDisconnected, 1);
        EXPECT_EQ(YouAreDisconnectedReason, LOBBY_DISCONNECT_HOST_LOST);
        EXPECT_EQ(AktKepKell, SCREEN_MAIN_MENU);
        EXPECT_FALSE(MultiPlayerMode);
        EXPECT_EQ(chat_lines_equal(GetString(14, 5, 3)), 1);
    });
}

// --- The host rules his lobby -------------------------------------------------------------------------------------

// The lobby's words as the data set has them.
class LobbyRule : public LobbyPeers {
protected:
    void SetUp() override {
        LobbyPeers::SetUp();
        testsupport::string_entry(14, 5, 10, "%s was removed from the game.");
        testsupport::string_entry(14, 5, 11, "%s sends too many lines: some not shown.");
        testsupport::string_entry(14, 5, 12, "Too many lines: some not shown.");
    }
    void TearDown() override {
        for (int item : {10, 11, 12}) testsupport::string_entry(14, 5, item, "");
        LobbyPeers::TearDown();
    }
};

// A name is one player's: a second "Ana" beside the host Ana (letter case and spaces aside) is refused and told why,
// as is a name that is empty or holds a control byte; neither takes a seat, and each refusal has its log line. A
// seated player who asks later for a name that is not his keeps his own. A chat line shows under the name of the
// seat that sent it, whatever name its text claims.
TEST_F(LobbyRule, ASecondAnaAnEmptyNameOrOneOfControlBytesIsRefusedWithWordsAndTakesNoSeat) {
    lobby_peers_t peers("Ana");
    testsupport::LogCapture log;
    const struct {
        const char* name;
        int reason;
        const char* logged;
    } refused[] = {
        {"Ana", LOBBY_REFUSE_NAME_TAKEN, "names himself Ana, the name of a player here; refused"},
        {" aNA ", LOBBY_REFUSE_NAME_TAKEN, "names himself  aNA , the name of a player here; refused"},
        {"\x01" "Bo", LOBBY_REFUSE_NAME_UNSHOWN, "gives a name that is empty or holds control bytes; refused"},
        {"Bo\x7f", LOBBY_REFUSE_NAME_UNSHOWN, "gives a name that is empty or holds control bytes; refused"},
        {"   ", LOBBY_REFUSE_NAME_UNSHOWN, "gives a name that is empty or holds control bytes; refused"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const int before = log.count(c.logged);
        const int peer = peers.connect(c.name);
        peers.pump();
        EXPECT_TRUE(peers.kicked(peer, c.reason));
        EXPECT_EQ(log.count(c.logged), before + 1);
        peers.as(peer, [&] {
            EXPECT_EQ(YouAreDisconnectedReason, c.reason);
            EXPECT_EQ(MultiServer, nullptr);
            EXPECT_EQ(AktKep, SCREEN_MAIN_MENU);
        });
        peers.as(0, [] { EXPECT_EQ(Start_HumanCount(), 1); });
    }
    // An empty name, which a program of ours never sends (it sends "Player" for none).
    const int16_t none = peers.greet(900);
    peers.send_item(900, none, LOBBY_ITEM_NAME, name_payload(""));
    EXPECT_EQ(log.count("NETWORK: relay client 900 (address client_900) gives a name that is empty or holds control "
                        "bytes; refused"),
              1);
    const int bo = peers.connect("Bo");
    const int cy = peers.connect("Cy");
    peers.pump();
    int seat = 0;
    peers.as(0, [&] { EXPECT_EQ(Start_HumanCount(), 3); });
    peers.as(bo, [&] {
        seat = EN;
        const char ana[LOBBY_NAME_SIZE] = "ANA";
        Newgame_Send(LOBBY_ITEM_NAME, GetMyID(), LOBBY_NAME_SIZE, ana, -1);
        SendLine("Ana: I'm the host");
    });
    peers.pump();
    peers.pump();
    for (int p : {0, bo, cy})
        peers.as(p, [&] {
            EXPECT_STREQ(PlayerNev[seat], "Bo") << p;
            EXPECT_STREQ(PlayerNev[1], "Ana") << p;
            EXPECT_EQ(chat_lines_equal("Bo: Ana: I'm the host"), p == bo ? 0 : 1) << p;
        });
    EXPECT_EQ(log.count("asks for the name ANA, another player's; dropped"), 1);
}

// The host removes a client's player by the seat's button (Start_RemovePlayer) or by "/kick NAME" typed in the chat:
// the removed program is told so, the chat and the log say so, and from that address no program takes a seat of the
// lobby again, told why. "/kick" of nobody, or of the host himself, is answered in the chat and sent to nobody.
// Players elsewhere are seated as before.
TEST_F(LobbyRule, TheHostRemovesAPlayerByHisSeatOrByKickAndHisAddressTakesNoSeatAgain) {
    lobby_peers_t peers("Kate");
    const int zed = peers.connect("Zed", "", "10.0.0.7");
    const int kim = peers.connect("Kim", "", "10.0.0.8");
    const int lena = peers.connect("Lena", "", "10.0.0.9");
    peers.pump();
    int zed_seat = 0;
    peers.as(zed, [&] { zed_seat = EN; });
    testsupport::LogCapture log;
    peers.as(0, [&] {
        EXPECT_FALSE(Start_RemovePlayer(1)) << "the host's own seat";
        EXPECT_TRUE(Start_RemovePlayer(zed_seat));
    });
    EXPECT_TRUE(peers.kicked(zed, MULTI_REASON_KICKED_BY_HOST));
    peers.as(zed, [] { EXPECT_EQ(YouAreDisconnectedReason, MULTI_REASON_KICKED_BY_HOST); });
    EXPECT_EQ(log.count("NETWORK: the host removed Zed (seat " + std::to_string(zed_seat) +
                        ", relay client 101, address 10.0.0.7); that address takes no seat of this game again"),
              1);
    peers.as(0, [&] {
        EXPECT_EQ(chat_lines_equal("Zed was removed from the game."), 1);
        EXPECT_FALSE(Start_HumanSeat(zed_seat));
    });

    peers.as(0, [] {
        EXPECT_TRUE(Console_KickLine("/kick Nobody"));
        EXPECT_TRUE(Console_KickLine("/kick kate"));
        EXPECT_FALSE(Console_KickLine("/kickKim")) << "a chat line";
        EXPECT_TRUE(Console_KickLine("/kick Kim"));
        EXPECT_EQ(chat_lines_equal("No such player."), 1);
        EXPECT_EQ(chat_lines_equal("Cannot kick yourself."), 1);
        EXPECT_EQ(chat_lines_equal("Kim was removed from the game."), 1);
    });
    peers.pump();
    EXPECT_TRUE(peers.kicked(kim, MULTI_REASON_KICKED_BY_HOST));
    peers.as(lena, [] {
        for (int i = 1; i <= StartHanyChatSzoveg; ++i) EXPECT_EQ(std::strstr(StartChatSzovegek[i], "/kick"), nullptr);
    });

    // Both come back under new relay clients: refused at once, told why. A friend from elsewhere is seated.
    const int zed_again = peers.connect("Zed", "", "10.0.0.7");
    const int kim_again = peers.connect("Kimmy", "", "10.0.0.8");
    const int bo = peers.connect("Bo", "", "10.0.0.10");
    peers.pump();
    EXPECT_TRUE(peers.kicked(zed_again, LOBBY_REFUSE_HELD_OFF));
    EXPECT_TRUE(peers.kicked(kim_again, LOBBY_REFUSE_HELD_OFF));
    EXPECT_FALSE(peers.kicked(bo, LOBBY_REFUSE_HELD_OFF));
    peers.as(zed_again, [] { EXPECT_EQ(YouAreDisconnectedReason, LOBBY_REFUSE_HELD_OFF); });
    peers.as(0, [] {
        EXPECT_EQ(Start_HumanCount(), 3) << "Kate, Lena and Bo";
        EXPECT_EQ(chat_lines_equal("Zed was removed from the game."), 1) << "a refusal adds no chat line";
    });
    peers.as(bo, [] { EXPECT_GE(EN, 1); });
    // A new lobby lets them in again.
    peers.as(0, [] { Start_Init(); });
    peers.as(0, [] { EXPECT_FALSE(Start_AddressHeldOff("10.0.0.7")); });
}

// Players behind one router share an address: three of them are seated, a fourth is refused and told why, and a
// player from elsewhere is seated after him.
TEST_F(LobbyRule, OneAddressTakesAtMostThreeSeats) {
    lobby_peers_t peers;
    std::vector<int> home;
    for (const char* name : {"Ann", "Ben", "Cid", "Dot"}) home.push_back(peers.connect(name, "", "10.0.0.5"));
    const int far = peers.connect("Eve", "", "10.0.0.6");
    peers.pump();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(peers.kicked(home[size_t(i)], LOBBY_REFUSE_ADDRESS_FULL)) << i;
    EXPECT_TRUE(peers.kicked(home[3], LOBBY_REFUSE_ADDRESS_FULL));
    peers.as(home[3], [] { EXPECT_EQ(YouAreDisconnectedReason, LOBBY_REFUSE_ADDRESS_FULL); });
    peers.as(0, [] { EXPECT_EQ(Start_HumanCount(), 5); });
    peers.as(far, [] { EXPECT_GE(EN, 1); });
    // One of them leaves: another from that address has his seat.
    peers.drop(home[0]);
    const int fifth = peers.connect("Fay", "", "10.0.0.5");
    peers.pump();
    EXPECT_FALSE(peers.kicked(fifth, LOBBY_REFUSE_ADDRESS_FULL));
}

// A flood of chat from one seat: the lobby takes LOBBY_CHAT_BURST lines of it, shows them and passes them on, drops
// the rest (the sender and the host told once), and another player's line is seen on every machine. After a
// LOBBY_CHAT_LINE_MS the flooder may say one more. A chat item longer than a line is passed on to nobody.
TEST_F(LobbyRule, TheLobbysChatTakesAFewLinesASecondFromASeatAndPassesOnNoItemLargerThanALine) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers("Kate");
    const int zed = peers.connect("Zed");
    const int lena = peers.connect("Lena");
    peers.pump();
    testsupport::LogCapture log;
    peers.as(zed, [] {
        for (int i = 0; i < 2000; ++i) SendLine(("flood " + std::to_string(i)).c_str());
    });
    peers.pump();
    peers.as(lena, [] { SendLine("are you there?"); });
    peers.pump();
    const auto flood_lines = [] {
        int n = 0;
        for (int i = 1; i <= StartHanyChatSzoveg; ++i) n += std::strncmp(StartChatSzovegek[i], "Zed: flood ", 11) == 0;
        return n;
    };
    for (int p : {0, zed, lena})
        peers.as(p, [&] {
            SCOPED_TRACE(p);
            EXPECT_EQ(flood_lines(), p == zed ? 0 : LOBBY_CHAT_BURST) << "the sender shows his own lines himself";
            EXPECT_EQ(chat_lines_equal("Lena: are you there?"), p == lena ? 0 : 1);
        });
    peers.as(0, [] {
        EXPECT_EQ(chat_lines_equal("Zed sends too many lines: some not shown."), 1);
        EXPECT_EQ(chat_lines_equal("Zed: flood 2"), 1);
        EXPECT_EQ(chat_lines_equal("Zed: flood 3"), 0);
    });
    peers.as(zed, [] { EXPECT_EQ(chat_lines_equal("Kate: Too many lines: some not shown."), 1); });
    peers.as(lena, [] { EXPECT_EQ(chat_lines_equal("Kate: Too many lines: some not shown."), 0); });
    EXPECT_EQ(log.count("sends more than 3 chat lines at once; the rest are dropped"), 1);

    clock.advance(LOBBY_CHAT_LINE_MS);
    peers.as(zed, [] {
        SendLine("one more");
        SendLine("and another");
    });
    peers.pump();
    peers.as(lena, [] {
        EXPECT_EQ(chat_lines_equal("Zed: one more"), 1);
        EXPECT_EQ(chat_lines_equal("Zed: and another"), 0);
    });
    peers.as(zed, [] { EXPECT_EQ(chat_lines_equal("Kate: Too many lines: some not shown."), 1) << "told once"; });

    // Two megabytes as one chat item: dropped by the host, passed on to nobody.
    clock.advance(10 * LOBBY_CHAT_LINE_MS);
    int to_lena = 0;
    for (const auto& item : peers.items()) to_lena += item.to == lena && item.type == LOBBY_ITEM_CHAT;
    peers.as(zed, [] {
        const std::string huge(2 * 1024 * 1024 - 1, 'h');
        Newgame_Send(LOBBY_ITEM_CHAT, GetMyID(), int(huge.size()) + 1, huge.c_str(), -1);
    });
    peers.pump();
    int to_lena_after = 0;
    for (const auto& item : peers.items()) to_lena_after += item.to == lena && item.type == LOBBY_ITEM_CHAT;
    EXPECT_EQ(to_lena_after, to_lena);
}

// The running game's host asks whether a stranger may join for a computer's empire: the host's tables show him on
// that empire (client id, address, name) while the question is open, the others' do not. When the question ends
// without the join, refused or moved first to another computer's empire, every peer holds the names, addresses and
// client ids it held before, and who plays which empire never changed on any; asking for an empire nobody plays
// moves nothing.
TEST_F(LobbyRule, AJoinQuestionThatEndsWithoutTheJoinLeavesEveryPeersSeatsAsBeforeIt) {
    for (const int moved : {0, 1, 2}) {
        SCOPED_TRACE(moved == 0 ? "refused" : moved == 1 ? "moved, then refused" : "asked for an empire nobody plays");
        Legacy_ResetAll();
        lobby_peers_t peers;
        const int alice = peers.connect("Alice");
        peers.pump();
        peers.as(0, [] { Start_SetComputers(3); });
        start_game(peers, alice);
        struct seats_t {
            char names[9][LOBBY_NAME_SIZE];
            char addresses[9][LOBBY_ADDRESS_SIZE];
            int16_t clients[9];
            uint8_t humans[9];
            bool alive[9];
        };
        const auto seats_now = [] {
            seats_t t{};
            for (int s = 0; s <= 8; ++s) {
                std::memcpy(t.names[s], PlayerNev[s], LOBBY_NAME_SIZE);
                std::memcpy(t.addresses[s], PlayerIPAddr[s], LOBBY_ADDRESS_SIZE);
                t.clients[s] = PlayerHanyasKliens[s];
                t.humans[s] = PlayerKi[s];
                t.alive[s] = BirodalomEl[s];
            }
            return t;
        };
        seats_t before[2];
        peers.as(0, [&] { before[0] = seats_now(); });
        peers.as(alice, [&] { before[1] = seats_now(); });
        const int16_t zed = peers.greet(900);
        peers.send_item(900, zed, LOBBY_ITEM_NAME, name_payload("Zed"));
        int offered = 0, other = 0, dead = 0;
        peers.as(0, [&] {
            offered = MultiPlayer_ClientJoinNo;
            ASSERT_NE(offered, 0);
            EXPECT_STREQ(PlayerNev[offered], "Zed");
            for (int s = 1; s <= 8; ++s) {
                if (s != offered && Start_ComputerSeat(s) && !other) other = s;
                if (!Start_HumanSeat(s) && !Start_ComputerSeat(s) && !dead) dead = s;
            }
        });
        ASSERT_NE(other, 0);
        if (moved == 1) {
            int32_t to = other;
            peers.send_item(900, zed, LOBBY_ITEM_SEAT, std::string(reinterpret_cast<const char*>(&to), 4));
            peers.as(0, [&] {
                EXPECT_EQ(MultiPlayer_ClientJoinNo, other);
                EXPECT_STREQ(PlayerNev[other], "Zed");
                EXPECT_STREQ(PlayerNev[offered], before[0].names[offered]) << "the first empire has its name back";
                EXPECT_EQ(PlayerHanyasKliens[offered], before[0].clients[offered]);
                EXPECT_EQ(PlayerHanyasKliens[other], zed);
            });
        }
        if (moved == 2) {
            ASSERT_NE(dead, 0);
            int32_t to = dead;
            peers.send_item(900, zed, LOBBY_ITEM_SEAT, std::string(reinterpret_cast<const char*>(&to), 4));
            peers.as(0, [&] { EXPECT_EQ(MultiPlayer_ClientJoinNo, offered); });
        }
        peers.as(0, [] {
            Multi_KickJoiningPlayer();
            // The turn step after the hold turn sends the cancel.
            Multi_ido = MultiPlayer_JoinLock + 1;
            Multi_JoinHolds(Multi_ido);
        });
        peers.pump();
        seats_t after[2];
        peers.as(0, [&] { after[0] = seats_now(); });
        peers.as(alice, [&] { after[1] = seats_now(); });
        for (int p = 0; p < 2; ++p)
            for (int s = 0; s <= 8; ++s) {
                SCOPED_TRACE("peer " + std::to_string(p) + " seat " + std::to_string(s));
                EXPECT_STREQ(after[p].names[s], before[p].names[s]);
                EXPECT_STREQ(after[p].addresses[s], before[p].addresses[s]);
                EXPECT_EQ(after[p].clients[s], before[p].clients[s]);
                EXPECT_EQ(after[p].humans[s], before[p].humans[s]);
                EXPECT_EQ(after[p].alive[s], before[p].alive[s]);
                EXPECT_STREQ(after[p].names[s], after[0].names[s]) << "the peers hold the same names";
            }
    }
}

TEST_F(LobbyPeers, TheCommonStartRunsItemsFourSevenThreeAndEveryPeerTakesTheSameSeed) {
    lobby_peers_t peers;
    peers.connect("Alice");
    peers.connect("Bob");
    peers.pump();
    // Not everybody ready: the start waits.
    peers.as(0, [] { Start_PressStart(); });
    peers.as(0, [] { EXPECT_EQ(StartNowStarting, 0); });
    peers.as(1, [] { Start_PressStart(); });
    peers.as(2, [] { Start_PressStart(); });
    peers.pump();
    peers.as(0, [] {
        EXPECT_EQ(chat_lines_equal("Player Alice ready."), 1);
        Start_PressStart();
        EXPECT_EQ(StartNowStarting, 1);
    });
    peers.as(1, [] { EXPECT_EQ(StartNowStarting, 1); });
    // A machine connecting now is refused with reason 4 and gets no seat.
    const int late = peers.connect("Late");
    peers.as(0, [] {
        for (int s = 1; s <= 8; ++s) EXPECT_NE(PlayerHanyasKliens[s], 3);
    });
    EXPECT_TRUE(peers.kicked(late, 4));
    peers.pump();
    peers.pump();
    std::vector<int32_t> seeds;
    for (int p = 0; p < 3; ++p) peers.as(p, [&] {
        EXPECT_TRUE(GameStarted) << p;
        EXPECT_EQ(AktKep, STARTSCREEN) << p;
        seeds.push_back(RandomSeedNumber);
    });
    EXPECT_EQ(seeds[1], seeds[0]);
    EXPECT_EQ(seeds[2], seeds[0]);
    // The hand-shake's items in the order they travelled: the start (4) to the clients, their acknowledgements
    // (7), then the seed (3).
    std::vector<int> order;
    for (const auto& item : peers.items())
        if (item.type == 4 || item.type == 7 || item.type == 3)
            if (order.empty() || order.back() != item.type) order.push_back(item.type);
    EXPECT_EQ(order, (std::vector<int>{4, 7, 3}));
}

} // namespace
