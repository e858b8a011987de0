// The logical screen in the window and the pointer drawn last; see the header.
#include "sources_base/draw2d/qtv_common_new.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/shell/qtv_toolbar.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/main.h"
#include "sources_new/qtv_bridge.h"

#include <algorithm>

int sdl_width = 0;
int sdl_height = 0;
int sdl_touch_width = 0;
int sdl_touch_height = 0;

int QTV_WIDTH = 0, QTV_HEIGHT = 0;
int QTV_POSX = 0, QTV_POSY = 0;
int QTV_WINDOW_WIDTH = 0, QTV_WINDOW_HEIGHT = 0;
int QTV_WINDOW_POSX = 0, QTV_WINDOW_POSY = 0;
int QTV_VIRTUAL_WIDTH = 0, QTV_VIRTUAL_HEIGHT = 0;
int QTV_VIRTUAL_POSX = 0, QTV_VIRTUAL_POSY = 0;
int QTV_RESIZE_COUNT = 0;

int32_t HatarX1 = 0, HatarY1 = 0, HatarX2 = 639, HatarY2 = 479, HatarXm = 640, HatarYm = 480;

ddbrush_last_t ddbrush_last = {nullptr, 0, 0, 0, 0, 0, 0};

namespace {

constexpr float four_by_three = 1.3333334f;

// 4:3 over the game area's aspect: how much narrower one logical unit is drawn across than the game area would
// stretch it. A game area of no size (a minimised window) draws as 4:3 rather than dividing by zero.
float aspect_correction() {
    if (QTV_WINDOW_WIDTH <= 0 || QTV_WINDOW_HEIGHT <= 0) return 1.0f;
    return four_by_three / (float(QTV_WINDOW_WIDTH) / float(QTV_WINDOW_HEIGHT));
}

void reset_qtv_common_new() {
    sdl_width = sdl_height = sdl_touch_width = sdl_touch_height = 0;
    QTV_WIDTH = QTV_HEIGHT = QTV_POSX = QTV_POSY = 0;
    QTV_WINDOW_WIDTH = QTV_WINDOW_HEIGHT = QTV_WINDOW_POSX = QTV_WINDOW_POSY = 0;
    QTV_VIRTUAL_WIDTH = QTV_VIRTUAL_HEIGHT = QTV_VIRTUAL_POSX = QTV_VIRTUAL_POSY = 0;
    QTV_RESIZE_COUNT = 0;
    HatarX1 = HatarY1 = 0;
    HatarX2 = 639;
    HatarY2 = 479;
    HatarXm = 640;
    HatarYm = 480;
    ddbrush_last = {nullptr, 0, 0, 0, 0, 0, 0};
}

QTV_AT_START(Legacy_RegisterReset(&reset_qtv_common_new));

} // namespace

int qtv_side_margin() {
    if (QTV_WINDOW_HEIGHT <= 0) return 0;
    return (QTV_WINDOW_WIDTH * 480 / QTV_WINDOW_HEIGHT - 640) / 2;
}

void qtv_resize() {
    ++QTV_RESIZE_COUNT;
    QTV_WIDTH = sdl_width;
    QTV_HEIGHT = sdl_height;
    QTV_POSX = QTV_POSY = 0;

    const int bar = QTV_TOOLBAR ? sdl_height * 52 / 768 : 0;
    // A window narrower than its two bars leaves no game area rather than a negative one.
    QTV_WINDOW_WIDTH = std::max(sdl_width - 2 * bar, 0);
    QTV_WINDOW_HEIGHT = sdl_height;
    QTV_WINDOW_POSX = bar;

    if (QTV_WINDOW_HEIGHT > 0 && float(QTV_WINDOW_WIDTH) / float(QTV_WINDOW_HEIGHT) < four_by_three) {
        // Narrower than 4:3: the game area is letterboxed to the 4:3 image.
        QTV_VIRTUAL_WIDTH = QTV_WINDOW_WIDTH;
        QTV_VIRTUAL_POSX = QTV_WINDOW_POSX;
        QTV_VIRTUAL_HEIGHT = QTV_WINDOW_HEIGHT = QTV_WINDOW_WIDTH * 480 / 640;
        QTV_VIRTUAL_POSY = QTV_WINDOW_POSY = (sdl_height - QTV_WINDOW_HEIGHT) / 2;
    } else {
        QTV_VIRTUAL_POSY = QTV_WINDOW_POSY = 0;
        QTV_VIRTUAL_WIDTH = sdl_height * 640 / 480;
        QTV_VIRTUAL_HEIGHT = sdl_height;
        QTV_VIRTUAL_POSX = (sdl_width - QTV_VIRTUAL_WIDTH) / 2;
    }
}

void qtv_initialise() {
    qtv_resize();
    gl_set_defaults();
    if (QTV_TOOLBAR) qtv_toolbar_initialise();
}

void qtv_terminate() { qtv_toolbar_terminate(); }

void qtv_update() { qtv_finger_display_update(); }

void qtv_render_first() {
    KXL_glMatrixMode(GL_PROJECTION);
    KXL_glLoadIdentity();
    KXL_glScalef(aspect_correction() / 320.0f, -1.0f / 240.0f, 1.0f);
    KXL_glTranslatef(-320.0f, -240.0f, 0.0f);
    KXL_glMatrixMode(GL_MODELVIEW);
    KXL_glLoadIdentity();
    KXL_glViewport(QTV_WINDOW_POSX, QTV_WINDOW_POSY, QTV_WINDOW_WIDTH, QTV_WINDOW_HEIGHT);
}

void ModifyViewPort() {
    const int m = qtv_side_margin();
    HatarX1 = -m;
    HatarX2 = 639 + m;
    HatarY1 = 0;
    HatarY2 = 479;
    HatarXm = HatarX2 - HatarX1 + 1;
    HatarYm = 480;
    // What the former device layer was told; it keeps nothing.
    int viewport[4] = {HatarX1, HatarY1, HatarXm, HatarYm};
    _IDirect3DViewport3 device;
    CheckError(device.SetViewport2(viewport), __FILE__, __LINE__);
}

void DDBrushToScreen3d_last(KEPLEIROTIPUS* picture, int sx, int sy, int x, int y, int width, int height) {
    ddbrush_last = {picture, float(sx), float(sy), float(x), float(y), float(width), float(height)};
}

namespace {
// The main thread's draws over the legacy frame leave its drawn state as the legacy frame left it (see
// KXL_KeepWindowDrawn).
struct legacy_frame_state_kept {
    const bool drawn = KXL_WindowDrawn();
    ~legacy_frame_state_kept() { KXL_KeepWindowDrawn(drawn); }
};
} // namespace

void qtv_render_last() {
    const legacy_frame_state_kept kept;
    qtv_toolbar_render_last();
}

void qtv_render_mouse_pointer() {
    const legacy_frame_state_kept kept;
    const ddbrush_last_t p = ddbrush_last;
    if (!p.picture) return;
    DDBrushToScreen3d_last(nullptr, 0, 0, 0, 0, 0, 0);
    // A window of no size has nowhere to draw.
    if (QTV_WIDTH <= 0 || QTV_HEIGHT <= 0) return;

    KXL_glViewport(0, 0, QTV_WIDTH, QTV_HEIGHT);
    KXL_glMatrixMode(GL_PROJECTION);
    KXL_glLoadIdentity();
    KXL_glScalef(float(QTV_WINDOW_WIDTH) / float(QTV_WIDTH) * aspect_correction() / 320.0f,
                 -(float(QTV_WINDOW_HEIGHT) / float(QTV_HEIGHT)) / 240.0f, 1.0f);
    KXL_glTranslatef(-320.0f, -240.0f, 0.0f);
    KXL_glMatrixMode(GL_MODELVIEW);
    KXL_glLoadIdentity();

    setrenderstate_2D();
    setrenderstate_BLEND(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setrenderstate_ALPHABLEND(true);
    setrenderstate_ALPHATEST(false);
    setrenderstate_TEXTUREHANDLE(p.picture->texture);

    const float u = picture_ratio(p.sx, p.picture->width), v = picture_ratio(p.sy, p.picture->height);
    const float du = picture_ratio(p.width, p.picture->width), dv = picture_ratio(p.height, p.picture->height);
    const _D3DTLVERTEX vertices[4] = {
        {p.x, p.y, 0.5f, 1.0f, 0xFFFFFFFFu, 0, u, v, 0, 0},
        {p.x + p.width, p.y, 0.5f, 1.0f, 0xFFFFFFFFu, 0, u + du, v, 0, 0},
        {p.x, p.y + p.height, 0.5f, 1.0f, 0xFFFFFFFFu, 0, u, v + dv, 0, 0},
        {p.x + p.width, p.y + p.height, 0.5f, 1.0f, 0xFFFFFFFFu, 0, u + du, v + dv, 0, 0},
    };
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    KXL_glVertexPointer(4, GL_FLOAT, int(sizeof vertices), qtv_allocgl_copy(sizeof vertices, vertices));
    KXL_glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, qtv_allocgl_copy(sizeof indices, indices));
}
