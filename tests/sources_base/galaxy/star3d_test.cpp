// The galaxy map's 3D scene: what one entry builds (planet bodies, clouds, glows, radar spheres, particle groups,
// the 2D-layer children), the damaged planet type and fog setting, re-entry; and the star field: its generator,
// its regions, the tint and the drift.
#include "sources_base/galaxy/star3d.h"
#include "sources_base/world/routines.h"

#include "sources_base/draw3d/textures.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_field.h"
#include "sources_base/galaxy/starmap_layers.h"
#include "sources_base/shell/options.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_wormhole.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// The setup prepares the archives only. Tests build the scene themselves, because many must change
// a planet or an option before Init3dStarmap reads it.
class GalaxyScene : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        galaxy_archives(folder);
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Planets and option come first, since Init3dStarmap builds from their values at the time of
    // the call. Calling this again is a re-entry into the map.
    static void build(int planets, bool radar = true) {
        galaxy_planets(planets);
        OptionsKellRadarRange = radar;
        Init3dStarmap();
    }
    asset_folder_t folder;

    // A group without a texture gives an empty string, so the tables below can expect "" for it.
    static std::string texture_of(const PARTICLESTYPE& g) { return g.texture ? g.texture->path : ""; }
    // The archive entry of the model a slot holds, empty for an empty slot.
    static std::string held_model(meshid h) {
        const BoxType* slot = scene_slot(&h);
        return slot && slot->mesh ? slot->mesh->name : "";
    }
};

// With radar on, the spheres add up to 400 whatever the number of planets: each planet takes one
// and the fleets get the rest, so one planet leaves 399. With it off, no sphere is built at all.
TEST_F(GalaxyScene, PlanetsGiveBodiesCloudsAndRadarSpheresUnlessTheOptionIsOff) {
    struct Case {
        int planets;
        bool radar;
        int planet_spheres, fleet_spheres;
    };
    for (const Case c : {Case{200, true, 200, 200}, Case{1, true, 1, 399}, Case{200, false, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.planets << " planets, radar " << c.radar);
        build(c.planets, c.radar);
        EXPECT_EQ(boxcount, 2 * c.planets);
        int bodies = 0, planet_spheres = 0, fleet_spheres = 0, beyond = 0;
        // A planet counts only if its body and both of its clouds exist, so one missing part
        // lowers the total.
        for (int i = 0; i < STAR3D_SLOTS; ++i)
            bodies += scene_slot(&PlanetId[i]) && scene_slot(&CloudId[i]) && scene_slot(&CloudId2[i]);
        for (int i = 0; i < STAR3D_RADAR_SLOTS; ++i) {
            const BoxType* s = scene_slot(&RRange[i]);
            if (!s) continue;
            // The radar table is longer than the part that holds spheres. Slots past
            // STAR3D_SPHERE_SLOTS must stay empty, and within that part the planets come first.
            if (i >= STAR3D_SPHERE_SLOTS) ++beyond;
            else if (i < c.planets) ++planet_spheres;
            else ++fleet_spheres;
            EXPECT_EQ(s->hidden, 1);
            EXPECT_FLOAT_EQ(s->transparency, 0.1f);
            // One mask checks two bits: bit 0 must be clear and the bit of value 16 set.
            EXPECT_EQ(s->properties & 0x11, 0x10u); // shading off, bit 16 on
        }
        EXPECT_EQ(bodies, c.planets);
        EXPECT_EQ(planet_spheres, c.planet_spheres);
        EXPECT_EQ(fleet_spheres, c.fleet_spheres);
        EXPECT_EQ(beyond, 0);
    }
}

// The group index is the planet's type minus 1. MCs holds the planet's place inside its group, so
// the pair leads from a planet to its glow in RealStars.
TEST_F(GalaxyScene, PlanetTypeChoosesItsMeshAndGlowGroup) {
    galaxy_planets(8);
    // Set before the scene is built, because the star size is taken over at that moment.
    Bolygok[3].csillagmeret = 9;
    Init3dStarmap();
    for (int p = 1; p <= 8; ++p) {
        SCOPED_TRACE(p);
        const int t = p - 1; // types 1 to 8 in turn
        EXPECT_EQ(held_model(PlanetId[p - 1]), "b" + std::to_string(t) + "0.xvb");
        EXPECT_EQ(DiffStars[t].count, 1);
        // Eight planets of eight types leave one glow in each group, so each planet has place 0.
        EXPECT_EQ(MCs[p - 1], 0);
        EXPECT_EQ(texture_of(DiffStars[t]), "textures/starmap/n" + std::to_string(t + 1) + ".bmp");
        const PARTICLETYPE& glow = RealStars[t][0];
        EXPECT_FLOAT_EQ(glow.pos[1], galaxy_x(p));
        EXPECT_FLOAT_EQ(glow.pos[2], galaxy_y(p));
        // The colour equals the planet's number here, which shows that the glow belongs to this
        // planet and not to a neighbour.
        EXPECT_EQ(glow.color, uint32_t(p));
        EXPECT_EQ(glow.savedcolor, uint32_t(p));
    }
    EXPECT_FLOAT_EQ(StarSize[2], 4); // 9 halved as an integer
    EXPECT_FLOAT_EQ(StarSize[0], 3);
    EXPECT_FLOAT_EQ(PlanetProperties[0][2], 3);   // Dist 20 / 20 + 2
    EXPECT_FLOAT_EQ(PlanetProperties[0][3], 1.1f); // Speed 100 / 100 + 0.1

    // Two planets of one type share its group, in slot order.
    galaxy_planets(16);
    Init3dStarmap();
    // Types repeat after eight planets, so planets 8 and 16 both have type 8 and take places 0 and
    // 1 in group 7.
    EXPECT_EQ(DiffStars[7].count, 2);
    EXPECT_EQ(MCs[7], 0);
    EXPECT_EQ(MCs[15], 1);
}

// A type of 0 would give group index -1. Such a planet gets a report and no body or glow, while
// its neighbours are built as usual.
TEST_F(GalaxyScene, PlanetOfTypeZeroIsReportedAndLeftOut) {
    galaxy_planets(3);
    Bolygok[2].pFelszin = 0;
    // The capture has to exist before the build, or the report would be raised with nothing to
    // collect it.
    AssertionCapture checks;
    Init3dStarmap();
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].function, "Init3dStarmap");
    EXPECT_EQ(scene_slot(&PlanetId[1]), nullptr);
    // The value -1 marks a planet that has no glow in any group.
    EXPECT_EQ(MCs[1], -1);
    EXPECT_NE(scene_slot(&PlanetId[0]), nullptr);
    EXPECT_NE(scene_slot(&PlanetId[2]), nullptr);
    int glows = 0;
    for (const PARTICLESTYPE& g : DiffStars) glows += g.count;
    EXPECT_EQ(glows, 2);
    // Two planets remain, and each accounts for two boxes in the count.
    EXPECT_EQ(boxcount, 4);
}

// StarmapRegroupStarGlows sorts the glows again from the current planet types without a new scene.
// Places within a group follow the planet order, so a newcomer can shift glows that were already
// there.
TEST_F(GalaxyScene, ATerraformedPlanetsGlowMovesToTheGroupOfItsNewType) {
    build(8); // types 1 to 8 in turn, one glow a group
    // Type 8 moves planet 3 from group 2 to group 7, which until now held planet 8 alone.
    Bolygok[3].pFelszin = 8;
    Bolygok[3].csillagmeret = 9;
    StarmapRegroupStarGlows();
    EXPECT_EQ(DiffStars[2].count, 0);
    EXPECT_EQ(DiffStars[7].count, 2);
    EXPECT_EQ(MCs[2], 0); // in slot order: planet 3 before planet 8
    EXPECT_EQ(MCs[7], 1);
    // Place 0 must now hold the data of planet 3. Its glow takes the full size of 9, whereas
    // StarSize keeps the halved value, 4.
    const PARTICLETYPE& glow = RealStars[7][0];
    EXPECT_FLOAT_EQ(glow.pos[1], galaxy_x(3));
    EXPECT_FLOAT_EQ(glow.pos[2], galaxy_y(3));
    EXPECT_EQ(glow.color, 3u);
    EXPECT_EQ(glow.size, 9.0f);
    EXPECT_FLOAT_EQ(StarSize[2], 4);
    // Planet 8 moved to place 1, and its position had to move along with it.
    EXPECT_FLOAT_EQ(RealStars[7][1].pos[1], galaxy_x(8));
    for (int t : {0, 1, 3, 4, 5, 6}) EXPECT_EQ(DiffStars[t].count, 1) << t;

    // A planet without a type is reported and put in no group.
    Bolygok[5].pFelszin = 0;
    AssertionCapture checks;
    StarmapRegroupStarGlows();
    EXPECT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(MCs[4], -1);
    // Planet 5 was the only one in group 4, so leaving it out empties the group.
    EXPECT_EQ(DiffStars[4].count, 0);
}

// Each step of the setting adds 50 particles to a layer, up to 105. Setting 3 would ask for 150
// and gets 105, and so does 9; without that limit the count would run past the end of the particle
// arrays.
TEST_F(GalaxyScene, CloudLayersUseTheFogResolutionUpToWhatTheyHold) {
    for (const auto& [setting, used] : {std::pair{0, 0}, {1, 50}, {2, 100}, {3, 105}, {9, 105}}) {
        SCOPED_TRACE(setting);
        // Changed before the build, which is where the setting is turned into particle counts.
        OptionsFogResolution = setting;
        build(1);
        EXPECT_EQ(HANYFELHOPARTICLE, used);
        EXPECT_EQ(FStars[8].count, used);
        EXPECT_EQ(FStars[9].count, used);
    }
}

TEST_F(GalaxyScene, StarFieldGroupsAndWormholeEnds) {
    build(4);
    struct Group {
        int index, count;
        const char* texture;
    };
    // Groups with a count of 0 exist from the start and may already have a texture; they are
    // filled later, as group 7 is below.
    for (const Group g : {Group{0, 2500, ""}, {1, 0, ""}, {3, 40, "textures/starmap/select.bmp"}, {4, 0, ""},
                          {6, 0, "textures/starmap/select.bmp"}, {7, 0, "textures/starmap/wormhole.bmp"},
                          {8, 100, "textures/starmap/felho3.bmp"}, {10, 300, "textures/starmap/felho2.bmp"}}) {
        SCOPED_TRACE(g.index);
        EXPECT_EQ(FStars[g.index].count, g.count);
        EXPECT_EQ(texture_of(FStars[g.index]), g.texture);
    }
    const BoxType* carrier = scene_slot(&starmapnulla);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->particles, FStars);
    // This counts the groups 0 to 10 of FStars, not the particles in them.
    EXPECT_EQ(carrier->particlecount, 11);
    EXPECT_EQ(carrier->renderother, DrawStarmapParticles);
    EXPECT_EQ(scene_slot(&starmapRnulla)->particles, DiffStars);

    // The scene was built without wormholes, so Wormhole3DSettings has to be called after the
    // table changes to bring group 7 up to date.
    OsszHanyWormhole = 2;
    Wormhole[2] = WormholeTipus{10, 20, 0, 0, 30, 40, 0, 0, 1, 2, 3};
    Wormhole3DSettings();
    // Each wormhole takes two particles, one for each end. Wormhole 2 therefore has indexes 2 and
    // 3, and index 3 is its far end at 30, 40.
    ASSERT_EQ(FStars[7].count, 4);
    const PARTICLETYPE& end2 = ParticleWormHole[3];
    EXPECT_FLOAT_EQ(end2.pos[1], 30);
    EXPECT_FLOAT_EQ(end2.pos[2], 40);
    // The three colour values 1, 2, 3 are packed with the first in the lowest byte.
    EXPECT_EQ(end2.color, 0x030201u);
    EXPECT_EQ(end2.size, 0); // never drawn: the ends' own particles are
}

// Entering the map again makes new boxes and glows, but the stars keep their places and the clouds
// their drift. Only the colour that the frames faded is put back, from savedcolor.
TEST_F(GalaxyScene, ReentryRebuildsTheSceneButKeepsTheStarField) {
    build(10);
    // Copied before the changes below, so that the second build is compared with the untouched
    // field.
    std::vector<PARTICLETYPE> stars(FarStar, FarStar + 2500);
    FarStar[5].color = 0x11000000; // faded by a frame
    Clouds1[0].pos[0] += 100;      // drifted
    const float drifted = Clouds1[0].pos[0];
    // A new scene hands out new handles (its block may reuse the freed one's address).
    const uint32_t ids = last_xvbp;
    build(10);
    // Handles keep counting up across scenes, which makes the new scene distinguishable where
    // comparing addresses would not.
    EXPECT_GT(last_xvbp, ids);
    EXPECT_EQ(FarStar[5].color, stars[5].savedcolor);
    EXPECT_FLOAT_EQ(FarStar[5].pos[1], stars[5].pos[1]);
    EXPECT_FLOAT_EQ(Clouds1[0].pos[0], drifted);
    // Among ten planets, numbers 1 and 9 have type 1. Glows added on top of the old ones would
    // give 4.
    EXPECT_EQ(DiffStars[0].count, 2); // rebuilt, not added to
    EXPECT_EQ(boxcount, 20);
}

// The two late layers must stand behind the models in the scene. Whoever adds models later
// therefore takes the layers out first and puts them back afterwards.
TEST_F(GalaxyScene, LateLayerChildrenAreRemovedAndAddedAgainAfterNewModels) {
    build(2);
    ASSERT_NE(scene_slot(&StarmapGfxCallbackHordozo3), nullptr);
    smRemoveNullBoxes();
    EXPECT_EQ(scene_slot(&StarmapGfxCallbackHordozo3), nullptr);
    EXPECT_EQ(scene_slot(&StarmapGfxCallbackHordozo4), nullptr);
    smRemoveNullBoxes(); // nothing left to remove: no report
    meshid model;
    AddNullBox(mainxvb, &model);
    smInitNullBoxes();
    // Handles grow in the order of adding, so these comparisons prove the sequence: the model,
    // then layer 3, then layer 4.
    EXPECT_GT(StarmapGfxCallbackHordozo3.mb, model.mb);
    EXPECT_GT(StarmapGfxCallbackHordozo4.mb, StarmapGfxCallbackHordozo3.mb);
    EXPECT_EQ(scene_slot(&StarmapGfxCallbackHordozo3)->renderother, &StarmapGfx2D_3);
    EXPECT_EQ(scene_slot(&StarmapGfxCallbackHordozo4)->renderother, &StarmapGfx2D_4);
}

TEST_F(GalaxyScene, StationsAndControlsArePlacedInCameraSpace) {
    build(1);
    // The station boxes exist from the build on but are hidden, so showing one does not need a new
    // box.
    for (int l = 0; l < 10; ++l)
        for (int m = 0; m < 3; ++m) {
            const BoxType* s = scene_slot(&StarmapUrallomasIDk[l][m]);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->hidden, 1);
            EXPECT_EQ(s->relative, 0);
        }
    const BoxType* controls = scene_slot(&KezeloId);
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->relative, 0);
    EXPECT_FLOAT_EQ(controls->pos[1], 170.0f / 1024); // engine units
    EXPECT_FLOAT_EQ(controls->pos[2], -600.0f / 1024);
    EXPECT_EQ(controls->lightcount, 2); // the two coloured lights
    // The build leaves both load directories pointing at the map's own folders, and later loads
    // depend on that.
    EXPECT_EQ(std::string(VectorDir), "vector/starmap/");
    EXPECT_EQ(std::string(TextureDir), "textures/starmap/");
}

// Each button gets a material copy in materialmesh, so changing one does not affect a material
// from the cached model. The loaded material is remembered in eredetimaterialmesh and has to be
// put back before the model is freed.
TEST_F(GalaxyScene, ProductionPanelButtonsGetMaterialsOfTheirOwn) {
    // This test does not call build, so it creates the scene root that AddToScene needs itself.
    CreateMainXVB();
    std::vector<std::pair<std::string, XVBStruct*>> groups;
    for (int g = 8; g <= 39; ++g) {
        XVOStruct* button = cube_mesh(1);
        button->materials[0]->transparency = float(g); // tells the group
        // The group names have two digits, so 8 and 9 need a leading zero: GROUP08, GROUP09,
        // GROUP10.
        groups.push_back({(g < 10 ? "GROUP0" : "GROUP") + std::to_string(g), named_container({{"B", as_node(button)}})});
    }
    // With the model in the cache, LoadBox finds this made-up panel under its name and needs no
    // archive entry for it.
    cache_model("panel.xvb", named_container(groups)); // the cache frees it
    meshid panel;
    AddToScene(LoadBox("panel.xvb", false), mainxvb, 1, &panel);
    GetProductionPanelSubMeshIDs(panel);
    struct Case {
        int row, column, group;
    };
    // The button table does not follow the group numbers: row 0 starts with group 9 and then 8,
    // and row 4 starts with 13. The transparency tag shows which group really ended up in a cell.
    for (const Case c : {Case{0, 0, 9}, {0, 1, 8}, {3, 3, 34}, {4, 0, 13}, {7, 2, 39}}) {
        SCOPED_TRACE(testing::Message() << c.row << ", " << c.column);
        const XVMStruct& own = materialmesh[c.row][c.column];
        EXPECT_FLOAT_EQ(own.transparency, float(c.group));
        // The copy is marked as not owned, since it lives in a static table and must not be freed
        // with the mesh.
        EXPECT_EQ(own.owned, 0);
        ASSERT_NE(eredetimaterialmesh[c.row][c.column], nullptr);
        XVMStruct* held = nullptr;
        GetMaterialp(&prsmesh[c.row][c.column], &held);
        EXPECT_EQ(held, &own);
    }
    // Kept from the first pass. If the second pass simply remembered the mesh's current material,
    // this entry would point to the copy and the loaded one would be lost.
    XVMStruct* loaded = eredetimaterialmesh[7][2];
    // A rebuild takes the buttons' own materials again, not the copies the last build gave them.
    GetProductionPanelSubMeshIDs(panel);
    EXPECT_EQ(eredetimaterialmesh[7][2], loaded);
    StarmapRestoreProductionMaterials();
    meshid button;
    // The mesh is looked up through the panel and not through prsmesh, so the check sees what the
    // scene itself holds. Group 39 is the button at row 7, column 2, and it is found although the
    // case of the name differs.
    ASSERT_TRUE(findboxr("Group39", &panel, &button));
    meshid mesh;
    ASSERT_TRUE(GetSubMeshid(&button, &mesh, 0));
    XVMStruct* held = nullptr;
    GetMaterialp(&mesh, &held);
    EXPECT_EQ(held, loaded); // given back before the meshes are freed with their materials
}

// --- Star field --------------------------------------------------------------------------------------------------

class StarField : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }
};

// A request for a number below zero or one returns 0 and leaves the generator where it was. The
// number drawn next must therefore equal the first one after the same seed.
TEST_F(StarField, RandomOfZeroOrLessDrawsNothing) {
    for (const int n : {0, -3}) {
        StarmapRandomSeed(5);
        EXPECT_EQ(StarmapRandom(n), 0);
        const int next = StarmapRandom(1000);
        StarmapRandomSeed(5);
        EXPECT_EQ(StarmapRandom(1000), next);
    }
}

// The field comes from a generator with a seed of its own, so it looks the same in each run and
// leaves the C random sequence as it was.
TEST_F(StarField, GeneratedOncePerRunTheSameEveryRunAndWithoutTouchingTheCGenerator) {
    c_srand(77);
    // The first number after seed 77 is recorded, then the seed is set again. If the generation
    // drew even one C random number, the later call would return a different value.
    const int expected = c_rand();
    c_srand(77);
    GenerateStarParticles();
    EXPECT_EQ(c_rand(), expected);
    std::vector<PARTICLETYPE> first(FarStar, FarStar + 2500);
    std::vector<PARTICLETYPE> clouds(Clouds2, Clouds2 + STAR3D_CLOUD_PARTICLES);

    // A marker that a second generation would overwrite.
    FarStar[0].pos[0] = 12345;
    GenerateStarParticles(); // already made: nothing changes
    EXPECT_FLOAT_EQ(FarStar[0].pos[0], 12345);

    // This flag is what stops the second generation. Clearing it makes the next call start over,
    // and that must give the same positions and colours.
    voltmargeneralva = false; // a second run of the program
    GenerateStarParticles();
    for (int i = 0; i < 2500; ++i) {
        ASSERT_FLOAT_EQ(FarStar[i].pos[1], first[i].pos[1]) << i;
        ASSERT_EQ(FarStar[i].color, first[i].color) << i;
    }
    for (int i = 0; i < STAR3D_CLOUD_PARTICLES; ++i) ASSERT_EQ(Clouds2[i].color, clouds[i].color) << i;
}

TEST_F(StarField, RegionsKeepTheirShapesAndColours) {
    GenerateStarParticles();
    // Distance in the map plane; pos[0] is the height above it and is checked separately.
    auto radius = [](const PARTICLETYPE& q) { return std::hypot(q.pos[1], q.pos[2]); };
    for (int i = 0; i < 2500; ++i) {
        SCOPED_TRACE(i);
        const PARTICLETYPE& q = FarStar[i];
        // The top byte is transparency, so 0 means the star is fully visible.
        EXPECT_EQ(q.color >> 24, 0u); // stars at full strength
        EXPECT_EQ(q.color & 0xFF, (q.color >> 8) & 0xFF);  // grey
        EXPECT_EQ(q.color & 0xFF, (q.color >> 16) & 0xFF);
        EXPECT_LT(q.color & 0xFF, 100u);
        EXPECT_EQ(q.savedcolor, q.color);
        // The index alone decides the region: up to 1499 a disc at most 19.5 high on either side,
        // up to 1749 a flat layer at height 0, up to 1999 a wide band, and from 2000 a distant
        // shell.
        if (i < 1500) {
            EXPECT_LE(std::fabs(q.pos[0]), 15 * 1.3f);
            EXPECT_LE(radius(q), 340);
        } else if (i < 1750) {
            EXPECT_EQ(q.pos[0], 0);
            EXPECT_LE(radius(q), 300.01f);
        } else if (i < 2000) {
            EXPECT_LE(std::fabs(q.pos[0]), 300);
            EXPECT_LE(radius(q), 900.01f);
        } else {
            const float d = std::sqrt(q.pos[0] * q.pos[0] + radius(q) * radius(q));
            // The shell lies between 900 and 1400, with a small margin for rounding. A star
            // exactly at the centre is accepted too.
            EXPECT_TRUE(d == 0 || (d >= 899.9f && d < 1400.1f)) << d;
        }
    }
    for (int i = 0; i < STAR3D_CLOUD_PARTICLES; ++i) {
        EXPECT_EQ(Clouds1[i].color >> 24, 0xC8u);
        EXPECT_GE(Clouds1[i].size, 5);
        EXPECT_LE(Clouds1[i].size, 10);
        EXPECT_GE(Clouds2[i].size, 12);
        EXPECT_LE(Clouds2[i].size, 31);
    }
    for (const PARTICLETYPE& q : KodPamacsok) {
        EXPECT_EQ(q.color >> 24, 0xC8u);
        EXPECT_GE(q.size, 25);
        EXPECT_LE(q.size, 49);
    }
}

// AddColor adds to each channel an amount that depends on the distance from the given point, and
// caps the sum at 255. The cases include a far point, a power of 0 and an increment above 255.
TEST_F(StarField, TintNeverLowersAChannelAndStopsAt255) {
    GenerateStarParticles();
    struct Case {
        float x, y, z, power;
        int add;
    };
    for (const Case c : {Case{0, 0, 0, 25, 49}, {Clouds1[3].pos[0], Clouds1[3].pos[1], Clouds1[3].pos[2], 25, 255},
                         {0, 5000, 5000, 25, 40}, {0, 5000, 5000, 2, 40}, {0, 0, 0, 0, 300}}) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " power " << c.power);
        // Taken anew for each case, because the tints pile up in Clouds1 and a case must be
        // compared with the result of the one before it.
        std::vector<uint32_t> before;
        for (const PARTICLETYPE& q : Clouds1) before.push_back(q.color);
        AddColor(c.x, c.y, c.z, c.power, c.add, c.add, c.add);
        for (int i = 0; i < STAR3D_CLOUD_PARTICLES; ++i)
            for (const int shift : {0, 8, 16}) {
                // The shifts 0, 8 and 16 pick out the three colour channels; the transparency byte
                // is not compared.
                const uint32_t was = (before[size_t(i)] >> shift) & 0xFF, now = (Clouds1[i].color >> shift) & 0xFF;
                ASSERT_GE(now, was) << i;
                ASSERT_LE(now, 255u);
            }
    }
    // On the particle itself the whole increment is added (capped): the second case above.
    EXPECT_EQ(Clouds1[3].color & 0xFFFFFF, 0xFFFFFFu);
}

// GalaxisGomolygas counts its calls and moves the clouds on the fifth. Only the first
// HANYFELHOPARTICLE particles of each layer take part.
TEST_F(StarField, DriftMovesTheCloudsInUseOnEveryFifthCall) {
    GenerateStarParticles();
    // Set directly, because no scene is built here that would derive it from the fog setting.
    HANYFELHOPARTICLE = 50;
    const std::vector<PARTICLETYPE> start(Clouds1, Clouds1 + STAR3D_CLOUD_PARTICLES);
    const std::vector<PARTICLETYPE> start2(Clouds2, Clouds2 + STAR3D_CLOUD_PARTICLES);
    for (int k = 0; k < 4; ++k) GalaxisGomolygas();
    EXPECT_FLOAT_EQ(Clouds1[0].pos[0], start[0].pos[0]);
    GalaxisGomolygas();
    // The counter stands at 5, so the shift is cos(5 / 319) / 40, about 0.025.
    EXPECT_FLOAT_EQ(Clouds1[0].pos[0], start[0].pos[0] + std::cos(5.0f / 319) / 40);
    // Particle 1 has 1 added to its phase where particle 0 has nothing, so the two do not move in
    // step.
    EXPECT_FLOAT_EQ(Clouds2[1].pos[2], start2[1].pos[2] + std::sin(5.0f / 151 + 1) / 9);
    EXPECT_NE(Clouds1[49].pos[1], start[49].pos[1]);
    // Index 49 is the last particle in use and 50 the first one left alone, which pins the limit
    // exactly.
    EXPECT_FLOAT_EQ(Clouds1[50].pos[1], start[50].pos[1]);
    EXPECT_FLOAT_EQ(Clouds2[104].size, start2[104].size);
}

} // namespace
