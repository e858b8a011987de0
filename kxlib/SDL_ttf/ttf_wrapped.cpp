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
#include <memory>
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
    bool measured = false, loaded = false; // metrics asked for / bitmap asked for
    bool known = false, drawable = false;  // the answers: metrics found / bitmap rendered (or blank)
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    int index = 0;
    // The inked part of the glyph as the font library draws it: bx, by from the pen position and the line top.
    std::vector<uint8_t> pixels;
    int width = 0, rows = 0, bx = 0, by = 0;
};

// What a font's glyphs look like depends on: a closed font's address can come back for another font, and a
// font's size and style can change, so the cache of a font is kept only while all of these stay the same.
struct font_state_t {
    int style = 0, outline = 0, hinting = 0, sdf = 0, height = 0, ascent = 0, descent = 0;
    long faces = 0;
    std::string family, face_style;

    static font_state_t of(TTF_Font* font) {
        font_state_t s;
        s.style = TTF_GetFontStyle(font);
        s.outline = TTF_GetFontOutline(font);
        s.hinting = TTF_GetFontHinting(font);
        s.sdf = TTF_GetFontSDF(font);
        s.height = TTF_FontHeight(font);
        s.ascent = TTF_FontAscent(font);
        s.descent = TTF_FontDescent(font);
        s.faces = TTF_FontFaces(font);
        if (const char* f = TTF_FontFaceFamilyName(font)) s.family = f;
        if (const char* f = TTF_FontFaceStyleName(font)) s.face_style = f;
        return s;
    }
    bool operator==(const font_state_t& o) const {
        return style == o.style && outline == o.outline && hinting == o.hinting && sdf == o.sdf &&
               height == o.height && ascent == o.ascent && descent == o.descent && faces == o.faces &&
               family == o.family && face_style == o.face_style;
    }
};

// The glyphs of one font, each measured and rendered once; kept from call to call while the font's state
// holds, so repeated texts cost no glyph rendering.
class glyph_cache {
public:
    explicit glyph_cache(TTF_Font* font) : font_(font) {}

    TTF_Font* font() const { return font_; }
    font_state_t state;
    uint64_t last_use = 0;

    // The glyph with its metrics; null when the font has none for it.
    const glyph_t* metrics(uint32_t ch) {
        glyph_t& g = slot(ch);
        if (!g.measured) {
            g.measured = true;
            g.known = TTF_GlyphMetrics32(font_, ch, &g.minx, &g.maxx, &g.miny, &g.maxy, &g.advance) == 0;
            if (g.known) g.index = TTF_GlyphIsProvided32(font_, ch);
        }
        return g.known ? &g : nullptr;
    }
    // The glyph with its metrics and bitmap; null when either is missing.
    const glyph_t* get(uint32_t ch) {
        glyph_t* g = const_cast<glyph_t*>(metrics(ch));
        if (!g) return nullptr;
        if (!g->loaded) {
            g->loaded = true;
            g->drawable = load_bitmap(ch, *g);
        }
        return g->drawable ? g : nullptr;
    }
    // The kerning between two glyphs the font has.
    int kerning(uint32_t previous, uint32_t ch) {
        const uint64_t pair = uint64_t(previous) << 32 | ch;
        auto it = kerning_.find(pair);
        if (it != kerning_.end()) return it->second;
        if (kerning_.size() >= max_pairs) kerning_.clear();
        const int k = TTF_GetFontKerningSizeGlyphs32(font_, previous, ch);
        kerning_.emplace(pair, k);
        return k;
    }

private:
    // Glyphs beyond this many are dropped all at once: a text of rare characters must not grow without end.
    static constexpr size_t max_glyphs = 2048;
    static constexpr size_t max_pairs = 16384;

    glyph_t& slot(uint32_t ch) {
        if (ch < 128) return ascii_[ch];
        auto it = glyphs_.find(ch);
        if (it != glyphs_.end()) return it->second;
        if (glyphs_.size() >= max_glyphs) glyphs_.clear();
        return glyphs_[ch];
    }

    bool load_bitmap(uint32_t ch, glyph_t& g) {
        const SDL_Color white = {255, 255, 255, 255}, black = {0, 0, 0, 255};
        // The shaded form is 8 bits a pixel, each byte the coverage; its pen starts right of a negative min x.
        // The font library draws an underlined font's line under every glyph; underlining only adds to the
        // measured height, so the glyph is drawn without it.
        const int style = TTF_GetFontStyle(font_);
        if (style & TTF_STYLE_UNDERLINE) TTF_SetFontStyle(font_, style & ~TTF_STYLE_UNDERLINE);
        SDL_Surface* s = TTF_RenderGlyph32_Shaded(font_, ch, white, black);
        if (style & TTF_STYLE_UNDERLINE) TTF_SetFontStyle(font_, style);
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
    glyph_t ascii_[128];
    std::unordered_map<uint32_t, glyph_t> glyphs_;
    std::unordered_map<uint64_t, int> kerning_;
};

// The glyph caches of the fonts this thread rendered with lately. Per thread: the font library lets threads
// use different fonts at once, and a cache needs no lock.
class font_caches {
public:
    glyph_cache& of(TTF_Font* font) {
        ++clock_;
        glyph_cache* found = nullptr;
        for (auto& c : caches_)
            if (c->font() == font) found = c.get();
        if (found) {
            font_state_t now = font_state_t::of(font);
            if (!(now == found->state)) {
                *found = glyph_cache(font);
                found->state = std::move(now);
            }
        } else {
            if (caches_.size() >= max_fonts) {
                auto oldest = std::min_element(caches_.begin(), caches_.end(),
                                               [](const auto& a, const auto& b) { return a->last_use < b->last_use; });
                caches_.erase(oldest);
            }
            caches_.push_back(std::make_unique<glyph_cache>(font));
            found = caches_.back().get();
            found->state = font_state_t::of(font);
        }
        found->last_use = clock_;
        return *found;
    }

private:
    static constexpr size_t max_fonts = 16;
    std::vector<std::unique_ptr<glyph_cache>> caches_;
    uint64_t clock_ = 0;
};

glyph_cache& glyphs_of(TTF_Font* font) {
    static thread_local font_caches caches;
    return caches.of(font);
}

// The extent of a text as it is measured, character by character: after each character, width() is the
// width of the text so far.
struct extent_t {
    int x = 0, minx = 0, maxx = 0, miny = 0, maxy = 0;
    uint32_t previous = 0;
    int previous_index = 0;

    void add(glyph_cache& glyphs, const glyph_t& g, uint32_t ch, int spacing, bool kerning) {
        if (kerning && previous_index && g.index) x += glyphs.kerning(previous, ch);
        const int advance = g.advance + spacing;
        minx = std::min(minx, x + g.minx);
        maxx = std::max(maxx, x + std::max(advance, g.maxx));
        x += advance;
        miny = std::min(miny, g.miny);
        maxy = std::max(maxy, g.maxy);
        previous = ch;
        previous_index = g.index;
    }
    int width(int spacing, int outline_extra) const {
        return maxx - minx + outline_extra - (maxx != minx ? spacing : 0);
    }
    // No longer text can fit where this one does not: the extent only grows once anything is measured.
    bool wider_for_good(int spacing, int outline_extra, int limit) const {
        return maxx != minx && width(spacing, outline_extra) > limit;
    }
};

// The extra width an outline override adds: the font's own outline is in the glyph metrics already.
int outline_extra(TTF_Font* font, int outlineOverride) {
    return outlineOverride ? 2 * (outlineOverride - TTF_GetFontOutline(font)) : 0;
}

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

struct break_t {
    char* cut;  // the line is [start, cut)
    char* next; // where the next line starts
    int width;  // the line's measured width
};

// The longest run of whole words from start that fits in width, within the paragraph [start, end): the
// words are measured once, left to right, and measuring stops where no longer run can fit. A first word
// wider than the box is cut to its longest prefix that fits and the rest of it is dropped; blanks at the
// start of a paragraph whose first word does not fit make an empty line of their own.
break_t break_words(glyph_cache& glyphs, char* start, char* end, int width, int spacing, int outlineOverride,
                    bool kerning) {
    TTF_Font* font = glyphs.font();
    char* stop = end;
    while (stop > start && is_delimiter(stop[-1])) --stop;
    const int extra = outline_extra(font, outlineOverride);
    extent_t extent;
    char* best = nullptr;
    int best_w = 0;
    const char* p = start;
    while (p < stop) {
        const uint32_t ch = next_utf8(p, stop);
        if (!is_byte_order_mark(ch)) {
            const glyph_t* g = glyphs.metrics(ch);
            if (!g) return {start, end, 0};
            extent.add(glyphs, *g, ch, spacing, kerning);
        }
        if (!is_delimiter(p[-1]) && (p == stop || is_delimiter(*p))) {
            const int w = extent.width(spacing, extra);
            if (w <= width) best = const_cast<char*>(p), best_w = w;
        }
        if (extent.wider_for_good(spacing, extra, width)) break;
    }
    auto skip_blanks = [stop](char* q) {
        while (q < stop && is_delimiter(*q)) ++q;
        return q;
    };
    if (best) return {best, best == stop ? end : skip_blanks(best), best_w};

    char* word = skip_blanks(start);
    if (word == stop) return {start, end, 0};
    if (word > start) return {start, word, 0};
    char* word_end = word;
    while (word_end < stop && !is_delimiter(*word_end)) ++word_end;
    char* following = skip_blanks(word_end);
    break_t line = {word_end, following < stop ? following : end, 0};
    if (TTF_Truncate_Line(&start, &line.cut, width, &line.width, nullptr, font, spacing, outlineOverride) < 0)
        line.cut = start, line.width = 0;
    return line;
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
    glyph_cache& glyphs = glyphs_of(font);
    const bool kerning = TTF_GetFontKerning(font) != 0;
    extent_t extent;
    const char* p = text;
    const char* end = text + length;
    while (p < end) {
        const uint32_t ch = next_utf8(p, end);
        if (is_byte_order_mark(ch)) continue;
        const glyph_t* g = glyphs.metrics(ch);
        if (!g) {
            SDL_SetError("Couldn't find glyph");
            return -1;
        }
        extent.add(glyphs, *g, ch, spacing, kerning);
    }
    const int extra = outline_extra(font, outlineOverride);
    if (w) *w = extent.width(spacing, extra);
    if (h) *h = std::max(TTF_FontAscent(font) - extent.miny + extra, line_height(font));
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

    glyph_cache& glyphs = glyphs_of(font);
    const bool kerning = TTF_GetFontKerning(font) != 0;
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
        if (line_limit == 1) {
            // One line: the text before the first break, cut to the box when it is wider.
            while (cut > start && is_delimiter(cut[-1])) --cut;
            if (cut > start &&
                (TTF_SizeUTF8_2(font, start, size_t(cut - start), &line_w, nullptr, spacing, outlineOverride) < 0 ||
                 (line_w > width && TTF_Truncate_Line(&start, &cut, width, &line_w, nullptr, font, spacing,
                                                      outlineOverride) < 0)))
                cut = start, line_w = 0;
        } else {
            const break_t line = break_words(glyphs, start, next, width, spacing, outlineOverride, kerning);
            cut = line.cut, next = line.next, line_w = line.width;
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

    canvas_t canvas = {surface, 0, 0, 0, 0};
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
            if (kerning && previous_index && g->index) x += glyphs.kerning(previous, ch);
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
