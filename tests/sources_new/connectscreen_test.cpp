// The connecting notice: its layout file (reference size, entities, hot reload), its alignment to the window and
// the opacity curve of its fade.
#include "sources_new/connectscreen.h"

#include "kxlib/Game/game.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/entity_fixture.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const layout = "gfx/connectscreen.json";

// A layout with the reference size (omitted when null) and one textured entity per position.
std::string make_layout(const char* refsize, std::initializer_list<const char*> positions) {
    std::string text = "{";
    if (refsize) text += std::string("\"screen_ref_size\": \"") + refsize + "\", ";
    text += "\"controls\": [";
    const char* separator = "";
    for (const char* pos : positions) {
        text += std::string(separator) + "{\"name\": \"n\", \"pos\": \"" + pos + "\", \"texturename\": \"gfx/dot.png\"}";
        separator = ", ";
    }
    return text + "]}";
}

class ConnectScreen : public testsupport::entity_test {
protected:
    void SetUp() override {
        entity_test::SetUp();
        write_texture("gfx/dot.png", 4, 4);
    }
    void TearDown() override {
        game::reset();
        game::acttime = 0;
        entity_test::TearDown();
    }

    testsupport::AssertionCapture assertions;
};

TEST(ConnectScreenOpacity, FollowsTheUpperHalfOfTheSmoothstepCurve) {
    const struct {
        float alpha, opacity;
    } cases[] = {{0, 0}, {0.25f, 0.3671875f}, {0.5f, 0.6875f}, {1, 1}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(connectscreen::opacity(c.alpha), c.opacity) << c.alpha;
}

TEST_F(ConnectScreen, TheReferenceSizeNeedsTwoPieces) {
    const struct {
        const char* text;
        float2 size;
    } cases[] = {
        {"800", {1024, 1024}},
        {"800,600,1", {800, 600}},
        {" 800 , 600 ", {800, 600}},
        {",600", {1024, 1024}}, // the empty piece is dropped
        {"1024.9,768", {1024.9f, 768}},
    };
    for (const auto& c : cases) {
        folder.write(layout, make_layout(c.text, {"0,0"}));
        connectscreen s;
        s.initialise();
        EXPECT_EQ(s.screenrefsize.x, c.size.x) << c.text;
        EXPECT_EQ(s.screenrefsize.y, c.size.y) << c.text;
    }
    EXPECT_TRUE(assertions.reports().empty());
}

TEST_F(ConnectScreen, AReferenceSizeThatIsNoSizeIsRefused) {
    // Read as 0, it would divide the alignment's scale by zero.
    for (const char* text : {"abc,600", "0,0", "800,-600", "1e30,600"}) {
        folder.write(layout, make_layout(text, {"0,0"}));
        connectscreen s;
        s.initialise();
        EXPECT_EQ(s.screenrefsize, float2(1024, 1024)) << text;
        EXPECT_EQ(s.root.children.size(), 1u) << text;
    }
}

TEST_F(ConnectScreen, TheLayoutIsFittedIntoTheWindow) {
    folder.write(layout, make_layout("800,600", {"100,0", "-100,50"}));
    connectscreen s;
    s.initialise();
    ASSERT_EQ(s.root.children.size(), 2u);
    // 1280 x 720 is wider than 4:3: the height fits, 720 / 600.
    EXPECT_FLOAT_EQ(s.root.screenscale.x, 1.2f);
    EXPECT_EQ(s.root.pos, float2(640, 360));

    game::m_logical_window_width = 600;
    game::m_logical_window_height = 900;
    s.screenSizeChanged(0, 0); // the arguments are not used: the alignment reads the logical window
    EXPECT_FLOAT_EQ(s.root.screenscale.x, 0.75f);
    EXPECT_EQ(s.root.pos, float2(300, 450));
}

// A missing data file is an ordinary condition: one log line names it, no internal check fails.
TEST_F(ConnectScreen, WithoutALayoutOneLineNamesTheFileAndTheScreenKeepsItsDefaults) {
    testsupport::LogCapture log;
    connectscreen s;
    s.initialise();
    EXPECT_TRUE(assertions.reports().empty());
    EXPECT_EQ(log.count("gfx/connectscreen.json"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(s.root.children.empty());
    EXPECT_EQ(s.screenrefsize, float2(1024, 1024));
    s.update(0, 16);
    s.render();
    EXPECT_TRUE(sprites.sprites.empty());
}

TEST_F(ConnectScreen, AnEditedLayoutIsReloadedAtTheNextUpdate) {
    folder.write(layout, make_layout("800,600", {"0,0"}));
    connectscreen s;
    s.initialise();
    ASSERT_EQ(s.root.children.size(), 1u);

    folder.change(layout, make_layout("640,480", {"0,0", "10,10", "20,20"}));
    EXPECT_EQ(s.root.children.size(), 1u); // not before the update
    s.update(1000, 16);
    EXPECT_EQ(s.root.children.size(), 3u);
    EXPECT_EQ(s.screenrefsize, float2(640, 480));
    EXPECT_FLOAT_EQ(s.root.screenscale.x, 1.5f);

    // Without "controls" the reload leaves the notice empty.
    folder.change(layout, "{\"screen_ref_size\": \"800,600\"}");
    s.update(1016, 16);
    EXPECT_TRUE(s.root.children.empty());
    EXPECT_TRUE(assertions.reports().empty());
}

TEST_F(ConnectScreen, ShownAtOnceAndEasedOutOverItsFade) {
    folder.write(layout, make_layout("800,600", {"0,0"}));
    auto* s = new connectscreen;
    game::registerScreen(s, "connecting", 6);
    EXPECT_FALSE(s->isActive());
    game::acttime = 1000;

    game::activateScreen(string_hash_t("connecting"), 0);
    game::updateFade(s);
    s->render();
    ASSERT_EQ(sprites.sprites.size(), 1u);
    EXPECT_EQ(sprites.sprites[0].colour.channel(3), 255);

    game::deactivateScreen(string_hash_t("connecting"), 350);
    const struct {
        uint32_t at;
        int alpha_byte; // the entity's drawn alpha: opacity x 255, truncated
    } steps[] = {{1000, 255}, {1175, 175}, {1300, 54}};
    for (const auto& step : steps) {
        sprites.sprites.clear();
        game::acttime = step.at;
        game::updateFade(s);
        s->render();
        ASSERT_EQ(sprites.sprites.size(), 1u) << step.at;
        EXPECT_EQ(sprites.sprites[0].colour.channel(3), step.alpha_byte) << step.at;
    }
    game::acttime = 1350;
    game::updateFade(s);
    EXPECT_FALSE(s->isActive());
    EXPECT_TRUE(assertions.reports().empty());
}

} // namespace
