// The waiting overlay's rules: who gets a box and where, when the buttons come, what lies under a point and what a
// press asks for.
#include "sources_base/network/wait_overlay.h"

#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// A host of empire 1 among eight, blocked at turn 20 for the awaited empires' data.
class WaitOverlayRules : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        ProgramPlayers = 8;
        EN = 1;
        SuperVisor = true;
        Multi_ido = 20;
        SocketBlock = true;
        for (int e = 1; e <= 8; ++e) {
            PlayerKi[e] = 1;
            datarecv_lasts[e] = 20;
        }
        WaitingForVector.Enable();
    }
    void TearDown() override { Legacy_ResetAll(); }

    static void await(std::initializer_list<int> empires) {
        for (int e : empires) datarecv_lasts[e] = 19;
    }
    static std::vector<std::pair<int, int>> box_corners(bool all = false) {
        DrawOverBox boxes[8];
        const int n = DrawOver_Boxes(boxes, all);
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < n; ++i) out.emplace_back(boxes[i].x, boxes[i].y);
        return out;
    }
    // Opens the overlay at time 10000.
    static void open_at_10s() { DrawOver_Open(10000, false); }
};

TEST_F(WaitOverlayRules, AwaitedPlayersGetBoxesFourToARowInEmpireOrder) {
    await({3, 5, 8});
    using corners = std::vector<std::pair<int, int>>;
    EXPECT_EQ(box_corners(), (corners{{50, 60}, {190, 60}, {330, 60}}));
    DrawOverBox boxes[8];
    DrawOver_Boxes(boxes, false);
    EXPECT_EQ(boxes[1].empire, 5);

    await({2, 4});
    const corners five = box_corners();
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[3], std::make_pair(470, 60));
    EXPECT_EQ(five[4], std::make_pair(50, 200)); // the fifth starts the second row
    // The debug view: a box for every empire but none past the eighth.
    ProgramPlayers = 12;
    EXPECT_EQ(box_corners(true).size(), 8u);
}

TEST_F(WaitOverlayRules, OpensOnlyWhileTheIndicatorIsOnAndAContinuingWaitKeepsItsStart) {
    WaitingForVector.Disable();
    DrawOver_Open(5000, false);
    EXPECT_EQ(DrawOverMode, 0);
    WaitingForVector.Enable();
    DrawOver_Open(5000, true);
    EXPECT_EQ(DrawOverMode, 0) << "the debug switch keeps it closed";
    DrawOver_Open(5000, false);
    EXPECT_EQ(DrawOverMode, 1);
    EXPECT_EQ(acttime, 5000u);
    MultiPlayerJoinIdo = 30;
    DrawOver_Open(7000, false);
    EXPECT_EQ(DrawOverMode, 2) << "a pending join";
    EXPECT_EQ(acttime, 5000u) << "the wait goes on";
    DrawOverMode = 0;
    DrawOver_Open(8000, false);
    EXPECT_EQ(acttime, 8000u) << "reopened: a new wait";
}

TEST_F(WaitOverlayRules, TheButtonsComeAfterFourSecondsAndTheKickBoxesOnlyOnTheHost) {
    await({2, 3, 4});
    open_at_10s();
    const struct {
        uint32_t at;
        bool host;
        int x, y, selected;
        const char* what;
    } cases[] = {
        {13999, true, 60, 150, 0, "3999 ms: no kick box"},
        {13999, true, 300, 345, 0, "3999 ms: no exit"},
        {14000, true, 60, 150, 2, "the first box's kick"},
        {14000, true, 190, 140, 3, "the second's, its top left edge"},
        {14000, true, 450, 170, 4, "the third's, its bottom right edge"},
        {14000, true, 450, 171, 0, "below the kick boxes"},
        {14000, true, 60, 130, 0, "the player box itself"},
        {14000, true, 40, 330, DRAWOVER_EXIT, "the exit bar's corner"},
        {14000, true, 600, 360, DRAWOVER_EXIT, "the exit bar's other corner"},
        {20000, false, 60, 150, 0, "a client has no kick boxes"},
        {20000, false, 320, 345, DRAWOVER_EXIT, "a client's exit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DrawOver_Select(c.x, c.y, c.at, c.host, false), c.selected);
        EXPECT_EQ(DrawOverSelected, c.selected);
    }
}

TEST_F(WaitOverlayRules, APressOfAKickOrExitClosesTheOverlay) {
    await({6});
    open_at_10s();
    DrawOver_Select(60, 150, 15000, true, false);
    EXPECT_EQ(DrawOver_Press(), DrawOverPress::kick);
    EXPECT_EQ(DrawOverSelected, 6);
    EXPECT_EQ(DrawOverMode, 0);
    open_at_10s();
    DrawOver_Select(300, 250, 15000, true, false);
    EXPECT_EQ(DrawOver_Press(), DrawOverPress::none) << "nothing under the pointer";
    EXPECT_EQ(DrawOverMode, 1);
    DrawOver_Select(320, 340, 15000, false, false);
    EXPECT_EQ(DrawOver_Press(), DrawOverPress::exit);
    EXPECT_EQ(DrawOverMode, 0);
}

// A newcomer seated for empire 3 (a computer player's, which no human has played) by relay client 900; with
// `ready`, his program said Ready and the question is put to the host at time 8000.
void seat_newcomer(bool ready) {
    PlayerKi[3] = 2;
    BirodalomEl[3] = 1;
    Multi_JoinSeated(7, 900, "Zed", 3, false, 1000);
    if (ready) {
        JoiningPlayerReady = 1;
        Multi_JoinerReady(8000);
    }
}

// The host's question comes while the game runs (no wait), with its buttons at once; each takes a press only once
// the pointer has rested on it DRAWOVER_ARM_MS with no button held (a map click's pointer passing over it, or resting
// there as the question opened under it with the button down, arms nothing). Before the newcomer's program is ready
// there is nothing to ask; once the host let him in, the question is over and a press changes nothing.
TEST_F(WaitOverlayRules, TheHostsQuestionOpensWhileTheGameRunsWithItsButtonsAtOnce) {
    WaitingForVector.Disable();
    SocketBlock = false;
    seat_newcomer(false);
    DrawOver_Open(10000, false);
    EXPECT_EQ(DrawOverMode, 0) << "not ready: nothing asked yet";
    JoiningPlayerReady = 1;
    Multi_JoinerReady(10000);
    ASSERT_TRUE(Multi_JoinQuestionOpen());
    DrawOver_Open(10000, false);
    ASSERT_EQ(DrawOverMode, 2) << "the question opens while the game runs";
    EXPECT_TRUE(DrawOver_StaysOpen(false));
    EXPECT_TRUE(DrawOver_ButtonsShown(10000)) << "the buttons at once";
    // Opened under a pointer resting there, held down or not: nothing arms, however long it rests.
    EXPECT_EQ(DrawOver_Select(320, 160, 10000, true, false, true), 0);
    EXPECT_EQ(DrawOver_Select(320, 160, 10000 + 2 * DRAWOVER_ARM_MS, true, false, true), 0);
    EXPECT_EQ(DrawOver_Select(320, 160, 10000 + 3 * DRAWOVER_ARM_MS, true, false), 0);
    EXPECT_EQ(DrawOver_Select(320, 160, 10000 + 9 * DRAWOVER_ARM_MS, true, false), 0) << "it never came to it";
    // Off it and back, held down: nothing; released there, it rests: armed once the time has passed.
    EXPECT_EQ(DrawOver_Select(100, 300, 10990, true, false), 0);
    EXPECT_EQ(DrawOver_Select(320, 160, 10995, true, false, true), 0);
    const uint32_t at = 11000;
    EXPECT_EQ(DrawOver_Select(320, 160, at, true, false), 0);
    EXPECT_EQ(DrawOver_Select(320, 160, at + DRAWOVER_ARM_MS - 1, true, false), 0) << "not yet";
    EXPECT_EQ(DrawOver_Select(320, 160, at + DRAWOVER_ARM_MS, true, false), DRAWOVER_ACCEPT);
    EXPECT_EQ(DrawOver_Select(320, 160, at + DRAWOVER_ARM_MS + 5, true, false, true), DRAWOVER_ACCEPT)
        << "a press on it keeps it";
    // Rests that a press cut short do not add up: each begins as the button is let go.
    EXPECT_EQ(DrawOver_Select(320, 200, at + 1000, true, false), 0);
    EXPECT_EQ(DrawOver_Select(320, 200, at + 1000 + DRAWOVER_ARM_MS - 10, true, false, true), 0);
    EXPECT_EQ(DrawOver_Select(320, 200, at + 1000 + DRAWOVER_ARM_MS + 10, true, false), 0) << "the press cut it";
    // Passed over on the way elsewhere: each button arms afresh.
    EXPECT_EQ(DrawOver_Select(320, 200, at + 500, true, false), 0);
    EXPECT_EQ(DrawOver_Select(320, 160, at + 600, true, false), 0) << "moved off and back: not armed";
    EXPECT_EQ(DrawOver_Select(320, 200, at + 700, true, false), 0);
    EXPECT_EQ(DrawOver_Select(320, 200, at + 700 + DRAWOVER_ARM_MS, true, false), DRAWOVER_REFUSE);
    EXPECT_EQ(DrawOver_Select(320, 160, at + 2000, false, false), 0) << "another player answers nothing";
    EXPECT_EQ(DrawOver_Select(320, 250, at + 3000, true, false), 0);
    EXPECT_EQ(DrawOver_Select(320, 250, at + 3000 + DRAWOVER_ARM_MS, true, false), DRAWOVER_EXIT);
    // The host is still asked when the game waits too.
    WaitingForVector.Enable();
    EXPECT_TRUE(DrawOver_StaysOpen(false));
    WaitingForVector.Disable();
    Multi_LetJoinerIn();
    EXPECT_FALSE(Multi_JoinQuestionOpen());
    EXPECT_FALSE(DrawOver_StaysOpen(false)) << "answered, and the game does not wait";
    EXPECT_EQ(DrawOver_Select(320, 160, 10000, true, false), 0) << "no answer once he is let in";
}

TEST_F(WaitOverlayRules, APressOfLetInOrRefuseAnswersTheOpenQuestionOnly) {
    WaitingForVector.Disable();
    const struct {
        bool ready;
        int y;
        DrawOverPress press;
        const char* what;
    } cases[] = {
        {true, 160, DrawOverPress::accept, "let him in"},
        {true, 200, DrawOverPress::refuse, "refuse"},
        {true, 250, DrawOverPress::exit, "leave"},
        {false, 160, DrawOverPress::none, "nothing asked: let in does nothing"},
        {false, 200, DrawOverPress::none, "nothing asked: refuse does nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Legacy_ResetAll();
        ProgramPlayers = 8;
        EN = 1;
        SuperVisor = true;
        Multi_ido = 20;
        seat_newcomer(c.ready);
        DrawOverMode = 2;
        DrawOverSelected = 0;
        // Selected as the pointer would, whatever shows: the press rule holds by itself.
        if (c.y == 160) DrawOverSelected = DRAWOVER_ACCEPT;
        if (c.y == 200) DrawOverSelected = DRAWOVER_REFUSE;
        if (c.y == 250) DrawOverSelected = DRAWOVER_EXIT;
        EXPECT_EQ(DrawOver_Press(), c.press);
        EXPECT_EQ(DrawOverMode, c.press == DrawOverPress::none ? 2 : 0);
    }
}

// The seconds the host's question has before it ends refused by itself, counted from when it was put to him,
// rounded up, never below 0; nothing to count for another player (no question holds his game), nor once the host
// let the newcomer in.
TEST_F(WaitOverlayRules, TheHostsQuestionShowsTheSecondsBeforeItEndsRefused) {
    WaitingForVector.Disable();
    seat_newcomer(true);
    EXPECT_EQ(DrawOver_JoinSecondsLeft(9000, true), -1) << "no overlay open";
    open_at_10s();
    ASSERT_EQ(DrawOverMode, 2);
    const struct {
        uint32_t now;
        bool host;
        int seconds;
    } cases[] = {
        {10000, true, 58}, {10001, true, 58}, {67000, true, 1}, {68000, true, 0}, {90000, true, 0}, {10000, false, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(DrawOver_JoinSecondsLeft(c.now, c.host), c.seconds) << c.now << " " << c.host;
    Multi_LetJoinerIn();
    EXPECT_EQ(DrawOver_JoinSecondsLeft(10000, true), -1) << "let in: nothing ends by itself";
    DrawOverMode = 1;
    EXPECT_EQ(DrawOver_JoinSecondsLeft(10000, true), -1) << "a wait for turn data";
}

} // namespace
