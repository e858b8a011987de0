// Stand-in for the screens' keyboard and gesture handlers until their screens land: each call is kept in
// ScreenInput_Log (with the handler's name) and recorded in the call log.
#pragma once

#include "sources_base/shell/finger_converter.h"

#include <vector>

// The colony screen's keyboard handler is real.
#include "sources_base/colony/colony_keys.h"


struct ScreenInputRecord {
    const char* handler; // the handler's name (a literal)
    int vk, ch;
    bool pressed;
    sGestureData gesture; // for the gesture handlers
};
extern std::vector<ScreenInputRecord> ScreenInput_Log;
