// The legacy game's touch and camera-control settings: one record, given its defaults by static initialisation
// and filled from the sectioned configuration files and the command-line switches at start-up; read-only after.
#pragma once

#include <cstdint>

// One camera's motion tuning, in the order of the configuration keys of its section (starmap, colony,
// space_war): move_x, move_y and rotation (max_speed, acceleration, deceleration), zoom (the same three), then the
// zoom range exp_min, exp_max, its starting value exp_default and the curve's exp_exponent.
struct sControlCamera {
    float move_x_max_speed, move_x_acceleration, move_x_deceleration;
    float move_y_max_speed, move_y_acceleration, move_y_deceleration;
    float rotation_max_speed, rotation_acceleration, rotation_deceleration; // radians
    float zoom_max_speed, zoom_acceleration, zoom_deceleration;
    float zoom_exp_min, zoom_exp_max, zoom_exp_default, zoom_exp_exponent;
};
static_assert(sizeof(sControlCamera) == 16 * sizeof(float), "a camera block is 16 floats");

struct sControlConfig {
    sControlConfig();

    bool gesture_enabled;                   // "touch/gesture.enabled": touch mode
    bool gesture_interpolation;             // "touch/gesture.interpolation": gestures feed the camera speeds
    int32_t gesture_start_time_out;         // ms a second finger has to start a gesture
    int32_t gesture_data_time_out;          // ms to wait for the other finger's motion of a gesture sample
    int32_t right_click_release1_time_out;  // ms within which a lifted touch is a tap
    int32_t right_click_press2_time_out;    // ms after a tap within which a second touch makes a double tap
    int32_t right_click_release2_time_out;  // ms within which the second touch must lift for a right click
    bool optimize_motion_events;            // runs of queued motions collapse into their last one
    int32_t toolbar_boundary_extension;     // 768ths of the window height
    int32_t toolbar_rightbar_held_time_out; // ms
    sControlCamera starmap;
    sControlCamera colony;
    sControlCamera space_war;
};

// The one record of the run.
extern sControlConfig ControlConfig;
