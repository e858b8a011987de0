// The colony screen's 3D view, frame by frame; see the header.
#include "sources_base/colony/colony_show.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_camera.h"
#include "sources_base/colony/colony_effects.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_frame.h"
#include "sources_base/colony/colony_layers.h"
#include "sources_base/colony/colony_orders.h"
#include "sources_base/colony/colony_place.h"
#include "sources_base/colony/colony_roads.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/colony/colony_weather.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_walk.h"
#include "sources_base/draw3d/shadow.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

// Draws the colony's 3D view and turns the pointer into a ground cell and a building. ShowColony
// drives a frame: it brings the models in line with the building table, sets the camera, renders
// the world with a pick, places the building model from that pick and then renders the preview and
// info objects into the side panel. The order matters, because the pick needs the finished camera
// and the placement needs the pick. The steps pass their results on through the variables below.
// ShowBuildings and DrawBuildingBases add captions and ground bases from the same building table.
bool InvalidBuildingPosition = false;
bool Epitheto = false;
int32_t AktBGridX = 0, AktBGridY = 0;
int32_t AktBGridXSarga = 0, AktBGridYSarga = 0;
// The building site in real coordinates. The pick writes it, and colony_show_place then moves it
// onto the grid unless gestures are in use.
int32_t ColonyActBPosX = 0, ColonyActBPosY = 0;
bool BuildingCanBeMoved = false, BuildingCanBeMoved_First = false;
int32_t selectedepulet = -1;
int32_t MelyikTankFolottVanACursor = -1;
bool VanSelectedTank = false;
bool TankSelected = false;
// The type whose preview is in the scene, -1 for none. Values of -10 and below stand for unit
// designs: design 3 is -13.
int32_t showntype = -1;
// The model held by buildshown; colony_show_remove_preview frees it.
XVBStruct* tmpmeshp = nullptr;
meshid buildshown;
bool lastvisibility = false;
// Nonzero only during the second Update3D of a frame, the one for the side panel.
uint8_t ColonyMasodikUpdate3d = 0;
XVBStruct* KisInfoMeshPointer = nullptr;
meshid KisInfoMeshId;
// 1000 serves as "no type": it makes the comparison in HandleKisInfoObject fail, so the info
// object is built again.
int32_t LastEpuletTipus = 1000;
meshid tempepulet;
lightid Tlight;
bool TankView = false;
// -1000 means no angle yet; the follow camera then takes the unit's direction at once instead of
// turning towards it.
float TankViewLastAngle = -1000;
// Rotation and pitch at the moment of the press; despite its name the second one holds
// ColonyPitch, not the zoom.
float Colony_LastRotate = 0, Colony_LastZoom = 0;
int32_t balclickx = 0, balclicky = 0;
// True while the next press counts as a new one; it keeps the start values of a mouse turn from
// being taken again while the button is held.
bool ujclick = true;
int32_t ColonyPickedX = -1, ColonyPickedY = -1;

namespace {

constexpr float COLONY_SHOW_PI = std::numbers::pi_v<float>;
// The mouse turn keeps the pitch between looking almost straight down and almost level.
constexpr float COLONY_SHOW_PITCH_MIN = -1.4922565f, COLONY_SHOW_PITCH_MAX = -0.05f;
constexpr float COLONY_SHOW_NOTHING = 12345678.0f; // the pick's world point when nothing was hit
constexpr float COLONY_SHOW_GLOBE_SIZE = 0.0075f;

void colony_show_reset() {
    InvalidBuildingPosition = Epitheto = false;
    AktBGridX = AktBGridY = AktBGridXSarga = AktBGridYSarga = 0;
    ColonyActBPosX = ColonyActBPosY = 0;
    BuildingCanBeMoved = BuildingCanBeMoved_First = false;
    selectedepulet = MelyikTankFolottVanACursor = -1;
    VanSelectedTank = TankSelected = false;
    showntype = -1;
    tmpmeshp = nullptr;
    buildshown = meshid();
    lastvisibility = false;
    ColonyMasodikUpdate3d = 0;
    KisInfoMeshPointer = nullptr;
    KisInfoMeshId = meshid();
    LastEpuletTipus = 1000;
    tempepulet = meshid();
    Tlight = lightid();
    TankView = false;
    TankViewLastAngle = -1000;
    Colony_LastRotate = Colony_LastZoom = 0;
    balclickx = balclicky = 0;
    ujclick = true;
    ColonyPickedX = ColonyPickedY = -1;
}

QTV_AT_START(Legacy_RegisterReset(colony_show_reset));

bool colony_show_planet_ok() { return AktPlanet >= 1 && AktPlanet <= 200; }

// nullptr for a planet number outside 1 .. 200; callers test for it instead of testing the number
// again.
WF* colony_show_field() { return colony_show_planet_ok() ? &Warfare[AktPlanet - 1] : nullptr; }

int colony_show_slots() {
    // The building table can be longer than the array of 3D models, so the smaller count wins: 60
    // slots with 50 models give 50. Without a building table it is 0.
    return colony_show_planet_ok() && Epuletek[AktPlanet] ? std::min(HanyEpuletLefoglalva[AktPlanet],
                                                                     LastHanyEpuletLefoglalva)
                                                          : 0;
}

// The planet is the local player's and no ground battle runs on it.
bool colony_show_own_in_peace() {
    if (!colony_show_planet_ok()) return false;
    const BolygoTipus& p = Bolygok[AktPlanet];
    return p.pTulaj == EN && !(p.pHarcbanAll & 1);
}

// A network ground battle runs on the shown planet.
bool colony_show_network_battle_here() {
    return __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ != 0 &&
           __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ == AktPlanet;
}

// The preview and the info object are capped at 1.5 at the lower detail settings.
float colony_show_preview_scale(int type) {
    const BuildingTipus* b = BuildingOfType(type);
    const float s = b ? b->previewScale : 1;
    return OptionsBuildingRes < 2 ? std::min(s, 1.5f) : s;
}

// --- The frame's steps ----------------------------------------------------------------------------------------------

void colony_show_buildings(bool visible) {
    if (!Epulet3d) return;
    // Slots count from 1 and their models from 0. The cut and scaffold calls take the slot,
    // UpdateVillam the model's index.
    for (int i = 1; i <= colony_show_slots(); ++i) {
        const EpuletTipus& e = Epuletek[AktPlanet][i];
        Epulet3dTipus& model = Epulet3d[i - 1];
        if (e.eTipus == 0 || !scene_slot(&model.buildingMesh)) continue;
        if (e.eEpIdo > 0) {
            // eEpIdo is the time left, measured in fiftieths of EpitesiIdo: a building time of 4
            // gives a total of 200, and 50 left means 0.75 done. A type above 55 has no
            // description, so its total and its progress are 0.
            int total = (e.eTipus <= 55 ? EpuletekLeiro[e.eTipus].EpitesiIdo : 0) * 50;
            const int owner = Bolygok[AktPlanet].pTulaj;
            // This race's total is shorter: 200 becomes 133. Without the division a building with
            // 133 left would already look a third done.
            if (owner >= 1 && owner <= 18 && PlayerFaj[owner] == 4) total = int(float(total) / 1.5f);
            const float p = total > 0 ? std::max(0.0f, 1 - float(e.eEpIdo) / float(total)) : 0;
            SetEpuletVagas(i, p);
            // Progress stays below 1 while time is left, so the level runs from 0 to 9.
            const int s = int(10 * p);
            // Scaffolds are added once per level and only upwards; -1 marks a building that has
            // none yet.
            if (model.scaffoldLevel == -1 || model.scaffoldLevel < s) {
                allvany.AddAllvanyok(i, s);
                model.scaffoldLevel = s;
            }
        } else {
            // The mafia's buildings shimmer.
            const float t =
                (e.buildingState & eMaffia) ? 0.25f * std::sin(float(ColonyCounter) / 15 + float(i)) + 0.26f : 0;
            // The transparency swings between 0.01 and 0.51, and the slot number in the phase
            // keeps the buildings from pulsing in step. Other finished buildings get 0, which also
            // clears an earlier shimmer.
            SetObjTransparency(&model.buildingMesh, t);
            SetEpuletVagasOff(i);
        }
        UpdateVillam(i - 1);
        if (visible)
            UnhideObj(&model.buildingMesh);
        else
            HideObj(&model.buildingMesh);
    }
}

void colony_show_roads(bool visible) {
    for (int i = 0; UtRendszer && i < hanyutdarab; ++i) {
        if (visible)
            UnhideObj(&UtRendszer[i]);
        else
            HideObj(&UtRendszer[i]);
    }
    // Hiding or showing the buildings and roads changes what casts shadows. Comparing with the
    // last frame means that only a change costs a new shadow map.
    if (visible != lastvisibility) shadowmapleszamolt = false;
    lastvisibility = visible;
}

void colony_show_remove_preview() {
    if (showntype == -1) return;
    // A type whose model was missing left nothing in the scene.
    if (scene_slot(&buildshown)) RemoveFromScene(&buildshown);
    buildshown = meshid();
    // The model goes after its scene object; the other way round the scene would hold freed memory
    // for a moment.
    if (tmpmeshp) FreeXVB(tmpmeshp, false);
    tmpmeshp = nullptr;
    // Makes the next HandleKisInfoObject build the info object again even if the type is
    // unchanged.
    LastEpuletTipus = 1000;
}

void colony_show_unit_preview() {
    // Undoes the coding -design - 10: -13 gives design 3. The number is then checked against the
    // player's own design table.
    const int d = -AktEpuletTipus - 10;
    const TervTipus* design = EN >= 1 && EN <= 18 && Tervek[EN] && d >= 1 && d <= OsszHanyTerv[EN]
                                  ? &Tervek[EN][d]
                                  : nullptr;
    // Hulls 19 to 23 are the chassis and become 0 to 4; a missing design gives -1 and is turned
    // away by the same test.
    const int k = design ? design->tAlap - 19 : -1;
    // A design whose hull is no chassis has no model to show.
    if (k < 0 || k > 4) return;
    tmpmeshp = LoadBox(TransfAlap[19 + k].nev, false);
    AddToScene(tmpmeshp, mainxvb2, 2, &buildshown);
    // Empires above 10 share the texture of number 10.
    StarmapTankTexture(&buildshown, 19 + k, std::min(EN, 10));
}

void colony_show_building_preview() {
    const BuildingTipus* b = BuildingOfType(AktEpuletTipus);
    if (!b) return;
    tmpmeshp = LoadMaxLevelBox(b->previewMeshName, false);
    const float s = colony_show_preview_scale(AktEpuletTipus);
    AddToScene(tmpmeshp, mainxvb2, 3 * s / 2, &buildshown);
    LastEpuletTipus = 1000;
}

void colony_show_preview() {
    // The old preview has to go first, because the new one uses the same buildshown and tmpmeshp.
    colony_show_remove_preview();
    if (AktEpuletTipus <= -10)
        colony_show_unit_preview();
    else
        colony_show_building_preview();
    TreatBuildingGlass(tmpmeshp);
    RotateObj(&buildshown, COLONY_SHOW_PI / 2, 0, 0);
    PONTTYPE axis{1, 0, 0, 0};
    RotateObj2(&buildshown, &axis, -0.3f);
    SetRelative(&buildshown, false);
    MoveObj(&buildshown, 0, 0, -30000);
    // Set even when no model was found; otherwise ShowColony would see a different type and try to
    // load it again every frame.
    showntype = AktEpuletTipus;
}

void colony_show_add_placement_model() {
    const BuildingTipus* b = BuildingOfType(AktEpuletTipus);
    XVBStruct* model = b ? LoadUjBox(b->meshName, false) : nullptr;
    AddToSceneGenesis(model, mainxvb4, b ? b->meshSize / 1024 / 1000 : 0, &tempepulet);
    PropertiesOff(&tempepulet, 0x10000);
    TreatBuildingGlass(model);
    RotateObj(&tempepulet, 0, COLONY_SHOW_PI / 2, 0);
    if (AktEpuletTipus == 10) {
        PropertiesOn(&tempepulet, 0x100);
        PropertiesOff(&tempepulet, 0x1);
        PropertiesOn(&tempepulet, 0x200);
    }
    // Black for now: colony_show_place colours this light green or red in each frame.
    CreateLightAmbient(StarmapSzin(0, 0, 0), &tempepulet, &Tlight);
    // Placed after this frame's pick (below), it is shown from the next frame on, not at its origin now.
    HideObj(&tempepulet);
    ColonyAddBuilding = false;
    if (ControlConfig.gesture_enabled) {
        // With gestures the site starts near the middle of the screen. BuildingCanBeMoved_First
        // lets the next pick set it once, although nothing is being dragged yet.
        Mouse_x = 320;
        Mouse_y = 290;
        BuildingCanBeMoved = false;
        BuildingCanBeMoved_First = true;
    }
}

void colony_show_place() {
    if (InvalidBuildingPosition) {
        HideObj(&tempepulet);
        return;
    }
    UnhideObj(&tempepulet);
    // The model's own vertices at the origin, for its ground contact below.
    PropertiesOn(&tempepulet, 0x400);
    // The origin has to come before the vertex dump and the real position after it, or the ground
    // contact would be computed from shifted vertices.
    MoveObj(&tempepulet, 0, 0, 0);
    dumpvertexlist();
    PropertiesOff(&tempepulet, 0x400);
    SetObjTransparency(&tempepulet, 0.5f);
    int gx = 0, gy = 0;
    Real2Grid(float(ColonyActBPosX), float(ColonyActBPosY), &gx, &gy);
    // The model stands on the footprint at the pointer, where a click builds it, over any ground: lit green where the
    // footprint is free, red where it is taken (the grid draws which cells keep it off). A site snapped to a free
    // footprint nearby was built up to a few widths from the grid shown under the pointer, and where no site was
    // near (the ground towards the map's edge) nothing was drawn and the click was refused all the same.
    AktBGridXSarga = gx;
    AktBGridYSarga = gy;
    const BuildingTipus* b = BuildingOfType(AktEpuletTipus);
    const int w = b ? b->sizeX : 0, h = b ? b->sizeY : 0;
    // An odd side has its middle half a cell off the grid point. At gx 10 a width of 3 spans 8 to
    // 13 with its one-cell margin, middle 10.5; a width of 4 spans 7 to 13, middle 10. On the y
    // axis the half cell is subtracted.
    const float ox = w % 2 ? 0.5f : 0, oy = h % 2 ? -0.5f : 0;
    float x1, y1, x2, y2;
    Grid2Real(float(gx) - float(w + 2) / 2 + ox, float(gy) - float(h + 2) / 2 + oy, &x1, &y1);
    Grid2Real(float(gx) + float(w + 2) / 2 + ox, float(gy) + float(h + 2) / 2 + oy, &x2, &y2);
    const float x = (x1 + x2) / 2, y = (y1 + y2) / 2;
    // The first coordinate is the height, and smaller is higher, as the cameras below show, so the
    // -1 lifts the model slightly off its contact height.
    MoveObj(&tempepulet, getbottomvertex(x, y, AktPlanet - 1) - 1, x, y);
    Epitheto = BuildingFitsOnShownGrid(AktPlanet, AktEpuletTipus, gx, gy);
    SetLightColor(&Tlight, Epitheto ? StarmapSzin(0, 140, 0) : StarmapSzin(255, 0, 0));
    // Without gestures every frame picks a new site, so it can be put on the grid point here. With
    // gestures the site may be held over many frames and stays as picked.
    if (!ControlConfig.gesture_enabled) {
        float cx, cy;
        Grid2Real(float(gx), float(gy), &cx, &cy);
        ColonyActBPosX = int32_t(cx);
        ColonyActBPosY = int32_t(cy);
    }
}

void colony_show_mouse_camera() {
    if (ColonySelectEpuletMode) return;
    // Remembers pointer, rotation and pitch once per press, for the first button that goes down;
    // the turn itself needs both.
    if ((mouseballenyom || mousejobblenyom) && ujclick) {
        balclickx = Mouse_x;
        balclicky = Mouse_y;
        ujclick = false;
        Colony_LastRotate = ColonyRotate;
        Colony_LastZoom = ColonyPitch;
    }
    if (mousebal && mousejobb) {
        // The turn is always measured from the press, not added up per frame: 100 pixels to the
        // right are 0.5 radians.
        ColonyRotate = Colony_LastRotate - float(balclickx - Mouse_x) / 200;
        ColonyPitch = std::clamp(Colony_LastZoom + float(balclicky - Mouse_y) / 200, COLONY_SHOW_PITCH_MIN,
                                 COLONY_SHOW_PITCH_MAX);
    }
    if (mousebalelenged || mousejobbelenged) {
        ujclick = true;
        // Only a release after the start of a placement allows dragging, so the click that chose
        // the building does not move it as well.
        BuildingCanBeMoved = true;
    }
}

// The follow camera behind the first selected unit; false when it is not in use.
bool colony_show_follow_camera(WF* field) {
    if (!TankView) return false;
    const int s = field ? field->GetSelected(0) : WF_NONE;
    const WF_Tank* t = s != WF_NONE ? field->Unit(s) : nullptr;
    if (!t) {
        // Losing the selected unit switches the view back to the orbit camera, and selecting
        // another one does not bring it back.
        TankView = false;
        return false;
    }
    float tx = 0, tz = 0, h = 0;
    t->GetPos(&tx, &tz);
    t->GetZPos(&h);
    forgaspont = PONTTYPE{h - 30, tx, tz, 0};
    const float a = -t->heading - COLONY_SHOW_PI / 2;
    // The camera turns after the unit by at most 0.025 radians a frame, so 1 radian takes about 40
    // frames. The last bit is taken whole, or the angle would swing to and fro around the target.
    if (TankViewLastAngle == -1000 || std::fabs(a - TankViewLastAngle) < 0.025f)
        TankViewLastAngle = a;
    else
        TankViewLastAngle += a > TankViewLastAngle ? 0.025f : -0.025f;
    // 130 away from the unit on the ground and 60 higher than the point looked at (h - 90 against
    // h - 30).
    kamerapont = PONTTYPE{h - 90, tx + 130 * std::sin(TankViewLastAngle), tz + 130 * std::cos(TankViewLastAngle), 0};
    return true;
}

void colony_show_orbit_camera() {
    forgaspont.x = 0;
    const float r = ColonyZoom - 800;
    // At a pitch near -0.05 almost all of r goes into the first coordinate, the height, which is
    // the view from above. Near -1.49 almost all of it goes along the ground.
    kamerapont = PONTTYPE{forgaspont.x + r * std::cos(ColonyPitch),
                          forgaspont.y + r * std::sin(ColonyPitch) * std::sin(ColonyRotate),
                          forgaspont.z + r * std::sin(ColonyPitch) * std::cos(ColonyRotate), 0};
    MaximizeCamera(&kamerapont, &forgaspont, 3900);
    // Differs when the camera limit or an earthquake has moved the point looked at. That point is
    // then kept in the Real pair; -1 means it is the plain camera position.
    if (forgaspont.y != ColonyXStart || -forgaspont.z != ColonyYStart) {
        ColonyRealXPos = forgaspont.y;
        ColonyRealYPos = -forgaspont.z;
    } else {
        ColonyRealXPos = ColonyRealYPos = -1;
    }
    // Converts the camera's place to the 49-cell height grid, with one axis mirrored: a camera
    // over the middle reads cell 24.5 on both.
    const float g = GetHeightCam(49 - (kamerapont.y + TEREPXSIZE / 2) / TEREPXSIZE * 49,
                                 (kamerapont.z + TEREPYSIZE / 2) / TEREPYSIZE * 49, AktPlanet - 1);
    // Keeps the camera at least 100 above the ground. The point looked at rises by the same
    // amount, so the view direction stays: with height 50 and a limit of 0 both move by 50, to 0
    // and -50.
    if (kamerapont.x > g - 100) {
        forgaspont.x = -(kamerapont.x - (g - 100));
        kamerapont.x = g - 100;
    }
}

// The pick of the world pass: the pointer's ground cell.
void colony_show_evaluate_pick(clicktype* click) {
    // Ground under the pointer is usable for the placement, whose footprint shows there free or taken
    // (colony_show_place); only nothing picked, or a point off the terrain, is not.
    InvalidBuildingPosition = click->x == COLONY_SHOW_NOTHING || std::fabs(click->y) > 6000;
    // A miss becomes the point 0, 0, 0, so the conversions below never see the marker value.
    if (InvalidBuildingPosition) click->x = click->y = click->z = 0;
    // With gestures a placement keeps its site unless this is its first pick or the left button
    // drags it after an earlier release. The pointer's cell is held along with it.
    const bool held = ControlConfig.gesture_enabled && ColonyBuildMode && !BuildingCanBeMoved_First &&
                      !(BuildingCanBeMoved && Mouse_Bal);
    if (!held) {
        ColonyActBPosX = int32_t(click->y);
        ColonyActBPosY = int32_t(click->z);
        int gx = 0, gy = 0;
        Real2Grid(click->y, click->z, &gx, &gy);
        AktBGridX = gx;
        AktBGridY = gy;
        BuildingCanBeMoved_First = false;
    }
}

// Whether the container is a building model's own or one of its detail chain.
bool colony_show_is_model(const XVBStruct* node, const meshid& model) {
    const BoxType* slot = scene_slot(&model);
    // A building's container may be one of several detail levels linked by nextlevel; a mesh ends
    // the chain and has no further level to read.
    for (const XVBStruct* c = slot ? slot->mesh : nullptr; c; c = XvIsMesh(c) ? nullptr : c->nextlevel)
        if (c == node) return true;
    return false;
}

// The building under the pointer: the picked object, then its parents, against every slot's model.
int colony_show_picked_building(XVOStruct* picked) {
    if (!Epulet3d || !picked) return -1;
    const XVBStruct* node = reinterpret_cast<const XVBStruct*>(picked);
    // The pick returns a part of a model, so the search climbs towards the root until a building's
    // container matches. The limit of 64 ends the climb in any case.
    for (int depth = 0; node && depth < 64; ++depth) {
        for (int i = 1; i <= colony_show_slots(); ++i)
            if (Epuletek[AktPlanet][i].eTipus > 0 && colony_show_is_model(node, Epulet3d[i - 1].buildingMesh))
                return i - 1;
        // Meshes and containers keep their parent in different structures, so the kind is tested
        // before the pointer is read.
        node = XvIsMesh(node) ? reinterpret_cast<const XVOStruct*>(node)->parent : node->parent;
    }
    return -1;
}

void colony_show_side_panel() {
    // With the world's two containers hidden, this pass shows only the preview and the info
    // object.
    HideObj(&mainmeshid1);
    HideObj(&atlatszodolgokid);
    // The drawing is clipped to the panel, 156 x 132 pixels, and centred near its middle. Both are
    // put back below; left as they are, the world would be drawn into the panel.
    HatarX1 = 18;
    HatarY1 = 36;
    HatarX2 = 173;
    HatarY2 = 167;
    HatarXm = HatarX2 - HatarX1 + 1;
    HatarYm = HatarY2 - HatarY1 + 1;
    xcenter = 95;
    ycenter = 101;
    ColonyMasodikUpdate3d = 1;
    Update3D(nullptr, nullptr, 1);
    ColonyMasodikUpdate3d = 0;
    UnhideObj(&mainmeshid1);
    UnhideObj(&atlatszodolgokid);
    Colony_SetClipRect();
    // The widened clip rectangle is symmetrical, so this gives 320 at every window shape: (-106 +
    // 745 + 1) / 2. ycenter comes back to 240.
    xcenter = float(HatarX1 + HatarX2 + 1) / 2;
    ycenter = float(HatarY1 + HatarY2 + 1) / 2;
}

void colony_show_debug(const clicktype& click) {
    char line[160];
    const int map = colony_show_planet_ok() ? Bolygok[AktPlanet].pMap : 0;
    std::snprintf(line, sizeof line, "roads %d  terrain %d  cell %d %d  pick %.0f %.0f %.0f", int(hanyutdarab), map,
                  int(AktBGridX), int(AktBGridY), double(click.x), double(click.y), double(click.z));
    KiirStr(line, 180, 60, int(std::strlen(line)), 1, 0, 2);
}

} // namespace

bool Colony_SurfaceVisible() {
    WF* field = colony_show_field();
    if (!field) return false;
    const BolygoTipus& p = Bolygok[AktPlanet];
    // A surface is seen by its owner, by a player with satellites there and by one with units on
    // the field. The result is also kept in localvisible, which ShowBuildings reads.
    bool visible = (EN >= 1 && EN <= 18 && p.pMuholdakMennyi(EN) > 0) || p.pTulaj == EN
                       ? true
                       : EN >= 0 && EN <= 18 && field->present[EN] != 0;
    if (colony_show_network_battle_here()) visible = true;
    field->localvisible = visible;
    return visible;
}

void HandleKisInfoObject() {
    XVBStruct* m = GetSelectedMeshPointer();
    // Runs every frame, so an unchanged model and type must end here, before anything is built.
    if (m == KisInfoMeshPointer && AktEpuletTipus == LastEpuletTipus) return;
    if (KisInfoMeshPointer) RemoveFromScene(&KisInfoMeshId);
    KisInfoMeshPointer = m;
    if (m) {
        XVBStruct* shown = ColonyInfoMod != 0 ? ClonePointer(m) : m;
        // The planet's globe (nothing selected) at the size of the box's picture, as a unit's or a building's: at
        // the units' size the galaxy map's model stood over the box and its words.
        const float size = AktEpuletTipus != 0 && ColonyInfoMod == 2 ? colony_show_preview_scale(AktEpuletTipus) * 0.015f
                           : ColonyInfoMod == 0                      ? COLONY_SHOW_GLOBE_SIZE
                                                                     : 0.025f;
        AddToScene(shown, mainxvb5, size, &KisInfoMeshId);
        PropertiesOn(&KisInfoMeshId, 0x2000000);
        SetRelative(&KisInfoMeshId, false);
        RotateObj(&KisInfoMeshId, COLONY_SHOW_PI / 2, 0, 0);
        MoveObj(&KisInfoMeshId, -130, 657, -1100);
        PropertiesOn(&KisInfoMeshId, 0x8000000 | 0x4000000);
    }
    LastEpuletTipus = AktEpuletTipus;
}

void TankSystem() {
    WF* field = colony_show_field();
    if (!field) return;
    TankSelected = field->GetSelNum() > 0;
    // Empty unit slots give nullptr and are passed over. The field's own update comes after those
    // of all its units.
    for (int s = 0; s < field->hanytank; ++s)
        if (WF_Tank* t = field->Unit(s)) t->Update();
    field->Update();
}

void ShowColony() {
    // Only the colony's own scene is drawn here; before its set-up (or after another screen freed it) nothing is.
    if (!scene_slot(&mainmeshid1)) return;
    valtashatar = 5625;
    WF* field = colony_show_field();
    const bool visible = Colony_SurfaceVisible();
    HandleKisInfoObject();
    MelyikTankFolottVanACursor = field ? field->MouseOver() : -1;
    const int first = field ? field->GetSelected(0) : WF_NONE;
    const WF_Tank* firstunit = first != WF_NONE ? field->Unit(first) : nullptr;
    VanSelectedTank = firstunit && firstunit->side == EN;
    UpdateWater();
    // A network battle makes the surface visible to everyone, so a mere onlooker, neither owner
    // nor present with units, loses any selection.
    if (field && colony_show_network_battle_here() && Bolygok[AktPlanet].pTulaj != EN && EN >= 0 && EN <= 18 &&
        !field->present[EN]) {
        AktEpulet = 0;
        field->DeSelectAll(-1);
    }
    // During a battle the request stays pending, and the roads follow in the first frame after it.
    if (ujrakellcsinalniazutakat && colony_show_planet_ok() && !(Bolygok[AktPlanet].pHarcbanAll & 1)) {
        RecreateRoadSystem();
        ujrakellcsinalniazutakat = false;
    }
    // The request is taken only while shadows are on; otherwise it waits until they are switched
    // on.
    if (OptionsKellArnyek && lehetarnyek && ujrakellszamolniashadowmapet) {
        shadowmapleszamolt = false;
        ujrakellszamolniashadowmapet = false;
    }
    colony_show_buildings(visible);
    colony_show_roads(visible);
    TankSystem();

    // An add and a remove raised before the same frame cancel each other, and the scene stays as
    // it is.
    if (ColonyAddBuilding && ColonyRemoveBuilding) ColonyAddBuilding = ColonyRemoveBuilding = false;
    if (ColonyRemoveBuilding) {
        if (scene_slot(&tempepulet)) RemoveFromScene(&tempepulet);
        tempepulet = meshid();
        ColonyRemoveBuilding = false;
    }
    // A unit waiting to be placed shows its chassis in the side panel for this frame.
    const int32_t kept = AktEpuletTipus;
    bool placing = false;
    if (field && EN >= 0 && !field->CheckPlacing(EN)) {
        const int u = field->GetFirstUnPlacedTank(EN);
        if (const WF_Tank* t = u != -1 ? field->Unit(u) : nullptr) {
            // The coding that colony_show_unit_preview undoes: design 3 becomes -13.
            AktEpuletTipus = -int32_t(t->terv) - 10;
            placing = true;
        }
    }
    if (AktEpuletTipus != showntype) colony_show_preview();
    AktEpuletTipus = kept;
    // Hidden by flag only: the model stays loaded, so it is back at once when the planet is at
    // peace again.
    if (!colony_show_own_in_peace() && !placing)
        HideObj(&buildshown);
    else
        UnhideObj(&buildshown);
    PONTTYPE vertical{1, 0, 0, 0};
    RotateObj2(&Colony_gombmesh, &vertical, 0.0005f);
    if (ColonyAddBuilding && !ColonyRemoveBuilding) colony_show_add_placement_model();

    colony_show_mouse_camera();
    SetMovement();
    TransformRotation();
    // Keeps the point looked at inside the ground, which ends at 4096 on each side.
    ColonyXStart = std::clamp(ColonyXStart, -3800.0f, 3800.0f);
    ColonyYStart = std::clamp(ColonyYStart, -3800.0f, 3800.0f);
    // An earthquake shakes the point looked at; the shake is this player's view only.
    const bool shaking = Colony_foldrenges != 0 && Colony_foldrenges == AktPlanet;
    const float a = shaking ? float(presentation_random(31) - 15) : 0;
    const float b = shaking ? float(presentation_random(31) - 15) : 0;
    forgaspont = PONTTYPE{0, ColonyXStart + a, -ColonyYStart + b, 0};
    kamerapont = PONTTYPE{0, 0, 600 - ColonyZoom, 0};
    elforgatas = PONTTYPE{ColonyRotate, ColonyPitch, COLONY_SHOW_PI / 2, 0};
    xcenter = 320;
    ycenter = 240;
    // When a unit is followed this replaces the two points set just above. Otherwise
    // colony_show_orbit_camera sets the camera further down, still before anything is rendered.
    const bool following = colony_show_follow_camera(field);
    zbm = 25;
    fxn = fyn = fzn = 1;
    const PONTTYPE pick{float(Mouse_x), float(Mouse_y), 0, 0};
    // The pointer position that this frame's pick belongs to, kept because the mouse may move on
    // before the result is used.
    ColonyPickedX = Mouse_x;
    ColonyPickedY = Mouse_y;
    clicktype click{};
    // Preset to the marker value, by which colony_show_evaluate_pick recognises a pass that hit
    // nothing.
    click.x = click.y = click.z = COLONY_SHOW_NOTHING;
    SetEnvironment();
    // The preview and info containers stay out of the world pass, so they are neither drawn over
    // the ground nor picked.
    HideObj(&mainmeshid2);
    HideObj(&mainmeshid3);
    UpdateSnow();
    UpdateRain();
    UpdateHomokVihar();
    if (!following) colony_show_orbit_camera();
    SetBuildingTestValues();
    if (OptionsKellArnyek && lehetarnyek && !shadowmapleszamolt) {
        // The first frame of a visit renders once so that every world transform exists.
        if (colonyelsoframe) Update3D(nullptr, nullptr, 1);
        rendershadowmap();
        shadowmapleszamolt = true;
    }
    // Cleared with shadows off as well, because Frissit2_Colony waits for it before it turns the
    // preview.
    colonyelsoframe = false;

    Update3D(&pick, &click, 1);
    colony_show_evaluate_pick(&click);
    // The placement is made from this frame's pick, as the pointer cell is: a click builds on the footprint that the
    // grid draws under the pointer (made before the pick, it stood where the pointer had been a frame before).
    if (ColonyBuildMode) colony_show_place();
    WarfareKeretesKijeloles();
    UnhideObj(&mainmeshid2);
    UnhideObj(&mainmeshid3);
    // Counts from 0, with -1 for none, whereas AktEpulet counts slots from 1.
    selectedepulet = colony_show_picked_building(click.mesh);
    colony_show_side_panel();
    if (Colony_foldrenges != Colony_elozo_foldrenges) {
        // The start time is taken only when a quake begins from none; one that passes straight to
        // another planet keeps the earlier time.
        if (Colony_elozo_foldrenges == 0) Colony_foldrenges_ido = AktIdo;
        Colony_elozo_foldrenges = Colony_foldrenges;
    }
    if (!Mouse_Bal || Mouse_Felenged || Mouse_Jobb) KeretesKijeloles = false;
    if (DEBUGX) colony_show_debug(click);
}

void ShowBuildings() {
    if (!KellEpuletnevKiiras || !colony_show_field() || !colony_show_field()->localvisible) return;
    for (int i = 1; i <= HanyEpuletLefoglalva[AktPlanet] && Epuletek[AktPlanet]; ++i) {
        const EpuletTipus& e = Epuletek[AktPlanet][i];
        if (e.eTipus == 0 || e.eTipus > 55) continue;
        const int n = EpuletekLeiro[e.eTipus].Talalmany;
        char caption[64];
        // Numbers 82 to 144 have a second name for the mafia's buildings, at 1 to 63 of its table.
        // The ordinary name is printed with the size of its field as a limit, so it need not end
        // in a zero.
        if ((e.buildingState & eMaffia) && n >= 82 && n <= 144)
            std::snprintf(caption, sizeof caption, "%s", static_cast<const char*>(MaffiaNev[n - 81]));
        else
            std::snprintf(caption, sizeof caption, "%.*s", int(sizeof Talalmanyok[n].rNev), Talalmanyok[n].rNev);
        const BuildingTipus* b = BuildingOfType(e.eTipus);
        // The same half cell as in colony_show_place, so that the caption hangs over the middle of
        // the footprint.
        const float ox = b && b->sizeX % 2 ? 0.5f : 0, oy = b && b->sizeY % 2 ? -0.5f : 0;
        float x, y;
        Grid2Real(e.ex + ox, e.ey + oy, &x, &y);
        const PONTTYPE anchor{e.ez, x, y, 0};
        PONTTYPE camera, screen;
        RotatePoint(&anchor, &camera);
        // The view runs towards negative z: a point at 0 or above lies behind the camera and would
        // be projected to a false place.
        if (camera.z >= 0) continue;
        TransformPoint(&camera, &screen);
        const float d = camera.z;
        // Captions fade with distance: full at -2300, 50 at -2550 and none from -2800 on.
        const int brightness = d > -2300 ? 100 : d < -2800 ? 0 : int((1 + (2300 + d) / 500) * 100);
        if (brightness == 0) continue;
        KiirStrSzinSzorzo = brightness;
        KiirStr(caption, int(screen.x) - 4, int(screen.y), int(std::strlen(caption)), 2, 15, 2);
        // The multiplier is global; left as it is, later text would be dimmed too.
        KiirStrSzinSzorzo = 100;
    }
}

void DrawBuildingBases() {
    WF* field = colony_show_field();
    if (!field || !Epuletek[AktPlanet]) return;
    // Set once before the loop, as all bases share the field's texture.
    setactivetexture(field->buildingBaseTexture);
    for (int i = 1; i <= HanyEpuletLefoglalva[AktPlanet]; ++i) {
        const EpuletTipus& e = Epuletek[AktPlanet][i];
        const BuildingTipus* b = BuildingOfType(e.eTipus);
        // An empty slot, or a type without a description, has no size to draw.
        if (e.eTipus == 0 || !b) continue;
        DrawBuildingBase(int(e.ex), int(e.ey), b->sizeX, b->sizeY);
    }
}
