// The colony screen's spine; see the header.
#include "sources_base/colony/colony_screen.h"

#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_camera.h"
#include "sources_base/colony/colony_effects.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_frame.h"
#include "sources_base/colony/colony_keys.h"
#include "sources_base/colony/colony_layers.h"
#include "sources_base/colony/colony_multi.h"
#include "sources_base/colony/colony_orders.h"
#include "sources_base/colony/colony_place.h"
#include "sources_base/colony/colony_roads.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_sounds.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/colony/colony_zones.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/routines_music.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/speech.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_new/qtv_bridge.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

// Runs a visit to a planet's surface from entry to exit and holds the state that the 3D view
// shares with it. Colony_Belep prepares the planet in AktPlanet, builds its scene and takes the
// camera from that planet's battlefield; Colony_Kilep tears the visit down and stores the camera
// back for VisiblePlanet. In between GFX_Colony draws the frames, while the timed passes move the
// markers, effects, captions and music on. Planet numbers run from 1 to 200, but the battlefields
// and landing zones are indexed from 0, hence the many "- 1".
int32_t VisiblePlanet = 0;
int32_t AktEpulet = 0;
int32_t AktEpuletTipus = 0;
bool ColonyBuildMode = false;
bool ColonyAddBuilding = false, ColonyRemoveBuilding = false;
bool ColonyPlanetInfoMod = false;
int32_t ColonyInfoMod = 0;
bool ColonySelectEpuletMode = false, ColonySelectTax = false, ColonySelectAutoBuild = false,
     ColonySelectPriority = false;
bool ColonyDemolishWindow = false, ColonyRepairWindow = false;
int32_t SpecWeaponMode = 0;
int32_t NemSzabadEpiteni = 0;
bool CanModifyAktEpulet = false;
int32_t ColonyBuildingPlace = 0;
bool KeretesKijeloles = false, LastFramePressed = false;
// Goes up on each Frissit2_Colony pass, shown or not, and Colony_Belep leaves it running. Rates
// are taken from it by remainder and marker phases by sine, so a jump in it would make the markers
// jump too.
int64_t ColonyCounter = 0;
int32_t BuildFrame = 0, PulzalasFrame = -1, MerreIzzik = 1;
float selectionsize = 300;
int32_t selectionzoomirany = -1, selectionatlatszosag = 0, OldAktEpulet = 0;
bool KellTamadasSzovegKiiras = false;
float ColonyXStart = 0, ColonyYStart = 0, ColonyZoom = 0, ColonyPitch = 0, ColonyRotate = 0;
int32_t KiMelyikBolygonVan[19];
ElementList Villamok;
faderstruktura cof;
bool ColonyVoltHarc = false;

namespace {

// The panels darkened under the screen's controls while they are in use: x, y, width, height.
constexpr int COLONY_SCREEN_DARK[4][4] = {{34, 35, 120, 126}, {16, 48, 18, 64}, {154, 46, 24, 83}, {154, 135, 44, 13}};

// Repeats the start values of the definitions above, so a changed start value has to be changed in
// both places.
void colony_screen_reset() {
    VisiblePlanet = AktEpulet = AktEpuletTipus = 0;
    ColonyBuildMode = ColonyAddBuilding = ColonyRemoveBuilding = ColonyPlanetInfoMod = false;
    ColonyInfoMod = 0;
    ColonySelectEpuletMode = ColonySelectTax = ColonySelectAutoBuild = ColonySelectPriority = false;
    ColonyDemolishWindow = ColonyRepairWindow = false;
    SpecWeaponMode = NemSzabadEpiteni = ColonyBuildingPlace = 0;
    CanModifyAktEpulet = KeretesKijeloles = LastFramePressed = false;
    ColonyCounter = 0;
    BuildFrame = 0;
    PulzalasFrame = -1;
    MerreIzzik = 1;
    selectionsize = 300;
    selectionzoomirany = -1;
    selectionatlatszosag = OldAktEpulet = 0;
    KellTamadasSzovegKiiras = false;
    ColonyXStart = ColonyYStart = ColonyZoom = ColonyPitch = ColonyRotate = 0;
    for (int32_t& p : KiMelyikBolygonVan) p = 0;
    Villamok.RemoveAll();
    InitFaderDesignStruktura(&cof);
    ColonyVoltHarc = false;
}

// The reset is called here as well as registered, so the effect list and the panels go through the
// same set-up at start as at a later reset.
QTV_AT_START(colony_screen_reset(), Legacy_RegisterReset(colony_screen_reset));

// Guards the per-planet tables: 0 (no planet) would index the battlefields at -1, and 200 is the
// last entry used here.
bool colony_screen_planet_ok(int planet) { return planet >= 1 && planet <= 200; }

// The camera's speeds follow the configuration; the zoom's range and curve are the colony's.
void colony_screen_interpolators() {
    // Reads ColonyZoom and ColonyRotate, so Colony_Belep has to restore the camera from the
    // battlefield before it calls this.
    const sControlCamera& c = ControlConfig.colony;
    MoveX_Interpolator.Setup(c.move_x_max_speed, c.move_x_acceleration, c.move_x_deceleration, 0, 0, 0, 0, 0);
    MoveY_Interpolator.Setup(c.move_y_max_speed, c.move_y_acceleration, c.move_y_deceleration, 0, 0, 0, 0, 0);
    Zoom_Interpolator.Setup(c.zoom_max_speed, c.zoom_acceleration, c.zoom_deceleration, 0, c.zoom_exp_min,
                            c.zoom_exp_max, c.zoom_exp_exponent, ColonyZoom);
    // The rotation alone passes a full turn, 2 pi, where the other three pass 0.
    Rotate_Interpolator.Setup(c.rotation_max_speed, c.rotation_acceleration, c.rotation_deceleration,
                              2 * std::numbers::pi_v<float>, 0, 0, 0, 0);
    for (cValueInterpolator2* i : {&MoveX_Interpolator, &MoveY_Interpolator, &Zoom_Interpolator, &Rotate_Interpolator})
        i->Reset();
    // Set last, after the Reset, so that zoom and rotation carry on from the restored camera.
    Zoom_Interpolator.SetValue(ColonyZoom);
    Rotate_Interpolator.SetValue(ColonyRotate);
}

// Which planet's surface this player has open (-1 none), for every peer.
void colony_screen_send_view(int32_t planet) { Multi_Send(MULTI_COLONY_NEZI, EN, 4, &planet, 0); }

// Panel n of the screen's animated set.
void colony_screen_panel(int n, float x, float y, float w, float h) {
    // Each panel has its own brightness in cof, which scales four of the values handed on: at 0.5
    // the 54 becomes 27, and at 0 all four are 0.
    const float c = cof.fenyesseg[n];
    KirakFader(n, &cof, x, y, w, h, 0, 54 * c, 90 * c, 100, 0, 60 * c, 110 * c, 70, false, 0.005f, 0.005f);
}

// A framed box around one control of the planet-info panel, as the galaxy map's fully zoomed in.
void colony_screen_box(int x, int y, int w, void*) {
    // The unnamed pointer only fits the callback type that GFX_PlanetInfoControlBoxes takes;
    // GFX_Colony passes nullptr for it.
    FadeKerettelKerekit(x, y, w, 18, 0, 0, 0, 155, 0, 0, 0, 75, false, 0, 0, 0, 0);
}

// The placement marker grows in, pulses while a building is being placed, then fades out; on even passes.
void colony_screen_build_marker(int64_t c) {
    // Even passes are 20 ms apart, so the 39 steps from frame 0 to 39 take about 0.78 s.
    if (c % 2 != 0) return;
    if (ColonyBuildMode) {
        if (++BuildFrame > 39) {
            // Only a fully grown marker gets as far as the pulse, which moves every 6th pass (60
            // ms). From -1 it climbs 0, 1 .. 9; the step to 10 is put back to 9 and turns the
            // direction, so 9 lasts two steps. The lower end at 0 works the same way.
            BuildFrame = 39;
            if (c % 6 == 0) {
                PulzalasFrame += MerreIzzik;
                if (PulzalasFrame > 9) {
                    PulzalasFrame = 9;
                    MerreIzzik = -1;
                } else if (PulzalasFrame < 0) {
                    PulzalasFrame = 0;
                    MerreIzzik = 1;
                }
            }
        }
    } else if (PulzalasFrame >= 0) {
        // c is even here, so a multiple of 5 is also one of 10: the pulse drops one step every 100
        // ms. The frame starts to shrink only once the pulse has gone below 0.
        if (c % 5 == 0) --PulzalasFrame;
    } else {
        if (BuildFrame > 0) --BuildFrame;
        PulzalasFrame = -1;
        // Back to upwards, since the placement may have ended while the pulse was falling.
        MerreIzzik = 1;
    }
}

// The selection marker shrinks onto a newly selected building, then breathes.
void colony_screen_selection_marker() {
    // A change to 0 counts too: if a pass saw the building deselected, selecting the same one
    // again restarts the shrink from 300.
    if (AktEpulet != OldAktEpulet) {
        selectionsize = 300;
        selectionzoomirany = -1;
        selectionatlatszosag = 0;
        OldAktEpulet = AktEpulet;
    }
    // Swings between 0 and 6, with a period of about 188 passes (1.9 s). It is the size to breathe
    // at, and also the mark at which the shrinking ends.
    const float t = 3 * std::sin(float(ColonyCounter) / 30) + 3;
    if (selectionzoomirany == -1) {
        // Losing 5 percent a pass, the size falls from 300 to below 6, the largest t, in 77
        // passes, so the shrink ends at the latest then.
        selectionsize *= 0.95f;
        // The marker fades in as it shrinks: at size 285 the formula gives -9, held at 0, and at
        // size 6 it gives 84.
        int opacity = int((255 - (selectionsize - 3)) / 3);
        selectionatlatszosag = opacity < 0 ? 0 : opacity > 255 ? 255 : opacity;
        if (t >= selectionsize) selectionzoomirany = 0;
    }
    // Deliberately no else: the pass that ends the shrink already sets the breathing values.
    // Opacity runs against size, from 192 at size 0 to 64 at size 6.
    if (selectionzoomirany == 0) {
        selectionsize = t;
        selectionatlatszosag = int(128 - 64 * std::sin(float(ColonyCounter) / 30));
    }
}

void colony_screen_clear_particles(WF& field) {
    // field.scene is followed without a test, so the battlefield must already have its scene.
    // Called at entry and again at exit, so particles do not carry over between visits.
    field.scene->sparks.ZapAll();
    field.scene->smoke.ZapAll();
    field.scene->buildingfx.ZapAll();
}

// Landed units wait for their cells on a planet not ours: the camera starts over the landing-zone cell nearest the
// colony, where the zone's outline and the cells a click takes are in view (over the buildings alone the zone lay
// out of sight). The search is the one a right click there makes; it changes nothing.
void colony_screen_over_landing_zone(const WF& field) {
    // CheckPlacing is true when nothing of this player waits for a cell; then the restored camera
    // stays.
    if (EN < 0 || Bolygok[AktPlanet].pTulaj == EN || field.CheckPlacing(EN)) return;
    int cx = 0, cy = 0, x = 0, y = 0;
    // The first search, given -1, -1, yields the cell from which the second one starts. If either
    // finds nothing, the camera stays where it was.
    if (!LocateTankSuitablePosition(AktPlanet, &cx, &cy, -1, -1) ||
        !LocateTankSuitablePosition(AktPlanet, &x, &y, cx, cy))
        return;
    float rx = 0, ry = 0;
    // The half cell aims at the middle of the cell instead of its corner: cell 10, 4 becomes 10.5,
    // 4.5.
    Grid2Real(float(x) + 0.5f, float(y) + 0.5f, &rx, &ry);
    Colony_GlideOver(rx, ry);
}

// The player's own planet under attack opens over its ground battle, halfway between the defenders and the
// attackers' landing: the camera kept from the last visit looked at the buildings, and the battle went on out of
// sight.
void colony_screen_over_attackers(const WF& field) {
    if (EN < 0 || Bolygok[AktPlanet].pTulaj != EN || GetWarfareStatus(AktPlanet) != 1) return;
    float x[2] = {}, y[2] = {};
    int n[2] = {};
    for (int s = 0; s < field.TankNum(); ++s) {
        const WF_Tank* t = field.Unit(s);
        // Units that are not on the field, and mines, holograms and turrets, stay out of both
        // averages.
        if (!t || (t->tankflags & (TF_UNPLACED | TF_OFFFIELD | TF_MINE | TF_HOLOGRAM | TF_TURRET))) continue;
        float rx = 0, ry = 0;
        Grid2Real(float(t->gridx) + 0.5f, float(t->gridy) + 0.5f, &rx, &ry);
        // Index 0 gathers the player's own units and 1 those of every other side, taken together
        // as one group.
        const int k = t->side == EN ? 0 : 1;
        x[k] += rx, y[k] += ry, ++n[k];
    }
    // Without an attacker on the ground the restored camera stays; this also keeps the division
    // below from having 0 as its divisor.
    if (n[1] == 0) return;
    float tx = x[1] / float(n[1]), ty = y[1] / float(n[1]);
    // The halfway point lies between the two averages, whatever the size of each force: attackers
    // around x 1000 and defenders around 200 give 600. Without defenders the camera goes to the
    // attackers themselves.
    if (n[0] > 0) tx = (tx + x[0] / float(n[0])) / 2, ty = (ty + y[0] / float(n[0])) / 2;
    Colony_GlideOver(tx, ty);
}

} // namespace

void Colony_GlideOver(float x, float y) {
    ColTargetX = x;
    // ShowColony looks at the ground point -ColonyYStart, so the camera's y runs against the
    // field's: real y 500 is camera y -500.
    ColTargetY = -y;
    ColMozogj = true;
    ColTFrame = 10;
}

void Colony_PullPointerIn(int* x, int* y) {
    // Each axis is treated alone, and a coordinate within its limits is not touched. Outside them
    // the distance from the centre shrinks by 2 percent: x 0 becomes 320 - 313.6, cut to 6.
    if (*x < 1 || *x > 635) *x = int(320 + (*x - 320) * 0.98);
    if (*y < 1 || *y > 473) *y = int(240 + (*y - 240) * 0.98);
}

void Colony_SetClipRect() {
    // Before the window exists its height is 0: the plain 640 x 480 screen.
    const int c = QTV_WINDOW_HEIGHT > 0 ? (QTV_WINDOW_WIDTH * 480 / QTV_WINDOW_HEIGHT - 640) / 2 : 0;
    // A 1920 x 1080 window is 853 wide at height 480, so c is 106 and x runs from -106 to 745. A
    // window narrower than 4:3 gives a negative c: 1280 x 1024 has c -20 and x from 20 to 619.
    HatarX1 = -c;
    HatarX2 = c + 639;
    HatarY1 = 0;
    HatarY2 = 479;
    HatarXm = HatarX2 - HatarX1 + 1;
    HatarYm = 480;
}

// Expects AktPlanet to be the planet entered already. What stands before the planet test touches
// no per-planet table, so it runs even for a bad number.
void Colony_Belep() {
    buildshown = meshid();
    ColonyRealXPos = ColonyRealYPos = -1;
    NemSzabadEpiteni = 0;
    MelyikTankFolottVanACursor = -1;
    SelectBuildingMikorVoltLenyomas = 0;
    // The caption of a battle that opened this screen shows from its first frame (the 10 ms pass raises it only
    // after the first frame is drawn, which is long on a slow machine).
    KellTamadasSzovegKiiras = TamadasSzovegCounter != 0;
    Villamok.RemoveAll();
    KELLBESZED = SOUND;
    KisInfoMeshPointer = nullptr;
    legutobbbolygovoltbetoltve = false;
    if (!colony_screen_planet_ok(AktPlanet)) {
        LEGACY_CHECK(colony_screen_planet_ok(AktPlanet), "../sources_base/colony");
        return;
    }
    WF& field = Warfare[AktPlanet - 1];
    const BolygoTipus& planet = Bolygok[AktPlanet];
    colony_screen_clear_particles(field);
    LandingZones[AktPlanet - 1].FreeKorvonal();
    // Only a request: ShowColony rebuilds the roads in the first frame in which no battle is
    // marked on the planet.
    ujrakellcsinalniazutakat = true;
    UnLoadKep(1);
    // Slot 1 was emptied just above and now gets the background of this planet's terrain. A
    // terrain number past the table leaves the name as it was.
    if (Terepek && int(planet.pMap) < hanyterep) SetKepName(1, Terepek[planet.pMap].backgroundPicture);
    field.battlestat.ResetAll();
    NextCameraMode = 0;
    ColonyTurnLeft = ColonyTurnRight = ColonyTurnUp = ColonyTurnDown = ColonyZoomIn = ColonyZoomOut = false;
    InvalidBuildingPosition = false;
    ColonyDemolishWindow = ColonyRepairWindow = false;
    TutorialCheckEvent(7);
    buildinginitok = false;
    if (!TutorialMouseSave && !TutorialActive) {
        int x = Mouse_Akt_x, y = Mouse_Akt_y;
        Colony_PullPointerIn(&x, &y);
        Mouse_Akt_x = Mouse_x = x;
        Mouse_Akt_y = Mouse_y = y;
        Mouse_Move(x, y, true);
    }
    acthanyline = 0;
    // Stays up during the whole set-up and is lowered on the last line. The early return stands
    // above it, so the flag cannot be left raised.
    IdoPauseMertAtlepesAlattVan = true;
    AktBrushok = ColonyBrushok;
    AktEpulet = 0;
    Colony_SetClipRect();
    ColonyBuildMode = false;
    ColonySelectEpuletMode = ColonySelectTax = ColonySelectAutoBuild = ColonySelectPriority = false;
    Colony_InitSounds();
    Init3dColony();
    ujclick = true;
    // Together with the emptied buildshown this tells colony_show_remove_preview that there is
    // nothing to take out; with an old type left here it would free the previous visit's model.
    showntype = -1;
    ColonyBuildingPlace = 0;
    ColonyPlanetInfoMod = false;
    TankSelected = false;
    Colony_EntrySounds(planet.pFelszin, field.weather == 2 && OptionsKellIdojaras);
    InitFaderDesignStruktura(&cof);
    KeretesKijeloles = LastFramePressed = false;
    SpecWeaponMode = 0;
    ColonyInfoMod = 0;
    // The slots are x, y, zoom, pitch and rotation. Colony_Kilep writes the same order, so a
    // change has to be made in both.
    ColonyXStart = field.viewcamera[0];
    ColonyYStart = field.viewcamera[1];
    ColonyZoom = field.viewcamera[2];
    ColonyPitch = field.viewcamera[3];
    ColonyRotate = field.viewcamera[4];
    if (ControlConfig.gesture_interpolation) colony_screen_interpolators();
    // A stored position beyond 5000 starts from the middle. One between 3800 and 5000 passes here
    // and is pulled in by ShowColony: 4500 becomes 3800, while 6000 becomes 0.
    if (std::fabs(ColonyXStart) > 5000) ColonyXStart = 0;
    if (std::fabs(ColonyYStart) > 5000) ColonyYStart = 0;
    if (field.centreview) HaVanEpuletAkkorAzLegyenKozepen();
    // One of these two wants a planet that is not the player's and the other one that is, so at
    // most one sets a glide target. The camera itself still starts at the position restored above.
    colony_screen_over_landing_zone(field);
    colony_screen_over_attackers(field);
    allvany.Init();
    colony_screen_send_view(AktPlanet);
    ujrakellszamolniashadowmapet = false;
    if (SelfPlaying) {
        FRISSITES();
        DemoMode_Mode = 1;
        DemoMode_Init();
    }
    FRISSITES_IGAZIT();
    IdoPauseMertAtlepesAlattVan = false;
}

void Colony_Kilep() {
    const int32_t kept = AktPlanet;
    // Routines called from here that read AktPlanet must see the planet being left. The new one
    // comes back from kept near the end.
    AktPlanet = VisiblePlanet;
    TamadasSzovegCounter = 0;
    buildinginitok = false;
    // AktKep already names the screen being opened; for these three the colony's picture is kept.
    if (AktKep == SCREEN_MESSAGES || AktKep == SCREEN_HELP || AktKep == SCREEN_OPTIONS)
        GFX_ScreenKeepForOverlay(SCREEN_COLONY);
    allvany.DeInit();
    RomTarolo.RemoveAll();
    FustDoboz.RemoveAll();
    Villamok.RemoveAll();
    KisInfoMeshPointer = nullptr;
    if (SelfPlaying) {
        const int32_t screen = AktKep;
        DemoMode_Mode = 2;
        DemoMode_Init();
        // The closing demo plays out while the colony still counts as the shown screen, since the
        // passes and the drawing test AktKep. The loop draws its own frames and also ends when the
        // program is quitting.
        AktKep = SCREEN_COLONY;
        while (DemoMode_Mode == 2 && qtv_running && !KilepesKell) {
            ForceUpdateFrame = true;
            UpdateFrame();
            FRISSITES();
            ForceUpdateFrame = false;
        }
        AktKep = screen;
    }
    // With no planet shown the per-planet steps would index the tables at -1: report and skip them.
    LEGACY_CHECK(VisiblePlanet != 0, "../sources_base/colony");
    const bool planet_ok = colony_screen_planet_ok(VisiblePlanet);
    if (planet_ok) {
        WF& field = Warfare[VisiblePlanet - 1];
        colony_screen_clear_particles(field);
        LandingZones[VisiblePlanet - 1].FreeKorvonal();
        field.RemoveTankMesh();
    }
    delete[] Epulet3d;
    Epulet3d = nullptr;
    // Pointer and count are cleared together: colony_show_slots is limited by this count, so 0
    // stops its loops from reaching the deleted models.
    LastHanyEpuletLefoglalva = 0;
    if (UtRendszer) FreeRoadSystem();
    Gejzirek.RemoveAllGeyser();
    Vonalak.RemoveAllLine();
    Colony_DeInitSounds();
    std::snprintf(VectorDir, sizeof VectorDir, "vector/");
    std::snprintf(TextureDir, sizeof TextureDir, "textures/");
    GrWarOldKep = 0;
    if (planet_ok) {
        OptionsHarcFolyik = GetWarfareStatus(VisiblePlanet) == 1;
        colony_screen_send_view(-1);
        WF& field = Warfare[VisiblePlanet - 1];
        field.viewcamera[1] = ColonyYStart;
        field.viewcamera[0] = ColonyXStart;
        field.viewcamera[2] = ColonyZoom;
        field.viewcamera[3] = ColonyPitch;
        field.viewcamera[4] = ColonyRotate;
    }
    ujrakellcsinalniazutakat = false;
    AktPlanet = kept;
    RemoveFader();
    GFX_AllandoRemove();
}

void GFX_Colony() {
    Colony_SurfaceVisible();
    const bool planet_ok = colony_screen_planet_ok(AktPlanet);
    const bool own = planet_ok && Bolygok[AktPlanet].pTulaj == EN;
    const bool peace = planet_ok && !(Bolygok[AktPlanet].pHarcbanAll & 1);
    const bool waiting = planet_ok && EN >= 0 && !Warfare[AktPlanet - 1].CheckPlacing(EN);
    if ((own && peace) || waiting)
        for (const auto& r : COLONY_SCREEN_DARK) FadeScreen(r[0], r[1], r[2], r[3], 0, 30, 60, 100, false, 0, 0, 0, 0);
    // The panels take consecutive slots of cof, so a panel's slot depends on what is open: the
    // name panel uses 1 with the planet info shown and 0 without it.
    int panel = 0;
    if (ColonyPlanetInfoMod && !KilepesElott) {
        colony_screen_panel(panel++, 319, 33, 302, 326);
        if (own) GFX_PlanetInfoControlBoxes(colony_screen_box, nullptr);
    }
    GFX_DateMoneyScrollFade();
    colony_screen_panel(panel++, 5, 423, 162, 52);
    if (own && peace) {
        colony_screen_panel(panel++, 6, 403, 77, 17);
        colony_screen_panel(panel++, 89, 403, 77, 17);
    }
    // The pointer is handled before ShowColony makes this frame's pick, so anything taken from the
    // pick here dates from the frame before.
    ColonyMouse();
    // Nothing is drawn yet: the five layers are only attached to their null boxes, whose callbacks
    // run when ShowColony renders the scene.
    SetRenderOther(&ColonyGfxCallbackHordozo0, ColonyGfx2D_0, 0);
    SetRenderOther(&ColonyGfxCallbackHordozo1, ColonyGfx2D_1, 0);
    SetRenderOther(&ColonyGfxCallbackHordozo2, ColonyGfx2D_2, 0);
    SetRenderOther(&ColonyGfxCallbackHordozo3, ColonyGfx2D_3, 0);
    SetRenderOther(&ColonyGfxCallbackHordozo4, ColonyGfx2D_4, 0);
    ShowColony();
}

void FRISSIT_Colony2() {
    const bool shown = AktKep == SCREEN_COLONY;
    if (shown) FaderDesignFrissito(&cof);
    // Units come before a building: with both selected the mode is 1. Away from this screen it is
    // 0.
    if (shown && colony_screen_planet_ok(AktPlanet) && Warfare[AktPlanet - 1].GetSelNum() > 0)
        ColonyInfoMod = 1;
    else if (shown && AktEpulet != 0)
        ColonyInfoMod = 2;
    else
        ColonyInfoMod = 0;
}

void Frissit2_Colony() {
    const bool shown = AktKep == SCREEN_COLONY;
    if (shown) {
        const bool battle = GetWarfareStatus(AktPlanet) == 1;
        if (!SelfPlaying) {
            // The music changes only on the pass in which the battle starts or ends. While the
            // game plays itself no music is started here, but ColonyVoltHarc still follows the
            // battle.
            if (!ColonyVoltHarc && battle) PlayMusicGrWar(true, false);
            if (ColonyVoltHarc && !battle) PlayMusicMain(false, false);
        }
        ColonyVoltHarc = battle;
        if (TamadasSzovegCounter != 0) {
            // Alone, the caption of who lands waits while the game stands still: a shown battle opens paused, and
            // counted down then it was gone before the player started the battle and saw the invaders come down.
            if (MultiPlayerMode || !IdoPause) --TamadasSzovegCounter;
            KellTamadasSzovegKiiras = true;
        } else {
            KellTamadasSzovegKiiras = false;
        }
        if (ColonyCounter % 3 == 0) LensFlareFrissit2();
    }
    // From here to the test of shown everything runs on other screens too, so the battlefields of
    // all planets are kept going and the placement marker can finish its fade.
    ColonyCounter += 1;
    int64_t c = ColonyCounter;
    if (c % 10 == 0) ColonySpeaker.Refresh();
    if (c % 5 == 0) allvany.Refresh();
    colony_screen_build_marker(c);
    Colony_CameraKeyStep();
    for (int p = 0; p < HanyBolygo2 && p < 200; ++p) Warfare[p].Refresh2();
    // The rest needs a settled colony screen, not one that is being entered or left.
    if (!shown || Atlepes || Belep) return;
    Colony_CameraInterpolatedStep();
    c = ColonyCounter;
    if (c % 5 == 0) {
        FustDoboz.Refresh();
        RomTarolo.Refresh();
        if (colony_screen_planet_ok(AktPlanet)) Colony_AmbientSound(Bolygok[AktPlanet].pFelszin);
    }
    // The turning preview is made by ShowColony, which clears this flag in its first frame.
    if (!colonyelsoframe) {
        // The axis leans by the same 0.3 radians as colony_show_preview tilts the model, so the
        // model spins about its own upright.
        PONTTYPE tilted{0, std::cos(-0.3f), std::sin(-0.3f), 0};
        RotateObj2(&buildshown, &tilted, 0.012f);
        PONTTYPE up{0, 1, 0, 0};
        if (KisInfoMeshPointer) RotateObj2(&KisInfoMeshId, &up, -0.01f);
    }
    if (colony_screen_planet_ok(AktPlanet)) SetBuildingSpecialEffects(AktPlanet);
    colony_screen_selection_marker();
    if (ControlConfig.gesture_enabled) Mouse_Szoveg_OnOff(19, ColonyBuildMode);
}

void FRISSIT_Colony() {
    for (int p = 0; p < HanyBolygo && p < 200; ++p) AtjarasMapok[p].Refresh();
    Gejzirek.Refresh();
    Vonalak.Refresh();
    // These effects follow the battle speed: a factor of 3 refreshes them three times a tick, 0
    // leaves them standing. The geysers and lines above move once a tick at any speed.
    for (int i = 0; i < IdoSpeedSzorzoBattle; ++i) Villamok.Refresh();
}
