// The shown battle's camera moves and the scale of its scene: the whole battle scene enlarged after the flight in
// and shrunk for the flight back to the galaxy map, the info view that frames the selected ships, its return flight
// and the flight back to the galaxy map.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/villam.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_radar.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Moves the battle's camera between its views and changes the size of the scene around it.
// rescalescene multiplies the scene's stored scale, camera, meshes, particles and lightning by one
// factor, so its calls accumulate. infomodeonoff opens the info view on the selected ships or
// starts the flight back, and kijelolescenter supplies the point and distance that frame them.
// Starmapvisszaallit shrinks the scene and starts the flight to the galaxy map. The flights share
// the start, end and target fields and the viewReturning and viewAtRest flags.
void kamera_reszecskek(PARTICLESTYPE& set, float s) {
    for (int i = 0; set.particles && i < set.count; ++i) {
        PARTICLETYPE& q = set.particles[i];
        for (float& c : q.pos) c *= s;
        q.basesize *= s;
        q.size *= s;
    }
}

// Leaves w alone, as it is no coordinate to be scaled.
void kamera_pont(PONTTYPE& p, float s) { p.x *= s, p.y *= s, p.z *= s; }

} // namespace

void SpwC::rescalescene(float s) {
    heightMode = false;
    kamera_pont(spwkamerapont, s);
    kamera_pont(spwforgaspont, s);
    // The stored scales change before anything is redrawn, so the drawing calls further down work
    // with the new size. The factor multiplies what is there: 2 followed by 0.5 restores the old
    // scale.
    sceneScale *= s;
    starmapszorzo *= s;
    kameraTav *= s;
    kamera_pont(kameraForgaspont, s);

    MoveObj(&spwmainmeshid, kozeppont.x, kozeppont.y, kozeppont.z);
    ScaleObja(&spwmainmeshid, sceneScale, sceneScale, sceneScale);
    ScaleObj(&Starmap_gombmesh2, s, s, s);
    PONTTYPE gomb = {};
    GetObjPos(&Starmap_gombmesh2, &gomb);
    MoveObj(&Starmap_gombmesh2, gomb.x * 1024 * s, gomb.y * 1024 * s, gomb.z * 1024 * s);

    SpaceWarhajovonalkirajzol();
    initracs();
    // The count is held to the size of the mesh arrays.
    for (int b = 0; b < std::clamp(HanyBolygo, 0, STAR3D_SLOTS); ++b)
        for (meshid* m : {&PlanetId[b], &CloudId[b], &CloudId2[b]}) ScaleObj(m, s, s, s);
    for (PARTICLESTYPE& set : FStars) kamera_reszecskek(set, s);
    for (PARTICLESTYPE& set : DiffStars) kamera_reszecskek(set, s);
    for (PARTICLESTYPE& set : scene->effectSets) kamera_reszecskek(set, s);
    kamera_reszecskek(particles, s);

    SpaceVadaszKirajzol();
    for (int k = 0; k < 40; ++k) SpaceWarLovedekKirajzol(&fegyveralakok[k], k);

    // Existing bolts keep their own geometry and are scaled one by one: first those of pool 21's
    // projectiles in use with kind 0, then those held by ships and fighters.
    const lovedekpool& villamok = lovedekPoolok[21];
    for (int j = 0; villamok.lovedekek && j < villamok.darab; ++j) {
        const lovedektipus& p = villamok.lovedekek[j];
        if (!p.lovo || p.loboTipus != 0) continue;
        for (villam* v : p.villamok)
            if (v) v->scale(s);
    }
    for (int i = 0; i < shipSlots(); ++i)
        if (urhajok[i].hasznalt && urhajok[i].villam) urhajok[i].villam->scale(s);
    for (int i = 0; vadaszok && i < std::clamp(vadaszDarab, 0, vadaszKapacitas); ++i)
        if (vadaszok[i].hasznalt && vadaszok[i].villam) vadaszok[i].villam->scale(s);

    RadarRangeKi();
    // The pivot's target follows the pivot just scaled; left at the old scale, it would pull the
    // camera away.
    forgaspontCel[0] = kameraForgaspont.x, forgaspontCel[1] = kameraForgaspont.y, forgaspontCel[2] = kameraForgaspont.z;
}

void SpwC::infomodeonoff() {
    // Ignored while infoelmegy lies between 0 and 1, which Starmapvisszaallit brings about, and
    // while a flight is still under way.
    if ((infoelmegy >= 0 && infoelmegy <= 1) || !viewAtRest) return;
    // Already in the info view, so the same command flies back.
    if (viewMoving) {
        nagyInfoMod = 2;
        nezetFade = 20;
        NezetVisszaAllitSet2();
        viewReturning = true;
        viewAtRest = false;
        return;
    }
    if (infoHajoDarab <= 0) return;
    // The list is taken once on opening, and kijelolescenter goes on framing these ships even if
    // the selection changes later.
    infoHajokDarab = 0;
    for (int i = 0; i < shipSlots(); ++i)
        if (urhajok[i].hasznalt && urhajok[i].kijelolt) infoHajok[infoHajokDarab++] = i;
    nagyInfoMod = 1;
    nezetFade = 20;
    targetYaw = 0.0f;
    targetPitch = -0.8f;
    targetDistance = 200.0f;
    followSelection = true;
    NezetVisszaAllitSet();
    viewReturning = false;
    viewAtRest = false;
}

// Returns true when none of the listed ships is both in use and selected any more, which includes
// an empty list; the centre is then the origin and the distance 40. Either pointer may be null.
bool SpwC::kijelolescenter(PONTTYPE* pivot, float* distance) {
    const int n = std::clamp(infoHajokDarab, 0, 120);
    bool eltunt = true;
    PONTTYPE c = {0, 0, 0, 0};
    float d = 40;
    // Listed indices outside the slot's ships are skipped (they never come from the info view itself).
    int szamolt = 0, egy = -1;
    for (int k = 0; k < n; ++k) {
        const int i = infoHajok[k];
        if (i < 0 || i >= shipSlots()) continue;
        const urhajotipus& h = urhajok[i];
        c.x += h.pos.x, c.y += h.pos.y, c.z += h.pos.z;
        ++szamolt;
        egy = i;
        // A ship that was lost or deselected still counts toward the centre; it merely no longer
        // keeps the view alive.
        if (h.hasznalt && h.kijelolt) eltunt = false;
    }
    if (szamolt == 1) {
        const urhajotipus& h = urhajok[egy];
        c = h.pos;
        c.w = 0;
        // One ship has no spread to measure, so the distance comes from its size; without a type
        // it is 0.
        d = 3 * 1024 * (h.tipusnev ? h.tipusnev->meret : 0);
    } else if (szamolt > 1) {
        c.x /= float(szamolt), c.y /= float(szamolt), c.z /= float(szamolt);
        float legtavolabb = 0;
        for (int k = 0; k < n; ++k) {
            const int i = infoHajok[k];
            if (i >= 0 && i < shipSlots()) legtavolabb = std::max(legtavolabb, tav(&urhajok[i].pos, &c));
        }
        // Two ships at x = 0 and x = 200 have their centre at 100 and the farthest at 100, so the
        // distance is 250.
        d = 2.5f * legtavolabb;
    }
    if (pivot) *pivot = c;
    if (distance) *distance = d;
    return eltunt;
}

// Sets up the flight back: the old start becomes the end and the camera's present state the new
// start. The end fields have to be copied first, since the start fields are overwritten right
// after.
void SpwC::NezetVisszaAllitSet2() {
    endYaw = startYaw;
    endPitch = startPitch;
    endDistance = startDistance;
    endPivot = startPivot;
    endCentreX = startCentreX;
    const double ketpi = 2 * 3.14159265358979323846;
    const double a = kameraSzog[0];
    // Brings the yaw into the range from 0 to a full turn, so that a camera turned several times
    // doesn't unwind them. A quarter turn backwards, -0.25 turns, becomes 0.75.
    startYaw = float((a / ketpi - std::floor(a / ketpi)) * ketpi);
    startPitch = kameraSzog[1];
    startDistance = kameraTav;
    startCentreX = xKozep;
    startPivot = kameraForgaspont;
    constexpr float felpi = 3.14159265358979f / 2;
    matrix33 m;
    // The matrices are built from the angles just exchanged, so this has to follow the assignments
    // above.
    CreateMatrix(endYaw, endPitch, felpi, &m);
    std::memcpy(endMatrix, &m, sizeof endMatrix);
    CreateMatrix(startYaw, startPitch, felpi, &m);
    std::memcpy(startMatrix, &m, sizeof startMatrix);
    startTime = nowMs;
}

void SpwC::Starmapvisszaallit() {
    // Comes first because it changes the camera's distance and pivot, which the flight must start
    // from at the new scale.
    rescalescene(0.0004f);
    exitFlight = true;
    nezetFade = 80;
    targetYaw = savedGalaxyYaw;
    targetPitch = savedGalaxyPitch;
    targetDistance = savedGalaxyDistance;
    targetPivot = savedGalaxyPivot;
    followSelection = false;
    NezetVisszaAllitSet();
    viewReturning = false;
    viewAtRest = false;
    // Set after the flight's start, which takes the normal speed.
    if (AktKep == SCREEN_OPTIONS) visszaallitasidoszorzo = 5;
    // Overwritten after the test above, which still needs to know the screen that was open.
    AktKep = SCREEN_SPACE_BATTLE;
    Atlepes = Belep = false;
    // The screens are locked just when the time lock was not yet set, so a lock already in force
    // is left as it is.
    if (!nemlehetidotallitani) {
        for (bool& b : KepernyokLetiltva) b = true;
        nemlehetidotallitani = 1;
    }
    // Hands the panel's present fade to infoelmegy, which nagyinfofader then uses instead of the
    // flight's progress; a value already within 0 to 1 is kept.
    if (!(infoelmegy >= 0 && infoelmegy <= 1)) infoelmegy = infoFade;
}
