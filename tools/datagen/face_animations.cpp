// The talking heads of the diplomacy and espionage screens ("anim/fejek/<name>", one per name of the heads' table):
// the race's head of the race panels with its mouth opening and closing, as a looping frame animation of 128
// colours, each frame after the first coding only the pixels that changed; the empty place's animation
// ("ures.ani") is a dark, still screen.
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"

#include "sources_base/espionage/spy_trade_defaults.h"
#include "tools/writers/zelvoani_writer.h"

#include <cmath>
#include <string>
#include <vector>

namespace datagen {

namespace {

constexpr int face_side = 128;
constexpr int face_frames = 16;
constexpr int levels = 5; // per channel: 125 colours of the 128

std::vector<uint32_t> face_palette() {
    std::vector<uint32_t> palette;
    for (int r = 0; r < levels; ++r)
        for (int g = 0; g < levels; ++g)
            for (int b = 0; b < levels; ++b)
                palette.push_back(uint32_t(r * 255 / (levels - 1)) << 16 | uint32_t(g * 255 / (levels - 1)) << 8 |
                                  uint32_t(b * 255 / (levels - 1)));
    return palette;
}

// The picture as palette indices (the nearest level of each channel).
std::vector<uint8_t> indices(const canvas_t& picture) {
    std::vector<uint8_t> out;
    const auto level = [](uint32_t c) { return int(std::lround(double(c & 0xff) * (levels - 1) / 255)); };
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const uint32_t p = picture.at(x, y);
            out.push_back(uint8_t((level(p >> 24) * levels + level(p >> 16)) * levels + level(p >> 8)));
        }
    return out;
}

std::string face_animation(int race) {
    std::vector<writers::zelvo_frame> frames;
    std::vector<uint8_t> previous;
    for (int f = 0; f < face_frames; ++f) {
        canvas_t picture(face_side, face_side);
        if (race > 0) {
            // Two words a loop: the mouth opens and closes twice, the second time wider.
            const double phase = 2 * M_PI * f / (face_frames / 2);
            const float mouth = float((0.5 - 0.5 * std::cos(phase)) * (f < face_frames / 2 ? 0.6 : 1.0));
            paint_race_head(picture, race, 0, 0, face_side, false, mouth);
        } else {
            picture.gradient(0, 0, face_side, face_side, 0x101820ffu, 0x000000ffu);
            picture.frame(0, 0, face_side, face_side, 0x2a3a50ffu, 2);
        }
        const std::vector<uint8_t> now = indices(picture);
        frames.push_back({writers::zelvo_rle(now, f ? &previous : nullptr), false, {}});
        previous = now;
    }
    return writers::zelvoani_file(face_side, face_side, face_palette(), frames, false);
}

} // namespace

bool write_face_animations(output_t& out) {
    // Entry n is race n + 1's head; the entries past the eight races (traders, pirates and the like) take heads of
    // their own from the same painter; "ures.ani" has none.
    for (int n = 0; n < 17; ++n) {
        const std::string name = KemFejNevek[n];
        if (name.empty()) continue;
        if (!out.write("anim/fejek/" + name, face_animation(name == "ures.ani" ? 0 : n + 1))) return false;
    }
    return true;
}

} // namespace datagen
