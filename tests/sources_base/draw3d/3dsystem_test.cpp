// The legacy 3D engine's retained scene: container ids and slot handles, adding and removing children, the size
// pass, the mesh cache, the lights of the slots and the per-object operations; handles that outlive their
// containers change nothing.
#include "sources_base/draw3d/3dsystem.h"

#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/xvwrite.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/asset_folder.h"
#include "tests/support/mesh_fixtures.h"
#include "tests/support/xv_entries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using testsupport::as_mesh;
using testsupport::as_node;

// Builds small scenes out of cached models and checks how handles, containers, slots, lights and
// meshes change under the engine's calls. LoadBox hands out a model, AddToScene puts it into a
// container slot and fills a meshid, and later calls find the slot again through that handle's
// container id and index. A handle whose container is gone or whose index is out of range resolves
// to null, and the operations then do nothing. Changes that affect lighting set fenyvaltozik on
// the meshes, which tests clear by hand to see whether a call marks them. The cache, the main
// scene and the id counter are globals, reset around each test.
void expect_diagonal(const matrix33& m, float a, float b, float c) {
    const float want[3][3] = {{a, 0, 0}, {0, b, 0}, {0, 0, c}};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) EXPECT_NEAR(m[r][col], want[r][col], 1e-5f) << r << "," << col;
}

void expect_matrix(const matrix33& got, const matrix33& want) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[r][c], want[r][c], 1e-5f) << r << "," << c;
}

// Puts three models into the cache and creates the main scene under its root. The cube is a single
// mesh, the lod model a chain of two detail levels, and the ship a container with a hull and a
// nested turret that holds a barrel.
class Scene3D : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        // Models in the cache as if loaded, so that these tests need no archive (the loader has its own tests).
        testsupport::cache_model("cube.xvb", as_node(testsupport::cube_mesh(2)));
        testsupport::cache_model("lod.xvb", as_node(testsupport::lod_chain()));
        testsupport::cache_model(
            "ship.xvb", testsupport::named_container({{"HULL", as_node(testsupport::cube_mesh())},
                                                      {"TURRET", testsupport::named_container(
                                                                     {{"BARREL", as_node(testsupport::cube_mesh())}})}}));
        CreateMainXVB();
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Dereferences without a check, so the handle must name a live slot; for handles that may be
    // stale the tests call scene_slot and compare with null.
    static BoxType& slot(const meshid& h) { return *scene_slot(&h); }

    // The cache entry of a model path.
    static objnamstruct* entry(const char* name) {
        for (objnamstruct* e = obj.head; e; e = e->next)
            if (e->path == std::string(VectorDir) + name) return e;
        return nullptr;
    }

    // A mesh child of the main scene.
    static meshid add_cube(float size = 10) {
        meshid h;
        AddToScene(LoadBox("cube.xvb", false), mainxvb, size, &h);
        return h;
    }
};

// --- Handles and the tree ----------------------------------------------------------------------------------------

TEST_F(Scene3D, ContainerIdsStartAtOneAreKeptPerContainerAndNeverReused) {
    // CreateMainXVB bound the root; the next container gets the next id.
    XVBStruct* a = CreateXVB();
    // Building an id from a container binds it once; a second id made from the same container gets
    // the same number.
    const xvbp_id first(a), again(a);
    EXPECT_EQ(first.id, again.id);
    EXPECT_EQ(static_cast<XVBStruct*>(first), a);
    EXPECT_EQ(static_cast<XVBStruct*>(xvbp_id()), nullptr) << "id 0";
    // A number above last_xvbp has not been given out yet, so it must resolve to null like an
    // expired one.
    xvbp_id never;
    never.id = last_xvbp + 5;
    EXPECT_EQ(static_cast<XVBStruct*>(never), nullptr);
    const xvbp_id null_container(nullptr);
    EXPECT_GT(null_container.id, first.id) << "the null container gets an id of its own";
    EXPECT_EQ(static_cast<XVBStruct*>(null_container), nullptr);

    // A container freed and another made (perhaps in the same storage): the old id resolves to nothing, the new
    // container gets a new id.
    FreeXVB(a, true);
    EXPECT_EQ(static_cast<XVBStruct*>(first), nullptr);
    const xvbp_id next(CreateXVB());
    EXPECT_GT(next.id, null_container.id);
}

TEST_F(Scene3D, MainSceneHangsUnderTheRootWithoutViewTest) {
    ASSERT_NE(mainparentxvb, nullptr);
    ASSERT_NE(mainxvb, nullptr);
    // The root has a single slot, which holds mainxvb, and mainmeshid names that slot. The objects
    // of these tests go one level deeper, into mainxvb itself.
    EXPECT_EQ(static_cast<XVBStruct*>(mainmeshid.xvbp), mainparentxvb);
    EXPECT_EQ(mainmeshid.mb, 0);
    EXPECT_EQ(mainparentxvb->hanybox, 1);
    EXPECT_EQ(slot(mainmeshid).mesh, mainxvb);
    EXPECT_EQ(slot(mainmeshid).properties, 0x1000Fu);
    EXPECT_EQ(mainxvb->parent, mainparentxvb);
    for (float e : mainxvb->extent) EXPECT_EQ(e, 1024.0f);
    EXPECT_EQ(mainxvb->sizefactor, 1.0f);
}

TEST_F(Scene3D, SlotsAreTakenInOrderAndFreedSlotsReused) {
    meshid a = add_cube(), b, c;
    AddNullBox(mainxvb, &b);
    c = add_cube();
    EXPECT_EQ(a.mb, 0);
    EXPECT_EQ(b.mb, 1);
    EXPECT_EQ(c.mb, 2);

    // Removing clears the handle and frees the slot in place, without moving the later ones;
    // otherwise c's index 2 would name another child. The next cube fills the gap at 1, so hanybox
    // stays at 3.
    RemoveFromScene(&b);
    EXPECT_EQ(b.mb, -1);
    EXPECT_EQ(scene_slot(&b), nullptr);
    meshid d = add_cube();
    EXPECT_EQ(d.mb, 1);
    EXPECT_EQ(mainxvb->hanybox, 3);

    // A hidden null box is free: the next add takes it, callback and all.
    meshid e, f;
    AddNullBox(mainxvb, &e);
    SetRenderOther(&e, [] {}, 0);
    HideObj(&e);
    AddNullBox(mainxvb, &f);
    // From here e and f name the same slot. Whoever hides a null box gives up its handle, since a
    // later call through it would change the new owner's slot.
    EXPECT_EQ(f.mb, e.mb);
    EXPECT_EQ(slot(f).renderother, nullptr);
    EXPECT_EQ(slot(f).hidden, 0);
    EXPECT_EQ(mainxvb->hanybox, 4);
}

TEST_F(Scene3D, NewSlotsStartWithTheirDefaults) {
    meshid m = add_cube(), n;
    AddNullBox(mainxvb, &n);
    const struct {
        const meshid* h;
        uint32_t properties, mask;
    } cases[] = {{&m, 0xF, 0xFFFEFFFF}, {&n, 0x1000F, 0xFFFFFFFF}};
    // The two kinds differ in bit 0x10000: a null box has it among its properties, while a mesh
    // slot has it neither there nor in its inherit mask.
    for (const auto& c : cases) {
        const BoxType& s = slot(*c.h);
        EXPECT_EQ(s.properties, c.properties);
        EXPECT_EQ(s.inheritmask, c.mask);
        // The frame starts at -1, which is not a value SetFrame stores for frame 0, so a first
        // SetFrame of 0 still counts as a change.
        EXPECT_EQ(s.frame, -1);
        EXPECT_EQ(s.relative, 1);
        EXPECT_EQ(s.hidden, 0);
        EXPECT_EQ(s.name[0], 0);
        EXPECT_EQ(s.lightcount, 0);
        EXPECT_EQ(s.transparency, 0);
    }
    EXPECT_EQ(slot(n).mesh, nullptr);
    expect_diagonal(slot(n).matrix, 1, 1, 1);
    // The back link of the model and its use count.
    XVOStruct* cube = as_mesh(slot(m).mesh);
    EXPECT_EQ(cube->parent, mainxvb);
    // The mesh remembers both its container and its slot number.
    EXPECT_EQ(cube->parentmb, m.mb);
    EXPECT_EQ(cube->usecount, 1);
    EXPECT_EQ(cube->materials[0]->usecount, 1);
    // A newly added mesh is marked, so its lighting gets computed at least once.
    EXPECT_EQ(cube->fenyvaltozik, 1);
}

TEST_F(Scene3D, PlacementScalesTheLargestExtentToTheSize) {
    // Each diagonal entry is size * extent / largest extent * size factor. For the container that
    // is 10 * 4 / 4 * 2 = 20, 10 * 2 / 4 * 2 = 10 and 10 * 1 / 4 * 2 = 5.
    const struct {
        float ex, ey, ez;
        bool container;
        float sizefactor;
        float want[3];
    } cases[] = {
        {2, 1, 0.5f, false, 1, {10, 5, 2.5f}},
        {1, 1, 1, false, 1, {10, 10, 10}},
        {1, 2, 2, false, 1, {5, 10, 10}}, // a tie keeps the first largest
        {4, 2, 1, true, 2, {20, 10, 5}},  // a container's size factor
    };
    for (const auto& c : cases) {
        XVBStruct* model = c.container ? CreateXVBx() : as_node(AllocXVO(1, 0, 0, 0));
        model->extent[0] = c.ex;
        model->extent[1] = c.ey;
        model->extent[2] = c.ez;
        model->sizefactor = c.sizefactor;
        meshid h;
        AddToScene(model, mainxvb, 10, &h);
        expect_diagonal(slot(h).basematrix, c.want[0], c.want[1], c.want[2]);
        expect_diagonal(slot(h).matrix, c.want[0], c.want[1], c.want[2]);
        // The slot has to let go of the model before the model is freed. These models are not in
        // the cache, so the test itself owns and frees them.
        RemoveFromScene(&h);
        FreeXVBx(model, true);
    }
    // Genesis keeps the model's proportions.
    XVOStruct* mesh = AllocXVO(1, 0, 0, 0);
    mesh->extent[0] = 2;
    mesh->extent[1] = 1;
    mesh->extent[2] = 0.5f;
    meshid g;
    // Here the size multiplies the extents directly, without dividing by the largest one: 3 * 2 =
    // 6, 3 * 1 = 3 and 3 * 0.5 = 1.5.
    AddToSceneGenesis(as_node(mesh), mainxvb, 3, &g);
    expect_diagonal(slot(g).basematrix, 6, 3, 1.5f);
    RemoveFromScene(&g);
    FreeXVOx(mesh);
}

TEST_F(Scene3D, SizePassPlacesChildrenInLegacyUnits) {
    meshid ship;
    AddToScene(LoadBox("ship.xvb", false), mainxvb, 1, &ship);
    XVBStruct* model = slot(ship).mesh;
    // The hull at engine position (1, 0, -2) once the pass runs again (a scale change runs it).
    meshid hull;
    ASSERT_TRUE(GetSubMeshid(&ship, &hull, 0));
    MoveObj(&hull, 1024, 0, -2048);
    // Scaling by 1 changes no matrix but starts the size pass, which is what brings the hull's
    // world position up to date with the move.
    ScaleObj2(&ship, 1, 1, 1);
    EXPECT_NEAR(slot(hull).worldpos[0], 1024, 1e-3);
    EXPECT_NEAR(slot(hull).worldpos[2], -2048, 1e-3);
    expect_diagonal(slot(hull).worldmatrix, 1024, 1024, 1024);
    // The world size is the length of the scaled extents (1024, 1024, 1024), about 1773.6.
    EXPECT_NEAR(slot(hull).worldsize, 1024 * std::sqrt(3.0f), 1e-2);

    // Scaling the ship's slot carries into everything below it, the nested turret's barrel included.
    ScaleObja(&ship, 2, 2, 2);
    expect_diagonal(slot(hull).worldmatrix, 2048, 2048, 2048);
    XVBStruct* turret = model->boxes[1].mesh;
    expect_diagonal(turret->boxes[0].worldmatrix, 2048, 2048, 2048);
    // Null boxes are skipped.
    meshid null;
    AddNullBox(mainxvb, &null);
    MoveObj(&null, 512, 0, 0);
    // The pass is started by hand here. A null box has no mesh to measure, so its world size stays
    // 0 although it was moved.
    meretszamol(mainxvb, -1, -1);
    EXPECT_EQ(slot(null).worldsize, 0);
}

TEST_F(Scene3D, LightingMarksAndUseCountsFollowTheDetailChain) {
    meshid h;
    AddToScene(LoadBox("lod.xvb", false), mainxvb, 10, &h);
    XVOStruct* fine = as_mesh(slot(h).mesh);
    XVOStruct* coarse = fine->nextlevel;
    EXPECT_EQ(fine->fenyvaltozik, 1);
    EXPECT_EQ(coarse->fenyvaltozik, 1);
    EXPECT_EQ(coarse->usecount, 1);
    EXPECT_EQ(coarse->parent, mainxvb) << "back links along the chain";

    // Both marks are cleared first, since adding the model had already set them and the next check
    // would pass without any work being done.
    fine->fenyvaltozik = coarse->fenyvaltozik = 0;
    fenyvaltozikbeir(mainxvb);
    EXPECT_EQ(coarse->fenyvaltozik, 1) << "a container marks every mesh below it";
    fenyvaltozikbeir(nullptr);
    // This counts one more use on top of the one that adding gave, so the fine mesh goes from 1 to
    // 2.
    hasznaljak(mainxvb);
    EXPECT_EQ(fine->usecount, 2);
    EXPECT_EQ(mainxvb->usecount, 1);
}

TEST_F(Scene3D, RemovingTwiceReportsAndKeepsTheModel) {
    meshid h = add_cube();
    XVBStruct* model = slot(h).mesh;
    testsupport::AssertionCapture asserts;
    RemoveFromScene(&h);
    EXPECT_TRUE(asserts.reports().empty());
    // The first removal emptied the handle, so the second one fails the same check as a handle
    // that was never filled and as a null pointer. That makes the three reports; none of them
    // touches a slot.
    RemoveFromScene(&h);
    meshid never;
    RemoveFromScene(&never);
    RemoveFromScene(nullptr);
    ASSERT_EQ(asserts.reports().size(), 3u);
    for (const auto& r : asserts.reports()) EXPECT_EQ(r.condition, "obj && obj->xvbp");
    // The cache still owns the model: the next request hands it out again.
    EXPECT_EQ(as_mesh(model)->usecount, 1);
}

TEST_F(Scene3D, NormalizeLeavesAZeroVectorZero) {
    const struct {
        PONTTYPE in;
        float x, y, z;
    } cases[] = {{{0, 0, 0, 7}, 0, 0, 0}, {{3, 0, 4, 7}, 0.6f, 0, 0.8f}};
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A zero vector has no length to divide by
    // and is written as zero. The output starts with other values to prove that x, y and z are
    // written and w is not.
    for (const auto& c : cases) {
        PONTTYPE out{9, 9, 9, 5};
        normalizevektor(&c.in, &out);
        EXPECT_FLOAT_EQ(out.x, c.x);
        EXPECT_FLOAT_EQ(out.y, c.y);
        EXPECT_FLOAT_EQ(out.z, c.z);
        EXPECT_EQ(out.w, 5u) << "the fourth word is not written";
    }
}

// --- Loading and the mesh cache ----------------------------------------------------------------------------------

TEST_F(Scene3D, LoadingAMissingModelAnswersNullEveryTimeButLoadsOnce) {
    const int entries = testsupport::cache_entries();
    // The first call leaves an entry without a model in the cache. The second, through the other
    // loader, finds that entry and answers null from it, so the count rises by one and not by two.
    EXPECT_EQ(LoadBox("missing.xvb", false), nullptr);
    EXPECT_EQ(LoadUjBox("missing.xvb", false), nullptr);
    EXPECT_EQ(testsupport::cache_entries(), entries + 1) << "the cache keeps the missing model's entry";
}

TEST_F(Scene3D, LoadLimitsAroundALoad) {
    // Three different values, so that the checks below can tell which of them the load used,
    // restored or overwrote.
    maxlevelszint = 3;
    maxlevelload = 7;
    aktlevelload = 4;
    // A chain of five archives: x.xvb names x1.xvb as its next detail level, x1 names x2, and so on.
    testsupport::asset_folder_t folder;
    for (int level = 0; level < 5; ++level) {
        const std::string name = level ? "x" + std::to_string(level) : "x";
        testsupport::xvb_desc root;
        // The last archive names no next level, so the chain could be five long if the limit did
        // not stop it.
        if (level < 4) root.next = "x" + std::to_string(level + 1) + ".xvb";
        root.detail = 2;
        const std::vector<uint8_t> bytes = xv_archive({{name + ".xvb", testsupport::xvb_entry(root)}});
        folder.write("dataraw/vector/" + name + ".xv", std::string(bytes.begin(), bytes.end()));
    }
    XVBStruct* model = LoadMaxLevelBox("x.xvb", false);
    int levels = 0;
    for (XVBStruct* n = model; n; n = n->nextlevel) ++levels;
    // The model itself plus three further levels: x, x1, x2 and x3. LoadMaxLevelBox lowers the
    // limit to maxlevelszint for the load and puts 7 back afterwards, while the level counter
    // keeps its new value.
    EXPECT_EQ(levels, 4) << "the options' detail limit of 3 during the load";
    EXPECT_EQ(maxlevelload, 7);
    EXPECT_EQ(aktlevelload, 3) << "counted from 0 for this load";

    FreeMainXVB();
    // FreeMainXVB sets the load limit back to 10, whereas ClearMainXVB below leaves the 7 in
    // place.
    EXPECT_EQ(maxlevelload, 10);
    EXPECT_EQ(mainxvb, nullptr);
    maxlevelload = 7;
    ClearMainXVB();
    EXPECT_EQ(maxlevelload, 7);
}

TEST_F(Scene3D, FirstRequestGetsTheMasterLaterOnesClones) {
    XVBStruct* master = LoadBox("cube.xvb", false);
    XVBStruct* clone = LoadBox("cube.xvb", false);
    ASSERT_NE(master, nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(master, clone);
    as_mesh(clone)->vertices[0].x = 99;
    EXPECT_NE(as_mesh(master)->vertices[0].x, 99) << "a deep copy";
    EXPECT_NE(as_mesh(master)->materials[0], as_mesh(clone)->materials[0]);
    ASSERT_NE(entry("cube.xvb"), nullptr);
    EXPECT_EQ(entry("cube.xvb")->path, "vector/cube.xvb");

    // The count follows the instances in use: 2, then 1 without the clone, then 0. At 0 the last
    // instance is kept, which is why the next LoadBox returns the same pointer without adding an
    // entry.
    FreeXVB(clone, false);
    EXPECT_EQ(entry("cube.xvb")->count, 1);
    FreeXVB(master, false);
    EXPECT_EQ(entry("cube.xvb")->count, 0) << "the master stays loaded";
    const int entries = testsupport::cache_entries();
    EXPECT_EQ(LoadBox("cube.xvb", false), master) << "handed out again without loading";
    EXPECT_EQ(testsupport::cache_entries(), entries);

    // After the screen's full clear the model is read again (here from no archive).
    FreeMainXVB();
    // The full clear drops the cache list itself, unlike FreeXVB. The load below then has to make
    // a new entry for the path, even though there is no archive to read.
    EXPECT_EQ(obj.head, nullptr);
    LoadBox("cube.xvb", false);
    ASSERT_NE(obj.head, nullptr);
    EXPECT_EQ(obj.head->path, "vector/cube.xvb");
}

TEST_F(Scene3D, FreeingTheMasterMakesTheFirstCloneTheSourceOfCopies) {
    XVBStruct* master = LoadBox("cube.xvb", false);
    XVBStruct* first = LoadBox("cube.xvb", false);
    XVBStruct* second = LoadBox("cube.xvb", false);
    // The two clones get different marks, so that the vertex of a later copy tells which instance
    // it was made from.
    as_mesh(first)->vertices[0].x = 42;
    as_mesh(second)->vertices[0].x = 43;
    // ClonePointer copies the entry's first instance, whichever is given.
    XVBStruct* third = ClonePointer(second);
    EXPECT_EQ(as_mesh(third)->vertices[0].x, as_mesh(master)->vertices[0].x);
    EXPECT_EQ(entry("cube.xvb")->count, 4);

    // Other instances are still in use, so the master really leaves the list and the first clone
    // moves to index 0. Copies made from now on carry its changes, here the 42.
    FreeXVB(master, false);
    EXPECT_EQ(entry("cube.xvb")->count, 3);
    EXPECT_EQ(entry("cube.xvb")->items[0], first);
    XVBStruct* next = LoadBox("cube.xvb", false);
    EXPECT_EQ(as_mesh(next)->vertices[0].x, 42);

    // A pointer that belongs to no cache entry is not treated as a model: ClonePointer answers
    // null and FreeXVB leaves the counts alone.
    int stranger = 0;
    EXPECT_EQ(ClonePointer(reinterpret_cast<XVBStruct*>(&stranger)), nullptr);
    FreeXVB(reinterpret_cast<XVBStruct*>(&stranger), false); // unknown: nothing
    EXPECT_EQ(entry("cube.xvb")->count, 4);
}

TEST_F(Scene3D, CreatedContainersAreFreedAloneNotWithTheirChildren) {
    XVBStruct* a = CreateXVB();
    XVBStruct* b = CreateXVB();
    EXPECT_NE(a, b);
    meshid in_a;
    XVBStruct* cube = LoadBox("cube.xvb", false);
    AddToScene(cube, a, 10, &in_a);
    // Freeing the container ends its id, so in_a no longer resolves. The cube inside is not freed
    // with it, and adding it to b gives it a new parent.
    FreeXVB(a, false);
    EXPECT_EQ(scene_slot(&in_a), nullptr);
    // The cube belongs to its own entry and lives on.
    meshid in_b;
    AddToScene(cube, b, 10, &in_b);
    EXPECT_EQ(slot(in_b).mesh, cube);
    EXPECT_EQ(as_mesh(cube)->hanypont, 8);
    EXPECT_EQ(as_mesh(cube)->parent, b);
}

TEST_F(Scene3D, LookupIsCaseSensitiveButFreeingByNameIsNot) {
    XVBStruct* master = LoadBox("cube.xvb", false);
    LoadBox("cube.xvb", false);
    // Freeing by name drops the clones and leaves one instance with a count of 0, ready to be
    // handed out again.
    FreeXVBname("Cube.XVB");
    EXPECT_EQ(entry("cube.xvb")->count, 0);
    EXPECT_EQ(entry("cube.xvb")->items.size(), 1u);

    const int entries = testsupport::cache_entries();
    // The different spelling gets an entry of its own, whereas the exact one below is found and
    // adds none.
    EXPECT_EQ(LoadBox("CUBE.xvb", false), nullptr) << "another path, with no archive";
    EXPECT_EQ(testsupport::cache_entries(), entries + 1);
    EXPECT_EQ(LoadBox("cube.xvb", false), master);
    EXPECT_EQ(testsupport::cache_entries(), entries + 1);
}

TEST_F(Scene3D, FreeingByNameResetsTheEntryAndKeepsTheMaster) {
    XVBStruct* master = LoadBox("ship.xvb", false);
    LoadBox("ship.xvb", false);
    meshid ship;
    AddToScene(master, mainxvb, 1, &ship);
    meshid hull;
    GetSubMeshid(&ship, &hull, 0);
    lightid l;
    CreateLightAmbient(0x102030, &hull, &l);
    HideObj(&hull);
    // The master is still in the main scene at this point. Its inner slots go back to their start
    // state, with no lights and not hidden, so the next user does not inherit changes made by the
    // last one.
    FreeXVBname("ship.xvb");
    EXPECT_EQ(entry("ship.xvb")->count, 0);
    EXPECT_EQ(entry("ship.xvb")->items.size(), 1u);
    EXPECT_EQ(master->boxes[0].lightcount, 0) << "inner slots lose their lights";
    EXPECT_EQ(master->boxes[0].hidden, 0);
    EXPECT_EQ(LoadBox("ship.xvb", false), master);
}

// --- Stale handles -----------------------------------------------------------------------------------------------

TEST_F(Scene3D, HandlesOfAFreedSceneChangeNothing) {
    meshid h = add_cube();
    lightid l;
    CreateLightAmbient(0x10, &h, &l);
    // Kept for comparison, because mainmeshid is overwritten when the scene is built again.
    const uint32_t old_root = mainmeshid.xvbp.id;
    FreeMainXVB();
    CreateMainXVB();
    // The rising ids protect old handles: even if the new scene landed at the old address with the
    // same slot numbers, h would not match it.
    EXPECT_GT(mainmeshid.xvbp.id, old_root) << "new containers get new ids";
    EXPECT_EQ(scene_slot(&h), nullptr);

    // Every operation on the stale handle is ignored (a sanitizer build would report any touch of freed memory).
    MoveObj(&h, 1, 2, 3);
    MoveObjr(&h, 1, 2, 3);
    RotateObj(&h, 1, 2, 3);
    ScaleObj(&h, 2, 2, 2);
    ScaleObjGenesis(&h, 2);
    SetFrame(&h, 3);
    PropertiesOn(&h, 8);
    SetObjTransparency(&h, 0.5f);
    HideObj(&h);
    SetLightColor(&l, 0xFF);
    SetLightShadow(&l, true);
    RemoveLight(&l);
    lightid created;
    // The light is not created, and the handle it was to fill names no slot, so it can be passed
    // to the light calls without effect.
    CreateLightOmni(0xFF, nullptr, 1, &h, &created);
    EXPECT_EQ(scene_slot(&created.mesh), nullptr);
    // A getter with an output parameter leaves the caller's value alone for a stale handle, so the
    // 7 survives. Callers must set a default first if they need one.
    PONTTYPE p{7, 7, 7, 0};
    GetObjPos(&h, &p);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(PropertiesGet(&h), 0);
    EXPECT_EQ(GetTexture(&h), nullptr);
    EXPECT_EQ(mainxvb->hanybox, 0);

    // An index beyond the container's slots names nothing either.
    meshid beyond;
    // The container is alive this time, but it has no slots at all, so index 5 fails the range
    // check and not the id check.
    beyond.xvbp = mainxvb;
    beyond.mb = 5;
    MoveObj(&beyond, 1, 1, 1);
    EXPECT_EQ(scene_slot(&beyond), nullptr);
}

// --- Lights ------------------------------------------------------------------------------------------------------

TEST_F(Scene3D, FreedLightRecordsAreReused) {
    meshid h = add_cube();
    lightid a, b, c, d;
    CreateLightAmbient(1, &h, &a);
    CreateLightAmbient(2, &h, &b);
    CreateLightAmbient(3, &h, &c);
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(b.index, 1);
    EXPECT_EQ(c.index, 2);
    // A removed light is marked with type -1 and stays in the list. The records behind it keep
    // their places, so c's index 2 remains valid.
    RemoveLight(&b);
    EXPECT_EQ(slot(h).lights[1].type, -1);
    RemoveLight(&b); // only marks again
    EXPECT_EQ(slot(h).lights[1].type, -1);
    CreateLightAmbient(4, &h, &d);
    // The new light takes the first free record instead of extending the list, so the count stays
    // at 3.
    EXPECT_EQ(d.index, 1);
    EXPECT_EQ(slot(h).lightcount, 3);
}

TEST_F(Scene3D, LightKindsAndTheirRecords) {
    meshid h = add_cube();
    lightid amb, par, zero, omni;
    // The zero direction checks that no division by zero occurs; 99 in the fourth word of the
    // position checks that it is copied along.
    PONTTYPE dir{0, 3, 4, 0}, none{0, 0, 0, 0}, at{5, 6, 7, 99};
    CreateLightAmbient(0xAB123456, &h, &amb);
    CreateLightParalell(0x10, &dir, &h, &par);
    CreateLightParalell(0x10, &none, &h, &zero);
    CreateLightOmni(0x20, &at, 1, &h, &omni);
    const FenyforrasTipus* lights = slot(h).lights;
    EXPECT_EQ(lights[0].type, 0);
    EXPECT_EQ(lights[0].color, 0x123456u) << "24 bits kept";
    EXPECT_EQ(lights[0].strength, 1.0f);
    EXPECT_EQ(lights[1].type, 1);
    // (0, 3, 4) has length 5, so the stored direction is (0, 0.6, 0.8).
    EXPECT_FLOAT_EQ(lights[1].dir.y, 0.6f);
    EXPECT_FLOAT_EQ(lights[1].dir.z, 0.8f);
    EXPECT_EQ(lights[2].dir.x, 0);
    EXPECT_EQ(lights[2].dir.y, 0);
    EXPECT_EQ(lights[2].dir.z, 0);
    EXPECT_EQ(lights[3].type, 2);
    // The third argument is 1 here and gives 400; the next test passes 2 and gets 1600, four times
    // as much.
    EXPECT_FLOAT_EQ(lights[3].rangeterm, 400);
    EXPECT_EQ(lights[3].strength, 1);
    EXPECT_EQ(lights[3].pos.w, 99u);
    EXPECT_EQ(lights[3].specular, 0);
}

TEST_F(Scene3D, LightSettersCompareBeforeTheyMark) {
    meshid h = add_cube();
    XVOStruct* mesh = as_mesh(slot(h).mesh);
    lightid amb, par, omni;
    PONTTYPE dir{1, 0, 0, 0}, at{0, 0, 0, 0};
    CreateLightAmbient(0x010203, &h, &amb);
    CreateLightParalell(0x10, &dir, &h, &par);
    CreateLightOmni(0x20, &at, 2, &h, &omni);
    const FenyforrasTipus* lights = slot(h).lights;

    // Each call: whether it marks the lighting, then what it stored.
    auto marks = [&](auto&& call) {
        mesh->fenyvaltozik = 0;
        call();
        return mesh->fenyvaltozik == 1;
    };
    EXPECT_FALSE(marks([&] { SetLightColor(&amb, 0xFF010203); })) << "the same low 24 bits";
    EXPECT_TRUE(marks([&] { SetLightColor(&amb, 0x000000); }));
    EXPECT_EQ(lights[0].color, 0u);
    // Strength is changed on the omni light below but not on this ambient one: nothing is stored
    // and nothing is marked.
    EXPECT_FALSE(marks([&] { SetLightStrength(&amb, 5); })) << "not an omni light";
    EXPECT_EQ(lights[0].strength, 1);
    EXPECT_TRUE(marks([&] { SetLightStrength(&omni, 5); }));
    EXPECT_FLOAT_EQ(lights[2].rangeterm, 1600) << "the range term is not recomputed";
    EXPECT_FALSE(marks([&] { SetLightStrength(&omni, 5); }));
    // The first NaN replaces the 5. The second finds a NaN stored, but a NaN is unequal even to
    // itself, so a caller that keeps passing one would have the lighting marked each time.
    EXPECT_TRUE(marks([&] { SetLightStrength(&omni, NAN); }));
    EXPECT_TRUE(marks([&] { SetLightStrength(&omni, NAN); })) << "a NaN always differs";
    PONTTYPE up{0, 0, 5, 0};
    // The new direction (0, 0, 5) is normalised to (0, 0, 1) before it is compared with the stored
    // one. Otherwise the repeated call below would differ and mark again.
    EXPECT_TRUE(marks([&] { SetLightPos(&par, &up); }));
    EXPECT_FLOAT_EQ(lights[1].dir.z, 1);
    EXPECT_FALSE(marks([&] { SetLightPos(&par, &up); }));
    PONTTYPE where{1, 2, 3, 4};
    // For an omni light the vector is a position and is stored as given, fourth word included.
    EXPECT_TRUE(marks([&] { SetLightPos(&omni, &where); }));
    EXPECT_EQ(lights[2].pos.w, 4u);
    EXPECT_TRUE(marks([&] { SetLightSpecular(&par, true); }));
    EXPECT_FALSE(marks([&] { SetLightSpecular(&par, true); }));
    EXPECT_TRUE(marks([&] { SetLightShadow(&par, true); }));
    EXPECT_FALSE(marks([&] { SetLightShadow(&par, true); }));
    EXPECT_EQ(lights[1].shadow, 1);

    // Handles that name no record: null, an index beyond the list.
    lightid beyond = amb;
    // The list has three records, so 3 is the first index past its end.
    beyond.index = 3;
    EXPECT_FALSE(marks([&] {
        SetLightColor(&beyond, 0x50);
        SetLightShadow(&beyond, true);
        SetLightShadow(nullptr, true);
        RemoveLight(&beyond);
        SetLightPos(nullptr, &up);
    }));
    // Neither a target slot nor a handle to fill: nothing is created, and the count of the cube's
    // lights is still 3.
    CreateLightAmbient(0, nullptr, nullptr);
    EXPECT_EQ(slot(h).lightcount, 3);
}

TEST_F(Scene3D, ALightOnANullBoxMarksNothing) {
    meshid n;
    AddNullBox(mainxvb, &n);
    lightid l;
    CreateLightAmbient(0x50, &n, &l);
    // A null box has no mesh whose lighting could be marked. The setter has to allow for that and
    // still store the colour.
    SetLightColor(&l, 0x60);
    EXPECT_EQ(slot(n).lights[0].color, 0x60u);
}

// --- Object operations -------------------------------------------------------------------------------------------

TEST_F(Scene3D, MovingIsInEngineUnitsAndIgnoresRemovedHandles) {
    meshid h = add_cube();
    // The arguments are divided by 1024 before they are stored, so the slot holds (1, 0, -2), and
    // GetObjPos returns those stored units.
    MoveObj(&h, 1024, 0, -2048);
    PONTTYPE p{};
    GetObjPos(&h, &p);
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_FLOAT_EQ(p.z, -2);
    // Relative moves add up: 1 + 512 / 1024 + 512 / 1024 = 2.
    MoveObjr(&h, 512, 0, 0);
    MoveObjr(&h, 512, 0, 0);
    GetObjPos(&h, &p);
    EXPECT_FLOAT_EQ(p.x, 2);

    RemoveFromScene(&h);
    MoveObj(&h, 0, 0, 0);
    // The freed slot still holds its last position, so reading it directly shows that the move
    // through the removed handle did not reach it.
    EXPECT_EQ(mainxvb->boxes[0].pos[0], 2);
}

TEST_F(Scene3D, RotationsAndScales) {
    // With size 1 and equal extents the base matrix is the identity, so the slot's matrix can be
    // compared with a plain rotation.
    meshid h = add_cube(1);
    RotateObj(&h, 1, 0, 0);
    // The relative turn adds to the stored angles and builds the matrix from the sum, 1 + 0.1 =
    // 1.1.
    RotateObjr(&h, 0.1f, 0, 0);
    matrix33 turned, direct;
    GetObjMatrix(&h, &turned);
    EXPECT_FLOAT_EQ(slot(h).angles[0], 1.1f);
    CreateMatrix(1.1f, 0, 0, &direct);
    expect_matrix(turned, direct);

    PONTTYPE axis{0, 0, 2, 0};
    // The axis has length 2 and is normalised first, since the result equals a turn about the unit
    // axis. The turn is multiplied onto the current matrix, so a later RotateObj, which works from
    // the stored angles, does not know of it.
    RotateObj2(&h, &axis, 0.5f);
    EXPECT_FLOAT_EQ(slot(h).angles[0], 1.1f) << "axis turns leave the angles";
    matrix33 about_z, want;
    PONTTYPE unit{0, 0, 1, 0};
    creatematrixfromaxis(&unit, 0.5f, &about_z);
    MultipleMatrix(&direct, &about_z, &want);
    GetObjMatrix(&h, &turned);
    expect_matrix(turned, want);

    // ScaleObj waits for the next rotation call; ScaleObj2 applies at once; ScaleObja replaces.
    SetObjMatrix(&h, &direct);
    const matrix33 before = {{slot(h).matrix[0][0], slot(h).matrix[0][1], slot(h).matrix[0][2]},
                             {slot(h).matrix[1][0], slot(h).matrix[1][1], slot(h).matrix[1][2]},
                             {slot(h).matrix[2][0], slot(h).matrix[2][1], slot(h).matrix[2][2]}};
    ScaleObj(&h, 2, 3, 4);
    expect_matrix(slot(h).matrix, before);
    // The rotation call rebuilds the matrix with the scale stored by ScaleObj. With angles of 0
    // just the scale remains, which makes it visible on the diagonal.
    RotateObj(&h, 0, 0, 0);
    expect_diagonal(slot(h).matrix, 2, 3, 4);
    // This one multiplies the current matrix: 2 * 2 = 4 on x, with y and z unchanged.
    ScaleObj2(&h, 2, 1, 1);
    expect_diagonal(slot(h).matrix, 4, 3, 4);
    ScaleObja(&h, 2, 2, 2);
    float a, b, c;
    GetObjScale(&h, &a, &b, &c);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 2);
    ScaleObjGenesis(&h, 3);
    expect_diagonal(slot(h).basematrix, 6, 6, 6); // the cube's extents are 2
}

TEST_F(Scene3D, FramesInSteepsOfOneTwoHundredFiftySixthMarkOnlyOnChange) {
    meshid h = add_cube();
    XVOStruct* mesh = as_mesh(slot(h).mesh);
    // A frame is stored as f * 256: 2.5 gives 640 and -0.5 gives -128. A value too large for 32
    // bits is held at INT32_MAX and NaN becomes 0, since a plain conversion of either would be
    // undefined.
    const struct {
        float f;
        int32_t want;
    } cases[] = {{2.5f, 640}, {-0.5f, -128}, {0, 0}, {1e12f, INT32_MAX}, {NAN, 0}};
    for (const auto& c : cases) {
        SetFrame(&h, c.f);
        EXPECT_EQ(slot(h).frame, c.want) << c.f;
    }
    SetFrame(&h, 2.5f);
    mesh->fenyvaltozik = 0;
    SetFrame(&h, 2.5f);
    EXPECT_EQ(mesh->fenyvaltozik, 0);

    testsupport::AssertionCapture asserts;
    SetObjTransparency(&h, 0.25f);
    EXPECT_EQ(slot(h).transparency, 0.25f);
    EXPECT_EQ(mesh->fenyvaltozik, 1);
    mesh->fenyvaltozik = 0;
    // This works on the slot instead of a handle and compares first: 0.25 is already stored, so
    // the mesh is not marked again.
    settransparency(&slot(h), 0.25f);
    EXPECT_EQ(mesh->fenyvaltozik, 0);
    EXPECT_TRUE(asserts.reports().empty());
    meshid beyond = h;
    // The container is alive but has no slot 9. Unlike the moves and rotations on stale handles,
    // this is reported through an assertion.
    beyond.mb = 9;
    SetObjTransparency(&beyond, 0.5f);
    ASSERT_EQ(asserts.reports().size(), 1u);
    EXPECT_EQ(asserts.reports()[0].condition, "obj->xvbp->hanybox>obj->mb");
}

TEST_F(Scene3D, PropertyBitsAndTheirInheritance) {
    meshid n;
    AddNullBox(mainxvb, &n);
    // Setting a bit also removes it from inheritmask; PropertiesSetMask is the call that puts it
    // back there. PropertiesOff does the same for a bit it clears.
    PropertiesOn(&n, 8);
    EXPECT_EQ(slot(n).inheritmask & 8, 0u);
    EXPECT_EQ(PropertiesGet(&n) & 8, 8);
    PropertiesSetMask(&n, 8);
    EXPECT_EQ(slot(n).inheritmask & 8, 8u);
    PropertiesOff(&n, 1);
    EXPECT_EQ(PropertiesGet(&n) & 1, 0);
    EXPECT_EQ(slot(n).inheritmask & 1, 0u);
    PropertiesClearMask(&n, 2);
    EXPECT_EQ(slot(n).inheritmask & 2, 0u);
    SetObjShade(&n, true);
    EXPECT_EQ(PropertiesGet(&n) & 1, 1);
    // Replaces the whole set and clears the whole inherit mask, so bits turned on earlier are lost
    // as well.
    PropertiesSet(&n, 0);
    EXPECT_EQ(PropertiesGet(&n), 0);
    EXPECT_EQ(slot(n).inheritmask, 0u);
}

TEST_F(Scene3D, ShadowCastingMarksAncestorsAndDescendants) {
    meshid ship;
    AddToScene(LoadBox("ship.xvb", false), mainxvb, 1, &ship);
    meshid turret;
    GetSubMeshid(&ship, &turret, 1);
    // The mark spreads from the turret's slot both down to the barrel and up to the root's slot.
    // Branches beside that path stay unmarked, as the hull shows.
    setcastshadow(&turret);
    XVBStruct* turret_model = slot(turret).mesh;
    EXPECT_TRUE(slot(turret).properties & PROP_CASTSHADOW);
    EXPECT_TRUE(turret_model->boxes[0].properties & PROP_CASTSHADOW) << "the barrel below";
    EXPECT_TRUE(slot(ship).properties & PROP_CASTSHADOW) << "the ship's slot above";
    EXPECT_TRUE(slot(mainmeshid).properties & PROP_CASTSHADOW) << "up to the root";
    meshid hull;
    GetSubMeshid(&ship, &hull, 0);
    EXPECT_FALSE(slot(hull).properties & PROP_CASTSHADOW) << "a sibling";
}

TEST_F(Scene3D, FindingChildrenByName) {
    meshid ship;
    AddToScene(LoadBox("ship.xvb", false), mainxvb, 1, &ship);
    // The turret's barrel is found before any later slot's own name would be.
    EXPECT_EQ(findbox("urr", &ship), 1);
    // An empty text is contained in any name, so the search answers the first slot it looks at: 0
    // here, and 1 below, where the search starts at index 1.
    EXPECT_EQ(findbox("", &ship), 0);
    EXPECT_EQ(findbox("barrel", &ship), -1) << "one level only";
    EXPECT_EQ(findboxxvb2("", slot(ship).mesh, 1), 1);
    EXPECT_EQ(findboxxvb("nothing", slot(ship).mesh), -1);
    meshid cube = add_cube();
    EXPECT_EQ(findbox("", &cube), -1) << "a mesh has no slots";

    meshid found;
    // This search goes down into nested containers and matches part of a name without regard to
    // case. The handle it fills names the slot in the inner container, not the ship's.
    ASSERT_TRUE(findboxr("arr", &ship, &found));
    EXPECT_STREQ(slot(found).name, "BARREL");
    EXPECT_FALSE(findboxr("mast", &ship, &found));

    EXPECT_EQ(findmeshid("barrel", &ship, &found), -1) << "exact and case-sensitive";
    meshid exact;
    // The answer is the slot number inside the container where the name was found: BARREL is slot
    // 0 of the turret, not of the ship. The number is of use just together with the handle's
    // container, checked next.
    EXPECT_EQ(findmeshid("BARREL", &ship, &exact), 0);
    EXPECT_EQ(static_cast<XVBStruct*>(exact.xvbp), slot(ship).mesh->boxes[1].mesh);
}

TEST_F(Scene3D, DepthFirstSearchPrefersTheEarlierSubtree) {
    // Slot 0's subtree holds "ENGINE2", slot 1 is named "ENGINE": the subtree of slot 0 comes first.
    testsupport::cache_model(
        "pods.xvb",
        testsupport::named_container({{"POD", testsupport::named_container({{"ENGINE2", as_node(testsupport::cube_mesh())}})},
                                      {"ENGINE", as_node(testsupport::cube_mesh())}}));
    meshid m, found;
    AddToScene(LoadBox("pods.xvb", false), mainxvb, 1, &m);
    ASSERT_TRUE(findboxr("engine", &m, &found));
    EXPECT_STREQ(slot(found).name, "ENGINE2");
    // An exact search passes over ENGINE2, where the partial one above stopped, and goes on to
    // slot 1 of the outer container.
    EXPECT_EQ(findmeshid("ENGINE", &m, &found), 1);
}

TEST_F(Scene3D, SubHandlesAndExchangingSlots) {
    meshid ship;
    AddToScene(LoadBox("ship.xvb", false), mainxvb, 1, &ship);
    meshid sub;
    // The ship has slots 0 and 1. Index 2 gives false, yet the handle is written, so callers must
    // look at the result and not at the handle.
    EXPECT_FALSE(GetSubMeshid(&ship, &sub, 2));
    EXPECT_EQ(sub.mb, 2) << "filled all the same";
    meshid cube = add_cube();
    sub.mb = 77;
    EXPECT_FALSE(GetSubMeshid(&cube, &sub, 0));
    EXPECT_EQ(sub.mb, 77) << "a mesh leaves it unchanged";
    EXPECT_NE(GetObjectPointer(&cube), nullptr);
    EXPECT_EQ(GetObjectPointer(&ship), nullptr);

    meshid hull, turret;
    GetSubMeshid(&ship, &hull, 0);
    GetSubMeshid(&ship, &turret, 1);
    XVBStruct* hull_model = slot(hull).mesh;
    // The slots trade their contents and the two handles trade their indices. A third handle kept
    // elsewhere would not be adjusted and would then name the other child.
    exchangemeshid(&hull, &turret);
    EXPECT_EQ(hull.mb, 1);
    EXPECT_EQ(slot(hull).mesh, hull_model) << "each handle keeps naming its child";
    exchangemeshid(&hull, &turret);
    EXPECT_EQ(hull.mb, 0);
    EXPECT_STREQ(slot(hull).name, "HULL");
    EXPECT_STREQ(slot(turret).name, "TURRET");
}

TEST_F(Scene3D, MaterialsAndTexturesOfTheFirstMaterial) {
    meshid cube = add_cube(), n;
    AddNullBox(mainxvb, &n);
    XVMStruct* own = as_mesh(slot(cube).mesh)->materials[0];
    // A made-up address that is stored and compared but must not be followed.
    auto* texture = reinterpret_cast<textureDescriptor_*>(0x1000);
    ChangeTexture(&cube, texture);
    ChangeSelfTexture(&cube, texture);
    EXPECT_EQ(GetTexture(&cube), texture);
    XVMStruct copy{};
    GetMaterial(&cube, &copy);
    EXPECT_EQ(copy.selftexture, texture);
    XVMStruct shared{};
    // The slot's mesh keeps the pointer itself, as the check of GetMaterialp shows, whereas
    // GetMaterial above made a copy. The material must therefore outlive its use by the mesh.
    SetMaterial(&cube, &shared);
    XVMStruct* got = nullptr;
    GetMaterialp(&cube, &got);
    EXPECT_EQ(got, &shared);
    EXPECT_EQ(GetTexture(&n), nullptr) << "a null box has none";
    VertType* vertices = nullptr;
    int count = 0;
    getvertexlistpointer(&cube, &vertices, &count);
    EXPECT_EQ(count, 8);
    EXPECT_NE(vertices, nullptr);
    // The cube's own material goes with it; the shared one is the test's.
    SetMaterial(&cube, own);
}

TEST_F(Scene3D, VertexNormalsFromTheFaces) {
    // Vertex 0 is shared by a face in the xy plane and one in the yz plane; vertex 5 is in no face.
    XVOStruct* mesh = AllocXVO(6, 2, 0, 0);
    const float at[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 0, 2}, {5, 5, 5}};
    for (int i = 0; i < 6; ++i) {
        mesh->vertices[i].x = at[i][0];
        mesh->vertices[i].y = at[i][1];
        mesh->vertices[i].z = at[i][2];
        // Set to 0 so that the 1 expected for vertex 5 must come from the recalculation.
        mesh->normals[i].x = 0;
    }
    mesh->extent[0] = mesh->extent[1] = mesh->extent[2] = 5;
    mesh->faces[0].a = 0, mesh->faces[0].b = 1, mesh->faces[0].c = 2;
    mesh->faces[1].a = 0, mesh->faces[1].b = 3, mesh->faces[1].c = 4;
    meshid h;
    AddToScene(as_node(mesh), mainxvb, 1, &h);
    mesh->fenyvaltozik = 0;
    normalujraszamol(&h);
    // Vertex 0 gets equal shares of both faces although their areas differ (0.5 and 2), so each
    // component has size sqrt(0.5). Vertex 5 belongs to no face and gets the fallback (1, 0, 0),
    // not a zero vector.
    const struct {
        int vertex;
        float x, y, z;
    } want[] = {{1, 0, 0, 1}, {3, -1, 0, 0}, {0, -std::sqrt(0.5f), 0, std::sqrt(0.5f)}, {5, 1, 0, 0}};
    for (const auto& w : want) {
        EXPECT_NEAR(mesh->normals[w.vertex].x, w.x, 1e-5f) << w.vertex;
        EXPECT_NEAR(mesh->normals[w.vertex].y, w.y, 1e-5f) << w.vertex;
        EXPECT_NEAR(mesh->normals[w.vertex].z, w.z, 1e-5f) << w.vertex;
    }
    EXPECT_EQ(mesh->fenyvaltozik, 1);
    RemoveFromScene(&h);
    FreeXVOx(mesh);
}

// The loader merges equal positions and equal normals, so a face's normal indices need not be its position
// indices: the recomputed normals must reach each face's corners through the indices the faces draw with, also on
// a copy, whose normal array was cut to the merged count.
TEST_F(Scene3D, RecomputedNormalsReachTheFacesOfMergedMeshes) {
    // Face 0 lies in the xy plane, face 1 in the yz plane; position 0 is shared.
    const float at[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 0, 2}};
    const uint16_t corners[2][3] = {{0, 1, 2}, {0, 3, 4}};
    const float h = std::sqrt(0.5f);
    const float want[5][3] = {{-h, 0, h}, {0, 0, 1}, {0, 0, 1}, {-1, 0, 0}, {-1, 0, 0}};
    // In the first and third case one normal serves five positions whose new normals differ, so
    // the recalculation cannot just overwrite entries: it has to give the faces separate ones.
    const struct {
        const char* what;
        int normals;
        uint16_t index[5]; // normal index of each position's corners
        bool copy;
    } cases[] = {
        {"equal normals merged into one", 1, {0, 0, 0, 0, 0}, false},
        {"normals kept apart in another order", 5, {4, 3, 2, 1, 0}, false},
        {"a copy of a mesh with merged normals", 1, {0, 0, 0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XVOStruct* made = AllocXVO(5, 2, 0, 0);
        for (int i = 0; i < 5; ++i) {
            made->vertices[i].x = at[i][0];
            made->vertices[i].y = at[i][1];
            made->vertices[i].z = at[i][2];
        }
        made->extent[0] = made->extent[1] = made->extent[2] = 2;
        for (int f = 0; f < 2; ++f) {
            FaceType& face = made->faces[f];
            face.a = corners[f][0], face.b = corners[f][1], face.c = corners[f][2];
            // The normal index is looked up by position, so the corners of both faces at position
            // 0 start with the same normal.
            face.na = c.index[face.a], face.nb = c.index[face.b], face.nc = c.index[face.c];
        }
        made->hanynormal = c.normals;
        XVOStruct* mesh = c.copy ? XvAsMesh(cloneXVB(as_node(made), nullptr, 0)) : made;
        // The original is freed before the recalculation, so a copy that still used its arrays
        // would read freed memory.
        if (c.copy) FreeXVOx(made);
        meshid m;
        AddToScene(as_node(mesh), mainxvb, 1, &m);
        normalujraszamol(&m);
        for (int f = 0; f < 2; ++f) {
            const FaceType& face = mesh->faces[f];
            // The indices are read after the recalculation because it may have changed them. The
            // expected normal goes by position, the actual one by normal index.
            const uint16_t position[3] = {face.a, face.b, face.c}, normal[3] = {face.na, face.nb, face.nc};
            for (int k = 0; k < 3; ++k) {
                // Fatal, because the next line would otherwise read past the normal array.
                ASSERT_LT(normal[k], mesh->hanynormal);
                const vertexnormal& n = mesh->normals[normal[k]];
                EXPECT_NEAR(n.x, want[position[k]][0], 1e-5f) << "face " << f << " corner " << k;
                EXPECT_NEAR(n.y, want[position[k]][1], 1e-5f) << "face " << f << " corner " << k;
                EXPECT_NEAR(n.z, want[position[k]][2], 1e-5f) << "face " << f << " corner " << k;
            }
        }
        RemoveFromScene(&m);
        FreeXVOx(mesh);
    }
}

TEST_F(Scene3D, AttachmentsAndPlainFields) {
    meshid h = add_cube();
    int particles = 0, lines = 0;
    // The addresses belong to plain integers and are merely stored with a count; the scene must
    // not be drawn while they are attached.
    SetParticle(&h, reinterpret_cast<PARTICLESTYPE*>(&particles), 3);
    SetBoxLine(&h, reinterpret_cast<VONALTYPE*>(&lines), 2);
    KeretObj(&h, 0xFF00FF);
    SetHP(&h, 7);
    setvagashatar(&h, 1.5f);
    SetRelative(&h, false);
    HideObj(&h);
    // A reference into the slot, so the UnhideObj call further down is visible through it.
    const BoxType& s = slot(h);
    EXPECT_EQ(s.particlecount, 3);
    EXPECT_EQ(s.linecount, 2);
    EXPECT_EQ(s.framecolor, 0xFF00FFu);
    EXPECT_EQ(s.hp, 7);
    EXPECT_EQ(s.cutheight, 1.5f);
    EXPECT_EQ(s.relative, 0);
    EXPECT_EQ(s.hidden, 1);
    UnhideObj(&h);
    EXPECT_EQ(s.hidden, 0);
    // Detaches the local variables before TearDown takes the scene apart, so no slot is left
    // pointing at them.
    SetParticle(&h, nullptr, 0);
    SetBoxLine(&h, nullptr, 0);
    XVBStruct* node = slot(h).mesh;
    setnextsize(node, 12);
    EXPECT_EQ(node->nextsize, 12);
    EXPECT_EQ(getnextmeshpointer(node), node->nextlevel);
}

} // namespace
