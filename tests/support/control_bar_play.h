// The galaxy map's control bar as a player presses it on a screen that shows it (the galaxy map, a space
// battle): each of its six buttons, pressed by the pointer where the bar draws it, does to the camera what
// its pictogram shows, read from where the screen's points stand.
#pragma once

#include "sources_base/galaxy/star3d_show.h"
#include "tests/support/game_player.h"
#include "tools/datagen/control_bar.h"

#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace testsupport {

// How the screen's plane (the map, the battle's plane) lies on the screen about the view's middle: from the
// screen images u and w of two steps of the same length at a right angle in the plane, their singular values
// give the slant (the shorter over the longer image of a circle: 1 seen from straight above) and the scale
// (over the steps' length); u's direction the turn, in screen terms (y down: growing turns clockwise).
struct camera_view_t {
    bool found = false;
    float slant = 0, scale = 0, angle = 0;
};

inline camera_view_t camera_view(float ux, float uy, float wx, float wy, float step) {
    // The eigenvalues of M^T M for M = [u w].
    const float a = ux * ux + uy * uy, b = ux * wx + uy * wy, q = wx * wx + wy * wy;
    const float mean = (a + q) / 2, spread = std::sqrt(std::max(0.0f, (a - q) * (a - q) / 4 + b * b));
    camera_view_t v;
    v.found = mean > 0;
    if (!v.found) return v;
    v.slant = std::sqrt(std::max(0.0f, mean - spread) / (mean + spread));
    v.scale = std::sqrt(mean + spread) / step;
    v.angle = std::atan2(uy, ux);
    return v;
}

// The turn from one view to another, in (-pi, pi].
inline float view_turned(const camera_view_t& from, const camera_view_t& to) {
    float t = to.angle - from.angle;
    while (t > 3.14159265f)
        t -= 6.2831853f;
    while (t <= -3.14159265f)
        t += 6.2831853f;
    return t;
}

// The middle of the button's face as the bar draws it.
inline point_t control_bar_point(datagen::control_bar::action_t action) {
    for (const datagen::control_bar::button_t& b : datagen::control_bar::buttons)
        if (b.action == action) {
            const datagen::control_bar::rect_t r = datagen::control_bar::face_on_screen(b);
            return point_t{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
        }
    return point_t{};
}

// A screen that shows the bar, as its test reads it.
struct control_bar_screen_t {
    std::function<camera_view_t()> view; // the camera as the screen shows it now
    std::function<void()> settle;        // the frames after a press until the camera's glide has ended
    std::string what;                    // the plane in the failures' words ("the map")
    std::string shots;                   // the screenshots' names begin with it ("_battle")
    int pitch_frames, turn_frames;       // how long the pitch and the turns are held
};

// The top view shows the plane square, the side view at a slant, the pitch slants it one way by the left
// button and back by the right, the turns turn it the way their arrows go, the magnifier brings it near by
// the left button and far by the right; and the bar shows a held button pressed in.
inline void expect_control_bar_moves_camera(player_t& player, const control_bar_screen_t& screen) {
    namespace bar = datagen::control_bar;
    const auto view_after_click = [&](bar::action_t action) {
        player.click(control_bar_point(action));
        screen.settle();
        return screen.view();
    };
    // A held button: pressed there for some frames by the given mouse button, the bar showing that button
    // pressed.
    const auto view_after_hold = [&](bar::action_t action, uint8_t which, int frames) {
        player.move(control_bar_point(action));
        player.frames(2);
        player.button(which, true);
        player.frames(frames);
        EXPECT_EQ(MelyikGombot, int(action)) << "the bar shows the button held pressed";
        EXPECT_GT(KezeloGombFrame, 0) << "the bar shows the button held pressed";
        player.button(which, false);
        screen.settle();
        return screen.view();
    };
    const std::string& what = screen.what;

    const camera_view_t top = view_after_click(bar::top_view);
    ASSERT_TRUE(top.found);
    save_screenshot(read_frame(), screen.shots + "_top_view");
    EXPECT_GT(top.slant, 0.95f) << "the top view shows " << what << " square";
    const camera_view_t side = view_after_click(bar::side_view);
    ASSERT_TRUE(side.found);
    save_screenshot(read_frame(), screen.shots + "_side_view");
    EXPECT_LT(side.slant, top.slant - 0.15f) << "the side view shows " << what << " at a slant";

    const camera_view_t pitched_left = view_after_hold(bar::pitch, SDL_BUTTON_LEFT, screen.pitch_frames);
    ASSERT_TRUE(pitched_left.found);
    const camera_view_t pitched_right = view_after_hold(bar::pitch, SDL_BUTTON_RIGHT, screen.pitch_frames);
    ASSERT_TRUE(pitched_right.found);
    EXPECT_GT(std::fabs(pitched_left.slant - side.slant), 0.03f) << "the left button pitched " << what;
    EXPECT_LT((pitched_left.slant - side.slant) * (pitched_right.slant - pitched_left.slant), 0)
        << "the right button pitches it back: slants " << side.slant << ", " << pitched_left.slant << ", "
        << pitched_right.slant;

    const camera_view_t flat = view_after_click(bar::top_view);
    ASSERT_TRUE(flat.found);
    const camera_view_t left = view_after_hold(bar::turn_anticlockwise, SDL_BUTTON_LEFT, screen.turn_frames);
    ASSERT_TRUE(left.found);
    EXPECT_LT(view_turned(flat, left), -0.05f) << what << " turns anticlockwise, as the arrow goes";
    const camera_view_t right = view_after_hold(bar::turn_clockwise, SDL_BUTTON_LEFT, screen.turn_frames);
    ASSERT_TRUE(right.found);
    EXPECT_GT(view_turned(left, right), 0.05f) << what << " turns clockwise, as the arrow goes";
    save_screenshot(read_frame(), screen.shots + "_turned");

    const camera_view_t near = view_after_hold(bar::zoom, SDL_BUTTON_LEFT, 8);
    ASSERT_TRUE(near.found);
    EXPECT_GT(near.scale, right.scale * 1.1f) << "the magnifier's left button brings " << what << " near";
    const camera_view_t far = view_after_hold(bar::zoom, SDL_BUTTON_RIGHT, 8);
    ASSERT_TRUE(far.found);
    EXPECT_LT(far.scale, near.scale / 1.1f) << "its right button takes it far";
}

} // namespace testsupport
