// Wrapped 8-bit text rendering over SDL_ttf's public glyph functions; see ttf_wrapped.h.
//
// Debian's SDL2_ttf (2.20) already counts the font's outline and its synthetic bold in every glyph's metrics
// and in the ascent, so no outline or bold overhang is added on top of them here, and a line is as high as the
// font library draws one (its height plus the outline on both sides).
#include "kxlib/SDL_ttf/ttf_wrapped.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int max_lines = 128;

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The next character of UTF-8 text; a malformed sequence gives U+FFFD and moves on by one byte.
uint32_t next_utf8(const char*& p, const char* end) {
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    const size_t left = size_t(end - p);
    const unsigned char c = s[0];
    int length = 0;
    uint32_t ch = 0, min = 0;
    if (c < 0x80) {
        ++p;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        length = 2, ch = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, ch = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, ch = c & 0x07, min = 0x10000;
    }
    if (length == 0 || size_t(length) > left) {
        ++p;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            ++p;
            return 0xFFFD;
        }
        ch = (ch << 6) | (s[i] & 0x3F);
    }
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        ++p;
        return 0xFFFD;
    }
    p += length;
    return ch;
}

bool is_byte_order_mark(uint32_t ch) { return ch == 0xFEFF || ch == 0xFFFE; }

bool is_delimiter(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The height of one line as the font library draws it.
int line_height(TTF_Font* font) { return TTF_FontHeight(font) + 2 * TTF_GetFontOutline(font); }

struct glyph_t {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    int index = 0;
    // The inked part of the glyph as the font library draws it: bx, by from the pen position and the line top.
    std::vector<uint8_t> pixels;
    int width = 0, rows = 0, bx = 0, by = 0;
};

// The glyphs of one rendering, each loaded once.
class glyph_cache {
public:
    explicit glyph_cache(TTF_Font* font) : font_(font) {}

    const glyph_t* get(uint32_t ch) {
        auto it = glyphs_.find(ch);
        if (it != glyphs_.end()) return &it->second;
        glyph_t g;
        if (TTF_GlyphMetrics32(font_, ch, &g.minx, &g.maxx, &g.miny, &g.maxy, &g.advance) != 0) return nullptr;
        g.index = TTF_GlyphIsProvided32(font_, ch);
        if (!load_bitmap(ch, g)) return nullptr;
        return &glyphs_.emplace(ch, std::move(g)).first->second;
    }

private:
    bool load_bitmap(uint32_t ch, glyph_t& g) {
        const SDL_Color white = {255, 255, 255, 255}, black = {0, 0, 0, 255};
        // The shaded form is 8 bits a pixel, each byte the coverage; its pen starts right of a negative min x.
        SDL_Surface* s = TTF_RenderGlyph32_Shaded(font_, ch, white, black);
        if (!s) {
            // A glyph without pixels (a blank) gives no surface in some versions.
            return g.maxx <= g.minx || g.maxy <= g.miny;
        }
        const int xstart = g.minx < 0 ? -g.minx : 0;
        int left = s->w, right = -1, top = s->h, bottom = -1;
        const auto* p = static_cast<const uint8_t*>(s->pixels);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (p[y * s->pitch + x]) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (right >= 0) {
            g.width = right - left + 1;
            g.rows = bottom - top + 1;
            g.bx = left - xstart;
            g.by = top;
            g.pixels.resize(size_t(g.width) * size_t(g.rows));
            for (int y = 0; y < g.rows; ++y)
                std::copy_n(p + (top + y) * s->pitch + left, g.width, g.pixels.begin() + y * g.width);
        }
        SDL_FreeSurface(s);
        return true;
    }

    TTF_Font* font_;
    std::unordered_map<uint32_t, glyph_t> glyphs_;
};

struct line_t {
    size_t start;
    size_t end;
    int width;
};

// Merges coverage into the destination byte.
inline void merge(uint8_t& d, int c) { d = uint8_t(d + (255 - d) * c / 255); }

struct canvas_t {
    SDL_Surface* surface;
    int left, right, top, bottom; // drawn extent; right <= left when nothing was drawn

    uint8_t* row(int y) { return static_cast<uint8_t*>(surface->pixels) + y * surface->pitch; }
    void extend(int x0, int y0, int x1, int y1) {
        if (x1 <= x0 || y1 <= y0) return;
        if (right <= left) {
            left = x0, right = x1, top = y0, bottom = y1;
            return;
        }
        left = std::min(left, x0), right = std::max(right, x1);
        top = std::min(top, y0), bottom = std::max(bottom, y1);
    }
};

// The glyph's inked pixels with their top-left at (gx, gy). Every row is clipped on all four sides: a glyph
// reaching past the left or right edge would otherwise wrap into the neighbouring row or leave the buffer.
void draw_plain(canvas_t& canvas, const glyph_t& g, int gx, int gy) {
    const int w = canvas.surface->w, h = canvas.surface->h;
    const int x0 = std::max(0, gx), x1 = std::min(w, gx + g.width);
    const int y0 = std::max(0, gy), y1 = std::min(h, gy + g.rows);
    for (int y = y0; y < y1; ++y) {
        uint8_t* d = canvas.row(y);
        const uint8_t* s = g.pixels.data() + size_t(y - gy) * size_t(g.width);
        for (int x = x0; x < x1; ++x)
            if (s[x - gx]) merge(d[x], s[x - gx]);
    }
    canvas.extend(x0, y0, x1, y1);
}

// The glyph rotated about its centre, scaled and offset; each covered pixel samples the bitmap back.
void draw_transformed(canvas_t& canvas, const glyph_t& g, int gx, int gy, const ttf_glyph_transform_t& t) {
    if (t.scalex == 0.0f || t.scaley == 0.0f || g.pixels.empty()) return;
    const float hw = g.width / 2.0f, hh = g.rows / 2.0f;
    const float cx = gx + hw + t.x, cy = gy + hh + t.y;
    const float c = std::cos(t.angle), s = std::sin(t.angle);
    float minx = 1e30f, maxx = -1e30f, miny = 1e30f, maxy = -1e30f;
    for (int corner = 0; corner < 4; ++corner) {
        const float u = ((corner & 1) ? hw : -hw) * t.scalex;
        const float v = ((corner & 2) ? hh : -hh) * t.scaley;
        const float x = cx + u * c - v * s, y = cy + u * s + v * c;
        minx = std::min(minx, x), maxx = std::max(maxx, x);
        miny = std::min(miny, y), maxy = std::max(maxy, y);
    }
    const int w = canvas.surface->w, h = canvas.surface->h;
    // Clamped as floats first: a huge scale must not overflow the conversion to int.
    const int x0 = int(std::clamp(std::floor(minx), 0.0f, float(w)));
    const int x1 = int(std::clamp(std::ceil(maxx) + 1.0f, 0.0f, float(w)));
    const int y0 = int(std::clamp(std::floor(miny), 0.0f, float(h)));
    const int y1 = int(std::clamp(std::ceil(maxy) + 1.0f, 0.0f, float(h)));
    const ttf_glyph_bitmap_t bitmap = {g.pixels.data(), g.width, g.width, g.rows};
    for (int y = y0; y < y1; ++y) {
        uint8_t* d = canvas.row(y);
        for (int x = x0; x < x1; ++x) {
            const float qx = x - cx, qy = y - cy;
            const float u = (qx * c + qy * s) / t.scalex + hw;
            const float v = (-qx * s + qy * c) / t.scaley + hh;
            const int coverage = getpixel(bitmap, true, u, v);
            if (coverage) {
                merge(d[x], coverage);
                canvas.extend(x, y, x + 1, y + 1);
            }
        }
    }
}

bool is_identity(const ttf_glyph_transform_t& t) {
    return t.angle == 0.0f && t.x == 0.0f && t.y == 0.0f && t.scalex == 1.0f && t.scaley == 1.0f;
}

int measure(TTF_Font* font, const char* text, size_t length, int spacing, int outlineOverride, int* w) {
    int h = 0;
    return TTF_SizeUTF8_2(font, text, length, w, &h, spacing, outlineOverride);
}

} // namespace

int TTF_SizeUTF8_2(TTF_Font* font, const char* text, size_t length, int* w, int* h, int spacing,
                   int outlineOverride) {
    if (!TTF_WasInit()) {
        SDL_SetError("Library not initialized");
        return -1;
    }
    if (!font || !text) {
        SDL_SetError("Passed a NULL pointer");
        return -1;
    }
    // The font's own outline is in the glyph metrics already; an override counts only its difference.
    const int outline_extra = outlineOverride ? 2 * (outlineOverride - TTF_GetFontOutline(font)) : 0;
    const bool kerning = TTF_GetFontKerning(font) != 0;

    int x = 0, minx = 0, maxx = 0, miny = 0, maxy = 0;
    uint32_t previous = 0;
    int previous_index = 0;
    const char* p = text;
    const char* end = text + length;
    while (p < end) {
        const uint32_t ch = next_utf8(p, end);
        if (is_byte_order_mark(ch)) continue;
        int gminx, gmaxx, gminy, gmaxy, advance;
        if (TTF_GlyphMetrics32(font, ch, &gminx, &gmaxx, &gminy, &gmaxy, &advance) != 0) {
            SDL_SetError("Couldn't find glyph");
            return -1;
        }
        const int index = TTF_GlyphIsProvided32(font, ch);
        if (kerning && previous_index && index) x += TTF_GetFontKerningSizeGlyphs32(font, previous, ch);
        advance += spacing;
        minx = std::min(minx, x + gminx);
        maxx = std::max(maxx, x + std::max(advance, gmaxx));
        x += advance;
        miny = std::min(miny, gminy);
        maxy = std::max(maxy, gmaxy);
        previous = ch;
        previous_index = index;
    }
    if (w) *w = maxx - minx + outline_extra - (maxx != minx ? spacing : 0);
    if (h) *h = std::max(TTF_FontAscent(font) - miny + outline_extra, line_height(font));
    return 0;
}

int TTF_Truncate_Line(char** start, char** end, int width, int* w, int* h, TTF_Font* font, int spacing,
                      int outlineOverride) {
    if (!start || !end || !*start || !*end) {
        SDL_SetError("Passed a NULL pointer");
        return -1;
    }
    char* low = *start;
    char* high = *end;
    bool too_wide = false;
    int lw = 0, lh = 0;
    // Bisection over character starts only: a cut inside a multi-byte character would leave a broken glyph.
    for (;;) {
        char* middle = low + (high - low) / 2;
        while (middle > low && is_continuation(*middle)) --middle;
        if (middle == low) {
            middle = low + 1;
            while (middle < high && is_continuation(*middle)) ++middle;
            if (middle >= high) break;
        }
        int mw = 0, mh = 0;
        if (TTF_SizeUTF8_2(font, *start, size_t(middle - *start), &mw, &mh, spacing, outlineOverride) < 0) return -1;
        if (mw > width) {
            high = middle;
            too_wide = true;
        } else {
            low = middle;
            lw = mw, lh = mh;
            too_wide = false;
        }
    }
    if (too_wide || low == *start) {
        if (TTF_SizeUTF8_2(font, *start, size_t(low - *start), &lw, &lh, spacing, outlineOverride) < 0) return -1;
    }
    *end = low;
    if (w) *w = lw;
    if (h) *h = lh;
    return 0;
}

int getpixel(const ttf_glyph_bitmap_t& glyph, bool bilinear, float x, float y) {
    const float ffx = std::floor(x), ffy = std::floor(y);
    if (!(ffx >= 0.0f && ffy >= 0.0f && ffx < float(glyph.width) && ffy < float(glyph.rows))) return 0;
    const int fx = int(ffx), fy = int(ffy);
    auto at = [&](int px, int py) -> int {
        if (px >= glyph.width || py >= glyph.rows) return 0;
        return glyph.pixels[py * glyph.pitch + px];
    };
    if (!bilinear) return at(fx, fy);
    const float a = x - ffx, b = y - ffy;
    const int sum = at(fx, fy) * int((1 - a) * (1 - b) * 256) + at(fx + 1, fy) * int(a * (1 - b) * 256) +
                    at(fx, fy + 1) * int((1 - a) * b * 256) + at(fx + 1, fy + 1) * int(a * b * 256);
    return (sum / 256) & 0xFF;
}

SDL_Surface* TTF_RenderUTF8_8Bit_Wrapped(TTF_Font* font, const char* text, int width, int height, int align,
                                         int valign, int lineHeight, int outlineOverride, int spacing, int lineGap,
                                         const ttf_glyph_transform_t* transforms, int transformCount,
                                         ttf_bounds_t* bounds) {
    if (!TTF_WasInit()) {
        SDL_SetError("Library not initialized");
        return nullptr;
    }
    if (!font || !text) {
        SDL_SetError("Passed a NULL pointer");
        return nullptr;
    }
    if (!*text) return nullptr;
    // The callers never pass an empty box; there is nothing to draw into.
    if (width <= 0 || height <= 0) return nullptr;

    const int line_limit = (align & TTF_WRAPPED_MULTILINE) ? max_lines : 1;
    const bool justify = (align & TTF_WRAPPED_JUSTIFY) != 0;
    const int halign = align & ~(TTF_WRAPPED_MULTILINE | TTF_WRAPPED_JUSTIFY);

    const size_t length = std::char_traits<char>::length(text);
    int text_w = 0, text_h = 0;
    if (TTF_SizeUTF8_2(font, text, length, &text_w, &text_h, spacing, outlineOverride) < 0 || text_w == 0) {
        SDL_SetError("Text has zero width");
        return nullptr;
    }
    // A pitch below one row (a negative row height or gap) would divide by zero or draw lines upwards.
    const int pitch = std::max(1, (lineHeight ? lineHeight : text_h) + lineGap);

    std::string copy;
    try {
        copy.assign(text, length);
    } catch (const std::bad_alloc&) {
        SDL_SetError("Out of memory");
        return nullptr;
    }
    char* const base = copy.data();
    char* const text_end = base + length;

    std::vector<line_t> lines;
    char* start = base;
    while (int(lines.size()) < line_limit && start < text_end) {
        // The line candidate ends after the first CR (and a LF right after it), else after the first LF.
        char* next = text_end;
        if (char* cr = static_cast<char*>(std::memchr(start, '\r', size_t(text_end - start)))) {
            next = cr + 1;
            if (next < text_end && *next == '\n') ++next;
        } else if (char* lf = static_cast<char*>(std::memchr(start, '\n', size_t(text_end - start)))) {
            next = lf + 1;
        }
        char* cut = next;
        int line_w = 0;
        for (;;) {
            while (cut > start && is_delimiter(cut[-1])) --cut;
            if (cut == start) {
                if (!is_delimiter(*start)) {
                    // One word wider than the box: its longest prefix that fits; the rest of it is dropped.
                    cut = next;
                    while (cut > start && is_delimiter(cut[-1])) --cut;
                    if (TTF_Truncate_Line(&start, &cut, width, &line_w, nullptr, font, spacing, outlineOverride) < 0)
                        cut = start, line_w = 0;
                }
                break;
            }
            int w = 0;
            if (measure(font, start, size_t(cut - start), spacing, outlineOverride, &w) < 0) {
                cut = start, line_w = 0;
                break;
            }
            if (w <= width) {
                line_w = w;
                break;
            }
            if (line_limit == 1) {
                if (TTF_Truncate_Line(&start, &cut, width, &line_w, nullptr, font, spacing, outlineOverride) < 0)
                    cut = start, line_w = 0;
                break;
            }
            char* word = cut;
            while (word > start && !is_delimiter(word[-1])) --word;
            if (word > start) next = word;
            cut = word;
        }
        lines.push_back({size_t(start - base), size_t(cut - base), line_w});
        start = next;
    }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, 0);

    const int fit = height / pitch;
    int first = 0;
    int count = int(lines.size());
    if (count > fit) {
        if (valign == TTF_WRAPPED_MIDDLE) first = (count - fit) / 2;
        if (valign == TTF_WRAPPED_BOTTOM) first = count - fit;
        count = fit;
    }
    int voffset = 0;
    if (valign == TTF_WRAPPED_MIDDLE) voffset = (height - count * pitch) / 2;
    if (valign == TTF_WRAPPED_BOTTOM) voffset = height - count * pitch;

    glyph_cache glyphs(font);
    canvas_t canvas = {surface, 0, 0, 0, 0};
    const bool kerning = TTF_GetFontKerning(font) != 0;
    const ttf_glyph_transform_t identity = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    if (!transforms) transformCount = 0;

    for (int i = 0; i < count; ++i) {
        const line_t& line = lines[size_t(first + i)];
        const char* p = base + line.start;
        const char* end = base + line.end;

        // Justified lines share the free width among their blanks, carrying the fraction in 1/256 pixels.
        int share = 0;
        if (justify && i != count - 1 && line.width < width) {
            const int blanks = int(std::count(p, end, ' '));
            if (blanks > 0) share = (width - line.width) * 256 / blanks;
        }
        int carried = 0;
        int hoffset = 0;
        if (halign == TTF_WRAPPED_CENTRE) hoffset = (width - line.width) / 2;
        if (halign == TTF_WRAPPED_RIGHT) hoffset = width - line.width;
        const int row = i * pitch + voffset;

        int x = 0;
        int taken = 0;
        bool first_glyph = true;
        uint32_t previous = 0;
        int previous_index = 0;
        const ttf_glyph_transform_t* transform = &identity;
        while (p < end) {
            const char blank = *p;
            const uint32_t ch = next_utf8(p, end);
            if (is_byte_order_mark(ch)) continue;
            if (taken < transformCount) transform = &transforms[taken++];
            if (share && blank == ' ') {
                carried += share;
                x += carried / 256;
                carried %= 256;
            }
            const glyph_t* g = glyphs.get(ch);
            if (!g) {
                SDL_FreeSurface(surface);
                SDL_SetError("Couldn't find glyph");
                return nullptr;
            }
            if (kerning && previous_index && g->index) x += TTF_GetFontKerningSizeGlyphs32(font, previous, ch);
            if (first_glyph && g->minx < 0) x -= g->minx;
            first_glyph = false;

            const int gx = x + g->bx + hoffset;
            const int gy = row + g->by;
            if (!g->pixels.empty()) {
                if (is_identity(*transform))
                    draw_plain(canvas, *g, gx, gy);
                else
                    draw_transformed(canvas, *g, gx, gy, *transform);
            }
            x += g->advance + spacing;
            previous = ch;
            previous_index = g->index;
        }
    }

    if (bounds) {
        if (canvas.right > canvas.left)
            *bounds = {canvas.left, canvas.right, canvas.top, canvas.bottom};
        else
            *bounds = {0, 0, 0, 0};
    }
    return surface;
}
