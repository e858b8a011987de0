// Stand-in for the shadow and auxiliary walks; see the header.
#include "sources_base/placeholders/scene_walk.h"

#include "sources_base/placeholders/call_log.h"

// Records the four scene walks under their names together with the property bits. The matrices,
// positions and tree are never read, so the call log cannot tell two walks with equal properties
// apart, and nothing is drawn.
void Kockashadow(const matrix33*, const PONTTYPE*, XVBStruct*, uint32_t properties) {
    Placeholder_Record("Kockashadow", properties);
}

void Kockarecshadow(const matrix33*, const PONTTYPE*, XVBStruct*, uint32_t properties) {
    Placeholder_Record("Kockarecshadow", properties);
}

void Kocka2(const matrix33*, const matrix33*, const PONTTYPE*, XVBStruct*, int, float, int, uint32_t properties) {
    Placeholder_Record("Kocka2", properties);
}

void Kocka3(const matrix33*, const PONTTYPE*, XVBStruct*, uint32_t properties) {
    Placeholder_Record("Kocka3", properties);
}
