// The library's additions to the SDL_ttf font library: measuring with letter spacing and an outline override,
// and UTF-8 text laid out in a box (line breaking, truncation, alignment, justification, per-glyph transforms)
// rendered as 8-bit coverage. They sit beside Debian's SDL2_ttf, reaching its glyphs through its public glyph
// functions, and have C++ names, so they never clash with the font library's own symbols.
#pragma once

#include <cstddef>
#include <cstdint>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

// Bits of the renderer's align argument: bits 0 and 1 the horizontal alignment.
enum : int {
    TTF_WRAPPED_LEFT = 0,
    TTF_WRAPPED_CENTRE = 1,
    TTF_WRAPPED_RIGHT = 2,
    TTF_WRAPPED_MULTILINE = 4,
    TTF_WRAPPED_JUSTIFY = 8,
};
// The renderer's valign argument.
enum : int {
    TTF_WRAPPED_TOP = 0,
    TTF_WRAPPED_MIDDLE = 1,
    TTF_WRAPPED_BOTTOM = 2,
};

// One glyph's transform: angle in radians about the glyph's centre, offset, scale. Identity: {0, 0, 0, 1, 1}.
struct ttf_glyph_transform_t {
    float angle;
    float x;
    float y;
    float scalex;
    float scaley;
};

// The drawn pixels' extent within the surface; right and bottom are one past the last drawn column and row.
struct ttf_bounds_t {
    int left;
    int right;
    int top;
    int bottom;
};

// An 8-bit coverage bitmap of one glyph.
struct ttf_glyph_bitmap_t {
    const uint8_t* pixels;
    int pitch;
    int width;
    int rows;
};

// Measures length bytes of UTF-8 text with spacing extra pixels after every glyph and, when outlineOverride is
// not 0, that outline instead of the font's. 0, or -1 with the SDL error set.
int TTF_SizeUTF8_2(TTF_Font* font, const char* text, size_t length, int* w, int* h, int spacing,
                   int outlineOverride);

// The text laid out in a width x height box, as a new 8-bit surface of exactly that size whose bytes are
// coverage 0 to 255; null on failure (with the SDL error set, except for an empty text). transforms may be null;
// bounds, when given, receives the drawn extent.
SDL_Surface* TTF_RenderUTF8_8Bit_Wrapped(TTF_Font* font, const char* text, int width, int height, int align,
                                         int valign, int lineHeight, int outlineOverride, int spacing, int lineGap,
                                         const ttf_glyph_transform_t* transforms, int transformCount,
                                         ttf_bounds_t* bounds);

// Cuts the line [*start, *end) to its longest prefix (ending at a character start) that fits in width: *end
// moves there and w, h receive its size. 0, or -1 when measuring failed.
int TTF_Truncate_Line(char** start, char** end, int width, int* w, int* h, TTF_Font* font, int spacing,
                      int outlineOverride);

// One coverage sample at (x, y): nearest, or bilinear over the four neighbours (missing ones 0); 0 outside.
int getpixel(const ttf_glyph_bitmap_t& glyph, bool bilinear, float x, float y);
