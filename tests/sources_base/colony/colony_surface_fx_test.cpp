/*
 * Drives the colony's surface effects tick by tick and checks when they appear, change and finish:
 * lights, tracers, ruins, ground decals, chimney smoke and geysers. An element's Refresh advances
 * it one tick and answers true once it is done; Draw or Update then puts its state on screen or
 * into the scene. The effects share global lists such as RomTarolo, Villamok, Vonalak and
 * Gejzirek, plus the smoke of Warfare[0], so the fixture resets the world around each test. Tests
 * that need a scene call shown_planet() first, then found a building, then call
 * building_objects().
 */
#include "sources_base/colony/colony_surface_fx.h"

#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/colony_fx_scene.h"
#include "tests/support/colony_world.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class ColonySurfaceFx : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        // A fixed seed makes the presentation draws repeat from run to run, so the ranges checked
        // below cannot fail at random.
        presentation_random_seed(7);
        testsupport::colony_model(folder, "torm_e");
    }
    void TearDown() override {
        // The array is allocated by building_objects(), so it is freed here, and the pointer and
        // count are zeroed before the world reset can look at them.
        delete[] Epulet3d;
        Epulet3d = nullptr;
        LastHanyEpuletLefoglalva = 0;
        qtv_bridge_reset();
        Legacy_ResetAll();
    }

    // Planet 1 owned by the player and shown by the colony screen, its scene up, with building objects for the
    // planet's slots (each slot's model an instance of "torm_e" in the scene).
    void shown_planet() {
        HanyBolygo = HanyBolygo2 = 1;
        EN = 1;
        Bolygok[1].pTulaj = 1;
        AktPlanet = VisiblePlanet = 1;
        AktKep = SCREEN_COLONY;
        Warfare[0].planet = Warfare[0].scene->smoke.planet = 1;
        testsupport::colony_fx_scene();
    }
    void building_objects() {
        // The array is sized by the planet's slot count, so this must run after the building is
        // founded. Slots count from 1 and the array from 0: slot s has its object at s - 1.
        LastHanyEpuletLefoglalva = HanyEpuletLefoglalva[1];
        delete[] Epulet3d; // the one the building's founding grew
        Epulet3d = new Epulet3dTipus[size_t(LastHanyEpuletLefoglalva)];
        for (int s = 1; s <= LastHanyEpuletLefoglalva; ++s)
            AddToScene(LoadBox("torm_e.xvb", false), mainxvb, 1, &Epulet3d[s - 1].buildingMesh);
    }

    testsupport::asset_folder_t folder;
};

// The lights of all live omni lights of the light root.
int omni_lights() {
    // Without a light root the loop does not run and the answer is 0.
    BoxType* root = scene_slot(&mainmeshid4);
    int n = 0;
    for (int i = 0; root && i < root->lightcount; ++i) n += root->lights[i].type == 2;
    return n;
}

} // namespace

// Strength starts at 50000 and is multiplied by 0.9 per tick: 45000, 40500, and so on. After 30
// ticks about 2120 is left and after 31 about 1908, the first value not above 2000, which is when
// Refresh answers true.
TEST_F(ColonySurfaceFx, ALightWeakensByATenthEachTickAndGoesOnItsThirtyFirst) {
    shown_planet();
    for (int kind : {0, 1}) {
        Feny light(-100, 10, 20, kind);
        ASSERT_EQ(omni_lights(), 1);
        FenyforrasTipus& l = scene_slot(&mainmeshid4)->lights[light.light.index];
        EXPECT_EQ(l.color, kind == 0 ? 0xffffffu : 0x009bffu) << "the colour's low three bytes";
        EXPECT_EQ(l.specular, kind == 0 ? 1 : 0);
        EXPECT_EQ(l.strength, 50000);
        int tick = 0;
        bool done = false;
        // The limit of 100 ticks turns a light that never finishes into a failed check instead of
        // an endless loop.
        while (!done && tick < 100) {
            done = light.Refresh();
            ++tick;
            if (tick == 1) {
                EXPECT_EQ(light.strength, 45000);
            }
            // The first tick checks the element's own strength, this one the light in the scene,
            // so Refresh has to carry the new value over.
            if (tick == 2) {
                EXPECT_EQ(scene_slot(&mainmeshid4)->lights[light.light.index].strength, 40500);
            }
        }
        EXPECT_EQ(tick, 31);
        EXPECT_LE(light.strength, 2000);
        // The element is still in scope here, so Refresh itself must have taken the light out. The
        // next kind's count of 1 relies on that.
        EXPECT_EQ(omni_lights(), 0) << "the light is removed with its element";
    }
}

TEST_F(ColonySurfaceFx, ATracerStaysHiddenForItsDelayShowsForOneTickAndGoes) {
    testsupport::standard_view();
    kamerapont = forgaspont = elforgatas = PONTTYPE{};
    forgaspont.z = -1000; // the tracer lies in front of the eye
    const PONTTYPE target{0, -500, -1000, 0}, muzzle{0, 500, -1000, 0};
    for (int delay : {0, 3}) {
        Vonalak.AddMachineGunLine(&target, &muzzle, delay);
        ASSERT_EQ(Vonalak.Count(), 1);
        // Drawing comes before Refresh in each tick. With delay 3 the ticks 0 to 2 draw nothing,
        // tick 3 draws the line, and the Refresh of tick 3 removes it; with delay 0 the line shows
        // at once and goes.
        for (int tick = 0; tick <= delay; ++tick) {
            const auto draws = testsupport::tlv_draws(testsupport::drawn([] { Vonalak.Draw(); }));
            const bool shown = !draws.empty();
            EXPECT_EQ(shown, tick == delay) << "delay " << delay << ", tick " << tick;
            Vonalak.Refresh();
            EXPECT_EQ(Vonalak.Count(), tick < delay ? 1 : 0) << "delay " << delay << ", tick " << tick;
        }
    }
    // The line lies on the muzzle-target line, inside its half lengths around the middle, in the tracer colours.
    Vonalak.AddMachineGunLine(&target, &muzzle, 2);
    // Both earlier tracers are gone, so the new one takes place 0.
    const LineParticle& l = *Vonalak.lines[0];
    EXPECT_EQ(l.kind, 2);
    EXPECT_EQ(l.timer, 2);
    EXPECT_EQ(l.red, 250);
    EXPECT_EQ(l.green, 150);
    EXPECT_EQ(l.blue, 50);
    EXPECT_FLOAT_EQ(l.start[2], -1000);
    EXPECT_LE(l.start[1], 0.0f);
    EXPECT_GE(l.start[1], -500.0f) << "the start lies toward the target";
    EXPECT_GE(l.end[1], 0.0f);
    EXPECT_LE(l.end[1], 500.0f);
}

TEST_F(ColonySurfaceFx, FinishedPlacesAreReusedAndRemovingEveryLineFreesTheTable) {
    const PONTTYPE a{0, 0, 0, 0}, e{0, 100, 0, 0};
    Vonalak.AddMachineGunLine(&a, &e, 0);
    Vonalak.AddMachineGunLine(&a, &e, 5);
    Vonalak.Refresh(); // the first had no delay left: it goes
    EXPECT_EQ(Vonalak.lines.size(), 2u);
    // A finished line leaves an empty place and the table keeps its length, so the index of the
    // line with delay 5 does not move. The next line added then fills place 0.
    EXPECT_EQ(Vonalak.lines[0], nullptr);
    Vonalak.AddMachineGunLine(&a, &e, 1);
    EXPECT_EQ(Vonalak.lines.size(), 2u);
    EXPECT_NE(Vonalak.lines[0], nullptr);
    EXPECT_EQ(LinesRefreshCount, 1);
    Vonalak.RemoveAllLine();
    EXPECT_TRUE(Vonalak.lines.empty());
    // Zero capacity means the storage itself is given back, which clearing the vector alone would
    // not do.
    EXPECT_EQ(Vonalak.lines.capacity(), 0u);
    Vonalak.RemoveAllLine();
    EXPECT_EQ(Vonalak.Count(), 0);
}

TEST_F(ColonySurfaceFx, RuinsFadeInCollapseFadeOutAndFinishOnTickHundredAndOne) {
    shown_planet();
    const int slot = testsupport::building(1, 4); // 5 x 7 footprint: both halves offset
    building_objects();
    const EpuletTipus& b = Epuletek[1][slot];
    const meshid model = Epulet3d[slot - 1].buildingMesh;
    // Set beforehand so that the check below can see the ruin's constructor clear it.
    PropertiesOn(&Epulet3d[slot - 1].buildingMesh, 8192);
    // The texture has to be in place before the ruin is built, because the constructor already
    // makes the decal that uses it.
    Warfare[0].buildingScorchTexture = loadtexture("epuletkosz.bmp", 0);
    Rom* rom = new Rom(1, slot);
    RomTarolo.Add(rom);
    // Centre, cell, rubble and decal from the footprint; the building's model is taken over.
    float wx, wy;
    Grid2Real(b.ex + 0.5f, b.ey - 0.5f, &wx, &wy);
    EXPECT_FLOAT_EQ(rom->romx, wx);
    EXPECT_FLOAT_EQ(rom->romy, wy);
    // The cell is the same centre as above with its fraction cut off by the conversion to int.
    EXPECT_EQ(rom->romcellx, int(b.ex + 0.5f));
    EXPECT_EQ(rom->romcelly, int(b.ey - 0.5f));
    EXPECT_EQ(rom->romtype, 4);
    EXPECT_EQ(static_cast<XVBStruct*>(rom->buildingmodel.xvbp), static_cast<XVBStruct*>(model.xvbp));
    EXPECT_FALSE(PropertiesGet(&Epulet3d[slot - 1].buildingMesh) & 8192);
    ASSERT_NE(scene_slot(&rom->rubblemodel), nullptr);
    EXPECT_EQ(static_cast<XVBStruct*>(rom->rubblemodel.xvbp), atlatszodolgok);
    ASSERT_EQ(Villamok.Count(), 1);
    const auto* decal = dynamic_cast<const Koszfolt*>(Villamok.Get(0));
    ASSERT_NE(decal, nullptr);
    // The decal measures 40 units per footprint cell: 5 x 40 = 200 and 7 x 40 = 280.
    EXPECT_FLOAT_EQ(decal->width, 200);
    EXPECT_FLOAT_EQ(decal->depth, 280);
    EXPECT_EQ(decal->texture, loadtexture("epuletkosz.bmp", 0)) << "the battlefield's building scorch";
    // The constructor lists the two lights itself, while the ruin was added by the line above that
    // calls Add.
    EXPECT_EQ(RomTarolo.Count(), 3) << "the ruin and its two lights";
    EXPECT_EQ(omni_lights(), 2);
    EXPECT_EQ(Warfare[0].scene->smoke.count, 1) << "the smoke of the blast";
    EXPECT_EQ(Warfare[0].repeszek.size(), 24u) << "shrapnel";

    // Cleared first, so that finding it set later proves that the end of the collapse asked for a
    // new shadow map.
    ujrakellszamolniashadowmapet = false;
    int fadedin = 0, collapsed = 0, finished = 0;
    for (int tick = 1; tick <= 200 && !finished; ++tick) {
        const bool done = rom->Refresh();
        // Update follows Refresh so that the scene shows the tick just computed; the transparency
        // check below compares the two.
        rom->Update();
        if (!fadedin && !rom->fadein) fadedin = tick;
        if (!collapsed && !rom->collapsing) {
            collapsed = tick;
            EXPECT_EQ(scene_slot(&rom->buildingmodel), nullptr) << "the building leaves the scene";
            EXPECT_TRUE(ujrakellszamolniashadowmapet);
        }
        if (rom->collapsing) {
            EXPECT_FLOAT_EQ(scene_slot(&rom->buildingmodel)->transparency, rom->collapsefactor * rom->collapsefactor);
        }
        if (done) finished = tick;
    }
    // Three phases of about 33 ticks follow each other: fade-in until 34, collapse until 67,
    // fade-out until 101. The collapsing flag is already set during the fade-in, otherwise the
    // collapse would be noted at tick 1.
    EXPECT_EQ(fadedin, 34);
    EXPECT_EQ(collapsed, 67);
    EXPECT_EQ(finished, 101);
    EXPECT_FLOAT_EQ(rom->romframe, 10);
    EXPECT_EQ(scene_slot(&rom->rubblemodel), nullptr) << "the rubble leaves the scene";
    RomTarolo.RemoveAll();
}

TEST_F(ColonySurfaceFx, AnUnfinishedBuildingsRuinsFlashAtTheRaisedScaffoldPoint) {
    shown_planet();
    const int slot = testsupport::building(1, 4, false);
    building_objects();
    // The remaining time equals the full building time, so the scaffold is at its first stage.
    Epuletek[1][slot].eEpIdo = uint16_t(EpuletekLeiro[4].EpitesiIdo * 50); // no progress yet
    allvanypoziciok[3] = -60;
    // The ruin lives on the stack and is not added to RomTarolo, so the count of 2 covers the
    // lights alone.
    const Rom rom(1, slot); // the lights are listed; the ruin itself is the caller's
    ASSERT_EQ(RomTarolo.Count(), 2);
    const auto* light = dynamic_cast<const Feny*>(RomTarolo.Get(0));
    ASSERT_NE(light, nullptr);
    // Negative x points up here, as the rising smoke's negative x speed also shows, so -60 lifts
    // the flash by 60 units.
    EXPECT_FLOAT_EQ(light->pos.x, Epuletek[1][slot].ez - 60);
}

TEST_F(ColonySurfaceFx, RuinsOfAnEmptySlotFinishAtOnce) {
    shown_planet();
    // Nothing was founded in slot 5. The constructor must then list no lights and no decal, and
    // the first Refresh must already answer true so that the owner drops the ruin.
    Rom rom(1, 5);
    EXPECT_EQ(RomTarolo.Count(), 0);
    EXPECT_EQ(Villamok.Count(), 0);
    EXPECT_TRUE(rom.Refresh());
}

TEST_F(ColonySurfaceFx, ADecalFadesByChanceOnThisMachinesGeneratorAlone) {
    // The synchronised streams are copied before the decal exists, so a draw in its constructor
    // would be noticed as well as one in Refresh.
    uint32_t streams[21];
    std::memcpy(streams, RandSeed, sizeof streams);
    Koszfolt decal(0, 0, 0, nullptr, 80, 80);
    int ticks = 0;
    while (!decal.Refresh() && ticks < 100000) ++ticks;
    EXPECT_EQ(decal.fade, 255);
    // 255 steps in about 2550 ticks make one step in ten ticks. The bounds are wide because the
    // steps come by chance.
    EXPECT_GT(ticks, 1500);
    EXPECT_LT(ticks, 4000) << "about 2550 ticks on average";
    EXPECT_EQ(std::memcmp(streams, RandSeed, sizeof streams), 0) << "no synchronised stream moves";
}

TEST_F(ColonySurfaceFx, ADecalDrawsTwoDarkeningTrianglesAroundItsCentreAboveTheGround) {
    testsupport::standard_view();
    kamerapont = forgaspont = elforgatas = PONTTYPE{};
    forgaspont.z = -1000;
    Koszfolt decal(0, 0, 0, nullptr, 80, 40);
    decal.fade = 100;
    const auto draws = testsupport::tlv_draws(testsupport::drawn([&] { decal.Update(); }));
    ASSERT_EQ(draws.size(), 2u);
    for (const auto& d : draws) {
        ASSERT_GE(d.vertices.size(), 3u);
        // A fade of 100 gives 255 - 100 = 155 in all three colour bytes. The top byte is masked
        // out and not checked.
        EXPECT_EQ(d.vertices[0].diffuse & 0xffffffu, 155u << 16 | 155u << 8 | 155u) << "255 - fade";
    }
}

TEST_F(ColonySurfaceFx, ChimneySmokeStopsWhileItsBuildingIdlesAndEndsWithItsModel) {
    shown_planet();
    const int slot = testsupport::building(1, 4);
    building_objects();
    KemenyFust smoke(-50, 100, 200, slot);
    Epuletek[1][slot].buildingState |= eAktiv;
    EXPECT_FALSE(smoke.Refresh());
    ASSERT_EQ(Warfare[0].scene->smoke.count, 1);
    const struct Particle& p = *Warfare[0].scene->smoke.particles[0];
    EXPECT_EQ(p.kind, 10);
    EXPECT_EQ(p.fade, 128);
    EXPECT_EQ(p.red, 100);
    EXPECT_EQ(p.blue, 90);
    EXPECT_FLOAT_EQ(p.pos.x, -50);
    // The y position is scattered from 2.5 below to 1.5 above the chimney's 100, while x is taken
    // over exactly.
    EXPECT_GE(p.pos.y, 97.5f);
    EXPECT_LE(p.pos.y, 101.5f);
    EXPECT_LT(p.vel.x, 0) << "it rises";
    EXPECT_GE(p.size, 2.5f);
    EXPECT_LE(p.size, 4.5f);

    Epuletek[1][slot].buildingState &= uint8_t(~eAktiv);
    // An idle building only pauses the chimney: Refresh still answers false, so the element stays
    // listed and can smoke again.
    EXPECT_FALSE(smoke.Refresh());
    EXPECT_EQ(Warfare[0].scene->smoke.count, 1) << "no smoke while the building idles";

    // Taking the model out of the scene is what ends the element, whatever the building's state.
    RemoveFromScene(&Epulet3d[slot - 1].buildingMesh);
    EXPECT_TRUE(smoke.Refresh());
}

TEST_F(ColonySurfaceFx, AGeyserPlaysFiftyTicksAndRestsFifty) {
    shown_planet();
    Gejzirek.Add(new Geyser(0, 0, 0, 1));
    std::vector<int> lines;
    for (int tick = 1; tick <= 100; ++tick) {
        // The gain in smoke count per tick is recorded, so particles left from earlier ticks do
        // not matter.
        const int before = Warfare[0].scene->smoke.count;
        Gejzirek.Refresh();
        lines.push_back(Warfare[0].scene->smoke.count - before);
    }
    for (int tick = 1; tick <= 100; ++tick)
        EXPECT_EQ(lines[size_t(tick - 1)], tick < 50 || tick == 100 ? 2 : 0) << tick;
    // Its sparks outlast the line list's refresh of their own tick and go at the next.
    Vonalak.RemoveAllLine();
    Gejzirek.Refresh();
    Vonalak.Refresh();
    EXPECT_EQ(Vonalak.Count(), 2);
    Vonalak.Refresh();
    EXPECT_EQ(Vonalak.Count(), 0);
    Gejzirek.RemoveAllGeyser();
    EXPECT_TRUE(Gejzirek.geysers.empty());
}

TEST_F(ColonySurfaceFx, TheResetEmptiesTheEffectLists) {
    // Each list gets one element, so a list the reset forgot shows up as a count of 1.
    RomTarolo.Add(new Koszfolt(0, 0, 0, nullptr, 1, 1));
    FustDoboz.Add(new KemenyFust(0, 0, 0, 1));
    const PONTTYPE a{}, e{0, 1, 0, 0};
    Vonalak.AddMachineGunLine(&a, &e, 1);
    Gejzirek.Add(new Geyser(0, 0, 0, 1));
    Legacy_ResetAll();
    EXPECT_EQ(RomTarolo.Count(), 0);
    EXPECT_EQ(FustDoboz.Count(), 0);
    EXPECT_EQ(Vonalak.Count(), 0);
    EXPECT_TRUE(Gejzirek.geysers.empty());
}
