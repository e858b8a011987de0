// The colony view's lens flare, building markers and building effects; see the header.
#include "sources_base/colony/colony_effects.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/colony/colony_weather.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"
#include "sources_base/network/multi_link.h"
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
#include <cstdint>
#include <cstdio>
#include <numbers>

// Screen position of the sun. The pair -1, -1 means it is not in view, and DrawLensFlare draws
// nothing when x is -1.
float LensFlarePos[2] = {-1, -1};
// Current half-size of the flare in pixels. -1 means it was never drawn: the first DrawLensFlare
// then starts it at its maximum, and LensFlareFrissit2 leaves it alone until that has happened.
float lastsize = -1;
// Direction of the size change, 1 to grow and -1 to shrink. DrawLensFlare sets it from the marker
// pixel and LensFlareFrissit2 applies it.
float LensFlareMeretValtozas = 1;
// True while KisInfoMeshPointer is taken to hold the planet's model, so GetSelectedMeshPointer
// hands that back instead of loading again.
bool legutobbbolygovoltbetoltve = false;

namespace {

void colony_effects_reset() {
    LensFlarePos[0] = LensFlarePos[1] = -1;
    lastsize = -1;
    LensFlareMeretValtozas = 1;
    legutobbbolygovoltbetoltve = false;
}

QTV_AT_START(Legacy_RegisterReset(colony_effects_reset));

// The flare's eight textures are the shown battlefield's: slot 0 the flare, 1 to 7 the rings.
textureDescriptor_* colony_effects_lens_texture(int slot) {
    return AktPlanet >= 1 && AktPlanet <= 200 ? Warfare[AktPlanet - 1].lensFlareTextures[slot] : nullptr;
}

// Building slot + 1 of the shown planet with its model record, or null when the slot holds none.
EpuletTipus* colony_effects_building(int32_t slot) {
    // Slots count from 0 while the building records count from 1: slot 4 is Epuletek[AktPlanet][5]
    // and pairs with Epulet3d[4]. The slot must lie within both LastHanyEpuletLefoglalva and the
    // planet's own count.
    if (AktPlanet < 1 || AktPlanet > 200 || !Epuletek[AktPlanet] || !Epulet3d) return nullptr;
    if (slot < 0 || slot >= LastHanyEpuletLefoglalva || slot + 1 > HanyEpuletLefoglalva[AktPlanet]) return nullptr;
    EpuletTipus* b = &Epuletek[AktPlanet][slot + 1];
    return b->eTipus > 0 ? b : nullptr;
}

// The ground centre of a building: its footprint's centre cell, half a cell towards +x and -y when odd.
void colony_effects_centre(const EpuletTipus& b, float* gx, float* gz) {
    const BuildingTipus* type = BuildingOfType(b.eTipus);
    // A 3 by 2 building at cell 10, 20 is centred on 10.5, 20, and a 3 by 3 one on 10.5, 19.5. An
    // unknown type gets no offset.
    const float ox = type && type->sizeX % 2 ? 0.5f : 0, oy = type && type->sizeY % 2 ? -0.5f : 0;
    Grid2Real(b.ex + ox, b.ey + oy, gx, gz);
}

// The vertical line through a ground point against the marked models; false when it hits nothing.
bool colony_effects_hit(float gx, float gz, PONTTYPE* hit) {
    // Height is the first coordinate and smaller values are higher, so the line runs through the
    // whole height range over the point. Line and result pass through globals, and hit is written
    // even on a miss, so callers must look at the return value first.
    egyenes1 = PONTTYPE{-15000, gx, gz, 0};
    egyenes2 = PONTTYPE{15000, gx, gz, 0};
    vonalmetszes();
    *hit = egyenesmetszespont;
    return egyenesmetszes != 0;
}

// A marker's pulse and spin about the axis (1, 0, 0).
void colony_effects_spin(meshid* h, int32_t slot) {
    UnhideObj(h);
    // The scale swings between 0.8 and 1.2 of 1/4000. The slot number shifts the phase, so
    // neighbouring markers do not pulse in step.
    ScaleObjGenesis(h, (std::sin(float(ColonyCounter) / 20 + float(slot)) / 5 + 1) / 4000);
    RotateObj(h, 0, std::numbers::pi_v<float> / 2, 0);
    PONTTYPE axis{1, 0, 0, 0};
    RotateObj2(h, &axis, float(ColonyCounter) / 55 + float(slot));
}

// The effects are for eyes that may watch the surface: a network ground battle here, the owner, or units on it.
bool colony_effects_watched() {
    if (AktPlanet < 1 || AktPlanet > 200) return false;
    const bool network = __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ != 0;
    if (network && __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ == AktPlanet) return true;
    if (Bolygok[AktPlanet].pTulaj == EN) return true;
    // EN is range-checked before it indexes present, which is reached only when neither the battle
    // nor the ownership test has answered.
    return EN >= 0 && EN < 19 && Warfare[AktPlanet - 1].present[EN];
}

int colony_effects_draw(int n) { return presentation_random(n); }

} // namespace

// --- Lens flare --------------------------------------------------------------------------------------------------

void LensFlarePutPixelFunction() {
    // Puts one red pixel where the sun stands. It has to run before the scenery that may hide the
    // sun is drawn, and DrawLensFlare after it, because the flare learns whether the sun is
    // covered by reading that pixel back.
    if (!SEMMI) return;
    const PONTTYPE sun{-2000, -6000, -6000, 0};
    PONTTYPE c, s;
    RotatePoint(&sun, &c);
    // Cleared before the early returns, so a sun behind the camera or off the screen leaves the
    // position at "not in view". Points in front of the camera have a negative z.
    LensFlarePos[0] = LensFlarePos[1] = -1;
    if (!(c.z < 0)) return;
    TransformPoint(&c, &s);
    if (s.x >= 650 || s.y >= 490 || s.x < -10 || s.y < -10) return;
    LensFlarePos[0] = s.x;
    LensFlarePos[1] = s.y;
    PutPixel(int(s.x), int(s.y), 255, 0, 0);
}

void CalculateLensFlarePosAndDraw() {
    if (SEMMI) DrawLensFlare(LensFlarePos[0], LensFlarePos[1], 255, LENSFLARE_MAX);
}

void LensFlareFrissit2() {
    if (lastsize == -1) return;
    // The floor of 1 keeps a shrinking flare from ever reaching -1, which would make it count as
    // never drawn and jump back to full size.
    lastsize = std::max(1.0f, lastsize + LENSFLARE_STEP * LensFlareMeretValtozas);
}

void DrawLensFlare(float x, float y, int32_t alpha, float maximum) {
    const float dx = 320 - x, dy = 240 - y;
    // Stays 0 when the sun is off the screen, which fails the red test below and so makes the
    // flare shrink as if the sun were covered.
    uint32_t pixel = 0;
    if (x >= 0 && x < 640 && y >= 0 && y < 480) {
        LockSurface();
        pixel = GetPixel(int(x), int(y));
        UnlockSurface();
    }
    if (lastsize == -1) lastsize = maximum;
    // The marker red still there: the sun is not covered.
    const bool red = (pixel & 0xFF) >= 240 && (pixel >> 8 & 0xFF) < 15 && (pixel >> 16 & 0xFF) < 15;
    LensFlareMeretValtozas = red ? 1 : -1;
    lastsize = std::min(lastsize, maximum);
    const float S = lastsize;
    // Leaves only after the direction has been set, so a hidden flare keeps reacting and can grow
    // again once the marker is seen.
    if (S <= 1 || x == -1) return;
    // Replaces the alpha passed in: opacity follows size, so a flare at half of LENSFLARE_MAX is
    // drawn with alpha 127.
    alpha = int32_t(S / LENSFLARE_MAX * 255);
    // The squares lie along the line through the sun and the screen centre. With the sun at x 120,
    // dx is 200: factor 1.2 puts a ring at 560, on the far side, while -0.1 gives 300 and -1.3
    // gives 60, beyond the sun.
    const struct {
        int texture;
        float cx, cy; // the centre is 320 + cx dx, 240 + cy dy; the first square sits on the sun itself
        float half;
    } squares[8] = {{0, 0, 0, 1},        {1, 1.2f, 1.2f, 1},     {7, 0.9f, 1.0f, 0.5f},    {6, 0.6f, 0.8f, 0.25f},
                    {4, -0.1f, -0.1f, 0.125f}, {3, -0.3f, -0.3f, 0.125f}, {5, -0.6f, -0.7f, 1.0f / 16},
                    {2, -1.3f, -1.3f, 1.0f / 16}};
    for (int i = 0; i < 8; ++i) {
        const auto& q = squares[i];
        setactivetexture(colony_effects_lens_texture(q.texture));
        const float cx = i == 0 ? x : 320 + q.cx * dx, cy = i == 0 ? y : 240 + q.cy * dy;
        DrawLensNegyzet(cx, cy, alpha, S * q.half);
    }
}

void DrawLensNegyzet(float x, float y, int32_t alpha, float e) {
    // Alpha goes in the top byte over white: 127 gives 0x7fffffff.
    const uint32_t colour = uint32_t(alpha) * 0x1000000u + 0xffffffu;
    // Two triangles sharing the diagonal from top left to bottom right. They wind in opposite
    // directions, so back-face culling would drop one of them.
    const float corners[6][4] = {{x - e, y - e, 0, 0}, {x + e, y - e, 1, 0}, {x + e, y + e, 1, 1},
                                 {x - e, y - e, 0, 0}, {x - e, y + e, 0, 1}, {x + e, y + e, 1, 1}};
    _D3DTLVERTEX v[6] = {};
    for (int i = 0; i < 6; ++i) {
        v[i].x = corners[i][0];
        v[i].y = corners[i][1];
        // A depth close to 0 puts the square at the very front. The same rhw at every corner keeps
        // the texture free of perspective distortion.
        v[i].z = 1.0f / 65536;
        v[i].rhw = 0.5f;
        v[i].diffuse = colour;
        v[i].tu1 = corners[i][2];
        v[i].tv1 = corners[i][3];
    }
    polygons(v, 2, 1);
}

// --- Building markers and effects --------------------------------------------------------------------------------

void GetBuildingTop(int32_t slot, float* top, float* gx, float* gz) {
    // With an empty slot the outputs stay untouched, so callers must set them beforehand, as
    // PlaceVillam does.
    const EpuletTipus* b = colony_effects_building(slot);
    if (!b || !top || !gx || !gz) return;
    float cx = 0, cz = 0;
    colony_effects_centre(*b, &cx, &cz);
    meshid* model = &Epulet3d[slot].buildingMesh;
    // Marks only this building for the line tests. The flag must come off again below, or later
    // tests for other buildings would hit this one too.
    PropertiesOn(model, 0x100000);
    PONTTYPE hit;
    // Without a hit the marker stands over the centre at the ground's zero.
    *top = 0;
    *gx = cx;
    *gz = cz;
    if (colony_effects_hit(cx, cz, &hit)) {
        *top = hit.x;
        *gx = hit.y;
        *gz = hit.z;
    }
    // Four more lines around the centre catch parts higher than its middle. Only the height can
    // change: a centre hit at -40 and a side hit at -90 give a top of -90, still over the centre
    // point.
    const float moves[4][2] = {{-10, -10}, {10, 10}, {-20, 20}, {20, -20}};
    for (const auto& m : moves)
        if (colony_effects_hit(cx + m[0], cz + m[1], &hit)) *top = std::min(*top, hit.x);
    PropertiesOff(model, 0x100000);
    if (b->eTipus == 6 || b->eTipus == 10) *top -= 100;
    if (b->eTipus >= 28 && b->eTipus <= 31) *top -= 60;
}

void PlaceVillam(int32_t slot) {
    if (!colony_effects_building(slot)) return;
    float t = 0, gx = 0, gz = 0;
    GetBuildingTop(slot, &t, &gx, &gz);
    Epulet3dTipus& record = Epulet3d[slot];
    // The order matters: the first two markers are turned a quarter circle below, the third is
    // not.
    meshid* markers[3] = {&record.markerVillam, &record.markerEmber, &record.markerKereszt};
    const char* names[3] = {"villam.xvb", "ember.xvb", "kereszt.xvb"};
    for (int k = 0; k < 3; ++k) {
        AddToScene(LoadBox(names[k], true), atlatszodolgok, 0.025f, markers[k]);
        PropertiesOff(markers[k], 0x8 | 0x1);
        // Subtracting 30 lifts the marker above the roof, since smaller values are higher.
        MoveObj(markers[k], t - 30, gx, gz);
        if (k < 2) RotateObj(markers[k], 0, std::numbers::pi_v<float> / 2, 0);
    }
}

void UpdateVillam(int32_t slot) {
    const EpuletTipus* b = colony_effects_building(slot);
    if (!b) return;
    Epulet3dTipus& record = Epulet3d[slot];
    const uint8_t s = b->buildingState;
    const bool own = Bolygok[AktPlanet].pTulaj == EN, finished = b->eEpIdo == 0, off = s & eKikapcsolva;
    // Missing energy outranks missing workers: a building with both flags shows only markerVillam.
    // An unfinished, switched-off or foreign building shows neither of the two.
    const bool ember = !(s & (eAktiv | eNincsAram | eTooDamaged)) && finished && !off && (s & eNincsEmber) && own;
    const bool villam = (s & eNincsAram) && finished && !off && own;
    for (const auto& [h, shown] : {std::pair{&record.markerEmber, ember}, std::pair{&record.markerVillam, villam}}) {
        if (shown)
            colony_effects_spin(h, slot);
        else
            HideObj(h);
    }
    if (off && own) {
        UnhideObj(&record.markerKereszt);
        // Smaller than the other markers, between 0.4 and 0.6 of 1/4000, and spun about a
        // different axis, so it does not go through colony_effects_spin.
        ScaleObjGenesis(&record.markerKereszt, (std::sin(float(ColonyCounter) / 20 + float(slot)) / 10 + 0.5f) / 4000);
        RotateObj(&record.markerKereszt, float(ColonyCounter) / 55 + float(slot), 0, 0);
    } else {
        HideObj(&record.markerKereszt);
    }
}

void AddBuildingSpecEffect(EpuletTipus* b, int32_t slot) {
    if (!b || !OptionsKellSpecFX || !colony_effects_watched()) return;
    float gx = 0, gz = 0;
    colony_effects_centre(*b, &gx, &gz);
    const float v = b->ez;
    WF& field = Warfare[AktPlanet - 1];
    // The slot number travels as an opaque tag that ties the particles to their building. It is
    // not an address and must not be dereferenced.
    void* parent = reinterpret_cast<void*>(intptr_t(slot));
    if (b->eTipus == 52) {
        for (int i = 0; i < 32; ++i) {
            // One draw after the other: the order of a call's arguments is not fixed.
            const float up = -(float(colony_effects_draw(10)) / 10 + 0.5f) * 5;
            const float vx = float(colony_effects_draw(20)) / 10 - 1;
            const float vz = float(colony_effects_draw(20)) / 10 - 1;
            const int red = 255 - colony_effects_draw(100);
            const int green = 163 - colony_effects_draw(130);
            const int blue = colony_effects_draw(50);
            // The halving is done in integers, so a draw of 7 gives (3 + 5) * 2 = 16 and sizes are
            // always even.
            const float size = float((colony_effects_draw(10) / 2 + 5) * 2);
            field.scene->smoke.AddParentedParticle(v - 100, gx, gz, up, vx, vz, red, green, blue, 0, size, 11, parent);
        }
    } else if (b->eTipus == 53) {
        const float glow = float(colony_effects_draw(20) + 10);
        field.scene->buildingfx.AddParentedParticle(v - 30, gx, gz, 0, 0, 0, 255, 255, 255, 0, glow, 12, parent);
        for (int i = 0; i < 16; ++i) {
            const float size = float(colony_effects_draw(2) + 5);
            field.scene->smoke.AddParentedParticle(v - 30, gx, gz, 0, 0, 0, 18, 99, 139, 64, size, 13, parent);
        }
    }
}

void RefreshAllEpuletParticle() {
    // Clears only the smoke, for all buildings at once; the buildingfx particles stay.
    if (AktPlanet >= 1 && AktPlanet <= 200) Warfare[AktPlanet - 1].scene->smoke.ZapAll();
}

void SetBuildingTestValues() {
    for (int32_t slot = 0; slot < LastHanyEpuletLefoglalva; ++slot) {
        if (!colony_effects_building(slot)) continue;
        if (ColonyBuildMode)
            PropertiesOff(&Epulet3d[slot].buildingMesh, 0x80);
        else
            PropertiesOn(&Epulet3d[slot].buildingMesh, 0x80);
    }
}

// --- Small info panel ----------------------------------------------------------------------------------------------

XVBStruct* GetSelectedMeshPointer() {
    // Looks the handle up in the scene and yields null when it has no slot there.
    const auto held = [](meshid h) -> XVBStruct* {
        const BoxType* slot = scene_slot(&h);
        return slot ? slot->mesh : nullptr;
    };
    switch (ColonyInfoMod) {
    case 0: {
        // While the flag is set the planet is not looked at again, so the flag must be cleared
        // before another planet's model can be loaded.
        if (legutobbbolygovoltbetoltve) return KisInfoMeshPointer;
        const int felszin = AktPlanet >= 1 && AktPlanet <= 200 ? int(Bolygok[AktPlanet].pFelszin) : 1;
        char name[32];
        // Wraps the surface number into 0 to 7 even when it is below 1: 1 gives b00.xvb, 8 gives
        // b70.xvb, 9 gives b00.xvb again and 0 gives b70.xvb.
        std::snprintf(name, sizeof name, "b%d0.xvb", ((felszin - 1) % 8 + 8) % 8);
        std::snprintf(VectorDir, sizeof VectorDir, "vector/starmap/");
        std::snprintf(TextureDir, sizeof TextureDir, "textures/starmap/");
        XVBStruct* model = LoadBox(name, false);
        // The load directories are global, so they must go back to the colony's before returning,
        // or the next colony model would be sought among the star map's.
        std::snprintf(VectorDir, sizeof VectorDir, "vector/colony/");
        std::snprintf(TextureDir, sizeof TextureDir, "textures/colony/");
        legutobbbolygovoltbetoltve = true;
        return model;
    }
    case 1: {
        // Leaving the planet view drops the cached state, so coming back to mode 0 loads the
        // planet model again.
        legutobbbolygovoltbetoltve = false;
        if (AktPlanet < 1 || AktPlanet > 200) return nullptr;
        const WF& field = Warfare[AktPlanet - 1];
        const WF_Tank* unit = field.Unit(field.GetSelected(0));
        if (!unit) return nullptr;
        return held(unit->tankflags & TF_TURRET ? unit->turretmodel : unit->chassismodel);
    }
    case 2:
        legutobbbolygovoltbetoltve = false;
        return held(buildshown);
    default:
        return nullptr;
    }
}
