// The command records the test program keeps of every Multi_Send (Multi_SendLog), read back as their 32-bit fields.
#pragma once

#include "sources_base/network/multi_link.h"
#include "sources_base/world/multipl_turns.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace testsupport {

struct sent_command {
    int type = 0;
    std::vector<int32_t> ints;
    float f(size_t i) const {
        float v;
        std::memcpy(&v, &ints[i], 4);
        return v;
    }
};

inline std::vector<sent_command> sent_commands() {
    std::vector<sent_command> out;
    for (const MultiSendRecord& r : Multi_SendLog) {
        sent_command s;
        s.type = r.type;
        for (size_t i = 0; i + 4 <= r.data.size(); i += 4) {
            int32_t v;
            std::memcpy(&v, &r.data[i], 4);
            s.ints.push_back(v);
        }
        out.push_back(s);
    }
    return out;
}

// A kept command as a peer's turn data carries it: i16 type, i16 empire, each field as an i16 length and its bytes,
// an i16 0 (little-endian).
inline std::vector<uint8_t> wire_record(const MultiSendRecord& r) {
    std::vector<uint8_t> out;
    const auto i16 = [&out](int v) {
        out.push_back(uint8_t(v & 0xff));
        out.push_back(uint8_t((v >> 8) & 0xff));
    };
    i16(r.type);
    i16(r.empire);
    size_t at = 0;
    for (int length : r.lengths) {
        i16(length);
        out.insert(out.end(), r.data.begin() + long(at), r.data.begin() + long(at + size_t(length)));
        at += size_t(length);
    }
    i16(0);
    return out;
}

} // namespace testsupport
