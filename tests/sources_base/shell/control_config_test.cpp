// The control settings record: its defaults, and a configuration that sets only touch mode.
#include "sources_base/shell/control_config.h"

#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/legacy_reset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The record is built on the stack, so these values come from the struct itself and need neither a
// reset nor a parsed configuration.
TEST(ControlSettings, DefaultsBeforeAnyConfiguration) {
    const sControlConfig c;
    EXPECT_FALSE(c.gesture_enabled);
    EXPECT_FALSE(c.gesture_interpolation);
    EXPECT_EQ(c.gesture_start_time_out, 200);
    EXPECT_EQ(c.gesture_data_time_out, 100);
    EXPECT_EQ(c.right_click_release1_time_out, 150);
    EXPECT_EQ(c.right_click_press2_time_out, 150);
    EXPECT_EQ(c.right_click_release2_time_out, 150);
    EXPECT_TRUE(c.optimize_motion_events);
    EXPECT_EQ(c.toolbar_boundary_extension, 4);
    EXPECT_EQ(c.toolbar_rightbar_held_time_out, 300);

    struct Block {
        const char* what;
        const sControlCamera& camera;
        float exp_min, exp_max, exp_default;
    } blocks[] = {{"starmap", c.starmap, 2, 580, 291},
                  {"colony", c.colony, -1100, 240, -1100},
                  {"space_war", c.space_war, -1100, 240, -1100}};
    for (const Block& b : blocks) {
        const sControlCamera& k = b.camera;
        // Places 12 to 14 differ by camera: 2, 580 and 291 for the starmap, -1100, 240 and -1100
        // for the other two.
        const float expected[16] = {10, 40, 10, 10, 40, 10, 0.7853982f, 1.5707964f, 0.7853982f,
                                    0.6f, 0.8f, 0.4f, b.exp_min, b.exp_max, b.exp_default, 2};
        // The camera is read as sixteen floats in a row from move_x_max_speed on, so the table
        // depends on declaration order: a field added, moved or retyped inside that run shifts the
        // values after it.
        const float* actual = &k.move_x_max_speed;
        for (int i = 0; i < 16; ++i) EXPECT_EQ(actual[i], expected[i]) << b.what << " value " << i;
    }
    // The rotation values are pi/4 and pi/2 in single precision.
    EXPECT_EQ(c.starmap.rotation_max_speed, float(3.14159265358979 / 4));
    EXPECT_EQ(c.starmap.rotation_acceleration, float(3.14159265358979 / 2));
}

TEST(ControlSettings, TouchModeAloneKeepsEveryTimeOut) {
    Legacy_ResetAll();
    // A named, non-const string gives CFG_Parse a writable, null-terminated buffer through data().
    std::string text = "[touch]\ngesture.enabled=true\n";
    CFG_Parse(text.data());
    EXPECT_TRUE(ControlConfig.gesture_enabled);
    EXPECT_FALSE(ControlConfig.gesture_interpolation);
    EXPECT_EQ(ControlConfig.gesture_start_time_out, 200);
    EXPECT_EQ(ControlConfig.gesture_data_time_out, 100);
    EXPECT_EQ(ControlConfig.right_click_release1_time_out, 150);
    EXPECT_EQ(ControlConfig.right_click_press2_time_out, 150);
    EXPECT_EQ(ControlConfig.right_click_release2_time_out, 150);
    // ControlConfig is global, so without this reset touch mode would stay on for tests that run
    // later in the same process.
    Legacy_ResetAll();
    EXPECT_FALSE(ControlConfig.gesture_enabled); // the reset brings the defaults back
}

} // namespace
