// The legacy 2D layer on the 640 x 480 logical screen: bitmap-font text with the colour table and the brightness
// multiplier, brushes and rectangles of picture slots, pixels, lines, fills and frames. Everything is queued as
// GL-like commands through the render-state cache (ddutil). Legacy thread.
#pragma once

#include <cstdint>

struct KEPLEIROTIPUS;
struct MouseSzovegTipus;
struct _D3DTLVERTEX;

// --- Colours -----------------------------------------------------------------------------------------------------

// The colour table, 0x00BBGGRR; colours are numbered 1 to 42 (entry 0 is black).
extern uint32_t DDColor[43];
// Brightness in percent (100 at start) applied to text, table-colour fills and Line; 0 suppresses text.
extern int32_t KiirStrSzinSzorzo;
// One-shot colour: while set, the next text drawn takes these bytes instead of its table colour, and clears it.
extern bool KiirStrForceRGB;
extern uint8_t KiirStrR, KiirStrG, KiirStrB;

// --- Bitmap-font text --------------------------------------------------------------------------------------------

// Font tables by font number 1 to 4 (index 0 holds zeros): glyph width and height, the cell steps across and down
// the font picture, the font's first row in it and its cells per row.
extern const int32_t CharXMeret[5], CharYMeret[5], CharXTolas[5], CharYTolas[5], CharXKezdet[5], CharYDarab[5];
// The Latin-1 byte each of the 162 cells of a font shows (0x7C: no character of its own), and the eight cells a
// Hungarian locale changes, for the double-acute letters; the data generator draws the font picture in this order.
constexpr int bitmap_font_cells = 162;
extern const uint8_t bitmap_font_glyph_order[bitmap_font_cells];
struct bitmap_font_cell_change {
    int cell;
    uint8_t byte;
};
extern const bitmap_font_cell_change bitmap_font_hungarian_cells[8];
// The field length must stay below this.
constexpr int KIIRSTR_MAX_FIELD = 200;

// Draws one line of Latin-1 text with its first cell's top left at (x, y), in font 1 to 4 (taken modulo 8), in
// colour 1 to 42, additively blended. field: characters (0: the text's length); the text is cut to it. flags bits
// 0-1: 0 left from x, 1 centred in the field, 2 right-aligned in the field, 3 centred on x; bit 3 (8): drop the
// characters whose cells lie wholly outside the clip rectangle.
void KiirStr(const char* text, int x, int y, int field, int font, int flags, int colour);
// A number in decimal, drawn as KiirStr draws text.
void KiirInt(int value, int x, int y, int field, int font, int flags, int colour);
void KiirStrAlap(const char* text, int x, int y, int field, int font, int flags, int colour);
void KiirIntAlap(int value, int x, int y, int field, int font, int flags, int colour);
// The same in a colour of three bytes, times the multiplier; a pending one-shot colour is left for the next text.
void KiirStrRGB(const char* text, int x, int y, int field, int font, int flags, uint8_t red, uint8_t green,
                uint8_t blue);
void KiirStrRGBAlap(const char* text, int x, int y, int field, int font, int flags, uint8_t red, uint8_t green,
                    uint8_t blue);
void KiirIntRGB(int value, int x, int y, int field, int font, int flags, uint8_t red, uint8_t green, uint8_t blue);
void KiirIntRGBAlap(int value, int x, int y, int field, int font, int flags, uint8_t red, uint8_t green,
                    uint8_t blue);
// Precomputation of stored colours: nothing is stored any more.
void KiszamolEloreLetaroltSzinek();
// The in-memory copy of the font picture, which the drawing does not use: GetCharsetKepAddr clears it.
extern uint8_t* CharsetKep;
void GetCharsetKepAddr(int slot);
// Reads "screen/charset.raw" whole into CharsetKepAntialias, then MakeKiirStrTabla, which only reports; nothing
// calls either.
extern uint8_t* CharsetKepAntialias;
void LoadAntialiasedCharset();
void MakeKiirStrTabla();

// --- Brushes and picture copies ----------------------------------------------------------------------------------

// A cut-out of a picture slot. A negative width or height is a cut-out held at twice the resolution: the magnitude
// is the size on screen, the source is read doubled in that direction. Frames are numbered from 1 and lie on a
// grid of frames_per_row columns; a brush without a grid (frames_per_row 0) has the one frame.
struct BrushTipus {
    int32_t source_x, source_y; // frame 1's top left in the picture
    int32_t dest_x, dest_y;     // default position on the logical screen
    int32_t width, height;
    int32_t step_x, step_y;     // between neighbouring frames
    int32_t frames_per_row;
    int32_t picture;            // picture slot
    int32_t reserved;
    int32_t state;              // button state; the three state helpers below alone use the last three fields
    int32_t pressed;
    int32_t redraw;             // 2 after a state change
};
static_assert(sizeof(BrushTipus) == 14 * 4);

// Brush numbers below 1000 select entry n of the current screen's table AktBrushok (null: none), 1000 + n entry n
// of the shared table Brushok.
extern BrushTipus* AktBrushok;
constexpr int BRUSHOK_SZAMA = 20;
extern BrushTipus Brushok[BRUSHOK_SZAMA];

// The one quad drawer: a rectangle of a slot's picture (source in picture pixels, read doubled for a negative
// size) at a destination of the logical screen, tinted by colour (0xAABBGGRR), source-alpha blended, flip mirrors
// it vertically. The eighth and the blend arguments are not read. Null draws nothing.
void DDBrushToScreen3d(KEPLEIROTIPUS* slot, int sx, int sy, int dx, int dy, int width, int height, bool unused,
                       bool blend, uint32_t colour, bool flip);
// Rectangles of slots, loading the slot first; slot 0 (or one beyond the table) draws nothing.
void Copy3(int slot, int sx, int sy, int dx, int dy, int width, int height, bool unused);
void Brush3(int slot, int sx, int sy, int dx, int dy, int width, int height);
// The whole slot at (x, y), clipped to the clip rectangle.
void KepToScreen(int slot, int x, int y);
// The screen's background: the projection and the full clip rectangle, then the slot stretched over the whole
// game area, mirrored, tinted by colour. The slot's recorded size becomes the game area's.
void Copy3hatterkep(int slot, uint32_t colour);

// Brushes at their own place or at (x, y), frame 1 or the given frame; the Brush forms ask for blending, the Clip
// forms are clipped to the clip rectangle.
void CopyToScreen(int brush);
void CopyToScreenXY(int brush, int x, int y);
void CopyToScreenMelyik(int brush, int frame);
void CopyToScreenMelyikXY(int brush, int frame, int x, int y);
void BrushToScreen(int brush);
void BrushToScreenXY(int brush, int x, int y);
void BrushToScreenMelyik(int brush, int frame);
void BrushToScreenMelyikXY(int brush, int frame, int x, int y);
void CopyClipToScreenMelyikXY(int brush, int frame, int x, int y);
void BrushClipToScreenMelyikXY(int brush, int frame, int x, int y);

// Button states of the current screen's brushes; null for a brush or zone that does not exist.
BrushTipus* BrushLenyom(int n);
BrushTipus* BrushBeallit(int n, int state);
// Sets the state (always while the screen is being entered) and disables hot zone number zone above state 2.
MouseSzovegTipus* BrushMouseBeallit(int n, int zone, int state);

// With the toolbar off: renames slot 14 and lays the shared table out for the screen without bars. Once, from the
// program entry, before slot 14 is loaded.
void HACK_SetBrushok();

// Left from the former device layer; they draw nothing.
void Copy3Clip(int slot, int sx, int sy, int dx, int dy, int width, int height, bool unused);
void Copy3ClipReverse(int slot, int sx, int sy, int dx, int dy, int width, int height, bool unused);
void Brush3Clip(int slot, int sx, int sy, int dx, int dy, int width, int height);
void Copy3ClipB(int slot, int sx, int sy, int dx, int dy, int width, int height, bool unused);
void Fill3Clip(int x, int y, int width, int height, int colour);
void DDStretchToScreen(KEPLEIROTIPUS* slot, int sx, int sy, int swidth, int sheight, int dx, int dy, int width,
                       int height);
void DDCopyToScreen(KEPLEIROTIPUS* slot, int sx, int sy, int dx, int dy, int width, int height);
void DDBrushToScreen(KEPLEIROTIPUS* slot, int sx, int sy, int dx, int dy, int width, int height);

// --- Pixels, lines, fills and frames -----------------------------------------------------------------------------
// Untextured (the plain white texture), without depth test, depth writes or fog. Colour numbers outside the
// table draw nothing.

// The size of a drawn pixel.
extern float pixeladd;

void DDPutPixel3d(float x, float y, uint8_t red, uint8_t green, uint8_t blue, bool additive);
void PutPixel(int x, int y, uint8_t red, uint8_t green, uint8_t blue);
void DDline3d(float x1, float y1, float x2, float y2, uint32_t colour, bool additive);
// A line in a table colour times the multiplier, with an alpha byte.
void Line(int x1, int y1, int x2, int y2, int colour, uint8_t alpha);
void LineRGB(int x1, int y1, int x2, int y2, uint8_t red, uint8_t green, uint8_t blue);
// An additive line clipped to the clip rectangle, in the table colour (the whole part of colour) times alpha / 256.
void LineClip(float x1, float y1, float x2, float y2, float colour, uint8_t alpha);
// Filled rectangles: opaque in a table colour; translucent in a table colour with an alpha byte; translucent in a
// colour word whose top byte is the alpha. The trailing bool has no effect.
void DDFillToScreen3d(int x, int y, int width, int height, int colour, bool unused);
void FillToScreen(int x, int y, int width, int height, int colour, bool unused);
void DDFillToScreen3dt(int x, int y, int width, int height, int colour, uint8_t alpha, bool unused);
void DDFillToScreen3dtRGB(int x, int y, int width, int height, uint32_t colour, uint8_t alpha, bool unused);
// A one-pixel frame of four opaque fills, its corner pixels left out.
void Keret(int x, int y, int width, int height, int colour);
// A one-pixel frame of four clipped lines.
void KeretClip(int x, int y, int width, int height, int colour);
// Four 30 x 30 corner pieces of picture slot 2 outside the rectangle.
void GrKeret(int x, int y, int width, int height, int colour, bool unused);
// Appends a line with a colour at each end to a caller's vertex array at 2 x *count, coordinates truncated to whole
// numbers, and counts it.
void SzinesVonal(_D3DTLVERTEX* vertices, int* count, float x1, float y1, uint32_t colour1, float x2, float y2,
                 uint32_t colour2);

// The described 640 x 480 surface of the former direct screen access: it has no memory.
extern int32_t ScreenXSize, ScreenYSize, ScreenKepSzelesseg, ScreenPixelMeret;
extern uint8_t* ScreenSurfaceAddr;
void LockSurface();
void UnlockSurface();
void WaitForDrawing();
// The constant 0xFF0000FF wherever asked.
uint32_t GetPixel(int x, int y);
// Copy pixels from or to the surface's memory; there is none, so they copy nothing.
void GetLine(int x, int y, int count, uint32_t* destination);
void CopyFromBuffer(const uint8_t* source, int x, int y, int dx, int dy, int width, int height);
void DDPutPixel(int x, int y, uint32_t colour);
void DDFillToScreen(int x, int y, int width, int height, uint32_t colour);

// The 2D clip rectangle the start-up sets, edges included; nothing reads it.
struct VagoTipus {
    int32_t left, top, right, bottom;
};
extern VagoTipus Vago;
