// Translucent panels of the legacy 2D layer: drawing code queues rectangles, outlines and rounded panels into one
// frame-wide queue tagged with a pass; the screen's three fader nodes in its scene draw the records of their pass
// as one batch through the screen's fader pattern when the scene walk reaches them, so that a panel can lie under
// text drawn later and the panels of different layers stack in a fixed order. Also the background fader node and
// a few small helpers of the same module (grid patterns, a line grid, memory fills). Legacy thread.
#pragma once

#include "sources_base/draw3d/3dsystem.h"

#include <cstddef>
#include <cstdint>

struct _D3DTLVERTEX;
struct textureDescriptor_;

// One queued rectangle in logical pixels.
struct FadeTipus {
    float x, y, width, height;
    uint32_t colour;     // bytes R, G, B and a transparency (0 opaque tint .. 255 picture unchanged)
    uint8_t pass;        // the low byte of FaderHanyadikMenet at queueing: 1, 2 or 3
    uint8_t rounded;     // 0 plain, 1 rounded corners of radius
    float radius;
    float scaleu, scalev; // pattern mapping: u = (x + offsetu) x scaleu; scaleu 0 = mapping off
    float offsetu, offsetv;
    uint8_t flag;        // the caller's last boolean, kept; it changes nothing
};

constexpr int FADE_MAX = 500;
extern FadeTipus fade[FADE_MAX];
extern int32_t actfadecount;
// The pass that queueing tags records with; 1 at start. Callers set it to 2 or 3 around late panels.
extern int32_t FaderHanyadikMenet;
// The background fader's one record; all zero until FadeHatter sets it.
extern FadeTipus fadehatter;
// The three fader nodes and the background fader node; a handle whose container is null is not in the scene.
extern meshid fader1, fader2, fader3, faderhatter;
// The corner mask "kerekit.bmp" of rounded records and the laser glow "laservago.bmp" (records of the engine's
// texture list, kept for the process).
extern textureDescriptor_* kerekites;
extern textureDescriptor_* laservago;

// --- Queueing ----------------------------------------------------------------------------------------------------
// Colour components 0-255; a is the transparency. A full queue drops the record.

void FadeScreen(int x, int y, int w, int h, int r, int g, int b, int a, bool flag, float scaleu, float scalev,
                float offsetu, float offsetv);
void FadeScreenNoTexture(int x, int y, int w, int h, int r, int g, int b, int a, bool flag, float scaleu,
                         float scalev, float offsetu, float offsetv);
// One rounded record with the mapping off.
void FadeScreenRound(int x, int y, int w, int h, int r, int g, int b, int a, float radius, bool flag);
// A one-pixel outline of four plain records.
void FadeKeret(int x, int y, int w, int h, int r, int g, int b, int a, bool flag);
// A fill and its outline.
void FadeKerettel(int x, int y, int w, int h, int r, int g, int b, int a, int r2, int g2, int b2, int a2, bool flag);
// A panel with cut corners (five records) and the outline that fits it (twelve records); together they cover the
// rectangle but for an eight-pixel staircase at each corner, no pixel twice.
void FadeKerekit(int x, int y, int w, int h, int r, int g, int b, int a, bool flag, float scaleu, float scalev,
                 float offsetu, float offsetv);
void FadeKeretKerekit(int x, int y, int w, int h, int r, int g, int b, int a, bool flag, float scaleu,
                      float scalev, float offsetu, float offsetv);
// The panel in the fill colour with the given mapping, then its outline with the mapping off: seventeen records.
void FadeKerettelKerekit(int x, int y, int w, int h, int r, int g, int b, int a, int r2, int g2, int b2, int a2,
                         bool flag, float scaleu, float scalev, float offsetu, float offsetv);
// Sets the background record (pass 1, plain).
void FadeHatter(int x, int y, int w, int h, int r, int g, int b, int a);

// --- Fader nodes -------------------------------------------------------------------------------------------------

// Node 1 goes into the colony's second container on the colony screen, into the main scene elsewhere; it also
// loads the corner mask and the laser glow from "textures/starmap/". Nodes 2 and 3 go into the colony's third
// container or the main scene and reload the corner mask from the current texture folder.
void InitFader1();
void InitFader2();
void InitFader3();
void InitHatterFader();
// Removes the nodes in the scene (node 1 stays while the galaxy map is shown) and forgets all three handles.
void RemoveFader();
void RemoveFaderStarmap();
void FaderSetToNotInitialised();

// --- Darkening passes (the nodes' render callbacks) --------------------------------------------------------------

constexpr int DARKENING_MAX = 3000;
extern _D3DTLVERTEX nemkerekek[DARKENING_MAX];
extern int32_t DarkeningHanyadik;

// Draws the queued records of pass k as one batch through the fader pattern, the corners of rounded ones through
// the corner mask; then empties the queue after pass 3 on the game screens 1 to 11, after every pass elsewhere.
void PutDarkening(int k);
void PutDarkening1();
void PutDarkening2();
void PutDarkening3();
// Appends one triangle to the batch (dropped when full); the flag changes nothing.
void PutDarkeningFace(int x1, int y1, int x2, int y2, int x3, int y3, uint32_t colour, float scaleu, float scalev,
                      float offsetu, float offsetv, bool flag);
void PutHatterDarkening();
// A star sprite copied into the software surface; there is no surface memory any more, so it draws nothing.
void Show_Perspective_Star(int frame, int cx, int cy, float depth, float size);

// --- Helpers -----------------------------------------------------------------------------------------------------

// Pixels of the rectangle on even rows (GridToScreen), on an even row or column (GridToScreen2), in a table colour.
void GridToScreen(int x, int y, int w, int h, int colour);
void GridToScreen2(int x, int y, int w, int h, int colour);
// Additive lines 20 pixels apart inside the rectangle.
void DrawFaderBack(int x, int y, int w, int h, int r, int g, int b);
// Counts of 0 or less do nothing.
void FillMemByte(void* destination, int count, int value);
void FillMemWord(void* destination, int count, int value);
void FillMemLong(void* destination, int count, uint32_t value);
// Copies count 32-bit words from source to destination, lowest address first.
void CopyMemLong(const void* source, void* destination, int count);
