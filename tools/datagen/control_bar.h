// The galaxy map's control bar ("kezel.xvb", which the battle screen shows too): the bar under the radar map and its
// six camera buttons, each with a pictogram of what it does. The model, the hit map's key under each button and the
// tests share these places, so that a button is hit exactly where it is drawn.
#pragma once

#include <cstdint>

namespace datagen::control_bar {

// The screens add the model at this size, at this place in the camera's space (star3d): its root holds the press
// frames, so the loader does not rescale it and one geometry unit is size x 1024 scene units.
constexpr float size = 0.17f, unit = size * 1024, place_x = 0, place_y = 170, place_depth = 600;

// The bar and the buttons in scene units from the bar's middle, y down the screen; the buttons stand out of the bar's
// face towards the camera, and a press takes a button in by press_depth.
constexpr float bar_half_w = 148, bar_half_h = 26.6f, bar_half_d = 7.4f;
constexpr float button_half = 13, button_height = 5, press_depth = 4;
constexpr int press_frames = 11; // the screens set a pressed button's frame 0 to 10

// What a button does, as the player sees the map move; its sub-mesh is the number the screens animate for it
// (MelyikGombot). The camera's turn to the right (key 16) turns the map anticlockwise on the screen.
enum action_t { zoom = 0, side_view = 1, turn_clockwise = 2, pitch = 3, top_view = 4, turn_anticlockwise = 5 };

struct button_t {
    action_t action;
    uint8_t key;         // the hit map's colour under it: the screens' zone of that key acts
    float x, y;          // its middle, scene units from the bar's middle
    const char* texture; // its face: the pictogram
};

// Left of the radar map the two turns and the pitch, right of it the two views and the zoom, all above the places of
// the ground-unit and production buttons at the bar's lower corners.
constexpr button_t buttons[6] = {
    {turn_anticlockwise, 16, -132, -9, "kezel_bal.bmp"}, {turn_clockwise, 17, -100, -9, "kezel_jobb.bmp"},
    {pitch, 12, -68, -9, "kezel_dont.bmp"},         {top_view, 15, 68, -9, "kezel_felul.bmp"},
    {side_view, 18, 100, -9, "kezel_oldal.bmp"},    {zoom, 11, 132, -9, "kezel_zoom.bmp"},
};

// The camera's projection of the galaxy and battle screens: fov 600 over the logical screen, its middle at
// (320, centre_y) (the 3D view starts under the top bar).
constexpr float fov = 600, centre_x = 320, centre_y = 250;

struct rect_t {
    int x0, y0, x1, y1; // pixels x0..x1 - 1, y0..y1 - 1 of the logical screen
};

// The logical pixels whose middles lie inside a button as the camera shows it at rest: its place in the plate's face
// (the plate, drawn after the buttons, covers what lies outside it; the face and the block's sides fill it).
constexpr rect_t face_on_screen(const button_t& b) {
    const float depth = place_depth - bar_half_d, k = fov / depth;
    const float left = centre_x + (place_x + b.x - button_half) * k, right = centre_x + (place_x + b.x + button_half) * k;
    const float top = centre_y + (place_y + b.y - button_half) * k, bottom = centre_y + (place_y + b.y + button_half) * k;
    // Pixel p's middle is p + 0.5: inside when left <= p + 0.5 < right.
    const auto first = [](float edge) { return int(edge - 0.5f) + (edge - 0.5f > float(int(edge - 0.5f)) ? 1 : 0); };
    return {first(left), first(top), first(right), first(bottom)};
}

} // namespace datagen::control_bar
