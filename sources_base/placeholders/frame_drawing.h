// Stand-in for the drawing of one legacy frame until it lands: the frame ends with the hand-over of its batch, so
// the main loop runs frame by frame against the bridge as it will with the real drawing.
#pragma once

#include <cstdint>

// Draws one legacy frame: recorded, then the frame end (DDLapoz), which hands the batch to the main thread.
void UpdateFrame();
// The drawn pointer is suppressed.
extern bool MouseKirajzolasLetiltva;
// The pointer type of this frame; -1 takes it from the zone under the pointer, -2 draws none.
extern int32_t Mouse_Tipus;
