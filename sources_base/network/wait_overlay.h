// The waiting overlay's rules: when it opens, which awaited players get a box and where, when its buttons come,
// which button lies under a point and what a press of it asks for. The overlay's drawing and its modal loop are
// menus/drawover; nothing here draws or touches a link.
#pragma once

#include "sources_base/network/multi_limits.h"

#include <cstdint>

extern int32_t DrawOverMode;     // 0 off, 1 waiting for players' turn data, 2 a join is pending or asked about
extern int32_t DrawOverSelected; // the button under the mouse: 0 none; mode 1: an empire's kick (1 to 8) or exit
extern uint32_t acttime;         // when the current wait began (ms of the clock)
extern int32_t DrawOverX, DrawOverY, DrawOverXm, DrawOverYm; // the panel, set by each frame's panels

enum : int {
    DRAWOVER_ACCEPT = 1, // mode 2
    DRAWOVER_REFUSE = 2, // mode 2
    DRAWOVER_EXIT = 9,
};
constexpr int DRAWOVER_BOX_W = 120, DRAWOVER_BOX_H = 70, DRAWOVER_KICK_H = 30;
// How long the pointer rests on a button of the join question before a press of it counts.
constexpr uint32_t DRAWOVER_ARM_MS = 400;

// What a press of the selected button asks of the overlay's screen.
enum class DrawOverPress { none, exit, kick, accept, refuse };

struct DrawOverBox {
    int empire, x, y;
};
// The boxes of the awaited empires 1 to ProgramPlayers (of every empire when all is set, the debug view), four to a
// row from (50, 60) at 140 pixels; answers how many.
int DrawOver_Boxes(DrawOverBox (&boxes)[8], bool all);
// Opens the overlay while the waiting indicator is on (unless debug): mode 2 while a join is pending, else 1; and on
// the host in mode 2 while a newcomer's question waits for his answer (the game goes on beneath). A wait that
// continues keeps its start; one opened from off starts now.
void DrawOver_Open(uint32_t now, bool debug);
// Whether the overlay stays open: the waiting indicator is on, or the host's question waits (or debug).
bool DrawOver_StaysOpen(bool debug);
// Sets the panel's rectangle for the mode.
void DrawOver_Geometry();
// Whether the buttons show: a wait's once it has lasted long enough, a join question's at once (its answer is wanted
// while the game goes on, and the first press over them takes).
bool DrawOver_ButtonsShown(uint32_t now);
// Sets DrawOverSelected to the button under the point (0 none, and 0 before the buttons come): the kick boxes only
// on the host. The join question's buttons take nothing meant for the map beneath it: each arms only once the
// pointer has come to it (from off it, since the question opened) and rested there DRAWOVER_ARM_MS with no mouse
// button held (held says so); a move off it disarms it.
int DrawOver_Select(int x, int y, uint32_t now, bool host, bool all, bool held = false);
// How many seconds are left of the host's join question before it ends refused by itself, rounded up; -1 when there
// is none (another player never waits for a question: the game stops only for a newcomer let in).
int DrawOver_JoinSecondsLeft(uint32_t now, bool host);
// A press of the selected button: closes the overlay where the button does, and answers what the screen must do
// (for a kick, DrawOverSelected names the empire). Accept and refuse answer the host's open question; either does
// nothing without one.
DrawOverPress DrawOver_Press();
