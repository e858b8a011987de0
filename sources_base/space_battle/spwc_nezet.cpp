// The shown battle's view: the camera orbiting a pivot, its flights (into the battle, back out, to and round the
// selection), the keys, gestures, toolbar groups, panning and edge scrolling, the marker timers, the height marker,
// the scene shift of the galaxy map behind the battle and the slot's animation step.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/particles.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/star3d_radar.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/finger_converter.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/speech.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spacewar_result.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/story/story.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// The lower limit stops 0.01 radian short of a quarter turn, so the camera never stands exactly
// over the pivot. SpaceWarMouse writes the same two numbers out in its own clamp, so the pairs
// have to change together.
constexpr float PITCH_MIN = -1.5607963f, PITCH_MAX = -0.2f;

float pitchKorlat(float p) { return std::clamp(p, PITCH_MIN, PITCH_MAX); }

} // namespace

// Turns a vector of the given length by pitch and negated yaw and returns the camera's offset from
// its pivot. A rotation keeps length, so the result stays distance away from the pivot whatever
// the angles are.
PONTTYPE SpwKameraEltolas(float pitch, float yaw, float distance) {
    matrix33 m;
    CreateMatrix(pitch, -yaw, PI_F / 2, &m);
    const PONTTYPE k = {0, 0, distance, 0};
    PONTTYPE out;
    rotatepointmatrix(&k, &out, &m);
    return out;
}

// Moves the origin of the scene to v by taking v from the pivot, the background particles, the
// star sets and the mesh. What is shifted here has to move by the same amount, or the background
// would slide against the battle.
void SpwC::sceneeltol(const PONTTYPE* v) {
    kameraForgaspont.x -= v->x, kameraForgaspont.y -= v->y, kameraForgaspont.z -= v->z;
    // Empty slots are skipped, and only particles of kind 1 move here; the worm hole list below
    // takes kind 2. Particles of other kinds keep their place.
    for (int i = 0; i < StarmapParticles.count; ++i)
        if (struct Particle* q = StarmapParticles.particles[i]; q && q->kind == 1)
            q->pos.x -= v->x, q->pos.y -= v->y, q->pos.z -= v->z;
    for (int i = 0; i < StarmapWormHoleParticles.count; ++i)
        if (struct Particle* q = StarmapWormHoleParticles.particles[i]; q && q->kind == 2)
            q->pos.x -= v->x, q->pos.y -= v->y, q->pos.z -= v->z;
    for (PARTICLESTYPE* sets : {FStars, DiffStars}) {
        // The two arrays arrive as bare pointers without their lengths, so the number of sets is
        // picked by comparing the pointer.
        const int n = sets == FStars ? 11 : 8;
        for (int k = 0; k < n; ++k)
            for (int i = 0; sets[k].particles && i < sets[k].count; ++i) {
                PARTICLETYPE& q = sets[k].particles[i];
                q.pos[0] -= v->x, q.pos[1] -= v->y, q.pos[2] -= v->z;
            }
    }
    MoveObjr(&Starmap_gombmesh2, -v->x, -v->y, -v->z);
    SpaceWarhajovonalkirajzol();
    initracs();
    RadarRangeKi();
    // The glide's target is put on the shifted pivot. Otherwise the next animation step would draw
    // the pivot back towards its old place.
    forgaspontCel[0] = kameraForgaspont.x, forgaspontCel[1] = kameraForgaspont.y, forgaspontCel[2] = kameraForgaspont.z;
}

PONTTYPE SpwC::eltolasVektor() const {
    return {galaxyPos[0] * starmapszorzo, galaxyPos[1] * starmapszorzo, galaxyPos[2] * starmapszorzo, 0};
}

// Works out where the camera and its look-at point should be (tkamerapont, tforgaspont), then
// moves the ones in use (spwkamerapont, spwforgaspont) there at once or by degrees. While the
// entry is pending, nothing is touched.
void SpwC::kamerabeallit() {
    if (entryPending) return;
    // A flight steers the orbiting camera, so it ends the fighter camera first.
    if (viewMoving) spwcameramode = 0;
    if (kameraSzog[1] < PITCH_MIN) kameraSzog[1] = PITCH_MIN;
    forgaspont = kameraForgaspont;
    kamerapont = {0, 0, kameraTav, 0};
    elforgatas = {kameraSzog[0], kameraSzog[1], PI_F / 2, 0};
    tforgaspont = kameraForgaspont;
    const PONTTYPE k = SpwKameraEltolas(kameraSzog[1], kameraSzog[0], kameraTav);
    tkamerapont = {k.x + kameraForgaspont.x, k.y + kameraForgaspont.y, k.z + kameraForgaspont.z, 0};
    // The fighter camera rides on the first used fighter and looks at a point ten headings in
    // front of it. With no fighter in use the targets stay those of the orbit computed above.
    if (spwcameramode == 1) {
        zbm = 1;
        int elso = -1;
        for (int i = 0; vadaszok && i < vadaszDarab && elso < 0; ++i)
            if (vadaszok[i].hasznalt) elso = i;
        if (elso >= 0) {
            // Another fighter has become the first one: the link is dropped, so the camera glides
            // over to it instead of jumping.
            if (elso != elozovadasz) {
                elozovadasz = elso;
                vadaszlinked = false;
                aktvadasz = -1;
            }
            // The link is made further down, after this line, so aktvadasz gets its value one call
            // later than vadaszlinked.
            if (vadaszlinked) aktvadasz = elso;
            const vadasztipus& v = vadaszok[elso];
            tkamerapont = {v.pos.x * sceneScale, v.pos.y * sceneScale, v.pos.z * sceneScale, 0};
            tforgaspont = {(v.pos.x + 10 * v.fighterHeading[0]) * sceneScale,
                           (v.pos.y + 10 * v.fighterHeading[1]) * sceneScale,
                           (v.pos.z + 10 * v.fighterHeading[2]) * sceneScale, 0};
        }
    } else {
        vadaszlinked = false;
        aktvadasz = -1;
    }
    // The first placing jumps straight to the target, as there is no earlier position worth
    // gliding from.
    if (initkamera) {
        spwkamerapont = tkamerapont;
        spwforgaspont = tforgaspont;
        initkamera = false;
        return;
    }
    if (spwcameramode == 1 && tav(&spwkamerapont, &tkamerapont) < 1) vadaszlinked = true;
    // Once linked, the camera must not lag behind the fighter, and a flight already follows its
    // own curve; smoothing either again would add a delay.
    if (vadaszlinked || viewMoving) {
        spwkamerapont = tkamerapont;
        spwforgaspont = tforgaspont;
        return;
    }
    // Each call leaves 85 percent of the remaining way: a gap of 100 becomes 85, then 72.25. The
    // speed therefore depends on how often this is called, not on elapsed time.
    for (auto [s, t] : {std::pair{&spwkamerapont, &tkamerapont}, std::pair{&spwforgaspont, &tforgaspont}}) {
        s->x = (s->x - t->x) * 0.85f + t->x;
        s->y = (s->y - t->y) * 0.85f + t->y;
        s->z = (s->z - t->z) * 0.85f + t->z;
    }
}

// Records the start and end of a flight for NezetVisszaAllitas to blend between. The target fields
// and followSelection must be set before the call; a different visszaallitasidoszorzo must be set
// after it, since it is reset to 1 here.
void SpwC::NezetVisszaAllitSet() {
    visszaallitasidoszorzo = 1.0f;
    viewMoving = true;
    const float ketpi = 2 * PI_F;
    // Brings the yaw into one full turn, from 0 up to 2 pi, by dropping whole turns: -1 becomes
    // about 5.283. The camera's own yaw is never wrapped while it is being turned, so it may hold
    // many turns by now.
    startYaw = (kameraSzog[0] / ketpi - std::floor(kameraSzog[0] / ketpi)) * ketpi;
    startPitch = kameraSzog[1];
    startDistance = kameraTav;
    startCentreX = xKozep;
    startPivot = kameraForgaspont;
    int elsoKijelolt = -1;
    for (int i = 0; i < shipSlots() && elsoKijelolt < 0; ++i)
        if (urhajok[i].hasznalt && urhajok[i].kijelolt) elsoKijelolt = i;
    // With a ship selected, the flight's end comes from kijelolescenter, and followShip makes
    // later steps ask for it again. The yaw is kept, because this kind of flight circles instead
    // of turning to a set direction.
    if (followSelection && elsoKijelolt >= 0) {
        followShip = elsoKijelolt;
        kijelolescenter(&endPivot, &endDistance);
        endCentreX = 160;
        endYaw = startYaw;
        endPitch = targetPitch;
    } else if (followSelection) {
        endPivot = targetPivot;
        endDistance = targetDistance;
        followShip = -1;
        endCentreX = 320;
        endYaw = startYaw;
        endPitch = targetPitch;
    } else {
        endPivot = targetPivot;
        endDistance = targetDistance;
        endPitch = targetPitch;
        endYaw = targetYaw;
        while (endYaw < 0) endYaw += ketpi;
        while (startYaw < 0) startYaw += ketpi;
        // Picks the shorter way round. From 6 to 0.2 the difference is -5.8, below -pi, so the end
        // becomes about 6.483 and the camera turns 0.483 forward instead of nearly a full circle
        // back.
        if (endYaw - startYaw < -PI_F)
            endYaw += ketpi;
        else if (endYaw - startYaw > PI_F)
            endYaw -= ketpi;
        followShip = -1;
        endCentreX = 320;
    }
    matrix33 m;
    CreateMatrix(endYaw, endPitch, PI_F / 2, &m);
    std::memcpy(endMatrix, &m, sizeof endMatrix);
    CreateMatrix(startYaw, startPitch, PI_F / 2, &m);
    std::memcpy(startMatrix, &m, sizeof startMatrix);
    startTime = nowMs;
}

// Computes the camera for the present moment from the recorded start, the end and the elapsed
// time. Nothing accumulates between calls, so an uneven frame rate changes the smoothness but not
// the path.
void SpwC::NezetVisszaAllitas() {
    if (!viewMoving) return;
    bool valtas = false;
    // The followed ships may have moved since the start, so the end point is read anew. What
    // kijelolescenter reports is kept until the last line, when all the camera values of this step
    // are written.
    if (followSelection && !viewReturning && followShip >= 0) valtas = kijelolescenter(&endPivot, &endDistance);
    // With the multiplier at 1, t reaches 1 when nowMs has advanced by 50 times nezetFade: 1000
    // for a nezetFade of 20. The floor of 1 prevents a division by zero.
    const float t = float(nowMs - startTime) / float(std::max(nezetFade, 1)) * visszaallitasidoszorzo / 50.0f;
    const float g = gorbe(t);
    nezetvisszaallitG = g;
    // Round a selection the yaw comes from the elapsed time and not from g, so the camera can go
    // on circling after it has arrived; endYaw plays no part in that case.
    kameraSzog[0] = followSelection && !viewReturning ? startYaw + gorbe2(t / 2) : startYaw + (endYaw - startYaw) * g;
    kameraSzog[1] = startPitch + (endPitch - startPitch) * g;
    xKozep = startCentreX + (endCentreX - startCentreX) * g;
    // The distance changes by equal ratios rather than equal steps, so the zoom looks even. From
    // 400 to 100, half way along gives 400 / exp(0.693), which is 200. A distance of zero or less
    // has no logarithm, so the start distance is then kept.
    const float ln = startDistance > 0 && endDistance > 0 ? std::log(startDistance / endDistance) : 0;
    kameraTav = startDistance / std::exp(g * ln);
    // The pivot moves in proportion to the distance already covered: in the flight from 400 to
    // 100, at 200 it has gone two thirds of its way. When the two distances are nearly equal this
    // would divide by almost zero, so g is used instead.
    const float s = std::fabs(ln) > 0.1f ? 1 - (endDistance - kameraTav) / (endDistance - startDistance) : g;
    kameraForgaspont.x = startPivot.x + (endPivot.x - startPivot.x) * s;
    kameraForgaspont.y = startPivot.y + (endPivot.y - startPivot.y) * s;
    kameraForgaspont.z = startPivot.z + (endPivot.z - startPivot.z) * s;
    if (entryFlight) spacewarelfade = g;
    if (exitFlight) spacewarelfade = 1 - g;
    if (spacewarelfade == 0) spacewarelfade = 0.001f;
    // Arrival. A flight that follows a selection leaves viewMoving set, so this method keeps
    // running and comes through here again on later calls. Anything added here must bear being
    // repeated, unless a flag guards it as with the entry flight.
    if (g >= 1) {
        const bool vissza = viewReturning;
        if (viewReturning) {
            viewMoving = false;
            viewAtRest = true;
            nagyInfoMod = 0;
        } else {
            viewAtRest = true;
            if (!followSelection) viewMoving = false;
        }
        // The way out ends by changing screens: to the one asked for in starmaphovaleptovabb, or
        // to the galaxy map if that is zero.
        if (exitFlight) {
            viewMoving = false;
            AktKep = starmaphovaleptovabb == 0 ? SCREEN_GALAXY_MAP : starmaphovaleptovabb;
            Atlepes = true;
            spacewarelfade = 0.001f;
        }
        // Clearing the flag makes the rescaling happen once per entry, although the arrival block
        // itself can run again.
        if (entryFlight) {
            rescalescene(2500);
            entryFlight = false;
            spacewarelfade = 1;
        }
        // The options screen gets back the lock state it had before, and the zeroed flag stops a
        // later arrival from restoring it again.
        if (nemlehetidotallitani) {
            KepernyokLetiltva[SCREEN_OPTIONS] = backKepernyokLetiltva[SCREEN_OPTIONS];
            nemlehetidotallitani = 0;
        }
        if (!vissza) SpaceWar_ZoomFinished();
    }
    // Tested after the arrival block, because a completed return has just set nagyInfoMod to zero
    // and must not be faded any further.
    if (nagyInfoMod != 0) nagyinfofader(g);
    forgaspontCel[0] = kameraForgaspont.x, forgaspontCel[1] = kameraForgaspont.y, forgaspontCel[2] = kameraForgaspont.z;
    if (valtas) infomodeonoff();
}

// The entry flight frames the battle's ships about its centre, but not one far out beyond the rest: the farthest
// ship within 1.75 times the distance of the ship at four fifths of them, nearest first. A station alone at the rear
// of its formation, or a straggler, once set the camera so far out that every ship was a speck of a few pixels.
// Asteroids are scenery and frame nothing.
float SpwC::bezoomolasztav() const {
    float tav[120];
    int n = 0;
    for (int i = 0; i < shipSlots() && n < 120; ++i) {
        const urhajotipus& h = urhajok[i];
        // Retreating ships are left out along with empty slots and owner 0, so a fleeing ship does
        // not widen the view.
        if (!h.hasznalt || h.visszavonul || h.tulaj == 0) continue;
        tav[n++] = std::sqrt(h.pos.x * h.pos.x + h.pos.y * h.pos.y + h.pos.z * h.pos.z);
    }
    // Zero means that there was no ship to frame; it is not a usable camera distance.
    if (n == 0) return 0;
    std::sort(tav, tav + n);
    // With ten ships the rank is 8. If the eighth is 100 away the limit is 175; a ninth at 160
    // still counts, a tenth at 300 does not, and the result is 160 * 2.5 = 400.
    const float hatar = tav[(4 * n + 4) / 5 - 1] * 1.75f; // the rank ceil(4n / 5), counted from 1
    float legtavolabbi = 0;
    for (int i = 0; i < n && tav[i] <= hatar; ++i) legtavolabbi = tav[i];
    return legtavolabbi * 2.5f;
}

// The marks of this frame are kept apart from the ships' attacker links, which the rules keep (the drawing must not
// change what a peer that does not show the battle computes).
void SpwC::kijelolesanim(int ms) {
    // Runs the two marker timers of one unit. Any change of the selection restarts desel, but only
    // picking restarts sel; after deselection both run on, up to 1000. The last seen state is
    // stored so that a change is noticed once.
    const auto idozit = [ms](bool kijelolt, bool& latott, int32_t& sel, int32_t& desel) {
        if (kijelolt != latott) {
            if (kijelolt) sel = 0;
            desel = 0;
            latott = kijelolt;
        }
        sel = std::min(1000, sel + ms);
        if (!kijelolt) desel = std::min(1000, desel + ms);
    };
    bool jeloltHajo[120] = {};
    bool jeloltAgyu[51] = {};
    for (int i = 0; i < shipSlots(); ++i) {
        urhajotipus& h = urhajok[i];
        if (!h.hasznalt) continue;
        idozit(h.kijelolt, h.shownSelected, h.selectTime, h.deselectTime);
        // Command 3 with a target marks that target. The target is a bare pointer whose type is
        // told by celpontTipus, so it is turned into an index and checked against the mark array
        // before use.
        if (h.kijelolt && h.parancs == 3 && h.celpont) {
            if (h.celpontTipus == 1) {
                const int ci = hanyashajo(static_cast<urhajotipus*>(h.celpont));
                if (ci >= 0 && ci < 120) jeloltHajo[ci] = true;
            } else if (h.celpontTipus == 2) {
                const bolygofegyvertipus* g = static_cast<const bolygofegyvertipus*>(h.celpont);
                const long gi = g - bolygoFegyverek;
                if (gi >= 0 && gi < 51) jeloltAgyu[gi] = true;
            }
        }
    }
    for (int i = 0; bolygoFegyverek && i < std::min(bolygoFegyverDarab, 51); ++i) {
        bolygofegyvertipus& g = bolygoFegyverek[i];
        if (g.building == 0) continue;
        idozit(g.kijelolt, g.shownSelected, g.selectTime, g.deselectTime);
        // Zero means that the reveal has not begun, and it stays zero here. Once something else
        // starts it, it runs up to 1000.
        if (g.reveal != 0) g.reveal = std::min(1000, g.reveal + ms);
        if (g.kijelolt && g.celpont >= 0 && g.celpont < shipSlots()) jeloltHajo[g.celpont] = true;
    }
    // The marks are built anew on each call, so a target that no selected unit aims at any more
    // drops to zero at once instead of fading. This needs the passes over ships and guns above to
    // be finished.
    for (int i = 0; i < shipSlots(); ++i)
        urhajok[i].targetTime = jeloltHajo[i] ? std::min(1000, urhajok[i].targetTime + ms) : 0;
    for (int i = 0; bolygoFegyverek && i < std::min(bolygoFegyverDarab, 51); ++i)
        bolygoFegyverek[i].targetTime = jeloltAgyu[i] ? std::min(1000, bolygoFegyverek[i].targetTime + ms) : 0;
}

// Turns the pointer's vertical position into a height over the chosen base point, and shows it
// with a plate and the first grid line. When the mode is off, both are cleared so that no old
// marker remains.
void SpwC::magassagkirak() {
    if (!heightMode) {
        if (gridLines) gridLines[0] = {};
        HideObj(&heightPlates[0]);
        return;
    }
    UnhideObj(&heightPlates[0]);
    RotateObj(&heightPlates[0], 0, PI_F / 2, 0);
    // The ends of the vertical line in battle units. With ten cells of size 1 it runs from -4.2 to
    // 6.
    const float x1 = -(float(gridCells[2]) / 2 - 1 + 0.2f) * cellSize[2];
    const float x2 = (float(gridCells[2]) / 2 + 1) * cellSize[2];
    PONTTYPE a = {x1 * sceneScale + kozeppont.x, heightBaseY * sceneScale + kozeppont.y, heightBaseZ * sceneScale + kozeppont.z, 0};
    PONTTYPE b = {x2 * sceneScale + kozeppont.x, a.y, a.z, 0};
    if (gridLines) gridLines[0] = {a.x, a.y, a.z, 0xff00u, b.x, b.y, b.z, 0xff00u};
    PONTTYPE sa, sb;
    RotateAndTransformPoint(&a, &sa);
    RotateAndTransformPoint(&b, &sb);
    // The pointer's share of the line as seen on screen. With the ends at rows 400 and 200 and the
    // pointer at 250 it is 0.75. A line seen end on, with both ends on one row, gives 0, and a
    // pointer beyond the ends is held to them.
    float t = sb.y != sa.y ? (float(mouseY) - sa.y) / (sb.y - sa.y) : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    // Equal steps on the screen are not equal steps in depth, so the share is corrected with the
    // depths of both ends. At equal depth no correction is needed.
    const float f = sa.z != sb.z ? vonalmetszespont3d(sa.z, sb.z, t) : t;
    heightPoint = {x1 + (x2 - x1) * f, heightBaseY, heightBaseZ, 0};
    RACSPONTTYPE r;
    // Going to a grid cell and back snaps the height to a layer. The lowest and the highest layer
    // are kept out, and the inner max keeps the clamp's bounds in order when the grid has very few
    // layers.
    pos2racspos(&heightPoint, &r);
    r.z = std::clamp(r.z, 1, std::max(1, SpWarAktZRange - 2));
    racspos2pos(&r, &heightPoint);
    MoveObj(&heightPlates[0], heightPoint.x, heightBaseY, heightBaseZ);
}

// --- The animation step ----------------------------------------------------------------------------------------------

void SpwC::SpaceWarFrissit2() {
    if (latszik) {
        ++acttick2;
        if (!entryPending && !entryFlight)
            spwradarcounter = exitFlight ? std::max(0, spwradarcounter - 1) : std::min(100, spwradarcounter + 1);
        futofeny += 1;
        ++spwvillogas;
        FrissitStarmapParticles();
        // A flight writes the same camera values, so the player's zoom, glide and turning wait
        // until it ends.
        if (!viewMoving) {
            // Zooming is proportional to the distance: at 100 an input of 1 brings the camera to
            // 96, an input of -1 takes it to 104.
            kameraTav -= kameraTav / 25 * zoomInput;
            kameraTav -= kameraTav / 100 * zoomHeld; // a held key: about 2.7 times closer or farther a second
            // The control bar's zoom button, held: it set its speed, which no step read, so the button did nothing.
            kameraTav -= kameraTav / 25 * zoomSpeed;
            kameraTav = std::max(kameraTav, 5.0f);
            // The upper limit applies only when zooming out, so a flight that ended farther away
            // than 400 is not pulled in on its own.
            if (zoomInput < 0 || zoomHeld < 0 || zoomSpeed < 0) kameraTav = std::min(kameraTav, 400.0f);
            // In a box narrower than its margins the low bound passes the high one, which
            // std::clamp does not allow; the middle is taken then.
            const auto tart = [](float& v, float lo, float hi) { v = lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) / 2; };
            // The target is held inside too, or the glide would carry the pivot out again after each clamp.
            const auto bent = [&](float& x, float& y, float& z) {
                tart(y, bounds[0] + 2 * cellSize[0], bounds[1] - 2 * cellSize[0]);
                tart(z, bounds[2] + 2 * cellSize[1], bounds[3] - 2 * cellSize[1]);
                tart(x, bounds[4] + 2 * cellSize[2], bounds[5] - 2 * cellSize[2]);
            };
            bent(kameraForgaspont.x, kameraForgaspont.y, kameraForgaspont.z);
            bent(forgaspontCel[0], forgaspontCel[1], forgaspontCel[2]);
            float d[3] = {forgaspontCel[0] - kameraForgaspont.x, forgaspontCel[1] - kameraForgaspont.y,
                          forgaspontCel[2] - kameraForgaspont.z};
            // Close enough on all three axes, the pivot lands exactly on its target; a quarter of
            // the rest at a time would never quite arrive.
            if (std::fabs(d[0]) < 0.01f && std::fabs(d[1]) < 0.01f && std::fabs(d[2]) < 0.01f) {
                kameraForgaspont.x = forgaspontCel[0], kameraForgaspont.y = forgaspontCel[1], kameraForgaspont.z = forgaspontCel[2];
            } else {
                for (float& c : d) c /= 4;
                // q is a quarter of the step's length, so the limit of 1.5 allows a step of 6
                // units. At 100 away the quarter step is 25, q is 6.25, and the scaling brings it
                // down to 6; below 24 away the limit has no effect.
                const float q = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / 4;
                if (q > 1.5f)
                    for (float& c : d) c *= 1.5f / q;
                kameraForgaspont.x += d[0], kameraForgaspont.y += d[1], kameraForgaspont.z += d[2];
            }
            kameraSzog[0] += yawInput / 60;
            kameraSzog[1] = pitchKorlat(kameraSzog[1] + pitchInput / 250);
        }
        if (!Mouse_Gomb) GombFazis = 2;
        if (GombFazis == 1) KezeloGombFrame = std::min(10, KezeloGombFrame + 1);
        else if (GombFazis == 2) KezeloGombFrame = std::max(0, KezeloGombFrame - 1);
        meshid sub;
        if (GetSubMeshid(&KezeloId, &sub, MelyikGombot)) SetFrame(&sub, float(KezeloGombFrame));
        // The statistics pass runs on every game tick already (a rule); the selection's summary follows the
        // player's picks here too, so that a unit picked while the battle is paused shows at once.
        kijelolesinfo();
        // The counter goes from 5 down past zero, so this is refreshed on one step in six.
        if (--statCountdown < 0) {
            selectkisinfourhajo();
            statCountdown = 5;
        }
        if (!entryPending && !entryFlight) {
            const bool kijeloles = kijeloltHajoDarab != 0 && sajatKijelolt != 0;
            for (int i = 0; i < 10; ++i) {
                fegyverpaneltipus& b = fegyverPanelek[i];
                bool lathato;
                // The first nine buttons need a weapon in the group and a selection with own units
                // in it; the tenth depends on the side's right to retreat. While a formation is
                // being chosen all ten are shown, and masodikLepes hides them all.
                if (i < 9) lathato = !masodikLepes && (felallasValasztas || (groupWeapons[i] != 0 && kijeloles));
                else
                    lathato = !masodikLepes && (felallasValasztas ||
                                                (jatekos >= 0 && jatekos <= 18 && oldalak[jatekos].visszavonulhat &&
                                                 !StoryAdat.NoPlayerRetreat));
                if (exitFlight) lathato = false;
                b.wanted = lathato;
                if (lathato) {
                    b.appear = std::min(50, b.appear + 1);
                } else if (b.appear - 1 < 0 && masodikLepes) {
                    // During masodikLepes all ten buttons sink, and the first one found at zero
                    // ends the step for all of them. Their icons and tooltips are put back while
                    // hidden, so the change is not seen. Clearing savedMaterial prevents a second
                    // restore.
                    masodikLepes = false;
                    felallasValasztas = false;
                    for (int k = 0; k < 10; ++k) {
                        fegyverpaneltipus& q = fegyverPanelek[k];
                        meshid sub2;
                        if (q.savedMaterial && GetSubMeshid(&q.iconMesh, &sub2, 0)) SetMaterial(&sub2, q.savedMaterial);
                        q.savedMaterial = nullptr;
                        Mouse_Csak_Szoveg_Set(hajoInfoPanel.zoneBase + k, SpwButtonTooltip(k).c_str());
                    }
                } else {
                    b.appear = std::max(0, b.appear - 1);
                }
                // Reads the flag after the reset above, so the tooltips just put back are not
                // overwritten with formation names.
                if (felallasValasztas) Mouse_Csak_Szoveg_Set(hajoInfoPanel.zoneBase + i, felallasnevek[i]);
            }
            // The names count from 1 while the choice counts from 0: choice 0 loads "felallas1".
            // Remembering the loaded one keeps this from loading it again on later steps.
            if (valasztottFelallas != betoltottFelallas) {
                char nev[32];
                std::snprintf(nev, sizeof nev, "felallas%d", valasztottFelallas + 1);
                loadfelallas(nev);
                betoltottFelallas = valasztottFelallas;
            }
        }
        smkeringeto += 0.0002f;
        // Comes after the zoom, the glide and the turning, so that the camera is placed from this
        // step's values.
        kamerabeallit();
        // Runs from 1 down to 0 in about fifty steps. A value outside that range is left alone.
        if (infoelmegy >= 0 && infoelmegy <= 1) infoelmegy = std::max(0.0f, infoelmegy - 0.02f);
    }
    if (acttick2 % 11 == 0) SpaceWarSpeaker.Refresh();
    if (StarmapLastCommandTime > 0) --StarmapLastCommandTime;
}

// --- Input ------------------------------------------------------------------------------------------------------------

void SpaceWar_MouseInit() {
    // 46 is also the highest zone number in the table below.
    MouseSzovegSzam = 46;
    MouseHanyasIkonKep = 31;
    const auto t = [](int k) { return GetString(11, 2, k); };
    struct Zona {
        int n, key, x, y, w, h;
        const char* text;
        bool once;
    };
    // Zones 44 and 45: the control bar's zoom and pitch buttons as drawn (the galaxy map's bar and hit map).
    const Zona zonak[] = {
        {1, 0, 274, 388, 94, 67, t(1), false}, {2, 0, 4, 24, 151, 63, t(2), true},
        {13, 0, 0, 0, 0, 0, "", false},       {14, 0, 0, 0, 80, 32, "View ship", true},
        {15, 0, 0, 0, 0, 0, "Normal", true},  {16, 0, 0, 0, 0, 0, "Agressive", true},
        {17, 0, 0, 0, 0, 0, "Berserk", true}, {18, 0, 0, 0, 0, 0, "Use missiles", true},
        {19, 0, 0, 0, 0, 0, "Defend/Attack", true}, {20, 0, 0, 0, 0, 0, "No target", true},
        {21, 0, 0, 0, 0, 0, "Auto target", true},   {22, 0, 0, 0, 0, 0, "pr 1", true},
        {23, 0, 0, 0, 0, 0, "pr 2", true},          {24, 0, 0, 0, 167, 220, t(3), false},
        {25, 0, 50, 461, 113, 9, t(4), false},      {26, 0, 0, 0, 0, 0, "Group size", true},
        {27, 0, 0, 0, 160, 18, "Target type", true}, {28, 0, 0, 0, 160, 18, "Priority", true},
        {29, 0, 0, 0, 0, 0, "Close", true},          {30, 0, 0, 0, 176, 107, "Fighter window", false},
        {31, 0, 4, 309, 74, 19, "Fire range", true}, {32, 0, 82, 309, 74, 19, "Overview", true},
        {33, 0, 4, 331, 74, 19, "Damage bars", true}, {34, 0, 82, 331, 74, 19, "Auto battle", true},
        {35, 0, 4, 357, 99, 99, "Radar", true},      {36, 0, 5, 424, 161, 51, t(5), false},
        {37, 0, 0, 0, 0, 0, "Rotate 1", false},      {38, 0, 0, 0, 0, 0, "Rotate 2", false},
        {39, 0, 0, 0, 0, 0, "Rotate 3", true},       {40, 15, 0, 20, 640, 440, t(6), true},
        {41, 16, 0, 20, 640, 440, t(7), false},      {42, 17, 0, 20, 640, 440, t(8), false},
        {43, 18, 0, 20, 640, 440, t(9), true},       {44, 11, 440, 400, 27, 26, t(10), false},
        {45, 12, 238, 400, 26, 26, t(11), false},    {46, 0, 0, 0, 640, 480, "", false},
    };
    for (const Zona& z : zonak) {
        // With gestures on, zones 40 to 45 are not set up.
        if (z.n >= 40 && z.n <= 45 && ControlConfig.gesture_enabled) continue;
        Mouse_Szoveg_Set(z.n, z.key, z.x, z.y, z.w, z.h, z.text, z.once, 1);
    }
    // Zones 3 to 12, missing from the table above, are the ten buttons. Their texts come from
    // SpwButtonTooltip, and the animation step changes them again while a formation is being
    // chosen.
    for (int i = 0; i < 10; ++i) Mouse_Szoveg_Set(3 + i, 0, 0, 0, 40, 40, SpwButtonTooltip(i).c_str(), true, 1);
    Mouse_Szoveg_Off_Range(2, 35);
}

void SpaceWar_MouseInit2() {}

void SpaceWarKeyboardHandler(int vk, int ch, bool pressed) {
    SpwC& s = *AktSpaceWarp;
    // A key pressed goes on from the finished battle's result and does nothing else there; releases still let go.
    if (pressed && SpaceWarResultShown(s)) {
        SpaceWarResultGoOn(s);
        return;
    }
    const bool ctrl = KeyCtrl, shift = KeyShift;
    const int c = ch ? ch : 0;
    if (pressed) {
        if (spacewareditormode) {
            // Reverses the selected ships among their own slots: with 2, 5 and 9 selected, 2 and 9
            // change places and 5 stays. A flight blocks it, as followShip holds a slot number.
            if ((c == 'c' || c == 'C') && !s.viewMoving) {
                int lista[120], n = 0;
                for (int i = 0; i < s.shipSlots(); ++i)
                    if (s.urhajok[i].hasznalt && s.urhajok[i].kijelolt) lista[n++] = i;
                for (int a = 0, b = n - 1; a < b; ++a, --b) std::swap(s.urhajok[lista[a]], s.urhajok[lista[b]]);
            }
            int dx = 0, dy = 0, dz = 0, lepes = 0;
            bool torol = false;
            // The shifted arrows are tested first, or the plain up and down cases would take them.
            if (shift && vk == KEY_UP) dz = -1;
            else if (shift && vk == KEY_DOWN) dz = 1;
            else if (vk == KEY_RIGHT) dx = 1;
            else if (vk == KEY_LEFT) dx = -1;
            else if (vk == KEY_UP) dy = 1;
            else if (vk == KEY_DOWN) dy = -1;
            if (vk == 33) lepes = -1;
            if (vk == 34) lepes = 1;
            if (vk == 46) torol = true;
            if (dx || dy || dz || lepes || torol)
                for (int i = 0; i < s.shipSlots(); ++i) {
                    urhajotipus& h = s.urhajok[i];
                    if (!h.hasznalt || !h.kijelolt) continue;
                    // With Ctrl the ship stays and its route shrinks to the cell it stands in;
                    // without Ctrl the ship is removed, and the selection counts have to go down
                    // with it.
                    if (torol && ctrl) {
                        s.pos2racspos(&h.pos, &h.racsPos);
                        h.utpontok[0] = h.racsPos;
                        h.utpontDarab = 1;
                    } else if (torol) {
                        h.hasznalt = false;
                        h.kijelolt = false;
                        --s.kijeloltDarab;
                        --s.kijeloltHajoDarab;
                        if (s.kijeloltDarab == 0) s.sajatKijelolt = 0;
                    } else {
                        // The cell is taken from the position first, then the cell and the
                        // waypoints shift alike, so the route keeps its shape. The position is
                        // then set from the cell, which also puts the ship on the grid.
                        s.pos2racspos(&h.pos, &h.racsPos);
                        h.racsPos.x += dx, h.racsPos.y += dy, h.racsPos.z += dz;
                        for (int w = 0; w < std::clamp(h.utpontDarab, 0, 4); ++w)
                            h.utpontok[w].x += dx, h.utpontok[w].y += dy, h.utpontok[w].z += dz;
                        s.racspos2pos(&h.racsPos, &h.pos);
                        s.setshippos(0, &h.racsPos, i);
                        h.tipus = std::clamp(h.tipus + lepes, 0, 11);
                    }
                }
        } else if (c == 'c' || c == 'C') {
            spwcameramode = spwcameramode ? 0 : 1;
        }
        if (c == 'a' || c == 'A') s.flottafelallit();
        // Codes 49 to 57 stand for groups 0 to 8, so 51 means group 2. Ctrl stores the selection
        // in the group; without it the group is recalled.
        if (vk >= 49 && vk <= 57) {
            if (ctrl) s.csapatkijelol(vk - 49);
            else s.csapat(vk - 49);
        }
        if (DEBUGX) {
            if (c == 'q' || c == 'Q') s.initgfx();
            if ((c == 'u' || c == 'U') && s.jatekos >= 0 && s.jatekos <= 18) s.oldalak[s.jatekos].gepi = !s.oldalak[s.jatekos].gepi;
            if ((c == 'r' || c == 'R') && !TutorialPaused) {
                int32_t slot = AktSpaceWar;
                Multi_Send(114, EN, 4, &slot, 0);
            }
            if (vk == 8) {
                rotatedebug = false;
                for (int i = 0; i < s.shipSlots(); ++i) {
                    urhajotipus& h = s.urhajok[i];
                    if (!h.hasznalt || !h.kijelolt) continue;
                    // The count is read once, before the first explosion, and a ship with a count
                    // of zero still explodes once.
                    for (int k = std::max(h.darab, 1); k > 0; --k) s.felrobban(&h, 0, nullptr, true, true);
                }
            }
        }
    }
    const float v = pressed ? 1.0f : 0.0f;
    // In the editor the arrows move ships, so they must not turn the camera as well. Elsewhere a
    // release stops the turning even if the opposite arrow is still down.
    if (!spacewareditormode) {
        if (vk == KEY_LEFT) s.yawInput = -v;
        if (vk == KEY_RIGHT) s.yawInput = v;
        if (vk == KEY_UP) s.pitchInput = -v;
        if (vk == KEY_DOWN) s.pitchInput = v;
    }
    for (const float sign : {1.0f, -1.0f}) {
        if (vk != (sign > 0 ? KEY_NUMPAD_PLUS : KEY_NUMPAD_MINUS)) continue;
        // The press zooms a step at once; the system's repeats of a held key add none to the held zoom.
        if (pressed && s.zoomHeld != sign) s.zoomInput = sign;
        if (!pressed) s.zoomInput = 0;
        if (pressed) s.zoomHeld = sign;
        else if (s.zoomHeld == sign) s.zoomHeld = 0;
    }
}

// With interpolation the gesture only sets target speeds and the view is not moved here. Without
// it the gesture acts directly: a zoom of 0.01 gives an input of 2.5, which shortens the distance
// by a tenth in one animation step.
void SpaceWarGestureHandler(const sGestureData& g) {
    if (ControlConfig.gesture_interpolation) {
        MoveX_Interpolator.SetTargetSpeed(-g.pan_x * 0.1f);
        MoveY_Interpolator.SetTargetSpeed(-g.pan_y * 0.1f);
        Rotate_Interpolator.SetTargetSpeed(-g.rotation * 8);
        Zoom_Interpolator.SetTargetSpeed(-g.zoom * 4);
        return;
    }
    if (AktSpaceWarp) {
        AktSpaceWarp->zoomInput = 250 * g.zoom;
        if (RotationAllowed) AktSpaceWarp->yawInput = -100 * g.rotation;
    }
    SpaceWar_Move(-g.pan_x, -g.pan_y);
}

void spacewar_group_callback(bool, bool store, int n) {
    if (AktKep != SCREEN_SPACE_BATTLE) return;
    SpwC& s = *AktSpaceWarp;
    // The selection has to be stored before it is dropped; the recall at the end then picks the
    // new group afresh.
    if (store) {
        s.csapatkijelol(n);
        s.kijelolesleszed(true);
    }
    s.csapat(n);
}

void SpaceWar_Move(float dx, float dy) {
    if (dx != 0) SpaceWar_Move0(dx, 0);
    if (dy != 0) SpaceWar_Move0(0, dy);
}

// Turns a screen movement by the camera's yaw into a shift of the pivot along y and z; its x does
// not change. The bounds are not checked here: the next animation step without a flight does that.
bool SpaceWar_Move0(float dx, float dy) {
    SpwC& s = *AktSpaceWarp;
    const double yaw = s.kameraSzog[0];
    const float u = float(std::cos(yaw) * dx - std::sin(yaw) * dy);
    const float w = float(std::cos(yaw) * dy + std::sin(yaw) * dx);
    // The shift grows with the distance, so panning feels alike at any zoom. At distance 400 with
    // gridPlane 0 the factor is 0.4, and a movement of 10 shifts the pivot by 4.
    const float k = (s.kameraTav + s.gridPlane * s.sceneScale) / 600.0f * 0.6f;
    s.kameraForgaspont.y -= u * k;
    s.kameraForgaspont.z += w * k;
    // The target moves along with the pivot, or the glide would undo the panning.
    s.forgaspontCel[0] = s.kameraForgaspont.x, s.forgaspontCel[1] = s.kameraForgaspont.y, s.forgaspontCel[2] = s.kameraForgaspont.z;
    return true;
}

void SpaceWar_AutoscrollCel(int x, int y, int w, int h, int* a, int* b) {
    *a = x < 8 ? -30 : x > w - 8 ? 30 : 0;
    *b = y < 8 ? -30 : y > h - 8 ? 30 : 0;
    // The second uses the first as already shortened, so a corner is not on the diagonal.
    if (*a * *a + *b * *b != 0) *a = int(float(*a) * 30 / std::sqrt(float(*a * *a + *b * *b)));
    // In the upper left corner both start at -30; a becomes -21, and b, divided by the root of 21
    // and 30 squared, becomes -24.
    if (*a * *a + *b * *b != 0) *b = int(float(*b) * 30 / std::sqrt(float(*a * *a + *b * *b)));
}

// Builds up the scrolling speed in steps of 5. At a straight edge 30 is reached after six calls
// and then moves the view by 6 per call. Away from the edge, or with a button down, the target is
// zero and the scrolling runs down.
void SpaceWar_Autoscroll() {
    if (ControlConfig.gesture_enabled || TutorialActive || AktKep != SCREEN_SPACE_BATTLE || Atlepes || Belep) return;
    int a = 0, b = 0;
    if (!Mouse_Gomb) SpaceWar_AutoscrollCel(Mouse_Phys_x, Mouse_Phys_y, QTV_WIDTH, QTV_HEIGHT, &a, &b);
    if (a > xSpeed) xSpeed += 5;
    if (a < xSpeed) xSpeed -= 5;
    if (b > ySpeed) ySpeed += 5;
    if (b < ySpeed) ySpeed -= 5;
    if (xSpeed != 0 || ySpeed != 0) SpaceWar_Move(float(xSpeed) / 5, float(ySpeed) / 5);
}

// After a flight the interpolators still hold their old values. Giving them the camera's present
// distance and yaw lets the next gesture start from what is on the screen.
void SpaceWar_ZoomFinished() {
    if (!ControlConfig.gesture_enabled || !ControlConfig.gesture_interpolation || !AktSpaceWarp) return;
    Zoom_Interpolator.SetValue(AktSpaceWarp->kameraTav);
    Rotate_Interpolator.SetValue(AktSpaceWarp->kameraSzog[0]);
}

void SpwC::SpaceWarMouse() {
    // The editor keeps a ship selected whenever one exists, so its keys have something to act on.
    if (spacewareditormode && kijeloltDarab == 0)
        for (int i = 0; i < shipSlots(); ++i)
            if (urhajok[i].hasznalt) {
                kijelol(i);
                break;
            }
    const PONTTYPE mutato = {float(mouseX), float(mouseY), 0, 0};
    PONTTYPE P;
    // The pointer is projected onto the grid plane at its present height, then brought back from
    // scene to battle units to be compared with the bounds.
    SpwVetites.sik(&mutato, gridPlane * sceneScale + kozeppont.x, &P);
    const float y = (P.y - kozeppont.y) / (sceneScale != 0 ? sceneScale : 1), z = (P.z - kozeppont.z) / (sceneScale != 0 ? sceneScale : 1);
    pointerInBox = y > bounds[0] && y < bounds[1] && z > bounds[2] && z < bounds[3];
    if (leftPressed) {
        leftPressX = mouseX, leftPressY = mouseY;
        leftDragTime = 0;
    }
    if (rightPressed) {
        rightPressX = mouseX, rightPressY = mouseY;
        rightDragTime = 0;
    }
    // Box selection, height setting and turning exclude one another, and this chain decides which
    // one gets the buttons. The order matters: a running mode takes the events before they can
    // count as clicks.
    if (boxSelect) {
        if (leftReleased) {
            boxSelect = false;
            if (MousePointerType == 4) {
                MousePointerType = savedPointerType;
                savedPointerType = 0;
                directFireCategory = directFireErtek = -1;
            }
        } else if (rightPressed) {
            // A right press gives up the box and rebuilds the earlier selection together with its
            // counts. Guns are restored after ships, so if both were selected, the last gun
            // becomes the chosen unit.
            kijeloltHajo = -1;
            kijeloltFajta = 0;
            kijelolesleszed(false);
            for (int i = 0; i < shipSlots(); ++i) {
                urhajotipus& h = urhajok[i];
                if (!boxSaved[i] || !h.hasznalt) continue;
                h.kijelolt = true;
                ++kijeloltDarab, ++kijeloltHajoDarab, ++sajatKijelolt;
                kijeloltHajo = i, kijeloltFajta = 1;
            }
            for (int i = 0; bolygoFegyverek && i < bolygoFegyverDarab; ++i) {
                bolygofegyvertipus& g = bolygoFegyverek[i];
                if (!g.savedGunSelected) continue;
                g.kijelolt = true;
                ++kijeloltDarab, ++kijeloltAgyuDarab, ++sajatKijelolt;
                kijeloltHajo = i, kijeloltFajta = 2;
            }
            boxSelect = false;
            // Both buttons are down at this point. Marking the click as used and starting to turn
            // keeps the coming left release from selecting anything.
            clickConsumed = true;
            rotating = true;
        }
    } else if (heightMode) {
        if (rightReleased) {
            // The order is given while heightMode is still set, so JobbClick can tell that a
            // height was chosen.
            JobbClick();
            heightMode = false;
        } else if (leftPressed) {
            heightMode = false;
            clickConsumed = true;
            rotating = true;
        }
    } else if (!rotating) {
        if (rightReleased) {
            JobbClick();
        } else if (!clickConsumed) {
            if (leftReleased && !rightDown) BalClick();
            if ((leftPressed && rightDown) || (rightPressed && leftDown)) {
                rotating = true;
            } else if (rightDown && !leftDown && sajatKijelolt != 0 && hover < 0) {
                // Height setting starts from a vertical right drag of more than 5 pixels away from
                // any unit, and only if an own selected ship can move; for guns and stations a
                // height would mean nothing.
                bool mozgo = false;
                for (int i = 0; i < shipSlots() && !mozgo; ++i) {
                    const urhajotipus& h = urhajok[i];
                    mozgo = h.hasznalt && h.kijelolt && h.tulaj == jatekos && h.tipusnev && h.tipusnev->sebesseg > 0.01f;
                }
                if (mozgo && std::abs(mouseY - rightPressY) > 5) magassagbeallitas();
            } else if (leftDown && !rightDown && !viewMoving &&
                       (std::abs(mouseX - leftPressX) > 5 || std::abs(mouseY - leftPressY) > 5)) {
                // A left drag has to pass 5 pixels, so an unsteady click stays a click. The
                // selection is saved before the box changes it, for a later right press to
                // restore.
                boxSelect = true;
                for (int i = 0; i < std::min(shipSlots(), 120); ++i) boxSaved[i] = urhajok[i].kijelolt;
                for (int i = 0; bolygoFegyverek && i < bolygoFegyverDarab; ++i)
                    bolygoFegyverek[i].savedGunSelected = bolygoFegyverek[i].kijelolt;
            }
        }
    } else if (!leftDown && !rightDown) {
        rotating = false;
    }
    // A used click is forgotten only when both buttons are up, so the release of the second one is
    // still ignored.
    if (!leftDown && !rightDown) clickConsumed = false;
    if (!viewMoving && rotating) {
        // A drag of 100 pixels turns the camera by one radian, while the pitch needs 200 pixels
        // for the same angle.
        kameraSzog[0] -= float(lastPointerX - mouseX) / 100.0f;
        kameraSzog[1] = std::clamp(kameraSzog[1] - float(lastPointerY - mouseY) / 200.0f, -1.5607963f, -0.2f);
    }
    SpaceWarMouseMove();
    // Kept for the next call, which takes the difference from it; saving it earlier would make the
    // turning above zero.
    lastPointerX = mouseX, lastPointerY = mouseY;
    // The press and release marks last for one call, so code that needs them has to run before
    // this line.
    leftPressed = leftReleased = rightPressed = rightReleased = false;
}
