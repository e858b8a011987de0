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

TEST_F(WaitOverlayRules, AJoinIsAcceptedOnlyWhenReadyAndHeldAndRefusedOnlyWhileHeld) {
    MultiPlayerJoinIdo = 30;
    const struct {
        int ready, lock, unlocked, y;
        DrawOverPress press;
        int mode_after, unlocked_after;
        const char* what;
    } cases[] = {
        {0, 111, 0, 160, DrawOverPress::none, 2, 0, "accept before the player is ready: stays open"},
        {1, 0, 0, 160, DrawOverPress::none, 2, 0, "accept without the lock"},
        {1, 111, 0, 160, DrawOverPress::accept, 0, 1, "accept"},
        {0, 111, 0, 200, DrawOverPress::refuse, 0, 0, "refuse a held player"},
        {0, 111, 1, 200, DrawOverPress::none, 0, 1, "refuse once released: only closes"},
        {0, 0, 0, 200, DrawOverPress::none, 2, 0, "refuse without the lock"},
        {0, 0, 0, 250, DrawOverPress::exit, 0, 0, "exit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrawOverMode = 0;
        JoiningPlayerReady = c.ready;
        MultiPlayer_JoinLock = c.lock;
        MultiPlayer_JoinLockUnlocked = c.unlocked;
        open_at_10s();
        ASSERT_EQ(DrawOverMode, 2);
        DrawOver_Select(320, c.y, 14000, true, false);
        EXPECT_EQ(DrawOver_Press(), c.press);
        EXPECT_EQ(DrawOverMode, c.mode_after);
        EXPECT_EQ(MultiPlayer_JoinLockUnlocked, c.unlocked_after);
    }
    DrawOverMode = 2;
    EXPECT_EQ(DrawOver_Select(320, 200, 13999, true, false), 0) << "no bars before 4 s";
}

// How long a join question may still hold the game: the host counts from the question (its end, refused, comes
// then), another player from when his own wait opened, which is later; rounded up, never below 0; nothing to count
// outside a join's wait or on the host once the question is answered.
TEST_F(WaitOverlayRules, AJoinsWaitShowsTheSecondsTheQuestionMayStillHoldTheGame) {
    MultiPlayerJoinIdo = 30;
    MultiPlayer_ClientJoinNo = 3;
    MultiPlayer_JoinLock = 29;
    MultiPlayer_JoinAskedAt = 8000;
    EXPECT_EQ(DrawOver_JoinSecondsLeft(9000, true), -1) << "no overlay open";
    open_at_10s();
    ASSERT_EQ(DrawOverMode, 2);
    const struct {
        uint32_t now;
        bool host;
        int seconds;
    } cases[] = {
        {10000, true, 58},  {10001, true, 58},  {67000, true, 1},  {68000, true, 0},  {90000, true, 0},
        {10000, false, 60}, {69999, false, 1}, {70000, false, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DrawOver_JoinSecondsLeft(c.now, c.host), c.seconds) << c.now << " " << c.host;
    MultiPlayer_JoinLockUnlocked = 1;
    EXPECT_EQ(DrawOver_JoinSecondsLeft(10000, true), -1) << "let in: nothing ends by itself";
    EXPECT_EQ(DrawOver_JoinSecondsLeft(10000, false), 60);
    DrawOverMode = 1;
    EXPECT_EQ(DrawOver_JoinSecondsLeft(10000, false), -1) << "a wait for turn data";
}

} // namespace
