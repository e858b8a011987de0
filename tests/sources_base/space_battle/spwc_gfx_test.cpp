// The shown battle's graphics in the galaxy scene: what a build adds and a release gives back.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/space_battle.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testsupport;

constexpr float kBattlePi = 3.14159265358979f;

class BattleGraphics : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        galaxy_archives(folder);
        battle_archives();
        galaxy_planets(4);
        Init3dStarmap();
        combat_slot();
        s.jatekos = 1;
        s.galaxyPos[1] = 30;
        s.galaxyPos[2] = -12;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // The battle's models as one-triangle archives under "vector/spacewar/" (and the close planet).
    void battle_archives() {
        xvo_desc mesh;
        mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.faces = {{0, 1, 2}};
        xvb_desc one;
        one.children = {{"a"}};
        auto simple = [&](const std::string& dir, const std::string& base) {
            const std::vector<uint8_t> bytes = xv_archive({{base + ".xvb", xvb_entry(one)}, {base + "-a.xvo", xvo_entry(mesh)}});
            folder.write("dataraw/vector/" + dir + base + ".xv", std::string(bytes.begin(), bytes.end()));
        };
        for (const char* b : {"vad10", "vad11", "bolygo3", "darab1", "darab2", "darab3", "lap", "karika", "ora", "no",
                              "romb10", "lov1", "raketa"})
            simple("spacewar/", b);
        for (int race = 1; race <= 8; ++race) simple("spacewar/", "vad10_" + std::to_string(race));
        for (int i = 0; i < 10; ++i) simple("spacewar/", "ikon" + std::to_string(i));
        for (int k = 0; k < 8; ++k) simple("starmap/", "b" + std::to_string(k) + "2");
    }
    // Positions of every galaxy particle and the sky sphere.
    static std::vector<float> galaxy() {
        std::vector<float> out;
        for (PARTICLESTYPE* sets : {FStars, DiffStars})
            for (int k = 0; k < (sets == FStars ? 11 : 8); ++k)
                for (int i = 0; sets[k].particles && i < sets[k].count; ++i)
                    out.insert(out.end(), sets[k].particles[i].pos, sets[k].particles[i].pos + 3);
        const BoxType* sky = scene_slot(&Starmap_gombmesh2);
        if (sky) out.insert(out.end(), sky->pos, sky->pos + 3);
        return out;
    }
    // Children of the battle root that hold something.
    static int battle_children() {
        int n = 0;
        for (int i = 0; spwmainxvb && i < spwmainxvb->hanybox; ++i)
            n += spwmainxvb->boxes[i].mesh != nullptr || !spwmainxvb->boxes[i].hidden;
        return n;
    }

    asset_folder_t folder;
    SpwC& s = spw[0];
};

TEST_F(BattleGraphics, BuildingShiftsTheGalaxyAndReleasingRestoresEveryParticleAndTheSky) {
    combat_ship(s, 1, {60, 60, 5, 0});
    const std::vector<float> before = galaxy();
    ASSERT_GT(before.size(), 100u);
    s.initgfx();
    ASSERT_TRUE(s.latszik);
    EXPECT_NE(galaxy(), before);
    EXPECT_EQ(scene_slot(&Starmap_gombmesh2)->particles, &particles); // the battle's stars ride on the sky
    EXPECT_FLOAT_EQ(s.sceneScale, 0.0004f);
    EXPECT_EQ(spacewarelfade, 0.001f);
    EXPECT_TRUE(s.entryPending);
    s.unloadgfx();
    const std::vector<float> after = galaxy();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) ASSERT_NEAR(after[i], before[i], 1e-3f) << i;
    EXPECT_FALSE(s.latszik);
    EXPECT_EQ(spacewarelfade, 0.0f);
    EXPECT_EQ(starmapeltolas[1], 0.0f);
}

// Fleets joining a shown battle rebuild its graphics: the first build's models do not stay in the scene.
TEST_F(BattleGraphics, ARebuildLeavesOneBuildsModelsUnderTheBattleRoot) {
    combat_ship(s, 1, {60, 60, 5, 0});
    const int empty = battle_children();
    s.initgfx();
    const int one = battle_children();
    EXPECT_GT(one, empty + 40);
    s.unloadgfx();
    EXPECT_EQ(battle_children(), empty);
    s.initgfx();
    EXPECT_EQ(battle_children(), one);
    s.initgfx(); // shown already: nothing
    EXPECT_EQ(battle_children(), one);
}

// What a peer shows never changes its battle: building the graphics poses the ships' models and runs none of the
// battle's rules (the equipment step once ran with it, and a standing ship's pose turned its heading, the ship over
// the centre by a tenth of a radian), so a peer that shows the battle and one that does not go on alike.
TEST_F(BattleGraphics, BuildingTheGraphicsChangesNothingOfTheBattle) {
    const int under = combat_ship(s, 1, {64, 64, 4, 0});
    combat_ship(s, 2, {40, 40, 6, 0});
    const urhajotipus& h = s.urhajok[under];
    ASSERT_EQ(h.iranyVektor[0], 1.0f) << "it heads straight up, for the centre";
    const uint64_t before = WorldHash({"spw"});
    s.initgfx();
    ASSERT_NE(scene_slot(&s.urhajok[under].meshid), nullptr) << "the ship's model is in the scene";
    EXPECT_EQ(h.iranyVektor[0], 1.0f) << "the heading as it was";
    EXPECT_EQ(WorldHash({"spw"}), before);
    s.unloadgfx();
}

// Fighter craft are drawn in their owners' colours, the plating of the race whose ships their designs make, by the
// model of that plating (one model of one plating drew every empire's craft, the enemy's in the colour of the
// player's side): the player's and the raiders' craft stand in two sets, each record's particle where it flies.
TEST_F(BattleGraphics, FighterCraftAreDrawnInTheirOwnersColours) {
    combat_ship(s, 1, {60, 60, 5, 0});
    s.AddUjVadasz(5, 0, 1, 0, 0, 3, 3); // the player's, of a design of family 5
    s.AddUjVadasz(2, 0, 2, 0, 0, 2, 2); // the raiders', of family 2
    s.initgfx();
    const int own = SpwFighterColour(s.vadaszok[0]), theirs = SpwFighterColour(s.vadaszok[3]);
    EXPECT_EQ(own, SpwModelRace(5) - 1);
    EXPECT_EQ(theirs, SpwModelRace(2) - 1);
    ASSERT_NE(own, theirs);
    EXPECT_EQ(SpwFighterModel(own), "vad10_" + std::to_string(SpwModelRace(5)) + ".xvb");
    for (const auto& [set, craft] : {std::pair{own, 3}, std::pair{theirs, 2}}) {
        EXPECT_NE(s.scene->fighterEmitters[set].mesh, nullptr) << "set " << set << " has its model";
        EXPECT_EQ(s.scene->fighterEmitters[set].count, craft) << "set " << set;
    }
    for (int k = 0; k < SPW_FIGHTER_COLOURS; ++k)
        EXPECT_TRUE(k == own || k == theirs || s.scene->fighterEmitters[k].count == 0) << "no craft of colour " << k;
    s.SpaceVadaszKirajzol(nullptr);
    for (int i = 0; i < s.vadaszDarab; ++i) {
        const vadasztipus& v = s.vadaszok[i];
        ASSERT_EQ(v.shownSet, v.tulaj == 1 ? own : theirs) << "record " << i;
        const PARTICLETYPE& q = s.fighterParticles[v.shownSet][v.shownIndex];
        EXPECT_FLOAT_EQ(q.pos[0], v.pos.x * s.sceneScale) << "record " << i << " drawn where it flies";
        EXPECT_GT(q.size, 0.0f);
    }
    s.unloadgfx();
    for (const PARTICLESTYPE& e : s.scene->fighterEmitters) EXPECT_EQ(e.mesh, nullptr);
}

TEST_F(BattleGraphics, OpenSpaceHasNoPlanetCloudsOrRingsAndFacesTheOwnShips) {
    s.bolygoTulaj = -1;
    const int own = combat_ship(s, 1, {64, 90, 5, 0});
    s.initgfx();
    EXPECT_EQ(scene_slot(&s.planetMesh), nullptr);
    EXPECT_EQ(scene_slot(&s.cloudMesh1), nullptr);
    for (const karikatipus& k : s.karikak) EXPECT_EQ(scene_slot(&k.mesh), nullptr);
    PONTTYPE c = s.urhajok[own].pos;
    c.x = 0;
    c.z = -c.z;
    const float l = std::sqrt(c.y * c.y + c.z * c.z);
    EXPECT_NEAR(s.targetYaw, c.z / l < 0 ? std::asin(c.y / l) : kBattlePi - std::asin(c.y / l), 1e-4f);
    s.unloadgfx();

    s.urhajok[own].hasznalt = false;
    s.initgfx();
    EXPECT_EQ(s.targetYaw, 0.0f); // no own ships
}

TEST_F(BattleGraphics, APlanetBattleHasThePlanetItsCloudsAndTwentyRingsAndFacesPi) {
    s.bolygoTulaj = 3;
    s.bolygo = 2;
    s.initgfx();
    EXPECT_NE(scene_slot(&s.planetMesh), nullptr);
    EXPECT_NE(scene_slot(&s.cloudMesh2), nullptr);
    for (const karikatipus& k : s.karikak) {
        ASSERT_NE(scene_slot(&k.mesh), nullptr);
        EXPECT_EQ(scene_slot(&k.mesh)->hidden, 1);
    }
    EXPECT_FLOAT_EQ(s.targetYaw, kBattlePi);
    EXPECT_EQ(scene_slot(&s.cloudMesh2)->renderother, &agyukirak);
}

// Every marker due at once: 120 selected and targeted ships with shields, 50 guns; the overlay keeps its list.
TEST_F(BattleGraphics, TheOverlayKeepsWithinThreeCallsAndItsList) {
    for (int i = 0; i < 119; ++i) {
        const int k = combat_ship(s, 1 + i % 2, {40 + i % 40, 40 + i / 40, 5, 0});
        urhajotipus& h = s.urhajok[k];
        h.kijelolt = h.shownSelected = true;
        h.selectTime = 500;
        h.targetTime = 500;
        h.pajzs = 10;
        h.pajzsFogyott = 5;
        h.darab = 2;
    }
    s.initgfx();
    galaxy_camera();
    forg = PONTTYPE{};
    cam = PONTTYPE{0, 0, 5, 0}; // everything of the battle lies 5 in front of the camera
    spwOverlayRects = spwOverlayCalls = 0;
    lovedekekkirak();
    agyukirak();
    EXPECT_LE(spwOverlayCalls, 3);
    EXPECT_LE(spwOverlayRects, 2 * SPW_OVERLAY_RECTS);
    EXPECT_GT(spwOverlayRects, 0);
}

} // namespace
