// Picking: pixel rays under hand-made view-projections, the slab test case by case, and picks against models
// built in code, nearest hit first.
#include "kxlib/kx3d/picking.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/model.h"
#include "tests/support/math_compare.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::near;

namespace {

// A 640 x 480 window for the ray, the former size given back afterwards.
class Picking : public testing::Test {
  protected:
    void SetUp() override {
        kx3d::m_window_width = 640;
        kx3d::m_window_height = 480;
    }
    void TearDown() override {
        kx3d::m_window_width = width_;
        kx3d::m_window_height = height_;
    }

  private:
    uint32_t width_ = kx3d::m_window_width;
    uint32_t height_ = kx3d::m_window_height;
};

TEST_F(Picking, PixelRaysRunFromTheNearPlaneCentreToThePixelOnTheFarPlane) {
    struct case_t {
        float2 pixel;
        float3 origin, direction;
    } cases[] = {
        {{320, 240}, {0, 0, -1}, {0, 0, 2}},  // the centre
        {{0, 0}, {0, 0, -1}, {-1, 1, 2}},     // top left: y points down in the window
        {{640, 480}, {0, 0, -1}, {1, -1, 2}}, // bottom right
        {{480, 120}, {0, 0, -1}, {0.5f, 0.5f, 2}},
    };
    for (const case_t& c : cases) {
        float3 origin, direction;
        kx3d::calc_pixel_vector(c.pixel, float4x4(), origin, direction);
        EXPECT_TRUE(near(origin, c.origin)) << c.pixel;
        EXPECT_TRUE(near(direction, c.direction)) << c.pixel;
    }
}

TEST_F(Picking, TheViewProjectionIsInvertedAndTheRayDividedByW) {
    // Clip space is world space halved and moved 1 along z; the ray is given back in world space.
    float4x4 viewproj;
    viewproj.scale(0.5f, 0.5f, 0.5f);
    viewproj.set_translate(float3(0, 0, 1));
    float3 origin, direction;
    kx3d::calc_pixel_vector(float2(320, 240), viewproj, origin, direction);
    EXPECT_TRUE(near(origin, float3(0, 0, -4)));
    EXPECT_TRUE(near(direction, float3(0, 0, 4)));

    // The same through the inverse, with a w row that halves every point.
    float4x4 inverse;
    inverse[3].w = 2;
    kx3d::calc_pixel_vector_from_inv_matrix(float2(0, 0), inverse, origin, direction);
    EXPECT_TRUE(near(origin, float3(0, 0, -0.5f)));
    EXPECT_TRUE(near(direction, float3(-0.5f, 0.5f, 1)));
}

TEST(RayBox, TheSlabTestFindsTheEntryDistance) {
    const float3 lo(-1, -1, -1), hi(1, 1, 1);
    struct case_t {
        const char* what;
        float3 origin, direction;
        bool hit;
        float distance;
    } cases[] = {
        {"from the front", {0, 0, -5}, {0, 0, 2}, true, 2},
        {"from inside", {0.5f, 0, 0}, {0, 0, 1}, true, 0},
        {"diagonally", {-3, -3, 0}, {1, 1, 0}, true, 2},
        {"beyond the far plane", {0, 0, -50}, {0, 0, 1}, true, 49},
        {"behind the origin", {0, 0, 5}, {0, 0, 1}, false, 0},
        {"past the side", {0, 2, -5}, {0, 0, 1}, false, 0},
        {"parallel to x, x outside", {3, 0, 0}, {0.00005f, 0, 1}, false, 0},
        {"parallel to x, x inside", {0.5f, 0, -3}, {0.00005f, 0, 1}, true, 2},
        {"parallel to every axis, outside", {0, 0, 3}, {0, 0, 0}, false, 0},
        {"parallel to every axis, inside", {0, 0, 0}, {0, 0, 0}, true, 0},
    };
    for (const case_t& c : cases) {
        float distance = -7;
        EXPECT_EQ(intersect_ray_aabb(distance, c.origin, c.direction, lo, hi), c.hit) << c.what;
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-5) << c.what;
        }
    }
}

TEST(RayBox, AnAxisParallelRayOutsideMissesWhateverTheOtherAxesGive) {
    // On y and z the ray would cross the box at once; on x its origin lies beyond the box.
    float distance = 0;
    EXPECT_FALSE(intersect_ray_aabb(distance, float3(2, -5, -5), float3(0, 1, 1), float3(-1, -1, -1),
                                    float3(1, 1, 1)));
    EXPECT_FALSE(intersect_ray_aabb(distance, float3(-2, -5, -5), float3(0, 1, 1), float3(-1, -1, -1),
                                    float3(1, 1, 1)));
}

// Nodes with boxes around the z axis; the centre pixel's ray under the identity runs from z = -1 with
// direction (0, 0, 2), so a box whose front lies at z = -1 + 2t is entered at distance t.
class ModelPicking : public Picking {
  protected:
    void add_box_node(const aabb_t& box, const std::string& name) {
        kx3d::model_t::node_t& node = testsupport::add_named_node(*model, name, 1);
        resptr<kx3d::renderobject_t> object;
        object.create();
        object->bbox = box;
        node.object = object;
    }
    static aabb_t slab(float front) {
        return aabb_t(float3(-0.1f, -0.1f, front), float3(0.1f, 0.1f, front + 0.1f));
    }

    resptr<kx3d::model_t> model = [] {
        resptr<kx3d::model_t> m;
        m.create();
        return m;
    }();
};

TEST_F(ModelPicking, NodesHitComeBackNearestFirstWithTheirEntryPoints) {
    testsupport::add_named_node(*model, "root", 5);
    add_box_node(slab(-1 + 2 * 0.7f), "far");
    add_box_node(aabb_t(float3(0.5f, 0.5f, 0), float3(0.6f, 0.6f, 0.1f)), "aside");
    add_box_node(slab(-1 + 2 * 0.3f), "near");
    testsupport::add_named_node(*model, "empty", 1);
    model->calculate_world_attribs(3);

    std::vector<kx3d::node_is_t> hits(3); // left over from an earlier pick
    ASSERT_TRUE(kx3d::intersect_pixel_model(hits, *model, float2(320, 240), float4x4()));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].node, 3u);
    EXPECT_NEAR(hits[0].distance, 0.3f, 1e-5);
    EXPECT_TRUE(near(hits[0].point, float3(0, 0, -0.4f)));
    EXPECT_EQ(hits[1].node, 1u);
    EXPECT_NEAR(hits[1].distance, 0.7f, 1e-5);
    EXPECT_TRUE(near(hits[1].point, float3(0, 0, 0.4f)));
}

TEST_F(ModelPicking, NodesAreTestedInTheSpaceOfTheirWorldMatrices) {
    // The box sits at the origin in the object; its node moves it away from the ray.
    testsupport::add_named_node(*model, "root", 2, testsupport::translation(0.5f, 0, 0));
    add_box_node(slab(0.9f), "moved");
    model->calculate_world_attribs(3);
    std::vector<kx3d::node_is_t> hits;
    EXPECT_FALSE(kx3d::intersect_pixel_model(hits, *model, float2(320, 240), float4x4()));
    // The pixel at x = 0.5 in clip space reaches x = 0.475 to 0.5 over the box's depth.
    ASSERT_TRUE(kx3d::intersect_pixel_model(hits, *model, float2(480, 240), float4x4()));
    EXPECT_EQ(hits[0].node, 1u);
}

TEST_F(ModelPicking, AModelWithoutAValidBoxGivesNoHits) {
    std::vector<kx3d::node_is_t> hits(2);
    EXPECT_FALSE(kx3d::intersect_pixel_model(hits, *model, float2(320, 240), float4x4()));
    EXPECT_TRUE(hits.empty());

    // Nodes without objects leave the model's box invalid too.
    testsupport::add_named_node(*model, "root", 1);
    model->calculate_world_attribs(3);
    hits.resize(1);
    EXPECT_FALSE(kx3d::intersect_pixel_model(hits, *model, float2(320, 240), float4x4()));
    EXPECT_TRUE(hits.empty());
}

TEST_F(ModelPicking, APixelBesideTheModelHitsNothing) {
    add_box_node(slab(0), "only");
    model->calculate_world_attribs(3);
    std::vector<kx3d::node_is_t> hits;
    EXPECT_FALSE(kx3d::intersect_pixel_model(hits, *model, float2(0, 0), float4x4()));
    EXPECT_TRUE(hits.empty());
}

TEST(PickResults, OrderByDistance) {
    kx3d::node_is_t a, b;
    a.distance = 0.3f;
    b.distance = 0.7f;
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(near(kx3d::node_is_t().point, float3(0, 0, 0)));
}

} // namespace
