// The space battle's formations ("dataraw/spacewar/felallasN.bin", N = 0 to 9): where a side's units are placed on
// the battle grid (128 x 128 cells, 10 high, the front towards +y). 0 is the small fleet's, 1 the large fleet's and
// the player's first choice, 2 to 9 the other choices, each a shape of its own that its button's words name. Slots
// of kind 3 take every ship class up to 7, kind 11 the stations; each slot's one way point is its own cell.
#include "tools/datagen/datagen.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

namespace {

struct formation_slot_t {
    int x, y, z, kind;
};

void put_i32(std::string& b, int32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(char((uint32_t(v) >> (8 * k)) & 0xff));
}

// The file: the count, then per slot its cell with the kind, the way-point count and four way points.
std::string formation_bytes(const std::vector<formation_slot_t>& slots) {
    std::string b;
    put_i32(b, int32_t(slots.size()));
    for (const formation_slot_t& s : slots) {
        for (int32_t v : {s.x, s.y, s.z, s.kind}) put_i32(b, v);
        put_i32(b, 1);
        for (int w = 0; w < 4; ++w)
            for (int32_t v : {s.x, s.y, s.z, 0}) put_i32(b, v);
    }
    return b;
}

// Slot offsets (in cells, x across, y towards the front) of formation n, about the grid centre.
std::vector<formation_slot_t> formation(int n) {
    constexpr int c = 64, step = 8;
    std::vector<formation_slot_t> out;
    const auto add = [&](int dx, int dy, int dz, int kind = 3) {
        const int x = c + dx, y = c + dy;
        if (x >= 2 && x <= 125 && y >= 2 && y <= 125) out.push_back({x, y, 5 + dz, kind});
    };
    switch (n) {
    case 0: // small: a short line
        for (int i = -3; i <= 3; ++i) add(i * step, 0, 0);
        break;
    case 1: // large: a block of five ranks (a box)
        for (int r = 0; r < 5; ++r)
            for (int i = -4; i <= 4; ++i) add(i * step, -r * step, (r % 2) * 2 - 1);
        break;
    case 2: // line
        for (int i = -7; i <= 7; ++i) add(i * step, 0, 0);
        for (int i = -7; i <= 7; ++i) add(i * step, -step, 1);
        break;
    case 3: // wedge
        for (int r = 0; r < 6; ++r)
            for (int i = -r; i <= r; i += 2) add(i * step, -r * step, 0);
        break;
    case 4: // column
        for (int r = 0; r < 12; ++r)
            for (int i = -1; i <= 1; ++i) add(i * step, 40 - r * step, 0);
        break;
    case 5: // wall: three layers
        for (int h = -1; h <= 1; ++h)
            for (int i = -5; i <= 5; ++i) add(i * step, 0, h * 3);
        break;
    case 6: // ring
        for (int k = 0; k < 24; ++k) {
            const double a = 6.283185307179586 * k / 24;
            add(int(std::lround(40 * std::cos(a))), int(std::lround(40 * std::sin(a))), k % 2);
        }
        break;
    case 7: // echelon
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 8; ++i) add(-28 + i * step, -r * step - i * 4, 0);
        break;
    case 8: // scatter
        for (int k = 0; k < 36; ++k) add(((k * 37) % 96) - 48, ((k * 53) % 72) - 48, (k % 3) - 1);
        break;
    case 9: // arrow: a hollow head of two arms and a shaft behind its tip
        add(0, 0, 0);
        for (int r = 1; r <= 5; ++r) add(-r * step, -r * step, 0), add(r * step, -r * step, 0);
        for (int r = 1; r <= 5; ++r) add(0, -r * step, r % 2);
        break;
    }
    // Stations keep to the rear.
    for (int i = -2; i <= 2; ++i) add(i * 16, -56, 0, 11);
    return out;
}

} // namespace

bool write_space_battle(output_t& out) {
    for (int n = 0; n <= 9; ++n)
        if (!out.write("dataraw/spacewar/felallas" + std::to_string(n) + ".bin", formation_bytes(formation(n))))
            return false;
    return true;
}

} // namespace datagen
