// Stand-in for the network wait overlay until its issue lands: the calls the legacy runtime makes, recorded in the
// call log.
#pragma once

void HANDLE_DrawOver();
void FRISSIT_DrawOver();
// Draws the overlay's texts; recorded.
void GFX_DrawOver();

// The mode of the multiplayer waiting overlay; above 0 while it shows.
extern int DrawOverMode;
// True while the overlay is off.
bool ISNOTACTIVE_DrawOver();

// Queues the overlay's panels; recorded.
void FADER_DrawOver();
