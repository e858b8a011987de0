// Keeps the four camera interpolators of the galaxy map and the battle (which tests set up as fakes) and puts
// them back when it goes.
#pragma once

#include "sources_base/space_battle/spacewar.h"

namespace testsupport {

struct kept_camera_interpolators {
    ~kept_camera_interpolators() {
        MoveX_Interpolator = kept[0];
        MoveY_Interpolator = kept[1];
        Zoom_Interpolator = kept[2];
        Rotate_Interpolator = kept[3];
    }
    const cValueInterpolator2 kept[4] = {MoveX_Interpolator, MoveY_Interpolator, Zoom_Interpolator,
                                         Rotate_Interpolator};
};

} // namespace testsupport
