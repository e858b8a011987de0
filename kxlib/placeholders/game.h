// Stand-in for the frame loop until it lands: only its active time, which the sound groups read.
#pragma once

#include <cstdint>

namespace game {

// Active time in ms (paused time excluded); the frame loop advances it, tests set it.
extern uint32_t acttime;

} // namespace game
