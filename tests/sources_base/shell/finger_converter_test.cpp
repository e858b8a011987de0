// The finger event converter: finger identity and conversion, one finger as the mouse (tap, hold and drag,
// double tap), two-finger gesture samples, and the pending queue released one event per frame.
#include "sources_base/shell/finger_converter.h"

#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/qtv_toolbar.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/main.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float pi = 3.14159265f;

// A platform finger event at a window position: with a touch area of 1024 x 1024 every whole pixel is an exact
// 1/32768 fraction, so positions survive the conversion unchanged.
SDL_Event finger(uint32_t type, int64_t id, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event event{};
    event.tfinger.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x / 1024.0f;
    event.tfinger.y = y / 1024.0f;
    event.tfinger.dx = dx / 1024.0f;
    event.tfinger.dy = dy / 1024.0f;
    return event;
}

std::string describe(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEMOTION:
        return "move " + std::to_string(e.motion.x) + "," + std::to_string(e.motion.y) + " by " +
               std::to_string(e.motion.xrel) + "," + std::to_string(e.motion.yrel);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return std::string(e.button.button == SDL_BUTTON_LEFT ? "L" : e.button.button == SDL_BUTTON_RIGHT ? "R" : "?") +
               (e.type == SDL_MOUSEBUTTONDOWN ? " down " : " up ") + std::to_string(e.button.x) + "," +
               std::to_string(e.button.y);
    case SDL_KEYDOWN:
        return "key " + std::to_string(e.key.keysym.sym);
    default:
        return "type " + std::to_string(e.type);
    }
}

// One step of a finger sequence: at this time (ms after the start) this event reaches the converter.
struct Touch {
    uint32_t at;
    SDL_Event event;
};

class FingerConverter : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        ControlConfig.gesture_enabled = true;
        sdl_touch_width = sdl_touch_height = 1024;
        QTV_VIRTUAL_WIDTH = 1024;
        QTV_VIRTUAL_HEIGHT = 768;
    }
    void TearDown() override {
        QTV_TOOLBAR = false;
        Legacy_ResetAll();
    }

    // Runs frames of 10 ms from the start to `until` ms: each frame first hands over the touches due, then
    // updates the converter, as the game screen does. Every released event is kept with its frame time.
    void run(const std::vector<Touch>& touches, uint32_t until) {
        size_t next = 0;
        for (uint32_t t = 0; t <= until; t += 10) {
            clock.set(start + t);
            while (next < touches.size() && touches[next].at <= t) c.HandleEvent(touches[next++].event);
            const int n = c.Update();
            for (int i = 0; i < n; ++i) {
                released.push_back(describe(*c.GetEvent(i)));
                released_at.push_back(t);
            }
        }
    }

    const uint32_t start = 5000;
    testsupport::FakeClock clock{5000};
    cFingerEventConverter& c = FingerEventConverter;
    std::vector<std::string> released;
    std::vector<uint32_t> released_at;
};

// --- Identity and conversion --------------------------------------------------------------------------------------

TEST(FingerConversion, PositionsAndDeltasBecomeTruncatedWindowPixels) {
    Legacy_ResetAll();
    sdl_touch_width = 800;
    sdl_touch_height = 600;
    struct Case {
        float fraction;
        float x, dx; // over 800 pixels
    } cases[] = {
        {0.5f, 400, 400},
        {0.25f, 200, 200},
        {1.0f, 799, 800},  // a position of 32768 is first set to 32767; a delta is not limited
        {0.999f, 799, 799}, // 32735 units: 799.19 pixels
        {-0.5f, -400, -400},
        {NAN, 0, 0},       // a broken value from the platform counts as 0
    };
    for (const Case& k : cases) {
        SDL_Event e{};
        e.tfinger.x = e.tfinger.dx = k.fraction;
        e.tfinger.y = e.tfinger.dy = 0.5f;
        convert_finger_screen_to_game(e);
        EXPECT_EQ(e.tfinger.x, k.x) << k.fraction;
        EXPECT_EQ(e.tfinger.dx, k.dx) << k.fraction;
        EXPECT_EQ(e.tfinger.y, 300.0f);
    }
    Legacy_ResetAll();
}

TEST(FingerConversion, NormalizeAngleFoldsIntoTheHalfOpenCircle) {
    struct Case {
        float in, out;
    } cases[] = {{0, 0}, {3.14159f, 3.14159f}, {-pi, pi}, {1.5f * pi, -0.5f * pi}, {-1.5f * pi, 0.5f * pi}, {-1, -1}};
    for (const Case& k : cases) EXPECT_NEAR(NormalizeAngle(k.in), k.out, 1e-5f) << k.in;
}

TEST_F(FingerConverter, FingersTakeTheFreeSlotsAndAThirdIsIgnored) {
    c.HandleEvent(finger(SDL_FINGERDOWN, 71, 100, 100));
    c.HandleEvent(finger(SDL_FINGERDOWN, 72, 200, 100));
    c.HandleEvent(finger(SDL_FINGERDOWN, 73, 300, 100)); // no slot
    EXPECT_EQ(qtvmain_lastfingerid1, 71);
    EXPECT_EQ(qtvmain_lastfingerid2, 72);
    EXPECT_TRUE(c.m_GestureMode);

    c.HandleEvent(finger(SDL_FINGERUP, 71, 100, 100));
    EXPECT_FALSE(qtvmain_lastfingervalid1);
    c.HandleEvent(finger(SDL_FINGERDOWN, 74, 150, 100)); // slot 1 is free again: index 0
    EXPECT_EQ(qtvmain_lastfingerid1, 74);
    EXPECT_TRUE(c.m_Finger1Down);

    testsupport::AssertionCapture checks;
    c.HandleEvent(finger(SDL_FINGERUP, 73, 300, 100)); // never had a slot
    c.HandleEvent(finger(SDL_FINGERMOTION, 99, 1, 1)); // never went down
    EXPECT_TRUE(checks.reports().empty());
    EXPECT_TRUE(c.m_Finger1Down && c.m_Finger2Down);
}

// --- One finger ----------------------------------------------------------------------------------------------------

TEST_F(FingerConverter, ATapIsALeftClickOnThreeConsecutiveUpdatesAfterTheDoubleTapTime) {
    run({{0, finger(SDL_FINGERDOWN, 5, 100, 200)}, {100, finger(SDL_FINGERUP, 5, 100, 200)}}, 600);
    EXPECT_EQ(released, (std::vector<std::string>{"move 100,200 by 0,0", "L down 100,200", "L up 100,200"}));
    // The double-tap time runs out at 250 ms (lift + 150); the click is queued by that update and its first
    // event comes out two updates later.
    EXPECT_EQ(released_at, (std::vector<uint32_t>{270, 280, 290}));
}

TEST_F(FingerConverter, ADoubleTapIsARightClickAtTheFirstTap) {
    run({{0, finger(SDL_FINGERDOWN, 5, 100, 200)},
         {100, finger(SDL_FINGERUP, 5, 100, 200)},
         {200, finger(SDL_FINGERDOWN, 6, 110, 205)},
         {300, finger(SDL_FINGERUP, 6, 110, 205)}},
        600);
    EXPECT_EQ(released, (std::vector<std::string>{"move 100,200 by 0,0", "R down 100,200", "R up 100,200"}));
}

TEST_F(FingerConverter, ATapThenAHeldTouchIsALeftClickThenALeftPressAtTheSecondTouch) {
    run({{0, finger(SDL_FINGERDOWN, 5, 100, 200)},
         {100, finger(SDL_FINGERUP, 5, 100, 200)},
         {200, finger(SDL_FINGERDOWN, 6, 110, 205)},
         {600, finger(SDL_FINGERUP, 6, 130, 205)}},
        800);
    EXPECT_EQ(released, (std::vector<std::string>{"move 100,200 by 0,0", "L down 100,200", "L up 100,200",
                                                  "move 110,205 by 10,5", "L down 110,205", "L up 130,205"}));
}

TEST_F(FingerConverter, AHeldTouchPressesDragsAndReleasesAtTheLift) {
    run({{0, finger(SDL_FINGERDOWN, 5, 100, 200)},
         {100, finger(SDL_FINGERMOTION, 5, 110, 200, 10, 0)}, // still deciding what the touch is: ignored
         {250, finger(SDL_FINGERMOTION, 5, 120, 200, 10, 0)},
         {300, finger(SDL_FINGERMOTION, 5, 130, 200, 10, 0)},
         {350, finger(SDL_FINGERMOTION, 5, 140, 200, 10, 0)},
         {500, finger(SDL_FINGERUP, 5, 140, 200)}},
        700);
    EXPECT_EQ(released, (std::vector<std::string>{"move 100,200 by 0,0", "L down 100,200", "move 120,200 by 10,0",
                                                  "move 130,200 by 10,0", "move 140,200 by 10,0", "L up 140,200"}));
}

TEST_F(FingerConverter, MotionsQueuedBehindAPendingMotionMergeIntoIt) {
    run({{0, finger(SDL_FINGERDOWN, 5, 100, 200)}}, 300); // held: pressed, and motion counts
    released.clear();
    clock.set(start + 310);
    for (int i = 1; i <= 11; ++i) c.HandleEvent(finger(SDL_FINGERMOTION, 5, 100.0f + 3 * i, 200, 3, 1));
    EXPECT_EQ(c.m_NumPending, 1);
    for (int frame = 0; frame < 5; ++frame) {
        const int n = c.Update();
        for (int i = 0; i < n; ++i) released.push_back(describe(*c.GetEvent(i)));
    }
    EXPECT_EQ(released, (std::vector<std::string>{"move 133,200 by 33,11"}));
}

TEST_F(FingerConverter, RunsOfReleasedMotionsCollapseIntoTheLastUnlessSwitchedOff) {
    // Motions queued one by one are not merged as they come; the release collapses them.
    for (bool optimize : {true, false}) {
        c = cFingerEventConverter();
        ControlConfig.optimize_motion_events = optimize;
        for (int i = 0; i < 3; ++i) {
            SDL_Event* e = c.AllocEvent(false);
            ASSERT_NE(e, nullptr);
            *e = SDL_Event{};
            e->type = SDL_MOUSEMOTION;
            e->motion.x = 10 * (i + 1);
            e->motion.xrel = 1;
        }
        SDL_Event* key = c.AllocEvent(false);
        ASSERT_NE(key, nullptr);
        *key = SDL_Event{};
        key->type = SDL_KEYDOWN;
        key->key.keysym.sym = SDLK_ESCAPE;
        std::vector<std::string> out;
        for (int frame = 0; frame < 7; ++frame) {
            const int n = c.Update();
            ASSERT_LE(n, 1);
            out.push_back(n ? describe(*c.GetEvent(0)) : "-");
        }
        if (optimize)
            EXPECT_EQ(out, (std::vector<std::string>{"-", "move 30,0 by 1,0", "key 27", "-", "-", "-", "-"}));
        else
            EXPECT_EQ(out, (std::vector<std::string>{"-", "move 10,0 by 1,0", "move 20,0 by 1,0", "move 30,0 by 1,0",
                                                     "key 27", "-", "-"}));
    }
}

// The toolbar laid out for a 1024 x 768 window: bars 52 pixels wide, the galaxy-map button (F2) from y 73.
class FingerConverterWithToolbar : public FingerConverter {
protected:
    void SetUp() override {
        FingerConverter::SetUp();
        QTV_TOOLBAR = true;
        QTV_WIDTH = 1024;
        QTV_HEIGHT = 768;
        qtv_toolbar_initialised = true;
        qtv_toolbar_resize();
    }
};

TEST_F(FingerConverterWithToolbar, WithTouchModeOffOnlyToolbarEventsAreQueued) {
    ControlConfig.gesture_enabled = false;
    run({{0, finger(SDL_FINGERDOWN, 5, 100, 200)}, {100, finger(SDL_FINGERUP, 5, 100, 200)}}, 400);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(qtvmain_lastfingervalid1, false); // the finger was still tracked, and freed
    // A tap on the galaxy-map button of the left bar: F2 down and up, the finger taken by the bar.
    run({{500, finger(SDL_FINGERDOWN, 5, 20, 100)}, {600, finger(SDL_FINGERUP, 5, 20, 100)}}, 800);
    EXPECT_EQ(released, (std::vector<std::string>{"key " + std::to_string(SDLK_F2),
                                                  "type " + std::to_string(SDL_KEYUP)}));
    EXPECT_FALSE(qtv_toolbar_is_gaining_input());
}

TEST_F(FingerConverterWithToolbar, APressOutsideTheBarsGoesOnToTheGame) {
    run({{0, finger(SDL_FINGERDOWN, 5, 100, 200)}, {100, finger(SDL_FINGERUP, 5, 100, 200)}}, 600);
    EXPECT_EQ(released, (std::vector<std::string>{"move 100,200 by 0,0", "L down 100,200", "L up 100,200"}));
    EXPECT_FALSE(qtv_toolbar_is_gaining_input());
}

// --- Two fingers ---------------------------------------------------------------------------------------------------

TEST_F(FingerConverter, ASecondFingerWithinTheGestureTimeStartsAGestureWithoutMouseEvents) {
    run({{0, finger(SDL_FINGERDOWN, 5, 100, 200)},
         {150, finger(SDL_FINGERDOWN, 6, 300, 200)},
         {400, finger(SDL_FINGERUP, 6, 300, 200)},
         {450, finger(SDL_FINGERUP, 5, 100, 200)}},
        700);
    EXPECT_TRUE(released.empty());
    EXPECT_FALSE(c.m_GestureMode);
}

TEST_F(FingerConverter, ALateSecondFingerIsIgnoredAndTheFirstStaysTheMouse) {
    run({{0, finger(SDL_FINGERDOWN, 5, 100, 200)},
         {250, finger(SDL_FINGERDOWN, 6, 300, 200)},
         {300, finger(SDL_FINGERMOTION, 6, 320, 200, 20, 0)},
         {400, finger(SDL_FINGERUP, 5, 100, 200)},
         {420, finger(SDL_FINGERUP, 6, 320, 200)}},
        700);
    EXPECT_EQ(released, (std::vector<std::string>{"move 100,200 by 0,0", "L down 100,200", "L up 100,200"}));
    EXPECT_EQ(c.m_NumGestures, 0);
}

class Gestures : public FingerConverter {
protected:
    // Both fingers down 100 ms apart at a and b: gesture mode.
    void touch(float ax, float ay, float bx, float by) {
        clock.set(start);
        c.HandleEvent(finger(SDL_FINGERDOWN, 1, ax, ay));
        clock.set(start + 100);
        c.HandleEvent(finger(SDL_FINGERDOWN, 2, bx, by));
        ASSERT_TRUE(c.m_GestureMode);
    }
    void move(int64_t id, float x, float y, float dx, float dy) {
        c.HandleEvent(finger(SDL_FINGERMOTION, id, x, y, dx, dy));
    }
};

TEST_F(Gestures, BothFingersMovingRightPan) {
    touch(400, 300, 600, 300);
    move(1, 410, 300, 10, 0);
    EXPECT_EQ(c.m_NumGestures, 0); // waits for the other finger
    move(2, 610, 300, 10, 0);
    const sGestureData* g = c.GetGestureEvent();
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->pan_x, 10);
    EXPECT_FLOAT_EQ(g->pan_y, 0);
    EXPECT_EQ(g->zoom, 0);
    EXPECT_EQ(g->rotation, 0);
    EXPECT_EQ(g->type, 2);
    EXPECT_FLOAT_EQ(g->center_x, 510.0f / 1024);
    EXPECT_FLOAT_EQ(g->center_y, 300.0f / 768);
    EXPECT_EQ(c.GetGestureEvent(), nullptr);
}

TEST_F(Gestures, SpreadingFingersZoomOnlyOnceTheSpreadChangedEnough) {
    touch(400, 300, 600, 300);
    // The virtual diagonal is 1280: the spread must change by more than 51.2 pixels.
    struct Step {
        float zoom;
    } steps[] = {{0}, {0}, {10.0f / 1280}, {10.0f / 1280}};
    float spread = 0;
    for (const Step& s : steps) {
        spread += 10;
        move(1, 400 - spread, 300, -10, 0);
        move(2, 600 + spread, 300, 10, 0);
        const sGestureData* g = c.GetGestureEvent();
        ASSERT_NE(g, nullptr) << spread;
        EXPECT_EQ(g->pan_x, 0);
        EXPECT_EQ(g->pan_y, 0);
        EXPECT_NEAR(g->zoom, s.zoom, 1e-7f) << spread;
        EXPECT_EQ(g->rotation, 0);
    }
}

TEST_F(Gestures, TurningFingersRotate) {
    touch(400, 300, 600, 300);
    // Finger 1 moves down and finger 2 up by 100 around the midpoint.
    move(1, 400, 400, 0, 100);
    move(2, 600, 200, 0, -100);
    const sGestureData* g = c.GetGestureEvent();
    ASSERT_NE(g, nullptr);
    // 1 - 2 was (-200, 0), angle pi; now (-200, 200), angle 3pi/4: a change of -pi/4.
    EXPECT_NEAR(g->rotation, -pi / 4, 1e-5f);
    EXPECT_EQ(g->pan_x, 0);
}

TEST_F(Gestures, OneFingerAloneGivesASampleWhenTheDataTimeRunsOut) {
    touch(400, 300, 600, 300);
    clock.set(start + 200);
    move(1, 380, 300, -20, 0);
    EXPECT_EQ(c.m_NumGestures, 0);
    clock.set(start + 299);
    c.Update();
    EXPECT_EQ(c.m_NumGestures, 0);
    clock.set(start + 300);
    EXPECT_EQ(c.Update(), 0);
    EXPECT_EQ(c.m_NumGestures, 1);
}

TEST_F(Gestures, AFullRingDropsNewSamplesAndReportsIt) {
    touch(400, 300, 600, 300);
    testsupport::AssertionCapture checks;
    for (int i = 0; i < 65; ++i) {
        move(1, 400, 300, 1, 0);
        move(2, 600, 300, 1, 0);
    }
    EXPECT_EQ(checks.reports().size(), 1u);
    int read = 0;
    while (c.GetGestureEvent()) ++read;
    EXPECT_EQ(read, 64);
}

// --- Failure handling ----------------------------------------------------------------------------------------------

TEST_F(FingerConverter, InconsistentSequencesAreReportedAndHandlingGoesOn) {
    testsupport::AssertionCapture checks;
    c.m_CurrentTime = int32_t(start);
    SDL_Event lift = finger(SDL_FINGERUP, 0, 10, 10);
    c.Handle_Finger1_Up(lift); // finger 1 lifting while not down
    c.Handle_Finger2_Up(lift); // finger 2 lifting while not down
    ASSERT_EQ(checks.reports().size(), 2u);
    EXPECT_EQ(checks.reports()[0].condition, "m_Finger1Down");
    EXPECT_EQ(checks.reports()[1].condition, "m_Finger2Down");
    EXPECT_EQ(c.m_NumPending, 1); // the release still went out
}

TEST_F(FingerConverter, AFullPendingQueueDropsTheEventAndReportsIt) {
    testsupport::AssertionCapture checks;
    for (int i = 0; i < cFingerEventConverter::MAX_PENDING; ++i) ASSERT_NE(c.AllocEvent(false), nullptr);
    EXPECT_EQ(c.AllocEvent(false), nullptr);
    EXPECT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(c.m_NumPending, cFingerEventConverter::MAX_PENDING);
    EXPECT_EQ(c.GetEvent(0), nullptr); // nothing released yet
}

} // namespace
