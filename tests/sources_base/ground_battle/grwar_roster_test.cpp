// Terrain geometry, the roster of a battlefield and the particle lists.
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/particles.h"
#include "sources_base/draw3d/rotate_bounds.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/ground_battle.h"
#include "tests/support/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testsupport::ground::AKNA;
using testsupport::ground::KEREKES;
using testsupport::ground::LANCTALP;

// Checks the rules of the ground battle that other code leans on: coordinate conversion, terrain
// heights, merging, removing and regrouping tanks, turret set-up, selection groups and particle
// storage. Each test starts from a reset world, puts units into `Warfare[0]` through `AddTank` or
// `AddBuildingTurrets`, and keeps the returned or counted slot numbers as its handles. It then
// calls one operation and reads the units back by slot. Terrain, buildings, planets and the
// current screen are globals, so a test sets them before the call that depends on them, and the
// reset on both sides keeps them from reaching the next test.
class GroundRoster : public ::testing::Test {
protected:
    // The reset has to come first: the ground world is built on top of the cleared globals, and
    // the other order would wipe it again.
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_ground_world();
    }
    void TearDown() override { Legacy_ResetAll(); }

    static WF& field() { return Warfare[0]; }
    // `Unit` gives null for an emptied slot and this dereferences it unchecked, so call it only
    // for slots known to be occupied; tests that expect a removal ask `Unit` directly.
    static WF_Tank& at(int s) { return *field().Unit(s); }
    // The sizes of the side's mobile units, in slot order.
    static std::vector<int> sizes(int side) {
        std::vector<int> out;
        // `hanytank` bounds the slots, not the living units: a removed unit leaves a null hole
        // below it, which the loop has to skip.
        for (int s = 0; s < field().hanytank; ++s)
            if (const WF_Tank* t = field().Unit(s); t && t->side == side) out.push_back(t->mennyi);
        return out;
    }
};

// --- Geometry ----------------------------------------------------------------------------------------------------

TEST_F(GroundRoster, GridAndWorldConvertBothWays) {
    // One grid cell is 8192 / 196.02 = 41.79 world units, and world x falls as grid x grows: x at
    // cell 100 is 4096 - 100 x 41.79 = -83.17. World y rises with grid y. Cell 98.01 is the
    // world's origin.
    const struct {
        float gx, gy, x, y;
    } points[] = {{0, 0, 4096, -4096},
                  {0.5f, 0.5f, 4075.104f, -4075.104f},
                  {100, 100, -83.165f, 83.165f},
                  {98.01f, 98.01f, 0, 0},
                  {196.02f, 196.02f, -4096, 4096}};
    for (const auto& p : points) {
        float x, y;
        Grid2Real(p.gx, p.gy, &x, &y);
        EXPECT_NEAR(x, p.x, 0.01f) << p.gx;
        EXPECT_NEAR(y, p.y, 0.01f) << p.gy;
    }
    // Cell centres are used so that float rounding cannot tip a point into the neighbouring cell.
    // The axes run in opposite directions (column 0 with row 199), so exchanged axes would fail.
    for (int c = 0; c < 200; ++c) {
        float x, y;
        Grid2Real(c + 0.5f, 199.5f - c, &x, &y);
        int gx, gy;
        Real2Grid(x, y, &gx, &gy);
        ASSERT_EQ(gx, c);
        ASSERT_EQ(gy, 199 - c);
    }
    float hx, hy;
    // Height-map coordinates run 0 to 49 over the same 8192 units, so one height-map step is about
    // four grid cells.
    Real2GridHM(4096, -4096, &hx, &hy);
    EXPECT_FLOAT_EQ(hx, 0);
    EXPECT_FLOAT_EQ(hy, 0);
    Real2GridHM(-4096, 4096, &hx, &hy);
    EXPECT_FLOAT_EQ(hx, 49);
    EXPECT_FLOAT_EQ(hy, 49);
}

TEST_F(GroundRoster, HeightsComeFromTheTrianglesOfTheMapAndStayOnItsEdge) {
    // A bump of 10 at point (1, 1) on level ground; elsewhere a plane rising by 2 per step along x from x = 10.
    testsupport::install_terrain([](int hx, int hy) {
        if (hx == 1 && hy == 1) return 10.0f;
        // The plane also rises by 1 per step along y, which is where the + 3 and + 30 in the
        // expected heights come from.
        return hx >= 10 ? float(2 * (hx - 10) + hy) : 0.0f;
    });
    // The offset is added to every height read from the map, so a nonzero value shows a path that
    // forgets it; the fallback results further down are a plain 0 without it.
    const float base = Terepek[0].heightOffset = 7.0f;
    EXPECT_NEAR(GetHeightFloat(0.2f, 0.2f, 0), base, 1e-4);            // lower triangle of the square (0, 0)
    EXPECT_NEAR(GetHeightFloat(0.8f, 0.8f, 0), base + 6.0f, 1e-3);     // upper triangle, 10 x (0.8 + 0.8 - 1)
    EXPECT_NEAR(GetHeightFloat(20.5f, 3.0f, 0), base + 24.0f, 1e-3);   // 2 x 10.5 + 3
    // Off the map the edge's height is taken (an air strike's scatter reaches -1 .. 50.75).
    EXPECT_NEAR(GetHeight(-1.0f, 30.0f, 0), GetHeight(0.0f, 30.0f, 0), 1e-4);
    EXPECT_NEAR(GetHeight(50.75f, 30.0f, 0), GetHeight(49.0f, 30.0f, 0), 1e-4);
    EXPECT_NEAR(GetHeight(49.0f, 30.0f, 0), base + 2 * 39 + 30, 1e-3);
    EXPECT_NEAR(GetHeight(30.0f, -3.0f, 0), GetHeight(30.0f, 0.0f, 0), 1e-4);
    // This far out the edge is no longer used: the result is 0, not the edge height plus the
    // offset of 7.
    EXPECT_EQ(GetHeight(201, 0, 0), 0.0f);
    EXPECT_EQ(GetHeight(0, 250, 0), 0.0f);
    // `GetRHeight` takes grid cells: 82 / 4 = 20.5 and 12 / 4 = 3, the point checked above.
    EXPECT_NEAR(GetRHeight(82, 12, 0), GetHeight(20.5f, 3.0f, 0), 1e-4);
    // A planet without a descriptor (or none loaded) is level at 0.
    Bolygok[5].pMap = 3;
    // The height functions count planets from 0 and `Bolygok` from 1, so index 4 asks for planet
    // 5.
    EXPECT_EQ(GetHeightFloat(5, 5, 4), 0.0f);
}

TEST_F(GroundRoster, AnglesAndTheBallisticSolution) {
    const float pi = float(M_PI);
    // The result is the signed shortest turn from the first angle to the second: from 0 to 270
    // degrees is 90 degrees backwards, and full turns drop out, so 0.1 to 2 pi + 0.3 is 0.2.
    EXPECT_NEAR(KetSzogAltalBezartSzog(0, 3 * pi / 2), -pi / 2, 1e-5);
    EXPECT_NEAR(KetSzogAltalBezartSzog(3 * pi / 2, 0), pi / 2, 1e-5);
    EXPECT_NEAR(KetSzogAltalBezartSzog(0.1f, 2 * pi + 0.3f), 0.2f, 1e-5);
    float dx, dy;
    Hatrebb(10, 0, &dx, &dy);
    EXPECT_NEAR(dx, -10, 1e-5);
    EXPECT_NEAR(dy, 0, 1e-5);

    float u = -1, w = -1;
    // 1250 is the longest level shot. The launch speed is 5 (squared 25), and one unit farther the
    // solution no longer exists.
    EXPECT_TRUE(GetVelocityVector(1250, 0, &u, &w));
    EXPECT_NEAR(u * u + w * w, 25.0f, 1e-2);
    EXPECT_TRUE(GetVelocityVector(100, 0, &u, &w));
    // Below the longest range two launch angles reach the same point; this pins down which of them
    // is returned.
    EXPECT_LT(w, u);
    // Set once before both failing calls, so the closing checks show that neither of them wrote a
    // result.
    u = w = -1;
    EXPECT_FALSE(GetVelocityVector(1251, 0, &u, &w));
    // No distance and no height: no direction (the outputs keep their values, never 0 / 0).
    EXPECT_FALSE(GetVelocityVector(0, 0, &u, &w));
    EXPECT_EQ(u, -1.0f);
    EXPECT_EQ(w, -1.0f);
}

TEST_F(GroundRoster, TheSlopeTiltsTheBodyInStepsAndSetsTheSpeed) {
    // Level on the grid's low x half, a steep slope along grid x beyond (height-map x below 24).
    testsupport::install_terrain([](int hx, int) { return hx < 24 ? float(24 - hx) * 50.0f : 0.0f; });
    // Grid x 150 is about 37.5 on the height map, in the level part, so the unit starts untilted
    // at its plain speed of 3.
    const int s = field().AddTank(KEREKES, 10000, 1, 3, true, 150, 100);
    WF_Tank& t = at(s);
    EXPECT_NEAR(t.speed, 3.0f, 1e-4);
    float hx, hy;
    Real2GridHM(t.worldx, t.worldy, &hx, &hy);
    EXPECT_NEAR(t.worldz, GetHeightFloat(hx, hy, 0), 1e-3);
    EXPECT_EQ(t.matrixreset, 0);

    // Driving onto the slope: each row of the tilt moves at most 0.3 per placement until it settles.
    t.heading = 0.0f;
    // World x grows as grid x falls: 3000 units are about 72 cells, which puts the unit near grid
    // x 78, height-map x 19.5, where the ground changes by 50 per step.
    t.SetPos(t.worldx + 3000, t.worldy);
    float before[3][3];
    // Copied after the move but before the placement, so the difference measured below is the work
    // of a single placement.
    std::copy(&t.bodymatrix[0][0], &t.bodymatrix[0][0] + 9, &before[0][0]);
    t.SetTankPositionAndMatrix();
    for (int r = 0; r < 3; ++r) {
        float d = 0;
        for (int c = 0; c < 3; ++c) d += (t.bodymatrix[r][c] - before[r][c]) * (t.bodymatrix[r][c] - before[r][c]);
        EXPECT_LE(std::sqrt(d), 0.3001f) << r;
    }
    // The speed is read only after the tilt has had many placements to settle; whatever the slope,
    // it must stay within 1 to 5.
    for (int i = 0; i < 20; ++i) t.SetTankPositionAndMatrix();
    EXPECT_GT(std::fabs(t.speed - 3.0f), 0.1f);
    EXPECT_GE(t.speed, 1.0f);
    EXPECT_LE(t.speed, 5.0f);
}

TEST_F(GroundRoster, AModelIsLiftedByItsLowestVertices) {
    testsupport::install_terrain([](int, int) { return 40.0f; });
    // The first component is the vertical and grows downward, so the two vertices at 10 are the
    // lowest and the one at -30 is the top.
    const PONTTYPE model[3] = {{-30, 0, 0, 0}, {10, 5, 0, 0}, {10, -5, 0, 0}}; // the bottom at vertical 10
    EXPECT_NEAR(getbottomvertex(model, 3, 0, 0, 0), 40.0f - 10.0f, 1e-3);
    const PONTTYPE flat[2] = {{0, 1, 0, 0}, {0, -1, 0, 0}};
    EXPECT_EQ(getbottomvertex(flat, 2, 0, 0, 0), -100000.0f); // no lowest vertex to tell apart, no 0 / 0
    // No vertices at all give 0, a different answer from the -100000 of a flat model.
    EXPECT_EQ(getbottomvertex(nullptr, 0, 0, 0, 0), 0.0f);
    // Read from the engine's scene vertex list, where a model's vertices are dumped.
    scenevertex dumped[3] = {{-30, 0, 0, nullptr, 0}, {10, 5, 0, nullptr, 1}, {10, -5, 0, nullptr, 2}};
    // The global now points at an array on this test's stack, so it has to be cleared before the
    // test returns.
    scenevertexlist = dumped;
    hanyscenevertex = 3;
    EXPECT_NEAR(getbottomvertex(0, 0, 0), 40.0f - 10.0f, 1e-3);
    hanyscenevertex = 0;
    EXPECT_EQ(getbottomvertex(0, 0, 0), 0.0f);
    scenevertexlist = nullptr;
}

// The terrain of the colony view: ground whose top lies at 102.4 and a terrain object ("TT1") reaching up to
// -51.2 (the vertical grows downward), 102.4 units each way on the ground.
TEST_F(GroundRoster, RayHeightsMeetTheTerrainWithOrWithoutItsObjects) {
    Init3DVariables();
    CreateMainXVB();
    const auto cube = [](float half, float vertical) {
        XVOStruct* mesh = testsupport::cube_mesh(half);
        CalcCullPoints(mesh);
        XVBStruct* holder = CreateXVBx();
        // Turned upside down: the line test meets faces turned towards the line's start, and the fixture cube's
        // top face looks down the vertical.
        matrix33 base{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const int i = AddToXVB(&base, holder, mesh);
        holder->boxes[i].pos[0] = vertical;
        holder->boxes[i].worldsize = 2 * half;
        return holder;
    };
    // One mesh unit is 1024 world units. The ground's top is at 0.2 - 0.1 = 0.1, or 102.4; the
    // object's is at 0 - 0.05, or -51.2. The ground reaches 102.4 to each side, so a point at 500
    // misses it.
    XVBStruct* land = testsupport::named_container({{"GROUND", cube(0.1f, 0.2f)}, {"TT1", cube(0.05f, 0)}});
    matrix33 base{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // `terep` holds the terrain's box index and its parent, `tereppointer` the container itself;
    // all of them must describe the same terrain for the ray queries below.
    terep.mb = AddToXVB(&base, mainparentxvb, reinterpret_cast<XVOStruct*>(land));
    terep.xvbp = mainparentxvb;
    mainparentxvb->boxes[terep.mb].worldsize = 1;
    tereppointer = land;

    EXPECT_NEAR(GetHeightTerepTargyakkal(0, 0), -51.2f, 0.01f);
    EXPECT_NEAR(GetHeight2(0, 0), 102.4f, 0.01f) << "the object is left out again";
    EXPECT_EQ(GetHeight2(500, 0), 0.0f) << "off the terrain";
    EXPECT_EQ(mainparentxvb->boxes[terep.mb].properties & 0x100000, 0u) << "the terrain is unmarked afterwards";
    // Without a terrain in the scene nothing is met.
    terep = meshid();
    // Both handles are dropped while the container still exists, so neither is left pointing at it
    // after the release below.
    tereppointer = nullptr;
    EXPECT_EQ(GetHeight2(0, 0), 0.0f);
    FreeXVBx(land, true); // the scene's root does not own it
}

// --- Adding units ------------------------------------------------------------------------------------------------

TEST_F(GroundRoster, TanksMergeIntoOneUnitHoloTanksNever) {
    // The fifth argument allows merging: tanks of the same design and side join one unit, so all
    // three calls return slot 0. `origin` keeps one entry per tank.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(field().AddTank(KEREKES, 10000, 1, 4, true, 50, 50), 0);
    EXPECT_EQ(at(0).mennyi, 3);
    EXPECT_EQ(at(0).origin, (std::vector<int32_t>{4, 4, 4}));
    EXPECT_EQ(at(0).pinned, 0);
    // 0x8000 in the hit-point argument marks a hologram and is not an amount: `fullhp` reads 1.
    // Each hologram takes its own slot even when merging is allowed.
    EXPECT_EQ(field().AddTank(KEREKES, 0x8000, 1, -1, true, 60, 60), 1);
    EXPECT_EQ(field().AddTank(KEREKES, 0x8000, 1, -1, true, 60, 60), 2);
    EXPECT_EQ(at(1).fullhp, 1);
    EXPECT_TRUE(at(2).tankflags & TF_HOLOGRAM);
    // A free slot below the matching unit takes the next tank as a new unit.
    EXPECT_EQ(field().AddTank(LANCTALP, 20000, 1, 4, true, 50, 50), 3);
    field().RemoveHoloTank(1);
    // Slots are tried from 0 upwards and the first empty or matching one wins: slot 0 has another
    // design, slot 1 is empty, so the matching unit in slot 3 is never reached.
    EXPECT_EQ(field().AddTank(LANCTALP, 20000, 1, 4, true, 50, 50), 1);
    EXPECT_EQ(at(1).mennyi, 1);
    EXPECT_EQ(at(3).mennyi, 1);
}

TEST_F(GroundRoster, ANewUnitTakesItsChassisAndPlace) {
    const int s = field().AddTank(LANCTALP, TankAlapHP[1], 2, 7, true, 40, 60, TF_UNPLACED | TF_WAITING | TF_SELECTED);
    const WF_Tank& t = at(s);
    EXPECT_EQ(t.melyikalap, 1);
    EXPECT_EQ(t.speed, 4.0f);
    EXPECT_FLOAT_EQ(t.turnspeed, 0.65f);
    EXPECT_FLOAT_EQ(t.turretturnspeed, 0.975f);
    EXPECT_EQ(t.maxspeedfactor, 2.5f);
    EXPECT_EQ(t.side, 2);
    EXPECT_EQ(t.origside, 2);
    EXPECT_EQ(std::make_pair(t.gridx, t.gridy), std::make_pair(40, 60));
    EXPECT_EQ(t.tankflags & (TF_UNPLACED | TF_WAITING | TF_SELECTED), TF_UNPLACED | TF_WAITING); // 0x8 not taken
    // The mark is set by the adding itself, not passed in by the caller.
    EXPECT_TRUE(t.tankflags2 & TF2_JUSTPLACED);
    EXPECT_EQ(t.planet, 1);
    EXPECT_EQ(field().winnerset, 0);
}

TEST_F(GroundRoster, EquipmentComesFromTheDesignsPods) {
    const struct {
        int hull;
        std::vector<std::pair<int, int>> pods;
        float range;
        int podmax;
        uint32_t kinds;
        float reload4;
    } designs[] = {
        {22, {{161, 1}, {161, 1}}, 5, 2, 0x100, 15},   // two machine guns reload twice as fast
        {20, {{152, 1}, {166, 1}}, 14, 1, 0x1, 30},    // range extension: 12 + 2
        {23, {{170, 1}, {171, 1}}, 1, 0, 0xc010, 30},  // a mine layer carries its mines
        {20, {{170, 1}}, 1, 0, 0x4000, 30},            // the same pod elsewhere lays nothing
        {21, {{157, 1}, {158, 1}}, 1, 1, 0x8, 30},     // a hover chassis, a strike pod and a repair pod
    };
    for (size_t i = 0; i < std::size(designs); ++i) {
        SCOPED_TRACE(i);
        testsupport::make_design(1, 20 + int(i), designs[i].hull, {});
        TervTipus& d = Tervek[1][20 + i];
        // Pods are stored from index 1, hence the + 1.
        for (size_t j = 0; j < designs[i].pods.size(); ++j) d.tPodTalalmany[j + 1] = uint8_t(designs[i].pods[j].first);
        // The first tank opens a new unit and the three after it join, making four. `CheckDesign`
        // runs last because mines and layers are counted for the whole group.
        const int s = field().AddTank(20 + int(i), 10000, 1, 1, false, 50 + int(i), 50);
        for (int k = 0; k < 3; ++k) field().AddTank(20 + int(i), 10000, 1, 1, true, 50 + int(i), 50);
        field().CheckDesign(s);
        const WF_Tank& t = at(s);
        EXPECT_EQ(t.firerange, designs[i].range);
        EXPECT_EQ(t.weaponmulti, designs[i].podmax);
        EXPECT_EQ(t.weaponkinds, designs[i].kinds);
        EXPECT_EQ(t.reloadtime[4], designs[i].reload4);
        // Three mines per tank: 4 x 3 = 12.
        EXPECT_EQ(t.minesleft, (designs[i].kinds & 0x10) ? 12 : 0);
        // One charge per tank for the kinds 0x8 and 0x20; 0x28 tests for either.
        EXPECT_EQ(t.minelayers, (designs[i].kinds & 0x28) ? 4 : 0);
    }
    // Each design took one slot, so slot 4 is the fifth row, the hover chassis.
    EXPECT_TRUE(at(4).tankflags & TF_HOVER);
    EXPECT_EQ(at(4).regen, 20);
}

TEST_F(GroundRoster, DefenceBuildingsShareTheirHitPointsOverTheirTurrets) {
    // The building's hit points are divided without loss: type 35 splits 110000 over six turrets
    // as 18333 each, and the remaining 2 go to the last two. Kind -1 means a turret without a
    // weapon.
    const struct {
        int type;
        std::vector<int> hp;
        int kind;
        float lift;
    } cases[] = {
        {33, {15000, 15000, 15000, 15000}, 4, 65},
        {35, {18333, 18333, 18333, 18333, 18334, 18334}, 6, 68},
        {32, {40000}, 0, 133},
        {28, {10000}, -1, 20},
    };
    testsupport::install_terrain([](int, int) { return 50.0f; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Emptying the field makes each case start at slot 0, so `hanytank` is that building's
        // turret count.
        field().Free();
        Epuletek[1][1] = {};
        Epuletek[1][1].eTipus = uint8_t(c.type);
        Epuletek[1][1].ex = 80.7f;
        Epuletek[1][1].ey = 90.2f;
        if (HanyEpuletLefoglalva[1] < 1) HanyEpuletLefoglalva[1] = 1;
        field().AddBuildingTurrets(c.type, 100, 1, 1, 1);
        ASSERT_EQ(field().hanytank, int(c.hp.size()));
        float cx, cy;
        // The fractions are cut off: a building at 80.7, 90.2 belongs to cell 80, 90, whose world
        // point is where the single turret of type 32 stands.
        Grid2Real(80, 90, &cx, &cy);
        for (int s = 0; s < field().hanytank; ++s) {
            const WF_Tank& t = at(s);
            EXPECT_EQ(t.hp[0], c.hp[size_t(s)]) << s;
            // A turret's design number is its building's type plus 133, so type 33 gives 166.
            EXPECT_EQ(t.terv, c.type + 133);
            EXPECT_TRUE(t.tankflags & TF_TURRET);
            EXPECT_FALSE(field().TankUsed(s)) << "waits for its building";
            EXPECT_EQ(t.weaponkinds, c.kind < 0 ? 0u : WF_WeaponBit[c.kind]);
            if (c.kind >= 0) {
                EXPECT_EQ(t.firerange, float(WF_FortressWeapons[c.kind].range));
            }
            // The vertical grows downward, so subtracting the lift raises the turret above the
            // ground.
            EXPECT_NEAR(t.worldz, GetHeight(80.7f / 4, 90.2f / 4, 0) - c.lift, 1e-3);
        }
        if (c.type == 32) {
            EXPECT_EQ(std::make_pair(at(0).worldx, at(0).worldy), std::make_pair(cx, cy));
        }
        // Turrets exist from the moment they are added but count as used only after this call.
        field().BuildingBuilt(1);
        EXPECT_TRUE(field().TankUsed(0));
    }
    field().Free();
    // A building type without turrets adds no slots.
    field().AddBuildingTurrets(27, 100, 1, 1, 1);
    EXPECT_EQ(field().hanytank, 0);
}

TEST_F(GroundRoster, RearrangingSpreadsTanksOverTwentyUnits) {
    // Up to twenty tanks each get their own unit; beyond that the rest are shared out evenly. 30
    // tanks give 20 units, ten of two and ten of one.
    const struct {
        int tanks;
        std::vector<int> expected; // sorted sizes
    } cases[] = {{12, std::vector<int>(12, 1)}, {30, [] {
                      std::vector<int> v(10, 1);
                      v.insert(v.end(), 10, 2);
                      return v;
                  }()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tanks);
        field().Free();
        for (int i = 0; i < c.tanks; ++i) field().AddTank(KEREKES, 10000, 2, 9, true, 120, 120);
        ASSERT_EQ(sizes(2), std::vector<int>{c.tanks});
        field().RearrangeTankGroups(2);
        std::vector<int> got = sizes(2);
        // Sorted because which slot ends up with which size is not part of the rule.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected);
        for (int s = 0; s < field().hanytank; ++s) {
            // Units fresh from `AddTank` have `pinned` 0 and the just-placed mark; after
            // regrouping both are gone.
            EXPECT_EQ(at(s).pinned, -1);
            EXPECT_FALSE(at(s).tankflags2 & TF2_JUSTPLACED);
        }
    }
    // The regrouping must leave this global at 0 when it returns.
    EXPECT_EQ(TankHozzaadas, 0);
}

TEST_F(GroundRoster, ASplitWithNowhereToStandEndsTheRearrangement) {
    // With no free cell for a split-off tank, the regrouping has to stop and leave the unit whole,
    // neither losing a tank nor trying for ever.
    for (int i = 0; i < 5; ++i) field().AddTank(KEREKES, 10000, 2, 9, true, 120, 120);
    testsupport::block_all_terrain();
    field().RearrangeTankGroups(2);
    EXPECT_EQ(sizes(2), std::vector<int>{5});
}

// --- Removing and queries ----------------------------------------------------------------------------------------

TEST_F(GroundRoster, RemovingATankTakesTheLastMatchingUnitThatIsNoHologram) {
    const int a = field().AddTank(KEREKES, 10000, 1, 1, false, 50, 50);
    const int b = field().AddTank(KEREKES, 10000, 1, 1, false, 52, 50);
    field().AddTank(KEREKES, 10000, 1, 1, true, 52, 50); // joins a, the first matching unit
    const int holo = field().AddTank(KEREKES, 0x8000, 1, -1, true, 54, 50);
    const int enemy = field().AddTank(KEREKES, 10000, 2, 1, true, 60, 50);
    at(enemy).target = a;
    at(enemy).tankflags |= TF_TARGET;
    ASSERT_EQ(at(a).mennyi, 2);
    // The search runs from the last slot down: first b goes, then a shrinks from 2 to 1, then a
    // goes. The hologram in the higher slot is passed over each time.
    EXPECT_TRUE(field().RemoveTank(KEREKES, 1));
    EXPECT_EQ(field().Unit(b), nullptr);
    EXPECT_TRUE(field().RemoveTank(KEREKES, 1));
    ASSERT_NE(field().Unit(a), nullptr);
    EXPECT_EQ(at(a).mennyi, 1);
    // A target refers to the unit, so it survives the loss of one tank and is cleared only when
    // the slot empties.
    EXPECT_EQ(at(enemy).GetTarget(), a);
    EXPECT_TRUE(field().RemoveTank(KEREKES, 1));
    EXPECT_EQ(field().Unit(a), nullptr);
    EXPECT_EQ(at(enemy).GetTarget(), WF_NONE);
    EXPECT_FALSE(field().RemoveTank(KEREKES, 1)); // only the hologram is left
    EXPECT_NE(field().Unit(holo), nullptr);
}

TEST_F(GroundRoster, ClearingReferencesReachesUnitsAndProjectiles) {
    const int a = field().AddTank(KEREKES, 10000, 1, 1, false, 50, 50);
    const int b = field().AddTank(KEREKES, 10000, 2, 1, false, 60, 50);
    at(b).target = a;
    at(b).tankflags |= TF_TARGET | TF_ATTACKMOVE;
    at(b).followed = a;
    // The null entry stands for a freed rocket slot, which `RemoveTarget` must step over. The
    // projectiles are handed to the field's lists; the test does not delete them.
    field().rockets = {new WF_Rocket, nullptr};
    field().rockets[0]->target = a;
    field().rockets[0]->shooter = a;
    field().lasers = {new WF_Laser, new WF_Laser};
    field().lasers[0]->target = a;
    field().lasers[1]->target = a;
    field().lasers[1]->kind = 1; // a capital-ship strike beam keeps its target
    field().paralyzers = {new WF_Paralyzer};
    field().paralyzers[0]->target = a;
    field().RemoveTarget(a);
    EXPECT_EQ(at(b).tankflags & (TF_TARGET | TF_ATTACKMOVE), 0u);
    EXPECT_EQ(at(b).followed, WF_NONE);
    // A unit that loses its target is marked as moved.
    EXPECT_EQ(at(b).moved, 1);
    EXPECT_EQ(field().rockets[0]->target, WF_NONE);
    EXPECT_EQ(field().rockets[0]->shooter, WF_NONE);
    EXPECT_EQ(field().lasers[0]->target, WF_NONE);
    EXPECT_EQ(field().lasers[1]->target, a);
    EXPECT_EQ(field().paralyzers[0]->target, WF_NONE);
}

TEST_F(GroundRoster, TheNearestEnemyIsVisibleAndOfAnotherSide) {
    const int me = field().AddTank(KEREKES, 10000, 1, 1, false, 50, 50);
    EXPECT_EQ(at(me).GetNearestEnemy(field()), WF_NONE);
    // The two nearer units, at 1 and 2 cells, are ruled out by visibility and by side, so the
    // right answer is the one at 20 cells.
    const int hidden = field().AddTank(KEREKES, 10000, 2, 1, false, 51, 50);
    const int far = field().AddTank(KEREKES, 10000, 2, 1, false, 70, 50);
    field().AddTank(KEREKES, 10000, 1, 1, false, 52, 50); // a friend nearer than the enemy
    at(hidden).visible = 0;
    at(me).moved = 1;
    EXPECT_EQ(at(me).GetNearestEnemy(field()), far);
    // An enemy not yet set down is no target, however near it is.
    at(far).tankflags |= TF_UNPLACED;
    EXPECT_EQ(at(me).GetNearestEnemy(field()), WF_NONE);
}

TEST_F(GroundRoster, DroppingATankFromAGroupLowersItsStocks) {
    const int s = field().AddTank(AKNA, 20000, 1, 5, true, 50, 50);
    field().AddTank(AKNA, 20000, 1, 6, true, 50, 50);
    field().AddTank(AKNA, 20000, 1, 7, true, 50, 50);
    field().CheckDesign(s);
    WF_Tank& t = at(s);
    // Three tanks with three mines each.
    ASSERT_EQ(t.minesleft, 9);
    t.minelayers = 1;
    // The second tank leaves, so its origin 6 disappears from the middle. Its three mines go with
    // it (9 to 6), and the layer count drops by one.
    t.MegHaltValamelyik(1);
    EXPECT_EQ(t.origin, (std::vector<int32_t>{5, 7}));
    EXPECT_EQ(t.minesleft, 6);
    EXPECT_EQ(t.minelayers, 0);
    t.MegHaltValamelyik(0);
    t.MegHaltValamelyik(0); // the last tank stays
    EXPECT_EQ(t.mennyi, 1);
    t.hp[0] = 0;
    // The hit points were written directly, so the stored count of living tanks has to be
    // invalidated to force a recount.
    t.alivevalid = 0;
    EXPECT_EQ(t.AliveTankNum(), 0);
}

TEST_F(GroundRoster, SelectionGroupsAreSavedAndRecalled) {
    const int a = field().AddTank(KEREKES, 10000, 1, 1, false, 50, 50);
    const int b = field().AddTank(KEREKES, 10000, 1, 1, false, 60, 50);
    at(a).tankflags |= TF_SELECTED;
    // The 2 is not a count of units: only one is selected, and the refused group 11 further down
    // returns 2 as well.
    EXPECT_EQ(field().SaveSelection(3), 2);
    EXPECT_EQ(at(a).selringsize, 300.0f);
    // The selection is swapped before loading, so recalling the group must both select a and
    // deselect b: it replaces the selection instead of adding to it.
    at(a).tankflags &= ~TF_SELECTED;
    at(b).tankflags |= TF_SELECTED;
    field().LoadSelection(3);
    EXPECT_TRUE(at(a).GetSelection());
    EXPECT_FALSE(at(b).GetSelection());
    EXPECT_EQ(field().SaveSelection(11), 2); // no such group: nothing changes
}

// --- Particle lists ----------------------------------------------------------------------------------------------

TEST_F(GroundRoster, ParticlesGrowByOneWithTwoSpareAndTrimToTheLastEntry) {
    // The screen is set first because whether a particle is accepted can depend on it.
    AktKep = SCREEN_COLONY;
    ParticleOwner list;
    list.ZapAll();
    list.AddParticle(1, 2, 3, 0, 0, 0, 255, 255, 255, 10, 5, 4);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.capacity, 1);
    // Two more places than the capacity: 1 + 2 = 3.
    EXPECT_EQ(list.allocated, 3);
    EXPECT_EQ(list.particles[0]->startFade, 10);
    EXPECT_EQ(list.particles[0]->pos.y, 2.0f);
    for (int i = 0; i < 4; ++i) list.AddParentedParticle(0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 11, &list);
    // (p0, null, p2, null, null) trims to three entries.
    delete list.particles[1];
    // A null entry is a free place. Only nulls at the end are trimmed; this hole stays, so the
    // entry at index 2 keeps its index.
    list.particles[1] = nullptr;
    delete list.particles[3];
    list.particles[3] = nullptr;
    delete list.particles[4];
    list.particles[4] = nullptr;
    list.CollapseParts();
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.capacity, 3);
    EXPECT_NE(list.particles[2], nullptr);
    EXPECT_EQ(list.particles[2]->parent, &list);
    list.ZapAll();
    // Emptying the list and then collapsing it releases the array too, leaving a null pointer.
    list.CollapseParts();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.particles, nullptr);
}

TEST_F(GroundRoster, ABattlefieldsParticlesNeedAViewerWhoSeesThePlanet) {
    field().scene->sparks.planet = 1;
    Bolygok[1].pTulaj = 2; // not the local player's
    // Offers one particle to each list and returns how many were taken: 0 none, 1 the smoke only,
    // 2 both.
    const auto add = [] {
        const int before = field().scene->sparks.count + field().scene->smoke.count;
        field().scene->sparks.AddParticle(0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1);
        field().scene->smoke.AddParticle(0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1);
        return field().scene->sparks.count + field().scene->smoke.count - before;
    };
    AktKep = SCREEN_RESEARCH;
    AktPlanet = 1;
    EXPECT_EQ(add(), 0);
    AktKep = SCREEN_COLONY;
    AktPlanet = 2;
    EXPECT_EQ(add(), 1); // the smoke list has no planet
    AktPlanet = 1;
    // Looking at the right planet is not enough: the viewer neither owns it nor has a satellite or
    // forces there, so the sparks are refused.
    EXPECT_EQ(add(), 1);
    Bolygok[1].pMuholdak[EN] = 1;
    EXPECT_EQ(add(), 2);
    Bolygok[1].pMuholdak[EN] = 0;
    // With the satellite gone again, presence in the battle alone is enough to see the sparks.
    field().present[EN] = 1;
    EXPECT_EQ(add(), 2);
}

} // namespace
