// How many times slower this build's code runs than the plain build's: 1, or in a sanitizer build the factor the top
// CMakeLists.txt sets (QTV_SANITIZER_TIME_SCALE). The limits that only a hang reaches stretch by it, so that a
// sanitizer build's slowness alone never reaches one.
#pragma once

#include <chrono>

namespace testsupport {

inline constexpr int time_scale = QTV_TIME_SCALE;

// A limit that only a hang reaches, in this build's time.
constexpr std::chrono::seconds hang_limit(int seconds) { return std::chrono::seconds(seconds * time_scale); }

} // namespace testsupport
