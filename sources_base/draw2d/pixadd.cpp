// Additive point lists; see the header.
#include "sources_base/draw2d/pixadd.h"

#include "sources_base/draw2d/ddutil.h"

namespace {
// Kept for the whole run so that its memory is reused; gl_draw_tlv copies it before it is refilled.
std::vector<_D3DTLVERTEX>& point_vertices() {
    static std::vector<_D3DTLVERTEX> list;
    return list;
}
} // namespace

void PutPixelAdditivNew(const pixadd_t* points, int count) {
    if (!points || count <= 0) return;
    setrenderstate_2D();
    setrenderstate_TEXTUREHANDLE(nulltexture);
    setrenderstate_BLEND(GL_ONE, GL_ONE);
    setrenderstate_ALPHABLEND(true);

    std::vector<_D3DTLVERTEX>& list = point_vertices();
    std_reset(list);
    list.resize(size_t(count), _D3DTLVERTEX{});
    for (int i = 0; i < count; ++i) {
        list[size_t(i)].x = points[i].x;
        list[size_t(i)].y = points[i].y;
        list[size_t(i)].rhw = 0.5f;
        list[size_t(i)].diffuse = points[i].colour;
    }
    gl_draw_tlv(GL_POINTS, std_data(list), count, count, nullptr);
}
