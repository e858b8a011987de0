// The colony view's effects: the lens flare's sun point, its growth and shrinking and its eight squares; the status
// markers above the buildings by their state; the particle effects of building types 52 and 53; the buildings'
// picking during placement; and the model of the small info panel.
#include "sources_base/colony/colony_effects.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/colony/colony_weather.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/asset_folder.h"
#include "tests/support/colony_scene_models.h"
#include "tests/support/colony_world.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using testsupport::TlvDraw;
using testsupport::xvb_desc;
using testsupport::xvb_entry;
using testsupport::xvo_desc;
using testsupport::xvo_entry;

class ColonyEffects : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override {
        delete[] Epulet3d;
        Epulet3d = nullptr;
        Legacy_ResetAll();
    }

    static std::vector<TlvDraw> draws_of(void (*fn)()) { return testsupport::tlv_draws(testsupport::drawn(fn)); }

    // The half size of each drawn square (the lens squares are drawn two triangles at a time).
    static std::vector<float> halves(const std::vector<TlvDraw>& draws) {
        std::vector<float> out;
        for (const TlvDraw& d : draws)
            if (d.vertices.size() == 6) out.push_back((d.vertices[1].x - d.vertices[0].x) / 2);
        return out;
    }

    // A scene of the world container and the translucent container, the marker models and a flat-topped house
    // model "haz" (its roof a square at its model's lowest x, the vertical), planet 5 owned by the player.
    void scene() {
        xvo_desc roof;
        roof.vertices = {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {1, 0, 0}};
        roof.faces = {{0, 1, 2}, {0, 2, 3}, {2, 1, 0}, {3, 2, 0}};
        xvb_desc one;
        one.children = {{"a"}};
        for (const char* name : {"haz", "villam", "ember", "kereszt"})
            testsupport::write_vector_archive(
                folder, "colony/", name,
                {{std::string(name) + ".xvb", xvb_entry(one)}, {std::string(name) + "-a.xvo", xvo_entry(roof)}});
        std::snprintf(VectorDir, sizeof VectorDir, "vector/colony/");
        std::snprintf(TextureDir, sizeof TextureDir, "textures/colony/");
        CreateMainXVB();
        mainxvb1 = CreateXVB();
        AddToScene(mainxvb1, mainxvb, 1, &mainmeshid1);
        PropertiesOn(&mainmeshid1, 0x10000); // never culled, as in the colony scene
        atlatszodolgok = CreateXVB();
        AddToScene(atlatszodolgok, mainxvb1, 1, &atlatszodolgokid);
        HanyBolygo = HanyBolygo2 = 5;
        AktPlanet = 5;
        EN = 1;
        Bolygok[5].pTulaj = 1;
    }

    // A finished building of the type in a new slot with its house model standing at `lift` above its centre;
    // answers the slot - 1.
    int house(int type, float lift = 0) {
        const int slot = testsupport::building(5, type);
        auto* grown = new Epulet3dTipus[HanyEpuletLefoglalva[5]]();
        for (int s = 0; s < LastHanyEpuletLefoglalva; ++s) grown[s] = Epulet3d[s];
        delete[] Epulet3d;
        Epulet3d = grown;
        LastHanyEpuletLefoglalva = HanyEpuletLefoglalva[5];
        meshid* h = &Epulet3d[slot - 1].buildingMesh;
        AddToScene(LoadBox("haz.xvb", false), mainxvb1, 0.1f, h);
        float gx = 0, gz = 0;
        centre(Epuletek[5][slot], &gx, &gz);
        MoveObj(h, lift, gx, gz);
        return slot - 1;
    }

    static void centre(const EpuletTipus& b, float* gx, float* gz) {
        const BuildingTipus* t = BuildingOfType(b.eTipus);
        Grid2Real(b.ex + (t->sizeX % 2 ? 0.5f : 0), b.ey - (t->sizeY % 2 ? 0.5f : 0), gx, gz);
    }

    static bool shown(meshid h) {
        const BoxType* slot = scene_slot(&h);
        return slot && !slot->hidden;
    }

    testsupport::asset_folder_t folder;
};

// ---- Lens flare --------------------------------------------------------------------------------------------------

// The sun point goes through the camera to the screen and is marked with a red pixel; behind the eye or more than
// 10 pixels off the screen it is hidden. With weather nothing is done.
TEST_F(ColonyEffects, TheSunPointIsProjectedAndMarkedOnlyWhenVisible) {
    testsupport::standard_view();
    for (int i = 0; i < 3; ++i) cmatrix[i][i] = 1;
    fov = 600;
    forg = PONTTYPE{0, 0, 0, 0};
    SEMMI = true;
    // The sun at (-2000, -6000, -6000) seen from 6000 in front of it, then moved aside and behind the eye.
    struct {
        PONTTYPE cam;
        float x, y;
        bool marked;
    } const cases[] = {
        {{-2000, -6000, 0, 0}, 320, 240, true},
        {{-2000 - 3300, -6000, 0, 0}, 650, -1, false}, // x 650: hidden
        {{-2000 - 3200, -6000, 0, 0}, 640, 240, true}, // x 640: still marked
        {{-2000, -6000, -7000, 0}, -1, -1, false},     // behind the eye
    };
    for (const auto& c : cases) {
        cam = c.cam;
        const auto draws = draws_of(LensFlarePutPixelFunction);
        if (c.marked) {
            EXPECT_NEAR(LensFlarePos[0], c.x, 1e-2);
            EXPECT_NEAR(LensFlarePos[1], c.y, 1e-2);
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0].vertices[0].diffuse & 0xFFFFFF, 0x0000FFu) << "red";
        } else {
            EXPECT_EQ(LensFlarePos[0], -1);
            EXPECT_EQ(LensFlarePos[1], -1);
            EXPECT_TRUE(draws.empty());
        }
    }
    SEMMI = false;
    cam = cases[0].cam;
    LensFlarePos[0] = LensFlarePos[1] = 7;
    EXPECT_TRUE(draws_of(LensFlarePutPixelFunction).empty());
    EXPECT_EQ(LensFlarePos[0], 7);
}

// On screen the sun pixel reads as the marker red: the flare grows by 40 per step up to 160. Off the screen
// (x = 645) the read gives 0: it starts at 160 and shrinks by 40 per step until it is no longer drawn.
TEST_F(ColonyEffects, TheFlareGrowsBy40To160OnScreenAndShrinksOffScreen) {
    SEMMI = true;
    LensFlarePos[0] = 100;
    LensFlarePos[1] = 140;
    lastsize = 1; // shrunk away before
    std::vector<float> sizes;
    for (int step = 0; step < 6; ++step) {
        const std::vector<float> h = halves(draws_of(CalculateLensFlarePosAndDraw));
        sizes.push_back(h.empty() ? 0 : h[0]);
        LensFlareFrissit2();
    }
    EXPECT_EQ(sizes, (std::vector<float>{0, 41, 81, 121, 160, 160}));

    lastsize = -1;
    LensFlarePos[0] = 645;
    sizes.clear();
    for (int step = 0; step < 6; ++step) {
        const std::vector<float> h = halves(draws_of(CalculateLensFlarePosAndDraw));
        sizes.push_back(h.empty() ? 0 : h[0]);
        LensFlareFrissit2();
    }
    EXPECT_EQ(sizes, (std::vector<float>{160, 120, 80, 40, 0, 0}));
    EXPECT_EQ(lastsize, 1);

    // Before the first draw the step changes nothing; a hidden sun and a weathered sky draw nothing.
    lastsize = -1;
    LensFlareFrissit2();
    EXPECT_EQ(lastsize, -1);
    LensFlarePos[0] = LensFlarePos[1] = -1;
    EXPECT_TRUE(draws_of(CalculateLensFlarePosAndDraw).empty());
    LensFlarePos[0] = LensFlarePos[1] = 100;
    SEMMI = false;
    EXPECT_TRUE(draws_of(CalculateLensFlarePosAndDraw).empty());
}

// Eight additive squares along the line from the sun through the screen centre, opacity by the size.
TEST_F(ColonyEffects, TheFlareIsEightSquaresAlongTheLineThroughTheCentre) {
    lastsize = 120;
    const float x = 100, y = 140, dx = 220, dy = 100;
    const auto draws =
        testsupport::tlv_draws(testsupport::drawn([&] { DrawLensFlare(x, y, 255, LENSFLARE_MAX); }));
    ASSERT_EQ(draws.size(), 8u);
    const struct {
        float cx, cy, half;
    } expected[8] = {{x, y, 120},
                     {320 + 1.2f * dx, 240 + 1.2f * dy, 120},
                     {320 + 0.9f * dx, 240 + 1.0f * dy, 60},
                     {320 + 0.6f * dx, 240 + 0.8f * dy, 30},
                     {320 - 0.1f * dx, 240 - 0.1f * dy, 15},
                     {320 - 0.3f * dx, 240 - 0.3f * dy, 15},
                     {320 - 0.6f * dx, 240 - 0.7f * dy, 7.5f},
                     {320 - 1.3f * dx, 240 - 1.3f * dy, 7.5f}};
    // White at the opacity S / 160 x 255; the additive draw scales the colour by it.
    const int alpha = int(120.0f / 160 * 255);
    for (int i = 0; i < 8; ++i) {
        const TlvDraw& d = draws[size_t(i)];
        ASSERT_EQ(d.vertices.size(), 6u) << i;
        const _D3DTLVERTEX &a = d.vertices[0], &c = d.vertices[2];
        EXPECT_NEAR((a.x + c.x) / 2, expected[i].cx, 1e-3) << i;
        EXPECT_NEAR((a.y + c.y) / 2, expected[i].cy, 1e-3) << i;
        EXPECT_NEAR((c.x - a.x) / 2, expected[i].half, 1e-3) << i;
        EXPECT_NEAR(int(a.diffuse & 0xFF), alpha, 1) << i;
        EXPECT_EQ(a.diffuse & 0xFF, a.diffuse >> 16 & 0xFF) << i;
        EXPECT_EQ(a.rhw, 0.5f);
        EXPECT_EQ(a.z, 1.0f / 65536);
        EXPECT_EQ(c.tu1, 1);
        EXPECT_EQ(c.tv1, 1);
        EXPECT_EQ(d.vertices[4].tu1, 0);
        EXPECT_EQ(d.vertices[4].tv1, 1);
    }
}

// ---- Building markers ----------------------------------------------------------------------------------------------

// The top is the highest hit of vertical lines through the footprint's centre (half a cell off for an odd size),
// lowered by 100 for types 6 and 10 and by 60 for the guns 28 to 31; the markers hang 30 above it.
TEST_F(ColonyEffects, TheMarkersHangAboveTheBuildingsTop) {
    scene();
    const int plain = house(2), odd = house(4, -50), tall = house(6), gun = house(28);
    float top[4], gx[4], gz[4];
    const int slots[4] = {plain, odd, tall, gun};
    for (int i = 0; i < 4; ++i) GetBuildingTop(slots[i], &top[i], &gx[i], &gz[i]);
    EXPECT_LT(top[0], 0);
    EXPECT_NEAR(top[1], top[0] - 50, 1e-2);
    EXPECT_NEAR(top[2], top[0] - 100, 1e-2);
    EXPECT_NEAR(top[3], top[0] - 60, 1e-2);
    for (int i = 0; i < 4; ++i) {
        float cx = 0, cz = 0;
        centre(Epuletek[5][slots[i] + 1], &cx, &cz);
        EXPECT_NEAR(gx[i], cx, 1e-2) << i;
        EXPECT_NEAR(gz[i], cz, 1e-2) << i;
    }
    float ox = 0, oz = 0;
    Grid2Real(Epuletek[5][odd + 1].ex + 0.5f, Epuletek[5][odd + 1].ey - 0.5f, &ox, &oz);
    EXPECT_NEAR(gx[1], ox, 1e-2);
    EXPECT_NEAR(gz[1], oz, 1e-2);

    PlaceVillam(odd);
    const Epulet3dTipus& r = Epulet3d[odd];
    for (const meshid* h : {&r.markerVillam, &r.markerEmber, &r.markerKereszt}) {
        EXPECT_EQ(static_cast<XVBStruct*>(h->xvbp), atlatszodolgok);
        PONTTYPE at;
        GetObjPos(const_cast<meshid*>(h), &at);
        EXPECT_NEAR(at.x * 1024, top[1] - 30, 0.05f);
        EXPECT_NEAR(at.y * 1024, gx[1], 0.05f);
        EXPECT_FALSE(PropertiesGet(const_cast<meshid*>(h)) & 0x9);
    }
    // The line test mark is cleared again.
    EXPECT_FALSE(PropertiesGet(&Epulet3d[odd].buildingMesh) & 0x100000);
}

// Which markers show, by the building's state and the planet's owner.
TEST_F(ColonyEffects, TheMarkersShowTheBuildingsStateToItsOwnerOnly) {
    scene();
    const int slot = house(2);
    PlaceVillam(slot);
    EpuletTipus& b = Epuletek[5][slot + 1];
    struct {
        uint8_t state;
        uint16_t building;
        int owner;
        bool villam, ember, kereszt;
    } const rows[] = {
        {eNincsAram, 0, 1, true, false, false},
        {eNincsAram | eKikapcsolva, 0, 1, false, false, true}, // out of power and switched off: the cross only
        {eNincsEmber, 0, 1, false, true, false},
        {eNincsEmber | eAktiv, 0, 1, false, false, false},
        {eNincsEmber | eTooDamaged, 0, 1, false, false, false},
        {eNincsAram, 5, 1, false, false, false}, // under construction
        {eNincsEmber, 5, 1, false, false, false},
        {eNincsAram | eKikapcsolva, 0, 2, false, false, false}, // another empire's planet
        {eNincsEmber, 0, 2, false, false, false},
        {eAktiv, 0, 1, false, false, false},
    };
    const Epulet3dTipus& r = Epulet3d[slot];
    for (const auto& row : rows) {
        b.buildingState = row.state;
        b.eEpIdo = row.building;
        Bolygok[5].pTulaj = uint8_t(row.owner);
        ColonyCounter += 7;
        UpdateVillam(slot);
        EXPECT_EQ(shown(r.markerVillam), row.villam) << int(row.state) << " " << row.building << " " << row.owner;
        EXPECT_EQ(shown(r.markerEmber), row.ember) << int(row.state) << " " << row.building << " " << row.owner;
        EXPECT_EQ(shown(r.markerKereszt), row.kereszt) << int(row.state) << " " << row.building << " " << row.owner;
    }
    // A shown marker pulses with the counter.
    b.buildingState = eNincsAram;
    b.eEpIdo = 0;
    Bolygok[5].pTulaj = 1;
    float a1 = 0, a2 = 0, unused = 0;
    ColonyCounter = 0;
    UpdateVillam(slot);
    GetObjScale(const_cast<meshid*>(&r.markerVillam), &a1, &unused, &unused);
    ColonyCounter = 31;
    UpdateVillam(slot);
    GetObjScale(const_cast<meshid*>(&r.markerVillam), &a2, &unused, &unused);
    EXPECT_NE(a1, a2);
}

// ---- Building effects ----------------------------------------------------------------------------------------------

// Type 52 sends 32 sparks up from 100 above its ground point; type 53 a white glow and 16 blue particles 30 above;
// each tagged with the slot. Nothing with the option off, on a surface nobody of ours may watch, or for other types.
TEST_F(ColonyEffects, BuildingTypes52And53GetTheirParticlesWhenWatched) {
    HanyBolygo = HanyBolygo2 = 5;
    AktPlanet = 5;
    EN = 1;
    Bolygok[5].pTulaj = 1;
    OptionsKellSpecFX = true;
    presentation_random_seed(3);
    const int s52 = testsupport::building(5, 52), s53 = testsupport::building(5, 53), s7 = testsupport::building(5, 7);
    WF& field = Warfare[4];
    EpuletTipus& b52 = Epuletek[5][s52];
    b52.ez = 40;
    AddBuildingSpecEffect(&b52, s52);
    ASSERT_EQ(field.scene->smoke.count, 32);
    float gx = 0, gz = 0;
    centre(b52, &gx, &gz);
    for (int i = 0; i < 32; ++i) {
        const struct Particle& p = *field.scene->smoke.particles[i];
        EXPECT_EQ(p.kind, 11);
        EXPECT_EQ(p.parent, reinterpret_cast<void*>(intptr_t(s52)));
        EXPECT_FLOAT_EQ(p.pos.x, -60);
        EXPECT_FLOAT_EQ(p.pos.y, gx);
        EXPECT_FLOAT_EQ(p.pos.z, gz);
        EXPECT_TRUE(p.vel.x <= -2.5f && p.vel.x >= -7) << p.vel.x;
        EXPECT_TRUE(p.vel.y >= -1 && p.vel.y <= 0.9f);
        EXPECT_TRUE(p.red > 155 && p.green > 33 && p.green <= 163 && p.blue < 50);
        EXPECT_TRUE(p.size >= 10 && p.size <= 18 && int(p.size) % 2 == 0) << p.size;
        EXPECT_EQ(p.fade, 0);
    }
    EXPECT_EQ(field.scene->buildingfx.count, 0);

    EpuletTipus& b53 = Epuletek[5][s53];
    b53.ez = 10;
    AddBuildingSpecEffect(&b53, s53);
    ASSERT_EQ(field.scene->buildingfx.count, 1);
    const struct Particle& glow = *field.scene->buildingfx.particles[0];
    EXPECT_EQ(glow.kind, 12);
    EXPECT_FLOAT_EQ(glow.pos.x, -20);
    EXPECT_TRUE(glow.size >= 10 && glow.size < 30);
    EXPECT_EQ(glow.red + glow.green + glow.blue, 765);
    ASSERT_EQ(field.scene->smoke.count, 48);
    for (int i = 32; i < 48; ++i) {
        const struct Particle& p = *field.scene->smoke.particles[i];
        EXPECT_EQ(p.kind, 13);
        EXPECT_EQ(p.red * 1000000 + p.green * 1000 + p.blue, 18099139);
        EXPECT_EQ(p.fade, 64);
        EXPECT_TRUE(p.size == 5 || p.size == 6);
        EXPECT_EQ(p.vel.x + p.vel.y + p.vel.z, 0);
    }

    // The developer key's refresh empties the sparks, not the glow.
    RefreshAllEpuletParticle();
    EXPECT_EQ(field.scene->smoke.count, 0);
    EXPECT_EQ(field.scene->buildingfx.count, 1);

    AddBuildingSpecEffect(&Epuletek[5][s7], s7);
    EXPECT_EQ(field.scene->smoke.count + field.scene->buildingfx.count, 1) << "other types have none";
    OptionsKellSpecFX = false;
    AddBuildingSpecEffect(&b52, s52);
    EXPECT_EQ(field.scene->smoke.count, 0);
    OptionsKellSpecFX = true;
    Bolygok[5].pTulaj = 2; // another's planet, no units of ours on it
    AddBuildingSpecEffect(&b52, s52);
    EXPECT_EQ(field.scene->smoke.count, 0);
    field.present[1] = 1; // our units are there
    AddBuildingSpecEffect(&b52, s52);
    EXPECT_EQ(field.scene->smoke.count, 32);
}

// In build mode no building can be picked; leaving build mode makes them pickable in the next frame.
TEST_F(ColonyEffects, BuildingsCannotBePickedWhilePlacing) {
    scene();
    const int a = house(2), b = house(3);
    for (const bool building : {true, false, true}) {
        ColonyBuildMode = building;
        SetBuildingTestValues();
        for (const int s : {a, b})
            EXPECT_EQ(bool(PropertiesGet(&Epulet3d[s].buildingMesh) & 0x80), !building) << s << building;
    }
}

// ---- Small info panel ----------------------------------------------------------------------------------------------

// The panel shows the planet's model (loaded once from the galaxy map's folders), the selected unit's chassis or a
// turret's gun, or the building preview; a handle whose object is gone gives none.
TEST_F(ColonyEffects, TheInfoPanelModelFollowsTheInfoMode) {
    scene();
    xvo_desc globe;
    globe.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    globe.faces = {{0, 1, 2}};
    testsupport::write_vector_archive(folder, "starmap/", "b20", {{"b20.xvb", xvb_entry([] {
                                                                        xvb_desc d;
                                                                        d.children = {{"a"}};
                                                                        return d;
                                                                    }())},
                                                                   {"b20-a.xvo", xvo_entry(globe)}});
    Bolygok[5].pFelszin = 3;
    ColonyInfoMod = 0;
    XVBStruct* planet = GetSelectedMeshPointer();
    ASSERT_NE(planet, nullptr);
    EXPECT_STREQ(VectorDir, "vector/colony/");
    EXPECT_STREQ(TextureDir, "textures/colony/");
    EXPECT_TRUE(legutobbbolygovoltbetoltve);
    KisInfoMeshPointer = planet;
    EXPECT_EQ(GetSelectedMeshPointer(), planet) << "loaded once";

    ColonyInfoMod = 2;
    EXPECT_EQ(GetSelectedMeshPointer(), nullptr);
    EXPECT_FALSE(legutobbbolygovoltbetoltve);
    XVBStruct* preview = LoadBox("haz.xvb", false);
    AddToScene(preview, mainxvb1, 1, &buildshown);
    EXPECT_EQ(GetSelectedMeshPointer(), preview);
    RemoveFromScene(&buildshown);
    EXPECT_EQ(GetSelectedMeshPointer(), nullptr);

    ColonyInfoMod = 1;
    EXPECT_EQ(GetSelectedMeshPointer(), nullptr) << "nothing selected";
    WF& field = Warfare[4];
    const int s = field.NewUnitSlot();
    WF_Tank* unit = field.Unit(s);
    ASSERT_NE(unit, nullptr);
    XVBStruct* chassis = LoadBox("villam.xvb", false);
    XVBStruct* gun = LoadBox("ember.xvb", false);
    AddToScene(chassis, mainxvb1, 1, &unit->chassismodel);
    AddToScene(gun, mainxvb1, 1, &unit->turretmodel);
    unit->tankflags |= TF_SELECTED;
    EXPECT_EQ(GetSelectedMeshPointer(), chassis);
    unit->tankflags |= TF_TURRET;
    EXPECT_EQ(GetSelectedMeshPointer(), gun);
}

} // namespace
