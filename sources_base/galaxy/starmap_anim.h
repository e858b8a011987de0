// The galaxy map's two scheduler steps outside the strategic tick: the 10 ms animation tick (animation clocks,
// fader sets, the radial menu, the order text's fade, the touch camera, and the panels that may no longer stay
// open) and the screen switch that the map had to postpone while a panel closed. Legacy thread only.
#pragma once

#include <cstdint>

// Animation ticks on the galaxy map; every tenth refreshes the speech director.
extern int32_t StarmapCounter;

// The animation tick: every 10 ms sub-step while a game screen is current; acts only on the galaxy map.
void FRISSIT_Starmap2();
// The screen switch: every scheduler call, before the timed steps; acts only on the galaxy map.
void FRISSIT_Starmap3();
