// The waiting overlay's loop and buttons as the main loop runs them: a quit inside the wait, the indicator going
// off, the exit button and the host's kick of an awaited player as the client receives it.
#include "sources_base/menus/drawover.h"

#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/fake_clock.h"
#include "tests/support/lobby_peers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A host of empire 1 blocked at turn 20 for empire 2's data; the overlay open since 100000 ms.
void block_for_empire_drawover(int awaited) {
    ProgramPlayers = 4;
    SuperVisor = true;
    EN = 1;
    PlayerKi[1] = PlayerKi[awaited] = 1;
    Multi_ido = 20;
    datarecv_lasts[awaited] = 19;
    SocketBlock = true;
    WaitingForVector.Enable();
}

// The pointer latched at the point, with the left button down or up.
void pointer_drawover(int x, int y, bool left) {
    Mouse_x = x;
    Mouse_y = y;
    Mouse_Bal = left;
}

class WaitOverlayScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        running = qtv_running;
    }
    void TearDown() override {
        qtv_running = running;
        Legacy_ResetAll();
    }
    testsupport::FakeClock clock{100000};
    bool running = false;
};

// The panels' corners (x, y) as queued: each panel is seventeen records, the first its top row at (x + 4, y + 1).
std::vector<std::pair<int, int>> queued_panels_drawover() {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i + 17 <= actfadecount; i += 17) {
        EXPECT_EQ(fade[i].pass, 3);
        out.emplace_back(int(fade[i].x) - 4, int(fade[i].y) - 1);
    }
    EXPECT_EQ(actfadecount % 17, 0);
    return out;
}

TEST_F(WaitOverlayScreen, ThePanelsAreTheOverlayTheAwaitedBoxesAndAfterFourSecondsTheButtons) {
    block_for_empire_drawover(2);
    PlayerKi[4] = 1;
    datarecv_lasts[4] = 19;
    // A client knows whom the host waits for from the host's wait list.
    last_waitfor_vect_enabled = 1;
    last_waitfor_vect[2] = last_waitfor_vect[4] = 1;
    DrawOver_Open(clock.ticks(), false);
    using corners = std::vector<std::pair<int, int>>;
    const struct {
        uint32_t after;
        bool host;
        corners panels;
        const char* what;
    } cases[] = {
        {3999, true, {{40, 50}, {50, 60}, {190, 60}}, "before 4 s: the overlay and the two boxes"},
        {4000, true, {{40, 50}, {40, 330}, {50, 60}, {50, 140}, {190, 60}, {190, 140}}, "the exit bar, the kicks"},
        {4000, false, {{40, 50}, {40, 330}, {50, 60}, {190, 60}}, "a client: no kick boxes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clock.set(acttime + c.after);
        SuperVisor = c.host;
        actfadecount = 0;
        FADER_DrawOver();
        EXPECT_EQ(queued_panels_drawover(), c.panels);
        EXPECT_EQ(FaderHanyadikMenet, 1);
    }
    DrawOverMode = 0;
    actfadecount = 0;
    FADER_DrawOver();
    EXPECT_EQ(actfadecount, 0) << "closed: nothing";
}

TEST_F(WaitOverlayScreen, AQuitInsideTheWaitAsksForTheProgramsShutDownInsteadOfEndingIt) {
    block_for_empire_drawover(2);
    qtv_running = true;
    KilepesKell = true;
    HANDLE_DrawOver();
    EXPECT_FALSE(qtv_running) << "the program's own shut-down is asked for";
    EXPECT_EQ(DrawOverMode, 0);
    EXPECT_TRUE(ISNOTACTIVE_DrawOver());
}

TEST_F(WaitOverlayScreen, TheLoopEndsWhenTheProgramShutsDown) {
    block_for_empire_drawover(2);
    qtv_running = false;
    HANDLE_DrawOver();
    EXPECT_EQ(DrawOverMode, 1) << "opened, but the loop does not hold the legacy thread";
}

TEST_F(WaitOverlayScreen, TheIndicatorGoingOffClosesTheOverlayWithoutAClick) {
    block_for_empire_drawover(2);
    DrawOver_Open(clock.ticks(), false);
    pointer_drawover(0, 0, false);
    MOUSE_DrawOver();
    EXPECT_EQ(DrawOverMode, 1);
    WaitingForVector.Disable();
    MOUSE_DrawOver();
    EXPECT_EQ(DrawOverMode, 0);
}

TEST_F(WaitOverlayScreen, TheExitButtonLeavesTheGameForTheMainMenu) {
    block_for_empire_drawover(2);
    SuperVisor = false;
    GameStarted = KapcsolatEl = true;
    DrawOver_Open(clock.ticks(), false);
    pointer_drawover(320, 345, true);
    MOUSE_DrawOver();
    EXPECT_EQ(DrawOverMode, 1) << "no exit before 4 s";
    clock.advance(DRAWOVER_BUTTONS_AFTER_MS);
    pointer_drawover(320, 345, false);
    MOUSE_DrawOver();
    EXPECT_EQ(DrawOverSelected, DRAWOVER_EXIT);
    EXPECT_EQ(DrawOverMode, 1) << "hovering is not pressing";
    pointer_drawover(320, 345, true);
    MOUSE_DrawOver();
    EXPECT_EQ(DrawOverMode, 0);
    EXPECT_FALSE(GameStarted);
    EXPECT_EQ(AktKep, SCREEN_MAIN_MENU);
    EXPECT_TRUE(Atlepes);
}

// The kick names the host's removal as the reason, not the battles-in-progress refusal whose code it used to borrow.
TEST_F(WaitOverlayScreen, TheHostsKickRemovesTheAwaitedPlayerWithTheKickReason) {
    testsupport::lobby_peers_t peers;
    const int lena = peers.connect("Lena");
    int seat = 0;
    peers.as(0, [&] {
        for (int s = 2; s <= 8; ++s)
            if (PlayerKi[s] == 1 && PlayerHanyasKliens[s] > 0) seat = s;
        ASSERT_NE(seat, 0);
        block_for_empire_drawover(seat);
        DrawOver_Open(clock.ticks() - DRAWOVER_BUTTONS_AFTER_MS, false);
        pointer_drawover(60, 150, true); // the first box's kick
        MOUSE_DrawOver();
        EXPECT_EQ(DrawOverMode, 0);
    });
    EXPECT_TRUE(peers.kicked(lena, MULTI_REASON_KICKED_BY_HOST));
    EXPECT_FALSE(peers.kicked(lena, 1));
}

} // namespace
