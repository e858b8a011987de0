// Stand-in for the touch toolbar and finger marks until they land: the finger-display tuning that the
// sectioned configuration files set, the marks the converter and the event handler show, the exchange of
// input events with the bars (no bars here: every event passes on, none is generated, unless a test scripts
// the bars), and the bars' start, end, layout and drawing that the screen layout calls (recorded).
#pragma once

#include <SDL_events.h>

#include <cstdint>

extern int qtv_finger_display_keep_ticks;         // frames a mark stays after its finger lifts
extern int qtv_finger_display_frame_change_ticks; // frames per animation step
extern float qtv_finger_alpha_change_fade_out;    // alpha lost per frame while fading

// Shows finger mark n (0 to 3) at a window position; recorded with n.
void qtv_finger_display(int n, int x, int y);
// Hides finger mark n; recorded with n.
void qtv_finger_display_remove(int n);

// The marks as the stand-in keeps them: shown and where.
struct QtvFingerMarkPlaceholder {
    bool active;
    int x, y;
};
extern QtvFingerMarkPlaceholder qtv_finger_marks[4];

// The record exchanged with the finger converter: the input event, whether it goes on to the legacy game, and
// the events the bars generated, in order.
struct sToolbarData {
    SDL_Event event;
    bool pass;
    int32_t count;
    SDL_Event events[8];
};

// Offers one input event to the bars: count 0 and pass on; then the scripted bars, if any. Recorded with the
// event type.
void qtv_toolbar_checkevent(sToolbarData& d);
// The held controls' events of this frame: count 0, no pass; then the scripted bars, if any. Recorded.
void qtv_toolbar_update_control(sToolbarData& d);
// A test's bars: called by both functions above after their clearing (update true from the per-frame call).
extern void (*qtv_toolbar_placeholder_bars)(sToolbarData& d, bool update);

// The bars' start and end, their layout after a window-size change, and their drawing over the finished legacy
// frame (main thread); each recorded.
void qtv_toolbar_initialise();
void qtv_toolbar_terminate();
void qtv_toolbar_resize();
void qtv_toolbar_render_last();
// The finger marks' per-frame step (start of every legacy frame); recorded.
void qtv_finger_display_update();
