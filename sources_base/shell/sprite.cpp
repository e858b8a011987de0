// Window-space sprites; see the header.
#include "sources_base/shell/sprite.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_new/qtv_bridge.h"

// Draws one picture as a textured quad of two triangles, after converting window pixels to
// coordinates from -1 to 1. initialise releases an old texture before it loads the next, and draw
// sets the depth test, blending and texture without putting the earlier states back.
qtv_sprite::qtv_sprite() : texture(0), width(0), height(0), scale(1.0f), alphaflag(false) {}

bool qtv_sprite::initialise(const char* name, bool flag) {
    if (texture != 0) terminate();
    texture = 0;
    width = height = 0;
    scale = 1.0f;
    alphaflag = flag;
    DDLoadBrushBitmap(&texture, name, flag, nullptr, nullptr, &width, &height);
    return texture != 0;
}

void qtv_sprite::terminate() {
    KXL_glDeleteTextures(1, &texture);
    texture = 0;
}

void qtv_sprite::draw(float x, float y, float w, float h, float uleft, float vtop, float uright, float vbottom,
                      bool part, float alpha) const {
    const float a = scale * alpha;
    if (a <= 0) return;
    const int W = QTV_WIDTH / 2, H = QTV_HEIGHT / 2;
    // A window of no size has no coordinates to map to.
    if (W <= 0 || H <= 0) return;
    if (part) {
        // The corner moves while w and h still hold the full size: with x 100, w 200 and u from
        // 0.25 to 0.75, the quad starts at 150 and is 100 wide.
        x += w * uleft;
        y += h * vtop;
        w = (uright - uleft) * w;
        h = (vbottom - vtop) * h;
    }
    // The y axis turns upward: in an 800 by 600 window, (200, 150) becomes (-0.5, 0.5) and a
    // height of 150 gives a DY of -0.5.
    const float X = (x - float(W)) / float(W), Y = (y - float(H)) / -float(H);
    const float DX = w / float(W), DY = h / -float(H);

    setrenderstate_ZTEST(false);
    const bool blend = alphaflag || a < 1;
    setrenderstate_ALPHABLEND(blend);
    if (blend) setrenderstate_BLEND(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setrenderstate_TEXTUREHANDLE(texture);

    const uint32_t colour = 0x00FFFFFFu | uint32_t(a >= 1 ? 255 : int(a * 255)) << 24;
    const _D3DTLVERTEX vertices[4] = {
        {X, Y, 0, 1, colour, 0xFFFFFFFFu, uleft, vtop, 0, 0},
        {X + DX, Y, 0, 1, colour, 0xFFFFFFFFu, uright, vtop, 0, 0},
        {X, Y + DY, 0, 1, colour, 0xFFFFFFFFu, uleft, vbottom, 0, 0},
        {X + DX, Y + DY, 0, 1, colour, 0xFFFFFFFFu, uright, vbottom, 0, 0},
    };
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    // The arrays are locals, so the asynchronous draw is handed copies.
    KXL_glVertexPointer(4, GL_FLOAT, int(sizeof vertices), qtv_allocgl_copy(sizeof vertices, vertices));
    KXL_glDrawElementsAsync(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, qtv_allocgl_copy(sizeof indices, indices));
}
