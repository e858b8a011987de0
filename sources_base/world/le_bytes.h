// Little-endian integers in byte buffers: the one byte order of every record the game writes and every packet it
// sends, whatever the host's own order.
#pragma once

#include <cstdint>

inline int16_t le_get16(const uint8_t* at) { return int16_t(uint16_t(at[0] | (at[1] << 8))); }
inline int32_t le_get32(const uint8_t* at) {
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}
inline void le_put16(uint8_t* at, int16_t v) {
    at[0] = uint8_t(uint16_t(v) & 0xff);
    at[1] = uint8_t(uint16_t(v) >> 8);
}
inline void le_put32(uint8_t* at, int32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t((uint32_t(v) >> (8 * i)) & 0xff);
}
