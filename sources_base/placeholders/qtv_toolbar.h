// Stand-in for the touch toolbar and finger marks until they land: the finger-display tuning that the
// sectioned configuration files set.
#pragma once

extern int qtv_finger_display_keep_ticks;         // frames a mark stays after its finger lifts
extern int qtv_finger_display_frame_change_ticks; // frames per animation step
extern float qtv_finger_alpha_change_fade_out;    // alpha lost per frame while fading
