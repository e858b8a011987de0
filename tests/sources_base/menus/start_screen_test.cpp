/*
 * Drives the lobby screen without a window or real pointer: a test sets the role and seat globals,
 * runs the screen's own enabling or frame step, and reads back the globals it changed. A press is
 * imitated by planting a zone number in the pointer state before the frame step. Since nearly
 * everything is shared global state, it is reset around each test. The last test instead switches
 * between a host and a connected client, to see what passes from one to the other.
 */
#include "sources_base/menus/start_screen.h"

#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/fake_relay.h"
#include "tests/support/lobby_peers.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

class LobbyScreen : public ::testing::Test {
protected:
    // The host's announcements go to a relay client on a made-up link, removed with the test.
    void SetUp() override {
        Legacy_ResetAll();
        relay.emplace();
    }
    void TearDown() override {
        // The reset comes before the relay is destroyed, so the relay still exists while the lobby
        // state is cleared.
        Legacy_ResetAll();
        relay.reset();
    }

    // The zones 1 to 39 that are on after the frame's enabling.
    static std::vector<int> zones_on() {
        // Enabling is worked out again on each call, so a test can change SuperVisor, EN or
        // YouAreReadyToJoin and ask again without a new Start_Init.
        Start_MouseInit2();
        std::vector<int> on;
        for (int z = 1; z <= 39; ++z)
            if (Mouse_Szoveg_OnOff_Lekerdez(z)) on.push_back(z);
        return on;
    }
    // The frame's action of a zone.
    static void act(int zone) {
        // Both globals name the same zone: table indices lie 30 above the screen's numbers, so
        // zone 7 is entry 37.
        AktIkon = zone + 30;
        AktIkon2 = zone;
        Start_Main();
        AktIkon = AktIkon2 = 0;
    }

    std::optional<testsupport::FakeRelay> relay;
};

TEST_F(LobbyScreen, TheHostHasEveryZoneButItsOwnSeatAClientTheOtherSeatsBackAndReady) {
    SuperVisor = true;
    EN = 1;
    Start_Init();
    Start_MouseInit();
    EXPECT_EQ(MouseSzovegSzam, 39);
    EXPECT_EQ(MouseSzoveg[21 + 30].x, 25);
    EXPECT_EQ(MouseSzoveg[24 + 30].y, 367);
    EXPECT_TRUE(MouseSzoveg[37 + 30].egyszer);
    EXPECT_FALSE(MouseSzoveg[12 + 30].egyszer);
    // Seat zones are 20 plus the seat: seat 1 drops zone 21 here, and seat 3 drops 23 below.
    EXPECT_EQ(zones_on(), (std::vector<int>{4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 22, 23, 24, 25, 26, 27,
                                            28, 37, 38, 39}));
    SuperVisor = false;
    EN = 3;
    EXPECT_EQ(zones_on(), (std::vector<int>{21, 22, 24, 25, 26, 27, 28, 37, 38}));
    YouAreReadyToJoin = 1;
    EXPECT_EQ(zones_on(), (std::vector<int>{21, 22, 24, 25, 26, 27, 28, 37}));
}

TEST_F(LobbyScreen, TheZonesActionsChangeTheOptionsAndAreIgnoredWhileStarting) {
    SuperVisor = true;
    EN = 1;
    Start_Init();
    act(7);
    EXPECT_EQ(HanyBolygo, 80);
    act(11);
    EXPECT_TRUE(OnlyServerCanModifyTime);
    act(17);
    EXPECT_EQ(HanyGepiJatekos, 5);
    EXPECT_TRUE(Mouse_FelengedesMajdMegvar);
    act(39);
    EXPECT_EQ(MultiplayerBattleStatusz, 1);
    // The expected values below are those left by the earlier presses, so an action that still got
    // through would show as a difference.
    StartNowStarting = 1;
    act(4);
    act(10);
    act(12);
    act(39);
    EXPECT_EQ(HanyBolygo, 80);
    EXPECT_TRUE(OnlyServerCanModifyTime);
    EXPECT_EQ(HanyGepiJatekos, 5);
    EXPECT_EQ(MultiplayerBattleStatusz, 1);
}

TEST_F(LobbyScreen, BackLeavesMultiplayerForTheMainMenuOrReturnsToTheChat) {
    SuperVisor = true;
    MultiPlayerMode = true;
    EN = 1;
    Start_Init();
    act(37);
    EXPECT_EQ(AktKepKell, SCREEN_MAIN_MENU);
    EXPECT_FALSE(MultiPlayerMode);
    // The first press changed both globals, so they are set back; IrcEntered is then what
    // separates the two outcomes.
    AktKepKell = 0;
    MultiPlayerMode = true;
    IrcEntered = true;
    act(37);
    EXPECT_EQ(AktKepKell, SCREEN_CHAT);
    EXPECT_TRUE(MultiPlayerMode);
}

TEST_F(LobbyScreen, EnteringOpensTheChatEntryWithRoomForTheLineLessTheName) {
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Kate");
    Start_Belep();
    EXPECT_TRUE(IOMode);
    EXPECT_EQ(IOAzonosito, START_CHAT_ENTRY);
    EXPECT_EQ(IOMaxLen, 38);
    EXPECT_EQ(IOX, 200);
    EXPECT_EQ(IOY, 342);
    EXPECT_EQ(IOString, StartChatBeiras);
}

TEST_F(LobbyScreen, AClientsReadyIsFinalAndItsSeatZonesThenAskForNothing) {
    testsupport::lobby_peers_t peers;
    peers.connect("Alice");
    peers.pump();
    int seat = 0;
    peers.as(1, [&] {
        seat = EN;
        act(38);
        EXPECT_EQ(YouAreReadyToJoin, 1);
        // Asks for seat 8, or seat 7 if the client already sits in 8, so the press always names a
        // different seat.
        act(seat == 8 ? 27 : 28);
    });
    // Pumping again gives a wrongly sent seat request the chance to take effect before EN is
    // compared.
    peers.pump();
    peers.as(1, [&] { EXPECT_EQ(EN, seat); });
    peers.as(0, [&] { EXPECT_EQ(PlayerClientReady[seat], 1); });
}

} // namespace
