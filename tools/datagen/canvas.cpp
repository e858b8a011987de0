// The generator's pictures: see the header.
#include "tools/datagen/canvas.h"

#include "tools/datagen/datagen.h"

#include "tools/writers/pvr_writer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

// Pictures are drawn into a buffer of RGBA bytes, row by row from the top, and handed out as a PVR
// texture. Apart from set, drawing ends in blend, which clips to the picture and composites over
// what is there, so later calls cover earlier ones. Rectangles reach it through gradient, polygons
// and strokes through shape with an inside test, and labels with their glyphs' alpha as coverage.
// Colours are packed with red in the top byte and alpha in the lowest.
constexpr const char* label_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The labels' font at a pixel height, lightly hinted (TTF_Init done); null when it is missing.
TTF_Font* open_label_font(int pixel_height) {
    // DejaVu's line is about 1.164 of its point size.
    TTF_Font* font = TTF_OpenFont(label_font, std::max(1, int(std::lround(pixel_height / 1.164))));
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return font;
}

uint8_t channel(uint32_t colour, int shift) { return uint8_t(colour >> shift); }

// Each byte is interpolated on its own, alpha included; t must stay within 0 to 1, or a result
// could spill into the neighbouring byte. Halfway from 0 to 255 gives 127.5, rounded to 128.
uint32_t mix(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= uint32_t(std::lround(channel(a, shift) + (channel(b, shift) - channel(a, shift)) * t)) << shift;
    return out;
}

} // namespace

canvas_t::canvas_t(int width, int height)
    : width_(width), height_(height), rgba_(size_t(width) * size_t(height) * 4, 0) {}

uint32_t canvas_t::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = &rgba_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void canvas_t::set(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &rgba_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    // The shifts 24, 16, 8, 0 store red, green, blue, alpha in that order on any machine, as pvr()
    // hands the buffer over unchanged.
    for (int i = 0; i < 4; ++i) p[i] = channel(colour, 24 - 8 * i);
}

// Source-over with colours not premultiplied by alpha: half-transparent white (alpha 128) over
// opaque black gives grey 128, still opaque. Over an empty pixel the colour is kept as it is and
// only its alpha is scaled by the coverage.
void canvas_t::blend(int x, int y, uint32_t colour, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &rgba_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    const float a = channel(colour, 0) / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    const float under = p[3] / 255.0f;
    const float out = a + under * (1.0f - a);
    // Nothing above and nothing below: the division by out would be by zero.
    if (out <= 0.0f) return;
    for (int i = 0; i < 3; ++i) {
        const float c = channel(colour, 24 - 8 * i);
        p[i] = uint8_t(std::lround((c * a + p[i] * under * (1.0f - a)) / out));
    }
    p[3] = uint8_t(std::lround(out * 255.0f));
}

void canvas_t::fill(int x, int y, int w, int h, uint32_t colour) { gradient(x, y, w, h, colour, colour); }

void canvas_t::gradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom) {
    for (int j = 0; j < h; ++j) {
        // Dividing by h - 1 makes the last row exactly the bottom colour (h = 3 gives 0, 0.5, 1);
        // a single row takes the top colour.
        const uint32_t c = h > 1 ? mix(top, bottom, float(j) / float(h - 1)) : top;
        for (int i = 0; i < w; ++i) blend(x + i, y + j, c);
    }
}

void canvas_t::frame(int x, int y, int w, int h, uint32_t colour, int thickness) {
    fill(x, y, w, thickness, colour);
    fill(x, y + h - thickness, w, thickness, colour);
    // The sides leave out the rows of the top and bottom bars, so a translucent colour is not
    // blended twice in the corners.
    fill(x, y + thickness, thickness, h - 2 * thickness, colour);
    fill(x + w - thickness, y + thickness, thickness, h - 2 * thickness, colour);
}

void canvas_t::bevel(int x, int y, int w, int h, uint32_t top, uint32_t bottom) {
    gradient(x, y, w, h, top, bottom);
    // The edges are translucent, so they must follow the gradient they lighten and darken.
    fill(x, y, w, 1, 0xFFFFFF60);
    fill(x, y + 1, 1, h - 1, 0xFFFFFF40);
    fill(x, y + h - 1, w, 1, 0x00000080);
    fill(x + w - 1, y, 1, h - 1, 0x00000060);
}

void canvas_t::disc(float cx, float cy, float radius, uint32_t colour) {
    for (int y = int(std::floor(cy - radius - 1)); y <= int(std::ceil(cy + radius + 1)); ++y)
        for (int x = int(std::floor(cx - radius - 1)); x <= int(std::ceil(cx + radius + 1)); ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage falls from 1 at radius - 0.5 to 0 at radius + 0.5: with radius 5, a pixel
            // centre 5 away gets half. Further in, the value exceeds 1 and blend clamps it.
            if (d < radius + 0.5f) blend(x, y, colour, radius + 0.5f - d);
        }
}

void canvas_t::shape(int x0, int y0, int x1, int y1, const std::function<bool(float, float)>& inside,
                     uint32_t colour) {
    constexpr int samples = 4;
    for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) {
            int hits = 0;
            // Samples lie at 1/8, 3/8, 5/8 and 7/8 of the pixel each way; 8 hits of 16 blend at
            // half coverage.
            for (int j = 0; j < samples; ++j)
                for (int i = 0; i < samples; ++i)
                    hits += inside(float(x) + (float(i) + 0.5f) / samples, float(y) + (float(j) + 0.5f) / samples);
            if (hits) blend(x, y, colour, float(hits) / float(samples * samples));
        }
}

void canvas_t::polygon(const std::vector<point_t>& corners, uint32_t colour) {
    if (corners.size() < 3) return;
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const point_t& p : corners) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    const auto inside = [&corners](float x, float y) {
        bool in = false;
        // j trails i and starts at the last corner, so the outline closes without repeating the
        // first.
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const point_t &a = corners[i], &b = corners[j];
            // An edge counts only if its ends lie on different sides of y, so a corner shared by
            // two edges is not counted twice and a level edge never divides by zero. Each crossing
            // to the right of the point flips the result.
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
        }
        return in;
    };
    shape(int(std::floor(left)), int(std::floor(top)), int(std::ceil(right)), int(std::ceil(bottom)), inside, colour);
}

void canvas_t::stroke(point_t from, point_t to, float width, uint32_t colour) {
    const float half = width / 2, dx = to.x - from.x, dy = to.y - from.y, length2 = dx * dx + dy * dy;
    const auto inside = [&](float x, float y) {
        float t = length2 > 0 ? ((x - from.x) * dx + (y - from.y) * dy) / length2 : 0;
        // Clamping to the segment's ends makes the round caps; a stroke of no length becomes a
        // disc.
        t = std::clamp(t, 0.0f, 1.0f);
        const float ex = x - (from.x + t * dx), ey = y - (from.y + t * dy);
        return ex * ex + ey * ey <= half * half;
    };
    shape(int(std::floor(std::min(from.x, to.x) - half)), int(std::floor(std::min(from.y, to.y) - half)),
          int(std::ceil(std::max(from.x, to.x) + half)), int(std::ceil(std::max(from.y, to.y) + half)), inside, colour);
}

bool canvas_t::label(int x, int y, int w, int h, const std::string& utf8, int pixel_height, uint32_t colour) {
    if (utf8.empty()) return true;
    if (TTF_Init() != 0) return false;
    bool drawn = false;
    if (TTF_Font* font = open_label_font(pixel_height)) {
        if (SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255})) {
            if (SDL_Surface* text = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0)) {
                // Text wider than the rectangle starts left of it: 60 pixels in 40 start at x - 10
                // and lose 10 on each side.
                const int left = x + (w - text->w) / 2, top = y + (h - text->h) / 2;
                const auto* pixels = static_cast<const uint8_t*>(text->pixels);
                for (int j = 0; j < text->h; ++j)
                    for (int i = 0; i < text->w; ++i) {
                        const int px = left + i, py = top + j;
                        // blend clips only to the picture, so the rectangle's bounds are kept
                        // here.
                        if (px < x || py < y || px >= x + w || py >= y + h) continue;
                        // The text is rendered white and only its alpha is used, byte 3 of an
                        // ARGB8888 pixel on a little-endian machine; rows are pitch bytes apart,
                        // which may exceed the width.
                        const uint8_t coverage = pixels[size_t(j) * size_t(text->pitch) + size_t(i) * 4 + 3];
                        if (coverage) blend(px, py, colour, coverage / 255.0f);
                    }
                drawn = true;
                SDL_FreeSurface(text);
            }
            SDL_FreeSurface(rendered);
        }
        TTF_CloseFont(font);
    }
    TTF_Quit();
    return drawn;
}

bool canvas_t::fitted_label(int x, int y, int w, int h, const std::string& utf8, int pixel_height, uint32_t colour) {
    if (utf8.empty()) return true;
    if (TTF_Init() != 0) return false;
    int height = pixel_height;
    // Height 6 is the floor and is not measured: a text still too wide there is cut by label.
    for (; height > 6; --height) {
        TTF_Font* font = open_label_font(height);
        if (!font) break;
        int width = 0, ignored = 0;
        const bool measured = TTF_SizeUTF8(font, utf8.c_str(), &width, &ignored) == 0;
        TTF_CloseFont(font);
        if (!measured || width <= w) break;
    }
    TTF_Quit();
    return label(x, y, w, h, utf8, height, colour);
}

std::string canvas_t::pvr() const {
    writers::pvr_file_t file;
    file.pixel_format = writers::pvr_format_rgba8888;
    file.width = uint32_t(width_);
    file.height = uint32_t(height_);
    file.data = std::string(reinterpret_cast<const char*>(rgba_.data()), rgba_.size());
    return writers::write_pvr(file);
}

std::string canvas_plating(uint32_t base, uint32_t line, int cells, uint64_t seed, int shade) {
    canvas_t c(64, 64);
    random_t random(seed);
    c.fill(0, 0, 64, 64, base);
    // cells must be 1 to 64. If it does not divide 64, a cut-off cell ends each row: 5 cells give
    // a step of 12 and a sixth start at 60.
    const int step = 64 / cells;
    for (int y = 0; y < 64; y += step)
        for (int x = 0; x < 64; x += step) {
            // One shift per cell, shared by the three colour channels, makes a cell lighter or
            // darker as a whole; the clamp keeps a channel from wrapping.
            const int d = int(random.below(uint32_t(2 * shade))) - shade;
            const auto ch = [&](int shift) { return uint32_t(std::clamp(int((base >> shift) & 0xFF) + d, 0, 255)); };
            c.fill(x + 1, y + 1, step - 2, step - 2, ch(24) << 24 | ch(16) << 16 | ch(8) << 8 | 255u);
        }
    for (int k = 0; k < 64; k += step) {
        c.fill(k, 0, 1, 64, line);
        c.fill(0, k, 64, 1, line);
    }
    return c.pvr();
}

} // namespace datagen
