// The legacy 2D layer: text, brushes, picture copies, pixels, lines, fills and frames; see the header.
#include "sources_base/draw2d/grafika.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/main.h"

#include <SDL_rwops.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Turns the game's 2D requests into vertices and hands them to gl_draw_tlv, after setting the
// render states each kind of drawing needs. Text goes through draw_text, brushes and pictures end
// in DDBrushToScreen3d, and fills, pixels and lines build untextured vertices of their own. The
// calls share the colour table and its percentage multiplier, the brush tables and the Hatar
// bounds used for clipping. reset_grafika puts the module's state back to its start values, so a
// brush layout or a colour changed later lasts only until the next reset.
constexpr const char* ModulGrafika = "../sources_base/grafika";

// Red is in the low byte and blue in the third, as table_colour and draw_text take them apart.
// Entry 17, 0x00A8FF, is therefore red 255, green 168, blue 0.
constexpr uint32_t initial_colours[43] = {
    0x000000, 0x7F7F7F, 0xFFFFFF, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x0000FF, // 0 to 6
    0x32FF32, 0xFF0000, 0xFFFF7F, 0xFF7FFF, 0x805050, 0x464646, 0x460000, // 7 to 13
    0xFF6464, 0x646464, 0xFFFFFF, 0x00A8FF, 0x683FFF, 0xFF72FF, 0xFFA896, // 14 to 20
    0x00CC00, 0x60FFFF, 0xFF3F3F, 0x6B6B6B, 0x0000BA, 0x77F7B2, 0xFFFF00, // 21 to 27
    0x9644D3, 0xCE4F7A, 0x9393FF, 0x849300, 0x008080, 0x14A0A0, 0xFFC87F, // 28 to 34
    0xFF8C3F, 0x860E0E, 0xC8C8C8, 0x532E6C, 0x323232, 0x3232FF, 0x1E641E, 0x1E1E64, // 35 to 42
};

} // namespace

// The working copy of initial_colours. Readers use indices 0 to 42, and the reset overwrites all
// 43 entries.
uint32_t DDColor[43];
// A percentage: 100 leaves a colour as it is, and 0 stops text from being drawn at all.
int32_t KiirStrSzinSzorzo = 100;
// One-shot: the next text without a colour of its own takes KiirStrR, G and B and clears the flag
// as it does so.
bool KiirStrForceRGB = false;
uint8_t KiirStrR = 0, KiirStrG = 0, KiirStrB = 0;

// These six tables are indexed by the font number 1 to 4; entry 0 is only a filler. The Meret pair
// is the size of a cell, in screen pixels and in texels alike, and the Tolas pair is the distance
// between cells in the font picture.
const int32_t CharXMeret[5] = {0, 6, 6, 8, 12};
const int32_t CharYMeret[5] = {0, 5, 7, 10, 12};
const int32_t CharXTolas[5] = {0, 6, 6, 8, 12};
const int32_t CharYTolas[5] = {0, 6, 8, 10, 12};
// Used as the first texel row of each font, so it is a vertical offset in spite of the X. The
// fonts lie one below the other: 162 cells at 42 a row need 4 rows of 6 texels for font 1, and
// font 2 starts at 24.
const int32_t CharXKezdet[5] = {0, 0, 24, 62, 126};
// Used as the number of cells in one row of the picture: 42 cells of 6 texels fill 252 of 256.
const int32_t CharYDarab[5] = {0, 42, 42, 32, 21};

uint8_t* CharsetKep = nullptr;
// Owned here: null or a malloc block, released by the reset and by the next load.
uint8_t* CharsetKepAntialias = nullptr;

// The brush table of the current screen, reached with numbers below 1000; null means there is
// none. Its length is not known here, so callers must keep to numbers the table really has.
BrushTipus* AktBrushok = nullptr;
BrushTipus Brushok[BRUSHOK_SZAMA];

// Length of the two legs of the triangle that DDPutPixel3d draws for a pixel.
float pixeladd = 1.0f;
int32_t ScreenXSize = 0, ScreenYSize = 0, ScreenKepSzelesseg = 0, ScreenPixelMeret = 0;
uint8_t* ScreenSurfaceAddr = nullptr;

VagoTipus Vago = {0, 0, 0, 0};

// The Latin-1 byte each cell of a font shows; 0x7C marks cells with no character of their own.
const uint8_t bitmap_font_glyph_order[bitmap_font_cells] = {
    0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, // 0
    0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, // 16
    0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, // 32
    0x77, 0x78, 0x79, 0x7A, 0x3F, 0x21, 0x28, 0x29, 0x27, 0x22, 0x2B, 0x2D, 0x3A, 0x3B, 0x2E, 0x2C, // 48
    0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x30, 0x25, 0x26, 0x20, 0x2F, 0xDF, 0x20, // 64
    0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF, 0xEA, 0xE9, 0xE8, 0xE0, 0xC9, 0xC5, 0xE7, 0xC7, 0xF4, // 80
    0xFB, 0xF9, 0xF2, 0xEC, 0xE1, 0xF3, 0xF1, 0xD1, 0xA1, 0xBF, 0xFA, 0xED, 0xCD, 0xD3, 0xF3, 0x7C, // 96
    0x7C, 0x7C, 0x7C, 0x7C, 0x23, 0x40, 0x2A, 0x3C, 0x3E, 0x5F, 0x24, 0x01, 0x02, 0x03, 0x04, 0x05, // 112
    0xE2, 0xE5, 0xEB, 0xEF, 0xEE, 0xFF, 0xA2, 0xC0, 0xC1, 0xC2, 0xC3, 0xC8, 0xCA, 0xCB, 0xCC, 0xCE, // 128
    0xCF, 0xD0, 0xD2, 0xD4, 0xD5, 0xD9, 0xDA, 0xDB, 0xDD, 0xDE, 0xE3, 0xE6, 0xF0, 0xF5, 0xFD, 0xFE, // 144
    0x9C, 0x8C,                                                                                     // 160
};

// With a Hungarian locale the double-acute letters take the cells kept for them.
const bitmap_font_cell_change bitmap_font_hungarian_cells[8] = {{96, 0x7C},  {111, 0xD5}, {112, 0xF5}, {113, 0xDB},
                                                               {114, 0xFB}, {148, 0x7C}, {151, 0x7C}, {157, 0x7C}};

namespace {

// --- Glyph order ---------------------------------------------------------------------------------------------------

constexpr int font_picture = 84;
// The cell of the space character; bytes that no cell shows are sent here.
constexpr uint8_t blank_cell = 76;

// Text byte -> cell, built on the first text drawn; a byte shown by several cells takes the last of them.
uint8_t glyph_lookup[256];
// Cleared by the reset, so the locale is asked again at the next text.
bool glyph_lookup_built = false;

// Inverts the cell-to-byte order into a byte-to-cell table. Cells are walked upwards and later
// ones overwrite earlier ones: 0xDF stands in cells 78 and 86 and ends up as 86.
void build_glyph_lookup() {
    uint8_t order[bitmap_font_cells];
    std::memcpy(order, bitmap_font_glyph_order, sizeof order);
    const char* locale = qtv_getlocal();
    // The changes also take bytes away from their usual cells, which matters because the last cell
    // wins: 0xD5 moves to cell 111, and if cell 148 still held it, 148 would be chosen.
    if (locale && locale[0] == 'h')
        for (const bitmap_font_cell_change& change : bitmap_font_hungarian_cells) order[change.cell] = change.byte;
    // Must come before the loop, which fills in only the bytes that some cell shows.
    std::memset(glyph_lookup, blank_cell, sizeof glyph_lookup);
    for (int cell = 0; cell < bitmap_font_cells; ++cell) glyph_lookup[order[cell]] = uint8_t(cell);
    glyph_lookup_built = true;
}

// --- Shared tables -------------------------------------------------------------------------------------------------

constexpr int shared_brush_picture = 14;

// The shared brushes as the screen with the toolbar lays them out (from program start): source, destination,
// size, frame steps, frames per row; all cut from picture slot 14.
constexpr int32_t toolbar_brushes[BRUSHOK_SZAMA][9] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},           {0, 20, 0, 0, 15, 19, 15, 19, 4},
    {61, 20, 0, 0, 15, 19, 15, 19, 4},     {0, 0, 115, 0, -525, -20, 0, 0, 1},
    {21, 40, 1119, 0, -21, -18, 43, 18, 3}, {14, 40, 1112, 0, -21, -18, 43, 18, 3},
    {0, 40, 1098, 0, -21, -18, 43, 18, 3},  {0, 57, 0, 0, 49, 19, 49, 19, 13},
    {0, 20, 0, 0, -29, -20, 29, 20, 1},     {29, 20, 29, 0, -29, -20, 29, 20, 1},
    {58, 20, 58, 0, -29, -20, 29, 20, 1},   {87, 20, 87, 0, -29, -20, 29, 20, 1},
    {116, 20, 0, 0, -29, -20, 29, 20, 1},   {145, 20, 29, 0, -29, -20, 29, 20, 1},
    {174, 20, 58, 0, -29, -20, 29, 20, 1},  {203, 20, 87, 0, -29, -20, 29, 20, 1},
    {232, 20, 0, 0, -29, -20, 29, 20, 1},   {261, 20, 29, 0, -29, -20, 29, 20, 1},
    {290, 20, 58, 0, -29, -20, 29, 20, 1},  {319, 20, 87, 0, -29, -20, 29, 20, 1},
};

// The same for the screen without bars.
constexpr int32_t plain_brushes[BRUSHOK_SZAMA][9] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},           {0, 20, 0, 0, 15, 19, 15, 19, 4},
    {61, 20, 0, 0, 15, 19, 15, 19, 4},     {0, 0, 75, 0, -525, -20, 0, 0, 1},
    {21, 40, 619, 0, -21, -18, 43, 18, 3}, {0, 40, 600, 0, -40, -20, 43, 18, 3},
    {0, 40, 598, 0, -21, -18, 43, 18, 3},  {0, 57, 0, 0, 49, 19, 49, 19, 13},
    {1, 20, 0, 0, -15, -20, 15, 20, 1},    {16, 20, 15, 0, -14, -20, 14, 20, 1},
    {30, 20, 29, 0, -21, -20, 21, 20, 1},  {51, 20, 50, 0, -23, -20, 23, 20, 1},
    {77, 20, 0, 0, -15, -20, 15, 20, 1},   {92, 20, 15, 0, -14, -20, 14, 20, 1},
    {106, 20, 29, 0, -21, -20, 21, 20, 1}, {127, 20, 50, 0, -23, -20, 23, 20, 1},
    {154, 20, 0, 0, -15, -20, 15, 20, 1},  {169, 20, 15, 0, -14, -20, 14, 20, 1},
    {183, 20, 29, 0, -21, -20, 21, 20, 1}, {204, 20, 50, 0, -23, -20, 23, 20, 1},
};

// Copies a layout into Brushok and adds the picture slot and the start values of the remaining
// fields. Negative sizes in the tables are kept: they ask DDBrushToScreen3d for a doubled cut-out.
void set_shared_brushes(const int32_t (&table)[BRUSHOK_SZAMA][9]) {
    for (int n = 0; n < BRUSHOK_SZAMA; ++n) {
        const int32_t* r = table[n];
        // Record 0 is the empty one: no picture.
        Brushok[n] = {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], n ? shared_brush_picture : 0, 0, 1, 0, 0};
    }
}

// Given both to QTV_AT_START and to Legacy_RegisterReset, so it has to work from any earlier
// state, with or without a loaded charset. It installs the toolbar layout; the plain one needs
// HACK_SetBrushok again afterwards.
void reset_grafika() {
    std::memcpy(DDColor, initial_colours, sizeof DDColor);
    KiirStrSzinSzorzo = 100;
    KiirStrForceRGB = false;
    KiirStrR = KiirStrG = KiirStrB = 0;
    glyph_lookup_built = false;
    CharsetKep = nullptr;
    std::free(CharsetKepAntialias);
    CharsetKepAntialias = nullptr;
    AktBrushok = nullptr;
    set_shared_brushes(toolbar_brushes);
    pixeladd = 1.0f;
    ScreenXSize = ScreenYSize = ScreenKepSzelesseg = ScreenPixelMeret = 0;
    ScreenSurfaceAddr = nullptr;
    Vago = {0, 0, 0, 0};
}

QTV_AT_START(reset_grafika(), Legacy_RegisterReset(&reset_grafika));

// --- Colours -------------------------------------------------------------------------------------------------------

struct Rgb {
    // Ints rather than bytes, because a multiplier above 100 can take a channel past 255.
    int red, green, blue;
};

// A table colour's bytes times the multiplier; false for a number outside the table.
bool table_colour(int colour, Rgb& out) {
    // out is left unset on false, so callers must test the result before using the colour.
    if (colour < 0 || colour > 42) return false;
    const uint32_t word = DDColor[colour];
    // Multiplies before dividing to keep the precision: 127 at 50 percent is 6350 / 100, which
    // gives 63.
    out = {int(word & 0xFF) * KiirStrSzinSzorzo / 100, int(word >> 8 & 0xFF) * KiirStrSzinSzorzo / 100,
           int(word >> 16 & 0xFF) * KiirStrSzinSzorzo / 100};
    return true;
}

// The vertex colour word of three channel values, each kept to its byte or ORed in as it is.
uint32_t colour_word_grafika(uint32_t alpha, const Rgb& c, bool mask) {
    // With the mask a channel wraps and is not capped: 300 becomes 44. Without it the channels
    // must already lie in 0 to 255 to stay within their own byte of the word.
    const uint32_t m = mask ? 0xFFu : 0xFFFFFFFFu;
    return alpha << 24 | (uint32_t(c.blue) & m) << 16 | (uint32_t(c.green) & m) << 8 | (uint32_t(c.red) & m);
}

// --- Text ------------------------------------------------------------------------------------------------------------

// KiirStr from its fourth step on, for a text known to draw. own: the caller's colour bytes (null: the pending
// one-shot colour or the colour's table entry).
void draw_text(const char* text, int x, int y, int field, int font, int flags, int colour, const uint8_t* own) {
    // Field 0 means the text's own length. Since a field of KIIRSTR_MAX_FIELD is turned away
    // below, a text that long or longer draws nothing in this mode.
    if (field == 0) field = int(std::min<size_t>(std::strlen(text), KIIRSTR_MAX_FIELD));
    // Only the remainder by 8 chooses the font, so 10 draws as font 2. A negative number stays
    // negative or becomes 0 and fails the check.
    const int meret = font % 8;
    LEGACY_CHECK(1<=meret && meret<=4, ModulGrafika);
    // The font tables hold fonts 1 to 4 only: another number draws nothing after the report.
    if (meret < 1 || meret > 4) return;
    if (!glyph_lookup_built) build_glyph_lookup();
    // A negative field would copy a negative count.
    if (field >= KIIRSTR_MAX_FIELD || field < 0) return;

    // Zero-filled and one byte longer than the largest field, so the copy is always terminated.
    // strnlen looks at no more than field bytes, so the text may run on past the field.
    char buffer[KIIRSTR_MAX_FIELD + 1] = {};
    const int n = int(strnlen(text, size_t(field)));
    std::memcpy(buffer, text, size_t(n));

    const int w = CharXMeret[meret], h = CharYMeret[meret];
    int length = field;
    // The low two bits place the text. Take 4 characters in a field of 10 with font 3, 8 pixels
    // wide: 0 starts at x, 1 centres in the field (x + 24), 2 aligns right (x + 48), and 3 ignores
    // the field and centres on x itself (x - 16).
    switch (flags & 3) {
    case 3:
        x -= n * w / 2;
        length = n;
        break;
    case 1:
        if (field > n) {
            x += (field - n) * w / 2;
            length = n;
        }
        break;
    case 2:
        if (field > n) {
            x += (field - n) * w;
            length = n;
        }
        break;
    default: break;
    }

    // Bit 3 asks for clipping to the Hatar bounds, which are inclusive.
    if (flags & 8) {
        // A cell that straddles an edge is drawn whole; only cells wholly outside go.
        int right = x + length * w - 1;
        // Drops cells from the left by shifting the text down, so buffer[0] remains the cell at x.
        // With a bound of 0, width 8 and x = -20, two cells go and the text starts at -4. The
        // right edge needs no update: x grows by one cell while length shrinks by one.
        while (length > 0 && x + w - 1 < HatarX1) {
            std::memmove(buffer, buffer + 1, sizeof buffer - 1);
            x += w;
            --length;
        }
        // Cuts from the right with terminators, at which the drawing loop stops.
        while (length > 0 && right - w + 1 > HatarX2) {
            buffer[length - 1] = '\0';
            right -= w;
            --length;
        }
        // Catches a text wholly above, below or beside the area before any state is sent; a
        // pending one-shot colour then stays pending.
        if (right < HatarX1 || x > HatarX2 || y + h - 1 < HatarY1 || y > HatarY2) return;
    }

    KEPLEIROTIPUS& picture = Kepek[font_picture];
    // The load has to come first, because the texture name and the picture size are read from the
    // record below.
    if (!picture.loaded) LoadKepToMemory(font_picture);
    setrenderstate_TEXTUREHANDLE(picture.texture);
    setrenderstate_2D();
    // Additive: the glyphs are added to what is already on the screen, so a dark colour shows
    // weakly and black adds nothing.
    setrenderstate_BLEND(GL_ONE, GL_ONE);
    setrenderstate_ALPHABLEND(true);

    Rgb rgb{};
    // The caller's own colour goes first, then the one-shot colour, then the table. Text in its
    // own colour leaves a pending one-shot colour for a later call.
    if (own) {
        rgb = {own[0], own[1], own[2]};
    } else if (KiirStrForceRGB) {
        rgb = {KiirStrR, KiirStrG, KiirStrB};
        KiirStrForceRGB = false;
    } else {
        // No range check is needed: KiirStr has limited colour to 1 to 42, and calls that pass 0
        // bring their own colour.
        const uint32_t word = DDColor[colour];
        rgb = {int(word & 0xFF), int(word >> 8 & 0xFF), int(word >> 16 & 0xFF)};
    }
    // The multiplier applies to all three colour sources.
    rgb = {rgb.red * KiirStrSzinSzorzo / 100, rgb.green * KiirStrSzinSzorzo / 100, rgb.blue * KiirStrSzinSzorzo / 100};
    const uint32_t diffuse = colour_word_grafika(0xFF, rgb, false);

    // Half a texel in from each edge, for the font pass; a missing font picture has no texels to keep off.
    const float hu = picture_ratio(0.5f, picture.width), hv = picture_ratio(0.5f, picture.height);
    const int per_row = CharYDarab[meret], step_x = CharXTolas[meret], step_y = CharYTolas[meret];
    const int first_row = CharXKezdet[meret];

    // Four vertices and six indices per cell. length never exceeds field, which was kept below
    // KIIRSTR_MAX_FIELD, so the arrays cannot overflow.
    _D3DTLVERTEX vertices[4 * KIIRSTR_MAX_FIELD];
    uint16_t indices[6 * KIIRSTR_MAX_FIELD];
    int quads = 0;
    // x advances in the loop header so that a skipped space still takes its width. The terminator
    // ends the loop when the field is longer than the text.
    for (int i = 0; i < length && buffer[i]; ++i, x += w) {
        const uint8_t byte = uint8_t(buffer[i]);
        if (byte == ' ') continue;
        const int cell = glyph_lookup[byte];
        // Texel position over a picture of 256 by 256. For font 3 the digit 1 is cell 64: column
        // 64 % 32 = 0 and row 64 / 32 = 2, so u is 0 and v is (2 * 10 + 62) / 256.
        const float u = float(cell % per_row * step_x) / 256.0f;
        const float v = float(cell / per_row * step_y + first_row) / 256.0f;
        const float u2 = u + float(w) / 256.0f, v2 = v + float(h) / 256.0f;
        const float fx = float(x), fy = float(y);
        _D3DTLVERTEX* q = vertices + 4 * quads;
        // All four corners carry the same glyph limits, half a texel inside: the upper left in z
        // and rhw, the lower right in tu2 and tv2. Only the position and tu1, tv1 differ from
        // corner to corner.
        q[0] = {fx, fy, u + hu, v + hv, diffuse, 0, u, v, u2 - hu, v2 - hv};
        q[1] = {fx + float(w), fy, u + hu, v + hv, diffuse, 0, u2, v, u2 - hu, v2 - hv};
        q[2] = {fx, fy + float(h), u + hu, v + hv, diffuse, 0, u, v2, u2 - hu, v2 - hv};
        q[3] = {fx + float(w), fy + float(h), u + hu, v + hv, diffuse, 0, u2, v2, u2 - hu, v2 - hv};
        const uint16_t k = uint16_t(4 * quads);
        // Two triangles that share the diagonal from the upper right to the lower left corner.
        const uint16_t quad[6] = {k, uint16_t(k + 1), uint16_t(k + 2), uint16_t(k + 1), uint16_t(k + 2),
                                  uint16_t(k + 3)};
        std::memcpy(indices + 6 * quads, quad, sizeof quad);
        ++quads;
    }
    osszhanyegyebface += 2 * quads;
    // A text of spaces alone builds no quads and queues no draw.
    if (quads > 0) gl_draw_tlv(GL_TRIANGLES, vertices, 4 * quads, 6 * quads, indices);
}

// What every text call checks before anything else.
bool text_draws(const char* text) { return text && *text && KiirStrSzinSzorzo != 0; }

// Sixteen bytes hold any 32-bit number: the longest, -2147483648, takes 11 characters and the
// terminator.
void draw_number(int value, int x, int y, int field, int font, int flags, int colour, const uint8_t* own) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    // An own colour goes straight to draw_text, because KiirStr would turn away the colour number
    // 0 that comes with it.
    if (own)
        draw_text(text, x, y, field, font, flags, 0, own);
    else
        KiirStr(text, x, y, field, font, flags, colour);
}

} // namespace

void KiirStr(const char* text, int x, int y, int field, int font, int flags, int colour) {
    // Colour 0 means no text here, although lines and fills accept it as a table entry.
    if (colour <= 0 || colour > 42 || !text_draws(text)) return;
    draw_text(text, x, y, field, font, flags, colour, nullptr);
}

void KiirInt(int value, int x, int y, int field, int font, int flags, int colour) {
    draw_number(value, x, y, field, font, flags, colour, nullptr);
}

void KiirStrAlap(const char* text, int x, int y, int field, int font, int flags, int colour) {
    KiirStr(text, x, y, field, font, flags, colour);
}

void KiirIntAlap(int value, int x, int y, int field, int font, int flags, int colour) {
    KiirInt(value, x, y, field, font, flags, colour);
}

// The RGB forms draw their own text in their own colour: left to the one-shot colour with colour 0 (which draws
// nothing), they would colour the next text drawn instead.
void KiirStrRGB(const char* text, int x, int y, int field, int font, int flags, uint8_t red, uint8_t green,
                uint8_t blue) {
    const uint8_t own[3] = {red, green, blue};
    if (text_draws(text)) draw_text(text, x, y, field, font, flags, 0, own);
}

void KiirStrRGBAlap(const char* text, int x, int y, int field, int font, int flags, uint8_t red, uint8_t green,
                    uint8_t blue) {
    KiirStrRGB(text, x, y, field, font, flags, red, green, blue);
}

void KiirIntRGB(int value, int x, int y, int field, int font, int flags, uint8_t red, uint8_t green, uint8_t blue) {
    const uint8_t own[3] = {red, green, blue};
    // The multiplier is tested here because draw_number does not go through text_draws when it is
    // given an own colour.
    if (KiirStrSzinSzorzo != 0) draw_number(value, x, y, field, font, flags, 0, own);
}

void KiirIntRGBAlap(int value, int x, int y, int field, int font, int flags, uint8_t red, uint8_t green,
                    uint8_t blue) {
    KiirIntRGB(value, x, y, field, font, flags, red, green, blue);
}

// Nothing is prepared ahead: draw_text works out the multiplied colour at each call.
void KiszamolEloreLetaroltSzinek() {}

void GetCharsetKepAddr(int) { CharsetKep = nullptr; }

// Reads the whole file into CharsetKepAntialias. If it cannot be opened, the earlier buffer stays;
// once it is open the old buffer is released, and an empty file or a short read leaves null, so a
// part of the file is never kept.
void LoadAntialiasedCharset() {
    SDL_RWops* handle = SDL_openfile("screen/charset.raw", "rb");
    LEGACY_CHECK(handle, ModulGrafika);
    if (!handle) return;
    const Sint64 size = SDL_RWsize(handle);
    std::free(CharsetKepAntialias);
    CharsetKepAntialias = nullptr;
    if (size > 0) {
        CharsetKepAntialias = static_cast<uint8_t*>(std::malloc(size_t(size)));
        if (CharsetKepAntialias && SDL_RWread(handle, CharsetKepAntialias, 1, size_t(size)) != size_t(size)) {
            std::free(CharsetKepAntialias);
            CharsetKepAntialias = nullptr;
        }
    }
    SDL_RWclose(handle);
    MakeKiirStrTabla();
}

void MakeKiirStrTabla() {
    LEGACY_CHECK(0, ModulGrafika);
}

// --- Brushes and picture copies ------------------------------------------------------------------------------------

namespace {

// Slot 0 stands for no picture, so valid slots run from 1 to KEPEK_SZAMA - 1.
KEPLEIROTIPUS* slot_record(int slot) { return slot > 0 && slot < KEPEK_SZAMA ? &Kepek[slot] : nullptr; }

// The slot, loaded; null for slot 0 or one beyond the table.
KEPLEIROTIPUS* loaded_slot(int slot) {
    KEPLEIROTIPUS* kep = slot_record(slot);
    if (kep && !kep->loaded) LoadKepToMemory(slot);
    return kep;
}

// Numbers from 1000 on address the shared brushes, so 1007 is Brushok[7]; lower ones address the
// current screen's table. Null when there is no such brush, or no screen table.
BrushTipus* brush_record(int number) {
    if (number >= 1000) return number - 1000 < BRUSHOK_SZAMA ? &Brushok[number - 1000] : nullptr;
    return AktBrushok && number >= 0 ? &AktBrushok[number] : nullptr;
}

// The top left of a frame in the picture. A brush without a frame grid has its one frame: dividing by its zero
// frames per row would fault.
void frame_source(const BrushTipus& b, int frame, int& sx, int& sy) {
    // Frames count from 1, row by row. For the toolbar layout's brush 1, source (0, 20), steps 15
    // and 19, four a row, frame 6 is column 1 of row 1: (15, 39).
    sx = b.source_x;
    sy = b.source_y;
    if (b.frames_per_row <= 0) return;
    sx += b.step_x * ((frame - 1) % b.frames_per_row);
    sy += (frame - 1) / b.frames_per_row * b.step_y;
}

// One brush frame at its own place or at (x, y), clipped or not.
void draw_brush(int number, int frame, bool own_place, int x, int y, bool blend, bool clip) {
    const BrushTipus* b = brush_record(number);
    // Checks the slot without loading it, so that a brush clipped away entirely does not cause its
    // picture to be loaded.
    if (!b || !slot_record(b->picture)) return;
    if (own_place) {
        x = b->dest_x;
        y = b->dest_y;
    }
    int sx, sy;
    frame_source(*b, frame, sx, sy);
    if (!clip) {
        DDBrushToScreen3d(loaded_slot(b->picture), sx, sy, x, y, b->width, b->height, false, blend, 0xFFFFFFFFu,
                          false);
        return;
    }
    // A doubled cut-out keeps its sign: the source offsets below are screen units, which the drawer doubles too.
    const int w = std::abs(b->width), h = std::abs(b->height);
    // Inclusive edges, like the Hatar bounds; hence the + 1 when the clipped size is taken.
    int right = x + w - 1, bottom = y + h - 1;
    if (right < HatarX1 || x > HatarX2 || bottom < HatarY1 || y > HatarY2) return;
    KEPLEIROTIPUS* kep = loaded_slot(b->picture);
    const int left = std::max(x, HatarX1), top = std::max(y, HatarY1);
    right = std::min(right, HatarX2);
    bottom = std::min(bottom, HatarY2);
    const int cw = right - left + 1, ch = bottom - top + 1;
    // The source moves by as much as was cut at the left and top. With a left bound of 0, a 43
    // wide brush at x = -10 draws 33 columns from sx + 10 at x = 0.
    DDBrushToScreen3d(kep, sx + left - x, sy + top - y, left, top, b->width < 0 ? -cw : cw, b->height < 0 ? -ch : ch,
                      false, blend, 0xFFFFFFFFu, false);
}

} // namespace

// The two unnamed flags are ignored, so every picture is drawn alpha-blended and the Copy and
// Brush forms give the same result. Nothing is clipped here; callers cut the rectangle first.
void DDBrushToScreen3d(KEPLEIROTIPUS* slot, int sx, int sy, int dx, int dy, int width, int height, bool, bool,
                       uint32_t colour, bool flip) {
    if (!slot) return;
    setrenderstate_2D();
    setrenderstate_BLEND(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setrenderstate_ALPHABLEND(true);

    // A negative size doubles the texture coordinates, start and extent alike, while the screen
    // size is its absolute value. Source 21 with width -21 puts texels 42 to 84 on 21 pixels.
    float across = 1.0f, down = 1.0f;
    if (width < 0) {
        width = -width;
        across = 2.0f;
    }
    if (height < 0) {
        height = -height;
        down = 2.0f;
    }
    const float u = picture_ratio(float(sx), slot->width) * across;
    float v = picture_ratio(float(sy), slot->height) * down;
    const float du = picture_ratio(float(width), slot->width) * across;
    float dv = picture_ratio(float(height), slot->height) * down;
    // Starts from the bottom edge and runs backwards: v = 0 with dv = 1 becomes 1 with -1, which
    // turns the picture upside down.
    if (flip) {
        v += dv;
        dv = -dv;
    }
    const float x = float(dx), y = float(dy), x2 = float(dx + width), y2 = float(dy + height);
    const _D3DTLVERTEX vertices[4] = {
        {x, y, 0.5f, 1.0f, colour, 0, u, v, 0, 0},
        {x2, y, 0.5f, 1.0f, colour, 0, u + du, v, 0, 0},
        {x, y2, 0.5f, 1.0f, colour, 0, u, v + dv, 0, 0},
        {x2, y2, 0.5f, 1.0f, colour, 0, u + du, v + dv, 0, 0},
    };
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    // The name is taken from the record at draw time, so the slot must have been loaded by the
    // caller.
    setrenderstate_TEXTUREHANDLE(slot->texture);
    gl_draw_tlv(GL_TRIANGLES, vertices, 4, 6, indices);
}

// Loads the slot on first use and draws without clipping; a slot outside the table draws nothing.
void Copy3(int slot, int sx, int sy, int dx, int dy, int width, int height, bool unused) {
    if (KEPLEIROTIPUS* kep = loaded_slot(slot))
        DDBrushToScreen3d(kep, sx, sy, dx, dy, width, height, unused, false, 0xFFFFFFFFu, false);
}

void Brush3(int slot, int sx, int sy, int dx, int dy, int width, int height) {
    if (KEPLEIROTIPUS* kep = loaded_slot(slot))
        DDBrushToScreen3d(kep, sx, sy, dx, dy, width, height, false, true, 0xFFFFFFFFu, false);
}

// Draws a whole picture cut to the Hatar area. Its size is read only after loaded_slot, since the
// right and bottom edges depend on it.
void KepToScreen(int slot, int x, int y) {
    KEPLEIROTIPUS* kep = loaded_slot(slot);
    if (!kep) return;
    const int left = std::max(x, HatarX1), top = std::max(y, HatarY1);
    const int right = std::min(x + kep->width - 1, HatarX2), bottom = std::min(y + kep->height - 1, HatarY2);
    if (right - left + 1 <= 0 || bottom - top + 1 <= 0) return;
    DDBrushToScreen3d(kep, left - x, top - y, left, top, right - left + 1, bottom - top + 1, false, false,
                      0xFFFFFFFFu, false);
}

void Copy3hatterkep(int slot, uint32_t colour) {
    // Runs before the slot is examined, so it also happens when there is no picture to draw.
    qtv_render_first();
    KEPLEIROTIPUS* kep = slot_record(slot);
    // Unlike Copy3, this does not load a missing picture; the slot must have been filled
    // beforehand.
    if (!kep || !kep->loaded) return;
    ModifyViewPort();
    // The whole texture maps onto the whole game area.
    kep->width = HatarXm;
    // With the record's size set to the size drawn, both texture ratios become 1 and the whole
    // texture is used, whatever its real size. The new size stays in the record, and later draws
    // from this slot calculate with it.
    kep->height = 480;
    DDBrushToScreen3d(kep, 0, 0, HatarX1, 0, HatarXm, 480, true, false, colour, true);
}

// In this family, forms without XY use the place stored in the brush, forms without Melyik draw
// frame 1, and only the Clip forms cut at the Hatar bounds.
void CopyToScreen(int brush) { draw_brush(brush, 1, true, 0, 0, false, false); }
void CopyToScreenXY(int brush, int x, int y) { draw_brush(brush, 1, false, x, y, false, false); }
void CopyToScreenMelyik(int brush, int frame) { draw_brush(brush, frame, true, 0, 0, false, false); }
void CopyToScreenMelyikXY(int brush, int frame, int x, int y) { draw_brush(brush, frame, false, x, y, false, false); }
void BrushToScreen(int brush) { draw_brush(brush, 1, true, 0, 0, true, false); }
void BrushToScreenXY(int brush, int x, int y) { draw_brush(brush, 1, false, x, y, true, false); }
void BrushToScreenMelyik(int brush, int frame) { draw_brush(brush, frame, true, 0, 0, true, false); }
void BrushToScreenMelyikXY(int brush, int frame, int x, int y) { draw_brush(brush, frame, false, x, y, true, false); }
void CopyClipToScreenMelyikXY(int brush, int frame, int x, int y) { draw_brush(brush, frame, false, x, y, false, true); }
void BrushClipToScreenMelyikXY(int brush, int frame, int x, int y) { draw_brush(brush, frame, false, x, y, true, true); }

namespace {

// Refuses the shared brushes, unlike brush_record: presses and states are set only on the current
// screen's brushes.
BrushTipus* screen_brush(int n) { return AktBrushok && n >= 0 && n < 1000 ? &AktBrushok[n] : nullptr; }

// Any state set here asks for a redraw, but only states above 3 release the press; 0 to 3 leave it
// as it was.
void set_brush_state(BrushTipus& b, int state) {
    b.state = state;
    b.redraw = 2;
    if (state > 3) b.pressed = 0;
}

} // namespace

// Marks the press without touching the state, and returns null when the screen has no such brush.
BrushTipus* BrushLenyom(int n) {
    BrushTipus* b = screen_brush(n);
    if (!b) return nullptr;
    b->pressed = 1;
    b->redraw = 2;
    return b;
}

// Asks for a redraw even when the state is unchanged, which BrushMouseBeallit avoids.
BrushTipus* BrushBeallit(int n, int state) {
    BrushTipus* b = screen_brush(n);
    if (b) set_brush_state(*b, state);
    return b;
}

// Keeps a brush and its mouse zone in step. Zone 0 is slot 30 of MouseSzoveg; a bad brush or zone
// returns null before either of them is changed.
MouseSzovegTipus* BrushMouseBeallit(int n, int zone, int state) {
    BrushTipus* b = screen_brush(n);
    const int slot = zone + 30;
    if (!b || slot < 0 || slot >= MOUSESZOVEG_SLOTS) return nullptr;
    // Repeated calls with the same state do not ask for another redraw, unless Belep is set.
    if (state != b->state || Belep) set_brush_state(*b, state);
    // The hit test skips a zone with bit 6 of its type set.
    MouseSzovegTipus& z = MouseSzoveg[slot];
    // Runs on every call, changed state or not. State 3 therefore switches the zone off while the
    // brush keeps its press, which only goes above 3.
    if (state > 2)
        z.tipus |= MOUSESZOVEG_OFF;
    else
        z.tipus &= ~MOUSESZOVEG_OFF;
    return &z;
}

// With the toolbar the layout from the reset stays. Otherwise the picture name and the brush table
// change together, because the source positions in plain_brushes belong to that picture.
void HACK_SetBrushok() {
    if (QTV_TOOLBAR) return;
    SetKepName(shared_brush_picture, "BRUSHOK_ORIG.BMP");
    set_shared_brushes(plain_brushes);
}

// These eight forms have empty bodies: calling them queues no command and changes no state.
void Copy3Clip(int, int, int, int, int, int, int, bool) {}
void Copy3ClipReverse(int, int, int, int, int, int, int, bool) {}
void Brush3Clip(int, int, int, int, int, int, int) {}
void Copy3ClipB(int, int, int, int, int, int, int, bool) {}
void Fill3Clip(int, int, int, int, int) {}
void DDStretchToScreen(KEPLEIROTIPUS*, int, int, int, int, int, int, int, int) {}
void DDCopyToScreen(KEPLEIROTIPUS*, int, int, int, int, int, int) {}
void DDBrushToScreen(KEPLEIROTIPUS*, int, int, int, int, int, int) {}

// --- Pixels, lines, fills and frames -------------------------------------------------------------------------------

namespace {

// Sets only the blend function; whether blending is on is up to the caller.
void set_blend(bool additive) {
    if (additive)
        setrenderstate_BLEND(GL_ONE, GL_ONE);
    else
        setrenderstate_BLEND(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Texture coordinates stay 0, as these vertices are drawn with the plain white nulltexture and
// show their own colour.
_D3DTLVERTEX flat_vertex(float x, float y, uint32_t colour) { return {x, y, 0.5f, 0.5f, colour, 0, 0, 0, 0, 0}; }

// The opaque form switches blending off, so the alpha in colour has no effect there. There is no
// clipping to the Hatar bounds.
void fill(int x, int y, int width, int height, uint32_t colour, bool translucent) {
    setrenderstate_2D();
    if (translucent) setrenderstate_BLEND(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setrenderstate_ALPHABLEND(translucent);
    setrenderstate_TEXTUREHANDLE(nulltexture);
    // x2 and y2 are exclusive: x = 10 with width 5 covers pixels 10 to 14.
    const float x1 = float(x), y1 = float(y), x2 = float(x + width), y2 = float(y + height);
    const _D3DTLVERTEX vertices[4] = {flat_vertex(x1, y1, colour), flat_vertex(x2, y1, colour),
                                      flat_vertex(x1, y2, colour), flat_vertex(x2, y2, colour)};
    const uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
    gl_draw_tlv(GL_TRIANGLES, vertices, 4, 6, indices);
    osszhanyegyebface += 2;
}

} // namespace

void DDPutPixel3d(float x, float y, uint8_t red, uint8_t green, uint8_t blue, bool additive) {
    setrenderstate_2D();
    set_blend(additive);
    // A plain pixel is drawn with blending off; only the additive one mixes with the screen.
    setrenderstate_ALPHABLEND(additive);
    setrenderstate_TEXTUREHANDLE(nulltexture);
    const uint32_t colour = colour_word_grafika(0xFF, {red, green, blue}, true);
    // One triangle rather than a square, with its right angle at (x, y), drawn without indices.
    const _D3DTLVERTEX vertices[3] = {flat_vertex(x, y, colour), flat_vertex(x + pixeladd, y, colour),
                                      flat_vertex(x, y + pixeladd, colour)};
    gl_draw_tlv(GL_TRIANGLES, vertices, 3, 3, nullptr);
    osszhanyegyebface += 1;
}

void PutPixel(int x, int y, uint8_t red, uint8_t green, uint8_t blue) {
    DDPutPixel3d(float(x), float(y), red, green, blue, false);
}

void DDline3d(float x1, float y1, float x2, float y2, uint32_t colour, bool additive) {
    setrenderstate_2D();
    set_blend(additive);
    // Blending is on in both modes, so the alpha of colour counts for a line that is not additive.
    setrenderstate_ALPHABLEND(true);
    setrenderstate_TEXTUREHANDLE(nulltexture);
    const _D3DTLVERTEX vertices[2] = {flat_vertex(x1, y1, colour), flat_vertex(x2, y2, colour)};
    gl_draw_tlv(GL_LINES, vertices, 2, 2, nullptr);
    osszhanyegyebface += 1;
}

void Line(int x1, int y1, int x2, int y2, int colour, uint8_t alpha) {
    Rgb rgb;
    // A colour number outside the table draws nothing. The channels are masked, so a multiplier
    // that takes one past 255 makes it wrap.
    if (table_colour(colour, rgb))
        DDline3d(float(x1), float(y1), float(x2), float(y2), colour_word_grafika(alpha, rgb, true), false);
}

void LineRGB(int x1, int y1, int x2, int y2, uint8_t red, uint8_t green, uint8_t blue) {
    const Rgb rgb{red * KiirStrSzinSzorzo / 100, green * KiirStrSzinSzorzo / 100, blue * KiirStrSzinSzorzo / 100};
    DDline3d(float(x1), float(y1), float(x2), float(y2), colour_word_grafika(0xFF, rgb, true), false);
}

// Cuts a line to the Hatar area, first at the sides and then at the top and bottom. The colour
// number arrives as a float and loses its fraction; numbers outside 0 to 42 draw nothing.
void LineClip(float x1, float y1, float x2, float y2, float colour, uint8_t alpha) {
    const int index = int(colour);
    if (index < 0 || index > 42) return;
    const uint32_t word = DDColor[index];
    // The channels are weakened by alpha and the text multiplier is not applied. Shifting by 8
    // divides by 256, so even alpha 255 turns a channel of 255 into 254.
    const Rgb rgb{int((word & 0xFF) * alpha >> 8), int((word >> 8 & 0xFF) * alpha >> 8),
                  int((word >> 16 & 0xFF) * alpha >> 8)};
    const uint32_t diffuse = colour_word_grafika(alpha, rgb, true);

    // Orders the ends from left to right, so that the side tests need only x1 on the left and x2
    // on the right.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const float X1 = float(HatarX1), X2 = float(HatarX2), Y1 = float(HatarY1), Y2 = float(HatarY2);
    // Captures by reference, so the second call below tests the clipped ends.
    auto inside = [&] { return x1 >= X1 && x2 <= X2 && y1 >= Y1 && y1 <= Y2 && y2 >= Y1 && y2 <= Y2; };
    if (!inside()) {
        // Both ends beyond the same edge means nothing can be visible. It also ensures x1 and x2
        // differ wherever a side cut divides by their difference.
        if (x2 < X1 || x1 > X2 || (y1 < Y1 && y2 < Y1) || (y1 > Y2 && y2 > Y2)) return;
        if (x1 < X1) {
            // y1 has to move while x1 still has its old value. With the left bound at 0, the line
            // (-10, 0) to (10, 20) now starts at (0, 10).
            y1 += (X1 - x1) * (y2 - y1) / (x2 - x1);
            x1 = X1;
        }
        if (x2 > X2) {
            y2 += (X2 - x2) * (y2 - y1) / (x2 - x1);
            x2 = X2;
        }
        // The cuts below divide by y2 - y1, so an almost level line skips them; if it lies
        // outside, the last test drops it.
        if (std::abs(y1 - y2) > 0.001f) {
            if (y1 < Y1) {
                x1 += (Y1 - y1) * (x2 - x1) / (y2 - y1);
                y1 = Y1;
            }
            if (y2 < Y1) {
                x2 += (Y1 - y2) * (x2 - x1) / (y2 - y1);
                y2 = Y1;
            }
            if (y1 > Y2) {
                x1 += (Y2 - y1) * (x2 - x1) / (y2 - y1);
                y1 = Y2;
            }
            if (y2 > Y2) {
                x2 += (Y2 - y2) * (x2 - x1) / (y2 - y1);
                y2 = Y2;
            }
        }
        // A line that passes a corner outside the area gets here with its ends moved along it to a
        // point beyond a side, and is dropped.
        if (!inside()) return;
    }
    _D3DTLVERTEX line[2];
    int count = 0;
    SzinesVonal(line, &count, x1, y1, diffuse, x2, y2, diffuse);
    line2d(line, 1, false, true);
}

void DDFillToScreen3d(int x, int y, int width, int height, int colour, bool) {
    Rgb rgb;
    // The bool parameter is ignored. The table colour is multiplied but not masked, so the
    // channels must stay within a byte.
    if (table_colour(colour, rgb)) fill(x, y, width, height, colour_word_grafika(0xFF, rgb, false), false);
}

void FillToScreen(int x, int y, int width, int height, int colour, bool unused) {
    DDFillToScreen3d(x, y, width, height, colour, unused);
}

void DDFillToScreen3dt(int x, int y, int width, int height, int colour, uint8_t alpha, bool) {
    Rgb rgb;
    if (table_colour(colour, rgb)) fill(x, y, width, height, colour_word_grafika(alpha, rgb, false), true);
}

// The alpha comes from the top byte of colour; the separate alpha argument is ignored. Neither the
// table nor the multiplier is applied.
void DDFillToScreen3dtRGB(int x, int y, int width, int height, uint32_t colour, uint8_t, bool) {
    fill(x, y, width, height, colour, true);
}

// Four strips one pixel thick that leave the corner pixels open: at x = 0 with width 10 the top
// covers 1 to 8 and the sides stand at 0 and 9.
void Keret(int x, int y, int width, int height, int colour) {
    FillToScreen(x + 1, y, width - 2, 1, colour, false);
    FillToScreen(x + 1, y + height - 1, width - 2, 1, colour, false);
    FillToScreen(x, y + 1, 1, height - 2, colour, false);
    FillToScreen(x + width - 1, y + 1, 1, height - 2, colour, false);
}

// Draws from corner to corner on the same inclusive edges, so here the corners belong to the
// frame; each side is clipped on its own.
void KeretClip(int x, int y, int width, int height, int colour) {
    const float left = float(x), top = float(y), right = float(x + width - 1), bottom = float(y + height - 1);
    const float c = float(colour);
    LineClip(left, top, right, top, c, 255);
    LineClip(left, bottom, right, bottom, c, 255);
    LineClip(left, top, left, bottom, c, 255);
    LineClip(right, top, right, bottom, c, 255);
}

// Draws only the four corner pieces, each just outside the rectangle; the last two arguments are
// ignored. The right and bottom pieces start at 98 in the picture.
void GrKeret(int x, int y, int width, int height, int, bool) {
    constexpr int frame_picture = 2, piece = 30, far_corner = 98;
    Brush3(frame_picture, 0, 0, x - piece, y - piece, piece, piece);
    Brush3(frame_picture, far_corner, 0, x + width, y - piece, piece, piece);
    Brush3(frame_picture, 0, far_corner, x - piece, y + height, piece, piece);
    Brush3(frame_picture, far_corner, far_corner, x + width, y + height, piece, piece);
}

// Appends one line after the *count already stored, so the array needs room for two more vertices.
// Coordinates are cut toward zero: 10.9 becomes 10 and -0.5 becomes 0.
void SzinesVonal(_D3DTLVERTEX* vertices, int* count, float x1, float y1, uint32_t colour1, float x2, float y2,
                 uint32_t colour2) {
    _D3DTLVERTEX* v = vertices + 2 * *count;
    v[0] = {float(int(x1)), float(int(y1)), -1.0f, 0.5f, colour1, 0, 0, 0, 0, 0};
    v[1] = {float(int(x2)), float(int(y2)), -1.0f, 0.5f, colour2, 0, 0, 0, 0, 0};
    ++*count;
}

// Reports a 640 by 480 surface of 4 bytes per pixel, 2560 bytes a row, but its address is null:
// there is no memory behind it to read or write.
void LockSurface() {
    ScreenXSize = 640;
    ScreenYSize = 480;
    ScreenKepSzelesseg = 2560;
    ScreenPixelMeret = 4;
    ScreenSurfaceAddr = nullptr;
}

void UnlockSurface() {}
void WaitForDrawing() {}
// Does not look at the screen: the answer is the same for every position.
uint32_t GetPixel(int, int) { return 0xFF0000FFu; }

// The surface has no memory: nothing to deliver, and the destination is left as it is.
void GetLine(int, int, int, uint32_t*) {}

// Acts only on surfaces of 2 bytes per pixel, which this one is not.
void CopyFromBuffer(const uint8_t*, int, int, int, int, int, int) {}

// These two draw nothing; DDPutPixel3d and DDFillToScreen3d are the forms that do.
void DDPutPixel(int, int, uint32_t) {}
void DDFillToScreen(int, int, int, int, uint32_t) {}
