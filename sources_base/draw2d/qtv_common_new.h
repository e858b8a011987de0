// The logical screen in the window: where the game area and the 4:3 image of the 640 x 480 legacy screen lie
// for the window's size (and the toolbar beside it), the clip rectangle in logical units, the projection and
// viewport of a legacy frame, and the pointer picture that the frame remembers and the main thread draws last.
// The layout is written on the main thread and read on the legacy thread; the two never run at once.
#pragma once

#include <cstdint>

// The window's size in pixels and the touch area (the whole window), set by the game screen before qtv_resize.
extern int sdl_width;
extern int sdl_height;
extern int sdl_touch_width;
extern int sdl_touch_height;

// Written only by qtv_resize, in window pixels.
extern int QTV_WIDTH, QTV_HEIGHT;               // the whole window
extern int QTV_POSX, QTV_POSY;                  // always 0
extern int QTV_WINDOW_WIDTH, QTV_WINDOW_HEIGHT; // the game area: the window less the toolbar bars, letterboxed
extern int QTV_WINDOW_POSX, QTV_WINDOW_POSY;    // when narrower than 4:3
// The 4:3 image of the logical screen; a window position p maps to the logical (p - POSX) x 640 / WIDTH and
// (p - POSY) x 480 / HEIGHT.
extern int QTV_VIRTUAL_WIDTH, QTV_VIRTUAL_HEIGHT;
extern int QTV_VIRTUAL_POSX, QTV_VIRTUAL_POSY;
// Counts layout computations: screen copies made under an older count must be rebuilt.
extern int QTV_RESIZE_COUNT;

// The clip rectangle in logical units, edges included, with its width and height. The clipped drawers read it;
// screens narrow it for panes and restore it with ModifyViewPort.
extern int32_t HatarX1, HatarY1, HatarX2, HatarY2, HatarXm, HatarYm;

// Logical units visible left of x = 0 and right of x = 639 in a game area wider than 4:3 (0 otherwise, and for
// a game area of no height).
int qtv_side_margin();

// Lays the logical screen out for sdl_width x sdl_height and QTV_TOOLBAR (main thread, on every size change).
void qtv_resize();
// qtv_resize, the default render state, and the toolbar when it is on (legacy start-up, main thread).
void qtv_initialise();
// Ends the toolbar.
void qtv_terminate();
// The finger marks' per-frame step (start of every legacy frame).
void qtv_update();
// Queues the logical projection and the game-area viewport (start of a legacy frame and background copies).
void qtv_render_first();
// Sets the clip rectangle to the whole game area, side margins included.
void ModifyViewPort();

struct KEPLEIROTIPUS;
// The pointer picture a legacy frame remembers for the main thread: its picture slot (null: none) and its source
// rectangle and destination, as floats.
struct ddbrush_last_t {
    KEPLEIROTIPUS* picture;
    float sx, sy, x, y, width, height;
};
extern ddbrush_last_t ddbrush_last;
// Remembers the pointer picture of this frame; null forgets it.
void DDBrushToScreen3d_last(KEPLEIROTIPUS* picture, int sx, int sy, int x, int y, int width, int height);
// The toolbars over the finished legacy frame (main thread, after its last batch).
void qtv_render_last();
// Draws the remembered pointer over the whole window, toolbars included, then forgets it (main thread; the draw
// runs at once).
void qtv_render_mouse_pointer();
