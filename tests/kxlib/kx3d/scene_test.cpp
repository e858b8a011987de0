// Scenes and cull sets on a recording GL: depth keys by hand in hex, models and objects culled against the
// unit frustum of the identity matrix, pass lists and reversed passes, skipped subtrees and stopped nodes,
// and drawing a pass with the bone palette of the item's model.
#include "kxlib/kx3d/scene.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/model.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/math_compare.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::add_named_node;
using testsupport::translation;
using cullitem_t = kx3d::cullset_t::cullitem_t;

namespace {

uint32_t fixed_up(float f) {
    float2uint32_u v;
    v.f = f;
    v.fixup_float_sign();
    return v.u;
}

TEST(DepthKeys, FixedUpBitsSortAsTheFloatsDo) {
    struct case_t {
        float f;
        uint32_t key;
    } cases[] = {
        {-2.0f, 0x3FFFFFFFu}, // 0xC0000000, every bit flipped
        {-1.0f, 0x407FFFFFu}, // 0xBF800000
        {-0.0f, 0x7FFFFFFFu}, // 0x80000000
        {0.0f, 0x80000000u},  // sign bit set
        {1.0f, 0xBF800000u},  // 0x3F800000
        {2.0f, 0xC0000000u},  // 0x40000000
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(fixed_up(cases[i].f), cases[i].key) << cases[i].f;
        if (i) {
            EXPECT_LT(cases[i - 1].key, cases[i].key);
        }
    }
}

// What a drawn object saw: the pass, the world matrix constant and the bone palette.
struct scene_seen_t {
    std::string name;
    uint32_t pass;
    float4x4 world;
    const void* palette;
    uint32_t stride;
    uint32_t count;
};

class scene_probe_t : public kx3d::renderobject_t {
  public:
    void render(uint32_t pass) const override {
        const float4* w = kx3d::get_constant(kx3d::m_default_ordinal_world_matrix);
        seen->push_back({name, pass, float4x4(w[0], w[1], w[2], w[3]), kx3d::m_bone_matrices,
                         kx3d::m_bone_matrices_stride, kx3d::m_bone_matrices_count});
        kx3d::set_shader_variation(0x55); // drawing may leave another variation
    }
    std::string name;
    std::vector<scene_seen_t>* seen = nullptr;
};

// Planes of the identity: z from 0 to 1, x and y from -1 to 1; plane 0 measures z, so depth is z.
class Scenes : public testing::Test {
  protected:
    void SetUp() override { planes.extract(float4x4(), 0xFFF); }

    resptr<scene_probe_t> probe(const std::string& name, uint32_t pass_mask, const aabb_t& box = small_box()) {
        resptr<scene_probe_t> p;
        p.create();
        p->name = name;
        p->pass_mask = pass_mask;
        p->bbox = box;
        p->seen = &seen;
        return p;
    }
    static aabb_t small_box() { return aabb_t(float3(-0.1f, -0.1f, -0.1f), float3(0.1f, 0.1f, 0.1f)); }
    static resptr<kx3d::model_t> new_model() {
        resptr<kx3d::model_t> m;
        m.create();
        return m;
    }
    // A node of a model at (0, 0, z) in model space, with a probe of the passes (none when 0).
    kx3d::model_t::node_t& add(kx3d::model_t& model, const std::string& name, uint32_t count, float z,
                               uint32_t pass_mask) {
        kx3d::model_t::node_t& node = add_named_node(model, name, count, translation(0, 0, z));
        if (pass_mask) node.object = probe(name, pass_mask);
        return node;
    }
    static void finish(kx3d::model_t& model) {
        model.calculate_world_attribs(3);
        model.collect_pass_mask();
    }
    static std::vector<std::string> names(const std::vector<cullitem_t>& list) {
        std::vector<std::string> out;
        for (const cullitem_t& item : list) {
            const kx3d::renderobject_t* object =
                item.model ? static_cast<const kx3d::model_t::node_t*>(item.object)->object
                           : static_cast<const kx3d::renderobject_t*>(item.object);
            out.push_back(static_cast<const scene_probe_t*>(object)->name);
        }
        return out;
    }

    testsupport::recorded_device_t device;
    kx3d::frustum_planes_t planes;
    kx3d::scene_t scene;
    std::vector<scene_seen_t> seen;
};

TEST_F(Scenes, AnObjectGoesToTheListOfEachPassReversedWhereAsked) {
    auto object = probe("o", 0b101);
    object->sort_bias = 1;
    scene.add_renderobject(object);
    const kx3d::cullset_t set = scene.cull(0b111, 0b100, 0, 0xFFF, planes, false);
    ASSERT_EQ(set.lists[0].size(), 1u);
    EXPECT_EQ(set.lists[0][0].key, 0xBF800000u); // the sort bias alone: no depth, no counter
    EXPECT_EQ(set.lists[0][0].object, static_cast<const void*>(static_cast<kx3d::renderobject_t*>(object)));
    EXPECT_EQ(set.lists[0][0].model, nullptr);
    EXPECT_TRUE(set.lists[1].empty());
    ASSERT_EQ(set.lists[2].size(), 1u);
    EXPECT_EQ(set.lists[2][0].key, ~0xBF800000u);
    for (uint32_t k = 3; k < kx3d::cullset_t::list_count; ++k)
        EXPECT_TRUE(set.lists[k].empty()) << k;
}

TEST_F(Scenes, ObjectsOutsideTheFrustumOrThePassesAreLeftOut) {
    scene.add_renderobject(probe("behind", 1, aabb_t(float3(0, 0, -3), float3(1, 1, -2))));
    scene.add_renderobject(probe("other pass", 2));
    scene.add_renderobject(probe("straddling", 1, aabb_t(float3(0.5f, 0, 0), float3(3, 1, 1))));
    scene.add_renderobject(probe("unbounded", 1, aabb_t())); // an invalid box is never culled
    scene.objects[2]->sort_bias = 0.1f;
    scene.objects[3]->sort_bias = 0.2f;
    const kx3d::cullset_t set = scene.cull(1, 0, 0, 0xFFF, planes, false);
    EXPECT_EQ(names(set.lists[0]), (std::vector<std::string>{"straddling", "unbounded"}));
    // Without the planes that reject it, the object behind is seen.
    EXPECT_EQ(scene.cull(1, 0, 0, 0xFFC, planes, false).lists[0].size(), 3u);
}

TEST_F(Scenes, ModelNodesSortByDepthPlusTheirWalkingCounter) {
    auto model = new_model();
    add(*model, "root", 4, 0.5f, 0b11);
    add(*model, "far", 1, 0.25f, 0b01);   // world z 0.75
    add(*model, "near", 1, -0.25f, 0b01); // world z 0.25
    add(*model, "same", 1, -0.25f, 0b11); // the depth of near, one node later
    finish(*model);
    scene.add_model(model);
    const kx3d::cullset_t set = scene.cull(0b11, 0b10, 0, 0xFFF, planes, false);
    EXPECT_EQ(names(set.lists[0]), (std::vector<std::string>{"near", "same", "root", "far"}));
    EXPECT_EQ(set.lists[0][0].key, fixed_up(0.25f) + 2);
    EXPECT_EQ(set.lists[0][1].key, fixed_up(0.25f) + 3);
    EXPECT_EQ(set.lists[0][2].key, fixed_up(0.5f) + 0);
    EXPECT_EQ(set.lists[0][3].key, fixed_up(0.75f) + 1);
    for (const cullitem_t& item : set.lists[0])
        EXPECT_EQ(item.model, static_cast<const kx3d::model_t*>(model));
    // Pass 1 is drawn far to near.
    EXPECT_EQ(names(set.lists[1]), (std::vector<std::string>{"root", "same"}));
    EXPECT_EQ(set.lists[1][0].key, ~(fixed_up(0.5f) + 0));
}

TEST_F(Scenes, TheBoxCentreGivesTheDepthWhenAsked) {
    auto model = new_model();
    // At z 0.25, its box centred 0.25 further on; a bias of 0.25 on top.
    kx3d::model_t::node_t& node = add(*model, "offset", 1, 0.25f, 1);
    node.object->bbox = aabb_t(float3(-0.1f, -0.1f, 0.125f), float3(0.1f, 0.1f, 0.375f));
    node.object->sort_bias = 0.25f;
    finish(*model);
    scene.add_model(model);
    EXPECT_EQ(scene.cull(1, 0, 0, 0xFFF, planes, false).lists[0][0].key, fixed_up(0.5f));
    EXPECT_EQ(scene.cull(1, 0, 0, 0xFFF, planes, true).lists[0][0].key, fixed_up(0.75f));
}

TEST_F(Scenes, ModelsOutsideTheFrustumOrThePassesLeaveTheCounterAlone) {
    auto outside = new_model();
    add(*outside, "outside", 1, 5, 1);
    finish(*outside);
    auto elsewhere = new_model();
    add(*elsewhere, "elsewhere", 1, 0.5f, 2);
    finish(*elsewhere);
    auto first = new_model();
    add(*first, "first", 2, 0.5f, 1);
    add(*first, "child", 1, 0, 1);
    finish(*first);
    auto second = new_model();
    add(*second, "second", 1, 0.5f, 1);
    finish(*second);
    for (const auto& m : {outside, elsewhere, first, second})
        scene.add_model(m);

    const kx3d::cullset_t set = scene.cull(1, 0, 0, 0xFFF, planes, false);
    EXPECT_EQ(names(set.lists[0]), (std::vector<std::string>{"first", "child", "second"}));
    // The counter runs on across models: the second model's node is the third walked.
    EXPECT_EQ(set.lists[0][2].key, fixed_up(0.5f) + 2);
}

TEST_F(Scenes, ASubtreeWithoutThePassesAdvancesTheCounterByItsSize) {
    auto model = new_model();
    add(*model, "root", 6, 0.5f, 1);
    add(*model, "group", 3, 0, 0);
    add(*model, "a", 1, 0, 2);
    add(*model, "b", 1, 0, 2);
    add(*model, "last", 1, 0, 1);
    add(*model, "filtered", 1, 0, 1).pass_filter = 2;
    finish(*model);
    scene.add_model(model);
    const kx3d::cullset_t set = scene.cull(1, 0, 0, 0xFFF, planes, false);
    EXPECT_EQ(names(set.lists[0]), (std::vector<std::string>{"root", "last"}));
    EXPECT_EQ(set.lists[0][1].key, fixed_up(0.5f) + 4);
}

TEST_F(Scenes, SubtreeSizesOfZeroOrPastTheEndAreWalkedSafely) {
    auto model = new_model();
    add(*model, "root", 1, 0.5f, 1);
    add(*model, "empty", 0, 0, 0);   // a size of 0 from code: the node alone
    add(*model, "huge", 1000, 0, 0); // past the last node, which it holds
    add(*model, "unreached", 1, 0, 1);
    finish(*model);
    // Neither is to be drawn in the pass, whatever their subtrees hold.
    model->nodes[1].pass_mask = 0;
    model->nodes[2].pass_mask = 0;
    scene.add_model(model);
    EXPECT_EQ(names(scene.cull(1, 0, 0, 0xFFF, planes, false).lists[0]), (std::vector<std::string>{"root"}));
}

TEST_F(Scenes, AStoppedNodeIsLeftOutButItsChildrenAreWalked) {
    auto model = new_model();
    add(*model, "root", 3, 0.5f, 1);
    add(*model, "child", 1, 0, 1);
    add(*model, "other", 1, 0.25f, 1);
    finish(*model);
    model->nodes[0].count |= kx3d::model_t::stop_bit;
    scene.add_model(model);
    const kx3d::cullset_t set = scene.cull(1, 0, 0, 0xFFF, planes, false);
    EXPECT_EQ(names(set.lists[0]), (std::vector<std::string>{"child", "other"}));
    EXPECT_EQ(set.lists[0][0].key, fixed_up(0.5f) + 1);
}

TEST_F(Scenes, AddingTwiceKeepsOneAndRemovingMovesTheLastIntoTheGap) {
    auto a = probe("a", 1), b = probe("b", 1), c = probe("c", 1);
    for (const auto& o : {a, b, c, a})
        scene.add_renderobject(o);
    ASSERT_EQ(scene.objects.size(), 3u);
    EXPECT_TRUE(scene.remove_renderobject(a));
    EXPECT_FALSE(scene.remove_renderobject(a));
    ASSERT_EQ(scene.objects.size(), 2u);
    EXPECT_EQ(scene.objects[0], c);
    EXPECT_EQ(scene.objects[1], b);

    auto m1 = new_model(), m2 = new_model(), m3 = new_model();
    for (const auto& m : {m1, m2, m3, m2})
        scene.add_model(m);
    EXPECT_EQ(scene.models.size(), 3u);
    EXPECT_TRUE(scene.has_model(m2));
    EXPECT_TRUE(scene.remove_model(m1));
    EXPECT_FALSE(scene.has_model(m1));
    EXPECT_FALSE(scene.remove_model(m1));
    EXPECT_EQ(scene.models[0], m3);
}

TEST_F(Scenes, APassDrawsNodesWithTheirModelsPaletteAndRestoresTheVariation) {
    auto model = new_model();
    add(*model, "root", 2, 0.5f, 0b11);
    add(*model, "child", 1, 0.2f, 0b01);
    finish(*model);
    scene.add_model(model);
    scene.add_renderobject(probe("free", 0b01));
    const kx3d::cullset_t set = scene.cull(0b11, 0, 0, 0xFFF, planes, false);

    kx3d::set_shader_variation(3);
    set.render(0, 0);
    EXPECT_EQ(kx3d::get_shader_variation(), 3u);
    ASSERT_EQ(seen.size(), 3u);
    // Free objects key on their bias alone (0 here), before the depths of 0.5 and 0.7.
    EXPECT_EQ(seen[0].name, "free");
    EXPECT_EQ(seen[0].palette, nullptr);
    EXPECT_EQ(seen[1].name, "root");
    EXPECT_EQ(seen[2].name, "child");
    EXPECT_TRUE(testsupport::near(seen[2].world, translation(0, 0, 0.7f)));
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(seen[i].pass, 0u);
        EXPECT_EQ(seen[i].palette, &model->nodes[0].world);
        EXPECT_EQ(seen[i].stride, sizeof(kx3d::model_t::node_t));
        EXPECT_EQ(seen[i].count, 2u);
    }
    EXPECT_EQ(kx3d::m_bone_matrices, nullptr);

    seen.clear();
    set.render(1, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].pass, 1u);
    set.render(kx3d::cullset_t::list_count, 0); // no such pass
    EXPECT_EQ(seen.size(), 1u);
}

} // namespace
