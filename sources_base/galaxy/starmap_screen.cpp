// The galaxy map screen's life: speech, entry, exit, the transfer and zoom helpers and the frame. See the header.
#include "sources_base/galaxy/starmap_screen.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_walk.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_radar.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/routines_music.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/speech.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_fleets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// Camera, selection and panel state of the galaxy map, shared by the entry, exit, zoom and frame
// functions below. The view exists in three sets: the Starmap values are what is shown, the Target
// values are where a glide is heading, and the Last values are where smscr_glide_back returns to.
// Starmap_Belep clears the panel modes, GFX_Starmap reads them every frame, and Starmap_Kilep may
// refuse to leave until an open panel has closed, so it can run more than once for a single change
// of screen.
int32_t AktFleet;
int32_t StarmapMode;
bool StarmapPlanetInfoMod, StarmapPlanetInfoZoomMod, StarmapZoomMode;
float StarmapXStart, StarmapYStart, StarmapZoom, StarmapPitch, StarmapRotate;
float TargetXStart, TargetYStart, TargetZoom, TargetRotate, TargetPitch;
float LastXStart, LastYStart, LastZoom, LastRotate, LastPitch;
float StarmapInfoOffLastZoom;
// The view centre and star size from before a planet close-up; StarmapPlanetInfoZoomOut moves back
// to them step by step.
float BackupStarmapXStart, BackupStarmapYStart, BackupStarSize;

int32_t StarmapVillogasMode;
int32_t StarmapAtiranyitasMode;
bool StarmapRopIkonMod;
int32_t RopIkonFazis;
float RopIkonFrame;
int32_t StarmapRopIkonok[5];
int32_t LastMouseX, LastMouseY;
int32_t AktRopIkon, AktRopIkon2;
bool StarmapProductSelectMode, StarmapSelectPlanet, StarmapSelectDeleteMode, StarmapSelectTankDeleteMode;
bool StarmapSelectTax, StarmapSelectAutoBuild, StarmapSelectPriority, StarmapSelectRemoveSpaceBase;
bool SelectDestinationMode;
// The idle value of smSelected is -1, not 0, and smscr_reset restores it separately from the
// zeroed values beside it.
int32_t smSelectX, smSelectY, smSelectChr, smSelectSz, smSelectMa, smSelected = -1;
CString StarmapLastCommandString;
int32_t StarmapLastCommandTime, StarmapLastCommandMod;
int32_t StarmapTransferOnElkuldve;
bool StarmapKolonizaloElkuldve, StarmapSatelliteElkuldve;
bool StarmapTanksGomb, StarmapProductGomb;
int32_t StarmapAktFleethezKozeliSajatFlotta;

bool KellSelect;
// When a panel holds up the exit, the hold step of Starmap_Kilep stores the requested screen here.
// Starmap_Belep also reads it to decide which screen spwoldkep remembers.
int32_t starmaphovaleptovabb, starmaphovaleptovabb2;
bool KilepesElott3;
bool IdoPauseMertBelepesVan;
int32_t HangLejatszasKell;
int32_t Starmap2DHanyvonal;
faderstruktura starf;

// Source x, y; destination x, y; width, height; frame step x, y; frames per row; picture slot.
BrushTipus StarmapBrushok[13] = {
    {},
    {0, 0, 0, 0, 38, 37, 38, 37, 1, 97, 0, 0, 0, 0},
    {40, 0, 0, 0, 38, 28, 38, 28, 1, 97, 0, 0, 0, 0},
    {88, 2, 0, 0, 43, 40, 43, 40, 1, 97, 0, 0, 0, 0},
    {0, 0, 0, 0, 33, 27, 34, 27, 4, 30, 0, 0, 0, 0},
    {0, 0, 0, 0, 30, 22, 30, 22, 17, 28, 0, 0, 0, 0},
    {0, 0, 0, 0, 33, 27, 34, 27, 4, 30, 0, 0, 0, 0},
    {0, 0, 0, 0, 15, 11, 15, 11, 16, 29, 0, 0, 0, 0},
    {0, 0, 0, 0, 165, 165, 165, 165, 16, 34, 0, 0, 0, 0},
    {0, 0, 0, 0, -49, -49, 49, 49, 14, 33, 0, 0, 0, 0},
    {0, 0, 377, 30, 200, 140, 200, 140, 1, 1, 0, 0, 0, 0},
    {132, 2, 0, 0, 40, 40, 40, 40, 1, 97, 0, 0, 0, 0},
    {},
};

namespace {

constexpr float smscr_pi = 3.14159265358979f;

// The pictures of the screen: the fleet icons, the small fleet icons, the marks and the hit map.
constexpr int SMSCR_HIT_MAP = 31;

// Both folders are shared state, so whoever changes them must set them back: entry goes through
// the colony folders and ends on the starmap ones, exit returns to the top folders.
void smscr_folders(const char* vector, const char* textures) {
    std::snprintf(VectorDir, sizeof VectorDir, "%s", vector);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", textures);
}

// StarmapProductSelectMode is not among these flags; the reset, the entry and the exit each clear
// it on their own.
void smscr_close_menus() {
    StarmapSelectTax = StarmapSelectAutoBuild = StarmapSelectPriority = StarmapSelectRemoveSpaceBase = false;
    StarmapSelectPlanet = StarmapSelectDeleteMode = StarmapSelectTankDeleteMode = false;
}

void smscr_reset_tank_list() {
    std::fill(std::begin(TanksInfoMelyikAlap), std::end(TanksInfoMelyikAlap), -1);
    LastTankInfoMode = false;
    TanksInfoMainAlap = -1;
}

// Checks the range and that the table exists, not whether the slot is in use, so a free slot
// passes. Fleet numbers start at 1.
bool smscr_fleet(int f) { return f >= 1 && f <= OsszHanyFlotta && Flottak; }
// Bolygok is indexed by p itself but StarSize and PlanetProperties by p - 1, so 0 has to be
// refused, and the upper limit is the smaller of the planet count and the star slots.
bool smscr_planet(int p) { return p >= 1 && p <= std::min(HanyBolygo, STAR3D_SLOTS); }

// The way back from a unit zoom; the screen's exit starts it without sound, time stop or zoom memory.
void smscr_glide_back() {
    // Sets only the goal of the glide; the shown view keeps its values here and is not moved by
    // this function.
    TargetMozogj = true;
    TargetFrame = 8;
    TargetXStart = LastXStart;
    TargetYStart = LastYStart;
    TargetZoom = LastZoom;
    TargetRotate = LastRotate;
    TargetPitch = LastPitch;
    // Cleared at once, before the glide has run, so a further StarmapKiZoomol returns without
    // starting it again.
    StarmapZoomMode = false;
}

// Registered below as a legacy reset. A global added to the list at the top needs a line here too,
// or its value outlives the reset. StarmapBrushok and starf are left alone; starf is initialised
// on entry.
void smscr_reset() {
    AktFleet = 0;
    StarmapMode = 0;
    StarmapPlanetInfoMod = StarmapPlanetInfoZoomMod = StarmapZoomMode = false;
    StarmapXStart = StarmapYStart = StarmapZoom = StarmapPitch = StarmapRotate = 0;
    TargetXStart = TargetYStart = TargetZoom = TargetRotate = TargetPitch = 0;
    LastXStart = LastYStart = LastZoom = LastRotate = LastPitch = 0;
    StarmapInfoOffLastZoom = 0;
    BackupStarmapXStart = BackupStarmapYStart = BackupStarSize = 0;
    StarmapVillogasMode = StarmapAtiranyitasMode = 0;
    StarmapRopIkonMod = false;
    RopIkonFazis = 0;
    RopIkonFrame = 0;
    std::fill(std::begin(StarmapRopIkonok), std::end(StarmapRopIkonok), 0);
    LastMouseX = LastMouseY = 0;
    AktRopIkon = AktRopIkon2 = 0;
    StarmapProductSelectMode = false;
    smscr_close_menus();
    SelectDestinationMode = false;
    smSelectX = smSelectY = smSelectChr = smSelectSz = smSelectMa = 0;
    smSelected = -1;
    StarmapLastCommandString = "";
    StarmapLastCommandTime = StarmapLastCommandMod = 0;
    StarmapTransferOnElkuldve = 0;
    StarmapKolonizaloElkuldve = StarmapSatelliteElkuldve = false;
    StarmapTanksGomb = StarmapProductGomb = false;
    StarmapAktFleethezKozeliSajatFlotta = 0;
    KellSelect = false;
    starmaphovaleptovabb = starmaphovaleptovabb2 = 0;
    KilepesElott3 = false;
    IdoPauseMertBelepesVan = false;
    HangLejatszasKell = 0;
    Starmap2DHanyvonal = 0;
}

QTV_AT_START(Legacy_RegisterReset(&smscr_reset));

} // namespace

// The orbit offset of the selected planet's body on its orbit (radius, period factor of PlanetProperties).
void StarmapPlanetOrbitOffset(int p, float& ox, float& oy) {
    // Zeroed before the checks, so callers may use the offset without testing the planet: a bad
    // number or a period factor of 0, which cannot be divided by, simply gives no offset.
    ox = oy = 0;
    if (!smscr_planet(p)) return;
    const float r = PlanetProperties[p - 1][2], f = PlanetProperties[p - 1][3];
    if (f == 0) return;
    const float t = StarmapPlanetKering / f;
    // The body stays at distance r from the centre: angle 0 gives (0, r), a quarter turn gives
    // (-r, 0).
    ox = -r * std::sin(t);
    oy = r * std::cos(t);
}

void StarmapCloseUpRadarFade() {
    // Full strength up to zoom 580, then a linear fade: 590 gives 0.5, 599 gives 0.05 and 600
    // gives 0. At 580 both branches give 1, so there is no jump.
    StarmapRadarRangeAtlatszosagSzorzoBolygoBezoomolasMiatt = StarmapZoom > 580 ? (600 - StarmapZoom) / 20 : 1.0f;
}

// The zoom-out of the planet close-up, drawn frame by frame from inside the leave call.
void StarmapPlanetInfoZoomOut() {
    // The exit calls this with AktKep already naming the next screen, while the frames drawn in
    // the loop must be the map's. The three values are therefore saved, replaced for the duration
    // and put back at the end.
    const int kep = AktKep;
    const bool atlepes = Atlepes, belep = Belep;
    AktKep = SCREEN_GALAXY_MAP;
    Atlepes = Belep = false;
    IdoPauseMertAtlepesAlattVan = true;
    const float tz = BackupStarmapZoom, tx = BackupStarmapXStart, ty = BackupStarmapYStart;
    // With this flag set, GFX_Starmap skips its close-up block. Otherwise each frame drawn below
    // would put the zoom back to 599 and undo the step just made.
    StarmapPlanetInfoZoomMod = true;
    KellSelect = true;
    const float sz = StarmapZoom;
    if (AktIkon2 == 11) {
        StarmapPFrame = 0;
        StarmapPModeIn = true;
        StarmapPDir = 1;
    }
    StarmapResetKeyboardAndMouse();
    // Kept in a local, so the planet whose star size is animated is also the one restored at the
    // end, even if the selection changes during the frames.
    const int p = AktPlanet;
    // Each step halves the zoom's distance from 600 away from 600; the close-up is below 600 and the target at
    // most 580, so the loop ends. A target at or above the start has nothing to do.
    while (StarmapZoom > tz && sz > tz) {
        StarmapCloseUpRadarFade();
        FRISSITES();
        float ox, oy;
        StarmapPlanetOrbitOffset(p, ox, oy);
        // The distance from 600 grows by half each step: from 599 the zoom goes to 598.5, 597.75,
        // 596.625 and so on, slow near the planet and faster further out. The max stops it exactly
        // on the target; a target of 580 is reached on the eighth step.
        StarmapZoom = std::max(StarmapZoom - (600 - StarmapZoom) / 2, tz);
        const float R = StarmapRotate;
        // The fixed offset (0.35, 0.12) turned by the map's rotation, so the planet keeps its
        // place on the screen whichever way the map is turned.
        const float qx = 0.35f * std::cos(R) - 0.12f * std::sin(R), qy = 0.12f * std::cos(R) + 0.35f * std::sin(R);
        const float px = smscr_planet(p) ? Bolygok[p].px : 0, py = smscr_planet(p) ? Bolygok[p].py : 0;
        // The view's y runs opposite to the planets' y, hence the negated py and oy. The centre is
        // worked out anew each step because the planet may move on its orbit between frames.
        const float cx = px + ox - qx, cy = -py - oy - qy;
        // Progress from 0 at the starting zoom to 1 at the target: from 599 to 500, zoom 549.5
        // gives 0.5. The loop condition sz > tz keeps the divisor from being zero.
        const float u = (StarmapZoom - sz) / (tz - sz);
        StarmapXStart = cx + (tx - cx) * u;
        StarmapYStart = cy + (ty - cy) * u;
        // This factor equals u, so the star grows from nothing to its saved size as the view pulls
        // away.
        if (smscr_planet(p)) StarSize[p - 1] = BackupStarSize * (1 - (StarmapZoom - tz) / (sz - tz));
        UpdateFrame();
        // A zoom of no size or not a number would never pass the target.
        if (!std::isfinite(StarmapZoom)) StarmapZoom = tz;
    }
    StarmapCloseUpRadarFade();
    // Needed even after a complete loop: it removes rounding, and it restores the size when the
    // loop had nothing to do.
    if (smscr_planet(p)) StarSize[p - 1] = BackupStarSize;
    StarmapPlanetInfoMod = StarmapPlanetInfoZoomMod = false;
    AktIkon = AktIkon2 = 0;
    FRISSITES_IGAZIT();
    IdoPauseMertAtlepesAlattVan = false;
    UpdateFrame();
    // Restored only after the last UpdateFrame, so that frame is still drawn as the map and the
    // caller then finds its requested screen unchanged.
    AktKep = kep;
    Atlepes = atlepes;
    Belep = belep;
}


int32_t StarmapEdgePull(int32_t v, int32_t centre, int32_t edge) {
    // A position strictly inside the range is returned as it is; another is pulled 2 percent
    // towards the centre and cut to a whole number. With centre 320 and edge 636, 0 becomes 6 and
    // 639 becomes 632.
    if (v > 0 && v < edge) return v;
    return int32_t(float(centre) + float(v - centre) * 0.98f);
}

// --- Speech ------------------------------------------------------------------------------------------------------

void StarmapInitSpeech() {
    // One row per voice, three lists of recording numbers per row. The loops below turn each
    // number into a file name and register it under the voice's number, 1 to 9 in row order, so
    // reordering the rows renumbers the voices.
    struct set_t {
        const char* voice;
        std::vector<int> numbers[3]; // attack, move, select
    };
    // Both ends are included: range(27, 35) gives nine numbers.
    const auto range = [](int a, int b) {
        std::vector<int> v;
        for (int i = a; i <= b; ++i) v.push_back(i);
        return v;
    };
    const std::vector<int> human_attack = {8, 19, 20, 21, 22}, human_select = {1, 9, 10, 11, 12, 13};
    const std::vector<int> human_move = {2, 3, 4, 5, 6, 7, 25, 26, 27, 29, 30, 32, 33};
    const set_t sets[9] = {
        {"H_soldier1", {human_attack, {34, 35, 2, 3, 4, 5, 7, 25, 26, 27, 29, 30, 32, 33}, human_select}},
        {"H_soldier2", {human_attack, human_move, human_select}},
        {"H_soldier3", {human_attack, human_move, human_select}},
        {"B_soldier1", {range(27, 35), range(36, 48), range(10, 17)}},
        {"B_soldier2", {range(27, 35), range(36, 48), range(10, 17)}},
        {"B_soldier3", {range(27, 35), range(36, 48), range(10, 17)}},
        {"P_soldier1", {range(19, 23), range(24, 32), range(9, 13)}},
        {"P_soldier2", {range(19, 23), range(24, 32), range(9, 13)}},
        {"P_soldier3", {range(19, 23), range(24, 32), range(9, 13)}},
    };
    // Folders and events in the order of the table's columns: attack (event 2), move (0), select (1).
    static const char* const folders[3] = {"Attack", "Move", "Select"};
    static const int events[3] = {2, 0, 1};
    for (int s = 0; s < 9; ++s)
        for (int k = 0; k < 3; ++k)
            for (int n : sets[s].numbers[k]) {
                char file[96];
                // Row 3, column 0, number 27 gives
                // Sounds/Starmap/Speeches/Attack/B_soldier1_27.wav, added as voice 4, event 2.
                // Numbers below 10 are padded, so 8 becomes 08.
                std::snprintf(file, sizeof file, "Sounds/Starmap/Speeches/%s/%s_%02d.wav", folders[k], sets[s].voice,
                              n);
                StarmapSpeaker.Add(file, s + 1, events[k]);
            }
}

// --- Entering ----------------------------------------------------------------------------------------------------

void Starmap_Belep() {
    MainDeInitSounds();
    // Leaving for a space battle skips this cleanup in Starmap_Kilep, so it is made up for here on
    // the way back.
    if (OldKep == SCREEN_SPACE_BATTLE) {
        smRemoveNullBoxes();
        RemoveFader();
        GFX_AllandoRemove();
    }
    // The condition covers both tests joined by the or: if either holds, the screen we came from
    // is remembered, otherwise the map itself.
    spwoldkep = starmaphovaleptovabb == SCREEN_SPACE_BATTLE || spacewarbanvanbarkacs ? OldKep : SCREEN_GALAXY_MAP;
    StarmapTransferOnElkuldve = 0;
    Poll(false);

    LastTankInfoMode = false;
    std::fill(std::begin(TanksInfoMelyikAlap), std::end(TanksInfoMelyikAlap), -1);
    TanksInfoMainAlap = -1;
    StarmapTanksInfo = false;
    StarmapTanksInfoFirst = StarmapTanksInfoSelected = 0;

    if (ControlConfig.gesture_interpolation) {
        const sControlCamera& c = ControlConfig.starmap;
        MoveX_Interpolator.Setup(c.move_x_max_speed, c.move_x_acceleration, c.move_x_deceleration, 0, 0, 0, 0, 0);
        MoveY_Interpolator.Setup(c.move_y_max_speed, c.move_y_acceleration, c.move_y_deceleration, 0, 0, 0, 0, 0);
        Rotate_Interpolator.Setup(c.rotation_max_speed, c.rotation_acceleration, c.rotation_deceleration, 6.2831855f,
                                  0, 0, 0, 0);
        Zoom_Interpolator.Setup(c.zoom_max_speed, c.zoom_acceleration, c.zoom_deceleration, 0, c.zoom_exp_min,
                                c.zoom_exp_max, c.zoom_exp_exponent, c.zoom_exp_default);
        for (cValueInterpolator2* i : {&MoveX_Interpolator, &MoveY_Interpolator, &Zoom_Interpolator, &Rotate_Interpolator})
            i->Reset();
        // Reset comes first and would discard these values. Starting from the current view keeps
        // the first gesture from making the map jump.
        Zoom_Interpolator.SetValue(StarmapZoom);
        Rotate_Interpolator.SetValue(StarmapRotate);
    }

    StarmapResetKeyboardAndMouse();
    TutorialCheckEvent(26);
    // Both flags stay set while the screen loads and are cleared after FRISSITES_IGAZIT further
    // down; a return added in between would leave them set.
    IdoPauseMertAtlepesAlattVan = IdoPauseMertBelepesVan = true;

    // Off the edge, so that the edge scrolling does not start at once.
    const int32_t x = StarmapEdgePull(Mouse_Akt_x, 320, 636), y = StarmapEdgePull(Mouse_Akt_y, 240, 474);
    Mouse_Akt_x = Mouse_x = x;
    Mouse_Akt_y = Mouse_y = y;
    Mouse_Move(x, y, true);

    if (!spacewarbanvanbarkacs) PlayMusicMain(false, false);
    StarmapGfxCallbackHordozo1 = StarmapGfxCallbackHordozo2 = StarmapGfxCallbackHordozo3 =
        StarmapGfxCallbackHordozo4 = meshid{};

    AktBrushok = StarmapBrushok;
    // The last pass loads the hit map, so its address can be taken only after the loop.
    for (int slot = 28; slot <= SMSCR_HIT_MAP; ++slot) LoadKepToMemory(slot);
    GetMouseKepAddr(SMSCR_HIT_MAP);

    // The clip rectangle: the whole window.
    ModifyViewPort();

    PrVanShip = PrVanTank = PrShipAdd = PrTankAdd = PrShipRemove = PrTankRemove = false;
    PrShipMat[0][0] = PrTankMat[0][0] = 100.0f;

    StarmapVillogasMode = StarmapAtiranyitasMode = 0;
    // Starmap_Kilep holds back the exit while the production, transfer or fleet panel mode is set.
    // Entry clears all three, so a mode left over from an earlier visit cannot delay the next
    // exit.
    StarmapProductMode = StarmapPModeIn = false;
    StarmapPFrame = 0;
    StarmapZoomMode = false;
    StarmapTransferMode = StarmapTransferUnload = StarmapTransferObjLoaded = StarmapTransferModify =
        StarmapTransferCalculated = false;
    StarmapProductSelectMode = false;
    StarmapTransferHanyHely = 0;
    StarmapFleetMode = StarmapFleetUnload = StarmapFleetObjLoaded = StarmapFleetModify = StarmapFleetCalculated =
        false;
    StarmapFleetModeVolt = false;
    StarmapAktFleethezKozeliSajatFlotta = 0;
    StarmapKolonizaloElkuldve = StarmapSatelliteElkuldve = false;
    StarmapRopIkonMod = false;
    StarmapPlanetInfoMod = StarmapPlanetInfoZoomMod = false;
    KellSelect = true;

    Init3dStarmap();
    smscr_close_menus();

    FRISSITES_IGAZIT();
    IdoPauseMertAtlepesAlattVan = IdoPauseMertBelepesVan = false;
    NyomdProductionGombot = -1;
    valtashatar = 1600;
    MeasureInit();

    // The info models: the selected ordinary fleet's owner's race, else the local player's.
    if (StarmapMode == 2 && smscr_fleet(AktFleet) && !Flottak[AktFleet].fSpec() && Flottak[AktFleet].fTulaj <= 18) {
        StarmapLoadInfoFlottak(PlayerFaj[Flottak[AktFleet].fTulaj]);
        SInfoOldFleet = AktFleet;
    } else {
        StarmapLoadInfoFlottak(EN >= 0 && EN <= 18 ? PlayerFaj[EN] : 0);
        SInfoOldFleet = -1;
    }
    StarmapLoadInfoBolygo();
    InfoLoadBolygoTexturak();

    StarmapRadarRangeAtlatszosagSzorzoBolygoBezoomolasMiatt = 1.0f;
    InitFaderDesignStruktura(&fifo);
    InitFaderDesignStruktura(&starf);

    static const char* const chassis[5] = {"kerekes.xvb", "kozepes.xvb", "lebego.xvb", "lanctalp.xvb", "aknarako.xvb"};
    // The chassis models lie in the colony folders, so these are set just for the five loads; the
    // starmap folders then stay in force until the exit.
    smscr_folders("vector/colony/", "textures/colony/");
    for (int c = 0; c < 5; ++c) TanksInfoMeshPointer[c] = LoadBox(chassis[c], true);
    smscr_folders("vector/starmap/", "textures/starmap/");

    for (int i = 0; i < 6; ++i) {
        meshid gomb;
        if (GetSubMeshid(&KezeloId, &gomb, i)) SetFrame(&gomb, 0);
    }

    // The demo runs in mode 1 after entry and mode 2 before exit; both are left out when the other
    // screen is the space battle.
    if (SelfPlaying && OldKep != SCREEN_SPACE_BATTLE) {
        FRISSITES();
        DemoMode_Mode = 1;
        DemoMode_Init();
    }

    FlottaInfoSzinesAlapIdBetoltve = false;
    InfoAlapRotation = 0;
    Starmap2DHanyvonal = 0;

    // The number selects the file, 3 giving faj3start.WAV, and is cleared so that it plays once.
    // With SOUND off it is not cleared and stays pending for a later entry.
    if (SOUND && HangLejatszasKell > 0) {
        char file[64];
        std::snprintf(file, sizeof file, "SOUNDS/START/faj%dstart.WAV", HangLejatszasKell);
        HangLejatszasID = PlayWav(file, 0);
        HangLejatszasKell = 0;
        // Sets the value to 60 percent of the music volume: 80 gives 48.
        GlobalMusicVolumeCsokkento = GlobalMusicVolume * 60 / 100;
    }
}

// --- Leaving -----------------------------------------------------------------------------------------------------

void Starmap_Kilep() {
    smscr_close_menus();
    StarmapProductSelectMode = false;
    Poll(false);
    smscr_reset_tank_list();

    // Unlike the panels below, the close-up does not postpone the exit: its whole zoom-out is
    // drawn inside this call.
    if (StarmapPlanetInfoMod) StarmapPlanetInfoZoomOut();

    // Panels that close first: the map stays and the request waits.
    const auto hold = [] {
        // The requested screen must be stored before AktKep is overwritten on the last line, or
        // the request would be lost.
        starmaphovaleptovabb = AktKep;
        Belep = Atlepes = false;
        AktKep = SCREEN_GALAXY_MAP;
    };
    if (StarmapTransferMode) {
        StarmapKiZoomol();
        TransferOff();
        hold();
        return;
    }
    if (StarmapFleetMode) {
        StarmapFleetMode = false;
        StarmapFleetUnload = true;
        StarmapFleetObjLoaded = StarmapFleetCalculated = false;
        StarmapKiZoomol();
        hold();
        return;
    }
    // This panel closes at once and does not hold up the exit.
    StarmapTanksInfo = false;
    if (StarmapProductMode) {
        StarmapPModeIn = true;
        StarmapPDir = 0;
        StarmapPFrame = 17;
        StarmapProductMode = false;
        IdoPauseMertAtlepesAlattVan = true;
        // Removal is requested only for a model that is present.
        if (PrVanShip) PrShipRemove = true;
        if (PrVanTank) PrTankRemove = true;
        hold();
        return;
    }

    IdoPauseMertAtlepesAlattVan = IdoPauseMertBelepesVan = true;
    // Remembered because AktKep is switched back to the map during the demo overlay below, while
    // the later tests still need the real destination.
    const int uj = AktKep;
    // A frame of the map to keep: UpdateFrame draws none while a change is under way unless forced, and the frame it
    // draws is the current screen's, here already the next. The frame it draws as it stands takes the input first.
    const auto keep = [](int slot) {
        UpdateFrame();
        GFX_ScreenKeep(SCREEN_GALAXY_MAP, slot);
    };
    // Options, messages and help get two kept frames, slot 2 here and slot 1 in the next block.
    // Other screens get slot 1 alone and the space battle none. The KilepesElott flags differ
    // between the two draws.
    if (uj == SCREEN_OPTIONS || uj == SCREEN_MESSAGES || uj == SCREEN_HELP) {
        KilepesElott2 = true;
        keep(2);
    }
    if (uj != SCREEN_SPACE_BATTLE) {
        KilepesElott2 = false;
        KilepesElott = true;
        keep(1);
    }
    KilepesElott = KilepesElott2 = false;

    if (SelfPlaying && uj != SCREEN_SPACE_BATTLE) {
        KilepesElott3 = true;
        DemoMode_Mode = 2;
        DemoMode_Init();
        AktKep = SCREEN_GALAXY_MAP;
        // The demo's overlay ends its mode; a bounded wait keeps a stand-in that never does from holding the exit.
        for (int k = 0; DemoMode_Mode == 2 && k < 10000; ++k) {
            ForceUpdateFrame = true;
            UpdateFrame();
            ForceUpdateFrame = false;
            FRISSITES();
        }
        AktKep = uj;
        KilepesElott3 = false;
    }

    MouseIkonKep = nullptr;
    // From a unit zoom the view is sent back to where it was; otherwise a glide still under way is
    // stopped.
    if (StarmapZoomMode)
        smscr_glide_back();
    else
        TargetMozogj = false;

    smscr_folders("vector/", "textures/");
    FRISSITES_IGAZIT();
    IdoPauseMertAtlepesAlattVan = IdoPauseMertBelepesVan = false;

    StarmapRestoreProductionMaterials();

    // Skipped for the space battle; Starmap_Belep does this cleanup when the map is entered from
    // there.
    if (uj != SCREEN_SPACE_BATTLE) {
        smRemoveNullBoxes();
        RemoveFader();
        GFX_AllandoRemove();
    }
    StarmapAtiranyitasMode = 0;
    StarmapRopIkonMod = false;
}

void TransferOff() {
    // Makes a second call harmless: the fleets are examined once per closing of the panel.
    if (!StarmapTransferMode) return;
    StarmapTransferMode = false;
    StarmapTransferUnload = true;
    StarmapTransferObjLoaded = StarmapTransferCalculated = false;
    const auto ures = [](int f) { return smscr_fleet(f) && Flottak[f].fHanyHajo <= 0; };
    const int f1 = StarmapTransferFlotta1, f2 = StarmapTransferFlotta2;
    // If the selected fleet gave away all its ships, the selection moves to its partner before the
    // deletion below: with fleets 7 and 9 and 9 selected but empty, 7 becomes selected.
    if (ures(AktFleet) && AktFleet == f2 && f1 > 0) AktFleet = f1;
    if (ures(AktFleet) && AktFleet == f1 && f2 > 0) AktFleet = f2;
    // After a tank transfer or in a network game no fleet is deleted here and the tutorial event
    // is not raised.
    if (StarmapTransferTankMode || MultiPlayerMode) return;
    if (Tutorial_Split_Ok) TutorialCheckEvent(5);
    // Both sides are checked, since either can end up empty, but only fleets of the local empire
    // are removed.
    for (int f : {f1, f2})
        if (ures(f) && Flottak[f].fTulaj == EN) FlottaDelete(f);
}

void StarmapKiZoomol() {
    if (!StarmapZoomMode) return;
    // Must come before smscr_glide_back, which overwrites TargetZoom with the zoom of the earlier
    // view.
    StarmapInfoOffLastZoom = TargetZoom;
    smscr_glide_back();
    IdoPauseMertAtlepesAlattVan = true;
    PlaySoundGlobal(5);
}

// --- The frame ---------------------------------------------------------------------------------------------------

void GFX_Starmap() {
    // The frame first brings the panel and info data up to date, then computes the ring, the stars
    // and fleets and the close-up view, and draws last, so ShowStarmap works with this frame's
    // values.
    StarmapTanksInfoSetup();
    RadarRangeKi();

    // The ring's scale: at zoom 600 or closer the camera sits on the plane and the scale is taken one unit away.
    const float s = std::sqrt(fov / std::max(600 - StarmapZoom, 1.0f));

    if (StarmapFleetMode && StarmapFleetObjLoaded && StarmapAktFlottaValtozott) {
        // A change is passed on as a modification only while the panel is not being unloaded; the
        // start position goes back to 0 in both cases.
        if (!StarmapFleetUnload) StarmapFleetModify = true;
        StarmapTransferKezdet = 0;
    }
    if (StarmapTransferMode && StarmapTransferObjLoaded && StarmapTransferValtozott2) {
        if (!StarmapTransferUnload) StarmapTransferModify = true;
        StarmapTransferKezdet = 0;
    }

    if (StarmapTransferMode) {
        // The recount runs only after a change and comes before the panel count. The count below
        // is 0 in the single mode for ships, while tanks always use TransferPanelCount.
        if (StarmapTransferValtozott || StarmapTransferValtozott2) StarmapTransferCount();
        StarmapTransferHanyHely = StarmapTransferEgyesMode && !StarmapTransferTankMode ? 0 : TransferPanelCount();
    }

    for (int l = 0; l < 40; ++l) {
        // The step is a fortieth of a full turn, so the 40 points close the ring: l = 10 is a
        // quarter turn and gives (0, 0, 10 / s) up to rounding. As s grows when the camera comes
        // nearer, the ring shrinks in map units: its radius is 100 / sqrt(fov) at zoom 500 and 10
        // / sqrt(fov) at 599.
        const float szog = float(l * 0.15707963267948966);
        Selection[l].pos[0] = 0;
        Selection[l].pos[1] = 10 * std::cos(szog) / s;
        Selection[l].pos[2] = 10 * std::sin(szog) / s;
    }
    rotate_stars();
    rotate_fleets();

    if (StarmapPlanetInfoMod && !StarmapPlanetInfoZoomMod && smscr_planet(AktPlanet)) {
        // In the close-up the view is pinned again every frame, overriding other changes to the
        // zoom and centre. 599 also keeps the distance from 600 above zero, which the steps of
        // StarmapPlanetInfoZoomOut need in order to grow.
        StarmapZoom = 599;
        float ox, oy;
        StarmapPlanetOrbitOffset(AktPlanet, ox, oy);
        const float R = StarmapRotate;
        const BolygoTipus& b = Bolygok[AktPlanet];
        // The same turned offset as in the zoom-out, but divided by 1.3; the orbit offset is added
        // each frame so that the view follows the moving planet.
        StarmapXStart = b.px + ox - (0.35f * std::cos(R) / 1.3f - 0.12f * std::sin(R) / 1.3f);
        StarmapYStart = -b.py - oy - (0.12f * std::cos(R) / 1.3f + 0.35f * std::sin(R) / 1.3f);
    }

    GFX_DateMoneyScrollFade();
    ShowStarmap();
}
