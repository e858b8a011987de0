// The command records the stand-in network layer kept (Multi_SendLog), read back as their 32-bit fields.
#pragma once

#include "sources_base/placeholders/multipl.h"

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

} // namespace testsupport
