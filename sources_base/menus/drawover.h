// The waiting overlay of a network game: while the turn cannot advance for want of some players' data, or while a
// player asks to join the running game, the main loop runs this modal loop over the screen below. It shows who is
// awaited and, once the wait has lasted, lets the host drop an awaited player (or accept or refuse the joining
// one) and everyone leave the game. It also draws the notice of a host change. Its rules are network/wait_overlay.
#pragma once

#include "sources_base/network/wait_overlay.h"

// The main loop's call once per pass: opens the overlay when the game waits and runs it until it closes. A quit
// request inside it ends the loop and asks the program to shut down as usual.
void HANDLE_DrawOver();
// Queues the overlay's panels (into the third fader pass).
void FADER_DrawOver();
// Draws the host-change notice, the overlay's texts and sets the pointer shape.
void GFX_DrawOver();
// Closes the overlay when nobody is awaited any more; tests and performs the buttons.
void MOUSE_DrawOver();
void FRISSIT_DrawOver();
// True while the overlay is off.
bool ISNOTACTIVE_DrawOver();
