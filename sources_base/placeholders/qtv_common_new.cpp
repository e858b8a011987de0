// Stand-in for the layout of the logical screen; see the header.
#include "sources_base/placeholders/qtv_common_new.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

// Keeps the layout numbers as plain globals that start at 0 and are computed by nothing here: the
// three qtv_ functions only log their calls. The pointer drawing stores its arguments in
// qtv_pointer_last instead of drawing. One reset returns the numbers and the remembered pointer to
// their start values.
int sdl_width = 0;
int sdl_height = 0;
int QTV_WINDOW_WIDTH = 0;
int QTV_WINDOW_HEIGHT = 0;
int QTV_WINDOW_POSX = 0;
int QTV_WINDOW_POSY = 0;
int QTV_RESIZE_COUNT = 0;
int QTV_VIRTUAL_WIDTH = 0;
int QTV_VIRTUAL_HEIGHT = 0;
int QTV_VIRTUAL_POSX = 0;
int QTV_VIRTUAL_POSY = 0;
int sdl_touch_width = 0;
int sdl_touch_height = 0;

void qtv_initialise() { Placeholder_Record("qtv_initialise"); }
void qtv_render_first() { Placeholder_Record("qtv_render_first"); }
void qtv_update() { Placeholder_Record("qtv_update"); }

QtvPointerPlaceholder qtv_pointer_last = {nullptr, 0, 0, 0, 0, 0, 0};

// A later call overwrites the earlier one, so just the latest picture is kept. The picture is held
// by address and not copied.
void DDBrushToScreen3d_last(KEPLEIROTIPUS* picture, int sx, int sy, int x, int y, int width, int height) {
    // The casts are needed because brace initialisation rejects an implicit narrowing from int to
    // float.
    qtv_pointer_last = {picture, float(sx), float(sy), float(x), float(y), float(width), float(height)};
    Placeholder_Record("DDBrushToScreen3d_last", sx, sy);
}

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             sdl_width = 0;
                             sdl_height = 0;
                             QTV_WINDOW_WIDTH = QTV_WINDOW_HEIGHT = QTV_WINDOW_POSX = QTV_WINDOW_POSY = 0;
                             QTV_RESIZE_COUNT = 0;
                             QTV_VIRTUAL_WIDTH = QTV_VIRTUAL_HEIGHT = QTV_VIRTUAL_POSX = QTV_VIRTUAL_POSY = 0;
                             sdl_touch_width = sdl_touch_height = 0;
                             // The null picture is what marks that none is remembered; the zeros
                             // beside it carry no meaning of their own.
                             qtv_pointer_last = {nullptr, 0, 0, 0, 0, 0, 0};
                         }),
                         true);
} // namespace
