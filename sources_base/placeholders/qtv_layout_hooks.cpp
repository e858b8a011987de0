// Stand-in for the legacy layout and toolbar calls of the game screen; see the header.
#include "sources_base/placeholders/qtv_layout_hooks.h"

#include "sources_base/placeholders/call_log.h"

void qtv_resize() { Placeholder_Record("qtv_resize"); }
void qtv_toolbar_resize() { Placeholder_Record("qtv_toolbar_resize"); }
void qtv_render_last() { Placeholder_Record("qtv_render_last"); }
void qtv_render_mouse_pointer() { Placeholder_Record("qtv_render_mouse_pointer"); }
