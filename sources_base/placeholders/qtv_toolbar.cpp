// Stand-in for the touch toolbar and finger marks; see the header.
#include "sources_base/placeholders/qtv_toolbar.h"

#include "sources_base/legacy_reset.h"

int qtv_finger_display_keep_ticks = 16;
int qtv_finger_display_frame_change_ticks = 4;
float qtv_finger_alpha_change_fade_out = 0.05f;

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             qtv_finger_display_keep_ticks = 16;
                             qtv_finger_display_frame_change_ticks = 4;
                             qtv_finger_alpha_change_fade_out = 0.05f;
                         }),
                         true);
} // namespace
