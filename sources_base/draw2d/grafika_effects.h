// Effects of the legacy 2D layer: sparks with their physics, fading point lines and the laser cut that opens a
// panel; the three morphing design frames that mark a list's current entry; and the animated panel sets whose
// fader pattern drifts and flickers, with the decorations that play when the pointer enters a panel. The
// animations advance on the 10 ms sub-tick (Frissit2_Grafika, FaderDesignFrissito), the drawing runs every frame.
// Presentation randomness only: the C library generator, never the game's streams. Legacy thread.
#pragma once

#include <cstdint>

// --- Sparks, fading lines and the laser cut ----------------------------------------------------------------------

struct SparkTipus {
    float x, y;
    float vx, vy; // pixels per sub-tick
    int32_t r, g, b;
    bool alive;
};

constexpr int SPARKS_MAX = 1500;
extern SparkTipus Sparks[SPARKS_MAX];
// The laser's source point; callers set it before DrawLaser.
extern int32_t LaserPosX, LaserPosY;

// Starts up to ten sparks at (x, y) in free slots; a full table drops the rest.
void AddSpark(float x, float y, int r, int g, int b);
// One sub-tick: move, dim by 3 a channel, damp and fall; a spark dies when dim (sum below 50) or off the screen.
void UpdateSparks();
// Every live spark as one additive point.
void DrawSparks();
// Additive points from start towards end (end excluded), each channel 2 darker than the last.
void DrawFadingLineH(int y, int end, int start, int r, int g, int b);
void DrawFadingLineV(int x, int end, int start, int r, int g, int b);
// One frame of the laser cut around the rectangle at progress 0..1: trails, flickering beams from the source
// point, glows and sparks at the four cut points; fades in over the first tenth and out over the last.
void DrawLaser(int x, int y, int w, int h, int r, int g, int b, float progress);

// --- Design frames -----------------------------------------------------------------------------------------------

// Frame 1's shown rectangle (left, top, width, height), its last requested rectangle, its morph phase (0 at rest
// .. pi/2 invisible and twice as wide) and target phase; frames 2 and 3 likewise with dk2 and dk3.
extern int32_t dkoldx, dkoldy, dkoldsz, dkoldma, dkujx, dkujy, dkujsz, dkujma;
extern float dkm, dkmcel;
extern int32_t dk2oldx, dk2oldy, dk2oldsz, dk2oldma, dk2ujx, dk2ujy, dk2ujsz, dk2ujma;
extern float dk2m, dk2mcel;
extern int32_t dk3oldx, dk3oldy, dk3oldsz, dk3oldma, dk3ujx, dk3ujy, dk3ujsz, dk3ujma;
extern float dk3m, dk3mcel;
// Set: the next DesignKeret1 that sees a changed rectangle takes it at once.
extern bool DesignKeretAzonnalMorph;
extern int32_t DesignKeret1OldKep;
// The running light's clock, +0.02 a sub-tick.
extern float GfxNovelo;

// Requests the rectangle for the frame (a change starts a morph) and draws the frame in a table colour.
void DesignKeret1(int x, int y, int w, int h, int colour);
void DesignKeret2(int x, int y, int w, int h, int colour);
void DesignKeret3(int x, int y, int w, int h, int colour);
// One sub-tick of the 2D effects: the sparks and the three morphs; a screen change resets the frames.
void Frissit2_Grafika();

// --- Animated panel sets -----------------------------------------------------------------------------------------

constexpr int FADER_PANELS = 30;
struct faderstruktura {
    float villogasvissza[FADER_PANELS]; // sub-ticks to the next flicker
    float villogashossz[FADER_PANELS];  // sub-ticks left of the current flicker
    float villogas[FADER_PANELS];       // flicker level
    float fenyesseg[FADER_PANELS];      // brightness the screens scale their colours by
    float offsetu[FADER_PANELS];
    float offsetv[FADER_PANELS];
    float sebesseg[FADER_PANELS];       // drift of offsetv a sub-tick
    int32_t tengely[FADER_PANELS];      // 0: a flicker jitters offsetv, 1: offsetu
    uint8_t hoverindult[FADER_PANELS];
    float hover[FADER_PANELS];          // 1 at the start of a hover animation, falling by 0.01 a sub-tick
    int32_t hovermod[FADER_PANELS];     // decoration mode 1 to 5
    int32_t hovered;                    // the panel whose hover animation started last, -1 none
    int32_t masodik;                    // -1 after a reset; no reader
    float ido;                          // +0.003 a sub-tick
    uint32_t torolA[FADER_PANELS];      // cleared by KirakFader; no reader
    uint32_t torolB[FADER_PANELS];
};

// The decorated look; when off panels are untextured, brightness a flat 0.9 and decorations draw nothing.
extern bool GLOBALKELLDESIGN;
// The previous decorated rectangle that mode 5 morphs from, shared by every set.
extern int32_t fade_oldx, fade_oldy, fade_oldsz, fade_oldma;
// The corners of the last mode-3 decoration.
extern float vpx1, vpy1, vpx2, vpy2, vpx3, vpy3, vpx4, vpy4;

void InitFaderDesignStruktura(faderstruktura* set);
void FaderDesignFrissito(faderstruktura* set);
// Queues panel n as a rounded panel with outline through the set's drifting pattern, and starts its hover
// animation when the pointer has just entered it. Panels above 29 do nothing.
void KirakFader(int n, faderstruktura* set, float x, float y, float w, float h, float r, float g, float b, float a,
                float r2, float g2, float b2, float a2, bool flag, float scaleu, float scalev);
// One frame of a decoration over the rectangle at progress t: mode 0 a scan band, 1 a running crosshair, 2
// converging guide lines, 3 corner brackets, 4 sliding edges, 5 a morph from the previous rectangle. The second
// colour and the float after t are not used.
void FadeKerettelKerekitDesign(int x, int y, int w, int h, int r, int g, int b, int a, int r2, int g2, int b2, int a2,
                               float t, float unused, int mode);
