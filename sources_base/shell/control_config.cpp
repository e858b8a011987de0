// The legacy control settings record and its defaults.
#include "sources_base/shell/control_config.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

namespace {

// Single-precision pi/4 and pi/2.
constexpr float pi_4 = 0.7853982f;
constexpr float pi_2 = 1.5707964f;

// The initialiser is positional and must follow the member order of sControlCamera: three values
// each for move_x, move_y, rotation and zoom, then the zoom range and the exponent 2. The three
// views share all tuning but the range.
sControlCamera camera_control_config(float expMin, float expMax, float expDefault) {
    return {10, 40, 10, 10, 40, 10, pi_4, pi_2, pi_4, 0.6f, 0.8f, 0.4f, expMin, expMax, expDefault, 2};
}

} // namespace

// The star map starts in the middle of its zoom range, (2 + 580) / 2 = 291; the other two views
// start at their minimum.
sControlConfig::sControlConfig()
    : gesture_enabled(false), gesture_interpolation(false), gesture_start_time_out(200),
      gesture_data_time_out(100), right_click_release1_time_out(150), right_click_press2_time_out(150),
      right_click_release2_time_out(150), optimize_motion_events(true), toolbar_boundary_extension(4),
      toolbar_rightbar_held_time_out(300), starmap(camera_control_config(2, 580, 291)),
      colony(camera_control_config(-1100, 240, -1100)), space_war(camera_control_config(-1100, 240, -1100)) {}

sControlConfig ControlConfig;

namespace {
QTV_AT_START(Legacy_RegisterReset([] { ControlConfig = sControlConfig(); }));
} // namespace
