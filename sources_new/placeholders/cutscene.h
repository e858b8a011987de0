// Stand-in for the cut-scene video bridge until it lands: the flags the game screen resets when it starts and
// the overlays it draws after the legacy frame (nothing yet).
#pragma once

// The last open succeeded; the playing video holds the legacy game; the open video is the credits or title one.
extern bool qtv_binkres;
extern bool qtv_continousplay;
extern bool qtv_credits;
extern bool qtv_title;

// The credits and title overlays and the end-of-video check, once per frame after the legacy frame.
void qtv_render_cutscene_overlays();
