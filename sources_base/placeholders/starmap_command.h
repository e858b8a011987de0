// Stand-in for the galaxy map's command delay until the galaxy map's input issue lands: the animation steps before
// the map takes its next command, counted down by a shown battle's animation step too.
#pragma once

#include <cstdint>

extern int32_t StarmapLastCommandTime;
