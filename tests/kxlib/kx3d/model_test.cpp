// Models on a recording GL: files built in code and round-tripped with save_to, a linked pair for the link
// rules, links that lead back to themselves, world matrices and boxes, pass masks, drawing with and without a
// placement, posing from one or two clips, stop bits, and damaged files.
#include "kxlib/kx3d/model.h"

#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using testsupport::add_named_node;
using testsupport::byte_writer_t;
using testsupport::bytes_t;
using testsupport::gl_call_t;
using testsupport::still_track;
using testsupport::translation;
using node_t = kx3d::model_t::node_t;

namespace {

// The parent of a top-level node. Being the largest uint32_t, it wraps round if something is added
// to it: none + 2 is 1, a valid node index, so code that shifts parents has to leave this value
// alone.
constexpr uint32_t none = 0xFFFFFFFFu;

using testsupport::name;

// A hash can hold a number without its text. The fallback keeps std::string from being built from
// a null pointer and gives failed comparisons something readable.
std::string text(const string_hash_t& h) {
    return h.c_str() ? h.c_str() : "<none>";
}

// What a node's object sees while it draws: the world matrix constant and the bone palette.
struct seen_t {
    float4x4 world;
    // Kept as an address to compare with. The tests do not read through it, since render has taken
    // the palette down again by the time they look.
    const void* palette;
    // Bytes from one bone matrix to the next. It tells whether the palette lies inside the nodes
    // (sizeof(node_t)) or in a packed array of matrices (64).
    uint32_t stride;
    uint32_t count;
    float4 probe_constant;
};

// A render object that records what it sees when drawn.
class probe_t : public kx3d::renderobject_t {
  public:
    // render is const, so the record goes out through the seen pointer. Everything is copied at
    // the moment of the draw, because the constants and the palette change between nodes and are
    // gone after the model's render.
    void render(uint32_t) const override {
        seen_t s;
        // The matrix constant is four float4 rows in succession, so one pointer reaches the whole
        // of it.
        const float4* w = kx3d::get_constant(kx3d::m_default_ordinal_world_matrix);
        s.world = float4x4(w[0], w[1], w[2], w[3]);
        s.palette = kx3d::m_bone_matrices;
        s.stride = kx3d::m_bone_matrices_stride;
        s.count = kx3d::m_bone_matrices_count;
        // Looked up by name at each draw, so that it gives the same ordinal that
        // NodeConstantsHoldOnlyWhileTheirObjectDraws sets. Other tests record the value too but do
        // not look at it.
        s.probe_constant = *kx3d::get_constant(kx3d::get_constant_ordinal(name("test_probe_constant"), 1));
        seen->push_back(s);
    }
    // Must be set before the first draw, as render does not check it. Models::probe points it at
    // the fixture's vector, which therefore has to outlive any drawing.
    std::vector<seen_t>* seen = nullptr;
};

// Compares entry by entry with a tolerance of 1e-5, since products of matrices and blended
// rotations carry rounding. The label and indices show which entry failed.
void expect_matrix_eq(const float4x4& a, const float4x4& b, const std::string& what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a[r][c], b[r][c], 1e-5) << what << " [" << r << "][" << c << "]";
}

void expect_box_eq(const aabb_t& box, const float3& min, const float3& max, const std::string& what) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(box.min[i], min[i], 1e-5) << what << " min " << i;
        EXPECT_NEAR(box.max[i], max[i], 1e-5) << what << " max " << i;
    }
}

class Models : public testing::Test {
  protected:
    void SetUp() override {
        // Pass ordinals are static and outlive a test. Resetting them makes each test hand them
        // out from the start, which expectations such as pass_mask == 1 rely on.
        kx3d::material_t::reset_pass_ordinals();
        kx3d::shader_program_t::m_platform_include.clear();
        // Has to be on disk before a test asks for render/m.material, or saves a mesh that names
        // it.
        folder.write_plain_materials({"render/m.material"});
    }
    // The test framework calls TearDown before it destroys the fixture, so the recording device
    // and the folder still exist while invalidate runs.
    void TearDown() override {
        kx3d::invalidate();
        kx3d::material_t::reset_pass_ordinals();
    }

    // Goes through the resource system, as a link between models does. Asking twice for one name
    // gives the same model, so tests that need a fresh read use a new file name or load.
    resptr<kx3d::model_t> get(const std::string& file) {
        return kxres::get_resource<kx3d::model_t>(name(file), kxres::flag_load | kxres::flag_create_empty);
    }
    // Reads the bytes into a model of its own, outside the resource system. The file name is what
    // the log messages quote, and the damaged-file test expects this default in them.
    resptr<kx3d::model_t> load(const bytes_t& bytes, const std::string& file = "render/models/m.kxmodel") {
        resptr<kx3d::model_t> m;
        m.create();
        testsupport::load_bytes(*m, bytes, file);
        return m;
    }
    static resptr<kx3d::model_t> new_model() {
        resptr<kx3d::model_t> m;
        m.create();
        return m;
    }
    resptr<probe_t> probe() {
        resptr<probe_t> p;
        p.create();
        p->seen = &seen;
        return p;
    }
    // Taking the calls also empties the recording, so each count covers the draws since the one
    // before. With the three stopped nodes, two draws and then five are counted, not two and then
    // seven.
    size_t draw_count() {
        size_t n = 0;
        for (const gl_call_t& c : gl.take())
            n += c.name == "DrawArrays";
        return n;
    }

    testsupport::recorded_device_t device;
    // A reference into device, so device has to be declared first: members are initialised in the
    // order of their declaration.
    testsupport::gl_recorder_t& gl = device.gl;
    testsupport::asset_folder_t folder;
    std::vector<seen_t> seen;
};

// ---- the linked pair -----------------------------------------------------------------------------------

// render/models/host.kxmodel: root (0) with children kxlink_arm (1) and tail (2); clips idle (nodes 0, 1)
// and wave (node 2). render/models/arm.kxmodel: arm_root (0) with child hand (1); clips wave (node 1) and
// grab (node 0).
class LinkedPair : public Models {
  protected:
    void SetUp() override {
        Models::SetUp();
        auto host = new_model();
        // The number is the size of the subtree with the node itself in it: root and its two
        // children make 3. Parents follow from these sizes, so nodes must be added parent first,
        // each subtree without a gap.
        add_named_node(*host, "root", 3, translation(0, 0, 1));
        add_named_node(*host, "kxlink_arm", 1, translation(1, 0, 0));
        add_named_node(*host, "tail", 1, translation(0, 2, 0));
        host->animation.create();
        host->animation->clips[name("idle")] =
            testsupport::make_clip(30, 1, {still_track(0, float3()), still_track(1, float3())});
        // Shares its name with a clip of the arm but has another rate and drives another node, so
        // the test can tell which of the two survives.
        host->animation->clips[name("wave")] = testsupport::make_clip(30, 1, {still_track(2, float3())});
        // Saved before arm.kxmodel exists. That is enough, because the link is followed when the
        // file is read, not when it is written.
        testsupport::save_file(folder.dir, "render/models/host.kxmodel", *host);

        auto arm = new_model();
        // An offset of its own on purpose: if linking kept it, the hand would end up at (6, 8, 6)
        // instead of (1, 3, 1).
        add_named_node(*arm, "arm_root", 2, translation(5, 5, 5));
        add_named_node(*arm, "hand", 1, translation(0, 3, 0));
        // The one object in the pair with a box, so the box of the linked model is the hand's box
        // and nothing else.
        arm->nodes[1].object =
            testsupport::make_mesh(aabb_t(float3(-1, -1, -1), float3(1, 1, 1)), {kx3d::mesh_t::submesh_t()});
        arm->animation.create();
        arm->animation->clips[name("wave")] = testsupport::make_clip(24, 2, {still_track(1, float3(0, 9, 0))});
        arm->animation->clips[name("grab")] = testsupport::make_clip(24, 2, {still_track(0, float3())});
        testsupport::save_file(folder.dir, "render/models/arm.kxmodel", *arm);
    }
};

TEST_F(LinkedPair, TheFiveNodeLinkExampleHolds) {
    testsupport::LogCapture log;
    const auto model = get("render/models/host.kxmodel");
    // Three host nodes and two from the arm. The arm's block goes in right behind its link node,
    // which moves tail from index 2 to 4.
    ASSERT_EQ(model->nodes.size(), 5u);
    const struct {
        const char* name;
        uint32_t count, parent;
    } want[] = {
        {"root", 5, none}, {"kxlink_arm", 3, 0}, {"arm_root", 2, 1}, {"hand", 1, 2}, {"tail", 1, 0},
    };
    // Counts of the link node and its ancestors grow by the block's two nodes: root from 3 to 5,
    // kxlink_arm from 1 to 3. The arm's own counts stay, and its parents move by 2, so hand's
    // parent 0 becomes 1 + 1 + 0 = 2.
    for (uint32_t i = 0; i < 5; ++i) {
        const node_t& n = model->nodes[i];
        EXPECT_EQ(text(n.name), want[i].name) << i;
        EXPECT_EQ(n.index, i) << i;
        EXPECT_EQ(n.count, want[i].count) << i;
        EXPECT_EQ(n.parent, want[i].parent) << i;
    }
    // The linked root sits in the link node's frame.
    expect_matrix_eq(model->nodes[2].local, float4x4(), "linked root local");
    // The sum of the offsets along the chain: (0, 0, 1) of root, (1, 0, 0) of the link node,
    // nothing for arm_root and (0, 3, 0) of hand.
    expect_matrix_eq(model->nodes[3].world, translation(1, 3, 1), "hand world");
    expect_matrix_eq(model->nodes[4].world, translation(0, 2, 1), "tail world");
    // The hand's mesh is shared with the linked model, and its box is in this model's space.
    EXPECT_EQ(model->nodes[3].object, get("render/models/arm.kxmodel")->nodes[1].object);
    // The mesh box of one unit each way, around the hand at (1, 3, 1).
    expect_box_eq(model->bbox, float3(0, 2, 0), float3(2, 4, 2), "model box");

    // Tracks after the link node moved with their nodes; the linked clips moved by the link index + 1, and
    // the linked wave replaced the host's, with a notice.
    const auto& clips = model->animation->clips;
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips.at(name("idle")).tracks[0].node, 0u);
    EXPECT_EQ(clips.at(name("idle")).tracks[1].node, 1u);
    // One track shows that the host's clip was replaced as a whole. Had the clips been merged, the
    // host's track for tail would be here as well.
    ASSERT_EQ(clips.at(name("wave")).tracks.size(), 1u);
    // The hand was node 1 in its own file, and the link node has index 1, so its track goes to 1 +
    // (1 + 1) = 3. By the same sum grab's track for node 0 goes to 2.
    EXPECT_EQ(clips.at(name("wave")).tracks[0].node, 3u);
    EXPECT_EQ(clips.at(name("wave")).rate, 24);
    EXPECT_EQ(clips.at(name("grab")).tracks[0].node, 2u);
    EXPECT_EQ(log.count("Model: clip wave of render/models/arm.kxmodel replaces a clip of the same name"), 1);
}

// A link that is a top-level node of its own: the block goes in ahead of the next top-level node, which stays a
// root (its parent is not shifted into the block) and keeps its own frame.
TEST_F(LinkedPair, ALinkAheadOfASecondTopLevelNodeLeavesThatNodeARoot) {
    auto host = new_model();
    add_named_node(*host, "kxlink_arm", 1, translation(1, 0, 0));
    add_named_node(*host, "second", 1, translation(0, 0, 7));
    // A condition for the test to mean anything: the first node's size of 1 covers itself alone,
    // so the second node starts a tree of its own.
    ASSERT_EQ(host->nodes[1].parent, none);
    testsupport::save_file(folder.dir, "render/models/two_roots.kxmodel", *host);

    const auto model = get("render/models/two_roots.kxmodel");
    ASSERT_EQ(model->nodes.size(), 4u);
    const struct {
        const char* name;
        uint32_t count, parent;
    } want[] = {{"kxlink_arm", 3, none}, {"arm_root", 2, 0}, {"hand", 1, 1}, {"second", 1, none}};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(text(model->nodes[i].name), want[i].name) << i;
        EXPECT_EQ(model->nodes[i].count, want[i].count) << i;
        EXPECT_EQ(model->nodes[i].parent, want[i].parent) << i;
    }
    // Had the missing parent been shifted by the two nodes put in, 0xFFFFFFFF + 2 would have
    // wrapped to 1, and second would have been moved by arm_root's world matrix.
    expect_matrix_eq(model->nodes[3].world, translation(0, 0, 7), "second world");
    expect_matrix_eq(model->nodes[2].world, translation(1, 3, 0), "hand world");
}

// Runs each name as a leaf under a root. A link that is followed brings in the arm's two nodes,
// giving 4; a name that is no link, or whose model is missing, leaves the 2 that were saved.
TEST_F(LinkedPair, LinkNamesPassOverTextUpToTheUnderscore) {
    const struct {
        const char* link;
        size_t nodes;
    } cases[] = {
        {"kxlink_arm", 4},       // the rest of the name after the underscore
        {"partkxlinkXYZ_arm", 4}, // characters between "kxlink" and '_' are passed over
        {"kxlinkarm", 2},        // no underscore after "kxlink": no link
        {"kxlink_nothing", 2},   // a missing model leaves the link node as it is
        {"arm", 2},
    };
    int file = 0;
    for (const auto& c : cases) {
        auto host = new_model();
        add_named_node(*host, "root", 2);
        add_named_node(*host, c.link, 1);
        // A file name for each case, since the resource system hands back the model it already
        // holds for a name instead of reading the file again.
        const std::string file_name = "render/models/case" + std::to_string(file++) + ".kxmodel";
        testsupport::save_file(folder.dir, file_name, *host);
        const auto model = get(file_name);
        EXPECT_EQ(model->nodes.size(), c.nodes) << c.link;
        // The root's subtree must have grown with the node list, or walks and stop bits would miss
        // the nodes put in.
        EXPECT_EQ(model->nodes[0].count, uint32_t(c.nodes)) << c.link;
    }
}

TEST_F(Models, LinksBackToAModelBeingReadAreRefused) {
    const struct {
        const char* file;
        const char* link;
    } files[] = {
        {"render/models/self.kxmodel", "kxlink_self"},
        {"render/models/dot.kxmodel", "kxlink_./DOT"},
        {"render/models/b.kxmodel", "kxlink_c"},
        {"render/models/c.kxmodel", "kxlink_../models/b"},
    };
    // Every file is written before the first is read, because b and c name each other.
    for (const auto& f : files) {
        auto m = new_model();
        add_named_node(*m, std::string("root of ") + f.file, 2);
        add_named_node(*m, f.link, 1);
        testsupport::save_file(folder.dir, f.file, *m);
    }
    testsupport::LogCapture log;
    // The refused link stays in the model as an ordinary node, and the rest of the file is read as
    // usual.
    EXPECT_EQ(get("render/models/self.kxmodel")->nodes.size(), 2u);
    EXPECT_EQ(log.count("link to render/models/self.kxmodel leads back to a model being read"), 1);
    // The link is spelled with "./" and in capitals, so names have to be compared in a common
    // form. The message still quotes the path as the link gives it.
    EXPECT_EQ(get("render/models/dot.kxmodel")->nodes.size(), 2u);
    EXPECT_EQ(log.count("link to render/models/./DOT.kxmodel leads back to a model being read"), 1);
    // b takes in c, whose own link back to b was refused while b was being read.
    const auto b = get("render/models/b.kxmodel");
    // The root of b and its link, then the root of c and its link. The last one is refused, so the
    // nesting ends after one round.
    ASSERT_EQ(b->nodes.size(), 4u);
    EXPECT_EQ(text(b->nodes[3].name), "kxlink_../models/b");
    EXPECT_EQ(log.count("link to render/models/../models/b.kxmodel leads back"), 1);
}

// ---- world matrices, boxes, masks ----------------------------------------------------------------------

TEST(ModelBoxes, BoxesAreCarriedByTheMatrixAndBonesGiveUnitBoxes) {
    // A quarter turn about z, then a shift of 5 along x.
    const float4x4 m(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1);
    // Under m a point goes to (5 - y, x, z). The y range 0 to 1 therefore becomes x from 4 to 5,
    // and the x range 0 to 2 becomes y from 0 to 2.
    expect_box_eq(kx3d::transform(m, aabb_t(float3(0, 0, 0), float3(2, 1, 1))), float3(4, 0, 0), float3(5, 2, 1),
                  "turned box");
    // A default box is empty and must stay invalid. Moving its corners as if they were points
    // could make a real box out of nothing.
    EXPECT_FALSE(kx3d::transform(m, aabb_t()).is_valid());
    // The number is the reach in each direction from the matrix's position, here (5, 0, 0), so the
    // box is twice as wide as the number.
    expect_box_eq(kx3d::transform_bone(m, 1), float3(4, -1, -1), float3(6, 1, 1), "bone box");
    expect_box_eq(kx3d::transform_bone(translation(1, 2, 3), 0.5f), float3(0.5f, 1.5f, 2.5f),
                  float3(1.5f, 2.5f, 3.5f), "half bone box");
}

TEST_F(Models, CamerasGiveTheirBoxAndSkinnedMeshesOnlyTheirBoneBoxes) {
    auto model = new_model();
    add_named_node(*model, "camera", 3, translation(10, 0, 0));
    add_named_node(*model, "skin", 1, translation(0, 5, 0));
    add_named_node(*model, "plain", 1, translation(0, 0, -20));
    resptr<kx3d::camera_t> camera;
    camera.create();
    camera->bbox = aabb_t(float3(-1, -1, -1), float3(1, 1, 1));
    model->nodes[0].object = camera;
    kx3d::mesh_t::submesh_t skinned;
    // The bones keep their default size, which the expected boxes show to be one unit each way.
    skinned.bones.resize(3);
    skinned.bones[0].node = 0;
    skinned.bones[1].node = 1;
    skinned.bones[2].node = 99; // past the nodes: passed over
    // The mesh box is far too large on purpose: if it were used for a skinned mesh, it would swamp
    // the bone boxes below.
    model->nodes[1].object = testsupport::make_mesh(aabb_t(float3(-50, -50, -50), float3(50, 50, 50)), {skinned});
    model->nodes[2].object = testsupport::make_mesh(aabb_t(float3(0, 0, 0), float3(1, 1, 1)), {kx3d::mesh_t::submesh_t()});

    // World matrices only: the boxes wait for bit 1.
    model->calculate_world_attribs(1);
    expect_matrix_eq(model->nodes[1].world, translation(10, 5, 0), "skin world");
    EXPECT_FALSE(model->bbox.is_valid());
    model->calculate_world_attribs(0xFFFFFFFFu);
    expect_box_eq(model->nodes[0].bbox, float3(9, -1, -1), float3(11, 1, 1), "camera");
    // Bone 0 at (10, 0, 0) gives y from -1 to 1 and bone 1 at (10, 5, 0) gives 4 to 6. Their union
    // runs from -1 to 6, and the bone naming node 99 adds nothing.
    expect_box_eq(model->nodes[1].bbox, float3(9, -1, -1), float3(11, 6, 1), "skin");
    expect_box_eq(model->nodes[2].bbox, float3(10, 0, -20), float3(11, 1, -19), "plain");
    expect_box_eq(model->bbox, float3(9, -1, -20), float3(11, 6, 1), "model");
}

TEST_F(Models, PassMasksGatherSubtreesAndFollowMaterialChanges) {
    auto model = new_model();
    add_named_node(*model, "root", 4);
    add_named_node(*model, "a", 2);
    add_named_node(*model, "a1", 1);
    add_named_node(*model, "b", 1);
    const auto opaque = testsupport::make_material(1);
    const auto glow = testsupport::make_material(1u << 6);
    model->nodes[2].object = testsupport::make_mesh(aabb_t(), {testsupport::make_submesh(GL_TRIANGLES, 3, glow)});
    model->nodes[3].object = testsupport::make_mesh(aabb_t(), {testsupport::make_submesh(GL_TRIANGLES, 3, opaque)});
    // Bit 6 from a1 and bit 0 from b: 0x40 | 0x01 = 0x41. The call also stores a mask in each
    // node, made of its own object's passes and those of its subtree.
    EXPECT_EQ(model->collect_pass_mask(), 0x41u);
    EXPECT_EQ(model->nodes[0].pass_mask, 0x41u);
    // Node 1 has a subtree of two, itself and a1. It takes the glow bit from a1 but nothing from
    // its sibling b.
    EXPECT_EQ(model->nodes[1].pass_mask, 0x40u);
    EXPECT_EQ(model->nodes[3].pass_mask, 0x01u);

    // A model read from a file follows the materials its meshes name.
    auto file_model = new_model();
    add_named_node(*file_model, "root", 1);
    kx3d::mesh_t::submesh_t s = testsupport::make_submesh(GL_TRIANGLES, 3, nullptr);
    s.material = kxres::get_resource<kx3d::material_t>(name("render/m.material"), 3);
    // The mesh is saved with the name of its material, so the loaded model finds the same resource
    // that folder.change alters below.
    file_model->nodes[0].object = testsupport::make_mesh(aabb_t(), {s});
    testsupport::save_file(folder.dir, "render/models/masked.kxmodel", *file_model);
    const auto loaded = get("render/models/masked.kxmodel");
    EXPECT_EQ(loaded->pass_mask, 1u);
    folder.change("render/m.material", R"({"OPAQUE": {"PROGRAM": "p.program", "STATE": "p.state"},
                                           "ZPASS": {"PROGRAM": "p.program", "STATE": "p.state"}})");
    // Nothing is called on the model here. The change of the material alone has to bring the masks
    // of the model and its node up to date.
    EXPECT_EQ(loaded->pass_mask, 1u | 1u << kx3d::m_default_ordinal_zpass_pass);
    EXPECT_EQ(loaded->nodes[0].pass_mask, loaded->pass_mask);
}

// ---- drawing -------------------------------------------------------------------------------------------

TEST_F(Models, NodesDrawAtTheirWorldMatricesWithTheNodesAsBonePalette) {
    auto model = new_model();
    add_named_node(*model, "a", 2, translation(1, 0, 0));
    add_named_node(*model, "b", 1, translation(0, 2, 0));
    model->nodes[0].object = probe();
    model->nodes[1].object = probe();
    model->calculate_world_attribs(0xFFFFFFFFu);

    model->render(0, nullptr);
    ASSERT_EQ(seen.size(), 2u);
    expect_matrix_eq(seen[1].world, translation(1, 2, 0), "in place");
    // Without a placement nothing is copied: the palette is the world field of the nodes
    // themselves, which is why its stride is the size of a whole node.
    EXPECT_EQ(seen[0].palette, &model->nodes[0].world);
    EXPECT_EQ(seen[0].stride, sizeof(node_t));
    EXPECT_EQ(seen[0].count, 2u);
    // The palette has to be taken down after the draw, or a later draw could read through a
    // pointer into this model's nodes.
    EXPECT_EQ(kx3d::m_bone_matrices, nullptr);

    seen.clear();
    const float4x4 placement = translation(0, 0, 7);
    model->render(0, &placement);
    ASSERT_EQ(seen.size(), 2u);
    expect_matrix_eq(seen[1].world, translation(1, 2, 7), "placed");
    // With a placement each world matrix is first multiplied by it, here (1, 2, 0) moved by 7
    // along z. The results go into a packed array, so the stride is 4 * 4 * 4 bytes.
    EXPECT_EQ(seen[1].stride, 64u);
    EXPECT_EQ(seen[1].count, 2u);
    EXPECT_EQ(kx3d::m_bone_matrices, nullptr);
    EXPECT_EQ(kx3d::m_bone_matrices_stride, 0u);
}

TEST_F(Models, NodeConstantsHoldOnlyWhileTheirObjectDraws) {
    auto model = new_model();
    add_named_node(*model, "a", 1);
    model->nodes[0].object = probe();
    model->nodes[0].constants.create();
    model->nodes[0].constants->m_constants.emplace_back(name("test_probe_constant"), float4(1, 2, 3, 4));
    const uint32_t ordinal = kx3d::get_constant_ordinal(name("test_probe_constant"), 1);
    // Gives the constant a value from outside the model. The node's own z of 3 must show while it
    // draws, and the 9 must be back afterwards.
    kx3d::set_constant(ordinal, float4(9, 9, 9, 9));
    model->render(0, nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].probe_constant.z, 3);
    EXPECT_EQ(kx3d::get_constant(ordinal)->z, 9);
}

TEST_F(Models, StoppingANodeOfThreeStopsItAndItsTwoFollowers) {
    auto model = new_model();
    add_named_node(*model, "root", 5);
    add_named_node(*model, "arm", 3);
    add_named_node(*model, "hand", 1);
    add_named_node(*model, "finger", 1);
    add_named_node(*model, "leg", 1);
    const auto material = testsupport::make_material(1);
    for (node_t& n : model->nodes)
        n.object = testsupport::make_mesh(aabb_t(), {testsupport::make_submesh(GL_TRIANGLES, 3, material)});
    // The return value counts the nodes touched: 1, 2 and 3. Leg at index 4 lies past the subtree
    // of three and keeps drawing.
    EXPECT_EQ(model->set_travel_stop(1), 3u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ((model->nodes[i].count & kx3d::model_t::stop_bit) != 0, i >= 1 && i <= 3) << i;
    // The stop bit is kept inside count, so code that needs the size has to ask get_subtree_size
    // and not read count directly.
    EXPECT_EQ(model->nodes[1].get_subtree_size(), 3u);
    gl.reset();
    model->render(0, nullptr);
    // Root and leg are left of the five nodes.
    EXPECT_EQ(draw_count(), 2u);
    EXPECT_EQ(model->clear_travel_stop(1), 3u);
    model->render(0, nullptr);
    EXPECT_EQ(draw_count(), 5u);
    // An index just past the last node touches nothing and returns 0.
    EXPECT_EQ(model->set_travel_stop(5), 0u);
}

TEST_F(Models, AppendedNodesFindTheirParentsBySubtreeRanges) {
    auto model = new_model();
    // Node 0 covers indices 0 to 3 and node 1 covers 1 to 2. Node 2 thus belongs to node 1 as the
    // nearest range around it, node 3 falls back to node 0, and node 4 lies outside both.
    for (uint32_t count : {4u, 2u, 1u, 1u, 1u})
        model->add_node(count);
    const uint32_t parents[] = {none, 0, 1, 0, none};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(model->nodes[i].parent, parents[i]) << i;
        EXPECT_EQ(model->nodes[i].index, i) << i;
        EXPECT_EQ(model->nodes[i].pass_filter, 0xFFFFFFFFu) << i;
    }
}

TEST_F(Models, NodesAreFoundByNameOrByPartOfTheirName) {
    auto model = new_model();
    add_named_node(*model, "hull", 3);
    add_named_node(*model, "hull_gun", 1);
    add_named_node(*model, "gun", 1);
    // A node without a name. The exact search for "hull" from index 1 has to get past it without
    // finding a match.
    model->add_node(1);
    EXPECT_EQ(model->find_by_name(name("gun"), 0, false), &model->nodes[2]);
    // The lowest matching index wins: "hull_gun" at 1 comes before the node named just "gun". The
    // start index is itself searched, as the next check from 2 shows.
    EXPECT_EQ(model->find_by_name(name("gun"), 0, true), &model->nodes[1]);
    EXPECT_EQ(model->find_by_name(name("gun"), 2, true), &model->nodes[2]);
    // The search starts behind hull, and an exact search does not take hull_gun for it.
    EXPECT_EQ(model->find_by_name(name("hull"), 1, false), nullptr);
    // A hash without its text matches no part of a name.
    EXPECT_EQ(model->find_by_name(string_hash_t("gun"), 0, true), nullptr);
}

// ---- posing --------------------------------------------------------------------------------------------

// Three nodes; clip A drives nodes 0 and 1, clip B nodes 1 and 2.
class Posing : public Models {
  protected:
    void SetUp() override {
        Models::SetUp();
        model = new_model();
        add_named_node(*model, "a", 3, translation(0, 0, 50));
        add_named_node(*model, "b", 1, translation(0, 0, 60));
        add_named_node(*model, "c", 1, translation(0, 0, 70));
        // Gives the nodes world matrices before any posing: c stands at 50 + 70 = 120 along z. The
        // blending test later looks for this old value.
        model->calculate_world_attribs(1);
        model->animation.create();
        const quat quarter_turn(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
        // Both clips have a single key per part, so the time does not matter and the results
        // depend on the weight alone. Node 1 is the one node that both drive.
        model->animation->clips[name("A")] = testsupport::make_clip(
            1, 1, {still_track(0, float3(1, 0, 0)), testsupport::make_track(1, {float3(2, 0, 0)}, {quat()}, {float3(1, 1, 1)})});
        model->animation->clips[name("B")] = testsupport::make_clip(
            1, 1, {testsupport::make_track(1, {float3(4, 0, 0)}, {quarter_turn}, {float3(3, 3, 3)}),
                   still_track(2, float3(0, 8, 0))});
    }
    resptr<kx3d::model_t> model;
};

TEST_F(Posing, WeightZeroIgnoresClipBAndHalfBlendsHalfway) {
    ASSERT_TRUE(model->set_animation_frame(name("A"), 0, false, name("B"), 0, false, 0));
    expect_matrix_eq(model->nodes[1].local, translation(2, 0, 0), "weight 0");
    expect_matrix_eq(model->nodes[2].local, translation(0, 0, 70), "B ignored");

    ASSERT_TRUE(model->set_animation_frame(name("A"), 0, false, name("B"), 0, false, 0.5f));
    // Halfway: translation 3, scale 2, an eighth turn about z.
    const float c = std::cos(0.25f * 3.14159265f) * 2, s = std::sin(0.25f * 3.14159265f) * 2;
    // Half of a quarter turn is 45 degrees. With the scale halfway between 1 and 3, the entries
    // are 2 * 0.7071 = 1.414, and x lies halfway between 2 and 4.
    expect_matrix_eq(model->nodes[1].local, float4x4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 2, 0, 3, 0, 0, 1), "weight 0.5");
    // A track without a partner in the other clip gives its full pose. Weighting it as well would
    // have put the node at 0.5.
    expect_matrix_eq(model->nodes[0].local, translation(1, 0, 0), "A only");
    // B alone drives node 2 with B's pose, whatever the weight.
    expect_matrix_eq(model->nodes[2].local, translation(0, 8, 0), "B only");
    // The world matrices wait for calculate_world_attribs.
    expect_matrix_eq(model->nodes[2].world, translation(0, 0, 120), "stale world");
    model->calculate_world_attribs(1);
    // Node c hangs below a, so its new offset (0, 8, 0) is joined by the (1, 0, 0) that clip A
    // gave the parent.
    expect_matrix_eq(model->nodes[2].world, translation(1, 8, 0), "new world");
}

TEST_F(Posing, NothingIsPosedWithoutAnimationOrClip) {
    const float4x4 before = model->nodes[1].local;
    // Returns false when neither clip is found, even at full weight, and leaves the nodes as they
    // were.
    EXPECT_FALSE(model->set_animation_frame(name("X"), 0, false, name("Y"), 0, false, 1));
    // B is not looked up at weight 0.
    EXPECT_FALSE(model->set_animation_frame(name("X"), 0, false, name("B"), 0, false, 0));
    expect_matrix_eq(model->nodes[1].local, before, "unchanged");
    // With any weight above zero B is looked up, and finding it alone is enough to pose the model
    // although clip X is missing.
    EXPECT_TRUE(model->set_animation_frame(name("X"), 0, false, name("B"), 0, false, 0.1f));
    model->animation = nullptr;
    EXPECT_FALSE(model->set_animation_frame(name("A"), 0, false, name("B"), 0, false, 0));
}

TEST_F(Posing, StartPositionTakesTheFirstKeysOfTheFirstClip) {
    // Which clip comes first depends on the numbers of the hashes and not on the letters, so the
    // test works out the order.
    const bool a_first = unsigned(name("A")) < unsigned(name("B"));
    model->set_start_position();
    expect_matrix_eq(model->nodes[1].local, translation(a_first ? 2 : 4, 0, 0) , "first keys");
    // The length of an unknown clip is 0, so callers need no lookup of their own first.
    EXPECT_EQ(model->get_animation_length(name("B")), 1);
    EXPECT_EQ(model->get_animation_length(name("none")), 0);
}

TEST_F(Posing, ATrackWithoutKeysOfOneKindKeepsThatPartOfTheNode) {
    auto& tracks = model->animation->clips[name("A")].tracks;
    tracks[1].positions.clear();
    tracks[1].scales = {float3(2, 2, 2)};
    model->nodes[1].local = translation(0, 0, 60);
    ASSERT_TRUE(model->set_animation_frame(name("A"), 0, false, name("B"), 0, false, 0));
    // The scale of 2 comes from the track and the 60 along z from the node's old matrix. A part
    // without keys must not fall back to zero.
    const float4x4 want(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 60, 1);
    expect_matrix_eq(model->nodes[1].local, want, "kept translation");
}

TEST_F(Models, PosingReachesOnlyTheNodesTheCacheHolds) {
    auto model = new_model();
    model->nodes.resize(1100);
    // Nodes made by resize have no index or subtree size of their own yet, so they are set here by
    // hand as 1100 separate leaves.
    for (uint32_t i = 0; i < 1100; ++i) {
        model->nodes[i].index = i;
        model->nodes[i].count = 1;
    }
    model->animation.create();
    model->animation->clips[name("A")] = testsupport::make_clip(
        1, 1, {still_track(5, float3(1, 1, 1)), still_track(1050, float3(2, 2, 2)), still_track(5000, float3())});
    // Tracks out of reach are passed over one by one and do not make the call fail. Node 1050
    // exists but keeps its identity matrix, and node 5000 is not in the model at all.
    EXPECT_TRUE(model->set_animation_frame(name("A"), 0, false, name("A"), 0, false, 0));
    expect_matrix_eq(model->nodes[5].local, translation(1, 1, 1), "node 5");
    expect_matrix_eq(model->nodes[1050].local, float4x4(), "node 1050");
}

// ---- files ---------------------------------------------------------------------------------------------

TEST_F(Models, AModelBuiltInCodeReadsBackAndWritesTheSameBytes) {
    auto model = new_model();
    add_named_node(*model, "root", 3, translation(1, 2, 3));
    add_named_node(*model, "hull", 1);
    add_named_node(*model, "eye", 1);
    kx3d::mesh_t::submesh_t s = testsupport::make_submesh(GL_TRIANGLE_STRIP, 4, nullptr);
    s.material = kxres::get_resource<kx3d::material_t>(name("render/m.material"), 3);
    model->nodes[1].object = testsupport::make_mesh(aabb_t(float3(-1, -1, -1), float3(1, 1, 1)), {s});
    resptr<kx3d::camera_t> camera;
    camera.create();
    camera->param0 = float2(1, 2);
    model->nodes[2].object = camera;
    // Set so that the test can see the stop bit saved and read back with the size: count comes
    // back as 1 with the bit still on it.
    model->nodes[2].count |= kx3d::model_t::stop_bit;
    model->animation.create();
    model->animation->clips[name("spin")] = testsupport::make_clip(30, 2, {still_track(1, float3(0, 1, 0))});

    const bytes_t first = testsupport::saved_bytes(*model);
    const auto back = load(first);
    ASSERT_EQ(back->nodes.size(), 3u);
    EXPECT_TRUE(back->is_valid());
    EXPECT_EQ(text(back->nodes[1].name), "hull");
    EXPECT_TRUE(back->nodes[1].object->is_derived_from_type<kx3d::mesh_t>());
    EXPECT_TRUE(back->nodes[2].object->is_derived_from_type<kx3d::camera_t>());
    EXPECT_EQ(back->nodes[2].object.cast<kx3d::camera_t>()->param0, float2(1, 2));
    EXPECT_EQ(back->nodes[2].count, 1u | kx3d::model_t::stop_bit);
    EXPECT_EQ(back->get_animation_length(name("spin")), 2);
    EXPECT_EQ(back->pass_mask, 0xFFFFFFFFu); // a camera draws in every pass
    // Reading works out the world matrices and boxes by itself: one unit each way around root's
    // position (1, 2, 3).
    expect_box_eq(back->nodes[1].bbox, float3(0, 1, 2), float3(2, 3, 4), "hull");
    // Saving the copy again also covers the fields not checked one by one: a value lost or changed
    // on the way would show as a difference in the bytes.
    EXPECT_EQ(testsupport::saved_bytes(*back), first);
}

TEST_F(Models, UnknownTagsGiveNodesWithoutObjectsAndAnEmptyFileGivesAnInvalidModel) {
    // The layout written by hand: the node count, then for each node its name, matrix, subtree
    // size, parent and object tag, and last a number that is 0 when there is no animation.
    byte_writer_t w;
    w.u32(2);
    // Nothing follows the unknown tag, so the reader has to go straight on to the next node's
    // name. Skipping any bytes would garble "next".
    w.name("odd").identity().u32(2).u32(none).u32(0x12345678);
    w.name("next").identity().u32(1).u32(0).u32(0).u32(0);
    const auto model = load(w.bytes);
    ASSERT_EQ(model->nodes.size(), 2u);
    EXPECT_FALSE(model->nodes[0].object);
    EXPECT_EQ(text(model->nodes[1].name), "next");
    EXPECT_EQ(model->nodes[1].parent, 0u);
    EXPECT_FALSE(model->animation);

    // No nodes and no animation is a readable file. The model it gives is invalid, but drawing it
    // must still work and issue no GL calls.
    const auto empty = load(byte_writer_t().u32(0).u32(0).bytes);
    EXPECT_FALSE(empty->is_valid());
    gl.reset();
    empty->render(0, nullptr);
    EXPECT_EQ(gl.count(), 0u);
}

TEST_F(Models, DamagedFilesGiveEmptyModels) {
    // Most cases stop at the damaged value. Counts are held against the bytes that are left, and a
    // parent must have a lower index than its child: node 1 naming itself breaks that rule just as
    // node 0 naming node 7 does.
    const struct {
        const char* what;
        bytes_t bytes;
        const char* log;
    } cases[] = {
        {"node count", byte_writer_t().u32(1000).bytes, "Model nodes: 1000 of them cannot fit"},
        {"parent not before its child",
         byte_writer_t().u32(2).name("a").identity().u32(2).u32(none).u32(0).name("b").identity().u32(1).u32(1).u32(0)
             .bytes,
         "Model: node 1 names node 1 as its parent"},
        {"parent past the nodes", byte_writer_t().u32(1).name("a").identity().u32(1).u32(7).u32(0).bytes,
         "Model: node 0 names node 7 as its parent"},
        {"mesh chunk", byte_writer_t().u32(1).name("a").identity().u32(1).u32(none).u32(0x4D455348)
             .floats({0, 0, 0, 1, 1, 1}).u32(0).floats({0, 0, 1, 1}).u32(500).bytes,
         "Mesh submeshes: 500 of them cannot fit"},
        {"animation", byte_writer_t().u32(1).name("a").identity().u32(1).u32(none).u32(0).u32(1).u32(99).bytes,
         "Animation clips: 99 of them cannot fit"},
    };
    for (const auto& c : cases) {
        AssetHelper::reported_files.clear(); // each file is a run of its own
        testsupport::LogCapture log;
        const auto model = load(c.bytes);
        // Damage empties the whole model. In the animation case the node before it was read in
        // full and is dropped all the same.
        EXPECT_FALSE(model->is_valid()) << c.what;
        EXPECT_FALSE(model->animation) << c.what;
        EXPECT_EQ(log.count(c.log), 1) << c.what;
        EXPECT_EQ(
            log.count(
                "data file render/models/m.kxmodel is damaged: its nodes cannot be read; the model is left "
                "empty"),
            1)
            << c.what;
    }
}

TEST_F(Models, SubtreeSizesPastTheLastNodeAreClamped) {
    testsupport::LogCapture log;
    byte_writer_t w;
    w.u32(2);
    // A size of 40 with only two nodes in the file, and the top bit set on it. The size is cut to
    // 2 while the bit stays.
    w.name("a").identity().u32(0x80000000u | 40).u32(none).u32(0);
    w.name("b").identity().u32(0).u32(0).u32(0);
    const auto model = load(w.bytes);
    ASSERT_EQ(model->nodes.size(), 2u);
    EXPECT_EQ(model->nodes[0].count, 0x80000000u | 2);
    // The clamp works from below too: a size of 0 becomes 1, since a subtree holds at least its
    // own node.
    EXPECT_EQ(model->nodes[1].count, 1u);
    // One notice for the file, although both nodes needed a correction.
    EXPECT_EQ(log.count("Model: subtree sizes past the last node were clamped"), 1);
    // The walk now ends at the last node. With the size left at 40 it would run past the end of
    // the list.
    EXPECT_EQ(model->set_travel_stop(0), 2u);
}

TEST_F(Models, AStreamThatCannotTellItsSizeIsReadWhole) {
    auto model = new_model();
    add_named_node(*model, "root", 1);
    const bytes_t bytes = testsupport::saved_bytes(*model);
    // Counts are checked against the bytes that remain, which such a stream cannot tell, so its
    // content has to be read in full before the nodes are.
    testsupport::unsized_stream_t stream(bytes);
    auto back = new_model();
    meta_data_t context("render/models/u.kxmodel");
    back->load_from(stream.rw, &context);
    ASSERT_EQ(back->nodes.size(), 1u);
    EXPECT_EQ(text(back->nodes[0].name), "root");

    // One that holds nothing at all gives an empty model.
    testsupport::unsized_stream_t nothing(bytes_t{});
    auto empty = new_model();
    empty->load_from(nothing.rw, &context);
    EXPECT_FALSE(empty->is_valid());
}

TEST_F(Models, ATruncatedFileKeepsTheNodesItHolds) {
    // Two nodes fit the 160 bytes of two of the smallest records, but the file stops before the second node's
    // object tag: the stream layer's zeros give it no object, and the model no animation.
    byte_writer_t w;
    // The smallest record is 80 bytes: 64 of matrix, 12 of size, parent and tag, and 4 for the
    // name. The longer names here make up for the missing tag, so the node count passes its check
    // and the reader gets as far as the cut.
    w.u32(2);
    w.name("abcdefgh").identity().u32(2).u32(none).u32(0);
    w.name("ijklmnop").identity().u32(1).u32(0);
    testsupport::LogCapture log;
    const auto model = load(w.bytes);
    ASSERT_EQ(model->nodes.size(), 2u);
    EXPECT_EQ(text(model->nodes[1].name), "ijklmnop");
    EXPECT_EQ(model->nodes[1].parent, 0u);
    EXPECT_FALSE(model->nodes[1].object);
    EXPECT_FALSE(model->animation);
    EXPECT_EQ(log.count("damaged file"), 0);
}

TEST_F(Models, PlacedDrawsOfManyNodesBuildTheirMatricesOnTheHeap) {
    // More node matrices than a thread's stack could hold.
    auto model = new_model();
    // At 64 bytes a matrix the placed palette takes 200000 * 64 = 12.8 million bytes.
    model->nodes.resize(200000);
    // A default node's count has the stop bit set; the last node is a leaf that draws.
    model->nodes.back().count = 1;
    model->nodes.back().object = probe();
    const float4x4 placement = translation(0, 0, 1);
    model->render(0, &placement);
    ASSERT_EQ(seen.size(), 1u);
    // The palette covers every node, stopped ones included, because a bone may name any of them by
    // index.
    EXPECT_EQ(seen[0].count, 200000u);
    // The world matrices were not calculated and are still identity, so what the probe sees is the
    // placement alone.
    expect_matrix_eq(seen[0].world, placement, "last node");
}

} // namespace
