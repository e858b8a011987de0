// Stand-in for the legacy side's screen activation until it lands: the fade time it reads, which the root
// control screen sets from "general.json".
#pragma once

#include <cstdint>

// The fade time of a screen change in milliseconds.
extern int32_t KX_screen_transition_time;
