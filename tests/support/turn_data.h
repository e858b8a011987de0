// Turn data for the replay steps: typed command records as a peer writes them (i16 type, i16 empire, fields of an
// i16 length and the bytes, an i16 0), and a replayed turn made of them.
#pragma once

#include "sources_base/world/multipl.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

inline Bytes i16(int v) { return {uint8_t(v & 0xff), uint8_t((v >> 8) & 0xff)}; }
inline Bytes i32(int32_t v) {
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}
inline Bytes f32(float v) {
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}
// A text with its NUL.
inline Bytes text(const char* t) { return Bytes(t, t + std::strlen(t) + 1); }

inline void append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// One record with the given fields.
inline Bytes record(int type, int empire, std::initializer_list<Bytes> fields = {}) {
    Bytes r = i16(type);
    append(r, i16(empire));
    for (const Bytes& field : fields) {
        append(r, i16(int(field.size())));
        append(r, field);
    }
    append(r, i16(0));
    return r;
}

// A turn packet as a peer's link delivers it: u16 type (10 a turn's data, 21 a whole turn), u16 body length, u16
// sender, then the body: u32 turn and the records.
inline Bytes turn_packet(int sender, int turn, std::initializer_list<Bytes> records, int type = 10) {
    Bytes body = i32(turn);
    for (const Bytes& r : records) append(body, r);
    Bytes p = i16(type);
    append(p, i16(int(body.size())));
    append(p, i16(sender));
    append(p, body);
    return p;
}

// Makes the records, concatenated, the turn being replayed (turn datarecv_ido); the reset frees it.
inline MultiGameFullData& replay_turn(std::initializer_list<Bytes> records) {
    MultiGameFullData*& slot = datarecv_list[((datarecv_ido % 100) + 100) % 100];
    delete slot;
    slot = new MultiGameFullData;
    slot->ido = datarecv_ido;
    for (const Bytes& r : records) append(slot->data, r);
    return *slot;
}

} // namespace testsupport
