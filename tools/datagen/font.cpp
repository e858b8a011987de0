// The font picture of the legacy text (picture slot 84, "CHARSET.BMP"): the four bitmap fonts' glyph cells on one
// 256 x 256 picture, each glyph rendered from DejaVu Sans Bold through SDL2_ttf at a large size and boxed down into
// its cell. White glyphs whose colour and alpha are both the coverage, for the text's additive blending.
#include "tools/datagen/datagen.h"

#include "sources_base/draw2d/grafika.h"
#include "tools/writers/pvr_writer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace datagen {

namespace {

constexpr const char* font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int picture_side = 256;
// Glyphs are rendered at this line height and averaged down into their cells.
constexpr int render_line_height = 96;

// The character a cell shows: its Latin-1 byte, except the cells only a Hungarian locale reaches (they hold the
// double-acute letters), the byte 0x7C where it has no character of its own, the Windows code page's two
// ligatures at 0x8C and 0x9C, and the five interface symbols at the bytes 1 to 5.
uint32_t cell_character(int cell) {
    for (const bitmap_font_cell_change& change : bitmap_font_hungarian_cells) {
        if (change.cell != cell || change.byte == 0x7C) continue;
        switch (change.byte) {
        case 0xD5: return 0x150; // O double acute
        case 0xF5: return 0x151; // o double acute
        case 0xDB: return 0x170; // U double acute
        case 0xFB: return 0x171; // u double acute
        }
    }
    const uint8_t byte = bitmap_font_glyph_order[cell];
    switch (byte) {
    case 0x01: return 0x25B2; // up
    case 0x02: return 0x25BC; // down
    case 0x03: return 0x25C0; // left
    case 0x04: return 0x25B6; // right
    case 0x05: return 0x25CF; // dot
    case 0x8C: return 0x152;
    case 0x9C: return 0x153;
    case 0x20: return 0;
    }
    return byte;
}

struct font_closer {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
struct surface_freer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// The glyph's coverage boxed into a w x h cell: the font's whole line (ascent to descent) fills the height, the
// advance keeps its proportion, centred, and is narrowed only when it would not fit.
void draw_glyph(TTF_Font* font, uint32_t character, int w, int h, uint8_t* picture, int left, int top) {
    if (character == 0) return;
    std::unique_ptr<SDL_Surface, surface_freer> rendered(
        TTF_RenderGlyph32_Blended(font, character, SDL_Color{255, 255, 255, 255}));
    if (!rendered) return;
    std::unique_ptr<SDL_Surface, surface_freer> glyph(
        SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!glyph || glyph->w <= 0 || glyph->h <= 0) return;
    const double scale = double(h) / double(glyph->h);
    const double scale_x = std::min(scale, double(w) / double(glyph->w));
    const double drawn_w = glyph->w * scale_x;
    const double offset_x = (w - drawn_w) / 2.0;
    const auto* pixels = static_cast<const uint8_t*>(glyph->pixels);
    for (int y = 0; y < h; ++y) {
        const int sy0 = int(std::floor(y / scale)), sy1 = std::min(glyph->h, int(std::ceil((y + 1) / scale)));
        for (int x = 0; x < w; ++x) {
            const double gx0 = (x - offset_x) / scale_x, gx1 = (x + 1 - offset_x) / scale_x;
            const int sx0 = std::max(0, int(std::floor(gx0))), sx1 = std::min(glyph->w, int(std::ceil(gx1)));
            uint32_t sum = 0, count = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx, ++count)
                    sum += pixels[size_t(sy) * size_t(glyph->pitch) + size_t(sx) * 4 + 3];
            if (count == 0) continue;
            // Small cells lose most of a stroke to averaging: the coverage is lifted so strokes stay visible.
            const double coverage = std::min(1.0, std::sqrt(double(sum) / (255.0 * count)) * 1.15);
            const uint8_t value = uint8_t(std::lround(coverage * 255.0));
            uint8_t* out = picture + (size_t(top + y) * picture_side + size_t(left + x)) * 4;
            out[0] = out[1] = out[2] = out[3] = value;
        }
    }
}

} // namespace

namespace {

std::string bitmap_font_picture() {
    // Counted: a caller that has SDL2_ttf running keeps it.
    if (TTF_Init() != 0) {
        SDL_Log("datagen: SDL2_ttf did not start: %s", TTF_GetError());
        return {};
    }
    std::string result;
    {
        // The point size that gives the wanted line height: DejaVu's line is about 1.164 of its point size.
        std::unique_ptr<TTF_Font, font_closer> font(TTF_OpenFont(font_file, int(render_line_height / 1.164)));
        if (!font) {
            SDL_Log("datagen: cannot open %s: %s", font_file, TTF_GetError());
        } else {
            TTF_SetFontHinting(font.get(), TTF_HINTING_NONE);
            std::string picture(size_t(picture_side) * picture_side * 4, '\0');
            auto* pixels = reinterpret_cast<uint8_t*>(picture.data());
            for (int f = 1; f <= 4; ++f)
                for (int cell = 0; cell < bitmap_font_cells; ++cell) {
                    const int left = (cell % CharYDarab[f]) * CharXTolas[f];
                    const int top = (cell / CharYDarab[f]) * CharYTolas[f] + CharXKezdet[f];
                    draw_glyph(font.get(), cell_character(cell), CharXMeret[f], CharYMeret[f], pixels, left, top);
                }
            writers::pvr_file_t file;
            file.pixel_format = writers::pvr_format_rgba8888;
            file.width = file.height = picture_side;
            file.data = std::move(picture);
            result = writers::write_pvr(file);
        }
    }
    TTF_Quit();
    return result;
}

} // namespace

bool write_bitmap_font(output_t& out) {
    const std::string picture = bitmap_font_picture();
    return !picture.empty() && out.write("dataraw/screen/charset_bmp.pvr", picture);
}

} // namespace datagen
