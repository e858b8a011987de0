// The window overlay's sprites and finger marks: the quad a sprite draws in window coordinates with its blending,
// the marks' life (shown, kept, faded) and animation through the strip of frames, and what they draw.
#include "sources_base/shell/qtv_toolbar.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/sprite.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_new/cutscene.h"
#include "sources_new/main.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_textures.h"
#include "tests/support/ground_battle.h"
#include "tests/support/legacy_host.h"
#include "tests/support/space_battle.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::RecordedBatch;

// The finger mark, sprite and toolbar tests share this fixture. It resets the program's state,
// fixes a 1024 x 768 window and registers a strip picture. It leaves starting the toolbar to the
// test, so that the state before the start can be tested too.
class FingerMarks : public ::testing::Test {
protected:
    // Expected positions further down are worked out for this window size, and the strip of 256 x
    // 64 makes four square frames. Changing either breaks those numbers.
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        QTV_WIDTH = 1024;
        QTV_HEIGHT = 768;
        textures.add("screen\\finger_cursor.bmp", 256, 64, true);
    }
    // Some tests end without having started the toolbar, as the sprite test does, so termination
    // depends on the flag. It goes through run() just as the start does.
    void TearDown() override {
        if (qtv_toolbar_initialised) run([] { qtv_toolbar_terminate(); });
        qtv_bridge_reset();
        Legacy_ResetAll();
    }
    // Each call begins from the default GL state and a reset bridge, so the returned batches hold
    // what fn itself issued. The blending test depends on this: a state left over from an earlier
    // call would change which switches appear.
    static std::vector<RecordedBatch> run(const std::function<void()>& fn) {
        gl_set_defaults();
        qtv_bridge_reset();
        return testsupport::run_as_legacy_thread(fn);
    }
    static void start() {
        run([] { qtv_toolbar_initialise(); });
    }
    // As a member it outlives TearDown(), so the picture is still registered while the toolbar
    // terminates.
    testsupport::FakeTextures textures;
};

// Follows one mark through its life: held at full alpha, kept for 16 updates after the lift, then
// losing 0.05 an update until it is gone.
TEST_F(FingerMarks, AMarkStaysSixteenFramesAfterItsFingerLiftsThenFadesOut) {
    start();
    qtv_finger_display(0, 100, 200);
    // A reference, so the later checks see what the updates do to the slot.
    const qtv_finger_cursor_data& mark = qtv_finger_cursors[0];
    EXPECT_TRUE(mark.active);
    EXPECT_EQ(mark.alpha, 1.0f);
    EXPECT_EQ(mark.x, 100);
    EXPECT_EQ(mark.y, 200);
    for (int i = 0; i < 5; ++i) qtv_finger_display_update();
    EXPECT_EQ(mark.alpha, 1.0f); // held: no fading
    qtv_finger_display_remove(0);
    // These updates use up the 16 kept frames; the 17th, below, is the first that fades.
    for (int i = 0; i < 16; ++i) qtv_finger_display_update();
    EXPECT_EQ(mark.alpha, 1.0f);
    qtv_finger_display_update();
    EXPECT_FLOAT_EQ(mark.alpha, 0.95f);
    // Starts at 1 for the update that gave 0.95. Steps of 0.05 from 1.0 need 20 updates, and
    // rounding in the repeated subtraction may shift that by one. The limit of 100 ends the loop
    // if alpha does not reach 0.
    int frames = 1;
    while (mark.alpha > 0 && frames < 100) qtv_finger_display_update(), ++frames;
    EXPECT_NEAR(frames, 20, 1);
    // Shown again it restarts fully visible at frame 0; shown while active it only moves.
    qtv_finger_display(0, 5, 6);
    EXPECT_EQ(mark.alpha, 1.0f);
    EXPECT_EQ(mark.frame, 0);
    // Alpha is halved by hand to tell a move from a restart: a restart would put it back to 1.0.
    qtv_finger_cursors[0].alpha = 0.5f;
    qtv_finger_display(0, 7, 8);
    EXPECT_EQ(mark.alpha, 0.5f);
    EXPECT_EQ(mark.x, 7);
    // A shown mark carries the full count again, so its next lift gets 16 kept frames as well.
    EXPECT_EQ(mark.keep, 16);
}

// The count of updates starts when the mark is shown, so frame 0 is seen three times at first:
// update 4 steps to frame 1, update 8 to 2, update 12 to 3, and update 16 wraps to 0.
TEST_F(FingerMarks, AStripOfFourFramesAnimatesOneStepEveryFourFrames) {
    start();
    // The number of frames follows from these sizes, 256 / 64 = 4, so the expected list means
    // nothing without them.
    ASSERT_EQ(finger_cursor_image.width, 256);
    ASSERT_EQ(finger_cursor_image.height, 64);
    qtv_finger_display(1, 0, 0);
    std::vector<int> shown;
    for (int i = 0; i < 20; ++i) {
        qtv_finger_display_update();
        shown.push_back(qtv_finger_cursors[1].frame);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0, 0, 0, 0, 1}));
}

// Refused calls must leave every slot inactive. That covers a call before the start, the indices 4
// and -1 on both sides of the range, and a usable index while a video plays.
TEST_F(FingerMarks, OutOfRangeIndicesVideosAndAnUnstartedToolbarShowNothing) {
    qtv_finger_display(0, 1, 1); // not started
    EXPECT_FALSE(qtv_finger_cursors[0].active);
    start();
    qtv_finger_display(4, 1, 1);
    qtv_finger_display(-1, 1, 1);
    qtv_finger_display_remove(4);
    // Index 2 is within the range, so the playing video is the one reason for refusing it. The
    // flag is put back by hand before the final check.
    bink_playing = true;
    qtv_finger_display(2, 1, 1);
    bink_playing = false;
    for (const qtv_finger_cursor_data& mark : qtv_finger_cursors) EXPECT_FALSE(mark.active);
}

// Drawing depends on gesture_enabled, although the mark itself is active either way. The test
// renders the same mark before and after switching it on.
TEST_F(FingerMarks, VisibleMarksDrawTheirFrameOfTheStripCentredWhenGesturesAreOn) {
    start();
    qtv_finger_display(0, 512, 384);
    // Set directly instead of by eight updates. Frame 2 of 4 covers u from 2/4 = 0.5 to 3/4 =
    // 0.75, which the texture checks below expect.
    qtv_finger_cursors[0].frame = 2;
    EXPECT_TRUE(testsupport::recorded_draws(run([] { qtv_finger_display_render(); })).empty()); // gestures off
    ControlConfig.gesture_enabled = true;
    const auto draws = testsupport::recorded_draws(run([] { qtv_finger_display_render(); }));
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0].vertices;
    // Vertex 0 is the top left corner and vertex 3 the bottom right one; vertex 1 carries the u of
    // the right edge.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(draws[0].texture, uint64_t(finger_cursor_image.texture));
    // 64 x 64 at a height of 768, centred: from (480, 352); in device coordinates of the 1024 x 768 window.
    EXPECT_FLOAT_EQ(v[0].x, (480 - 512) / 512.0f);
    // The divisor is negative because device coordinates grow upwards: the top edge at 352 lies 32
    // pixels above the middle and becomes +32/384.
    EXPECT_FLOAT_EQ(v[0].y, (352 - 384) / -384.0f);
    EXPECT_FLOAT_EQ(v[3].x, (544 - 512) / 512.0f);
    EXPECT_FLOAT_EQ(v[0].tu1, 0.5f);
    EXPECT_FLOAT_EQ(v[1].tu1, 0.75f);
    // A strip that has no whole frame (a missing or a narrow picture) draws nothing and keeps its frame.
    finger_cursor_image.width = 32;
    // 32 / 64 gives no whole frame. A frame count of 0 must not be used to divide or to wrap the
    // frame number.
    EXPECT_TRUE(testsupport::recorded_draws(run([] { qtv_finger_display_render(); })).empty());
    // Four updates make one full animation step, so with the proper strip the frame would now have
    // gone from 2 to 3.
    qtv_finger_display_update();
    qtv_finger_display_update();
    qtv_finger_display_update();
    qtv_finger_display_update();
    EXPECT_EQ(qtv_finger_cursors[0].frame, 2);
}

// Takes over the window, the strip picture and run() unchanged; the toolbar itself is not started
// in the sprite test.
class Sprites : public FingerMarks {};

// Draws one picture over the whole window, then a part of it, and reads blending, colour and
// corners from the recorded commands.
TEST_F(Sprites, ADrawBlendsBelowFullAlphaOrWithItsFlagAndMapsTheWindowToDeviceCoordinates) {
    qtv_sprite sprite;
    EXPECT_FALSE(sprite.is_valid());
    // The picture was registered below "screen\", so initialise() is given the bare file name and
    // adds the folder itself.
    run([&] { sprite.initialise("finger_cursor.bmp", false); });
    ASSERT_TRUE(sprite.is_valid());
    EXPECT_EQ(sprite.scale, 1.0f);
    // Blending is expected if alpha is below 1 or the flag is set. The alpha byte is cut, not
    // rounded: 0.5 * 255 = 127.5 becomes 127.
    struct case_t {
        bool flag;
        float alpha;
        bool blended;
        uint32_t alpha_byte;
    } const cases[] = {{false, 0.5f, true, 127}, {false, 1.0f, false, 255}, {true, 1.0f, true, 255}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.alpha);
        sprite.alphaflag = c.flag;
        const auto batches = run([&] { sprite.draw(0, 0, 1024, 768, 0, 0, 1, 1, false, c.alpha); });
        bool blend_on = false, blend_off = false;
        for (const auto& b : batches)
            for (const auto& cmd : b) {
                // Other commands are skipped by their first parameter, so enabling or disabling
                // some other state does not count as blending.
                if (cmd.p[0] != GL_BLEND) continue;
                if (cmd.name == "glEnable") blend_on = true;
                if (cmd.name == "glDisable") blend_off = true;
            }
        // The default state blends already: only switching it off shows.
        EXPECT_FALSE(blend_on);
        EXPECT_EQ(blend_off, !c.blended);
        const auto draws = testsupport::recorded_draws(batches);
        ASSERT_EQ(draws.size(), 1u);
        // The shift binds before the or: alpha takes the top byte over white, so 127 gives
        // 0x7FFFFFFF.
        EXPECT_EQ(draws[0].vertices[0].diffuse, 0x00FFFFFFu | c.alpha_byte << 24);
        // A quad over the whole window must reach the device limits exactly, with y = +1 at the
        // top and -1 at the bottom.
        EXPECT_FLOAT_EQ(draws[0].vertices[0].x, -1.0f);
        EXPECT_FLOAT_EQ(draws[0].vertices[0].y, 1.0f);
        EXPECT_FLOAT_EQ(draws[0].vertices[3].y, -1.0f);
    }
    // Part mode: the texture rectangle (0, 0.1)-(1, 0.2) covers the tenth from 10 % to 20 % of the height.
    auto draws = testsupport::recorded_draws(run([&] { sprite.draw(0, 0, 1024, 768, 0, 0.1f, 1, 0.2f, true, 1); }));
    ASSERT_EQ(draws.size(), 1u);
    // 10 % of 768 is 76.8, which becomes 0.8 in device coordinates; the lower edge at 153.6
    // becomes 0.6. The tolerance allows for 0.1f and 0.2f not being exact.
    EXPECT_NEAR(draws[0].vertices[0].y, (76.8f - 384) / -384.0f, 1e-5);
    EXPECT_NEAR(draws[0].vertices[2].y, (153.6f - 384) / -384.0f, 1e-5);
    EXPECT_FLOAT_EQ(draws[0].vertices[2].tv1, 0.2f);
    // Nothing at alpha 0.
    EXPECT_TRUE(testsupport::recorded_draws(run([&] { sprite.draw(0, 0, 10, 10, 0, 0, 1, 1, false, 0); })).empty());
    // The sprite has to be ended here, since TearDown() ends just a toolbar that was started.
    run([&] { sprite.terminate(); });
    EXPECT_FALSE(sprite.is_valid());
}

} // namespace

namespace {

// The bars of a 1024 x 768 window (52 pixels wide) started at a fake clock; events are built at window positions.
class Toolbar : public FingerMarks {
protected:
    // The base part goes first, so its resets come before these settings. The switch is set before
    // start() because the bars have no width while it is off.
    void SetUp() override {
        FingerMarks::SetUp();
        QTV_TOOLBAR = true;
        AktKep = SCREEN_RESEARCH;
        start();
    }
    // The switch is a global and is cleared for the tests that follow; the base part then
    // terminates the toolbar.
    void TearDown() override {
        QTV_TOOLBAR = false;
        FingerMarks::TearDown();
    }
    // A left-button press or release (finger -1) or a finger event of the converter's finger index.
    static sToolbarData offer(uint32_t type, int x, int y, int finger = -1) {
        // Zeroed, so that keys and the pass answer found afterwards come from
        // qtv_toolbar_checkevent(), which fills d in place.
        sToolbarData d{};
        d.event.type = type;
        if (finger < 0) {
            d.event.button.button = 1;
            d.event.button.x = x;
            d.event.button.y = y;
        } else {
            // These are window positions in pixels, not the 0 to 1 range in which SDL itself
            // reports touches.
            d.event.tfinger.x = float(x);
            d.event.tfinger.y = float(y);
            d.event.tfinger.fingerId = finger;
        }
        qtv_toolbar_checkevent(d);
        return d;
    }
    // Turns the first count entries into readable text, so a failed comparison prints the keys in
    // order. Whatever is not a key press is written as "up".
    static std::vector<std::string> keys(const sToolbarData& d) {
        std::vector<std::string> out;
        for (int i = 0; i < d.count; ++i)
            out.push_back(std::string(d.events[i].type == SDL_KEYDOWN ? "down " : "up ") +
                          std::to_string(d.events[i].key.keysym.sym));
        return out;
    }
    static std::string down(int key) { return "down " + std::to_string(key); }
    static std::string up(int key) { return "up " + std::to_string(key); }
    // Made before SetUp() runs, so the toolbar already starts under this clock. The hold test
    // moves it with advance() instead of waiting.
    testsupport::FakeClock clock{50000};
};

// The F2 area runs from 73 to 142, which is 70 pixels: the button's 62 plus 4 on either side. At
// 72 and 143 the bar still takes the press but no key comes out.
TEST_F(Toolbar, ALeftButtonsTouchAreaRunsFromItsTopLessTheExtensionToItsBottomPlusIt) {
    EXPECT_EQ(QTV_TOOLBAR_WIDTH, 52);
    EXPECT_EQ(QTV_TOOLBAR_BUTTON_SIZE, 62);
    EXPECT_EQ(QTV_TOOLBAR_EXTENSION, 4);
    struct case_t {
        int y;
        std::vector<std::string> keys;
    } const cases[] = {
        {72, {}}, {73, {down(SDLK_F2), up(SDLK_F2)}}, {142, {down(SDLK_F2), up(SDLK_F2)}}, {143, {}},
        {145, {down(SDLK_F3), up(SDLK_F3)}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.y);
        const sToolbarData d = offer(SDL_MOUSEBUTTONDOWN, 20, c.y);
        EXPECT_FALSE(d.pass); // the bar takes it
        EXPECT_EQ(keys(d), c.keys);
        // Without the release the next case would begin with the bar still pressed.
        offer(SDL_MOUSEBUTTONUP, 20, c.y);
    }
}

// A tap gives key down and key up together on the press, and the release adds nothing. The toolbar
// counts as gaining input between the two.
TEST_F(Toolbar, AScreenButtonTapEmitsItsKeyAndDuringABattleIsSwallowedWithoutOne) {
    sToolbarData d = offer(SDL_MOUSEBUTTONDOWN, 10, 100);
    EXPECT_EQ(keys(d), (std::vector<std::string>{down(SDLK_F2), up(SDLK_F2)}));
    EXPECT_TRUE(qtv_toolbar_is_gaining_input());
    d = offer(SDL_MOUSEBUTTONUP, 10, 100);
    EXPECT_FALSE(d.pass);
    EXPECT_EQ(d.count, 0);
    EXPECT_FALSE(qtv_toolbar_is_gaining_input());
    // The same spot on the battle screen: the press is still kept from the game, but without a
    // key.
    AktKep = SCREEN_SPACE_BATTLE;
    d = offer(SDL_MOUSEBUTTONDOWN, 10, 100);
    EXPECT_FALSE(d.pass);
    EXPECT_EQ(d.count, 0);
    offer(SDL_MOUSEBUTTONUP, 10, 100);
    // Beside the bars everything goes on; so does all input with the toolbar off (bars of no width).
    EXPECT_TRUE(offer(SDL_MOUSEBUTTONDOWN, 500, 100).pass);
    offer(SDL_MOUSEBUTTONUP, 500, 100);
    // qtv_toolbar_resize() works the width out again. At width 0 even x = 10 lies beside the bar,
    // so the press passes on.
    QTV_TOOLBAR = false;
    qtv_toolbar_resize();
    EXPECT_EQ(QTV_TOOLBAR_WIDTH, 0);
    EXPECT_TRUE(offer(SDL_MOUSEBUTTONDOWN, 10, 100).pass);
}

// Alt stays down after a tap and comes up with the next one. Should its button become disabled in
// between, the toolbar has to send the release itself, or the game would go on seeing Alt held.
TEST_F(Toolbar, AltLatchesAndIsReleasedWhenItsButtonIsDisabled) {
    testsupport::space_battle battle(spw[0]);
    AktSpaceWar = 0;
    AktSpaceWarp = &spw[0];
    EN = spw[0].jatekos = 1;
    battle.ship(1, {});
    spw[0].kijelol(0);
    AktKep = SCREEN_SPACE_BATTLE;
    // Drawing a frame brings the buttons' enabled state up to date, so it has to come between a
    // change of selection and the press that depends on it.
    run([] { qtv_toolbar_render_last(); }); // enabled
    EXPECT_EQ(keys(offer(SDL_MOUSEBUTTONDOWN, 1000, 30)), std::vector<std::string>{down(SDLK_LALT)});
    EXPECT_EQ(offer(SDL_MOUSEBUTTONUP, 1000, 30).count, 0);
    EXPECT_EQ(keys(offer(SDL_MOUSEBUTTONDOWN, 1000, 30)), std::vector<std::string>{up(SDLK_LALT)});
    offer(SDL_MOUSEBUTTONUP, 1000, 30);
    // The third press leaves the key latched on purpose, for the loss of the selection below.
    EXPECT_EQ(keys(offer(SDL_MOUSEBUTTONDOWN, 1000, 30)), std::vector<std::string>{down(SDLK_LALT)});
    offer(SDL_MOUSEBUTTONUP, 1000, 30);
    // The selection goes: the next frame's update releases the latched key.
    spw[0].kijelolesleszed(false);
    // Two steps are needed: drawing notices that the button is disabled, and
    // qtv_toolbar_update_control() then hands out the key release.
    run([] { qtv_toolbar_render_last(); });
    sToolbarData d{};
    qtv_toolbar_update_control(d);
    EXPECT_EQ(keys(d), std::vector<std::string>{up(SDLK_LALT)});
    EXPECT_EQ(qtv_toolbar_right_entries[0].flags & (TOOLBAR_LATCHED | TOOLBAR_RELEASE), 0u);
    // The same d goes in again with one event in it. Its count must come back as 0, so the release
    // is sent once and not repeated every frame.
    qtv_toolbar_update_control(d);
    EXPECT_EQ(d.count, 0);
}

// Asks the enable callbacks of the first three right entries directly, without drawing. In every
// case the answer equals whether an own ship is selected, whatever else is.
TEST_F(Toolbar, InASpaceBattleAltShiftAndCtrlFollowTheSelectionOfTheOwnShips) {
    // Ship 0 is the player's, ship 1 another empire's; planet guns are no ships.
    testsupport::space_battle battle(spw[0]);
    AktSpaceWar = 0;
    AktSpaceWarp = &spw[0];
    EN = spw[0].jatekos = 1;
    battle.ship(1, {});
    battle.ship(2, {});
    AktKep = SCREEN_SPACE_BATTLE;
    const struct {
        const char* what;
        bool own, other;
        bool enabled;
    } cases[] = {
        {"nothing selected", false, false, false},
        {"another empire's ship", false, true, false},
        {"an own ship", true, false, true},
        {"an own ship among others", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags are written straight into the ships, so kijelolesujraszamol() must run before
        // the callbacks are asked.
        spw[0].urhajok[0].kijelolt = c.own;
        spw[0].urhajok[1].kijelolt = c.other;
        spw[0].kijelolesujraszamol();
        for (int i = 0; i < 3; ++i) {
            const qtv_toolbar_right_entry& e = qtv_toolbar_right_entries[i];
            ASSERT_NE(e.enablecallback, nullptr);
            EXPECT_EQ(e.enablecallback(e.arg), c.enabled) << i;
        }
    }
    // Another screen asks nothing of the battle.
    AktKep = SCREEN_RESEARCH;
    // Both ships are still selected from the last case, so the change of screen alone turns the
    // answer to false.
    EXPECT_FALSE(qtv_toolbar_right_entries[0].enablecallback(qtv_toolbar_right_entries[0].arg));
}

TEST_F(Toolbar, DuringAGroundBattleAltFollowsTheSelectionOfTheOwnUnits) {
    testsupport::build_world_fixture(3);
    EN = 1;
    AktKep = SCREEN_COLONY;
    AktPlanet = 2;
    testsupport::set_ground_battle(2, true); // slot 0 empire 1's, slot 1 empire 2's
    Warfare[1].Tanks[1]->SetSelection(true);
    run([] { qtv_toolbar_render_last(); });
    EXPECT_EQ(offer(SDL_MOUSEBUTTONDOWN, 1000, 30).count, 0) << "only another side's unit is selected";
    offer(SDL_MOUSEBUTTONUP, 1000, 30);
    // The other side's unit stays selected: one own unit among the selection is enough. The frame
    // drawn next is what enables the button.
    Warfare[1].Tanks[0]->SetSelection(true);
    run([] { qtv_toolbar_render_last(); });
    EXPECT_EQ(keys(offer(SDL_MOUSEBUTTONDOWN, 1000, 30)), std::vector<std::string>{down(SDLK_LALT)});
    offer(SDL_MOUSEBUTTONUP, 1000, 30);
}

// The long action fires from qtv_toolbar_update_control() while the button is still down, the
// short one on release. A press must cause one of them, not both.
TEST_F(Toolbar, AHoldButtonIsShortBelowThreeHundredMillisecondsAndLongAtThem) {
    // The shown battle: own ship 0 in group 0, own ship 1 in group 1. A short press selects the group; a long
    // press first stores the selection as the group.
    testsupport::space_battle battle(spw[0]);
    AktSpaceWar = 0;
    AktSpaceWarp = &spw[0];
    EN = spw[0].jatekos = 1;
    urhajotipus& a = battle.ship(1, {});
    urhajotipus& b = battle.ship(1, {});
    b.csapat = 1;
    AktKep = SCREEN_SPACE_BATTLE;
    run([] { qtv_toolbar_render_last(); });
    offer(SDL_MOUSEBUTTONDOWN, 1000, 250); // group 0
    // One millisecond below the limit, the update must still do nothing; the selection stays empty
    // until the release.
    clock.advance(299);
    sToolbarData d{};
    qtv_toolbar_update_control(d);
    EXPECT_EQ(spw[0].kijeloltDarab, 0);
    offer(SDL_MOUSEBUTTONUP, 1000, 250);
    EXPECT_TRUE(a.kijelolt); // short
    EXPECT_FALSE(b.kijelolt);
    EXPECT_EQ(a.csapat, 0);
    offer(SDL_MOUSEBUTTONDOWN, 1000, 330); // group 1
    // The limit itself already counts as long. Ship 0, selected by the short press, is what gets
    // stored as group 1.
    clock.advance(300);
    qtv_toolbar_update_control(d);
    EXPECT_EQ(a.csapat, 1); // long, at 300 ms: ship 0 joined group 1, which is then selected
    EXPECT_TRUE(a.kijelolt);
    EXPECT_TRUE(b.kijelolt);
    // A marker value: storing the group again would overwrite the 5, and a short press would
    // select group 1 anew, now just ship 1, leaving a count of 1 instead of 2.
    a.csapat = 5;
    offer(SDL_MOUSEBUTTONUP, 1000, 330);
    EXPECT_EQ(a.csapat, 5); // the release does nothing more
    EXPECT_EQ(spw[0].kijeloltDarab, 2);
}

// The second finger lands at (20, 100), where a lone press would give F2. It gives no key, and the
// bar remembers the finger until it lifts, so that its release is swallowed as well.
TEST_F(Toolbar, ASecondFingerOnABarWhileTheFirstIsOnTheMapIsSwallowed) {
    EXPECT_TRUE(offer(SDL_FINGERDOWN, 500, 300, 0).pass);
    const sToolbarData d = offer(SDL_FINGERDOWN, 20, 100, 1);
    EXPECT_FALSE(d.pass);
    EXPECT_EQ(d.count, 0);
    EXPECT_TRUE(qtv_toolbar_left_finger2_pressed);
    EXPECT_FALSE(offer(SDL_FINGERUP, 20, 100, 1).pass);
    EXPECT_FALSE(qtv_toolbar_left_finger2_pressed);
}

// Three taps on the same button act by state: the first opens the overlay and pauses, the second
// closes it and sends F1, and on the help screen a tap sends Escape.
TEST_F(Toolbar, TheHelpButtonOpensTheOverlayThenTheHelpScreenThenLeavesIt) {
    // This button puts its keys into SDL's own queue rather than into d, so the queue must exist
    // and be emptied first.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Takes key events out of the queue while reading them, so each check sees just the keys
    // pushed since the one before.
    auto pushed = [] {
        std::vector<std::string> out;
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP) == 1)
            out.push_back(std::string(e.type == SDL_KEYDOWN ? "down " : "up ") + std::to_string(e.key.keysym.sym));
        return out;
    };
    textures.add("screen\\help_new\\help_research.bmp", 1024, 728);
    IdoPause = false;
    // Goes through run() because opening the overlay loads its picture, here the one for the
    // research screen.
    run([&] { offer(SDL_MOUSEBUTTONDOWN, 20, 30); });
    offer(SDL_MOUSEBUTTONUP, 20, 30);
    EXPECT_TRUE(HelpScreenActive);
    EXPECT_TRUE(IdoPause);
    EXPECT_TRUE(help_screen.is_valid());
    EXPECT_TRUE(pushed().empty());
    // Every other event is swallowed while it shows.
    EXPECT_FALSE(offer(SDL_MOUSEBUTTONDOWN, 500, 300).pass);
    offer(SDL_MOUSEBUTTONUP, 500, 300);
    offer(SDL_MOUSEBUTTONDOWN, 20, 30);
    offer(SDL_MOUSEBUTTONUP, 20, 30);
    EXPECT_FALSE(HelpScreenActive);
    EXPECT_EQ(pushed(), (std::vector<std::string>{down(SDLK_F1), up(SDLK_F1)}));
    // Nothing in the test acts on the F1 that was pushed, so the change to the help screen is made
    // by hand.
    AktKep = SCREEN_HELP;
    offer(SDL_MOUSEBUTTONDOWN, 20, 30);
    offer(SDL_MOUSEBUTTONUP, 20, 30);
    EXPECT_EQ(pushed(), (std::vector<std::string>{down(SDLK_ESCAPE), up(SDLK_ESCAPE)}));
    // The overlay fades out in the drawing and then lets its pictures go.
    for (int i = 0; i < 10; ++i) run([] { qtv_toolbar_render_last(); });
    // The overlay became inactive at the second tap, but its picture has to stay loaded until the
    // fade is over.
    EXPECT_FALSE(help_screen.is_valid());
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
