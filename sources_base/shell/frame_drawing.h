// The drawing of one legacy frame: the per-frame state every screen reads (blink phases, tooltip placement, clip
// rectangle, pointer type), the current screen's zones and drawing, the tooltip, the pointer and the hand-over
// of the frame to the main thread. Legacy thread.
#pragma once

#include <cstdint>

// Square-wave blink phases: true while AktIdo / n is even, for n = 100, 200, 300 ms.
extern bool AktIdo100, AktIdo200, AktIdo300;
// Smooth pulses 0..100 with a period of 2n ms: trunc(50 + 50 sin(pi AktIdo / n)).
extern int32_t AktIdo100Szazalek, AktIdo200Szazalek, AktIdo300Szazalek;

// Where the tooltip is drawn, and the hot-zone slot whose tooltip showed last frame.
extern int32_t Mouse_Kiiras_x, Mouse_Kiiras_y;
extern int32_t OldIkonKiir;

// The 2D layer's clip rectangle, reset every frame to the whole logical screen.
extern int32_t HatarBX1, HatarBX2, HatarBY1, HatarBY2, HatarBXm, HatarBYm;

// The pointer as drawn this frame and last frame.
extern int32_t Mouse_Akt_x2, Mouse_Akt_y2, Mouse_Old_x2, Mouse_Old_y2;
// The pointer type of this frame: 0 to 9, -1 to take it from the zone under the pointer, -2 to draw none. Set
// back to -1 after each frame.
extern int32_t Mouse_Tipus;
// The hot-zone slot under the pointer when the type came from it.
extern int32_t Mouse_Akt_Pos;
// Set while the pointer section of the frame runs.
extern bool MouseKirajzolasLetiltva;

// While set, a frame is drawn even while a screen is entered or changed (leave functions draw their own frames).
extern bool ForceUpdateFrame;
// The spoken start message's engine handle; -1 none. The frame releases it once it has ended, or when a screen
// numbered 14 or above shows, and lifts the music ducking.
extern int HangLejatszasID;
// Tick count (ms) when the version line was asked for; it shows for a second.
extern uint32_t VerzioKiirasIdo;

// The screen whose picture the frame being drawn becomes (UpdateFrameKept), -1 none. Read on the main thread too,
// while it runs that frame's draws.
extern int32_t FrameKeptForScreen;

// Draws one frame of the 640 x 480 logical screen and presents it (DDLapoz). Nothing is drawn or presented while
// a screen is entered or changed, unless ForceUpdateFrame is set.
void UpdateFrame();
// UpdateFrame whose frame is copied into the capture slot of the screen before it is presented (after the swap the
// window holds nothing of it); the caller's SaveScreen of that screen then keeps it.
void UpdateFrameKept(int screen);
