// The galaxy map's keys and gestures; see the header.
#include "sources_base/galaxy/starmap_keys.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_camera.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_prodinput.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/finger_converter.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns keys and touch gestures into camera motion, steps of the selection and a few commands.
// StarmapKeyboardHandler receives single key events and for the camera only sets flags and
// counters; StarmapKeyboardDoModifies applies them on each of its calls, so a held key keeps
// moving the view. Gestures bypass the flags and either set target speeds for the interpolators or
// move the camera at once. In the close-up the selected planet's star size is 0 and its real value
// waits in BackupStarSize, so code that changes AktPlanet has to put the old size back first. The
// production copy and the coloniser leave as commands, while the scenario and cheat edits write to
// the world directly and are barred in multiplayer.
constexpr int SMKEY_LEFT = 37, SMKEY_UP = 38, SMKEY_RIGHT = 39, SMKEY_DOWN = 40;
constexpr int SMKEY_PAGE_BACK = 33, SMKEY_PAGE_FORWARD = 34, SMKEY_END = 35, SMKEY_HOME = 36;
constexpr int SMKEY_PLUS = 107, SMKEY_MINUS = 109;
constexpr float SMKEY_TWO_PI = 6.2831854820251465f;
// A planet carrying this story mark takes no coloniser.
constexpr int SMKEY_NO_COLONY_MARK = -8340;

// The STAR3D_SLOTS cap matters because a planet p also indexes StarSize at p - 1.
bool smkey_planet(int p) { return p >= 1 && p <= std::min(HanyBolygo, STAR3D_SLOTS); }
bool smkey_empire() { return EN >= 0 && EN <= 18; }
// p must already be a valid planet number; only the empire number is tested here.
bool smkey_known(int p) { return DEBUGX || (smkey_empire() && Bolygok[p].pFelderites[EN] > 0); }

void smkey_zoom_step(bool in) {
    // The step is a fiftieth of the distance to 640, so it shrinks on the way in: 10 at zoom 140,
    // 2 at zoom 540. The upper limit of 580 keeps it above zero, so zooming out again always
    // works.
    const float d = (640 - StarmapZoom) / 10 / 5;
    StarmapZoom = std::clamp(in ? StarmapZoom + d : StarmapZoom - d, 2.0f, 580.0f);
}

void smkey_wrap_rotation() {
    if (StarmapRotate < 0) StarmapRotate = float(double(StarmapRotate) + 6.283185307179586);
    StarmapRotate = std::fmod(StarmapRotate, SMKEY_TWO_PI);
}

void smkey_camera(int key, int character, bool pressed) {
    switch (key) {
    // Pressing or releasing the key also drops the steps left over from a typed '=', so the two
    // ways of zooming do not add up.
    case SMKEY_PLUS: KeyboardZoomBe = pressed, KeyboardZoomBe2 = 0; break;
    case SMKEY_MINUS: KeyboardZoomKi = pressed, KeyboardZoomKi2 = 0; break;
    case SMKEY_LEFT: KeyboardRotateBal = pressed; break;
    case SMKEY_RIGHT: KeyboardRotateJobb = pressed; break;
    case SMKEY_UP: KeyboardPitchFel = pressed; break;
    case SMKEY_DOWN: KeyboardPitchLe = pressed; break;
    default: break;
    }
    // A typed character is not followed until its release, so it is worth a fixed 20 steps. Each
    // takes 2 % off the distance to 640: from zoom 140 the view ends near 306.
    if (character == '=' && !KeyboardZoomBe) KeyboardZoomBe2 = 20;
    if (character == '-' && !KeyboardZoomKi) KeyboardZoomKi2 = 20;
}

void smkey_fleet_list(int key) {
    const int item = ActInfoItem2, first = StarmapTransferKezdet;
    switch (key) {
    // The list has two columns, so up and down move by two entries and left and right by one.
    case SMKEY_UP: ActInfoItem2 -= 2; break;
    case SMKEY_DOWN: ActInfoItem2 += 2; break;
    case SMKEY_LEFT: ActInfoItem2 -= 1; break;
    case SMKEY_RIGHT: ActInfoItem2 += 1; break;
    default: return;
    }
    // The lower bound is applied last, so an empty list gives entry 0 and not -1.
    ActInfoItem2 = std::max(std::min(ActInfoItem2, StarmapInfoHanyHely - 1), 0);
    if (ActInfoItem2 < StarmapTransferKezdet) StarmapTransferKezdet -= 2;
    // Eight entries are visible and the window moves by a row of two. With the first at 0, going
    // down from entry 7 to 9 moves the first to 2, which shows 2 to 9.
    if (ActInfoItem2 >= StarmapTransferKezdet + 8) StarmapTransferKezdet += 2;
    // At the edge of the list nothing has moved, and the information is not loaded again.
    if (ActInfoItem2 == item && StarmapTransferKezdet == first) return;
    InfoBetoltAlap(ActInfoItem2);
    ActInfoItem = ActInfoItem2;
}

// The developer's scenario editing moves the selected planet (single player only: it changes the world outside
// the command path).
void smkey_scenario_edit(int key) {
    // The same arrow key has just set these flags in smkey_camera; without clearing them the
    // camera would turn while the planet is moved.
    KeyboardRotateBal = KeyboardRotateJobb = KeyboardPitchFel = KeyboardPitchLe = false;
    if (MultiPlayerMode || !smkey_planet(AktPlanet)) return;
    BolygoTipus& b = Bolygok[AktPlanet];
    switch (key) {
    case SMKEY_UP: b.py -= 5; break;
    case SMKEY_DOWN: b.py += 5; break;
    case SMKEY_LEFT: b.px += 5; break;
    case SMKEY_RIGHT: b.px -= 5; break;
    default: break;
    }
}

bool smkey_menus_closed() {
    // The settled close-up (StarmapPlanetInfoMod) is not on this list, so the page keys also work
    // there and smkey_planet_step has to look after the star sizes.
    return !StarmapSelectTax && !StarmapSelectAutoBuild && !StarmapSelectPriority && !StarmapSelectRemoveSpaceBase &&
           !StarmapPlanetInfoZoomMod && !StarmapFleetMode && !StarmapTransferMode;
}

// One step through the planets (or fleets) in the given direction until one qualifies; 0 when a whole round finds
// none, so a search with nothing to find ends.
template <typename Ok> int smkey_step(int from, int n, bool forward, Ok ok) {
    if (n <= 0) return 0;
    int p = std::clamp(from, 1, n);
    for (int i = 0; i < n; ++i) {
        // Numbers run from 1 to n and wrap at both ends: with n = 5, forward from 5 gives 1 and
        // back from 1 gives (1 + 5 - 2) % 5 + 1 = 5. The starting number is tried last, so it is
        // found again when it alone qualifies.
        p = forward ? p % n + 1 : (p + n - 2) % n + 1;
        if (ok(p)) return p;
    }
    return 0;
}

void smkey_planet_step(bool forward) {
    const int n = std::min(HanyBolygo, STAR3D_SLOTS);
    const bool any = KeyShift;
    const int p = smkey_step(AktPlanet, n, forward, [any](int q) {
        // With Shift the step stops at any explored planet, otherwise only at own ones.
        return smkey_known(q) && (any || Bolygok[q].pTulaj == EN);
    });
    if (p == 0) return;
    // This must come before the new size is saved. If the search returned the same planet, the
    // backup would otherwise take the 0 and the real size would be lost.
    if (StarmapPlanetInfoMod && smkey_planet(AktPlanet)) StarSize[AktPlanet - 1] = BackupStarSize;
    AktPlanet = p;
    AktEpulet = 0;
    if (StarmapPlanetInfoMod) {
        BackupStarSize = StarSize[p - 1];
        StarSize[p - 1] = 0;
    }
    StarmapMode = 1;
    StarmapProductPlanetChange();
    StarmapKozepreAllit(Bolygok[p].px, Bolygok[p].py);
    StarmapTanksInfoFirst = StarmapTanksInfoSelected = 0;
    DeleteMenus();
}

void smkey_fleet_step(bool forward) {
    if (!Flottak) return;
    const int f = smkey_step(AktFleet, OsszHanyFlotta, forward, [](int g) { return Flottak[g].fTulaj == EN; });
    if (f == 0) return;
    AktFleet = f;
    StarmapMode = 2;
    StarmapKozepreAllit(Flottak[f].fx, Flottak[f].fy);
    DeleteMenus();
}

// The selected planet's production settings go to every idle own planet, as commands.
void smkey_copy_production() {
    const int from = AktPlanet;
    for (int p = 1; p <= std::min(HanyBolygo, STAR3D_SLOTS); ++p) {
        const BolygoGyartasTipus& g = Bolygok[p].pGyartas;
        // Idle means that neither production row has a design; planets already building keep their
        // settings.
        if (p == from || Bolygok[p].pTulaj != EN || g.pProdTerv[0][0] != 0 || g.pProdTerv[1][0] != 0) continue;
        BolygoGyartasTipus copy = Bolygok[from].pGyartas;
        for (int r = 0; r < 2; ++r) {
            const int d = copy.pProdTerv[r][0];
            // The selected planet's remaining time may already have run down, so the copy starts
            // with the design's full build time. A design number outside the empire's table leaves
            // the copied value.
            if (d >= 1 && d <= OsszHanyTerv[EN] && Tervek[EN]) copy.pProdHatra[r] = Tervek[EN][d].tGyartasIdo;
        }
        // A planet that was the source's redirect target would redirect to itself, so it gets 0,
        // no redirect.
        if (copy.pAtiranyitas == p) copy.pAtiranyitas = 0;
        int q = p;
        Multi_Send(MULTI_PRODUCTION_RECORD, EN, 4, &q, int(sizeof copy), &copy, 0);
    }
}

void smkey_cheats(int key, int character) {
    if (!smkey_planet(AktPlanet)) return;
    BolygoTipus& b = Bolygok[AktPlanet];
    // Copying goes out as commands and therefore comes before the multiplayer test; the edits
    // after that test do not.
    if (key == SMKEY_HOME && b.pTulaj == EN) smkey_copy_production();
    // The world changes outside the command path: single player only.
    if (MultiPlayerMode || b.pTulaj == 0) return;
    if (key == SMKEY_END) HanyEpuletLefoglalva[AktPlanet] = 0;
    if (character == 'l' && StarmapMode == 1) b.pLakossag += 10000;
}

// Why the coloniser key sends nothing, as the ticker's error line (texts 2/4/20 on); 0 when it may send.
int smkey_coloniser_refusal(int p) {
    // The first test also guards the rest, which index by planet and by empire. The order decides
    // which reason is shown: an inhabited planet gives 21 even when no coloniser is left.
    if (StarmapMode != 1 || !smkey_planet(p) || !smkey_empire()) return 20;
    if (Bolygok[p].pTulaj != 0) return 21;
    if (StarmapKolonizaloElkuldve || IndultEKolonizalo(EN, p)) return 23;
    if (OsszHanyKolonizalo[EN] <= 0) return 22;
    if (BolygoInfoIs(p, SMKEY_NO_COLONY_MARK)) return 24;
    return 0;
}

void smkey_coloniser() {
    const int p = AktPlanet;
    // A key that does nothing says why, rather than leave the player guessing.
    if (const int refusal = smkey_coloniser_refusal(p)) {
        ScrollHibaUzenet(GetString(2, 4, refusal));
        return;
    }
    int planet = p, kind = 1;
    Multi_Send(MULTI_COLONISE, EN, 4, &planet, 4, &kind, 0);
    // Set at once, so a repeated key is refused with text 23 instead of sending a second
    // coloniser.
    StarmapKolonizaloElkuldve = true;
}

} // namespace

void StarmapKeyboardHandler(int key, int character, bool pressed) {
    if (!StarmapPlanetInfoMod && !StarmapZoomMode && !StarmapFleetMode) smkey_camera(key, character, pressed);
    if (StarmapFleetMode && pressed) smkey_fleet_list(key);
    if (DebugData[DEBUG_SCENEDIT] && pressed) smkey_scenario_edit(key);
    // The camera and the fleet list were served above, so the arrows still work under this
    // tutorial lock; the page keys, cheats and coloniser do not.
    if (TutorialStarmapMindenLetiltvaKiveveAKurzorMozgatoBillentyuket) return;
    const bool page = pressed && (key == SMKEY_PAGE_BACK || key == SMKEY_PAGE_FORWARD) && smkey_empire();
    // Without Shift at least one own planet is needed for the step; with Shift explored foreign
    // planets count too.
    if (page && StarmapMode == 1 && smkey_menus_closed() && (BirodalomHanyBolygo[EN] > 0 || KeyShift))
        smkey_planet_step(key == SMKEY_PAGE_FORWARD);
    else if (page && StarmapMode == 2 && smkey_menus_closed() && OsszHanySajatFlotta[EN] > 0)
        smkey_fleet_step(key == SMKEY_PAGE_FORWARD);
    if (DEBUGX && pressed) smkey_cheats(key, character);
    if (character == 'c') smkey_coloniser();
}

void StarmapKeyboardDoModifies() {
    if (KeyboardZoomBe2 != 0 || KeyboardZoomKi2 != 0) {
        // Zooming in wins when both counters run, though both are counted down.
        smkey_zoom_step(KeyboardZoomBe2 != 0);
        if (KeyboardZoomBe2 != 0) --KeyboardZoomBe2;
        if (KeyboardZoomKi2 != 0) --KeyboardZoomKi2;
    }
    if (KeyboardZoomBe || KeyboardZoomKi) smkey_zoom_step(KeyboardZoomBe);
    if (KeyboardRotateBal || KeyboardRotateJobb) {
        StarmapRotate += KeyboardRotateBal ? -0.02f : 0.02f;
        smkey_wrap_rotation();
    }
    if (KeyboardPitchFel || KeyboardPitchLe) {
        StarmapPitch += KeyboardPitchLe ? 0.00628318f : -0.00628318f;
        // The lower limit stays about 0.01 short of a quarter turn (-1.5708), so the view does not
        // tip over the vertical.
        StarmapPitch = std::clamp(StarmapPitch, -1.560795f, -0.2f);
    }
}

void StarmapGestureHandler(const sGestureData& g) {
    // With interpolation only target speeds are set and the camera variables stay untouched here.
    if (ControlConfig.gesture_interpolation) {
        MoveX_Interpolator.SetTargetSpeed(-g.pan_x * 0.1f);
        MoveY_Interpolator.SetTargetSpeed(-g.pan_y * 0.1f);
        if (RotationAllowed) Rotate_Interpolator.SetTargetSpeed(-g.rotation * 8);
        Zoom_Interpolator.SetTargetSpeed(g.zoom * 4);
        return;
    }
    // A value that is not finite would stay in StarmapRotate through all later additions, so it is
    // dropped; the zoom is guarded the same way.
    if (RotationAllowed && std::isfinite(g.rotation)) {
        StarmapRotate -= 2 * g.rotation;
        smkey_wrap_rotation();
    }
    if (std::isfinite(g.zoom) && g.zoom != 0) {
        // The key's step scaled by the gesture: at zoom 140 a gesture of 0.05 gives 10 * 0.05 *
        // 200 = 100, so the zoom becomes 240 or 40.
        const float d = (640 - StarmapZoom) / 10 / 5 * std::fabs(g.zoom) * 200;
        StarmapZoom = std::clamp(g.zoom < 0 ? StarmapZoom - d : StarmapZoom + d, 2.0f, 580.0f);
    }
    Starmap_Move(-g.pan_x, -g.pan_y);
}

void StarmapBolygoFelrobban(int d) {
    int c = AktPlanet;
    for (int l = 1; l <= std::min(HanyBolygo, STAR3D_SLOTS); ++l) {
        if (l == d || !smkey_empire() || Bolygok[l].pFelderites[EN] <= 0) continue;
        // The first explored planet replaces d, then each explored own planet overrides it, so the
        // last own one wins. With d = 3, a foreign 1 and own 2 and 5, c goes from 1 to 2 to 5. If
        // no other planet is explored, c stays d.
        if (c == d)
            c = l;
        else if (Bolygok[l].pTulaj == EN)
            c = l;
    }
    // When another planet is selected the view stays as it is.
    if (d != AktPlanet) return;
    DeleteMenus();
    if (StarmapTransferMode && StarmapTransferTankMode) {
        StarmapKiZoomol();
        TransferOff();
    }
    // The size is put back before the new planet's is saved, as in smkey_planet_step, since both
    // use the one BackupStarSize.
    if (StarmapPlanetInfoMod && smkey_planet(d)) StarSize[d - 1] = BackupStarSize;
    AktPlanet = c;
    if (StarmapPlanetInfoMod && smkey_planet(c)) {
        BackupStarSize = StarSize[c - 1];
        StarSize[c - 1] = 0;
    }
    StarmapProductPlanetChange();
    StarmapTanksInfoFirst = StarmapTanksInfoSelected = 0;
    AktEpulet = 0;
}
