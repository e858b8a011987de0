// The colony frame's helpers; see the header.
#include "sources_base/colony/colony_frame.h"

#include "sources_base/colony/colony_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

// Keeps the pointer and glide state of the colony view and advances it one call at a time.
// ColonyMouse derives presses and releases by comparing the shared mouse buttons with those of its
// previous call, so a second call in the same frame would wipe them out. SetMovement and
// TransformRotation bring the colony camera nearer to targets set by their users and switch
// themselves off after a number of steps. MaximizeCamera works only on the eye and focus handed to
// it.
bool mousebal = false, mousejobb = false, mouseballenyom = false, mousejobblenyom = false;
bool mousebalelenged = false, mousejobbelenged = false, mousebalelozo = false, mousejobbelozo = false;
int32_t mousex = 0, mousey = 0, mousexelozo = 0, mouseyelozo = 0;
bool ColMozogj = false;
float ColTargetX = 0, ColTargetY = 0, ColTFrame = 0;
bool TransfRot = false;
float ColonyTargetZoom = 0, ColonyTargetPitch = 0, TransfRotFrame = 0;

namespace {

void colony_frame_reset() {
    mousebal = mousejobb = mouseballenyom = mousejobblenyom = false;
    mousebalelenged = mousejobbelenged = mousebalelozo = mousejobbelozo = false;
    mousex = mousey = mousexelozo = mouseyelozo = 0;
    ColMozogj = TransfRot = false;
    ColTargetX = ColTargetY = ColTFrame = 0;
    ColonyTargetZoom = ColonyTargetPitch = TransfRotFrame = 0;
}

QTV_AT_START(Legacy_RegisterReset(colony_frame_reset));

// The other ground coordinate where the line from the focus through the eye crosses `bound` on this axis; with no
// run along this axis the line never crosses, and the other coordinate stays.
float colony_frame_cross(float focus_this, float focus_other, float d_this, float d_other, float bound,
                         float other) {
    // With the focus at 0, 0, an eye at 200 on this axis and 100 on the other, and a bound of 100,
    // the result is 0 + 100 * 100 / 200 = 50.
    return d_this != 0 ? focus_other + d_other * (bound - focus_this) / d_this : other;
}

} // namespace

void ColonyMouse() {
    mousebal = Mouse_Bal;
    mousejobb = Mouse_Jobb;
    mousex = Mouse_x;
    mousey = Mouse_y;
    mouseballenyom = mousebal && !mousebalelozo;
    mousejobblenyom = mousejobb && !mousejobbelozo;
    mousebalelenged = !mousebal && mousebalelozo;
    mousejobbelenged = !mousejobb && mousejobbelozo;
    // Stored only after the comparisons above, which need the old state. From here until the next
    // call these equal the present values.
    mousebalelozo = mousebal;
    mousejobbelozo = mousejobb;
    mousexelozo = mousex;
    mouseyelozo = mousey;
}

int32_t GetAktEpulet() {
    if (AktEpulet > 0 || AktPlanet < 1 || AktPlanet > 200) return AktEpulet;
    // Planets count from 1 while the battlefields are stored from 0.
    const WF& field = Warfare[AktPlanet - 1];
    const int s = field.GetSelected(0);
    if (s == WF_NONE) return AktEpulet;
    const WF_Tank* t = field.Unit(s);
    return t ? t->building : 0;
}

void SetMovement() {
    if (!ColMozogj) return;
    // Half of the remaining way each step, from 0 towards 80 as 40, 60, 70; the target is never
    // forced, so the step count ends the glide.
    ColonyXStart += (ColTargetX - ColonyXStart) / 2;
    ColonyYStart += (ColTargetY - ColonyYStart) / 2;
    ColTFrame -= 1;
    // Tested for exactly 0, so ColTFrame has to start as a whole number of at least 1.
    if (ColTFrame == 0) ColMozogj = false;
}

void TransformRotation() {
    if (!TransfRot) return;
    ColonyZoom += (ColonyTargetZoom - ColonyZoom) / 4;
    ColonyPitch += (ColonyTargetPitch - ColonyPitch) / 4;
    TransfRotFrame += 1;
    // A quarter of the rest goes each step, so after 15 steps about 1.3 percent of the distance is
    // left and stays.
    if (TransfRotFrame >= 15) TransfRot = false;
}

void MaximizeCamera(PONTTYPE* eye, PONTTYPE* focus, float bound) {
    const PONTTYPE was = *eye;
    const float dx = eye->y - focus->y, dz = eye->z - focus->z;
    if (eye->y > bound) {
        eye->z = colony_frame_cross(focus->y, focus->z, dx, dz, bound, eye->z);
        eye->y = bound;
    }
    // Tested after the first clip because that may have moved eye->z; dx and dz still describe the
    // starting line.
    if (eye->z > bound) {
        eye->y = colony_frame_cross(focus->z, focus->y, dz, dx, bound, eye->y);
        eye->z = bound;
    }
    if (eye->y < -bound) {
        eye->z = colony_frame_cross(focus->y, focus->z, dx, dz, -bound, eye->z);
        eye->y = -bound;
    }
    if (eye->z < -bound) {
        eye->y = colony_frame_cross(focus->z, focus->y, dz, dx, -bound, eye->y);
        eye->z = -bound;
    }
    // The focus moves by the same amount as the eye, which keeps the viewing direction and
    // distance.
    focus->y += eye->y - was.y;
    focus->z += eye->z - was.z;
}
