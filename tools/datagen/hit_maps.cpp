// The RAW hit maps of the screens: 640 x 480 pictures of one byte per pixel whose values are the colour keys of
// the screen's colour-keyed hot zones, drawn where those zones' buttons are drawn, 0 elsewhere.
#include "tools/datagen/control_bar.h"
#include "tools/datagen/datagen.h"

#include "tools/writers/raw_writer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace datagen {

namespace {

constexpr int map_width = 640, map_height = 480;

struct key_rect_t {
    uint8_t key;
    int x, y, w, h;
};

struct hit_map_t {
    const char* file;
    std::vector<key_rect_t> rects; // later rectangles cover earlier ones
};

// The galaxy map (picture slot 31), which the battle screen shares: its zones 1 to 6 (the camera's top view, turn
// right, turn left, side view, zoom and pitch: keys 15 to 18, 11 and 12) share rectangles that cover the map, so the
// keys alone place them: each lies exactly under its button's face on the control bar (control_bar.h); zone 7 (the
// radar map, key 13) is the radar map's drawn window, its dark backdrop: its rectangle reaches 18 pixels higher,
// over the map above the bottom bar, where a click on a planet centred the view on empty space.
hit_map_t galaxy_map() {
    hit_map_t map{"dataraw/screen/star_m.raw", {{13, 271, 385, 98, 71}}};
    for (const control_bar::button_t& b : control_bar::buttons) {
        const control_bar::rect_t r = control_bar::face_on_screen(b);
        map.rects.push_back({b.key, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    }
    return map;
}

std::vector<uint8_t> draw_map(const hit_map_t& map) {
    std::vector<uint8_t> pixels(size_t(map_width) * map_height, 0);
    for (const key_rect_t& r : map.rects) {
        const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, map_width);
        const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.h, map_height);
        for (int y = y0; y < y1; ++y)
            std::fill(pixels.begin() + y * map_width + x0, pixels.begin() + y * map_width + x1, r.key);
    }
    return pixels;
}

} // namespace

bool write_hit_maps(output_t& out) {
    const hit_map_t map = galaxy_map();
    return out.write(map.file, writers::raw_hit_map_file(map_width, map_height, 1, draw_map(map)));
}

} // namespace datagen
