// Stand-in for the design frames of the legacy 2D layer until they land: their sub-tick animation step, recorded
// in the call log.
#pragma once

// The design frames' sub-tick animation; recorded.
void Frissit2_Grafika();
