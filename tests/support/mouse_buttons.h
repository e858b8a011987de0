// The legacy pointer's position and button edges as a screen's input pass reads them: a press (left or right), a
// held frame, and a release that lets both buttons go.
#pragma once

#include "sources_base/shell/mouse.h"

namespace testsupport {

inline void press(int x, int y, bool left = true) {
    Mouse_x = x;
    Mouse_y = y;
    Mouse_Lenyom = true;
    Mouse_Bal = left;
    Mouse_Jobb = !left;
    Mouse_Felenged = false;
}

inline void hold(int x, int y) {
    Mouse_x = x;
    Mouse_y = y;
    Mouse_Lenyom = Mouse_Felenged = false;
}

inline void release(int x, int y) {
    hold(x, y);
    Mouse_Felenged = true;
    Mouse_Bal = Mouse_Jobb = false;
}

} // namespace testsupport
