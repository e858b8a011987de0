// The overlay screen base: sub-screens opened, faded and closed with the menu transition time of "control",
// the transition value that fades an overlay out while its sub-screen fades in, the frame step taken from the
// update times, and the oscillators restarted at every activation.
#include "sources_new/overlayscreen.h"

#include "kxlib/Game/game.h"
#include "sources_new/controlscreen.h"
#include "tests/support/entity_fixture.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An overlay as a menu would derive one: it names its layout and loads the entities in refreshSettings.
class test_overlay : public overlayscreen {
  public:
    test_overlay() { layoutfile.SetFileName("gfx/overlay.json"); }
    void refreshSettings() override {
        ++refreshes;
        if (JSONValue::JSONObject* jso = layoutfile.Get())
            if (const resptr<JSONValue>* controls = entitylayout::find(*jso, "controls"))
                root.loadentities(*controls, "entity");
    }
    // Lets a test see that refreshSettings has already run once by the time overlay() returns,
    // before any activation.
    int refreshes = 0;
};

// Each test builds its own screens through overlay() and, where fades need a duration,
// control_with(). The layout has to be written in SetUp because the screens load their entities
// from it while they are being registered.
class OverlayScreen : public testsupport::entity_test {
  protected:
    void SetUp() override {
        entity_test::SetUp();
        folder.write("gfx/overlay.json", R"({"controls": [{"class": "lfoentity", "name": "pulse",
            "lfo": [{"target": "scale.x", "amplitude": 10, "frequency": 1,
                     "envelopeStartTime": 500, "envelopeDecay": 1}]}]})");
    }
    // The screens are reset while the base fixture is still up, undoing SetUp in reverse order.
    void TearDown() override {
        game::reset();
        entity_test::TearDown();
    }

    // The screen goes into layer 7 and the tests never delete it. The returned reference must not
    // be used after game::reset().
    test_overlay& overlay(const char* name) {
        auto* s = new test_overlay;
        game::registerScreen(s, name, 7);
        return *s;
    }
    // The root control screen with its fade time, entered without its start-up (which starts the game).
    void control_with(int32_t ms) {
        // Call this before overlay(), since the tests expect an overlay's control pointer to be
        // set as soon as overlay() returns.
        auto* c = new controlscreen;
        c->menutransitiontime = ms;
        c->name = string_hash_t("control");
        // The screen is put into the table directly instead of through registerScreen, so layer 0
        // has to exist before it is indexed.
        if (game::screens.empty()) game::screens.resize(1);
        game::screens[0][c->name] = c;
    }

    testsupport::FakeClock clock{1000};
};

TEST_F(OverlayScreen, TheTransitionValueSubtractsTheSubscreensAlpha) {
    test_overlay& menu = overlay("menu");
    test_overlay& sub = overlay("sub");
    menu.alpha = 1;
    EXPECT_FLOAT_EQ(menu.getTransitionStateWithSubscreens(), 1.0f) << "no sub-screen";
    ASSERT_TRUE(menu.showSubScreen("sub"));
    // The value is the overlay's own alpha less the sub-screen's, held at 0: 1 - 0.25 gives 0.75,
    // while 0.5 - 1 gives 0 and not -0.5.
    const struct {
        float own, sub, value;
    } cases[] = {{1, 0.25f, 0.75f}, {1, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0.5f}};
    for (const auto& c : cases) {
        menu.alpha = c.own;
        sub.alpha = c.sub;
        EXPECT_FLOAT_EQ(menu.getTransitionStateWithSubscreens(), c.value) << c.own << " " << c.sub;
        EXPECT_FLOAT_EQ(menu.getTransitionState(), c.own);
    }
    EXPECT_EQ(menu.currentsubscreen, &sub);
}

TEST_F(OverlayScreen, ASubscreenFadesInWithTheMenuTransitionTime) {
    control_with(300);
    test_overlay& menu = overlay("menu");
    test_overlay& sub = overlay("sub");
    ASSERT_EQ(menu.control, game::getScreen(string_hash_t("control")));
    EXPECT_TRUE(menu.showSubScreen("sub"));
    EXPECT_TRUE(sub.isActive());
    EXPECT_EQ(sub.fadetime, 300u);
    EXPECT_EQ(sub.parentoverlay, &menu);
    EXPECT_TRUE(menu.subscreensActive());
    EXPECT_EQ(menu.subscreens.count(string_hash_t("sub")), 1u);

    // A fade time other than 300 shows that the dismissal below takes its time from the control
    // screen and not from the parent's own fade.
    menu.activateSelf(120);
    EXPECT_EQ(menu.fadetime, 120u);
    menu.dismissSubscreens();
    EXPECT_EQ(sub.fadetime, 300u);
    EXPECT_EQ(sub.fadeto, 0.0f);
    EXPECT_TRUE(menu.subscreens.empty());
    EXPECT_EQ(menu.currentsubscreen, nullptr);
}

TEST_F(OverlayScreen, WithoutAControlScreenEveryFadeTakesNoTime) {
    test_overlay& menu = overlay("menu");
    test_overlay& sub = overlay("sub");
    EXPECT_EQ(menu.control, nullptr);
    // Even the largest fade time leaves alpha at 1 at once, with no update in between, so the
    // argument has no effect without a control screen.
    menu.activateSelf(0xFFFFFFFFu);
    EXPECT_TRUE(menu.isActive());
    EXPECT_EQ(menu.alpha, 1.0f);
    menu.showSubScreen("sub");
    EXPECT_EQ(sub.alpha, 1.0f);
    menu.dismissSubscreens();
    EXPECT_FALSE(sub.isActive());
}

TEST_F(OverlayScreen, AnUnknownOrPlainScreenIsNoSubscreen) {
    test_overlay& menu = overlay("menu");
    // This one is found by name but is not an overlay, whereas "nothing" is not registered at all.
    // Both must be refused.
    game::registerScreen(new screen, "plain", 7);
    for (const char* name : {"nothing", "plain"}) {
        EXPECT_FALSE(menu.showSubScreen(name)) << name;
        EXPECT_EQ(menu.prepareSubScreen(name), nullptr) << name;
    }
    EXPECT_TRUE(menu.subscreens.empty());
    // A refused screen must not have been activated on the way.
    EXPECT_FALSE(game::getScreen(string_hash_t("plain"))->isActive());
    EXPECT_FALSE(menu.subscreensActive());
}

TEST_F(OverlayScreen, ClosingAnOverlayClosesItsSubscreensInTurn) {
    test_overlay& menu = overlay("menu");
    test_overlay& sub = overlay("sub");
    test_overlay& subsub = overlay("subsub");
    menu.activateSelf(0);
    menu.showSubScreen("sub");
    sub.showSubScreen("subsub");
    // Only the top overlay is deactivated by name, so the other two can close only through their
    // parents. Without a control screen they do so at once.
    game::deactivateScreen(menu.getName(), 0);
    EXPECT_FALSE(sub.isActive());
    EXPECT_FALSE(subsub.isActive());
    EXPECT_EQ(sub.parentoverlay, nullptr);
    EXPECT_EQ(subsub.parentoverlay, nullptr);
    EXPECT_TRUE(sub.subscreens.empty());
}

TEST_F(OverlayScreen, TheFrameStepComesFromTheUpdateTimes) {
    test_overlay& menu = overlay("menu");
    // The deltas passed in disagree with the times on purpose. The first update has no earlier
    // time and gives 0, then 5040 - 5000 gives 40 despite the 999, a repeated time gives 0, and
    // 6000 - 5040 gives 960.
    const struct {
        uint32_t time, delta, framedelta;
    } steps[] = {{5000, 16, 0}, {5040, 999, 40}, {5040, 16, 0}, {6000, 1, 960}};
    for (const auto& s : steps) {
        menu.update(s.time, s.delta);
        EXPECT_EQ(menu.framedelta, s.framedelta) << s.time;
        EXPECT_EQ(menu.lastupdatetime, s.time);
    }
}

TEST_F(OverlayScreen, EveryActivationRestartsTheOscillators) {
    test_overlay& menu = overlay("menu");
    EXPECT_EQ(menu.refreshes, 1);
    auto* pulse = static_cast<lfoentity*>(menu.root.getEntity("pulse", false));
    ASSERT_TRUE(pulse);
    ASSERT_EQ(pulse->lfos.size(), 1u);
    // The first round leaves the envelope at 0, so the 1 expected at the start of the second
    // proves the restart.
    for (int round = 0; round < 2; ++round) {
        menu.activate();
        // The envelope stays at 1 up to 500 ms and then loses 1 per second: 0.5 at 1000, 0 at
        // 1500, and still 0 at 2000 instead of going negative.
        const struct {
            uint32_t after;
            float envelope;
        } points[] = {{0, 1}, {499, 1}, {1000, 0.5f}, {1500, 0}, {2000, 0}};
        const uint32_t start = clock.ticks();
        for (const auto& p : points) {
            clock.set(start + p.after);
            menu.update(clock.ticks(), 16);
            EXPECT_FLOAT_EQ(pulse->lfos[0].envelope, p.envelope) << round << " " << p.after;
        }
    }
}

TEST_F(OverlayScreen, TheShutDownClosesSubscreensAfterTheControlScreenHasGone) {
    control_with(250);
    test_overlay& menu = overlay("menu");
    overlay("sub");
    menu.activateSelf(0);
    menu.showSubScreen("sub");
    // Layer 0 goes first; the overlays of layer 7 then close their sub-screens without it.
    game::reset();
    // An empty table is tested first, so the lookup by name runs only when layers remain.
    EXPECT_TRUE(game::screens.empty() || game::getScreen(string_hash_t("menu")) == nullptr);
}

TEST_F(OverlayScreen, TerminateDropsTheLayout) {
    control_with(100);
    test_overlay& menu = overlay("menu");
    EXPECT_FALSE(menu.root.children.empty());
    menu.terminate();
    EXPECT_TRUE(menu.root.children.empty());
    EXPECT_EQ(menu.control, nullptr);
    // The layout file still hands out an object after terminate, but one without entries.
    ASSERT_TRUE(menu.layoutfile.Get());
    EXPECT_TRUE(menu.layoutfile.Get()->empty());
}

} // namespace
