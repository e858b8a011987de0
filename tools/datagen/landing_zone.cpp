// The outline tiles of the ground battle's landing zones ("landz1.bmp" .. "landz14.bmp" of the colony view): one
// tile per shape of the zone's edge, a white band along each side of the cell that faces the free landing ground
// and a spot in each free inner corner, black elsewhere; the vertex colour tints them. See assets3d.h.
#include "tools/datagen/assets3d.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace datagen {
namespace {

// The neighbour mask each tile stands for (bit 1 the cell at -y, 2 at -x -y, 4 at -x, 8 at -x +y, 16 at +y, 32 at
// +x +y, 64 at +x, 128 at +x -y; a set bit is blocked ground). The tile's u grows towards -x and v towards +y.
constexpr int landing_zone_masks[14] = {124, 112, 241, 193, 199, 7, 31, 28, 127, 253, 247, 223, 119, 221};

image_t landing_zone_tile(int mask) {
    constexpr int size = 64;
    image_t image{size, size, true, std::vector<uint8_t>(size_t(size) * size * 4)};
    const auto blocked = [mask](int bit) { return (mask & bit) != 0; };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / size, v = (float(y) + 0.5f) / size;
            // Distance to each side facing free ground: -y at v = 0, +y at v = 1, -x at u = 1, +x at u = 0.
            float d = 2;
            if (!blocked(1)) d = std::min(d, v);
            if (!blocked(16)) d = std::min(d, 1 - v);
            if (!blocked(4)) d = std::min(d, 1 - u);
            if (!blocked(64)) d = std::min(d, u);
            // An inner corner: the diagonal is free while both sides next to it are blocked.
            const auto corner = [&](int diagonal, int a, int b, float cu, float cv) {
                if (!blocked(diagonal) && blocked(a) && blocked(b)) d = std::min(d, std::hypot(u - cu, v - cv));
            };
            corner(2, 1, 4, 1, 0);
            corner(8, 4, 16, 1, 1);
            corner(32, 16, 64, 0, 1);
            corner(128, 64, 1, 0, 0);
            // A solid band over the outer two fifths of the cell: a line a few pixels wide at the camera a landing
            // opens with (a band that faded out within a fifth of the cell drew a faint line of a pixel).
            const float a = d <= 0.38f ? 1.0f : std::clamp(1 - (d - 0.38f) / 0.1f, 0.0f, 1.0f);
            // The outline is drawn darkening (the ground loses the tinted texel's colour): the band lives in the
            // colour, black leaves the ground as it is.
            uint8_t* p = &image.rgba[(size_t(y) * size + size_t(x)) * 4];
            p[0] = p[1] = p[2] = p[3] = uint8_t(std::lround(a * 255));
        }
    return image;
}

} // namespace

std::vector<file_t> landing_zone_files() {
    std::vector<file_t> out;
    for (int i = 0; i < 14; ++i)
        out.push_back({texture_path("textures/colony/", "landz" + std::to_string(i + 1) + ".bmp"),
                       texture_file(landing_zone_tile(landing_zone_masks[i]))});
    return out;
}

} // namespace datagen
