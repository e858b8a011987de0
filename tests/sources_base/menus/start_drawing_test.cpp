// The lobby's drawing: the panels' bands of the fade, the seats sliding in and out, the texts of the panel layer
// and the chat entry, the description lines and the ready button that goes once pressed.
#include "sources_base/menus/start_drawing.h"

#include "sources_base/menus/newgame.h"
#include "sources_base/menus/start_screen.h"
#include "sources_base/network/lobby.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_relay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

class LobbyDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        relay.emplace();
        lobby_text(5, 4, "Start");
        lobby_text(5, 5, "Back");
        lobby_text(5, 6, "Ready");
        std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Kate");
        SuperVisor = true;
        EN = 1;
        Start_Init();
        AktIkon2 = -30;
    }
    void TearDown() override {
        Legacy_ResetAll();
        relay.reset();
    }
    static void lobby_text(int group, int item, const char* value) {
        Stringek[((14 - 1) * STRING_GROUPS + (group - 1)) * STRING_ITEMS + (item - 1)] = value;
    }
    // The texts of one frame of both layers and the screen's own lines, without the scene.
    static std::vector<testsupport::drawn_text_t> frame_texts() {
        return testsupport::drawn_texts(testsupport::run_as_legacy_thread([] {
            StartGfx2D_1();
            StartGfx2D_2();
        }));
    }
    static std::optional<testsupport::drawn_text_t> find(const std::vector<testsupport::drawn_text_t>& all,
                                                         const std::string& text) {
        for (const testsupport::drawn_text_t& t : all)
            if (t.text == text) return t;
        return std::nullopt;
    }
    std::optional<testsupport::FakeRelay> relay;
};

TEST_F(LobbyDrawing, EachPanelFadesInThroughItsBandOfTheFade) {
    struct {
        float t, high, low, v;
    } const cases[] = {
        {1.0f, 1.0f, 0.6f, 0.0f}, {0.8f, 1.0f, 0.6f, 0.5f}, {0.6f, 1.0f, 0.6f, 1.0f}, {0.7f, 0.6f, 0.2f, 0.0f},
        {0.4f, 0.6f, 0.2f, 0.5f}, {0.05f, 0.1f, 0.0f, 0.5f}, {0.0f, 0.1f, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Start_PanelVisibility(c.t, c.high, c.low), c.v, 1e-5f);
    }
    MainMainAtlatszosaga = 0.5f;
    frame_texts();
    EXPECT_FLOAT_EQ(MainBlokk2, 1.0f);       // the chat box is in
    EXPECT_NEAR(MainBlokk1, 0.25f, 1e-5f);   // the description box a quarter of the way
    EXPECT_NEAR(StartBlokkBal[0], 1.0f, 1e-5f);
    EXPECT_NEAR(StartBlokkBal[3], 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(MainBlokk4, 0.0f);       // the back button last
}

TEST_F(LobbyDrawing, WhileLeavingEveryPanelFadesTogether) {
    MainMainAtlatszosaga = 0;
    MainKilepes = true;
    MainKilepesValtozo = 0.25f;
    frame_texts();
    for (float v : {MainBlokk1, MainBlokk2, MainBlokk3, MainBlokk4, StartBlokkFelso[0], StartBlokkFelso[6],
                    StartBlokkBal[3], StartBlokkJobb[1]})
        EXPECT_FLOAT_EQ(v, 0.75f);
}

TEST_F(LobbyDrawing, SeatsAreHiddenUntilTheFadePassesAThirdAndSlideInSeatOneFirst) {
    std::snprintf(PlayerNev[1], sizeof PlayerNev[1], "%s", "Kate");
    MainMainAtlatszosaga = 0.6f;
    EXPECT_FALSE(find(frame_texts(), "Kate"));
    MainMainAtlatszosaga = 0;
    const auto placed = find(frame_texts(), "Kate");
    ASSERT_TRUE(placed);
    MainMainAtlatszosaga = 0.4375f;
    const auto arrived = find(frame_texts(), "Kate");
    ASSERT_TRUE(arrived);
    EXPECT_FLOAT_EQ(arrived->x, placed->x);
    MainMainAtlatszosaga = 0.45f;
    const auto sliding = find(frame_texts(), "Kate");
    ASSERT_TRUE(sliding);
    EXPECT_FLOAT_EQ(sliding->x, placed->x - 10); // 800 x 0.45 - 350 pixels off its place, towards the left edge
    EXPECT_EQ(GetKivo(8, 0.4375f), 350);         // seat 8 is still far out
    // Leaving, the seats slide out again with the leave fade's progress.
    MainMainAtlatszosaga = 0;
    MainKilepes = true;
    MainKilepesValtozo = 0.45f;
    EXPECT_FLOAT_EQ(find(frame_texts(), "Kate")->x, placed->x - 10);
}

TEST_F(LobbyDrawing, TheLabelsChatLinesAndEntryAreDrawnAndAReadyClientLosesItsButton) {
    Start_NewChatText("Bob: hi there", 3);
    Start_Belep();
    EXPECT_EQ(MainMainAtlatszosaga, 1.0f); // entering hides the lobby for its fade-in
    MainMainAtlatszosaga = 0;
    std::snprintf(StartChatBeiras, sizeof StartChatBeiras, "%s", "hello");
    auto texts = frame_texts();
    EXPECT_TRUE(find(texts, "Start"));
    EXPECT_TRUE(find(texts, "Back"));
    EXPECT_TRUE(find(texts, "Bob: hi there"));
    EXPECT_TRUE(find(texts, "Kate: hello"));
    SuperVisor = false;
    EXPECT_TRUE(find(frame_texts(), "Ready"));
    YouAreReadyToJoin = 1;
    texts = frame_texts();
    EXPECT_FALSE(find(texts, "Ready"));
    EXPECT_TRUE(find(texts, "Back"));
}

TEST_F(LobbyDrawing, TheComputerCountShownIsRecountedFromTheSeats) {
    MainMainAtlatszosaga = 0;
    HanyGepiJatekos = 6;
    frame_texts();
    int computers = 0;
    for (int s = 1; s <= 8; ++s) computers += Start_ComputerSeat(s) ? 1 : 0;
    EXPECT_EQ(HanyGepiJatekos, computers);
    EXPECT_EQ(computers, 2);
}

} // namespace
