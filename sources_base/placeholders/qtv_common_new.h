// Stand-in for the layout of the logical screen in the window until it lands: the calls of the start-up, the
// frame start and the frame drawing, recorded in the call log, and the window size the game screen sets.
#pragma once

// The window's size in pixels, set by the game screen.
extern int sdl_width;
extern int sdl_height;
// The game area in the window and the count of layout computations.
extern int QTV_WINDOW_WIDTH;
extern int QTV_WINDOW_HEIGHT;
extern int QTV_WINDOW_POSX;
extern int QTV_WINDOW_POSY;
extern int QTV_RESIZE_COUNT;
// The 4:3 area of the window that shows the 640 x 480 legacy screen, in window pixels.
extern int QTV_VIRTUAL_WIDTH;
extern int QTV_VIRTUAL_HEIGHT;
extern int QTV_VIRTUAL_POSX;
extern int QTV_VIRTUAL_POSY;
// The touch area in pixels (the whole window), set by the game screen.
extern int sdl_touch_width;
extern int sdl_touch_height;

// Lays out the logical screen (start-up, main thread).
void qtv_initialise();
// Sets the logical projection and the game-area viewport (start of a legacy frame).
void qtv_render_first();
// The per-frame update of the finger marks (start of a legacy frame).
void qtv_update();

struct KEPLEIROTIPUS;
// Remembers the pointer picture of this frame, drawn over the whole window after it; recorded with the source
// cell. The stand-in keeps the arguments in qtv_pointer_last (as the layer stores them, as floats).
void DDBrushToScreen3d_last(KEPLEIROTIPUS* picture, int sx, int sy, int x, int y, int width, int height);
struct QtvPointerPlaceholder {
    KEPLEIROTIPUS* picture; // null: none remembered
    float sx, sy, x, y, width, height;
};
extern QtvPointerPlaceholder qtv_pointer_last;
