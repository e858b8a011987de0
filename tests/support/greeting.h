// This build's greeting as a peer's program sends it on a game link, as the text a relay message carries: the tests
// that speak to the game links through the relay greet with it (its digest changes with every build).
#pragma once

#include "sources_base/network/multi_link.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

inline std::string greeting(bool reconnect, bool with_id, int16_t id) {
    const std::vector<uint8_t> g = Multi_Greeting(reconnect, with_id, id);
    return std::string(g.begin(), g.end());
}

} // namespace testsupport
