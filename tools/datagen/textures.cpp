// The data generator's textures: tiling value noise summed into plasma, colour ramps and radial and linear
// gradients, written as PVR files. See assets3d.h.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"
#include "tools/writers/pvr_writer.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace datagen {
namespace {

struct rgba_t {
    float r, g, b, a = 1;
};

rgba_t mix(const rgba_t& x, const rgba_t& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// A colour ramp: stops at rising positions 0..1.
struct ramp_t {
    std::vector<std::pair<float, rgba_t>> stops;
    rgba_t operator()(float t) const {
        if (t <= stops.front().first) return stops.front().second;
        for (size_t i = 1; i < stops.size(); ++i)
            if (t <= stops[i].first) {
                const float span = stops[i].first - stops[i - 1].first;
                return mix(stops[i - 1].second, stops[i].second, span > 0 ? (t - stops[i - 1].first) / span : 1);
            }
        return stops.back().second;
    }
};

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float lattice(int x, int y, int period, uint32_t seed) {
    const auto wrap = [period](int v) { return uint32_t(((v % period) + period) % period); };
    return float(hash(wrap(x), wrap(y), seed) & 0xFFFF) / 65535.0f;
}

// Smooth value noise of the given cells per side at (u, v) in 0..1, tiling at the texture's edges.
float value_noise(float u, float v, int cells, uint32_t seed) {
    const float x = u * float(cells), y = v * float(cells);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = lattice(x0, y0, cells, seed), b = lattice(x0 + 1, y0, cells, seed);
    const float c = lattice(x0, y0 + 1, cells, seed), d = lattice(x0 + 1, y0 + 1, cells, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Octaves of value noise, each twice as fine and half as strong: a plasma in 0..1 that tiles.
float plasma(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0, amplitude = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o, cells *= 2, amplitude *= 0.5f) {
        sum += value_noise(u, v, cells, seed + uint32_t(o)) * amplitude;
        total += amplitude;
    }
    return sum / total;
}

// An image whose texel at (u, v) (texel centres, 0..1) is the function's colour.
image_t paint(int width, int height, bool alpha, const std::function<rgba_t(float, float)>& colour) {
    image_t image{width, height, alpha, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    uint8_t* p = image.rgba.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const rgba_t c = colour((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height));
            for (float channel : {c.r, c.g, c.b, alpha ? c.a : 1.0f})
                *p++ = uint8_t(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
        }
    return image;
}

float distance_from_centre(float u, float v) { return std::hypot(u - 0.5f, v - 0.5f) * 2; }

// --- Planets ---------------------------------------------------------------------------------------------------

// The eight planet types: a ramp over the plasma's height, with bands of latitude for the gas giant and polar
// caps where the type has them.
struct planet_look_t {
    ramp_t ramp;
    int cells;
    float bands; // strength of latitude bands (gas giants)
    float caps;  // latitude beyond which ice lies (1: none)
};

const std::vector<planet_look_t>& planet_looks() {
    static const std::vector<planet_look_t> looks = {
        // 1: a world of seas and land
        {{{{0.0f, {0.02f, 0.08f, 0.30f}}, {0.48f, {0.05f, 0.25f, 0.60f}}, {0.52f, {0.75f, 0.70f, 0.45f}},
           {0.60f, {0.15f, 0.50f, 0.15f}}, {0.78f, {0.35f, 0.30f, 0.20f}}, {1.0f, {0.95f, 0.95f, 0.95f}}}},
         4, 0, 0.82f},
        // 2: desert
        {{{{0.0f, {0.45f, 0.25f, 0.10f}}, {0.5f, {0.80f, 0.55f, 0.25f}}, {1.0f, {0.95f, 0.85f, 0.60f}}}}, 6, 0, 1},
        // 3: ice
        {{{{0.0f, {0.55f, 0.70f, 0.85f}}, {0.6f, {0.85f, 0.92f, 0.98f}}, {1.0f, {1.0f, 1.0f, 1.0f}}}}, 5, 0, 1},
        // 4: volcanic
        {{{{0.0f, {1.0f, 0.55f, 0.05f}}, {0.35f, {0.70f, 0.10f, 0.02f}}, {0.45f, {0.15f, 0.08f, 0.06f}},
           {1.0f, {0.05f, 0.04f, 0.04f}}}},
         5, 0, 1},
        // 5: gas giant
        {{{{0.0f, {0.55f, 0.40f, 0.30f}}, {0.4f, {0.85f, 0.70f, 0.50f}}, {0.7f, {0.95f, 0.90f, 0.80f}},
           {1.0f, {0.60f, 0.35f, 0.20f}}}},
         3, 1, 1},
        // 6: barren rock
        {{{{0.0f, {0.20f, 0.20f, 0.22f}}, {0.6f, {0.50f, 0.48f, 0.45f}}, {1.0f, {0.75f, 0.73f, 0.70f}}}}, 8, 0, 1},
        // 7: jungle
        {{{{0.0f, {0.05f, 0.20f, 0.05f}}, {0.5f, {0.15f, 0.45f, 0.10f}}, {0.8f, {0.40f, 0.60f, 0.20f}},
           {1.0f, {0.55f, 0.50f, 0.30f}}}},
         5, 0, 0.9f},
        // 8: ocean
        {{{{0.0f, {0.00f, 0.05f, 0.20f}}, {0.7f, {0.05f, 0.30f, 0.55f}}, {0.85f, {0.20f, 0.55f, 0.65f}},
           {1.0f, {0.85f, 0.85f, 0.75f}}}},
         4, 0, 0.85f},
    };
    return looks;
}

image_t planet_surface(int type) {
    const planet_look_t& look = planet_looks()[size_t(type - 1)];
    const uint32_t seed = 100 + uint32_t(type);
    return paint(256, 128, false, [&](float u, float v) {
        float h = plasma(u, v, look.cells, 5, seed);
        if (look.bands > 0) h = 0.5f + 0.5f * std::sin(v * 28 + plasma(u, v, 2, 3, seed + 7) * 6) * 0.7f + (h - 0.5f) * 0.6f;
        rgba_t c = look.ramp(h);
        const float latitude = std::fabs(v - 0.5f) * 2;
        if (latitude + (h - 0.5f) * 0.2f > look.caps) c = mix(c, {0.95f, 0.97f, 1.0f}, 0.9f);
        return c;
    });
}

// The star glow colours of the eight planet types.
const rgba_t glow_colours[8] = {{1.0f, 0.95f, 0.70f}, {1.0f, 0.70f, 0.35f}, {0.75f, 0.85f, 1.0f}, {1.0f, 0.40f, 0.25f},
                                {1.0f, 0.90f, 0.55f}, {0.90f, 0.90f, 0.90f}, {0.70f, 1.0f, 0.60f}, {0.55f, 0.75f, 1.0f}};

image_t glow(const rgba_t& colour, float core) {
    return paint(64, 64, true, [&](float u, float v) {
        const float d = distance_from_centre(u, v);
        const float a = std::clamp(std::exp(-d * d * 6) * (1 - d) + (d < core ? 1 - d / core : 0), 0.0f, 1.0f);
        return rgba_t{colour.r + (1 - colour.r) * (d < core ? 1 - d / core : 0), colour.g, colour.b, a};
    });
}

// A soft cloud puff: plasma inside a round fade that reaches nothing at the circle's rim, so the square's edges
// and corners are clear; peak is the densest alpha.
image_t puff(int size, int cells, uint32_t seed, float peak = 1.0f) {
    return paint(size, size, true, [&](float u, float v) {
        const float fade = std::max(0.0f, 1 - distance_from_centre(u, v));
        const float n = plasma(u, v, cells, 4, seed);
        return rgba_t{1, 1, 1, std::clamp(fade * fade * (0.4f + n), 0.0f, 1.0f) * peak};
    });
}

image_t ring(int size, float radius, float width, const rgba_t& colour) {
    return paint(size, size, true, [&](float u, float v) {
        const float off = (distance_from_centre(u, v) - radius) / width;
        return rgba_t{colour.r, colour.g, colour.b, std::exp(-off * off)};
    });
}

// The picture's colour weighted by its alpha: what an additive draw, which ignores alpha, should add.
image_t premultiplied(image_t image) {
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        for (size_t k = 0; k < 3; ++k) image.rgba[i + k] = uint8_t((image.rgba[i + k] * image.rgba[i + 3] + 127) / 255);
    return image;
}

// The galaxy's sky: a dim nebula of two plasmas and a scatter of stars.
image_t sky() {
    const ramp_t nebula{{{0.0f, {0.0f, 0.0f, 0.02f}}, {0.55f, {0.02f, 0.02f, 0.08f}}, {0.75f, {0.20f, 0.08f, 0.25f}},
                         {1.0f, {0.35f, 0.25f, 0.45f}}}};
    return paint(512, 256, false, [&](float u, float v) {
        rgba_t c = nebula(plasma(u, v, 4, 6, 7));
        c = mix(c, {0.05f, 0.15f, 0.25f}, std::max(0.0f, plasma(u, v, 3, 5, 9) - 0.55f) * 1.5f);
        const uint32_t star = hash(uint32_t(u * 512), uint32_t(v * 256), 11);
        if ((star & 0x1FF) < 3) {
            const float b = 0.5f + float((star >> 9) & 0xFF) / 510.0f;
            c = {b, b, std::min(1.0f, b + 0.1f)};
        }
        return c;
    });
}

// Hull plating of a race: panels of slightly different shades with dark seams.
image_t plating(const rgba_t& base, uint32_t seed) {
    return paint(128, 128, false, [&](float u, float v) {
        const int px = int(u * 8), py = int(v * 8);
        const float shade = 0.8f + 0.25f * float(hash(uint32_t(px), uint32_t(py), seed) & 0xFF) / 255.0f;
        const float fx = u * 8 - float(px), fy = v * 8 - float(py);
        const bool seam = fx < 0.05f || fy < 0.05f;
        const float grain = 0.9f + 0.2f * plasma(u, v, 16, 2, seed + 1);
        const float k = (seam ? 0.45f : shade) * grain;
        return rgba_t{base.r * k, base.g * k, base.b * k};
    });
}

const rgba_t race_colours[8] = {{0.55f, 0.60f, 0.70f}, {0.70f, 0.45f, 0.30f}, {0.45f, 0.65f, 0.45f}, {0.65f, 0.55f, 0.75f},
                                {0.75f, 0.70f, 0.45f}, {0.40f, 0.55f, 0.75f}, {0.70f, 0.40f, 0.45f}, {0.60f, 0.60f, 0.60f}};

image_t vertical_gradient(int w, int h, const rgba_t& top, const rgba_t& bottom, bool alpha) {
    return paint(w, h, alpha, [&](float, float v) { return mix(top, bottom, v); });
}

void add(std::vector<file_t>& out, const std::string& folder, const std::string& name, const image_t& image) {
    out.push_back({texture_path(folder, name), texture_file(image)});
}

} // namespace

std::string texture_path(const std::string& folder, const std::string& name) {
    std::string path = folder + name;
    for (char& c : path) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c == '\\') c = '/';
        if (c == '.') c = '_';
    }
    return "dataraw/" + path + ".pvr";
}

std::string texture_file(const image_t& image) {
    writers::pvr_file_t f;
    f.pixel_format = image.alpha ? writers::pvr_format_rgba8888 : writers::pvr_format_rgb565;
    f.width = uint32_t(image.width);
    f.height = uint32_t(image.height);
    if (image.alpha) {
        f.data.assign(image.rgba.begin(), image.rgba.end());
        return writers::write_pvr(f);
    }
    // 16 bits a texel, red in the top five; an ordered dither keeps the gradients from banding.
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    f.data.reserve(size_t(image.width) * size_t(image.height) * 2);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            const int d = bayer[y & 3][x & 3];
            const auto reduce = [d](int v, int shift) { return std::min(255, v + d * (1 << shift) / 16) >> shift; };
            const int texel = reduce(p[0], 3) << 11 | reduce(p[1], 2) << 5 | reduce(p[2], 3);
            f.data += char(texel & 0xFF);
            f.data += char(texel >> 8);
        }
    return writers::write_pvr(f);
}

std::vector<file_t> texture_files() {
    std::vector<file_t> out = landing_zone_files();
    const std::string starmap = "textures/starmap/", spacewar = "textures/spacewar/";
    for (int type = 1; type <= 8; ++type) {
        const image_t surface = planet_surface(type);
        add(out, starmap, "bolygo" + std::to_string(type) + ".bmp", surface);
        add(out, "textures/info/", "bolygo" + std::to_string(type) + ".bmp", surface);
        // The star glows are particles, added to the screen like the puffs below.
        add(out, starmap, "n" + std::to_string(type) + ".bmp", premultiplied(glow(glow_colours[type - 1], 0.12f)));
    }
    const image_t felho = paint(256, 128, true, [](float u, float v) {
        const float n = plasma(u, v, 6, 5, 31);
        return rgba_t{1, 1, 1, std::clamp((n - 0.45f) * 3, 0.0f, 0.9f)};
    });
    add(out, starmap, "felho.bmp", felho);
    add(out, starmap, "egbolt.bmp", sky());
    add(out, starmap, "kod.bmp", paint(256, 128, true, [](float u, float v) {
            const float n = plasma(u, v, 3, 5, 41);
            return rgba_t{0.35f, 0.45f, 0.9f, std::clamp((n - 0.5f) * 1.2f, 0.0f, 0.35f)};
        }));
    // The map's particles are added to the screen, alpha unused: each of their pictures is premultiplied, else
    // it shows as a coloured square.
    add(out, starmap, "radar.bmp", premultiplied(ring(64, 0.85f, 0.045f, {0.3f, 1.0f, 0.4f})));
    add(out, starmap, "radarg.bmp", vertical_gradient(32, 32, {0.2f, 0.9f, 0.3f, 0.4f}, {0.1f, 0.5f, 0.2f, 0.2f}, true));
    add(out, starmap, "select.bmp", premultiplied(ring(32, 0.7f, 0.1f, {1, 1, 1})));
    add(out, starmap, "wormhole.bmp", premultiplied(paint(64, 64, true, [](float u, float v) {
            const float d = distance_from_centre(u, v), angle = std::atan2(v - 0.5f, u - 0.5f);
            const float swirl = 0.5f + 0.5f * std::sin(angle * 3 + d * 12);
            return rgba_t{0.6f + 0.4f * swirl, 0.4f, 1.0f, std::clamp((1 - d * 1.05f) * (0.3f + 0.7f * swirl), 0.0f, 1.0f)};
        })));
    // The galaxy map adds its cloud and fog puffs to the screen (alpha unused): premultiplied, and faint enough
    // that the stars, planets, fleets and names stay readable through a pile of them.
    add(out, starmap, "felho2.bmp", premultiplied(puff(64, 3, 51, 0.45f)));
    add(out, starmap, "felho3.bmp", premultiplied(puff(128, 5, 53, 0.3f)));
    add(out, starmap, "bermuda.bmp", paint(64, 64, true, [](float u, float v) {
            return rgba_t{1, 1, 1, std::clamp(1 - std::fabs(u - v) * 1.5f, 0.0f, 1.0f) * (0.5f + 0.5f * plasma(u, v, 4, 3, 57))};
        }));
    // The arrow: a shaft fading at its sides, a head filled between its two edges (tip at the bottom middle).
    add(out, starmap, "nyilszar.bmp", paint(32, 32, true, [](float u, float) {
            const float edge = 1 - std::fabs(u - 0.5f) * 2;
            return rgba_t{1, 1, 1, std::clamp(edge * 2.5f, 0.0f, 1.0f)};
        }));
    add(out, starmap, "nyilhegy.bmp", paint(32, 32, true, [](float u, float v) {
            const float half_width = 0.5f * (1 - v);
            const float inside = half_width - std::fabs(u - 0.5f);
            return rgba_t{1, 1, 1, std::clamp(inside * 12, 0.0f, 1.0f)};
        }));
    add(out, starmap, "gyart_gr.bmp", vertical_gradient(64, 64, {0.30f, 0.45f, 0.65f}, {0.05f, 0.10f, 0.20f}, false));
    add(out, starmap, "gyart_gr_2.bmp", vertical_gradient(64, 64, {0.65f, 0.55f, 0.25f}, {0.20f, 0.12f, 0.05f}, false));
    add(out, starmap, "gyart_gr_3.bmp", vertical_gradient(64, 64, {0.55f, 0.25f, 0.25f}, {0.15f, 0.05f, 0.05f}, false));
    add(out, starmap, "panel.bmp", plating({0.35f, 0.42f, 0.52f}, 61));
    for (file_t& f : control_bar_textures()) out.push_back(std::move(f));
    // The faders' rounded corner and the laser's glow are the pictures step's.
    add(out, "textures/design/screen/", "dt.bmp", paint(64, 64, false, [](float u, float v) {
            const float n = 0.85f + 0.15f * plasma(u, v, 8, 3, 67);
            return rgba_t{n, n, n};
        }));
    // Stations, ships, projectiles and effects of the space battle, the meteors of both scenes.
    const image_t station = plating({0.6f, 0.6f, 0.65f}, 71);
    add(out, "textures/talalmanyok/", "urbazis.bmp", station);
    add(out, spacewar, "urbazis.bmp", station);
    for (int race = 1; race <= 8; ++race)
        add(out, spacewar, "hull" + std::to_string(race) + ".bmp", plating(race_colours[race - 1], 80 + uint32_t(race)));
    for (int race = 1; race <= 4; ++race)
        add(out, "textures/talalmanyok/", "hull" + std::to_string(race) + ".bmp", plating(race_colours[race - 1], 80 + uint32_t(race)));
    // The ground units: a neutral plate, and per chassis the painted plate of each empire 0 to 10.
    add(out, "textures/colony/", "tank.bmp", plating({0.5f, 0.5f, 0.45f}, 111));
    // The landing's transporter frame, in a craft's ochre apart from the units' plates.
    add(out, "textures/colony/", "hordozo.bmp", plating({0.75f, 0.6f, 0.25f}, 112));
    const char* chassis[5] = {"kerekes", "kozep", "lebeg", "lanc", "aknarak"};
    for (int c = 0; c < 5; ++c)
        for (int e = 0; e <= 10; ++e) {
            const rgba_t colour = race_colours[(e + 7) % 8];
            add(out, "textures/colony/", "tankok/" + std::string(chassis[c]) + std::to_string(e) + ".bmp",
                paint(32, 32, false, [&](float u, float v) {
                    const float k = (0.75f + 0.25f * plasma(u, v, 4, 2, 120 + uint32_t(c * 11 + e))) * (v < 0.15f ? 0.6f : 1.0f);
                    return rgba_t{colour.r * k, colour.g * k, colour.b * k};
                }));
        }
    // The ground battle on the colony view: particle sprites (drawn additively: black is nothing), the 25-frame
    // explosion on a 5 x 5 grid, the chassis shadows (darkening: white darkens most), the selection squares, target
    // marks and building plates, the scorch decals and the lens flares.
    const std::string colony = "textures/colony/";
    add(out, colony, "star.bmp", glow({1.0f, 0.9f, 0.6f}, 0.15f));
    add(out, colony, "rcloud.bmp", paint(64, 64, true, [](float u, float v) {
            const float d = distance_from_centre(u, v);
            const float k = std::clamp((1 - d) * (0.5f + plasma(u, v, 4, 3, 131)), 0.0f, 1.0f);
            return rgba_t{k, k, k, k};
        }));
    add(out, colony, "flare.bmp", glow({1.0f, 1.0f, 0.9f}, 0.25f));
    add(out, colony, "robbanas.bmp", paint(320, 320, true, [](float u, float v) {
            const int frame = int(v * 5) * 5 + int(u * 5);
            const float t = float(frame) / 24, d = distance_from_centre(u * 5 - float(int(u * 5)), v * 5 - float(int(v * 5)));
            const float edge = 0.35f + 0.6f * t;
            const float heat = std::clamp((edge - d) / edge, 0.0f, 1.0f) * (1 - t * 0.8f) *
                               (0.6f + 0.4f * plasma(u, v, 20, 2, 137));
            return rgba_t{heat, heat * heat * 0.8f, heat * heat * heat * 0.4f, heat};
        }));
    const char* shadows[5] = {"kerekes.bmp", "kozepes.bmp", "lebego.bmp", "mega.bmp", "aknarako.bmp"};
    for (int c = 0; c < 5; ++c)
        add(out, colony, shadows[c], paint(32, 32, false, [c](float u, float v) {
                const float hx = c == 2 ? 0.42f : 0.3f + 0.03f * float(c), hy = c == 2 ? 0.42f : 0.42f;
                const float ex = std::max(0.0f, std::fabs(u - 0.5f) - hx), ey = std::max(0.0f, std::fabs(v - 0.5f) - hy);
                const float k = std::clamp(0.6f - std::hypot(ex, ey) * 12, 0.0f, 0.6f);
                return rgba_t{k, k, k};
            }));
    const auto square = [](const rgba_t& colour, float width) {
        return paint(64, 64, true, [colour, width](float u, float v) {
            const float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
            const bool corner = std::min(u, 1 - u) < 0.3f && std::min(v, 1 - v) < 0.3f;
            return rgba_t{colour.r, colour.g, colour.b, e < width && corner ? 1.0f : 0.0f};
        });
    };
    add(out, colony, "friend.bmp", square({0.3f, 1.0f, 0.3f}, 0.08f));
    add(out, colony, "enemy.bmp", square({1.0f, 0.3f, 0.25f}, 0.08f));
    add(out, colony, "nyilak.bmp", paint(64, 64, true, [](float u, float v) {
            // Four arrows pointing at the centre.
            const float x = std::fabs(u - 0.5f), y = std::fabs(v - 0.5f);
            const float along = std::max(x, y), across = std::min(x, y);
            const bool arrow = along > 0.3f && along < 0.48f && across < (0.48f - along) * 0.8f;
            return rgba_t{1.0f, 0.25f, 0.2f, arrow ? 1.0f : 0.0f};
        }));
    add(out, colony, "epuletkij.bmp", square({1.0f, 0.45f, 0.2f}, 0.05f));
    add(out, colony, "hazalap.bmp", paint(64, 64, true, [](float u, float v) {
            const float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
            return rgba_t{1, 1, 1, e < 0.06f ? 1.0f : 0.35f};
        }));
    for (const char* scorch : {"epuletkosz.bmp", "tankkosz.bmp"})
        add(out, colony, scorch, paint(64, 64, true, [](float u, float v) {
                const float d = distance_from_centre(u, v) * (0.85f + 0.3f * plasma(u, v, 6, 3, 139));
                return rgba_t{0.05f, 0.04f, 0.03f, std::clamp(1 - d, 0.0f, 1.0f) * 0.8f};
            }));
    // The lens flare adds its pictures to the screen (one and one), so their colour is weighted by their alpha.
    add(out, colony, "lens/flare.bmp", premultiplied(glow({1.0f, 0.95f, 0.8f}, 0.3f)));
    for (int i = 1; i <= 7; ++i)
        add(out, colony, "lens/sec" + std::to_string(i) + ".bmp",
            premultiplied(ring(64, 0.3f + 0.06f * float(i % 4), 0.15f, glow_colours[i % 8])));
    const image_t rock = paint(128, 128, false, [](float u, float v) {
        const float n = plasma(u, v, 6, 5, 91);
        return ramp_t{{{0.0f, {0.12f, 0.10f, 0.09f}}, {1.0f, {0.55f, 0.50f, 0.45f}}}}(n);
    });
    add(out, spacewar, "meteor.bmp", rock);
    add(out, "textures/main/", "meteor.bmp", rock);
    add(out, spacewar, "lov.bmp", glow({1.0f, 0.8f, 0.4f}, 0.3f));
    add(out, spacewar, "flare.bmp", glow({0.6f, 0.8f, 1.0f}, 0.2f));
    // A lambda captures the colour, not a structured binding: clang before 16 cannot capture those.
    for (const auto& bolt : {std::pair{"villam.bmp", rgba_t{0.5f, 0.7f, 1.0f}}, {"villam2.bmp", {0.5f, 1.0f, 0.5f}}}) {
        const rgba_t colour = bolt.second;
        add(out, spacewar, bolt.first, paint(64, 16, true, [&](float u, float v) {
                const float off = (v - 0.5f) * 4 + (plasma(u, 0.5f, 8, 2, 97) - 0.5f) * 2;
                return rgba_t{colour.r, colour.g, colour.b, std::exp(-off * off * 3)};
            }));
    }
    // The main menu's sprites and clouds, loading pictures, ring and label plate.
    const std::string main = "textures/main/";
    // The galaxies' and clouds' particles are blended additively: their colour fades to black with the alpha.
    add(out, main, "n2.bmp", paint(64, 64, true, [](float u, float v) {
            const float d = distance_from_centre(u, v);
            const float a = std::clamp(std::exp(-d * d * 14) * (1 - d), 0.0f, 1.0f);
            return rgba_t{0.8f * a, 0.85f * a, a, a};
        }));
    add(out, main, "felho2.bmp", premultiplied(puff(64, 3, 51)));
    add(out, main, "texcsor.bmp", paint(128, 128, true, [](float u, float v) {
            const float d = distance_from_centre(u, v), angle = std::atan2(v - 0.5f, u - 0.5f);
            const float arms = 0.5f + 0.5f * std::sin(3 * angle - d * 12);
            const float a = std::clamp((1 - d) * (0.2f + 0.5f * arms) + std::exp(-d * d * 60), 0.0f, 1.0f);
            return rgba_t{0.7f * a, 0.75f * a, a, a}; // additive: the colour fades with the alpha
        }));
    for (int race = 1; race <= 3; ++race)
        add(out, main, "load" + std::to_string(race) + ".bmp", paint(256, 256, false, [race](float u, float v) {
                const float n = plasma(u, v, 4, 5, 200 + uint32_t(race));
                return mix(race_colours[race - 1], rgba_t{0.02f, 0.02f, 0.05f}, std::clamp(v * 0.8f + n * 0.4f, 0.0f, 1.0f));
            }));
    add(out, main, "korgyuru.bmp", vertical_gradient(64, 16, {0.6f, 0.8f, 1.0f}, {0.2f, 0.3f, 0.6f}, false));
    add(out, main, "cimke.bmp", vertical_gradient(128, 32, {0.15f, 0.2f, 0.3f, 0.8f}, {0.05f, 0.08f, 0.12f, 0.8f}, true));
    // The menu's galaxy model lies over the whole scene's centre: a dim, mostly clear spiral.
    add(out, main, "galaxy.bmp", paint(256, 256, true, [](float u, float v) {
            const float d = distance_from_centre(u, v), angle = std::atan2(v - 0.5f, u - 0.5f);
            const float arms = 0.5f + 0.5f * std::sin(2 * angle - d * 9);
            const float a = std::clamp((1 - 2 * d) * arms * (0.5f + 0.5f * plasma(u, v, 8, 3, 98)), 0.0f, 1.0f);
            return rgba_t{0.35f, 0.3f, 0.45f, 0.6f * a};
        }));
    // The space battle: the marker bars, the five effect sprites (three animated in 5 x 5 frames), the formation
    // icon, the cloud shell, the ships' plates, the hit ring and the weapon buttons.
    add(out, spacewar, "szar.bmp", vertical_gradient(32, 16, {1, 1, 1}, {0.7f, 0.7f, 0.7f}, false));
    const auto animated = [](const rgba_t& hot, const rgba_t& cool, uint32_t seed) {
        return paint(320, 320, true, [=](float u, float v) {
            const int frame = int(v * 5) * 5 + int(u * 5);
            const float t = float(frame) / 24;
            const float cu = u * 5 - std::floor(u * 5), cv = v * 5 - std::floor(v * 5);
            const float d = distance_from_centre(cu, cv) / (0.4f + 0.6f * t);
            const float n = plasma(cu, cv, 4, 3, seed + uint32_t(frame));
            const float a = std::clamp((1 - d) * (1.2f - t) * (0.5f + n), 0.0f, 1.0f);
            return rgba_t{mix(hot, cool, t).r, mix(hot, cool, t).g, mix(hot, cool, t).b, a};
        });
    };
    add(out, spacewar, "animated.bmp", animated({1.0f, 0.9f, 0.5f}, {0.8f, 0.2f, 0.05f}, 301));
    add(out, spacewar, "anim2.bmp", animated({0.7f, 0.9f, 1.0f}, {0.2f, 0.3f, 0.9f}, 331));
    add(out, spacewar, "smoke.bmp", animated({0.5f, 0.5f, 0.5f}, {0.2f, 0.2f, 0.2f}, 361));
    add(out, spacewar, "star.bmp", glow({1.0f, 1.0f, 1.0f}, 0.15f));
    add(out, spacewar, "texcsor.bmp", glow({0.9f, 0.9f, 1.0f}, 0.3f));
    add(out, spacewar, "final2x.bmp", ring(64, 0.6f, 0.15f, {0.4f, 1.0f, 0.5f}));
    add(out, spacewar, "felho.bmp", felho);
    add(out, spacewar, "lap.bmp", ring(64, 0.8f, 0.1f, {0.4f, 0.8f, 1.0f}));
    add(out, spacewar, "karika.bmp", ring(64, 0.7f, 0.2f, {0.5f, 0.8f, 1.0f}));
    add(out, spacewar, "ora.bmp", ring(64, 0.85f, 0.08f, {1.0f, 0.9f, 0.3f}));
    add(out, spacewar, "no.bmp", paint(64, 64, true, [](float u, float v) {
            const float d = std::min(std::fabs(u - v), std::fabs(u + v - 1));
            return rgba_t{1.0f, 0.2f, 0.1f, d < 0.08f ? 0.9f : 0.0f};
        }));
    add(out, spacewar, "ikon.bmp", vertical_gradient(64, 64, {0.3f, 0.5f, 0.8f, 0.9f}, {0.1f, 0.2f, 0.4f, 0.9f}, true));
    add(out, "textures/main/", "galaxy_1.bmp", paint(256, 256, true, [](float u, float v) {
            const float d = distance_from_centre(u, v), angle = std::atan2(v - 0.5f, u - 0.5f);
            const float arms = 0.5f + 0.5f * std::sin(2 * angle - d * 9);
            const float a = std::clamp((1 - d) * (0.25f + 0.75f * arms) * (0.6f + 0.4f * plasma(u, v, 8, 3, 99)) + std::exp(-d * d * 40), 0.0f, 1.0f);
            return rgba_t{(0.8f + 0.2f * (1 - d)) * a, 0.75f * a, 0.9f * a, a}; // additive, as above
        }));
    return out;
}

bool write_files(output_t& out, const std::vector<file_t>& files) {
    bool ok = true;
    for (const file_t& f : files) ok = out.write(f.path, f.bytes) && ok;
    return ok;
}

bool write_textures(output_t& out) { return write_files(out, texture_files()); }

} // namespace datagen
