// Stand-in for the finger event converter until it lands: the finger tracking the legacy start-up clears.
#pragma once

#include <cstdint>

class cFingerEventConverter {
public:
    int64_t last_finger_id[2];     // the first and second finger down
    bool last_finger_id_valid[2];
};
extern cFingerEventConverter FingerEventConverter;
