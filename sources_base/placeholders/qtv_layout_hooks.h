// Stand-in for the calls the game screen makes into the legacy layout and toolbar until they land: the layout
// after a window-size change, the toolbar's resize and the drawing over the finished legacy frame. Recorded in
// the call log.
#pragma once

// Lays the logical screen out again for the window size in sdl_width and sdl_height.
void qtv_resize();
// Lays the touch toolbar out again.
void qtv_toolbar_resize();
// Draws the toolbars over the legacy frame, once per frame after the batches (main thread).
void qtv_render_last();
// Queues the drawing of the pointer picture the legacy frame remembered and forgets it (main thread, last).
void qtv_render_mouse_pointer();
