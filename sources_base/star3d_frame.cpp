// The galaxy map's per-frame placement and marks; see the header.
#include "sources_base/star3d_frame.h"

#include "sources_base/ddutil.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/spacewar.h"
#include "sources_base/placeholders/story.h"
#include "sources_base/rotate.h"
#include "sources_base/star3d.h"

#include <cmath>
#include <cstdlib>

// Draws the story's wavering triangle on the galaxy map and advances its clock. While the story
// slot is set and the battle fade is below 1, BermudaKirak sways three corners around their stored
// map points, projects them to the screen and draws them as one textured polygon. ZS is the only
// state kept between frames.
int32_t ZS = 0;

namespace {
const bool registered = (Legacy_RegisterReset([] { ZS = 0; }), true);
} // namespace

void BermudaKirak() {
    if (!StoryAdat.Slot0[0] || !(spacewarelfade < 1)) return;
    struct Sarok {
        float x, y, dim, u, v;
    };
    const float z = float(ZS);
    const Sarok sarkok[3] = {
        {2 * std::sin(z / 45), 3 * std::cos(z / 45 + 129), std::sin(z / 8 + 4), 0, 0},
        {2.2f * std::sin(z / 35 + 0.4f), 3.4f * std::cos(z / 35 + 0.1f), std::sin(z / 9 + 8), 0, 1},
        {1.2f * std::sin(z / 40 + 50), 2.4f * std::cos(z / 40 + 0.3f), std::sin(z / 10), 1, 1},
    };
    _D3DTLVERTEX v[3]{};
    // Fades the colour, not the alpha: 155 at fade 0, 77 at 0.5.
    const uint32_t c = uint32_t(int(155 * (1 - spacewarelfade)));
    for (int k = 0; k < 3; ++k) {
        const PONTTYPE p = StarmapScenePoint(0, float(StoryAdat.Slot0[2 + k]) + sarkok[k].x,
                                             float(StoryAdat.Slot0[5 + k]) + sarkok[k].y);
        v[k].x = p.x;
        v[k].y = p.y;
        v[k].z = p.z;
        v[k].rhw = 0.5f;
        // As dim runs from -1 to 1, a runs from 223 to 173 and the corner's alpha from 198 to 148.
        const int a = int(198 - 25 * sarkok[k].dim);
        v[k].diffuse = uint32_t(a - 25) << 24 | c | (StoryAdat.Slot0[1] ? 0 : c << 8);
        v[k].tu1 = sarkok[k].u;
        v[k].tv1 = sarkok[k].v;
    }
    setactivetexture(bermtext);
    polygons3d(v, 3, 1);
    // Reached only when the triangle was drawn, so the motion stands still while it is hidden.
    ZS += std::rand() % 3 + 1;
}
