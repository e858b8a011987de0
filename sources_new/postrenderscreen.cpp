// The post-render screen; see the header.
#include "sources_new/postrenderscreen.h"

#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtvscreen.h"

void postrenderscreen::render() {
    screen::render();
    if (!drawpointer) return;
    qtvscreen::prepareQTVRender();
    qtv_render_mouse_pointer();
    // On the main thread the flush runs the queued pointer batch at once.
    qtv_flushcommands();
}
