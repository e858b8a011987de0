// Stand-in for the legacy control settings record until it lands with the finger converter: the fields in
// their order, with the defaults its constructor gives before the sectioned configuration files are read.
#pragma once

#include <cstdint>

// One camera's motion tuning, in the order of the configuration keys of its section.
struct sControlCamera {
    float move_x_max_speed, move_x_acceleration, move_x_deceleration;
    float move_y_max_speed, move_y_acceleration, move_y_deceleration;
    float rotation_max_speed, rotation_acceleration, rotation_deceleration;
    float zoom_max_speed, zoom_acceleration, zoom_deceleration;
    float zoom_exp_min, zoom_exp_max, zoom_exp_default, zoom_exp_exponent;
};

struct sControlConfig {
    sControlConfig();

    bool gesture_enabled;       // "touch/gesture.enabled"
    bool gesture_interpolation; // "touch/gesture.interpolation"
    int32_t gesture_start_time_out;
    int32_t gesture_data_time_out;
    int32_t right_click_release1_time_out;
    int32_t right_click_press2_time_out;
    int32_t right_click_release2_time_out;
    bool optimize_motion_events;
    int32_t toolbar_boundary_extension;     // 768ths of the window height
    int32_t toolbar_rightbar_held_time_out; // ms
    sControlCamera starmap;
    sControlCamera colony;
    sControlCamera space_war;
};

extern sControlConfig ControlConfig;
