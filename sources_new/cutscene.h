// The cut-scene video bridge: the legacy game asks for its videos by their old ".bik" names; they play as MP4 files
// under "anim/mpeg4/" on the game screen's video entity, over the whole window or inside the legacy screen, with
// the credits line and the publisher logo over two of them, and a press and release that skips a full-window one.
#pragma once

#include "kxlib/Multiplatform/PlatformUtils.h"

#include <cstdint>
#include <string>

union SDL_Event;
struct qtv_command_t;

// A video is open on the video entity (the legacy event handler reads it too).
extern bool bink_playing;
// A press was seen since the video was opened.
extern bool bink_down_happened;
// The result of the last open, answered by OpenBink.
extern bool qtv_binkres;
// The playing video holds the legacy game.
extern bool qtv_continousplay;
// The open video is the credits one (draw the credits line) or the title one (show the logo).
extern bool qtv_credits;
extern bool qtv_title;
// The credits line, rendered when first drawn.
extern PlatformUtils::fonttexture qtv_text;

// Legacy thread: each queues its command and waits for the main thread. OpenBink queues only when forced or when
// cut-scenes are enabled; otherwise it answers false. Each OpenBink logs one line: the video's file, its legacy name
// and whether it opened ("video anim/mpeg4/misc/end_x.mp4 (misc/end_x.bik): opened").
bool OpenBink(const char* name, bool fullscreen, int x, int y, bool force);
void PlayBink(bool continuous, bool loop, bool third);
void CloseBink();

// Main thread. OpenBink: p0 the name (zero-terminated), p1 fullscreen 0 or 1, p2 x, p3 y. PlayBink: p0..p2 the
// continuous, loop and unused flags. They need no renderer: without a game screen no video opens.
void command_OpenBink(qtv_command_t& command);
void command_PlayBink(qtv_command_t& command);
void command_CloseBink(qtv_command_t& command);

// The MP4 file that stands for a legacy video name: "MISC\END_X.BIK" is "anim/mpeg4/misc/end_x.mp4".
std::string qtv_video_path(const std::string& legacy_name);
// The alpha of the credits line after d ms of the video, or -1 once it is no longer drawn.
int32_t qtv_credits_alpha(uint32_t d);
// The alpha of the publisher logo after d ms of the title video, or -1 once it is hidden.
int32_t qtv_title_alpha(uint32_t d);

// The credits and title overlays and the end-of-video check, after the game screen's entities each frame.
void qtv_render_cutscene_overlays();
// The skip rule, for every event the game screen receives before the legacy side sees it.
void qtv_cutscene_event(const SDL_Event& event);
// Back to no video and no overlays, the credits line released, for tests.
void qtv_cutscene_reset();
