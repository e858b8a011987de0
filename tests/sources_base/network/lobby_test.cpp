#include "sources_base/network/lobby.h"

#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/network/wait_overlay.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "kxlib/Tools/StringEncoder.h"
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
#include <filesystem>
#include <functional>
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
    // A line keeps at most 100 characters, shown whole in the rows they need.
    Start_NewChatText(std::string(150, 'x').c_str(), 3);
    EXPECT_EQ(std::strlen(StartChatSzovegek[28]), size_t(LOBBY_CHAT_SHOWN));
    EXPECT_EQ(std::strlen(StartChatSzovegek[29]), size_t(LOBBY_CHAT_SHOWN));
    EXPECT_EQ(std::strlen(StartChatSzovegek[30]), 100u - 2 * LOBBY_CHAT_SHOWN);
    EXPECT_STREQ(StartChatSzovegek[27], "line 31");
}

// A line longer than a row of the box goes on in the rows below, broken after a word where one ends in the row; each
// row in the line's colour, and together they read the line whole.
TEST_F(LobbyRules, AChatLineLongerThanARowGoesOnInTheRowsBelow) {
    const std::string line = "Zedekiah10: every word of this line is one of forty-two";
    ASSERT_GT(line.size(), size_t(LOBBY_CHAT_SHOWN));
    Start_NewChatText(line.c_str(), 3);
    ASSERT_EQ(StartHanyChatSzoveg, 2);
    EXPECT_STREQ(StartChatSzovegek[1], "Zedekiah10: every word of this line is one");
    EXPECT_STREQ(StartChatSzovegek[2], "of forty-two");
    EXPECT_EQ(StartChatColor[1], 3);
    EXPECT_EQ(StartChatColor[2], 3);
    EXPECT_LE(std::strlen(StartChatSzovegek[1]), size_t(LOBBY_CHAT_SHOWN));
    // A line without a space to break at is broken at the row's end; one that fits stays one row.
    Start_NewChatText(std::string(50, 'y').c_str(), 1);
    EXPECT_EQ(std::string(StartChatSzovegek[3]), std::string(LOBBY_CHAT_SHOWN, 'y'));
    EXPECT_EQ(std::string(StartChatSzovegek[4]), std::string(50 - LOBBY_CHAT_SHOWN, 'y'));
    Start_NewChatText(std::string(LOBBY_CHAT_SHOWN, 'z').c_str(), 1);
    EXPECT_EQ(StartHanyChatSzoveg, 5);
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
// for, no picture, no Ready) is told LOBBY_QUIET_WARN_MS before LOBBY_QUIET_MS that his seat goes (a line in his own
// chat and one in the host's), then freed and told why (reason 28), as is a stranger's program that only greeted and
// named itself, and one that only chats (a chat line is no answer to the lobby); a player who asked for a seat, or
// who is ready, keeps his seat. Freeing holds nobody off: the freed player's program comes back at once and is seated.
TEST_F(LobbyPeers, ASeatWhoseProgramGivesNoAnswerAndIsNotReadyIsToldThenFreedAndMayComeBackAtOnce) {
    testsupport::string_entry(14, 5, 14, "Press Ready: your seat goes in %s s.");
    testsupport::string_entry(14, 5, 15, "%s is told to press Ready within %s s.");
    testsupport::string_entry(14, 5, 16, "%s pressed no Ready: the seat is free.");
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers("Kate");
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
    testsupport::LogCapture log;
    clock.advance(LOBBY_QUIET_MS - LOBBY_QUIET_WARN_MS - 1000);
    peers.pump();
    EXPECT_EQ(log.count("told that the seat is freed in"), 0) << "nobody is told yet";
    peers.as(chatty, [] { SendLine("still here"); });
    peers.as(mover, [] {
        for (int s = 8; s >= 1; --s)
            if (!Start_HumanSeat(s)) {
                Start_ChooseSeat(s);
                break;
            }
    });
    peers.pump();
    clock.advance(2000);
    peers.pump();
    EXPECT_EQ(log.count("has chosen no seat and pressed no Ready for 241 s; told that the seat is freed in 59 s"), 3)
        << "Slow, Chatty and Zed";
    const std::string warning = "Press Ready: your seat goes in 59 s.";
    peers.as(slow, [&] { EXPECT_EQ(chat_lines_equal(("Kate: " + warning).c_str()), 1) << "on his own screen"; });
    peers.as(mover, [&] { EXPECT_EQ(chat_lines_equal(("Kate: " + warning).c_str()), 0) << "to him alone"; });
    peers.as(0, [] {
        EXPECT_EQ(chat_lines_equal("Slow is told to press Ready within 59 s."), 1);
        EXPECT_EQ(Start_HumanCount(), 6) << "nobody's time is up yet";
    });
    clock.advance(LOBBY_QUIET_WARN_MS - 3000);
    peers.pump();
    peers.as(0, [] { EXPECT_EQ(Start_HumanCount(), 6) << "nobody's time is up yet"; });
    EXPECT_EQ(log.count("told that the seat is freed in"), 3) << "told once";
    clock.advance(3000);
    peers.pump();
    EXPECT_TRUE(peers.kicked(slow, MULTI_REASON_SEAT_FREED));
    EXPECT_TRUE(peers.kicked(chatty, MULTI_REASON_SEAT_FREED)) << "a chat line is no answer";
    EXPECT_FALSE(peers.kicked(mover, MULTI_REASON_SEAT_FREED));
    EXPECT_FALSE(peers.kicked(ready, MULTI_REASON_SEAT_FREED));
    EXPECT_EQ(peers.told(900, MULTI_REASON_SEAT_FREED), 1);
    EXPECT_EQ(log.count("gave the lobby no answer (no seat, picture or Ready) for too long, told before; its seat is "
                        "freed (nobody is held off)"),
              3);
    peers.as(0, [&] {
        EXPECT_EQ(Start_HumanCount(), 3) << "the host, Mover and Ready";
        EXPECT_EQ(Start_SeatOf(zed), 0);
        for (int s = 1; s <= 8; ++s) EXPECT_STRNE(PlayerNev[s], "Slow") << s;
        EXPECT_EQ(chat_lines_equal("Slow pressed no Ready: the seat is free."), 1);
        EXPECT_FALSE(Start_AddressHeldOff("10.0.0.1"));
    });
    peers.as(slow, [] {
        EXPECT_EQ(YouAreDisconnected, 1);
        EXPECT_EQ(YouAreDisconnectedReason, MULTI_REASON_SEAT_FREED);
        EXPECT_EQ(MultiServer, nullptr);
        EXPECT_EQ(AktKep, SCREEN_MAIN_MENU);
    });
    // Slow's program again, from its address under a new relay client: seated at once.
    const int again = peers.connect("Slow", "", "10.0.0.1");
    peers.pump();
    EXPECT_FALSE(peers.kicked(again, LOBBY_REFUSE_HELD_OFF));
    peers.as(again, [] { EXPECT_GE(EN, 1); });
    peers.as(0, [] { EXPECT_EQ(Start_HumanCount(), 4); });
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

// A relay user asks to enter the running game as a program without a key of it does: it greets, names itself,
// answers the host's challenge with a newcomer's claim (a key pair of its own, proved on this link) and, when
// `ready`, says Ready once seated. Answers its id.
int16_t ask_to_join(lobby_peers_t& peers, int relayClient, const char* name, bool ready = true) {
    const int16_t id = peers.greet(relayClient);
    if (id <= 0) return id;
    peers.send_item(relayClient, id, LOBBY_ITEM_NAME, name_payload(name));
    peers.send_item(relayClient, id, LOBBY_ITEM_SEAT_CLAIM, peers.newcomer_claim(relayClient));
    if (ready) peers.send_item(relayClient, id, LOBBY_ITEM_JOIN_READY, std::string(4, '\0'));
    return id;
}

int joining_empire(lobby_peers_t& peers) {
    int empire = 0;
    peers.as(0, [&] { empire = MultiPlayer_ClientJoinNo; });
    return empire;
}

bool question_open(lobby_peers_t& peers) {
    bool open = false;
    peers.as(0, [&] { open = Multi_JoinQuestionOpen(); });
    return open;
}

// A newcomer whose claim carries no key of his own (all zeros, as a program whose key could not be made sends it) is
// refused at once with words, seated nowhere and asking nothing, with a line on the host's side; a newcomer's claim
// with a key of its own, proved on its link, is seated.
TEST_F(LobbyPeers, ANewcomersClaimWithoutAKeyOfItsOwnIsRefusedWithWords) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    start_game(peers, alice);
    testsupport::LogCapture log;
    const int16_t zed = peers.greet(900);
    ASSERT_GT(zed, 0);
    peers.send_item(900, zed, LOBBY_ITEM_NAME, name_payload("Zed"));
    ASSERT_FALSE(peers.newcomer_claim(900).empty()) << "the host's challenge";
    peers.send_item(900, zed, LOBBY_ITEM_SEAT_CLAIM, std::string(SEAT_CLAIM_RECORD_SIZE, '\0'));
    EXPECT_EQ(peers.told(900, MULTI_REASON_NO_SEAT_KEY), 1);
    EXPECT_EQ(joining_empire(peers), 0) << "nobody seated";
    EXPECT_EQ(log.count("NETWORK: relay client 900 (Zed) asks to enter the running game without a key of its own; "
                        "refused (reason " +
                        std::to_string(MULTI_REASON_NO_SEAT_KEY) + ")"),
              1);
    const int16_t ann = peers.greet(901);
    ASSERT_GT(ann, 0);
    peers.send_item(901, ann, LOBBY_ITEM_NAME, name_payload("Ann"));
    peers.send_item(901, ann, LOBBY_ITEM_SEAT_CLAIM, peers.newcomer_claim(901));
    EXPECT_NE(joining_empire(peers), 0) << "a newcomer with a key of his own is seated";
    EXPECT_EQ(peers.told(901, MULTI_REASON_NO_SEAT_KEY), 0);
}

// In a running game a greeting asks nothing: only a program that names its player and answers the host's challenge
// for a seat's key is seated for a join, and only once it is Ready is the host asked. The question never holds the
// game (no hold turn is set while it waits); it ends by itself, refused, after MULTI_JOIN_QUESTION_MS; the machine
// that asked (and one the host refused, or one that left before the answer) may not ask again for
// MULTI_JOIN_HOLD_OFF_MS, and no other machine asks for MULTI_JOIN_PAUSE_MS after such a question. Each refusal is
// told its own reason: another join under way (3), held off (20), the pause (19).
TEST_F(LobbyPeers, InARunningGameAGreetingAsksNothingAndAJoinQuestionEndsRefusedInTimeAndIsNotAskedAgainAtOnce) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    start_game(peers, alice);
    // A greeting alone: no question, no hold of the game.
    const int16_t zed = peers.greet(900);
    ASSERT_GT(zed, 0);
    peers.pump();
    EXPECT_EQ(joining_empire(peers), 0);
    peers.as(0, [] { EXPECT_EQ(MultiPlayer_JoinLock, 0); });

    // The name is answered with a challenge; the claim of no key seats him, Ready puts the question, with a line
    // naming the relay client. The game is not held.
    testsupport::LogCapture log;
    peers.send_item(900, zed, LOBBY_ITEM_NAME, name_payload("Zed"));
    EXPECT_EQ(joining_empire(peers), 0) << "nobody is seated before his claim";
    peers.send_item(900, zed, LOBBY_ITEM_SEAT_CLAIM, peers.newcomer_claim(900));
    const int empire = joining_empire(peers);
    ASSERT_NE(empire, 0);
    EXPECT_FALSE(question_open(peers)) << "nothing is asked before his program is Ready";
    peers.send_item(900, zed, LOBBY_ITEM_JOIN_READY, std::string(4, '\0'));
    ASSERT_TRUE(question_open(peers));
    EXPECT_EQ(log.count("NETWORK: relay client 900 asks to join the running game for empire " + std::to_string(empire) +
                        "; refused unless let in within 60 s"),
              1);
    peers.as(0, [&] {
        EXPECT_EQ(MultiPlayer_JoinLock, 0) << "the question holds no turn";
        EXPECT_STRNE(PlayerNev[empire], "Zed") << "no name goes onto the empire before he is let in";
    });
    // Another machine that asks meanwhile is refused with reason 3, after its claim, and told so.
    ask_to_join(peers, 901, "Kim");
    EXPECT_TRUE(peers.told(901, MULTI_REASON_JOIN_BUSY));
    EXPECT_FALSE(has_pending_link(peers, 901)) << "its link is closed";
    EXPECT_EQ(log.count("NETWORK: relay client 901 (Kim) asks to enter the running game: another player's join is "
                        "under way; refused (reason 3)"),
              1);
    EXPECT_EQ(joining_empire(peers), empire);
    clock.advance(MULTI_JOIN_QUESTION_MS);
    peers.as(0, [] { MultiHandleClosure(); });
    EXPECT_EQ(joining_empire(peers), empire) << "its time is not up yet";
    clock.advance(1);
    peers.as(0, [] { MultiHandleClosure(); });
    EXPECT_EQ(joining_empire(peers), 0);
    EXPECT_TRUE(peers.told(900, MULTI_REASON_JOINER_REMOVED));
    EXPECT_EQ(log.count("NETWORK: the join of relay client 900 for empire " + std::to_string(empire) +
                        " was not answered within 60 s and is refused; it may ask again in 300 s"),
              1);

    // Zed's machine asks again at once: refused as held off, with a line. Another machine is refused too until the
    // pause after the question has passed, told that it is the pause.
    ask_to_join(peers, 900, "Zed");
    EXPECT_TRUE(peers.told(900, MULTI_REASON_JOIN_HELD_OFF));
    EXPECT_EQ(log.count("NETWORK: relay client 900 asked to join a moment ago and was refused"), 1);
    ask_to_join(peers, 903, "Ann");
    EXPECT_TRUE(peers.told(903, MULTI_REASON_JOIN_PAUSED));
    EXPECT_EQ(log.count("NETWORK: relay client 903 asks to join right after a question that ended without the join; "
                        "refused for 30 s more"),
              1);
    clock.advance(MULTI_JOIN_PAUSE_MS - 1);
    ask_to_join(peers, 904, "Bea");
    EXPECT_TRUE(peers.told(904, MULTI_REASON_JOIN_PAUSED)) << "the pause has not passed yet";
    clock.advance(1);
    peers.pump();
    // The pause is over and Zed's hold-off is not: his machine is still refused, told that it is held off.
    ask_to_join(peers, 900, "Zed");
    EXPECT_EQ(peers.told(900, MULTI_REASON_JOIN_HELD_OFF), 2) << "held off after the pause";
    EXPECT_EQ(joining_empire(peers), 0);
    // Another asks and is refused by the host, and is held off alike.
    ask_to_join(peers, 902, "Kim");
    ASSERT_TRUE(question_open(peers));
    peers.as(0, [] { Multi_KickJoiningPlayer(); });
    EXPECT_EQ(joining_empire(peers), 0);
    EXPECT_TRUE(peers.told(902, MULTI_REASON_JOINER_REMOVED));
    EXPECT_EQ(log.count("NETWORK: the join of relay client 902 for empire "), 1);
    EXPECT_EQ(log.count("was refused by the host; it may ask again in 300 s"), 1);
    ask_to_join(peers, 902, "Kim");
    EXPECT_TRUE(peers.told(902, MULTI_REASON_JOIN_HELD_OFF));
    // Once the hold-off has passed, Zed's machine may ask again.
    clock.advance(MULTI_JOIN_HOLD_OFF_MS);
    ask_to_join(peers, 900, "Zed");
    EXPECT_TRUE(question_open(peers));
}

// The pause after a question that ended without the join doubles while such questions end one soon after another, up
// to the hold-off: a stranger's relay clients asking one after another would hold the host's attention for a
// question's time in every question's time and pause while the host was away. After a hold-off's time with no such
// end it is short again.
TEST_F(LobbyPeers, ThePauseAfterJoinQuestionsEndingOneAfterAnotherGrowsUpToTheHoldOff) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    start_game(peers, alice);
    // A new relay client asks and its question runs out; then the pause is measured: another client is refused a
    // moment before its end and seated at its end.
    int client = 910;
    int16_t seated = 0; // the client seated at the last pause's end, whose Ready asks next
    const auto pause_after_a_question = [&]() -> uint32_t {
        if (seated > 0) peers.send_item(client, seated, LOBBY_ITEM_JOIN_READY, std::string(4, '\0'));
        else ask_to_join(peers, client, "Zed");
        EXPECT_TRUE(question_open(peers));
        clock.advance(MULTI_JOIN_QUESTION_MS + 1);
        peers.as(0, [] { MultiHandleClosure(); });
        peers.pump();
        EXPECT_EQ(joining_empire(peers), 0);
        seated = 0;
        ++client;
        for (uint32_t pause = 1000; pause <= MULTI_JOIN_HOLD_OFF_MS; pause += 1000) {
            clock.advance(1000);
            const int16_t id = ask_to_join(peers, client, "Kim", false);
            if (joining_empire(peers) != 0) {
                seated = id;
                return pause;
            }
            EXPECT_TRUE(peers.told(client, MULTI_REASON_JOIN_PAUSED)) << pause;
            ++client;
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

// --- The seats' keys ------------------------------------------------------------------------------------------------

// The network game's id and the seats' public keys and players' names as the peer holds them.
std::string keys_of(lobby_peers_t& peers, int peer) {
    std::string out;
    peers.as(peer, [&] {
        out.assign(reinterpret_cast<const char*>(SeatGameId), SEAT_GAME_ID_SIZE);
        for (int e = 1; e < SEAT_KEY_SEATS; ++e) {
            out += SeatKeyHeld[e] ? '1' : '0';
            out.append(reinterpret_cast<const char*>(SeatPublicKey[e]), SEAT_PUBLIC_KEY_SIZE);
            out.append(SeatKeyName[e], LOBBY_NAME_SIZE);
        }
    });
    return out;
}

// The start gives each human seat a key of its own: the seat's program keeps it (the host its own too), every peer
// holds the same game id and the public keys of the human seats, and the start's seats are logged on every peer.
TEST_F(LobbyPeers, TheStartGivesEachHumanSeatAKeyOfItsOwnAndEveryPeerTheSeatsPublicKeys) {
    testsupport::LogCapture log;
    lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    const int bob = peers.connect("Bob");
    peers.pump();
    peers.as(bob, [] { Start_PressStart(); });
    start_game(peers, alice);
    peers.as(bob, [] { ASSERT_TRUE(GameStarted); });
    const std::string host_keys = keys_of(peers, 0);
    EXPECT_NE(host_keys.substr(0, SEAT_GAME_ID_SIZE), std::string(SEAT_GAME_ID_SIZE, '\0')) << "a game id";
    EXPECT_EQ(keys_of(peers, alice), host_keys);
    EXPECT_EQ(keys_of(peers, bob), host_keys);
    for (int p : {0, alice, bob}) {
        SCOPED_TRACE(p);
        peers.as(p, [] {
            for (int e = 1; e <= 8; ++e) EXPECT_EQ(SeatKeyHeld[e], Start_HumanSeat(e)) << "seat " << e;
            char name[LOBBY_NAME_SIZE];
            Start_OwnName(name);
            EXPECT_STREQ(SeatKeyName[EN], name) << "its seat's key keeps its name";
            SeatKept kept;
            ASSERT_EQ(SeatKeys_Load(SeatGameId, name, &kept), SeatKeyFile::found) << "its own key kept";
            EXPECT_EQ(kept.empire, EN);
            EXPECT_TRUE(StringEncoder::ed25519_verify(
                std::string(reinterpret_cast<const char*>(SeatPublicKey[EN]), SEAT_PUBLIC_KEY_SIZE), "a check",
                StringEncoder::ed25519_sign(kept.secret, "a check")))
                << "the key is the seat's";
            for (int e = 1; e <= 8; ++e)
                EXPECT_EQ(kept.held[e], SeatKeyHeld[e]) << "the game's public keys kept with it, seat " << e;
            int files = 0;
            for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(SeatKeys_Folder())) ++files;
            EXPECT_EQ(files, 1) << "only its own seat's key reached it";
        });
    }
    EXPECT_EQ(log.count("NETWORK: the network game starts (seed "), 3);
    EXPECT_EQ(log.count("with the seats; 1 Hosty (host, keyed); 2 Alice ("), 3);
}

// No private key crosses the relay: every byte the relay carried in a game's start, a newcomer's join and a player's
// return holds no seat's secret half (its seed), and each program's seat is known to every peer by the public half it
// made itself.
TEST_F(LobbyPeers, NoPrivateKeyCrossesTheRelayAtAStartAJoinOrAReturn) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    const int bob = peers.connect("Bob");
    peers.pump();
    peers.as(bob, [] { Start_PressStart(); });
    start_game(peers, alice);
    std::vector<std::string> seeds;
    const auto note_seed = [&](int peer) {
        peers.as(peer, [&] {
            ASSERT_TRUE(SeatOwn.made);
            seeds.emplace_back(reinterpret_cast<const char*>(SeatOwn.secret), 32);
            EXPECT_EQ(std::memcmp(SeatPublicKey[EN], SeatOwn.publicKey, SEAT_PUBLIC_KEY_SIZE), 0)
                << "its seat is known by the key it made";
        });
    };
    for (int p : {0, alice, bob}) note_seed(p);
    // A newcomer is let in: his program made his key as it claimed; every peer learns its public half.
    const int zed = peers.connect("Zed");
    peers.as(zed, [] { Start_PressStart(); });
    ASSERT_TRUE(question_open(peers));
    int seat = 0;
    peers.as(0, [&] {
        seat = MultiPlayer_ClientJoinNo;
        Multi_LetJoinerIn();
        Multi_ido = MultiPlayer_JoinLock + 1;
        Multi_JoinHolds(Multi_ido);
    });
    peers.pump();
    peers.as(zed, [&] {
        EXPECT_TRUE(GameStarted) << "the join state came";
        EXPECT_EQ(int(EN), seat);
    });
    note_seed(zed);
    std::string zed_key;
    peers.as(zed, [&] { zed_key.assign(reinterpret_cast<const char*>(SeatOwn.publicKey), SEAT_PUBLIC_KEY_SIZE); });
    for (int p : {0, alice, bob}) {
        SCOPED_TRACE(p);
        peers.as(p, [&] {
            EXPECT_TRUE(SeatKeys_Held(seat));
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(SeatPublicKey[seat]), SEAT_PUBLIC_KEY_SIZE), zed_key);
        });
    }
    // Alice leaves and comes back by her kept key.
    int alice_seat = 0;
    peers.as(alice, [&] { alice_seat = EN; });
    peers.drop(alice);
    peers.as(0, [&] { PlayerKi[alice_seat] = 2; });
    const int back = peers.connect("Alice", "", "", alice);
    peers.as(back, [] { Start_PressStart(); });
    peers.as(0, [&] {
        ASSERT_EQ(MultiPlayer_ClientJoinNo, alice_seat);
        Multi_ido = MultiPlayer_JoinLock + 1;
        Multi_JoinHolds(Multi_ido);
    });
    peers.pump();
    peers.as(back, [&] { EXPECT_TRUE(GameStarted) << "back in her empire"; });
    ASSERT_EQ(seeds.size(), 4u);
    int keys_records = 0;
    for (const std::string& bytes : peers.carried()) {
        keys_records += bytes.size() >= 8 && uint8_t(bytes[0]) == LOBBY_ITEM_SEAT_KEYS && bytes[1] == 0;
        for (const std::string& seed : seeds) EXPECT_EQ(bytes.find(seed), std::string::npos) << "a secret crossed";
    }
    EXPECT_EQ(keys_records, 4) << "one keys record to each client at the start, the newcomer's and the return's";
}

// A player who left comes back by his key: a stranger who names himself like him, or claims his empire with a
// signature of his own making, is refused at once and told why, asking nothing and seated nowhere; the player's own
// program, started again, finds its key and is seated on his empire without a question, and his Ready begins the
// hold at once.
TEST_F(LobbyPeers, APlayerBackWithHisKeyTakesHisEmpireWithoutAQuestionAndAStrangerUnderHisNameIsRefusedAtOnce) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    start_game(peers, alice);
    int seat = 0;
    peers.as(alice, [&] { seat = EN; });
    ASSERT_GE(seat, 2);
    peers.drop(alice);
    // Her leaving, replayed on every peer, hands her empire to the computer under the computer's name: the name she
    // had stays with her seat's key.
    peers.as(0, [&] {
        PlayerKi[seat] = 2;
        std::snprintf(PlayerNev[seat], sizeof PlayerNev[seat], "%s", "computer");
    });
    testsupport::LogCapture log;
    bool asked = false;
    const auto watch = [&] {
        asked |= question_open(peers);
        return joining_empire(peers);
    };

    ask_to_join(peers, 900, "alice");
    EXPECT_TRUE(peers.told(900, MULTI_REASON_SEAT_KEY_MISSING));
    EXPECT_EQ(watch(), 0);
    EXPECT_EQ(log.count("NETWORK: relay client 900 (alice) asks to enter the running game: it is named like the player "
                        "of empire " + std::to_string(seat) + " without his key; refused (reason " + std::to_string(MULTI_REASON_SEAT_KEY_MISSING) + ")"),
              1);
    const int16_t zed = peers.greet(901);
    peers.send_item(901, zed, LOBBY_ITEM_NAME, name_payload("Zed"));
    std::string forged(SEAT_CLAIM_RECORD_SIZE, '\x11');
    forged.replace(0, 4, std::string{char(seat), 0, 0, 0});
    peers.send_item(901, zed, LOBBY_ITEM_SEAT_CLAIM, forged);
    EXPECT_TRUE(peers.told(901, MULTI_REASON_SEAT_KEY_WRONG));
    EXPECT_EQ(watch(), 0);
    EXPECT_EQ(log.count("NETWORK: relay client 901 (Zed) asks to enter the running game: its key for empire " +
                        std::to_string(seat) + " is not the empire's; refused (reason " + std::to_string(MULTI_REASON_SEAT_KEY_WRONG) + ")"),
              1);
    // Neither held the player off: her program comes back at once.
    const int back = peers.connect("Alice", "", "", alice);
    EXPECT_EQ(watch(), seat);
    peers.as(0, [] { EXPECT_TRUE(Multi_JoinerReturning()); });
    EXPECT_EQ(log.count("holds the key of empire " + std::to_string(seat) + ": seated to take it back"), 1);
    EXPECT_EQ(log.count("NETWORK: this program holds the key of empire " + std::to_string(seat)), 1);
    peers.as(back, [&] {
        EXPECT_TRUE(StartRejoinMode);
        EXPECT_EQ(EN, seat) << "her own empire";
        Start_PressStart();
    });
    peers.as(0, [] {
        EXPECT_NE(MultiPlayer_JoinLock, 0) << "the hold begins at her Ready";
        EXPECT_EQ(MultiPlayer_JoinLockUnlocked, 1);
    });
    EXPECT_EQ(log.count("NETWORK: Alice (relay client "), 1);
    EXPECT_EQ(log.count("takes his empire " + std::to_string(seat) + " back at turn "), 1);
    EXPECT_FALSE(asked) << "nobody asked the host";
}

// In a running game a link that has proved nothing (named, its challenge unanswered) holds no link another needs:
// an address holds two such at most (its third pushes out its first, told that another joins), and with all sixteen
// links taken by eight addresses' unanswered challenges a player back with his key takes the place of the oldest of
// them (its address holding as many as any), is seated on his empire and takes it back; each link given way is a
// log line and its program is told why.
TEST_F(LobbyPeers, InARunningGameLinksThatProvedNothingGiveWayAndAPlayerBackByHisKeyIsServed) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    start_game(peers, alice);
    int seat = 0;
    peers.as(alice, [&] { seat = EN; });
    ASSERT_GE(seat, 2);
    peers.drop(alice);
    peers.as(0, [&] {
        PlayerKi[seat] = 2;
        std::snprintf(PlayerNev[seat], sizeof PlayerNev[seat], "%s", "computer");
    });
    testsupport::LogCapture log;
    // Eight addresses, two links each, named, their challenges unanswered: every link is taken.
    for (int k = 0; k < 16; ++k) {
        const int relay = 900 + k;
        peers.set_address(relay, "10.0.0." + std::to_string(1 + k / 2));
        const int16_t id = peers.greet(relay);
        ASSERT_GT(id, 0) << k;
        peers.send_item(relay, id, LOBBY_ITEM_NAME, name_payload(("Zed" + std::to_string(k)).c_str()));
        clock.advance(10);
    }
    int listed = 0;
    peers.as(0, [&] {
        for (int i = 0; i < MultiListNum; ++i) listed += MultiList[i] != nullptr;
    });
    EXPECT_EQ(listed, MULTI_LIST_SIZE) << "every link taken";
    for (int k = 0; k < 16; ++k) EXPECT_EQ(peers.told(900 + k, MULTI_REASON_JOIN_BUSY), 0) << k;
    // A third link of the first address pushes out its first.
    peers.set_address(950, "10.0.0.1");
    const int16_t third = peers.greet(950);
    peers.send_item(950, third, LOBBY_ITEM_NAME, name_payload("Zed16"));
    EXPECT_EQ(peers.told(900, MULTI_REASON_JOIN_BUSY), 1) << "the address's first gave way";
    EXPECT_EQ(peers.told(901, MULTI_REASON_JOIN_BUSY), 0);
    EXPECT_EQ(log.count("gives way to a newer connection of its address; its link is closed"), 1);
    // Alice's program with her key: the oldest link that proved nothing gives way, she is seated and takes her empire.
    clock.advance(10);
    const int back = peers.connect("Alice", "", "", alice);
    EXPECT_EQ(peers.told(901, MULTI_REASON_JOIN_BUSY), 1) << "the oldest left gave way";
    EXPECT_EQ(log.count("gives way to a newcomer: every link is taken; its link is closed"), 1);
    EXPECT_FALSE(peers.kicked(back, MULTI_REASON_FULL));
    EXPECT_EQ(joining_empire(peers), seat);
    peers.as(back, [&] {
        EXPECT_EQ(EN, seat) << "her own empire";
        Start_PressStart();
    });
    peers.as(0, [] { EXPECT_TRUE(Multi_JoinerReturning()); });
    // Proved, she gives way to nobody: a newcomer now pushes out another that proved nothing.
    peers.set_address(951, "10.0.0.9");
    const int16_t late = peers.greet(951);
    peers.send_item(951, late, LOBBY_ITEM_NAME, name_payload("Zed17"));
    EXPECT_FALSE(peers.kicked(back, MULTI_REASON_JOIN_BUSY));
    EXPECT_EQ(joining_empire(peers), seat);
}

// A player taking his own empire back goes before a newcomer's open question (which holds nothing): the newcomer is
// told that another player joins, and may ask again later.
TEST_F(LobbyPeers, APlayerTakingHisEmpireBackGoesBeforeANewcomersOpenQuestion) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    start_game(peers, alice);
    int seat = 0;
    peers.as(alice, [&] { seat = EN; });
    peers.drop(alice);
    ask_to_join(peers, 900, "Zed");
    ASSERT_TRUE(question_open(peers));
    const int back = peers.connect("Alice", "", "", alice);
    EXPECT_TRUE(peers.told(900, MULTI_REASON_JOIN_BUSY));
    EXPECT_EQ(joining_empire(peers), seat);
    peers.as(back, [&] { EXPECT_EQ(EN, seat); });
    peers.as(0, [] {
        EXPECT_TRUE(Multi_JoinerReturning());
        EXPECT_FALSE(Multi_JoinHeldOff(900, kxclock::ticks())) << "he gave way: his machine is not held off";
        EXPECT_FALSE(Multi_JoinPaused(901, kxclock::ticks())) << "no pause follows";
    });
}

// Every refusal of a program of ours reaches it with its own reason, which its main menu's notice shows in words, and
// is logged on both sides: the host's line says why, the refused program's names the reason. In the lobby: the start
// under way, no free seat; in the running game: a player's name without his key, a key not the empire's, another
// join under way, the question's end, the pause after it, no empire that had no human left.
TEST_F(LobbyPeers, EveryRefusalReachesTheRefusedProgramWithItsReasonAndIsLoggedOnBothSides) {
    testsupport::FakeClock clock(100000);
    testsupport::LogCapture log;
    lobby_peers_t peers;
    // The program connects (or is refused later by what makes); it is told the reason, and one line more on each
    // side says so.
    const auto refused = [&](const std::function<int()>& make, int reason, const std::string& host_says) {
        SCOPED_TRACE(host_says);
        const std::string program_says =
            "NETWORK: the host ended this program's link with reason " + std::to_string(reason) + ": ";
        const int host_before = log.count(host_says), program_before = log.count(program_says);
        const int peer = make();
        peers.pump();
        EXPECT_TRUE(peers.kicked(peer, reason));
        peers.as(peer, [&] {
            EXPECT_EQ(YouAreDisconnected, 1);
            EXPECT_EQ(YouAreDisconnectedReason, reason);
            EXPECT_EQ(MultiServer, nullptr);
            EXPECT_FALSE(GameStarted);
        });
        EXPECT_EQ(log.count(host_says), host_before + 1);
        EXPECT_EQ(log.count(program_says), program_before + 1);
    };
    const auto relay = [](int peer) { return "NETWORK: relay client " + std::to_string(lobby_peers_t::relay_client(peer)); };

    // The start waits for a Ready seat that does not answer it: a program that comes meanwhile is refused.
    const int alice = peers.connect("Alice");
    const int16_t mute = peers.greet(900);
    peers.send_item(900, mute, LOBBY_ITEM_NAME, name_payload("Mute"));
    peers.send_item(900, mute, LOBBY_ITEM_READY, four_zeros);
    peers.as(alice, [] { Start_PressStart(); });
    peers.pump();
    peers.as(0, [] { Start_PressStart(); });
    peers.pump();
    refused([&] { return peers.connect("Cy"); }, LOBBY_REFUSE_STARTING,
            relay(peers.count()) + " (address client_" + std::to_string(lobby_peers_t::relay_client(peers.count())) +
                ") comes as the game starts; refused");
    clock.advance(LOBBY_START_ANSWER_MS + 1);
    peers.pump();
    peers.pump();
    peers.as(0, [] { ASSERT_TRUE(GameStarted); });
    peers.as(alice, [] { ASSERT_TRUE(GameStarted); });
    int seat = 0;
    peers.as(alice, [&] { seat = EN; });

    // Alice leaves; her empire goes to the computer under its name.
    peers.drop(alice);
    peers.as(0, [&] {
        PlayerKi[seat] = 2;
        std::snprintf(PlayerNev[seat], sizeof PlayerNev[seat], "%s", "computer");
    });
    const std::string empire = std::to_string(seat);
    refused([&] { return peers.connect("Alice"); }, MULTI_REASON_SEAT_KEY_MISSING,
            "(Alice) asks to enter the running game: it is named like the player of empire " + empire +
                " without his key; refused (reason 21)");
    // Her kept key replaced by another of the same empire: a program that finds it shows a key not the empire's.
    peers.as(alice, [&] {
        std::string secret, publicKey;
        ASSERT_TRUE(StringEncoder::ed25519_make_key(secret, publicKey));
        std::memcpy(SeatPublicKey[seat], publicKey.data(), SEAT_PUBLIC_KEY_SIZE);
        ASSERT_TRUE(SeatKeys_Store(SeatGameId, seat, "Alice", secret));
    });
    refused([&] { return peers.connect("Mal", "", "", alice); }, MULTI_REASON_SEAT_KEY_WRONG,
            "(Mal) asks to enter the running game: its key for empire " + empire +
                " is not the empire's; refused (reason 22)");

    // A newcomer's question, and another newcomer meanwhile.
    const int zed = peers.connect("Zed");
    peers.as(zed, [] { Start_PressStart(); });
    ASSERT_TRUE(question_open(peers));
    refused([&] { return peers.connect("Kim"); }, MULTI_REASON_JOIN_BUSY,
            "(Kim) asks to enter the running game: another player's join is under way; refused (reason 3)");
    refused(
        [&] {
            clock.advance(MULTI_JOIN_QUESTION_MS + 1);
            peers.as(0, [] { MultiHandleClosure(); });
            return zed;
        },
        MULTI_REASON_JOINER_REMOVED,
        "NETWORK: the join of relay client " + std::to_string(lobby_peers_t::relay_client(zed)) + " for empire ");
    refused([&] { return peers.connect("Ann"); }, MULTI_REASON_JOIN_PAUSED,
            "asks to join right after a question that ended without the join; refused for 30 s more");

    // After the pause, no empire that had no human is left.
    clock.advance(MULTI_JOIN_PAUSE_MS);
    peers.as(0, [] {
        for (int e = 1; e <= 8; ++e)
            if (!SeatKeys_Held(e)) BirodalomEl[e] = 0;
    });
    refused([&] { return peers.connect("Bea"); }, LOBBY_REFUSE_NO_JOIN_SEAT,
            "(Bea) asks to enter the running game: no empire that had no human is free; refused (reason 7)");
}

// In the lobby a program that finds every seat taken is refused, told that no seat is free, each side logging it.
TEST_F(LobbyPeers, AProgramThatFindsNoFreeSeatInTheLobbyIsToldSoAndEachSideLogsIt) {
    testsupport::LogCapture log;
    lobby_peers_t peers;
    peers.as(0, [] {
        ProgramPlayers = 2;
        Start_SendAktStatusz();
    });
    const int alice = peers.connect("Alice");
    peers.pump();
    peers.as(alice, [] { EXPECT_EQ(EN, 2); });
    const int bo = peers.connect("Bo");
    peers.pump();
    EXPECT_TRUE(peers.kicked(bo, LOBBY_REFUSE_NO_ROOM));
    peers.as(bo, [] {
        EXPECT_EQ(YouAreDisconnectedReason, LOBBY_REFUSE_NO_ROOM);
        EXPECT_EQ(MultiServer, nullptr);
    });
    const std::string client = std::to_string(lobby_peers_t::relay_client(bo));
    EXPECT_EQ(log.count("NETWORK: relay client " + client + " (address client_" + client +
                        ") finds no free seat in the lobby; refused"),
              1);
    EXPECT_EQ(log.count("NETWORK: the host ended this program's link with reason 5: "), 1);
    peers.as(0, [] { EXPECT_EQ(Start_HumanCount(), 2); });
}

// A newcomer's question that ends without the join leaves the empire he was offered as it was on the host: its name,
// its machine and address (the other peers never heard of the question); while seated he may move only to another
// empire no human has played.
TEST_F(LobbyPeers, AQuestionThatEndsWithoutTheJoinLeavesTheOfferedEmpireAsItWas) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    start_game(peers, alice);
    struct seat_t {
        std::string name, address;
        int16_t client = 0;
        bool operator==(const seat_t&) const = default;
    };
    std::vector<seat_t> before(9);
    peers.as(0, [&] {
        for (int e = 1; e <= 8; ++e) before[size_t(e)] = {PlayerNev[e], PlayerIPAddr[e], PlayerHanyasKliens[e]};
    });
    const int16_t zed = ask_to_join(peers, 900, "Zed", false);
    const int offered = joining_empire(peers);
    ASSERT_NE(offered, 0);
    int other = 0, keyed = 0;
    peers.as(0, [&] {
        for (int e = 1; e <= 8; ++e) {
            if (!other && e != offered && PlayerKi[e] != 1 && BirodalomEl[e] && !SeatKeys_Held(e)) other = e;
            if (!keyed && SeatKeys_Held(e) && PlayerKi[e] == 1 && e != EN) keyed = e;
        }
    });
    ASSERT_NE(other, 0);
    ASSERT_NE(keyed, 0);
    // To a player's empire: refused; to another free one: moved.
    peers.send_item(900, zed, LOBBY_ITEM_SEAT, std::string{char(keyed), 0, 0, 0});
    EXPECT_EQ(joining_empire(peers), offered);
    peers.send_item(900, zed, LOBBY_ITEM_SEAT, std::string{char(other), 0, 0, 0});
    EXPECT_EQ(joining_empire(peers), other);
    peers.send_item(900, zed, LOBBY_ITEM_JOIN_READY, std::string(4, '\0'));
    ASSERT_TRUE(question_open(peers));
    peers.as(0, [&] {
        EXPECT_STREQ(Multi_JoinerName(), "Zed");
        EXPECT_EQ(PlayerHanyasKliens[other], zed);
        EXPECT_EQ(std::string(PlayerNev[other]), before[size_t(other)].name) << "no name before he is let in";
        Multi_KickJoiningPlayer();
    });
    peers.as(0, [&] {
        for (int e = 1; e <= 8; ++e) {
            const seat_t now{PlayerNev[e], PlayerIPAddr[e], PlayerHanyasKliens[e]};
            EXPECT_TRUE(now == before[size_t(e)]) << "empire " << e << ": " << now.name << " " << now.client;
        }
    });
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
// as is a name that is empty, holds a control byte or a byte the font does not draw as itself ("Ana" with a no-break
// space, a zero-width space, Cyrillic letters); none takes a seat, and each refusal has its log line. A
// seated player who asks later for a name that is not his keeps his own. A chat line shows under the name of the
// seat that sent it, whatever name its text claims.
TEST_F(LobbyRule, ASecondAnaAnEmptyNameOrOneThatReadsAsAnotherIsRefusedWithWordsAndTakesNoSeat) {
    lobby_peers_t peers("Ana");
    testsupport::LogCapture log;
    const struct {
        const char* name;
        int reason;
        const char* logged;
    } refused[] = {
        {"Ana", LOBBY_REFUSE_NAME_TAKEN, "names himself Ana, the name of a player here; refused"},
        {" aNA ", LOBBY_REFUSE_NAME_TAKEN, "names himself  aNA , the name of a player here; refused"},
        {"\x01" "Bo", LOBBY_REFUSE_NAME_UNSHOWN, "gives a name that is empty or holds bytes the font does not draw; refused"},
        {"Bo\x7f", LOBBY_REFUSE_NAME_UNSHOWN, "gives a name that is empty or holds bytes the font does not draw; refused"},
        {"   ", LOBBY_REFUSE_NAME_UNSHOWN, "gives a name that is empty or holds bytes the font does not draw; refused"},
        // Names that read like another, or that the font draws as something else: a no-break space after "Ana",
        // before it, a zero-width space, Cyrillic letters.
        {"Ana\xc2\xa0", LOBBY_REFUSE_NAME_UNSHOWN, "gives a name that is empty or holds bytes the font does not draw; refused"},
        {"\xc2\xa0" "Ana", LOBBY_REFUSE_NAME_UNSHOWN, "gives a name that is empty or holds bytes the font does not draw; refused"},
        {"An\xe2\x80\x8b" "a", LOBBY_REFUSE_NAME_UNSHOWN, "gives a name that is empty or holds bytes the font does not draw; refused"},
        {"\xd0\x90na", LOBBY_REFUSE_NAME_UNSHOWN, "gives a name that is empty or holds bytes the font does not draw; refused"},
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
    EXPECT_EQ(log.count("NETWORK: relay client 900 (address client_900) gives a name that is empty or holds bytes the "
                        "font does not draw; refused"),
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

// The host's rule travels with the game: once the first awaited turn is whole, every client holds the addresses the
// host removed in the lobby, and each removal after it, each machine held off and the pause after a question as
// they come, so that a new host after a host change holds them as the old one did. A new lobby holds none.
TEST_F(LobbyPeers, EveryPeerOfARunningGameHoldsTheHostsRemovalsHoldOffsAndPause) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers("Kate");
    const int alice = peers.connect("Alice", "", "10.0.0.1");
    const int bo = peers.connect("Bo", "", "10.0.0.2");
    const int zed = peers.connect("Zed", "", "10.0.0.7");
    peers.pump();
    int zed_seat = 0, bo_seat = 0;
    peers.as(zed, [&] { zed_seat = EN; });
    peers.as(bo, [&] { bo_seat = EN; });
    peers.as(0, [&] { EXPECT_TRUE(Start_RemovePlayer(zed_seat)); });
    peers.pump();
    peers.as(alice, [] { EXPECT_FALSE(Start_AddressHeldOff("10.0.0.7")) << "the lobby's removals stay the host's"; });
    peers.as(bo, [] { Start_PressStart(); });
    start_game(peers, alice);
    // Turns before the first awaited one pass without the clients' shares; a client may not read game packets yet.
    peers.as(0, [] {
        EXPECT_FALSE(Multi_PeersTakeGamePackets());
        datarecv_ido = MULTI_FIRST_AWAITED_TURN;
        Multi_JoinTakesEffect(MULTI_FIRST_AWAITED_TURN);
    });
    peers.pump();
    peers.as(alice, [] {
        EXPECT_TRUE(Start_AddressHeldOff("10.0.0.7"));
        EXPECT_EQ(Start_RemovalCount(), 1);
    });

    // A stranger's question ends unanswered: every client holds his machine off and the pause after it.
    ask_to_join(peers, 900, "Yan");
    ASSERT_TRUE(question_open(peers));
    clock.advance(MULTI_JOIN_QUESTION_MS + 1);
    peers.as(0, [] { MultiHandleClosure(); });
    peers.pump();
    for (const int p : {alice, bo})
        peers.as(p, [&] {
            EXPECT_TRUE(Multi_JoinHeldOff(900, kxclock::ticks())) << p;
            EXPECT_TRUE(Multi_JoinPaused(901, kxclock::ticks())) << p;
            EXPECT_FALSE(Multi_JoinPaused(901, kxclock::ticks() + MULTI_JOIN_PAUSE_MS)) << p;
            EXPECT_TRUE(Multi_JoinHeldOff(900, kxclock::ticks() + MULTI_JOIN_HOLD_OFF_MS - 1)) << p;
        });

    // A removal in the game reaches them too.
    peers.as(0, [&] { EXPECT_TRUE(Start_RemovePlayer(bo_seat)); });
    peers.pump();
    peers.as(alice, [] {
        EXPECT_TRUE(Start_AddressHeldOff("10.0.0.2"));
        EXPECT_TRUE(Start_AddressHeldOff("10.0.0.7"));
        EXPECT_EQ(Start_RemovalCount(), 2);
    });
    // A new lobby is a new game: none of it holds there.
    peers.as(alice, [] {
        Start_Init();
        EXPECT_FALSE(Start_AddressHeldOff("10.0.0.7"));
        EXPECT_FALSE(Multi_JoinHeldOff(900, kxclock::ticks()));
        EXPECT_FALSE(Multi_JoinPaused(901, kxclock::ticks()));
    });
    peers.as(0, [] { datarecv_ido = 0; });
}

// Players behind one router share an address: three of them wait (seated, not Ready), a fourth is refused and told
// why, and a player from elsewhere is seated after him; as they press Ready, more of the household come, until they
// fill the game beside the player from elsewhere.
TEST_F(LobbyRule, OneAddressHoldsAtMostThreeSeatsNotReadyAndAHouseholdFillsTheGame) {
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
    // Two of them press Ready: Dot comes, and Fay; Gus would make four waiting.
    for (int i = 0; i < 2; ++i) peers.as(home[size_t(i)], [] { Start_PressStart(); });
    peers.pump();
    const int dot = peers.connect("Dot", "", "10.0.0.5");
    const int fay = peers.connect("Fay", "", "10.0.0.5");
    const int gus = peers.connect("Gus", "", "10.0.0.5");
    peers.pump();
    EXPECT_FALSE(peers.kicked(dot, LOBBY_REFUSE_ADDRESS_FULL));
    EXPECT_FALSE(peers.kicked(fay, LOBBY_REFUSE_ADDRESS_FULL));
    EXPECT_TRUE(peers.kicked(gus, LOBBY_REFUSE_ADDRESS_FULL));
    // Cid is Ready too: Gus fills the game, six of the household beside the host and Eve.
    peers.as(home[2], [] { Start_PressStart(); });
    peers.pump();
    const int gus_again = peers.connect("Gus", "", "10.0.0.5");
    peers.pump();
    EXPECT_FALSE(peers.kicked(gus_again, LOBBY_REFUSE_ADDRESS_FULL));
    peers.as(gus_again, [] { EXPECT_GE(EN, 1); });
    peers.as(0, [] { EXPECT_EQ(Start_HumanCount(), 8); });
    // One of the waiting leaves: another from that address has his seat (the game full, it is the seat's own).
    peers.drop(dot);
    const int hal = peers.connect("Hal", "", "10.0.0.5");
    peers.pump();
    EXPECT_FALSE(peers.kicked(hal, LOBBY_REFUSE_ADDRESS_FULL));
    peers.as(0, [] { EXPECT_EQ(Start_HumanCount(), 8); });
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

// One seat floods the lobby with what a seat may repeat, over 20 s of the host's clock: 2,000 seat requests that
// would each move it (between two free seats), 200 names, 600 Readys and 600 pictures of 251 kB. What it costs
// another seat (Bob's) is bounded per second: the moves and names the host takes, LOBBY_CHAT_BURST at once and then
// one a second of each, each a status record; one Ready line; the flooder's picture once (the host keeps it, writes
// it once and passes it on once). An honest seat's own move is taken all the same.
TEST_F(LobbyRule, ASeatsFloodOfSeatRequestsNamesReadysAndPicturesCostsTheOthersABoundedRate) {
    testsupport::FakeClock clock(100000);
    lobby_peers_t peers("Kate");
    const int bob = peers.connect("Bob");
    const std::string first = testsupport::bmp8(500, 500); // 251 kB, as large as the lobby takes
    const int zed = peers.connect("Zed", first);
    peers.pump();
    int zed_picture = 0, free_a = 0, free_b = 0, free_c = 0;
    peers.as(0, [&] {
        for (int s = 1; s <= 8; ++s)
            if (std::string(PlayerNev[s]) == "Zed") zed_picture = Start_PictureOf(s);
        for (int s = 8; s >= 1; --s) {
            if (Start_HumanSeat(s)) continue;
            int& free = !free_a ? free_a : !free_b ? free_b : free_c;
            if (!free) free = s;
        }
    });
    ASSERT_GE(zed_picture, 1);
    ASSERT_NE(free_c, 0);
    const size_t before = peers.items().size();
    std::string other = first;
    other[60] = char(0x55); // another picture of the same size
    for (int step = 0; step < 2000; ++step) {
        peers.as(zed, [&] {
            int32_t seat = step % 2 ? free_a : free_b;
            Newgame_Send(LOBBY_ITEM_SEAT, GetMyID(), 4, &seat, -1);
            if (step % 10 == 0) {
                char name[LOBBY_NAME_SIZE] = {};
                std::snprintf(name, sizeof name, "Zed%d", step % 7);
                Newgame_Send(LOBBY_ITEM_NAME, GetMyID(), LOBBY_NAME_SIZE, name, -1);
            }
            if (step % 10 < 3) {
                const int32_t zero = 0;
                Newgame_Send(LOBBY_ITEM_READY, GetMyID(), 4, &zero, -1);
                std::string item(2, '\0');
                item[0] = char(zed_picture);
                item += step % 2 ? other : first;
                Newgame_Send(LOBBY_ITEM_PICTURE, GetMyID(), int(item.size()), item.data(), -1);
            }
        });
        peers.pump();
        clock.advance(10);
    }
    // 20 s: at most the burst and one a second of moves and of names, each a status record of 676 bytes on the wire.
    size_t statuses = 0, status_bytes = 0, pictures = 0, picture_bytes = 0, lines = 0;
    for (size_t i = before; i < peers.items().size(); ++i) {
        const auto& item = peers.items()[i];
        if (item.to != bob) continue;
        statuses += item.type == LOBBY_ITEM_STATUS;
        status_bytes += item.type == LOBBY_ITEM_STATUS ? item.bytes : 0;
        pictures += item.type == LOBBY_ITEM_PICTURE;
        picture_bytes += item.type == LOBBY_ITEM_PICTURE ? item.bytes : 0;
        lines += item.type == LOBBY_ITEM_CHAT;
    }
    const size_t most = 2 * (LOBBY_CHAT_BURST + 20 + 1);
    EXPECT_LE(statuses, most) << "status records to Bob";
    EXPECT_GE(statuses, size_t(LOBBY_CHAT_BURST + 20)) << "the moves the host takes";
    EXPECT_LE(status_bytes, most * (8 + STATUS_RECORD_SIZE));
    EXPECT_LE(pictures, 0u) << "Zed's picture reached Bob before the flood, once";
    EXPECT_EQ(picture_bytes, 0u);
    EXPECT_EQ(lines, 0u) << "Ready says nothing on a client's screen";
    peers.as(0, [&] {
        int ready_lines = 0;
        for (int i = 1; i <= StartHanyChatSzoveg; ++i) ready_lines += std::string(StartChatSzovegek[i]).rfind("Player Zed", 0) == 0;
        EXPECT_LE(ready_lines, 1) << "one Ready line";
    });
    EXPECT_TRUE(testsupport::read_file(peers.folder(0) + "/extpic" + std::to_string(zed_picture) + ".bmp") == first)
        << "the host kept the first picture";
    EXPECT_TRUE(testsupport::read_file(peers.folder(bob) + "/extpic" + std::to_string(zed_picture) + ".bmp") == first);
    // Bob's own move is taken all the same.
    peers.as(bob, [&] { Start_ChooseSeat(free_c); });
    peers.pump();
    peers.as(0, [&] { EXPECT_STREQ(PlayerNev[free_c], "Bob"); });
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
        const int16_t zed = ask_to_join(peers, 900, "Zed");
        int offered = 0, other = 0, dead = 0;
        peers.as(0, [&] {
            offered = MultiPlayer_ClientJoinNo;
            ASSERT_NE(offered, 0);
            EXPECT_STREQ(Multi_JoinerName(), "Zed");
            EXPECT_STREQ(PlayerNev[offered], before[0].names[offered]) << "no name before he is let in";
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
                EXPECT_STREQ(PlayerNev[other], before[0].names[other]) << "no name before he is let in";
                EXPECT_STREQ(PlayerNev[offered], before[0].names[offered]);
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
