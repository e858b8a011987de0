// Reading the legacy bitmap-font text back from recorded command batches: the font's glyph order and tables as
// data (written here by hand, not taken from the code under test), and the texts that the batches draw, with
// their place, font and colour.
#pragma once

#include "sources_base/draw2d/ddutil.h"
#include "tests/support/legacy_host.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

// The Latin-1 byte each of the 162 cells of a font shows (the default order; 0x7C: no character of its own).
inline constexpr uint8_t bitmap_font_glyphs[162] = {
    0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50,
    0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66,
    0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76,
    0x77, 0x78, 0x79, 0x7A, 0x3F, 0x21, 0x28, 0x29, 0x27, 0x22, 0x2B, 0x2D, 0x3A, 0x3B, 0x2E, 0x2C,
    0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x30, 0x25, 0x26, 0x20, 0x2F, 0xDF, 0x20,
    0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF, 0xEA, 0xE9, 0xE8, 0xE0, 0xC9, 0xC5, 0xE7, 0xC7, 0xF4,
    0xFB, 0xF9, 0xF2, 0xEC, 0xE1, 0xF3, 0xF1, 0xD1, 0xA1, 0xBF, 0xFA, 0xED, 0xCD, 0xD3, 0xF3, 0x7C,
    0x7C, 0x7C, 0x7C, 0x7C, 0x23, 0x40, 0x2A, 0x3C, 0x3E, 0x5F, 0x24, 0x01, 0x02, 0x03, 0x04, 0x05,
    0xE2, 0xE5, 0xEB, 0xEF, 0xEE, 0xFF, 0xA2, 0xC0, 0xC1, 0xC2, 0xC3, 0xC8, 0xCA, 0xCB, 0xCC, 0xCE,
    0xCF, 0xD0, 0xD2, 0xD4, 0xD5, 0xD9, 0xDA, 0xDB, 0xDD, 0xDE, 0xE3, 0xE6, 0xF0, 0xF5, 0xFD, 0xFE,
    0x9C, 0x8C,
};

// A font of the font picture: glyph size, cell steps, first row, cells per row.
struct bitmap_font_t {
    int width, height, step_x, step_y, first_row, per_row;
};
inline constexpr bitmap_font_t bitmap_fonts[5] = {
    {0, 0, 0, 0, 0, 0}, {6, 5, 6, 6, 0, 42}, {6, 7, 6, 8, 24, 42}, {8, 10, 8, 10, 62, 32}, {12, 12, 12, 12, 126, 21},
};

// The cell a glyph quad shows, from its first texture coordinates (its top left in the 256 x 256 font grid).
inline int bitmap_font_cell(int font, float u, float v) {
    const bitmap_font_t& f = bitmap_fonts[font];
    const int column = int(std::lround(u * 256.0f)) / f.step_x;
    const int row = (int(std::lround(v * 256.0f)) - f.first_row) / f.step_y;
    return row * f.per_row + column;
}

// One text draw: its characters (a gap between glyphs reads as spaces), the top left of its first glyph, the font
// (from the glyph size) and the vertex colour.
struct drawn_text_t {
    std::string text;
    float x = 0, y = 0;
    int font = 0;
    uint32_t colour = 0;
    std::vector<int> cells;
};

// The vertices of a recorded vertex upload.
inline std::vector<_D3DTLVERTEX> recorded_vertices(const RecordedCommand& upload) {
    std::vector<_D3DTLVERTEX> vertices(upload.data.size() / sizeof(_D3DTLVERTEX));
    if (!vertices.empty()) std::memcpy(vertices.data(), upload.data.data(), vertices.size() * sizeof(_D3DTLVERTEX));
    return vertices;
}

// One draw of recorded batches: its primitive mode, the vertices uploaded before it and the texture bound then.
struct recorded_draw_t {
    uint32_t mode;
    std::vector<_D3DTLVERTEX> vertices;
    uint64_t texture;
};

// Every draw of the batches, in order.
inline std::vector<recorded_draw_t> recorded_draws(const std::vector<RecordedBatch>& batches) {
    std::vector<recorded_draw_t> out;
    std::vector<_D3DTLVERTEX> vertices;
    uint64_t texture = 0;
    for (const RecordedBatch& batch : batches)
        for (const RecordedCommand& c : batch) {
            if (c.name == "glBindTexture") texture = c.p[1];
            if (c.name == "glVertexPointer") vertices = recorded_vertices(c);
            if (c.name == "glDrawElements" || c.name == "glDrawArrays")
                out.push_back(recorded_draw_t{uint32_t(c.p[0]), vertices, texture});
        }
    return out;
}

// Text draws are indexed triangles of glyph quads whose second coordinates hold the glyph rectangle; no other 2D
// drawer sets them.
inline bool is_text_draw(const std::vector<_D3DTLVERTEX>& v) {
    if (v.empty() || v.size() % 4 != 0) return false;
    for (const _D3DTLVERTEX& corner : v)
        if (!(corner.tu2 > 0.0f)) return false;
    return true;
}

inline int bitmap_font_of(float width, float height) {
    for (int font = 1; font <= 4; ++font)
        if (float(bitmap_fonts[font].width) == width && float(bitmap_fonts[font].height) == height) return font;
    return 0;
}

inline std::vector<drawn_text_t> drawn_texts(const std::vector<RecordedBatch>& batches) {
    std::vector<drawn_text_t> texts;
    std::vector<_D3DTLVERTEX> vertices;
    for (const RecordedBatch& batch : batches)
        for (const RecordedCommand& command : batch) {
            if (command.name == "glVertexPointer") vertices = recorded_vertices(command);
            if (command.name != "glDrawElements" || command.p[0] != GL_TRIANGLES || !is_text_draw(vertices)) continue;
            drawn_text_t text;
            text.x = vertices[0].x;
            text.y = vertices[0].y;
            text.colour = vertices[0].diffuse;
            const float w = vertices[1].x - vertices[0].x;
            text.font = bitmap_font_of(w, vertices[2].y - vertices[0].y);
            if (text.font == 0) continue;
            float next_x = text.x;
            for (size_t q = 0; q < vertices.size(); q += 4) {
                for (; vertices[q].x - next_x >= w; next_x += w) text.text += ' ';
                const int cell = bitmap_font_cell(text.font, vertices[q].tu1, vertices[q].tv1);
                text.cells.push_back(cell);
                text.text += char(cell >= 0 && cell < 162 ? bitmap_font_glyphs[cell] : '?');
                next_x = vertices[q].x + w;
            }
            texts.push_back(std::move(text));
        }
    return texts;
}

} // namespace testsupport
