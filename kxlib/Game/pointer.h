// One mouse or finger pointer as screens receive it: positions in logical pixels, the press and its time.
#pragma once

#include "kxlib/Math/kxmath.h"

#include <cstdint>

enum : uint8_t {
    pointer_source_finger = 1,
    pointer_source_mouse = 2,
};

enum : uint8_t {
    pointer_move = 1,
    pointer_down = 2,
    pointer_up = 3,
    pointer_wheel = 4,
};

struct pointer_t {
    int2 pos{0, 0};      // logical pixels; the wheel amounts for a wheel event
    int2 startpos{0, 0}; // where the press was
    uint32_t starttime = 0; // active time (ms) of the press
    uint8_t source = 0;
    uint8_t index = 0; // 1 is the primary pointer
    uint8_t type = 0;
    uint8_t button = 0;  // SDL mouse button of a press or release
    int64_t fingerid = 0; // SDL finger id; 1 for the mouse; -1 for a finger made from the mouse

    pointer_t() = default;
    pointer_t(uint8_t source_, uint8_t index_, int64_t fingerid_)
        : source(source_), index(index_), fingerid(fingerid_) {}

    bool is_primary() const { return index == 1; }
};
