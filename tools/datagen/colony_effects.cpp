// The colony view's effect models: the ten construction scaffold pieces "allvany1.xv" to "allvany10.xv" and the
// rubble of a ruin "torm_e.xv" under "vector/colony/", with their textures in "textures/colony/".
//
// Axes: the colony's points are (vertical, x, y) with the vertical growing downward, so a piece stands on its
// origin along the model's -x. The view adds a model at a size that maps one unit of its geometry to size x 1024
// world units, piece k at 0.038 times its scale factor (0.55 to 10.5): so each piece is one unit high, from 21 to
// 408 world units, and as wide as a grid cell (41.79 units) whatever its height.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/mesh_builder.h"

#include <string>
#include <vector>

namespace datagen {
namespace {

using namespace mesh_builder;

constexpr uint32_t cfx_rgba(int r, int g, int b, int a = 255) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}

// The scaffold scale factors of pieces 1 to 10 (the colony's table).
constexpr float cfx_scales[10] = {0.55f, 1.62f, 2.75f, 3.8f, 5.0f, 6.0f, 7.0f, 8.5f, 9.6f, 10.5f};

// Scaffold piece k (1 to 10): four corner poles one unit high and rings of bars, one ring more per piece.
model_t cfx_scaffold(int k) {
    mesh_t m;
    const uint16_t steel = m.material("allvany");
    const float units_per_world = 1.0f / (0.038f * cfx_scales[k - 1] * 1024);
    const float r = 20.0f * units_per_world, t = 1.5f * units_per_world;
    for (int cy : {-1, 1})
        for (int cz : {-1, 1}) m.box({-0.5f, float(cy) * r, float(cz) * r}, {0.5f, t, t}, steel);
    for (int level = 1; level <= k; ++level) {
        const float x = -float(level) / float(k);
        m.box({x, -r, 0}, {t, t, r}, steel);
        m.box({x, r, 0}, {t, t, r}, steel);
        m.box({x, 0, -r}, {t, r, t}, steel);
        m.box({x, 0, r}, {t, r, t}, steel);
    }
    model_t model{"allvany" + std::to_string(k), {}};
    model.add_root(container({"m"}));
    model.add_mesh("m", m);
    model.add_material({"allvany", "allvany.bmp", "", 0});
    return model;
}

// The rubble: a heap of blocks hanging from its origin (the ruin puts the origin five units per footprint cell
// above the ground), highest in the middle. The ruin adds it at 0.08 / 1024 and stretches it by the footprint in
// cells, so 325 units of geometry span half a footprint cell wide and a little more than its height.
model_t cfx_rubble() {
    mesh_t m;
    const uint16_t stone = m.material("torm");
    random_t rnd(55);
    for (int i = 0; i < 24; ++i) {
        const float y = float(rnd.unit()) * 1.6f - 0.8f, z = float(rnd.unit()) * 1.6f - 0.8f;
        const float size = 0.08f + float(rnd.unit()) * 0.12f;
        const float rise = (1.0f - (y * y + z * z) / 1.3f) * 0.25f;
        m.box({0.25f - rise + size * 0.6f, y, z}, {size * 0.6f, size, size * 0.8f}, stone);
    }
    m.scale(325);
    model_t model{"torm_e", {}};
    model.add_root(container({"m"}));
    model.add_mesh("m", m);
    model.add_material({"torm", "torm.bmp", "", 0});
    return model;
}

} // namespace

std::vector<file_t> colony_effect_files() {
    std::vector<file_t> files;
    for (int k = 1; k <= 10; ++k) add(files, "vector/colony/", cfx_scaffold(k));
    add(files, "vector/colony/", cfx_rubble());
    files.push_back({texture_path("textures/colony/", "allvany.bmp"),
                     canvas_plating(cfx_rgba(190, 150, 60), cfx_rgba(90, 70, 30), 4, 61, 20)});
    files.push_back({texture_path("textures/colony/", "torm.bmp"),
                     canvas_plating(cfx_rgba(110, 105, 95), cfx_rgba(50, 45, 40), 8, 62, 30)});
    return files;
}

bool write_colony_effects(output_t& out) {
    return write_files(out, colony_effect_files());
}

} // namespace datagen
