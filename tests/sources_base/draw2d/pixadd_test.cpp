// Additive point lists: one draw of points per call, with the state they need, and nothing at all for none.
#include "sources_base/draw2d/pixadd.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::RecordedBatch;

// Calls PutPixelAdditivNew on a legacy thread and checks the GL commands it records: which states
// are sent, how many points are drawn and the exact bytes of the vertices. The fixture resets the
// legacy globals and the bridge around each of its tests, so a recorded batch holds what the test
// itself sent. The last test needs no fixture and covers the list helpers std_reset and std_data.
class PointLists : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        // The defaults must be set before the draw: the test below expects exactly five commands,
        // and that list depends on which states the cache already holds.
        gl_set_defaults();
        qtv_bridge_reset(); // the cache keeps the defaults
    }
    void TearDown() override {
        qtv_bridge_reset();
        Legacy_ResetAll();
    }
};

TEST_F(PointLists, NoPointsSendNothingAndLeaveTheStateAlone) {
    const pixadd_t point{1, 2, 0xFFFFFFFF};
    const auto batches = testsupport::run_as_legacy_thread([&] {
        // A zero count, a null list and a negative count each leave before any state is touched,
        // so no batch is handed over at all.
        PutPixelAdditivNew(&point, 0);
        PutPixelAdditivNew(nullptr, 3);
        PutPixelAdditivNew(&point, -1);
    });
    EXPECT_TRUE(batches.empty());
    EXPECT_TRUE(renderstate_ZWRITEENABLE);
    EXPECT_EQ(renderstate_SRCBLEND, 770u);
}

TEST_F(PointLists, PointsAreOneAdditiveDrawWithoutDepthTestOrTexture) {
    const pixadd_t points[2] = {{10.5f, 20.25f, 0x80112233}, {-3, 500, 0x00FFFFFF}};
    const auto batches = testsupport::run_as_legacy_thread([&] { PutPixelAdditivNew(points, 2); });
    ASSERT_EQ(batches.size(), 1u);
    const RecordedBatch& b = batches[0];
    std::vector<std::string> names;
    for (const auto& c : b) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"glDepthMask", "glDisable", "glBlendFunc", "glVertexPointer",
                                               "glDrawArrays"}));
    // Both blend factors are 1, so source and destination are added unscaled.
    EXPECT_EQ(std::vector<uint64_t>({b[2].p[0], b[2].p[1]}), std::vector<uint64_t>({1, 1}));
    EXPECT_EQ(std::vector<uint64_t>({b[4].p[0], b[4].p[1], b[4].p[2]}), std::vector<uint64_t>({0, 0, 2}));
    const std::vector<_D3DTLVERTEX> v = testsupport::recorded_vertices(b[3]);
    ASSERT_EQ(v.size(), 2u);
    // A point supplies x, y and colour; the third value is 0, the fourth 0.5 and the rest zero.
    // The comparison is by bytes, so a field left unset would fail it.
    const _D3DTLVERTEX golden[2] = {{10.5f, 20.25f, 0, 0.5f, 0x80112233, 0, 0, 0, 0, 0},
                                    {-3, 500, 0, 0.5f, 0x00FFFFFF, 0, 0, 0, 0, 0}};
    EXPECT_EQ(std::memcmp(v.data(), golden, sizeof golden), 0);
}

TEST_F(PointLists, TwoCallsInOneFrameBothDrawTheirOwnPoints) {
    const pixadd_t first[3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    const pixadd_t second[1] = {{9, 9, 9}};
    const auto batches = testsupport::run_as_legacy_thread([&] {
        PutPixelAdditivNew(first, 3);
        PutPixelAdditivNew(second, 1);
    });
    // Both calls share one batch, yet each keeps its own upload of 3 and then 1 vertices. Storage
    // reused by the second call would show here as wrong values in the first upload.
    ASSERT_EQ(batches.size(), 1u);
    std::vector<std::vector<_D3DTLVERTEX>> uploads;
    for (const auto& c : batches[0])
        if (c.name == "glVertexPointer") uploads.push_back(testsupport::recorded_vertices(c));
    ASSERT_EQ(uploads.size(), 2u);
    ASSERT_EQ(uploads[0].size(), 3u);
    EXPECT_EQ(uploads[0][2].diffuse, 3u);
    ASSERT_EQ(uploads[1].size(), 1u);
    EXPECT_EQ(uploads[1][0].x, 9.0f);
}

TEST(PointListHelpers, ResetEmptiesAndDataIsNullForAnEmptyList) {
    std::vector<int> list = {1, 2, 3};
    EXPECT_EQ(std_data(list), list.data());
    std_reset(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(std_data(list), nullptr);
}

} // namespace
