// Stand-in for the touch toolbar and finger marks; see the header.
#include "sources_base/placeholders/qtv_toolbar.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

// Logs the toolbar and finger-mark calls and keeps the state that can be inspected afterwards. The
// two event functions first clear the exchange record and then hand it to an optional hook, which
// may fill in events or change the pass flag. The reset restores the tuning values, hides the
// marks and removes the hook.
int qtv_finger_display_keep_ticks = 16;
int qtv_finger_display_frame_change_ticks = 4;
float qtv_finger_alpha_change_fade_out = 0.05f;

QtvFingerMarkPlaceholder qtv_finger_marks[4];
void (*qtv_toolbar_placeholder_bars)(sToolbarData& d, bool update) = nullptr;

void qtv_finger_display(int n, int x, int y) {
    Placeholder_Record("qtv_finger_display", n);
    // The check follows the logging, so a call with n = 4 is recorded but touches no mark.
    if (n < 0 || n >= 4) return;
    qtv_finger_marks[n] = {true, x, y};
}

void qtv_finger_display_remove(int n) {
    Placeholder_Record("qtv_finger_display_remove", n);
    if (n < 0 || n >= 4) return;
    // Only the flag changes; x and y keep the last position shown.
    qtv_finger_marks[n].active = false;
}

void qtv_toolbar_checkevent(sToolbarData& d) {
    Placeholder_Record("qtv_toolbar_checkevent", d.event.type);
    // Setting the count to 0 is enough to empty the list, so old entries may remain in events.
    // This and the pass flag must come before the hook, or its results would be overwritten.
    d.count = 0;
    d.pass = true;
    if (qtv_toolbar_placeholder_bars) qtv_toolbar_placeholder_bars(d, false);
}

void qtv_toolbar_update_control(sToolbarData& d) {
    Placeholder_Record("qtv_toolbar_update_control");
    d.count = 0;
    // No input event is being offered in this call, so there is nothing to pass on unless the hook
    // decides otherwise.
    d.pass = false;
    if (qtv_toolbar_placeholder_bars) qtv_toolbar_placeholder_bars(d, true);
}

void qtv_toolbar_initialise() { Placeholder_Record("qtv_toolbar_initialise"); }
void qtv_toolbar_terminate() { Placeholder_Record("qtv_toolbar_terminate"); }
void qtv_toolbar_resize() { Placeholder_Record("qtv_toolbar_resize"); }
void qtv_toolbar_render_last() { Placeholder_Record("qtv_toolbar_render_last"); }
void qtv_finger_display_update() { Placeholder_Record("qtv_finger_display_update"); }

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             qtv_finger_display_keep_ticks = 16;
                             qtv_finger_display_frame_change_ticks = 4;
                             qtv_finger_alpha_change_fade_out = 0.05f;
                             for (QtvFingerMarkPlaceholder& mark : qtv_finger_marks) mark = {};
                             // Without this a hook set earlier would still be called after the
                             // reset.
                             qtv_toolbar_placeholder_bars = nullptr;
                         }),
                         true);
} // namespace
