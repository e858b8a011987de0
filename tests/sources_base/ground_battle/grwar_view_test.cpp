// The ground battle on the colony view: the units' models, their per-frame update and shadows, the frame's
// lines, and the overlays (selection squares, target marks, hit-point stripes).
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"

#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/draw3d/xvwrite.h"
#include "sources_base/ground_battle/grwar_listbox.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/asset_folder.h"
#include "tests/support/colony_world.h"
#include "tests/support/ground_battle.h"
#include "tests/support/legacy_host.h"
#include "tests/support/string_table.h"
#include "tests/support/tlv_draws.h"
#include "tests/support/xv_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using testsupport::ground::KEREKES;

// Every model the battlefield and its units load, each a container of one child mesh of half extent 1.
const char* const grwar_view_models[] = {
    "kerekes",      "kozepes",        "lebego",    "lanctalp", "aknarako",    "gepagyuv0", "konnyuv0",
    "laseragyu",    "nehez",          "megav0",    "raketas1", "raketas2",    "fagyaszto", "mani",
    "a1v0+",        "a2v0+",          "a3v0+",     "a4v0+",    "fr1v2+",      "fr3v2+",    "fr4v2++",
    "airstrikepod", "laserstrikepod", "rocket",    "laser",    "paralyze",    "biglaser1", "biglaser2",
    "biglaser3",    "biglaser4",      "biglaser5", "vad",      "manipulator", "lightshot", "heavyshot",
    "megashot",     "repesz1",        "repesz2",   "repesz3",  "racs2",       "akna",      "manipulated",
    "hordozo"};

// Sets up a colony view with the battle on screen. Small stand-alone model archives are written to
// a temporary asset folder, the scene's containers are created, and the battlefield loads its
// shared models from there. Tests then add units and projectiles and inspect the scene objects, or
// the vertices that drawing hands out.
class GroundView : public ::testing::Test {
  protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_ground_world();
        for (const char* stem : grwar_view_models)
            model(stem);
        // The main container has to exist before the other two can be attached to it.
        CreateMainXVB();
        mainxvb4 = CreateXVB();
        atlatszodolgok = CreateXVB();
        AddToScene(mainxvb4, mainxvb, 1, &mainmeshid4);
        AddToScene(atlatszodolgok, mainxvb, 1, &atlatszodolgokid);
        GrWarSetModelFolders(3);
        field().planet = 1;
        // Screen, planet and local player are set to match the battlefield's planet 1. Objects for
        // new projectiles are made only while the colony screen is shown, so these come before any
        // test adds one.
        AktKep = SCREEN_COLONY;
        AktPlanet = 1;
        EN = 1;
        // Last, because it opens the model files written above and puts objects into the
        // containers just made.
        field().LoadMesh();
    }
    void TearDown() override {
        mainxvb4 = atlatszodolgok = nullptr;
        Legacy_ResetAll();
    }

    void model(const std::string& stem) {
        // One triangle is enough: the tests look at which file was loaded, its scale and its
        // texture, not at its shape. The names inside the archive follow the stem, so the
        // container finds its child "a" and the child its material "m".
        testsupport::xvo_desc mesh;
        mesh.vertices = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        mesh.faces = {{0, 1, 2}};
        mesh.materials = {"m"};
        testsupport::xvb_desc one;
        one.children = {{"a"}};
        const std::vector<uint8_t> bytes =
            xv_archive({{stem + ".xvb", xvb_entry(one)},
                        {stem + "-a.xvo", xvo_entry(mesh)},
                        {stem + "-m.xvm", testsupport::xvm_entry("m", "x.bmp", "", 0)}});
        folder.write("dataraw/vector/colony/" + stem + ".xv", std::string(bytes.begin(), bytes.end()));
    }

    static WF& field() { return Warfare[0]; }
    static WF_Tank& at(int s) { return *field().Unit(s); }
    // A placed unit of the design and side with its objects.
    static int unit(int side, int design = KEREKES, uint32_t flags = 0) {
        // AddTank leaves the unit unplaced. The flag is cleared here so the unit counts as
        // standing on the field, and LoadMesh then gives it its scene objects. Those start hidden
        // until an Update has positioned them, which is why overlay tests clear TF_HIDDEN
        // themselves.
        const int s = field().AddTank(design, 10000, side, -1, false, 50, 50);
        WF_Tank& t = at(s);
        t.tankflags = (t.tankflags & ~TF_UNPLACED) | flags;
        t.origside = side;
        t.LoadMesh();
        return s;
    }
    // For handles known to have an object. Where the object may be gone, tests call scene_slot and
    // check for null.
    static const BoxType& slot(meshid* h) { return *scene_slot(h); }
    // The model file a scene object holds (its entry in the mesh cache), "" for none.
    static std::string model_name(meshid* h) {
        // Works backwards from the mesh pointer: the cache entry that lists this mesh gives the
        // path, cut after its last slash. The answer "?" means the object has a mesh that no cache
        // entry lists, which is different from having none.
        const BoxType* b = scene_slot(h);
        if (!b || !b->mesh) return std::string();
        for (const objnamstruct* e = obj.head; e; e = e->next)
            if (std::find(e->items.begin(), e->items.end(), b->mesh) != e->items.end())
                return e->path.substr(e->path.rfind('/') + 1);
        return "?";
    }

    testsupport::asset_folder_t folder;
};

// --- Models
// ----------------------------------------------------------------------------------------------------

TEST_F(GroundView, AUnitIsAssembledFromItsChassisSkinAndTurret) {
    // Each slot pair is an invention number and a count. The skin's number follows the side, with
    // side 12 shown in skin 10. The factor is the turret's expected scale, and pod marks the
    // models that must carry the property bit 0x20.
    struct Case {
        int side;
        std::initializer_list<std::pair<int, int>> slots;
        const char* skin;
        const char* turret; // "" for none
        float factor;
        bool pod;
    };
    const Case cases[] = {
        {3, {{161, 1}}, "textures/colony/tankok/kerekes3.bmp", "gepagyuv0.xvb", 0.132f / 10240, false},
        {12, {{161, 1}}, "textures/colony/tankok/kerekes10.bmp", "gepagyuv0.xvb", 0.132f / 10240, false},
        {1, {{157, 1}}, "textures/colony/tankok/kerekes1.bmp", "laserstrikepod.xvb", 0.9f / 10240, true},
        {1,
         {{0, 0}, {0, 0}, {166, 1}},
         "textures/colony/tankok/kerekes1.bmp",
         "airstrikepod.xvb",
         0.2f / 10240,
         true},
        {1,
         {{0, 0}, {163, 1}},
         "textures/colony/tankok/kerekes1.bmp",
         "laseragyu.xvb",
         0.162f / 10240,
         false},
        {1, {{170, 1}}, "textures/colony/tankok/kerekes1.bmp", "", 0, false}, // no turret model for a mine
                                                                              // layer's
    };
    // Raised before use, so the cases get designs 21 to 26 and none reuses a design another case
    // has changed.
    int design = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + " " + c.turret);
        // A unit of the owner's design fighting for the side (a side beyond the fixture's empires).
        testsupport::make_design(1, ++design, 19, c.slots);
        const int s = field().AddTank(design, 10000, 1, -1, false, 50, 50);
        WF_Tank& t = at(s);
        // The side changes only after AddTank, so the design is still looked up with empire 1
        // while the skin is chosen for the new side.
        t.side = c.side;
        t.turretshown = 1;
        t.LoadMesh();
        // A freshly loaded unit is in the scene but hidden, with its heading marked as changed, so
        // the first Update turns it and then shows it.
        EXPECT_EQ(t.tankflags & (TF_INSCENE | TF_HIDDEN | TF_HEADING), TF_INSCENE | TF_HIDDEN | TF_HEADING);
        EXPECT_EQ(model_name(&t.chassismodel), "kerekes.xvb");
        EXPECT_FLOAT_EQ(slot(&t.chassismodel).basematrix[1][1], 1.0f / 51200);
        meshid skin;
        // The texture hangs on the chassis's child mesh, not on the container, hence the step down
        // to child 0.
        ASSERT_TRUE(GetSubMeshid(&t.chassismodel, &skin, 0));
        ASSERT_NE(GetTexture(&skin), nullptr);
        EXPECT_EQ(GetTexture(&skin)->path, c.skin);
        EXPECT_EQ(model_name(&t.turretmodel), c.turret);
        if (c.turret[0]) {
            EXPECT_FLOAT_EQ(slot(&t.turretmodel).basematrix[1][1], c.factor);
            // Compared both ways: the bit must be present on pods and absent on ordinary turrets.
            // The bit 0x2000 below is expected on both.
            EXPECT_EQ(bool(PropertiesGet(&t.turretmodel) & 0x20), c.pod);
            EXPECT_TRUE(PropertiesGet(&t.turretmodel) & 0x2000);
        }
        // Cage and halo wait hidden; the transporter hangs 200 above.
        EXPECT_TRUE(slot(&t.paralysedmarker).hidden);
        EXPECT_TRUE(slot(&t.manipulatedmarker).hidden);
        EXPECT_EQ(model_name(&t.transporter.model), "hordozo.xvb");
        // Loading skins and models must leave the model folder at the colony's, since later loads
        // go through the same global.
        EXPECT_EQ(std::string(VectorDir), "vector/colony/");
    }
}

TEST_F(GroundView, ABuildingTurretTakesItsRowSizeAndDimLight) {
    // Invention 166 leads to row 14: the rows run from 161 at 9 to 168 at 16, so the row is the
    // invention less 152. Row 14 is the model fr1v2+, checked by name further down.
    const int s = field().AddTurret(166, 5000, 1, 1, 300, 400, -20);
    WF_Tank& t = at(s);
    t.turretshown = 1;
    t.LoadMesh();
    EXPECT_EQ(model_name(&t.turretmodel), "fr1v2+.xvb");
    EXPECT_FLOAT_EQ(slot(&t.turretmodel).basematrix[1][1], 3.5f / 10240);
    ASSERT_EQ(slot(&t.turretmodel).lightcount, 1);
    // The mask drops the top byte, so only the colour is compared.
    EXPECT_EQ(slot(&t.turretmodel).lights[0].color & 0xFFFFFF, 0x191919u);
    EXPECT_EQ(t.chassismodel.mb, -1) << "the building is the turret's body";
    // Rows and names of every invention: tanks 156, 157, 161..169; buildings 161..168 only.
    EXPECT_EQ(GrWarBuildingTurretRow(161), 9);
    EXPECT_EQ(GrWarBuildingTurretRow(168), 16);
    // Numbers on both sides of the range must give -1, and 169 too, although a tank can carry that
    // invention.
    for (const int unknown : {150, 155, 158, 160, 169, 170, 173})
        EXPECT_EQ(GrWarBuildingTurretRow(unknown), -1);
    EXPECT_STREQ(TankToronyModelNev(14), "fr1v2+.xvb");
    EXPECT_STREQ(TankToronyModelNev(18), "laserstrikepod.xvb");
    EXPECT_EQ(TankToronyModelNev(19), nullptr);
}

TEST_F(GroundView, TheBattlefieldsResourcesAndLiveProjectilesGetObjects) {
    // The records are put into the lists directly, without models, as they would be after a battle
    // went on off screen. The second LoadMesh has to supply the objects.
    field().rockets.push_back(new WF_Rocket);
    WF_Laser* beam = new WF_Laser;
    beam->kind = 1;
    field().lasers.push_back(beam);
    field().AddRepesz(0, 0, 0, 0, 0, 0);
    field().LoadMesh();
    EXPECT_EQ(model_name(&field().rockets[0]->model), "rocket.xvb");
    const std::string big = model_name(&beam->model);
    // Either of two models is valid for this kind of beam, so the test accepts both. The splinter
    // below is likewise checked by the first six letters of its name only.
    EXPECT_TRUE(big == "biglaser4.xvb" || big == "biglaser5.xvb") << big;
    EXPECT_FALSE(PropertiesGet(&beam->model) & (0x8 | 0x1 | 0x4));
    EXPECT_EQ(model_name(&field().repeszek[0]->model).substr(0, 6), "repesz");
    for (const WF_Fighter& f : field().fighters)
        EXPECT_TRUE(scene_slot(&f.model)->hidden);
    const BoxType& particles = slot(&field().particleObject);
    EXPECT_EQ(particles.particlecount, 3);
    // The object points at the battlefield's own array instead of a copy, so later changes to the
    // descriptors reach the drawing without another call.
    EXPECT_EQ(particles.particles, field().scene->particleDescriptors);
    for (const PARTICLESTYPE& d : field().scene->particleDescriptors)
        EXPECT_EQ(d.blend, 100.0f);
    EXPECT_EQ(field().scene->explosionParticles.texture->path, "textures/colony/robbanas.bmp");
    EXPECT_EQ(field().scene->explosionParticles.texture->requested_frames, 25);
}

TEST_F(GroundView, ProjectilesMadeOnScreenGetObjectsThatGoWithThem) {
    const PONTTYPE from{-20, 100, 100, 0};
    field().AddRocket(&from, 1, WF_NONE, 0, 10, WF_NONE, false);
    field().AddLaser(&from, 1, WF_NONE, 10, WF_NONE);
    field().AddParalyzer(&from, 1, WF_NONE, 10);
    // The handles are copied now because the refresh below removes the records that hold them.
    meshid rocket = field().rockets[0]->model, laser = field().lasers[0]->model,
           paralyzer = field().paralyzers[0]->model;
    EXPECT_EQ(model_name(&rocket), "rocket.xvb");
    EXPECT_EQ(model_name(&laser), "laser.xvb");
    EXPECT_EQ(model_name(&paralyzer), "paralyze.xvb");
    // None of the three has a target, so one refresh ends them.
    field().RefreshRockets();
    field().RefreshLasers();
    field().RefreshParalyzers();
    EXPECT_EQ(field().rockets[0], nullptr);
    for (meshid* h : {&rocket, &laser, &paralyzer})
        EXPECT_EQ(scene_slot(h)->mesh, nullptr) << "out of the scene";
    // Off screen nothing is made.
    AktKep = SCREEN_GALAXY_MAP;
    // The record is still made, in the slot the first rocket left, but it gets no object: its
    // handle stays at -1.
    field().AddRocket(&from, 1, WF_NONE, 0, 10, WF_NONE, false);
    EXPECT_EQ(field().rockets[0]->model.mb, -1);
}

TEST_F(GroundView, LeavingTakesChassisAndTurretOutOfTheScene) {
    const int s = unit(1);
    at(s).turretshown = 0;
    // Besides removing the objects, this clears TF_INSCENE and the unit's own handles. A later
    // LoadMesh therefore starts from nothing.
    field().RemoveTankMesh();
    EXPECT_FALSE(at(s).tankflags & TF_INSCENE);
    EXPECT_EQ(scene_slot(&at(s).chassismodel), nullptr);
}

// --- Per frame
// -------------------------------------------------------------------------------------------------

TEST_F(GroundView, HoverUnitsBobAroundTheirPlace) {
    // The limits are offsets from the resting height in engine units. Chassis 2 swings 2.5 either
    // way around its place; chassis 0 swings the same 2.5 around a point at -3, so from -5.5 to
    // -0.5. Without the hover flag there is no movement.
    struct Case {
        int chassis;
        bool hover;
        float low, high;
    };
    const Case cases[] = {{2, true, -2.5f, 2.5f}, {0, true, -5.5f, -0.5f}, {0, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chassis);
        const int s = unit(1);
        WF_Tank& t = at(s);
        t.melyikalap = c.chassis;
        // Measures the resting height with one Update that has hovering switched off. The scene
        // holds positions divided by 1024, so the value is scaled back before it is compared.
        const float rest = [&] {
            t.tankflags |= TF_HEADING;
            t.tankflags &= ~TF_HOVER;
            t.Update();
            PONTTYPE p;
            GetObjPos(&t.chassismodel, &p);
            return p.x * 1024; // engine units
        }();
        float low = 1e9f, high = -1e9f;
        // The global frame counter drives the bobbing and serves as the loop variable. Two hundred
        // frames bring the swing within 0.01 of both its ends.
        for (gvalue = 0; gvalue < 200; ++gvalue) {
            if (c.hover) t.tankflags |= TF_HOVER;
            // Update clears this flag once it has turned the unit, so it is set again for each
            // frame.
            t.tankflags |= TF_HEADING;
            t.Update();
            PONTTYPE p;
            GetObjPos(&t.chassismodel, &p);
            low = std::min(low, p.x * 1024 - rest);
            high = std::max(high, p.x * 1024 - rest);
        }
        EXPECT_NEAR(low, c.low, 0.01f);
        EXPECT_NEAR(high, c.high, 0.01f);
    }
}

TEST_F(GroundView, TheLocalPlayersHoloUnitsPulseOthersStayOpaque) {
    const int own = unit(1, KEREKES, TF_HOLOGRAM), other = unit(2, KEREKES, TF_HOLOGRAM);
    float low = 1, high = 0;
    // The local player is 1. Over a hundred frames the own hologram swings between 0.25 and 0.75,
    // while the other side's stays at 0, fully opaque, and so cannot be told from a real unit.
    for (gvalue = 0; gvalue < 100; ++gvalue) {
        at(own).Update();
        at(other).Update();
        low = std::min(low, slot(&at(own).chassismodel).transparency);
        high = std::max(high, slot(&at(own).chassismodel).transparency);
        EXPECT_EQ(slot(&at(other).chassismodel).transparency, 0.0f);
    }
    EXPECT_NEAR(low, 0.25f, 0.01f);
    EXPECT_NEAR(high, 0.75f, 0.01f);
}

TEST_F(GroundView, UnitsOfAPlanetSeenByOneSatelliteStayHidden) {
    Bolygok[1].pTulaj = 2;
    const int s = unit(2);
    // No units of the local player stand here, which leaves the satellites as the deciding means
    // of sight.
    field().present[1] = 0;
    struct Case {
        int satellites;
        bool shown;
    };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{0, false}}) {
        SCOPED_TRACE(c.satellites);
        Bolygok[1].pMuholdak[1] = uint8_t(c.satellites);
        // Set to 1 before each Update. With one satellite the unit must be hidden in spite of it,
        // and the flag must read 1 again afterwards, because other parts of the view go by it.
        field().localvisible = 1; // what the colony view's looser rule gives with one satellite
        at(s).Update();
        EXPECT_EQ(!slot(&at(s).chassismodel).hidden, c.shown);
        EXPECT_EQ(field().localvisible, 1) << "the battlefield's flag is restored";
    }
}

TEST_F(GroundView, AHiddenEnemyMineShowsWhileARadarTurretStands) {
    Bolygok[1].pTulaj = 1;
    const int mine = field().AddMine(60, 60, 2, 100, 0);
    at(mine).LoadMesh();
    // The final false shows that the mine disappears again once the radar is gone, so being seen
    // is worked out for each frame and not remembered.
    for (const bool radar : {false, true, false}) {
        field().radarturret[1] = radar;
        at(mine).Update();
        EXPECT_EQ(!slot(&at(mine).chassismodel).hidden, radar);
    }
}

TEST_F(GroundView, DrawingChangesNoRuleField) {
    // The unit is added without the fixture's helper, because LoadMesh itself is part of what is
    // tested and must run after the values are noted.
    const int s = field().AddTank(KEREKES, 10000, 1, -1, false, 50, 50);
    WF_Tank& t = at(s);
    t.tankflags &= ~(TF_UNPLACED | TF_INSCENE);
    // A pending request that belongs to the battle's own step. If drawing used it up, the next
    // step would run differently depending on whether someone was watching.
    t.matrixreset = 1;
    t.speed = 1.5f;
    t.heading = 1.0f;
    t.worldx += 7; // driven since the battle last set it on the ground
    const float speed = t.speed, x = t.worldx, y = t.worldy, z = t.worldz;
    float body[9];
    std::copy(&t.bodymatrix[0][0], &t.bodymatrix[0][0] + 9, body);
    const uint8_t snap = t.matrixreset;
    t.LoadMesh(); // the colony view opens
    // Hovering, turning and having moved are requested together so that Update goes through its
    // position and rotation work. It may clear its display flags, but the unit's speed, place and
    // matrix must come out bit for bit the same.
    t.tankflags |= TF_HOVER | TF_HEADING | TF_MOVED;
    t.Update();
    EXPECT_EQ(t.speed, speed);
    EXPECT_EQ(std::vector<float>({t.worldx, t.worldy, t.worldz}), std::vector<float>({x, y, z}));
    EXPECT_TRUE(std::equal(body, body + 9, &t.bodymatrix[0][0]));
    EXPECT_EQ(t.matrixreset, snap);
    EXPECT_FALSE(t.tankflags & (TF_HEADING | TF_MOVED | TF_HIDDEN));
}

TEST_F(GroundView, ACarriedUnitsShadowFadesWithTheTransportersHeight) {
    const int s = unit(1);
    WF_Tank& t = at(s);
    t.worldx = 100;
    t.worldy = 200;
    t.worldz = -40;
    t.heading = 0;
    // Without the carrying state the height is ignored and the shadow is full. Carried at -100 the
    // colour is 7F, which fits 255 * (1 - 100 / 200) = 127.5 cut to 127, and the half width grows
    // by 32. From -200 on the colour is black and the size is back at 39.
    struct Case {
        uint32_t state;
        float height;
        uint32_t colour;
        float half;
    };
    const Case cases[] = {{0, -100, 0xFFFFFFFF, 39},
                          {HORDOZO_CARRYING, -100, 0xFF7F7F7F, 39 + 32},
                          {HORDOZO_CARRYING, -200, 0xFF000000, 39},
                          {HORDOZO_CARRYING, -1000, 0xFF000000, 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        t.transporter.state = c.state;
        t.transporter.height = c.height;
        // The transporter's sideways offset is zeroed so that it cannot move the shadow's centre.
        t.transporter.x = t.transporter.y = 0;
        _D3DTLVERTEX v[4];
        ASSERT_TRUE(t.ShadowQuad(v));
        EXPECT_EQ(v[0].diffuse, c.colour);
        // The axes change places on the way to the engine: its x is the unit's worldz, y is worldx
        // and z is worldy. With the shadow's shift of 2 this gives -40 - 2 = -42, 100 + 2 = 102
        // and 200 + 2 = 202.
        EXPECT_FLOAT_EQ(v[0].x, -42);
        EXPECT_FLOAT_EQ(v[0].y - v[2].y, 2 * c.half);
        EXPECT_FLOAT_EQ((v[0].y + v[2].y) / 2, 102);
        EXPECT_FLOAT_EQ((v[0].z + v[2].z) / 2, 202);
    }
    // The texture turns with the unit: corner 0 at a quarter turn minus the heading.
    t.heading = 0.3f;
    _D3DTLVERTEX v[4];
    t.ShadowQuad(v);
    // 0.785398 is an eighth of a full turn. With heading 0.3 the angle is 0.4854, its cosine
    // 0.8845, and so tu1 is about 0.942. Corner 1 lies a quarter turn further on.
    EXPECT_NEAR(v[0].tu1, 0.5f + 0.5f * std::cos(0.785398f - 0.3f), 1e-5);
    EXPECT_NEAR(v[1].tv1, 0.5f + 0.5f * std::sin(0.785398f - 0.3f + 1.570796f), 1e-5);
    // A mine gets no shadow, and the return value false tells the caller that the corners must not
    // be drawn.
    t.tankflags |= TF_MINE;
    EXPECT_FALSE(t.ShadowQuad(v));
}

TEST_F(GroundView, ANegativeChassisIsReportedAndDrawsNoShadow) {
    const int s = unit(1);
    at(s).melyikalap = -1;
    field().localvisible = 1;
    // Has to exist before Draw3d, so that the failed check is recorded here.
    testsupport::AssertionCapture capture;
    field().Draw3d();
    // Exactly one report for one faulty unit. The condition's text is compared literally, so
    // rewording the check in the battle code means changing it here too.
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].condition, "Tanks[i]->melyikalap>=0");
    EXPECT_EQ(capture.reports()[0].file, "grwar");
}

TEST_F(GroundView, AFortyFirstLineReplacesOneAtRandomAndDrawingEmptiesTheBuffer) {
    const PONTTYPE a{0, 0, -100, 0};
    // Each line is coloured with its own number, 0 to 39. The colour 99 then identifies the extra
    // line wherever the random choice puts it.
    for (int i = 0; i < 40; ++i) {
        const PONTTYPE b{float(i), 1, -100, 0};
        AddLine(&a, &b, uint32_t(i));
    }
    const PONTTYPE b{99, 1, -100, 0};
    AddLine(&a, &b, 99);
    // The buffer is full at 40: the count stays, and one older line is lost instead of anything
    // being written past the end.
    EXPECT_EQ(acthanyline, 40);
    int replaced = 0;
    for (int i = 0; i < 40; ++i)
        replaced += LineBuffer[i].color == 99 ? 1 : 0;
    EXPECT_EQ(replaced, 1);
    DrawLines();
    EXPECT_EQ(acthanyline, 0);
}

TEST_F(GroundView, ExplosionSpritesGoIntoTheirDescriptor) {
    field().Update();
    // With no sprites the descriptor must hold a null pointer along with the zero count, so
    // nothing of an earlier frame can be drawn.
    EXPECT_EQ(field().scene->explosionParticles.count, 0);
    EXPECT_EQ(field().scene->explosionParticles.particles, nullptr);
    field().scene->sparks.AddParticle(-1, 2, 3, 0, 0, 0, 10, 20, 30, 40, 50, 4);
    field().scene->smoke.AddParticle(-4, 5, 6, 0, 0, 0, 255, 255, 255, 0, 70, 4);
    field().scene->smoke.AddParticle(-4, 5, 6, 0, 0, 0, 255, 255, 255, 0, 70, 0);
    field().scene->smoke.particles[0]->age = 7;
    field().Update();
    // Three sprites were added and two arrive: the smoke sprite whose last argument is 0 is left
    // out. Sparks come first, then smoke, which is why the age of 7 shows up at index 1.
    ASSERT_EQ(field().scene->explosionParticles.count, 2);
    const PARTICLETYPE& own = field().scene->explosionParticles.particles[0];
    EXPECT_EQ(std::vector<float>(own.pos, own.pos + 3), std::vector<float>({-1, 2, 3}));
    // The colour is packed with the transparency on top and the first component lowest: 40, 30,
    // 20, 10 are 28, 1E, 14, 0A in hexadecimal.
    EXPECT_EQ(own.color, 0x281E140Au);
    EXPECT_EQ(own.size, 50.0f);
    EXPECT_EQ(field().scene->explosionParticles.particles[1].age, 7.0f);
}

// --- Overlays
// --------------------------------------------------------------------------------------------------

class GroundOverlay : public GroundView {
  protected:
    // The quads (two-triangle draws) of the overlay pass.
    static int quads(const std::function<void()>& fn) {
        // A quad arrives as two triangles, six vertices. Lines with two vertices and the particle
        // sprites with four are not counted.
        int n = 0;
        for (const testsupport::TlvDraw& d : testsupport::tlv_draws(testsupport::drawn(fn)))
            n += d.count == 6;
        return n;
    }
    static std::vector<testsupport::TlvDraw> draws(const std::function<void()>& fn) {
        return testsupport::tlv_draws(testsupport::drawn(fn));
    }
    void SetUp() override {
        // The base set-up begins with a full reset, so the camera is set after it.
        GroundView::SetUp();
        testsupport::standard_view();
    }
};

TEST_F(GroundOverlay, ThreeAttackersDrawOneMarkOnTheirTarget) {
    const int enemy = unit(2);
    at(enemy).worldz = -200;
    std::vector<int> attackers;
    for (int i = 0; i < 3; ++i) {
        const int s = unit(1);
        // No Update runs in this test, so the hidden flag left by LoadMesh is removed by hand;
        // hidden units get no overlay.
        at(s).tankflags = (at(s).tankflags & ~TF_HIDDEN) | TF_SELECTED;
        at(s).SetTarget(enemy);
        at(s).tankflags |= TF_TARGET;
        attackers.push_back(s);
    }
    at(enemy).tankflags &= ~TF_HIDDEN;
    // Three selection squares plus a single mark, although three units aim at the same enemy. The
    // repeated call shows that the note of a target already marked does not carry over to the next
    // frame.
    EXPECT_EQ(quads([] { field().WriteStuff(); }), 3 + 1);
    // Every frame anew.
    EXPECT_EQ(quads([] { field().WriteStuff(); }), 3 + 1);
    // Not selected, not positioned yet, no models: no overlay.
    at(attackers[0]).tankflags &= ~TF_SELECTED;
    at(attackers[1]).tankflags |= TF_HIDDEN;
    at(attackers[2]).tankflags &= ~TF_INSCENE;
    // Each attacker now fails a different condition. With no attacker left to draw, the enemy's
    // mark goes as well.
    EXPECT_EQ(quads([] { field().WriteStuff(); }), 0);
}

TEST_F(GroundOverlay, TheHitPointStripeIsBlackThenColouredByTheShareLeft) {
    // Draws a small fill in the given palette colour and reads back its vertex colour, so the
    // expectations hold whatever colours the palette has.
    const auto colour_of = [](int c) {
        return draws([c] { DDFillToScreen3dt(0, 0, 4, 4, c, 200, false); })[0].vertices[0].diffuse;
    };
    struct Case {
        int hp, maximum;
        int colour; // -1: no bar
        float length;
    };
    // The colour changes at the limits themselves: 51 of 100 is still colour 7, 50 is already 3,
    // and 25 is already 6. The length is the share of 64 pixels, the width of 66 less one pixel at
    // each end. A maximum of 0 draws the black back alone and must not divide.
    const Case cases[] = {{100, 100, 7, 64}, {51, 100, 7, 32.64f}, {50, 100, 3, 32},
                          {25, 100, 6, 16},  {0, 100, 6, 0},       {5, 0, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        const auto d = draws([&] { DrawHpStripe(c.hp, c.maximum, 10, 20, 66, 200); });
        ASSERT_GE(d.size(), 1u);
        EXPECT_EQ(d[0].vertices[0].diffuse, colour_of(0));
        if (c.colour < 0) {
            EXPECT_EQ(d.size(), 1u);
            continue;
        }
        // At 0 hit points the bar is still drawn, with a width of 0, so two draws are expected
        // there too.
        ASSERT_EQ(d.size(), 2u);
        EXPECT_EQ(d[1].vertices[0].diffuse, colour_of(c.colour));
        float x0 = 1e9f, x1 = -1e9f;
        for (const _D3DTLVERTEX& v : d[1].vertices) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
        }
        EXPECT_EQ(x0, 11);
        // The length is cut to whole pixels: 51 of 100 gives 32.64 and is drawn as 32.
        EXPECT_EQ(x1 - x0, float(int(c.length)));
    }
}

TEST_F(GroundOverlay, TwoAttackersOfOneBuildingDrawOneMarkAndTheSelectedBuildingItsFrame) {
    const int b = testsupport::building(1, 33); // a fortress, 6 x 6; the open view makes its record
    ASSERT_NE(Epulet3d, nullptr);
    // Records in Epulet3d are stored at the building number less one, and this count tells how
    // many are in use, so it must reach b before the marks are read.
    ASSERT_GE(LastHanyEpuletLefoglalva, b);
    for (int i = 0; i < 2; ++i) {
        const int s = unit(1);
        at(s).tankflags = (at(s).tankflags & ~TF_HIDDEN) | TF_SELECTED;
        // A negative target means a building, a positive one or zero a unit's slot.
        at(s).SetTarget(-b);
        at(s).tankflags |= TF_TARGET;
    }
    // Two selection squares and one shared mark. The mark is noted in the building's record, which
    // has to be cleared before each frame for the second call to draw it again.
    EXPECT_EQ(quads([] { field().WriteStuff(); }), 2 + 1);
    EXPECT_EQ(Epulet3d[b - 1].targetMark, 1);
    EXPECT_EQ(quads([] { field().WriteStuff(); }), 2 + 1) << "cleared every frame";
    // The selected building's frame; none without a selection.
    AktEpulet = 0;
    EXPECT_EQ(quads([] { DrawBuildingSelection(); }), 0);
    AktEpulet = b;
    EXPECT_EQ(quads([] { DrawBuildingSelection(); }), 1);
    const auto base = draws([&] { DrawBuildingBase(int(Epuletek[1][b].ex), int(Epuletek[1][b].ey), 6, 6); });
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0].vertices[0].diffuse & 0xFFFFFF, 0x0000FFu) << "translucent red";
    // The test made these records by opening the building, so it frees them. Pointer and count are
    // cleared together, because other code uses the count to decide whether a record may be read.
    delete[] Epulet3d;
    Epulet3d = nullptr;
    LastHanyEpuletLefoglalva = 0;
}

TEST_F(GroundOverlay, TheSelfDestructPanelShowsTheSecondsAndTheButtonOnlyToTheOwner) {
    testsupport::string_entry(3, 5, 1, "SELF");
    testsupport::string_entry(3, 5, 2, "DESTRUCT");
    testsupport::string_entry(3, 5, 3, "STOP");
    const auto texts = [] {
        // The argument 245 appears as 12, which fits 20 steps to a second: 245 / 20 = 12.25, cut
        // to whole seconds. The texts are gathered in drawing order, so the order matters too.
        std::vector<std::string> out;
        for (const testsupport::drawn_text_t& t :
             testsupport::drawn_texts(testsupport::drawn([] { WriteSelfDestruct(245); })))
            out.push_back(t.text);
        return out;
    };
    Bolygok[1].pTulaj = 1;
    EXPECT_EQ(texts(), (std::vector<std::string>{"SELF", "DESTRUCT", "12", "STOP"}));
    Bolygok[1].pTulaj = 2;
    EXPECT_EQ(texts(), (std::vector<std::string>{"SELF", "DESTRUCT", "12"}));
    // The panels go into the fader's second pass: the button's only for the owner.
    for (const int owner : {1, 2}) {
        Bolygok[1].pTulaj = owner;
        actfadecount = 0;
        // Set to pass 1 so the test can see that the call puts its panels into pass 2 and then
        // restores the former value.
        FaderHanyadikMenet = 1;
        ShowSelfDestruct(0);
        EXPECT_EQ(FaderHanyadikMenet, 1);
        // One panel takes 17 fader entries. The owner gets the panel and the button, 34; another
        // player gets the panel alone.
        ASSERT_EQ(actfadecount, owner == 1 ? 34 : 17);
        EXPECT_TRUE(std::all_of(fade, fade + actfadecount, [](const FadeTipus& f) { return f.pass == 2; }));
    }
}

// The fills of a drawing: (x, y, width, height) of each screen rectangle, in order (texts left out).
std::vector<std::vector<int>> grwar_view_fills(const std::vector<testsupport::TlvDraw>& draws) {
    std::vector<std::vector<int>> out;
    for (const testsupport::TlvDraw& d : draws) {
        // Texts also arrive as quads, and their number depends on the letters. Leaving them out
        // keeps the indices of the fills steady.
        if (testsupport::is_text_draw(d.vertices)) continue;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const _D3DTLVERTEX& v : d.vertices) {
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        }
        out.push_back({int(x0), int(y0), int(x1 - x0), int(y1 - y0)});
    }
    return out;
}

TEST_F(GroundOverlay, TheStatisticsPanelSaysSoWhenNothingHappened) {
    // Empties the list box first, so that zero lines afterwards shows the panel added none.
    StatListBox.Zap();
    const auto fills = grwar_view_fills(draws([] { field().battlestat.DrawStatistics(); }));
    EXPECT_EQ(fills, (std::vector<std::vector<int>>{{220, 130, 240, 230}, {222, 132, 236, 15}}));
    EXPECT_EQ(StatListBox.lines, 0) << "no list";
}

TEST_F(GroundOverlay, TheStatisticsPanelBarsTheLossesAndListsBuildingsThenUnitsNewestFirst) {
    // The names come from the invention behind each building type. Setting them here makes the
    // list's texts known in advance.
    std::snprintf(Talalmanyok[EpuletekLeiro[10].Talalmany].rNev, sizeof Talalmanyok[0].rNev, "Hub");
    std::snprintf(Talalmanyok[EpuletekLeiro[33].Talalmany].rNev, sizeof Talalmanyok[0].rNev, "Fortress");
    std::snprintf(Talalmanyok[166].rNev, sizeof Talalmanyok[0].rNev, "Rocket tower");
    WF_Statistics& st = field().battlestat;
    for (int i = 0; i < 3; ++i)
        st.AddValue(0, 2, KEREKES);
    st.AddValue(0, 5, testsupport::ground::LANCTALP);
    // A positive subject of this kind is an invention, a negative subject a building type. The two
    // buildings below appear in the list but do not lengthen empire 1's bar, which counts this one
    // turret.
    st.AddValue(2, 1, 166); // a turret of empire 1's fortress
    st.AddValue(0, 1, -10); // the hub destroyed
    st.AddValue(1, 1, -33); // the fortress fell with its last turret
    const auto fills = grwar_view_fills(draws([&] { st.DrawStatistics(); }));
    // Losses: empire 1 lost 1, empire 2 lost 3 (the longest bar), empire 5 lost 1; bars of 41, 123 and 41.
    const std::vector<std::vector<int>> bars = {
        {327, 168, 41, 6},  {368, 168, 82, 6},  {327, 169, 41, 4}, {368, 169, 82, 4},  {327, 170, 41, 2},
        {368, 170, 82, 2},  {327, 178, 123, 6}, {450, 178, 0, 6},  {327, 179, 123, 4}, {450, 179, 0, 4},
        {327, 180, 123, 2}, {450, 180, 0, 2},   {327, 188, 41, 6}, {368, 188, 82, 6},  {327, 189, 41, 4},
        {368, 189, 82, 4},  {327, 190, 41, 2},  {368, 190, 82, 2}};
    ASSERT_GE(fills.size(), 3 + bars.size() + 1);
    // The block is 14 high for its heading plus 10 for each empire with losses: 14 + 3 * 10 = 44.
    // The list's block starts 3 below it, at 153 + 44 + 3 = 200, and takes the height left down to
    // 358.
    EXPECT_EQ(fills[2], (std::vector<int>{222, 153, 236, 44})) << "the losses block of three lines";
    // Six fills make one empire's line: three nested strips 6, 4 and 2 high, each split into the
    // loss and the remainder. A loss of 1 against the largest of 3 fills 41 of the 123 pixels and
    // leaves 82.
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_EQ(fills[3 + i], bars[i]) << i;
    EXPECT_EQ(fills[3 + bars.size()], (std::vector<int>{222, 200, 236, 158}))
        << "the list's block below four lines";
    // The list box lies 2 pixels inside its block on each side: 222 + 2 = 224 and 236 - 4 = 232.
    EXPECT_EQ(std::vector<int>({StatListBox.x, StatListBox.y, StatListBox.width, StatListBox.height}),
              std::vector<int>({224, 202, 232, 154}));
    const std::vector<std::string> lines = {
        "  Buildings destroyed: 2",      "", "Fortress          1",         "Hub               1", "", "",
        "  Units destroyed (Detailed):", "", "Rocket tower              1",
        "                          1", // empire 5 has no such design
        "Design 7                  3"};
    EXPECT_EQ(StatListBox.texts, lines);
    // One colour for each text line, empty ones included. The unit lines fit 15 plus the empire's
    // number: 16 for empire 1, 20 for empire 5 and 17 for empire 2, newest first like the texts.
    EXPECT_EQ(StatListBox.colours, (std::vector<int32_t>{2, 2, 1, 1, 2, 2, 2, 2, 16, 20, 17}));
}

TEST_F(GroundOverlay, OnlyBuildingsLostShowTheLossHeadingAlone) {
    field().battlestat.AddValue(0, 1, -10);
    const auto fills = grwar_view_fills(draws([] { field().battlestat.DrawStatistics(); }));
    // Panel, title bar, loss heading and list, with no bars between. The heading alone is 14 high,
    // so the list starts at 153 + 14 + 3 = 170 and ends at 358 as before.
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[2], (std::vector<int>{222, 153, 236, 14}));
    EXPECT_EQ(fills[3], (std::vector<int>{222, 170, 236, 188}));
    EXPECT_EQ(StatListBox.texts[0], "  Buildings destroyed: 1");
}

// One colony frame of a small battle, as the recording bridge receives it: an own selected tank with a way
// point attacking an enemy tank, a queued line, an explosion sprite. The draws in order, each as its vertex
// count, the first vertex's colour and its screen point.
TEST_F(GroundOverlay, OneFrameOfTheBattleDrawsTheGoldenTrace) {
    // The camera stands at the origin without rotation, so the screen points in the trace depend
    // on the positions given here alone.
    for (int i = 0; i < 3; ++i)
        cmatrix[i][i] = 1;
    forg = PONTTYPE{0, 0, 0, 0};
    cam = PONTTYPE{0, 0, 0, 0};
    OptionsKellArnyek = true;
    Bolygok[1].pTulaj = 1;
    // Fixes the frame counter, since pulsing and bobbing follow it and would otherwise shift the
    // trace.
    gvalue = 0;
    const int own = unit(1), enemy = unit(2);
    for (const auto& [s, x] : {std::pair{own, -60.0f}, std::pair{enemy, 60.0f}}) {
        WF_Tank& t = at(s);
        t.worldx = x;
        t.worldy = -600;
        t.worldz = 20;
        t.heading = 0;
        t.tankflags &= ~TF_HIDDEN;
    }
    at(own).tankflags |= TF_SELECTED;
    at(own).SetTarget(enemy);
    // The three fades and sizes set here return in the trace: 200 is the C8 in front of the target
    // mark's colour, and 128 is the 80 of the selection square.
    at(own).markerfade = 200;
    at(own).waypoints.Add(100, 80);
    at(own).selringsize = 40;
    at(own).selringfade = 128;
    field().localvisible = 1;
    const PONTTYPE a{0, -50, -500, 0}, b{0, 50, -500, 0};
    AddLine(&a, &b, 0xFF00FF00u);
    field().scene->smoke.AddParticle(0, 0, -700, 0, 0, 0, 255, 200, 100, 0, 30, 2);
    // The order is that of a colony frame. Update fills the particle descriptors that
    // DrawParticles reads, and the overlays come last so that they lie on top of the battle.
    const auto batches = testsupport::drawn([] {
        field().Update();
        field().Draw3d();
        DrawParticles();
        field().WriteStuff();
    });
    std::vector<std::string> trace;
    for (const testsupport::TlvDraw& d : testsupport::tlv_draws(batches)) {
        char line[96];
        // One decimal is kept, which hides tiny rounding differences but still shows a shift of a
        // tenth of a pixel.
        std::snprintf(line, sizeof line, "%d %08X %.1f %.1f", int(d.vertices.size()), d.vertices[0].diffuse,
                      double(d.vertices[0].x), double(d.vertices[0].y));
        trace.push_back(line);
    }
    const std::vector<std::string> golden = {
        "6 FFFFFFFF 339.3 135.9", // the own tank's shadow (darkening)
        "2 80BE8882 312.0 168.9", // its way point's cross
        "2 80BE8882 312.1 174.2",
        "6 FFFFFFFF 339.3 264.7",  // the enemy's shadow
        "2 FF00FF00 320.0 180.0",  // the queued line
        "4 FF63C7FE 294.3 214.3",  // the particle sprite
        "6 80FFFFFF 336.1 132.9",  // the selection square at its alpha
        "6 C8FFFFFF 350.0 -240.0", // the target mark
    };
    EXPECT_EQ(trace, golden);
}

} // namespace
