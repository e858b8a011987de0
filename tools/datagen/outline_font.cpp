// The text entities' font ("fonts/qtv_sans.ttf", named by the text key FONT_DEFAULT and by "general.json"): a
// TrueType font of our own whose glyphs are the pixels of DejaVu Sans rendered at 32 pixels through SDL2_ttf,
// each run of lit pixels an outlined rectangle. It covers printable ASCII and Latin-1, the letters the legacy
// texts and the lobby's names use. The tables are the fewest FreeType needs: cmap, glyf, head, hhea, hmtx, loca,
// maxp, name and post; no hinting, no dates, so the bytes are the same on every run.
#include "tools/datagen/datagen.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace datagen {

namespace {

constexpr const char* source_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int source_pixels = 32;
constexpr int units_per_pixel = 32; // 1024 units to the em of 32 pixels
constexpr int units_per_em = source_pixels * units_per_pixel;

void be16(std::string& s, int v) {
    s += char(uint8_t(uint32_t(v) >> 8));
    s += char(uint8_t(v));
}
void be32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += char(uint8_t(v >> shift));
}

struct rect_t {
    int x0, y0, x1, y1; // font units, y up
};

struct glyph_t {
    uint32_t character = 0;
    int advance = 0;
    std::vector<rect_t> rects;
};

// The lit pixels of one character as rectangles: runs of a row, merged with the identical run of the rows below.
glyph_t trace(TTF_Font* font, uint32_t character, int ascent) {
    glyph_t g;
    g.character = character;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, character, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
    g.advance = advance * units_per_pixel;
    SDL_Surface* rendered = TTF_RenderGlyph32_Shaded(font, character, SDL_Color{255, 255, 255, 255},
                                                     SDL_Color{0, 0, 0, 255});
    if (!rendered) return g;
    SDL_Surface* grey = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!grey) return g;
    const auto lit = [&](int x, int y) {
        const auto* p = static_cast<const uint8_t*>(grey->pixels) + size_t(y) * size_t(grey->pitch) + size_t(x) * 4;
        return p[1] >= 128; // the green channel: the coverage over black
    };
    // Open runs keyed by their columns, each the rectangle it grows.
    std::map<std::pair<int, int>, rect_t> open;
    const auto units_y = [&](int row) { return (ascent - row) * units_per_pixel; };
    for (int y = 0; y <= grey->h; ++y) {
        std::map<std::pair<int, int>, rect_t> next;
        for (int x = 0; y < grey->h && x < grey->w;) {
            if (!lit(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < grey->w && lit(end, y)) ++end;
            const std::pair<int, int> key{x, end};
            auto found = open.find(key);
            if (found != open.end()) {
                found->second.y0 = units_y(y + 1);
                next.insert(*found);
                open.erase(found);
            } else {
                next[key] = {x * units_per_pixel, units_y(y + 1), end * units_per_pixel, units_y(y)};
            }
            x = end;
        }
        for (const auto& [key, r] : open) g.rects.push_back(r);
        open = std::move(next);
    }
    SDL_FreeSurface(grey);
    std::sort(g.rects.begin(), g.rects.end(), [](const rect_t& a, const rect_t& b) {
        return a.y1 != b.y1 ? a.y1 > b.y1 : a.x0 < b.x0;
    });
    return g;
}

// A simple glyph: each rectangle a clockwise contour of four on-curve points, coordinates as 16-bit deltas.
std::string glyph_data(const glyph_t& g) {
    if (g.rects.empty()) return {};
    int xmin = INT32_MAX, ymin = INT32_MAX, xmax = INT32_MIN, ymax = INT32_MIN;
    for (const rect_t& r : g.rects) {
        xmin = std::min(xmin, r.x0), xmax = std::max(xmax, r.x1);
        ymin = std::min(ymin, r.y0), ymax = std::max(ymax, r.y1);
    }
    std::string s;
    be16(s, int(g.rects.size()));
    be16(s, xmin), be16(s, ymin), be16(s, xmax), be16(s, ymax);
    for (size_t k = 0; k < g.rects.size(); ++k) be16(s, int(k * 4 + 3));
    be16(s, 0); // no instructions
    s.append(g.rects.size() * 4, char(1)); // on-curve, plain 16-bit coordinates
    std::vector<std::pair<int, int>> points;
    for (const rect_t& r : g.rects)
        points.insert(points.end(), {{r.x0, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}, {r.x1, r.y0}});
    int last = 0;
    for (const auto& p : points) be16(s, p.first - last), last = p.first;
    last = 0;
    for (const auto& p : points) be16(s, p.second - last), last = p.second;
    return s;
}

uint32_t table_checksum(const std::string& t) {
    uint32_t sum = 0;
    for (size_t i = 0; i < t.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < t.size() ? uint8_t(t[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// The name table: family, style, full name and PostScript name, Windows English in UTF-16.
std::string name_table() {
    const std::pair<int, std::string> names[] = {
        {1, "Quorvane Sans"}, {2, "Regular"}, {4, "Quorvane Sans"}, {6, "QuorvaneSans"}};
    std::string records, strings;
    for (const auto& [id, text] : names) {
        be16(records, 3), be16(records, 1), be16(records, 0x409), be16(records, id);
        be16(records, int(text.size() * 2)), be16(records, int(strings.size()));
        for (char c : text) be16(strings, uint8_t(c));
    }
    std::string t;
    be16(t, 0), be16(t, int(std::size(names))), be16(t, 6 + int(records.size()));
    return t + records + strings;
}

// cmap format 4 for the Windows Unicode encoding: one segment per run of consecutive characters.
std::string cmap_table(const std::vector<glyph_t>& glyphs) {
    struct segment_t {
        int first, last, glyph;
    };
    std::vector<segment_t> segments;
    for (size_t i = 1; i < glyphs.size(); ++i) {
        const int c = int(glyphs[i].character);
        if (!segments.empty() && segments.back().last + 1 == c)
            segments.back().last = c;
        else
            segments.push_back({c, c, int(i)});
    }
    segments.push_back({0xffff, 0xffff, 0});
    const int n = int(segments.size());
    int search = 1, selector = 0;
    while (search * 2 <= n) search *= 2, ++selector;
    std::string sub;
    be16(sub, 4), be16(sub, 16 + 8 * n), be16(sub, 0);
    be16(sub, 2 * n), be16(sub, 2 * search), be16(sub, selector), be16(sub, 2 * n - 2 * search);
    for (const segment_t& s : segments) be16(sub, s.last);
    be16(sub, 0);
    for (const segment_t& s : segments) be16(sub, s.first);
    for (const segment_t& s : segments) be16(sub, s.first == 0xffff ? 1 : (s.glyph - s.first) & 0xffff);
    for (size_t k = 0; k < segments.size(); ++k) be16(sub, 0);
    std::string t;
    be16(t, 0), be16(t, 1), be16(t, 3), be16(t, 1), be32(t, 12);
    return t + sub;
}

} // namespace

std::string outline_font_file() {
    if (TTF_Init() != 0) return {};
    std::string file;
    if (TTF_Font* font = TTF_OpenFont(source_font, source_pixels)) {
        TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
        const int ascent = TTF_FontAscent(font), descent = TTF_FontDescent(font);
        std::vector<glyph_t> glyphs(1); // glyph 0, the missing glyph: empty
        glyphs[0].advance = source_pixels * units_per_pixel / 2;
        for (uint32_t c = 0x20; c <= 0xff; ++c)
            if (c < 0x7f || c >= 0xa0) glyphs.push_back(trace(font, c, ascent));
        TTF_CloseFont(font);

        std::string glyf, loca, hmtx;
        int xmin = 0, ymin = 0, xmax = 0, ymax = 0, max_points = 0, max_contours = 0, max_advance = 0;
        for (const glyph_t& g : glyphs) {
            be32(loca, uint32_t(glyf.size()));
            glyf += glyph_data(g);
            while (glyf.size() % 4) glyf += char(0);
            int left = g.rects.empty() ? 0 : INT32_MAX;
            for (const rect_t& r : g.rects) {
                xmin = std::min(xmin, r.x0), xmax = std::max(xmax, r.x1);
                ymin = std::min(ymin, r.y0), ymax = std::max(ymax, r.y1);
                left = std::min(left, r.x0);
            }
            be16(hmtx, g.advance), be16(hmtx, left);
            max_points = std::max(max_points, int(g.rects.size()) * 4);
            max_contours = std::max(max_contours, int(g.rects.size()));
            max_advance = std::max(max_advance, g.advance);
        }
        be32(loca, uint32_t(glyf.size()));
        const int count = int(glyphs.size());

        std::string head;
        be32(head, 0x00010000), be32(head, 0x00010000), be32(head, 0), be32(head, 0x5F0F3CF5);
        be16(head, 0x000B), be16(head, units_per_em);
        be32(head, 0), be32(head, 0), be32(head, 0), be32(head, 0); // created, modified: none
        be16(head, xmin), be16(head, ymin), be16(head, xmax), be16(head, ymax);
        be16(head, 0), be16(head, 8), be16(head, 2), be16(head, 1), be16(head, 0);
        std::string hhea;
        be32(hhea, 0x00010000), be16(hhea, ascent * units_per_pixel), be16(hhea, descent * units_per_pixel);
        be16(hhea, 0), be16(hhea, max_advance), be16(hhea, 0), be16(hhea, 0), be16(hhea, xmax);
        be16(hhea, 1), be16(hhea, 0), be16(hhea, 0);
        for (int k = 0; k < 4; ++k) be16(hhea, 0);
        be16(hhea, 0), be16(hhea, count);
        std::string maxp;
        be32(maxp, 0x00010000), be16(maxp, count), be16(maxp, max_points), be16(maxp, max_contours);
        be16(maxp, 0), be16(maxp, 0), be16(maxp, 2);
        for (int k = 0; k < 8; ++k) be16(maxp, 0);
        std::string post;
        be32(post, 0x00030000), be32(post, 0), be16(post, -2 * units_per_pixel), be16(post, units_per_pixel);
        for (int k = 0; k < 5; ++k) be32(post, 0);

        const std::vector<std::pair<std::string, std::string>> tables = {
            {"cmap", cmap_table(glyphs)}, {"glyf", glyf}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx},
            {"loca", loca},               {"maxp", maxp}, {"name", name_table()}, {"post", post}};
        const int n = int(tables.size());
        int search = 1, selector = 0;
        while (search * 2 <= n) search *= 2, ++selector;
        be32(file, 0x00010000), be16(file, n), be16(file, search * 16), be16(file, selector);
        be16(file, n * 16 - search * 16);
        uint32_t offset = uint32_t(12 + 16 * n);
        size_t head_offset = 0;
        for (const auto& [tag, data] : tables) {
            file += tag;
            be32(file, table_checksum(data)), be32(file, offset), be32(file, uint32_t(data.size()));
            if (tag == "head") head_offset = offset;
            offset += uint32_t((data.size() + 3) / 4 * 4);
        }
        for (const auto& [tag, data] : tables) {
            file += data;
            while (file.size() % 4) file += char(0);
        }
        // The whole file's sum, made 0xB1B0AFBA by the head table's adjustment.
        const uint32_t adjustment = 0xB1B0AFBAu - table_checksum(file);
        for (int k = 0; k < 4; ++k) file[head_offset + 8 + size_t(k)] = char(uint8_t(adjustment >> (24 - 8 * k)));
    }
    TTF_Quit();
    return file;
}

bool write_outline_font(output_t& out) {
    const std::string font = outline_font_file();
    if (font.empty()) {
        SDL_Log("datagen: the outline font could not be made from %s", source_font);
        return false;
    }
    return out.write("fonts/qtv_sans.ttf", font);
}

} // namespace datagen
