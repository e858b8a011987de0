// The finger marks of the window overlay: up to four animated marks where fingers touch the screen, kept visible for
// a moment after the finger lifts and then faded out, drawn from a horizontal strip of square frames. Shown and
// removed on the main thread (the finger converter), stepped at the start of every legacy frame, drawn by the
// toolbar's drawing; the two threads run strictly in turn.
#pragma once

#include "sources_base/shell/sprite.h"

#include <cstdint>

extern int qtv_finger_display_keep_ticks;         // frames a mark stays after its finger lifts (16)
extern int qtv_finger_display_frame_change_ticks; // frames per animation step (4)
extern float qtv_finger_alpha_change_fade_out;    // alpha lost per frame while fading (0.05)

struct qtv_finger_cursor_data {
    qtv_finger_cursor_data();
    bool active;          // a finger is down on this mark
    float alpha;
    int32_t framecounter; // frames since the last animation step
    int32_t keep;         // frames still to wait before the fade-out
    int32_t frame;        // the animation frame shown
    int32_t x, y;         // centre in window pixels; -1 at start
};
extern qtv_finger_cursor_data qtv_finger_cursors[4];
// The mark picture "finger_cursor.bmp": frames are its width divided by its height.
extern qtv_sprite finger_cursor_image;
// The toolbar has been started: until then every finger-mark call does nothing.
extern bool qtv_toolbar_initialised;

// Shows mark n (0 to 3) at a window position; nothing while a video plays.
void qtv_finger_display(int n, int x, int y);
// The finger of mark n lifted: the mark waits, then fades.
void qtv_finger_display_remove(int n);
// One legacy frame of the four marks.
void qtv_finger_display_update();
// Draws the visible marks when gestures are on.
void qtv_finger_display_render();

// --- The bars ----------------------------------------------------------------------------------------------------
// With QTV_TOOLBAR on, two bars beside the 4:3 image give a touch or mouse user the keys the legacy game expects:
// the left bar a help button and one button per game screen, the right bar three latching modifiers, three unit
// groups, a build button, page up and down and escape. Main thread, while the legacy thread is parked.

#include <SDL_events.h>

// The screen numbers the callbacks take.
using eScreen = int32_t;

// The record exchanged with the finger converter: the input event, whether it goes on to the legacy game, and the
// events the bars generated, in order.
struct sToolbarData {
    SDL_Event event;
    bool pass;
    int32_t count;
    SDL_Event events[8];
};

struct qtv_toolbar_left_entry {
    int32_t y;       // top of the touch area in window pixels; the terminator's is -1
    int32_t key;     // emitted down then up on a press; -1 none
    eScreen screen_no;
    int (*statecallback)(int arg, eScreen screen, bool screen_can_change, eScreen selected_screen);
    void (*actioncallback)(int arg);
    int32_t arg;
    int32_t y768;    // top in 768ths of the window height
    float vtop, vbottom; // the button's strip in the bar pictures
    float normalalpha, pressedalpha;
};

enum : int32_t { TOOLBAR_PUSH = 0, TOOLBAR_HOLD = 1, TOOLBAR_TOGGLE = 2 };
enum : uint32_t {
    TOOLBAR_LATCHED = 0x1,
    TOOLBAR_DISABLED = 0x4,
    TOOLBAR_FLASH = 0x8,
    TOOLBAR_RELEASE = 0x10,
};

struct qtv_toolbar_right_entry {
    int32_t y;
    int32_t kind;    // push, hold or toggle
    int32_t key;
    int32_t longkey; // a hold button held past the time-out
    bool (*enablecallback)(int arg);
    void (*actioncallback)(bool pressed, bool long_press, int arg);
    int32_t arg;
    int32_t y768;
    uint32_t flags;
    int32_t deadline; // tick time of the long press of a held hold button; 0 none
    float vtop, vbottom;
    float normalalpha, pressedalpha;
};

constexpr int QTV_TOOLBAR_ENTRIES = 10;
extern qtv_toolbar_left_entry qtv_toolbar_left_entries[QTV_TOOLBAR_ENTRIES + 1];
extern qtv_toolbar_right_entry qtv_toolbar_right_entries[QTV_TOOLBAR_ENTRIES + 1];

extern bool qtv_toolbar_left_finger1_pressed, qtv_toolbar_left_finger2_pressed;
extern bool qtv_toolbar_right_finger1_pressed, qtv_toolbar_right_finger2_pressed;
extern qtv_toolbar_right_entry* qtv_toolbar_right_selected;
// Sizes in window pixels, set by qtv_toolbar_resize.
extern int QTV_TOOLBAR_WIDTH, QTV_TOOLBAR_BUTTON_SIZE, QTV_TOOLBAR_EXTENSION;
extern qtv_sprite hor, hor_normal, hor_pressed, ver, ver_normal, ver_pressed;
extern qtv_sprite help_screen, help_screen_left, help_screen_right;
extern bool HelpScreenActive;
extern float help_alpha;
extern int32_t qtv_help_AktKep, qtv_help_StarmapPlanetInfoMod, qtv_help_StarmapProductMode, qtv_help_StarmapMode;

void qtv_toolbar_initialise();
void qtv_toolbar_terminate();
void qtv_toolbar_resize();
void qtv_toolbar_checkevent(sToolbarData& d);
void qtv_toolbar_update_control(sToolbarData& d);
bool qtv_toolbar_is_gaining_input();
void qtv_toolbar_render_last();

eScreen GetSelectedScreen();
bool GetScreenCanBeChanged(eScreen s);
bool manual_available();
bool help_new_available();
int help_state_callback(int arg, eScreen screen, bool can_change, eScreen selected);
void help_callback(int arg);
void help_press_f1();
int screen_button_state_callback(int arg, eScreen screen, bool can_change, eScreen selected);
bool space_war__enable_callback(int arg);
bool colony_war__enable_callback(int arg);
bool colony_space_war__enable_callback(int arg);
bool starmap__colony_space_war__enable_callback(int arg);
bool unit__starmap__colony_space_war__enable_callback(int arg);
bool starmap__colony__enable_callback(int arg);
bool starmap__colony_war__colony__enable_callback(int arg);
bool options_screen_enabled_callback(int arg);
void colony_space_war_group_callback(bool pressed, bool long_press, int group);
