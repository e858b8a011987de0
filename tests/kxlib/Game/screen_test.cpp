// The screen registry: registration, order by layer and name hash, activation and deactivation with and
// without fades, removal, and screens that change the registry from inside their own calls.
#include "kxlib/Game/screen.h"

#include "kxlib/Game/game.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/game_fixture.h"

#include <SDL_events.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ScreenRegistry = testsupport::game_test;
using ScreenFrames = testsupport::game_frame_test;
using testsupport::recording_screen;

using strings = std::vector<std::string>;

// These values fix the order in which layer 0 runs: serverrefresh, control, qtv, from the lowest
// up. They compare as unsigned; as a signed number 0xC31747CD would be negative and put qtv first.
TEST(ScreenNames, HashesOfTheLayerZeroScreens) {
    EXPECT_EQ(unsigned(string_hash_t("serverrefresh")), 0x00A651E8u);
    EXPECT_EQ(unsigned(string_hash_t("control")), 0x29BFC4E3u);
    EXPECT_EQ(unsigned(string_hash_t("qtv")), 0xC31747CDu);
}

// Within a layer the hash decides, whatever the order of registration, and layers go from 0 up, so
// postrender in layer 7 is last in both the update and the render pass.
TEST_F(ScreenFrames, LayerZeroUpdatesAndRendersByHashAndHigherLayersAfter) {
    // Registered in another order than the one they run in.
    add("postrender", 7);
    add("qtv", 0);
    add("control", 0);
    add("serverrefresh", 0);
    log.clear();
    game::run_frame(nullptr);
    EXPECT_EQ(calls("update"), (strings{"serverrefresh:update", "control:update", "qtv:update",
                                        "postrender:update"}));
    EXPECT_EQ(calls("render"), (strings{"serverrefresh:render", "control:render", "qtv:render",
                                        "postrender:render"}));
}

// This is the reverse of the render order, so the screen drawn last, on top, gets the key first.
// None of these screens holds it back, so it reaches all four.
TEST_F(ScreenRegistry, EventsGoFromTheTopLayerDownInDescendingHashOrder) {
    add("qtv", 0);
    add("serverrefresh", 0);
    add("control", 0);
    add("connecting", 6);
    log.clear();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    game::handlemessage(&key);
    EXPECT_EQ(calls("keyboardEvent"), (strings{"connecting:keyboardEvent", "qtv:keyboardEvent",
                                                "control:keyboardEvent", "serverrefresh:keyboardEvent"}));
}

// registerScreen resets the screen, which discards the 0.7 and the true set here, then calls
// initialise and gives the name last, so initialise can't rely on the screen's own name. The
// registry is indexed by layer: layer 3 makes it 4 entries long.
TEST_F(ScreenRegistry, RegistrationInitialisesAndNamesAnInactiveScreen) {
    auto* s = new recording_screen("a", &log);
    s->alpha = 0.7f;
    s->active = true;
    std::string name_during_initialise;
    s->hook = [&](recording_screen& self, const std::string& call) {
        if (call == "initialise") name_during_initialise = self.getName().c_str() ? self.getName().c_str() : "";
    };
    game::registerScreen(s, "menu", 3);
    EXPECT_EQ(log, strings{"a:initialise"});
    // The base's reset ran first: the screen is inactive with alpha 0, named only after its own initialise.
    EXPECT_EQ(name_during_initialise, "null");
    EXPECT_FALSE(s->isActive());
    EXPECT_EQ(s->alpha, 0.0f);
    EXPECT_EQ(unsigned(s->getName()), unsigned(string_hash_t("menu")));
    ASSERT_NE(s->getName().c_str(), nullptr);
    EXPECT_STREQ(s->getName().c_str(), "menu");
    EXPECT_EQ(game::screens.size(), 4u);
    EXPECT_EQ(game::getScreen(string_hash_t("menu")), s);
    EXPECT_EQ(game::getScreen(string_hash_t("other")), nullptr);
}

// A name already in use, in the same layer or another, is reported and the registration still goes
// on. Registering into layer 0 again deactivates and terminates the old screen there before the
// new one is initialised, so the pointer first must not be used after that.
TEST_F(ScreenRegistry, DuplicateNameIsReportedAndTheOldScreenOfTheLayerIsReleased) {
    testsupport::AssertionCapture asserts;
    recording_screen* first = add("dup", 0);
    recording_screen* other_layer = add("dup", 2, false);
    ASSERT_EQ(asserts.reports().size(), 1u);
    EXPECT_EQ(asserts.reports()[0].condition, "!getScreen(name)");
    EXPECT_EQ(asserts.reports()[0].function, "registerScreen");
    // Lookup finds the lowest layer's.
    EXPECT_EQ(game::getScreen(string_hash_t("dup")), first);
    EXPECT_NE(other_layer, nullptr);

    log.clear();
    auto* replacement = new recording_screen("second", &log);
    game::registerScreen(replacement, "dup", 0);
    EXPECT_EQ(asserts.reports().size(), 2u);
    EXPECT_EQ(log, (strings{"dup:deactivate", "dup:terminate", "second:initialise"}));
    EXPECT_EQ(game::getScreen(string_hash_t("dup")), replacement);
}

// Alpha is the time since activation divided by the fade time: at 1250 it is 250 / 500 = 0.5, at
// 1499 it is 0.998. At 1500 the fade ends, which calls fadeInFinished and sets fadetime to 0.
TEST_F(ScreenRegistry, FadeInOfHalfASecondIsHalfWayAfterAQuarter) {
    recording_screen* s = add("fader", 0, false);
    game::acttime = 1000;
    game::activateScreen(string_hash_t("fader"), 500);
    EXPECT_TRUE(s->isActive());
    EXPECT_EQ(s->alpha, 0.0f); // kept until the next update
    struct step {
        uint32_t acttime;
        float alpha;
        bool finished;
    };
    const step steps[] = {{1000, 0.0f, false}, {1250, 0.5f, false}, {1499, 0.998f, false}, {1500, 1.0f, true}};
    for (const step& st : steps) {
        log.clear();
        game::acttime = st.acttime;
        game::updateFade(s);
        EXPECT_NEAR(s->alpha, st.alpha, 1e-6f) << st.acttime;
        EXPECT_EQ(calls("fadeInFinished").size(), st.finished ? 1u : 0u) << st.acttime;
    }
    EXPECT_EQ(s->fadetime, 0u);
    EXPECT_EQ(s->alpha_at_fade_in, 1.0f);
}

// A fade time of 0 makes the whole change inside activateScreen, with no updateFade needed.
TEST_F(ScreenRegistry, ActivationWithoutFadeFinishesAtOnce) {
    recording_screen* s = add("now", 0, false);
    log.clear();
    game::activateScreen(string_hash_t("now"), 0);
    EXPECT_EQ(log, (strings{"now:activate", "now:fadeInFinished"}));
    EXPECT_EQ(s->alpha, 1.0f);
    EXPECT_TRUE(s->isActive());
}

// The fade-out begun at 2000 stands at 1 - 200 / 400 = 0.5 at 2200. The activation drops that
// value: 100 ms later alpha is 100 / 400 = 0.25, while a fade going on from 0.5 would be above it.
TEST_F(ScreenRegistry, FadeInDuringAFadeOutRestartsFromZero) {
    recording_screen* s = add("x", 0);
    game::acttime = 2000;
    game::deactivateScreen(string_hash_t("x"), 400);
    game::acttime = 2200;
    game::updateFade(s);
    EXPECT_NEAR(s->alpha, 0.5f, 1e-6f);
    game::activateScreen(string_hash_t("x"), 400);
    game::acttime = 2300;
    game::updateFade(s);
    EXPECT_NEAR(s->alpha, 0.25f, 1e-6f);
}

// A fadestart of 0 means that the fade still waits for its start, which the first updateFade fills
// in with 5000. Counted from 0, the 100 ms would be over at once and the fade would not be seen.
TEST_F(ScreenRegistry, FadeStartedBeforeTheFirstFrameBeginsAtTheFirstUpdate) {
    recording_screen* s = add("early", 0, false);
    game::activateScreen(string_hash_t("early"), 100);
    EXPECT_EQ(s->fadestart, 0u);
    game::acttime = 5000;
    game::updateFade(s);
    EXPECT_EQ(s->fadestart, 5000u);
    EXPECT_EQ(s->alpha, 0.0f);
    game::acttime = 5050;
    game::updateFade(s);
    EXPECT_NEAR(s->alpha, 0.5f, 1e-6f);
}

TEST_F(ScreenFrames, ScreenFadingOutIsServedUntilTheFadeEndsAndGetsThatFramesUpdate) {
    add("leaving", 0);
    // The previous frame's time and length are set to match the 16 ms steps, so the first frame's
    // delta is like the others'.
    game::rawacttime = clock.ticks();
    game::lastdelta = 16 * 256;
    game::deactivateScreen(string_hash_t("leaving"), 40);
    log.clear();
    // 16 ms frames: the fade takes its start from the first update and ends at the fourth.
    for (int frame = 0; frame < 5; ++frame) {
        clock.advance(16);
        game::run_frame(nullptr);
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        game::handlemessage(&key);
    }
    // At its updates the fade is 0, 16, 32 and 48 ms old. The first three frames are below 40 and
    // get all four calls; in the fourth the screen is deactivated and still gets its update, but
    // no render or event. The fifth adds nothing.
    const strings served = {"leaving:update", "leaving:render", "leaving:anyEvent", "leaving:keyboardEvent"};
    strings want;
    for (int frame = 0; frame < 3; ++frame) want.insert(want.end(), served.begin(), served.end());
    want.insert(want.end(), {"leaving:deactivate", "leaving:update"});
    EXPECT_EQ(log, want);
    EXPECT_FALSE(game::getScreen(string_hash_t("leaving"))->isActive());
}

// deactivateScreen doesn't check the state, so a screen's deactivate has to cope with running
// while the screen is already inactive.
TEST_F(ScreenRegistry, DeactivatingAnInactiveScreenAtOnceStillCallsItsHooks) {
    recording_screen* s = add("idle", 0, false);
    log.clear();
    game::deactivateScreen(string_hash_t("idle"), 0);
    EXPECT_EQ(log, (strings{"idle:fadeOutStarted", "idle:deactivate"}));
    EXPECT_EQ(s->alpha, 0.0f);
}

TEST_F(ScreenRegistry, UnknownNamesAreIgnored) {
    add("known", 0, false);
    log.clear();
    game::activateScreen(string_hash_t("unknown"), 0);
    game::deactivateScreen(string_hash_t("unknown"), 100);
    game::changeScreen(string_hash_t("unknown"), string_hash_t("missing"), 100);
    EXPECT_FALSE(game::unregisterScreen(string_hash_t("unknown")));
    EXPECT_TRUE(log.empty());
}

// The target comes up before the current screen goes, so there is no moment with neither active.
TEST_F(ScreenRegistry, ChangeToScreenActivatesTheTargetThenLeaves) {
    recording_screen* from = add("from", 0);
    recording_screen* to = add("to", 1, false);
    log.clear();
    from->changeToScreen(string_hash_t("to"), 0);
    EXPECT_EQ(log, (strings{"to:activate", "to:fadeInFinished", "from:fadeOutStarted", "from:deactivate"}));
    EXPECT_TRUE(to->isActive());
    EXPECT_FALSE(from->isActive());
}

// Both screens get terminate, but deactivate comes first just for the active one. A second removal
// of the same name finds nothing and returns false.
TEST_F(ScreenRegistry, UnregisteringCallsDeactivateOnlyForActiveScreens) {
    add("on", 0);
    add("off", 0, false);
    log.clear();
    EXPECT_TRUE(game::unregisterScreen(string_hash_t("on")));
    EXPECT_TRUE(game::unregisterScreen(string_hash_t("off")));
    EXPECT_EQ(log, (strings{"on:deactivate", "on:terminate", "off:terminate"}));
    EXPECT_EQ(game::getScreen(string_hash_t("on")), nullptr);
    EXPECT_FALSE(game::unregisterScreen(string_hash_t("on")));
}

// Activating twice calls activate twice, so callers that want a single call must check the state
// themselves. The switch also clears fadetime, here 300, which ends a fade under way.
TEST_F(ScreenRegistry, MakeScreenActiveSwitchesWithoutLookingAtTheState) {
    recording_screen* s = add("s", 0, false);
    s->fadetime = 300;
    log.clear();
    game::makeScreenActive(s, true);
    game::makeScreenActive(s, true);
    game::makeScreenActive(s, false);
    EXPECT_EQ(log, (strings{"s:activate", "s:activate", "s:deactivate"}));
    EXPECT_EQ(s->fadetime, 0u);
}

// Leaves the registry (and so is deleted) from its own update.
class self_removing_screen : public screen {
  public:
    explicit self_removing_screen(int* updates) : updates_(updates) {}
    void update(uint32_t, uint32_t) override {
        // Counted before the removal, since the screen may be gone when unregisterScreen returns;
        // the counter itself belongs to the test.
        ++*updates_;
        game::unregisterScreen(name);
    }

  private:
    int* updates_;
};

// run_frame has to stand changes to the registry it walks: control, removed before its turn, gets
// no update, gone is updated once and removed, and qtv still has its turn. Layer 9 grows the
// registry to 10 entries.
TEST_F(ScreenFrames, ScreensMayChangeTheRegistryFromTheirOwnUpdate) {
    recording_screen* first = add("serverrefresh", 0);
    add("control", 0);
    add("qtv", 0);
    int removed_updates = 0;
    game::registerScreen(new self_removing_screen(&removed_updates), "gone", 0);
    game::activateScreen(string_hash_t("gone"), 0);
    // The first screen removes the next one and registers one in a layer that does not exist yet.
    first->hook = [](recording_screen&, const std::string& call) {
        if (call != "update") return;
        game::unregisterScreen(string_hash_t("control"));
        game::registerScreen(new recording_screen("late", nullptr), "late", 9);
    };
    log.clear();
    game::run_frame(nullptr);
    EXPECT_EQ(calls("update"), (strings{"serverrefresh:update", "qtv:update"}));
    EXPECT_EQ(removed_updates, 1);
    EXPECT_EQ(game::getScreen(string_hash_t("gone")), nullptr);
    EXPECT_EQ(game::screens.size(), 10u);
}

// The offset moves the viewport without shrinking it: the size stays 800 x 600. y turns from 34 to
// -34 because OpenGL counts upwards from the bottom.
TEST_F(ScreenFrames, ViewportOfAScreenIsItsOffsetOverTheWholeWindow) {
    recording_screen* s = add("v", 0);
    s->viewportoffset = int2(12, 34);
    gl.reset();
    s->setViewport();
    const std::vector<testsupport::gl_call_t> recorded = gl.take();
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back(), testsupport::gl_call("Viewport", 12, -34, 800, 600));
}

// Screens end in the order in which they update, layer by layer and by ascending hash, inactive
// ones included. The test asks the hashes which of a and b comes first.
TEST_F(ScreenFrames, ShutDownUnregistersEveryScreenFromTheLowestLayer) {
    add("top", 4);
    add("b", 0, false);
    add("a", 0);
    log.clear();
    game::terminate();
    const strings ends = calls("terminate");
    const bool a_first = unsigned(string_hash_t("a")) < unsigned(string_hash_t("b"));
    EXPECT_EQ(ends, a_first ? (strings{"a:terminate", "b:terminate", "top:terminate"})
                            : (strings{"b:terminate", "a:terminate", "top:terminate"}));
    EXPECT_TRUE(game::screens.empty());
}

} // namespace
