// Mesh hierarchies and mesh objects: hierarchy and mesh entries read into containers and meshes, merging of
// vertex data, detail chains and their limits, damaged entries read as missing, copies, and the reload of
// animation and vertex data from a replaced archive.
#include "sources_base/draw3d/mesh_objects.h"

#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_bounds.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/draw3d/xvwrite.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/asset_folder.h"
#include "tests/support/mesh_fixtures.h"
#include "tests/support/xv_entries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::as_mesh;
using testsupport::xvb_child;
using testsupport::xvb_desc;
using testsupport::xvb_entry;
using testsupport::xvo_desc;
using testsupport::xvo_entry;
using testsupport::xvo_face;
using testsupport::xvo_vertex;

// A triangle fan of n faces about vertex 0 on the plane z = 0 (vertices 0 .. n + 1).
xvo_desc fan(int faces) {
    // Vertex 0 sits at the origin and the others step out along x with y going 0, 1, 0, 1, so no
    // two positions are close enough to merge. fan(2) has vertices (0,0), (1,0), (2,1), (3,0) and
    // faces 0-1-2 and 0-2-3; its highest valid index is 3. The winding alternates, so only the
    // first face of the pair looks along +z.
    xvo_desc d;
    d.vertices.push_back({0, 0, 0});
    for (int i = 0; i <= faces; ++i) d.vertices.push_back({float(i + 1), float(i % 2), 0});
    for (int i = 0; i < faces; ++i) d.faces.push_back({0, uint16_t(i + 1), uint16_t(i + 2)});
    return d;
}

// Three faces over five vertices whose vertex 3 lies off from vertex 0 by offset along x.
xvo_desc near_pair(float offset) {
    // Vertex 3 is used by the second face alone, so a merge with vertex 0 shows up directly in
    // that face's first index. Three faces are the least that the loader merges at all; with two,
    // every record would stay separate and the offset would have no effect.
    xvo_desc d;
    d.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {offset, 0, 0}, {1, 1, 0}};
    d.faces = {{0, 1, 2}, {3, 1, 4}, {2, 1, 4}};
    return d;
}

// Fixture around a temporary asset folder. Tests describe entries, write them into an archive,
// load them through the real loader and hand the result to keep(), which makes TearDown the owner.
// A node that a test frees itself must not be kept, or it would be freed twice.
class MeshObjects : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override {
        // Frees each kept tree with everything under it, before the legacy globals are reset.
        // Copies and originals can both be listed because a copy has its own nodes.
        for (XVBStruct* node : loaded) FreeXVBx(node, true);
        Legacy_ResetAll();
    }

    // Writes the archive vector/<base>.xv holding the entries.
    void write_archive(const std::string& base, const std::vector<xv_entry>& entries) {
        // The ASSERT below leaves only this helper, not the calling test, which would run on and
        // fail at its load instead.
        const std::vector<uint8_t> bytes = xv_archive(entries);
        ASSERT_FALSE(bytes.empty());
        folder.write("dataraw/vector/" + base + ".xv", std::string(bytes.begin(), bytes.end()));
    }

    // Loads the mesh entry "m-a.xvo" of an archive m.xv that holds it (and an entry after it, so that a read past
    // the mesh's end would find bytes); the mesh is freed with the test.
    XVOStruct* load_mesh(const std::vector<uint8_t>& entry, const std::string& name = "m-a.xvo") {
        // LoadObject reads from the archive that is open at the time, so openxv has to come first;
        // it is given the hierarchy name m.xvb although the file on disk is m.xv. The archive
        // stays open afterwards, which the damaged-entry test closes by itself.
        write_archive("m", {{name, entry}, {"m-after.xvo", std::vector<uint8_t>(4096, 0x41)}});
        openxv("m.xvb", 0);
        XVOStruct* mesh = LoadObject(name.c_str(), "m-", false, nullptr, 0, true, false);
        // Meshes and containers go through the same list: bit 0 of obj tells them apart, and
        // FreeXVBx takes either kind.
        keep(reinterpret_cast<XVBStruct*>(mesh));
        return mesh;
    }

    XVBStruct* load_model(const char* name = "m.xvb") {
        // No openxv here, unlike load_mesh: LoadXVBx finds and opens the archive from the name,
        // and closes it again when the load is done.
        XVBStruct* root = LoadXVBx(name, nullptr, false, nullptr, 0, true, false);
        keep(root);
        return root;
    }

    void keep(XVBStruct* node) {
        // A failed load returns null and is not listed, so tests of damaged or missing entries can
        // pass results through without a check.
        if (node) loaded.push_back(node);
    }

    testsupport::asset_folder_t folder;
    std::vector<XVBStruct*> loaded;
};

// --- Entries as read ---------------------------------------------------------------------------------------------

TEST_F(MeshObjects, HeadersOfEveryVersionGiveFloatExtentsAndTheFieldsAfterThem) {
    const struct {
        int version;
        // Version 0 gets whole numbers only, while versions 1 and 2 also carry fractions, which
        // have to survive exactly: the comparisons below are exact, not approximate.
        float extent[3];
    } cases[] = {{0, {3, 4, 5}}, {1, {1.5f, 2.5f, 0.25f}}, {2, {7, 0.5f, 9}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        xvb_desc root;
        root.version = c.version;
        std::memcpy(root.extent, c.extent, sizeof c.extent);
        root.frameword = 2;
        root.children = {{"a"}};
        xvo_desc mesh = fan(1);
        mesh.version = c.version;
        std::memcpy(mesh.extent, c.extent, sizeof c.extent);
        mesh.materials = {"steel"};
        write_archive("m", {{"m.xvb", xvb_entry(root)}, {"m-a.xvo", xvo_entry(mesh)}});
        // Has to be set again for each case, because the bounds pass clears the flag every time it
        // is called. Without it the root's extents could be recomputed from the mesh and would no
        // longer be those of the header.
        nemkellboxszamolas = 1; // the extents as read
        XVBStruct* model = load_model();
        ASSERT_NE(model, nullptr);
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(model->extent[axis], c.extent[axis]);
        // The frame count, the child and the mesh's counts lie after the extents, so a header read
        // with the wrong layout for its version would show here even if the extents came out
        // right.
        EXPECT_EQ(model->numframes, 2);
        ASSERT_EQ(model->hanybox, 1);
        XVOStruct* held = as_mesh(model->boxes[0].mesh);
        ASSERT_NE(held, nullptr);
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(held->extent[axis], c.extent[axis]);
        EXPECT_EQ(held->hanyvertex, 3);
        EXPECT_EQ(held->hanyface, 1);
        EXPECT_STREQ(held->name, "m-a.xvo");
    }
}

TEST_F(MeshObjects, ChildrenAreContainersMeshesOrNothingWithTheSlotsOfALoadedHierarchy) {
    xvb_desc root;
    // The matrix has 2, 3 and 4 on its diagonal, so the 3 expected at [1][1] below pins the middle
    // element of the nine. Of the three children, a has just a mesh entry, b a hierarchy entry and
    // c neither.
    xvb_child a{"a", {1, 2, 3}, {2, 0, 0, 0, 3, 0, 0, 0, 4}, 77};
    root.children = {a, {"b"}, {"c"}};
    xvb_desc b;
    b.children = {{"a"}};
    write_archive("m", {{"m.xvb", xvb_entry(root)}, {"m-a.xvo", xvo_entry(fan(1))}, {"m-b.xvb", xvb_entry(b)}});
    nemkellboxszamolas = 1; // the slots as read
    XVBStruct* model = load_model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->loadedroot, 1);
    EXPECT_EQ(GetXVBRoot(model), model);
    ASSERT_EQ(model->hanybox, 3);

    const BoxType& s = model->boxes[0];
    ASSERT_NE(s.mesh, nullptr);
    // Bit 0 of obj marks a mesh. A node must be tested for it before it is used as a container or
    // cast with as_mesh, since both kinds hang in the same slot pointer.
    EXPECT_TRUE(s.mesh->obj & 1) << "no a.xvb: the mesh entry";
    EXPECT_EQ(as_mesh(s.mesh)->parent, model);
    EXPECT_EQ(s.pos[2], 3);
    EXPECT_EQ(s.reserved, 77);
    // After a load the working matrix equals the base matrix from the entry; the two are separate
    // storage.
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) EXPECT_EQ(s.matrix[r][col], s.basematrix[r][col]);
    EXPECT_EQ(s.basematrix[1][1], 3);
    EXPECT_EQ(s.properties, 15u);
    // All bits set except 16 and 18.
    EXPECT_EQ(s.inheritmask, 0xFFFAFFFFu);
    EXPECT_EQ(s.frame, -1);
    EXPECT_EQ(s.relative, 1);
    EXPECT_EQ(s.hidden, 0);
    EXPECT_EQ(s.lights, nullptr);

    XVBStruct* inner = model->boxes[1].mesh;
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(inner->obj & 1);
    EXPECT_EQ(inner->parent, model);
    // parentmb is the index of the slot in the parent that holds the node, here 1 for the second
    // child.
    EXPECT_EQ(inner->parentmb, 1);
    EXPECT_EQ(GetXVBRoot(inner), nullptr) << "only the root is marked";
    EXPECT_STREQ(inner->name, "m-b.xvb");
    // The grandchild is looked up as m-a.xvo, with the prefix of the archive and not with the name
    // of the container m-b in front, so both a children come from the same entry.
    ASSERT_NE(inner->boxes[0].mesh, nullptr) << "children of an inner container take the archive's prefix";
    EXPECT_EQ(model->boxes[2].mesh, nullptr) << "neither entry: a slot without a node";
    EXPECT_EQ(load_model("missing.xvb"), nullptr);
}

TEST_F(MeshObjects, MeshRecordsNormalsFacesAndEdges) {
    xvo_desc d;
    // Each record is position, normal, then texture coordinates. The third normal (3, 0, 4) has
    // length 5 and gives x = 3 / 5 = 0.6; the second is all zero and cannot be divided by its
    // length, hence the fixed replacement. One face is too few for merging, so position, normal
    // and texture indices all stay equal to the vertex number.
    d.vertices = {{0, 0, 0, 0, 0, 2, 0.25f, 0.5f}, {1, 0, 0, 0, 0, 0}, {0, 1, 0, 3, 0, 4}};
    d.faces = {{0, 1, 2}};
    d.edge_flags = {5};
    XVOStruct* mesh = load_mesh(xvo_entry(d));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->normals[0].z, 1) << "normalised";
    EXPECT_EQ(mesh->normals[1].x, 1) << "a zero normal becomes (1, 0, 0)";
    EXPECT_FLOAT_EQ(mesh->normals[2].x, 0.6f);
    EXPECT_EQ(mesh->uvs[0].v, 0.5f);
    EXPECT_EQ(mesh->vertices[1].fog, 255);
    EXPECT_EQ(mesh->vertices[1].stamp, -1);
    const FaceType& f = mesh->faces[0];
    EXPECT_EQ(f.c, 2);
    EXPECT_EQ(f.nc, 2);
    EXPECT_EQ(f.tc, 2);
    // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), and the plane passes
    // through the origin, so its distance is 0.
    EXPECT_EQ(f.nz, 1) << "the face plane";
    EXPECT_EQ(f.d, 0);
    EXPECT_EQ(mesh->edges[0], 5);
    EXPECT_EQ(mesh->nextlevel, nullptr);
    EXPECT_EQ(mesh->nextsize, 0);

    d.edges = false; // the entry ends after its faces (and per-frame data)
    d.frameword = 1;
    XVOStruct* without = load_mesh(xvo_entry(d));
    ASSERT_NE(without, nullptr);
    // Missing edge flags are not damage: each face gets 7, the three low bits set. The entry that
    // follows in the archive is filled with 0x41, so a read running past the end would give
    // another value.
    EXPECT_EQ(without->edges[0], 7);
}

TEST_F(MeshObjects, MaterialsByVersionAndCount) {
    const struct {
        int version;
        std::optional<int32_t> count;
        std::vector<std::string> names;
        int want_materials;
        std::string first;
        int face_material; // of the face written with index 7
    } cases[] = {
        {2, {}, {"a", "b", "c"}, 3, "a", 2}, // 7 of 3 is the last
        {2, 0, {}, 1, "", 0},                // no materials: one with an empty name, no names read
        {2, -5, {}, 1, "", 0},
        {1, {}, {"a"}, 1, "a", 0}, // versions 0 and 1 use material 0
        {0, {}, {"a"}, 1, "a", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.count.value_or(-1));
        xvo_desc d = fan(2);
        d.version = c.version;
        d.material_count = c.count;
        d.materials = c.names;
        // An index past the last material is clamped: 7 becomes 2 with three materials and 0 with
        // one. The second face's index 1 stays as it is only where there are three materials, and
        // becomes 0 otherwise.
        d.faces[0].material = 7;
        d.faces[1].material = 1;
        // A marker on vertex 1, which is corner b of the first face. The vertices come after the
        // material names, so reading one name too many or too few would shift them and lose the
        // 0.75.
        d.vertices[1].u = 0.75f;
        std::vector<uint8_t> entry = xvo_entry(d);
        write_archive("m", {{"m-a.xvo", entry}, {"m-a.xvm", testsupport::xvm_entry("a", "a.bmp", "", 0)}});
        openxv("m.xvb", 0);
        XVOStruct* mesh = LoadObject("m-a.xvo", "m-", false, nullptr, 0, true, false);
        keep(reinterpret_cast<XVBStruct*>(mesh));
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->hanymaterial, c.want_materials);
        EXPECT_EQ(mesh->materials[0]->name, c.first);
        EXPECT_EQ(mesh->faces[0].material, c.face_material);
        EXPECT_EQ(mesh->faces[1].material, c.version == 2 && c.want_materials == 3 ? 1 : 0);
        EXPECT_EQ(mesh->uvs[mesh->faces[0].tb].u, 0.75f) << "the vertices follow the names read";
    }
}

TEST_F(MeshObjects, SixteenCharacterNamesAreCutToFifteen) {
    xvb_desc root;
    // The child's name has sixteen letters, but the archive holds the mesh under the first
    // fifteen. A child that is found therefore shows that the lookup uses the cut name too, not
    // just the slot.
    root.children = {{"abcdefghijklmnop"}};
    write_archive("m", {{"m.xvb", xvb_entry(root)}, {"m-abcdefghijklmno.xvo", xvo_entry(fan(1))}});
    XVBStruct* model = load_model();
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->boxes[0].name, "abcdefghijklmno");
    EXPECT_NE(model->boxes[0].mesh, nullptr);
}

// --- Merging -----------------------------------------------------------------------------------------------------

TEST_F(MeshObjects, PositionsWithinAThousandthMergeIntoTheFirstGroup) {
    // The tolerance is 0.001: an offset of 0.0009 joins vertices 0 and 3 and leaves 4 positions of
    // 5, while 0.0011 keeps all 5.
    const struct {
        float offset;
        int positions;
    } cases[] = {{0.0009f, 4}, {0.0011f, 5}, {0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        XVOStruct* mesh = load_mesh(xvo_entry(near_pair(c.offset)));
        ASSERT_NE(mesh, nullptr);
        // hanyvertex keeps the number of vertices in the entry, while hanypont, hanynormal and
        // hanyuv count the distinct records left in front of each array. Code that walks positions
        // after a merge has to use hanypont.
        EXPECT_EQ(mesh->hanyvertex, 5);
        EXPECT_EQ(mesh->hanypont, c.positions);
        if (c.positions == 4) {
            // The groups are numbered in order of first appearance: vertices 0 and 3 form group 0,
            // then 1, 2, and vertex 4 becomes group 3. The face 3-1-4 is thus rewritten to 0-1-3.
            EXPECT_EQ(mesh->faces[1].a, 0) << "the face of vertex 3 uses the group of vertex 0";
            EXPECT_EQ(mesh->vertices[0].x, c.offset) << "a group keeps its last member's record";
            EXPECT_EQ(mesh->faces[1].c, 3) << "vertex 4 moved to the front";
            EXPECT_EQ(mesh->vertices[3].y, 1);
        }
        // Normals and texture coordinates are merged separately from positions and have their own
        // face indices. Here every vertex carries the same ones, so one record of each remains and
        // every corner points at 0.
        EXPECT_EQ(mesh->hanynormal, 1) << "equal normals";
        EXPECT_EQ(mesh->hanyuv, 1) << "equal texture coordinates";
        EXPECT_EQ(mesh->faces[2].nb, 0);
    }
}

TEST_F(MeshObjects, MeshesThatAreNotMerged) {
    const struct {
        int faces;
        int32_t frameword;
        bool merged;
    } cases[] = {{3, 0, true}, {3, 2, true}, {2, 0, false}, {3, int32_t(0x80000000u), false}, {3, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.faces << " faces, frame word " << c.frameword);
        xvo_desc d = fan(c.faces);
        d.vertices.push_back(d.vertices[1]); // a duplicate of vertex 1
        // The last face is pointed at the duplicate so that it is in use. With three faces the
        // mesh has 6 vertices, and merging leaves 5 positions; with two faces all 5 of its
        // vertices stay.
        d.faces.back().c = uint16_t(d.vertices.size() - 1);
        d.frameword = c.frameword;
        XVOStruct* mesh = load_mesh(xvo_entry(d));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->hanypont, c.merged ? mesh->hanyvertex - 1 : mesh->hanyvertex);
        EXPECT_EQ(mesh->hanynormal, c.merged ? 1 : mesh->hanyvertex);
    }
}

TEST_F(MeshObjects, QuadpatchMeshesKeepTheirNormals) {
    // The name alone decides this, whatever its case and with or without characters after the
    // word. Positions and texture coordinates still merge as usual, from 5 to 4 and from 5 to 1;
    // just the normals stay one for each vertex.
    for (const char* name : {"m-QUADPATCH01.xvo", "m-quadpatch.xvo"}) {
        XVOStruct* mesh = load_mesh(xvo_entry(near_pair(0)), name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->hanypont, 4) << name;
        EXPECT_EQ(mesh->hanyuv, 1);
        EXPECT_EQ(mesh->hanynormal, 5);
    }
}

// --- Detail chains -----------------------------------------------------------------------------------------------

TEST_F(MeshObjects, AContainerChainStopsAtTheLoadLimit) {
    // Seven archives: l0.xvb names l1.xvb as its next detail level, and so on.
    for (int level = 0; level < 7; ++level) {
        xvb_desc d;
        // Both the detail value and the x extent of the level's mesh are the level number plus
        // one, so the checks can tell which archive a node came from although all the children
        // have the same name.
        d.detail = float(level + 1);
        if (level < 6) d.next = "l" + std::to_string(level + 1) + ".xvb";
        d.children = {{"a"}};
        xvo_desc mesh = fan(1);
        mesh.extent[0] = float(level + 1);
        const std::string base = "l" + std::to_string(level);
        write_archive(base, {{base + ".xvb", xvb_entry(d)}, {base + "-a.xvo", xvo_entry(mesh)}});
    }
    // The expected counts below are worked out for this limit, so the test stops here if it is
    // different.
    ASSERT_EQ(maxlevelload, 5);
    // The counter still holds its final value after a load, as the check for 5 shows, so it is
    // brought to zero before this one.
    aktlevelload = 0;
    XVBStruct* model = load_model("l0.xvb");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(aktlevelload, 5);
    int levels = 0;
    XVBStruct* last = model;
    for (XVBStruct* n = model; n; n = n->nextlevel, ++levels) {
        last = n;
        ASSERT_NE(n->boxes[0].mesh, nullptr) << "each level's children come from its own archive";
        EXPECT_EQ(as_mesh(n->boxes[0].mesh)->extent[0], float(levels + 1));
        EXPECT_EQ(n->parent, nullptr);
    }
    // l0 to l5 are loaded and l6 is not. l5 does name l6 as its next level, yet its nextsize is 0:
    // a level whose successor was not loaded must not announce one.
    EXPECT_EQ(levels, 6) << "the root and five detail levels";
    EXPECT_EQ(model->nextsize, 1);
    EXPECT_EQ(last->nextsize, 0) << "the fifth detail level goes no further";
    EXPECT_EQ(xvfiledata, nullptr) << "the archive is closed after the load";
}

TEST_F(MeshObjects, ADetailLevelOfAChildLeavesItsSiblingsLoadable) {
    xvb_desc root;
    root.children = {{"p"}, {"q"}};
    xvb_desc p;
    p.next = "n.xvb";
    p.detail = 3;
    // The child p is loaded first and its next level lives in archive n, so the loader has to
    // switch archives in the middle of m's children and come back before it can find q.
    write_archive("m", {{"m.xvb", xvb_entry(root)}, {"m-p.xvb", xvb_entry(p)}, {"m-q.xvo", xvo_entry(fan(1))}});
    xvb_desc n;
    n.children = {{"r"}};
    // Two faces here against one in q, so the mesh found under the detail level can be recognised
    // as the one from archive n.
    write_archive("n", {{"n.xvb", xvb_entry(n)}, {"n-r.xvo", xvo_entry(fan(2))}});
    XVBStruct* model = load_model();
    ASSERT_NE(model, nullptr);
    XVBStruct* child = model->boxes[0].mesh;
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->nextlevel, nullptr);
    EXPECT_EQ(child->nextsize, 3);
    EXPECT_EQ(child->nextlevel->parent, model) << "the detail level takes the node's parent and index";
    ASSERT_NE(child->nextlevel->boxes[0].mesh, nullptr) << "with its own archive's prefix";
    EXPECT_EQ(as_mesh(child->nextlevel->boxes[0].mesh)->hanyface, 2);
    EXPECT_NE(model->boxes[1].mesh, nullptr) << "the parent's archive is open again for the next sibling";
}

TEST_F(MeshObjects, MeshChainsFollowWithinTheArchiveAndCyclesEnd) {
    xvo_desc fine = fan(3);
    fine.next = "m-coarse.xvo";
    xvo_desc coarse = fan(1);
    write_archive("m", {{"m-a.xvo", xvo_entry(fine)}, {"m-coarse.xvo", xvo_entry(coarse)}});
    openxv("m.xvb", 0);
    // The slot index 4 is passed for the first mesh, and the coarser one in its chain has to carry
    // the same index.
    XVOStruct* mesh = LoadObject("m-a.xvo", "m-", false, nullptr, 4, true, false);
    keep(reinterpret_cast<XVBStruct*>(mesh));
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->nextlevel, nullptr);
    EXPECT_EQ(mesh->nextsize, 1);
    EXPECT_EQ(mesh->nextlevel->hanyface, 1);
    EXPECT_EQ(mesh->nextlevel->parentmb, 4);

    // A mesh that names itself, and a hierarchy whose child is itself: both end.
    xvo_desc self = fan(1);
    // The entry is its own next level, so nothing in the data ends the chain; the loader's own
    // limit has to. The checks accept any length from 2 to 64 and do not fix the exact limit.
    self.next = "m-a.xvo";
    xvb_desc loop;
    loop.children = {{"a"}};
    write_archive("m", {{"m-a.xvo", xvo_entry(self)}, {"m-a.xvb", xvb_entry(loop)}});
    openxv("m.xvb", 0);
    XVOStruct* chain = LoadObject("m-a.xvo", "m-", false, nullptr, 0, true, false);
    keep(reinterpret_cast<XVBStruct*>(chain));
    int length = 0;
    for (XVOStruct* n = chain; n; n = n->nextlevel) ++length;
    EXPECT_GT(length, 1);
    EXPECT_LE(length, 64);
    // The hierarchy's child a resolves to m-a.xvb, the container itself, because a hierarchy entry
    // is tried before a mesh entry of the same name. The walk below stops at a mesh or at an empty
    // slot, whichever the loader leaves at the bottom.
    XVBStruct* nested = LoadXVB("m-a.xvb", "m-", false, nullptr, 0, true, false);
    keep(nested);
    ASSERT_NE(nested, nullptr);
    int depth = 0;
    for (XVBStruct* n = nested; n && !(n->obj & 1); n = n->boxes[0].mesh) ++depth;
    EXPECT_LE(depth, 64);
}

// --- Damaged entries ---------------------------------------------------------------------------------------------

TEST_F(MeshObjects, DamagedMeshEntriesAreReadAsMissing) {
    // Takes the bytes by value, so the whole entry stays intact for the next cut.
    const auto cut = [](std::vector<uint8_t> bytes, size_t keep) {
        bytes.resize(keep);
        return bytes;
    };
    xvo_desc many = fan(2);
    many.vertex_count = 1000; // more vertices than the entry holds
    xvo_desc negative = fan(2);
    negative.vertex_count = -1;
    xvo_desc bad_face = fan(2);
    // One past the last vertex: fan(2) has vertices 0 to 3.
    bad_face.faces[1].c = 4; // 4 vertices
    xvo_desc materials = fan(2);
    materials.material_count = 100000;
    xvo_desc frames = fan(2);
    frames.frameword = 0x7FFFFFFF;
    frames.frames_written = 1;
    // 2^28 vertices of 2^31 - 1 frames: the frame records alone pass 64 bits.
    xvo_desc product = fan(2);
    product.vertex_count = 1 << 28;
    product.frameword = 0x7FFFFFFF;
    product.frames_written = 0;
    // The cut in the faces removes eight bytes, not just the edge flags, because an entry that
    // ends right after its faces is a valid one and would load.
    const std::vector<uint8_t> whole = xvo_entry(fan(2));
    const struct {
        const char* what;
        std::vector<uint8_t> entry;
    } cases[] = {
        {"vertex count", xvo_entry(many)},
        {"negative vertex count", xvo_entry(negative)},
        {"face index", xvo_entry(bad_face)},
        {"material count", xvo_entry(materials)},
        {"frame count", xvo_entry(frames)},
        {"vertex and frame counts past 64 bits", xvo_entry(product)},
        {"cut in the faces", cut(whole, whole.size() - 2 - 6)},
        {"cut in the header", cut(whole, 20)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load_mesh(c.entry), nullptr) << c.what;
        // load_mesh leaves the archive open; closing it lets every case start with none open.
        closexv();
    }
}

TEST_F(MeshObjects, AMeshOfNoVerticesWithFramesLoadsEmpty) {
    xvo_desc empty;
    // With no vertices the per-frame data take no room whatever the frame count, so the size check
    // must accept the entry, and the frame count is still kept.
    empty.frameword = 3;
    XVOStruct* mesh = load_mesh(xvo_entry(empty));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->hanyvertex, 0);
    EXPECT_EQ(mesh->hanyface, 0);
    EXPECT_EQ(mesh->numframes, 3);
}

TEST_F(MeshObjects, DamagedHierarchyEntriesAreReadAsMissing) {
    xvb_desc two;
    two.children = {{"a"}, {"b"}};
    two.frameword = 2;
    const std::vector<uint8_t> whole = xvb_entry(two);
    std::vector<uint8_t> short_keys = whole;
    // One byte short at the very end, in the animation keys: the smallest possible cut already has
    // to refuse the whole hierarchy.
    short_keys.resize(whole.size() - 1);
    std::vector<uint8_t> short_children = whole;
    short_children.resize(14 + 26 + 68);
    xvb_desc frames = two;
    // The header claims 2^31 - 1 frames while the keys of two are written, so the count has to be
    // checked against the entry's size before any memory is asked for or filled.
    frames.frameword = 0x7FFFFFFF;
    frames.frames_written = 2;
    for (const auto& entry : {short_keys, short_children, xvb_entry(frames)}) {
        // The large second entry provides bytes behind the damaged one. A loader that checked
        // against the end of the archive instead of the end of the entry would read on into it and
        // succeed.
        write_archive("m", {{"m.xvb", entry}, {"m-next.xvb", std::vector<uint8_t>(100000, 0)}});
        EXPECT_EQ(load_model(), nullptr);
    }
}

// --- Bounds of a fresh root ----------------------------------------------------------------------------------------

TEST_F(MeshObjects, TheBoundsPassIsSkippedWhereItWouldNotFit) {
    // One container shared by the cases that start with a container. Each root only borrows it, so
    // it is taken out of the slot before that root is freed and is released once after the loop.
    XVBStruct* inner = CreateXVBx();
    // The pass is left out when the first of several children is a container, when the root or its
    // detail level has three frames, or when the caller has set the flag. A container as the only
    // child does not stop it.
    const struct {
        const char* what;
        int children;
        bool container_first;
        int32_t frames, detail_frames;
        bool caller_skips;
        bool runs;
    } cases[] = {
        {"plain", 1, true, 0, 0, false, true},
        {"two children, a container first", 2, true, 0, 0, false, false},
        {"two children, a mesh first", 2, false, 0, 0, false, true},
        {"three frames", 1, false, 3, 0, false, false},
        {"three frames in the detail chain", 1, false, 2, 3, false, false},
        {"skipped by the caller", 1, false, 0, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XVBStruct* root = CreateXVBx();
        // Zeroed slots: with two children the second one has no node, and the pass has to cope
        // with that.
        root->boxes = static_cast<BoxType*>(std::calloc(2, sizeof(BoxType)));
        root->hanybox = c.children;
        XVOStruct* mesh = AllocXVO(3, 1, 0, 0);
        // Sets x of vertex 0, y of vertex 1 and z of vertex 2, which gives the mesh a reach of 0.5
        // on each axis. It relies on x, y and z lying next to each other in the vertex.
        for (int i = 0; i < 3; ++i) (&mesh->vertices[i].x)[i] = 0.5f;
        mesh->parent = root;
        mesh->parentmb = 0;
        root->boxes[0].mesh = c.container_first ? inner : reinterpret_cast<XVBStruct*>(mesh);
        // An identity matrix, so the mesh's size reaches the root unchanged.
        for (int axis = 0; axis < 3; ++axis) root->boxes[0].basematrix[axis][axis] = 1;
        if (c.container_first) FreeXVOx(mesh);
        root->numframes = c.frames;
        XVBStruct* detail = CreateXVBx();
        detail->numframes = c.detail_frames;
        root->nextlevel = detail;
        nemkellboxszamolas = c.caller_skips;
        BoxUjraszamol(root);
        // The pass gives the root its half extents: from a mesh 0.5 of the 1024 it was placed with.
        EXPECT_EQ(root->extent[0] != 1024.0f, c.runs);
        if (c.runs && !c.container_first) {
            EXPECT_EQ(root->extent[0], 512.0f);
        }
        EXPECT_EQ(nemkellboxszamolas, 0) << "reset by every pass";
        if (c.container_first) root->boxes[0].mesh = nullptr;
        FreeXVBx(root, true);
    }
    FreeXVBx(inner, true);
}

// --- Copies and release ------------------------------------------------------------------------------------------

TEST_F(MeshObjects, CopiesHaveNewMaterialsSharingTexturesAndSlotsWithoutLightsOrHiding) {
    xvb_desc root;
    root.children = {{"a"}, {"b"}};
    root.frameword = 1;
    // One frame of two children with 21 floats each makes 42 values, so index 41 checked in the
    // copy is the very last one.
    root.keys.assign(2 * 21, 0.5f);
    xvb_desc b;
    b.children = {{"a"}};
    xvo_desc mesh = fan(2);
    mesh.materials = {"skin"};
    write_archive("m", {{"m.xvb", xvb_entry(root)},
                        {"m-a.xvo", xvo_entry(mesh)},
                        {"m-b.xvb", xvb_entry(b)},
                        {"m-skin.xvm", testsupport::xvm_entry("skin", "skin.bmp", "", 0.25f)}});
    XVBStruct* model = load_model();
    ASSERT_NE(model, nullptr);
    // State that belongs to the running original: hiding, lights and the walked mark are set here
    // so that the checks can show the copy starts without them.
    model->boxes[0].hidden = 1;
    model->boxes[0].lightcount = 1;
    model->boxes[0].lights = static_cast<FenyforrasTipus*>(std::calloc(1, sizeof(FenyforrasTipus)));
    model->walked = 1;

    XVBStruct* copy = cloneXVB(model, nullptr, 3);
    keep(copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parentmb, 3);
    EXPECT_EQ(copy->walked, 0);
    // The copy has its own key array with the same contents, so freeing or reloading one tree
    // leaves the other's animation alone.
    EXPECT_NE(copy->framedata, model->framedata);
    EXPECT_EQ(static_cast<float*>(copy->framedata)[41], 0.5f);
    EXPECT_EQ(copy->boxes[0].hidden, 0);
    EXPECT_EQ(copy->boxes[0].lightcount, 0);
    EXPECT_EQ(copy->boxes[0].lights, nullptr);
    XVOStruct* original = as_mesh(model->boxes[0].mesh);
    XVOStruct* copied = as_mesh(copy->boxes[0].mesh);
    EXPECT_EQ(copied->parent, copy);
    // Materials are new objects in the copy, so a change to one mesh's transparency does not reach
    // the other, but both point at the same texture.
    EXPECT_NE(copied->materials[0], original->materials[0]);
    EXPECT_EQ(copied->materials[0]->texture, original->materials[0]->texture);
    EXPECT_EQ(copied->materials[0]->transparency, 0.25f);
    EXPECT_EQ(copy->boxes[1].mesh->boxes[0].mesh->obj & 1, 1);
    EXPECT_EQ(copy->boxes[1].mesh->parent, copy);

    // Clearing deep unhides and drops the lights below; releasing a link leaves the rest.
    ClearXVBx(model, false);
    EXPECT_EQ(model->boxes[0].hidden, 1) << "without deep nothing changes";
    ClearXVBx(model, true);
    EXPECT_EQ(model->boxes[0].hidden, 0);
    EXPECT_EQ(model->boxes[0].lights, nullptr);
    EXPECT_EQ(model->walked, 0);
    XVBStruct* inner = copy->boxes[1].mesh;
    XVBStruct* leaf = inner->boxes[0].mesh;
    // NULLXVB searches the tree below its first argument and empties the slot that holds the node,
    // here two levels down. It frees nothing: the leaf now belongs to the test, and without the
    // unlinking TearDown would free it a second time along with the copy.
    NULLXVB(copy, leaf);
    EXPECT_EQ(inner->boxes[0].mesh, nullptr);
    NULLXVB(inner, inner); // the tree itself: nothing
    EXPECT_EQ(copy->boxes[1].mesh, inner);
    FreeXVBx(leaf, true);
    EXPECT_EQ(cloneXVB(nullptr, nullptr, 0), nullptr);
}

TEST_F(MeshObjects, AMeshFreesTheMaterialsItLoadedAlsoWhileASharedCopyStandsInForThem) {
    xvo_desc d = fan(2);
    d.materials = {"skin"};
    write_archive("m", {{"m-a.xvo", xvo_entry(d)}, {"m-skin.xvm", testsupport::xvm_entry("skin", "skin.bmp", "", 0)}});
    openxv("m.xvb", 0);
    XVOStruct* mesh = LoadObject("m-a.xvo", "m-", false, nullptr, 0, true, false);
    ASSERT_NE(mesh, nullptr);
    // A screen's highlight: a copy of the material, not the mesh's, in its place while the mesh is freed.
    XVMStruct copy = *mesh->materials[0];
    // The copy lives on the stack, so with owned at 0 the mesh must not release it. The mesh
    // therefore cannot rely on its materials array alone to find what it has to free. It is not
    // passed to keep() because the test frees it.
    copy.owned = 0;
    mesh->materials[0] = &copy;
    // The loaded material goes with the mesh (the sanitizer build's leak check reports it lost otherwise); the copy
    // is the screen's and stays.
    FreeXVOx(mesh);
    EXPECT_STREQ(copy.name, "skin");
}

// --- Reloading ---------------------------------------------------------------------------------------------------

TEST_F(MeshObjects, AReplacedArchiveReloadsVertexDataWhenTheCountsMatch) {
    xvo_desc d = fan(2);
    d.frameword = 3; // animated: not merged
    XVOStruct* mesh = load_mesh(xvo_entry(d));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->hanypont, 4);

    xvo_desc moved = d;
    // Every value changes in a way that can be told from the first load: z is 5, all 4 x 3 x 6 =
    // 72 frame floats are 2, and the first face has two corners swapped. The swap reverses the
    // winding, which turns nz from 1 to -1 only if the planes are computed again after the faces
    // are read.
    for (xvo_vertex& v : moved.vertices) v.z = 5;
    moved.frames.assign(4 * 3 * 6, 2.0f);
    moved.faces[0] = {0, 2, 1};
    write_archive("m", {{"m-a.xvo", xvo_entry(moved)}});
    openxv("m.xvb", 0);
    ReloadObjectVertexData(reinterpret_cast<XVBStruct*>(mesh));
    EXPECT_EQ(mesh->vertices[3].z, 5);
    EXPECT_EQ(mesh->framedata[0], 2);
    EXPECT_EQ(mesh->faces[0].b, 2);
    EXPECT_EQ(mesh->faces[0].nz, -1) << "planes again";
    EXPECT_EQ(mesh->fenyvaltozik, 1);

    // Counts that no longer match are refused: nothing is read into the old arrays.
    const struct {
        const char* what;
        xvo_desc entry;
    } mismatches[] = {
        {"more vertices", [&] { xvo_desc e = moved; e.vertices.push_back({9, 9, 9}); return e; }()},
        {"fewer faces", [&] { xvo_desc e = moved; e.faces.pop_back(); return e; }()},
        {"other frames", [&] { xvo_desc e = moved; e.frameword = 4; return e; }()},
        {"face beyond the vertices", [&] { xvo_desc e = moved; e.faces[0].a = 40; return e; }()},
    };
    // Each entry also carries z = 8, which must never appear in the mesh. Even a bad face index,
    // which comes after the vertices in the entry, has to leave them at 5, so everything is
    // checked before anything is copied.
    for (const auto& c : mismatches) {
        SCOPED_TRACE(c.what);
        xvo_desc e = c.entry;
        for (xvo_vertex& v : e.vertices) v.z = 8;
        write_archive("m", {{"m-a.xvo", xvo_entry(e)}});
        openxv("m.xvb", 0);
        // Created anew in each round, so exactly one report is expected for every mismatch.
        testsupport::AssertionCapture checks;
        ReloadObjectVertexData(reinterpret_cast<XVBStruct*>(mesh));
        ASSERT_EQ(checks.reports().size(), 1u);
        EXPECT_EQ(checks.reports()[0].function, "ReloadObjectVertexData");
        EXPECT_EQ(mesh->vertices[0].z, 5);
        EXPECT_EQ(mesh->hanyface, 2);
    }
}

TEST_F(MeshObjects, AMergedMeshRefusesAReloadAndAnUnprefixedOneIsLeftAlone) {
    XVOStruct* merged = load_mesh(xvo_entry(near_pair(0)));
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(merged->hanypont, 4);
    testsupport::AssertionCapture checks;
    openxv("m.xvb", 0);
    ReloadObjectVertexData(reinterpret_cast<XVBStruct*>(merged));
    EXPECT_EQ(checks.reports().size(), 1u) << "its arrays no longer hold the entry's vertices";

    // Without a dash the name has no archive prefix, and the mesh is passed over. fenyvaltozik is
    // cleared first because a reload sets it; still 0 afterwards means that nothing was done.
    std::strcpy(merged->name, "plain.xvo");
    merged->fenyvaltozik = 0;
    ReloadObjectVertexData(reinterpret_cast<XVBStruct*>(merged));
    EXPECT_EQ(merged->fenyvaltozik, 0);
}

TEST_F(MeshObjects, AReplacedArchiveReloadsAnimationKeysWhenTheCountsMatch) {
    xvb_desc root;
    root.children = {{"a"}};
    root.frameword = 2;
    write_archive("m", {{"m.xvb", xvb_entry(root)}});
    XVBStruct* model = load_model();
    ASSERT_NE(model, nullptr);
    // Two frames of one child at 21 floats are 42 values, so index 41 is again the last. The
    // reload is called through ReloadObjectVertexData, which for a container reads the animation
    // keys.
    root.keys.assign(2 * 21, 4.0f);
    write_archive("m", {{"m.xvb", xvb_entry(root)}});
    openxv("m.xvb", 0);
    ReloadObjectVertexData(model);
    EXPECT_EQ(static_cast<float*>(model->framedata)[41], 4);

    // The second word has the same 2 in its low bits as the loaded hierarchy and differs just in
    // the top bit, and that must be refused as well.
    for (int32_t frameword : {3, int32_t(0x80000002u)}) {
        xvb_desc other = root;
        other.frameword = frameword;
        // 84 floats are more than the 63 that three frames need, so the refusal comes from the
        // frame word and not from an entry that is too short.
        other.keys.assign(42 * 2, 9.0f);
        write_archive("m", {{"m.xvb", xvb_entry(other)}});
        openxv("m.xvb", 0);
        testsupport::AssertionCapture checks;
        ReloadXVBAnimData(model);
        ASSERT_EQ(checks.reports().size(), 1u) << frameword;
        EXPECT_EQ(checks.reports()[0].function, "ReloadXVBAnimData");
        EXPECT_EQ(static_cast<float*>(model->framedata)[0], 4);
        EXPECT_EQ(model->numframes, 2);
    }
}

} // namespace
