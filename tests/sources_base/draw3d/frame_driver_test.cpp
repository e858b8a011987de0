// The 3D engine's frame state: the light and fog tables, the fog of single positions, the scratch stack that
// never hands out memory past its block, the side clip planes and gamma.
#include "sources_base/draw3d/frame_driver.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_lines.h"
#include "sources_base/draw3d/rotate_walk.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

class FrameDriver : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }
};

TEST_F(FrameDriver, TheDefaultFogTable) {
    Init3DVariables();
    const struct {
        int depth;
        int fog;
    } cases[] = {{0, 254}, {101, 254}, {5080, 128}, {10080, 1}, {10081, 0}, {14999, 0}};
    for (const auto& c : cases) EXPECT_EQ(globalfogtable[c.depth], c.fog) << c.depth;
    for (int l = 1; l < FOG_TABLE_SIZE; ++l) ASSERT_LE(globalfogtable[l], globalfogtable[l - 1]) << l;

    // The range given as start and end spans (end - start) / 0.03: 100 to 400 is the default table.
    uint8_t defaults[FOG_TABLE_SIZE];
    std::memcpy(defaults, globalfogtable, sizeof defaults);
    setfogrange(0, 30);
    EXPECT_EQ(globalfogtable[400], 153) << "a range of 1000";
    setfogrange(100, 400);
    EXPECT_FLOAT_EQ(fogerosseg, 10000);
    EXPECT_EQ(std::memcmp(defaults, globalfogtable, sizeof defaults), 0);
}

TEST_F(FrameDriver, LightTables) {
    SetLights(2.0f, 0.15f);
    const struct {
        int m;
        int shade, specular;
    } cases[] = {{0, 255, 255}, {2895, 4, 0}, {2896, 0, 0}, {8191, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(shadetable[c.m], c.shade) << c.m;
        EXPECT_EQ(speculartable[c.m], c.specular) << c.m;
    }
    // The specular curve is cos^64 of the quarter turn: 255 x cos(0.1 x pi / 2)^64 at a tenth of the way.
    EXPECT_NEAR(speculartable[290], 255 * std::pow(std::cos(290 * 3.141 / 2896 / 2), 64), 1);
    for (int m = 1; m < 2896; ++m) ASSERT_LE(shadetable[m], shadetable[m - 1]) << m;
    // A smaller exponent squares fewer times: a wider highlight.
    SetLights(1.0f, 0);
    EXPECT_NEAR(speculartable[290], 255 * std::pow(std::cos(290 * 3.141 / 2896 / 2), 8), 1);
}

TEST_F(FrameDriver, VertexFogIsAFractionOfFullWithinTheMesh) {
    XVOStruct* mesh = AllocXVO(2, 0, 0, 0);
    setvertexfog(mesh, 1, 0.5f);
    EXPECT_EQ(mesh->vertices[1].fog, 127);
    EXPECT_EQ(mesh->vertices[0].fog, 255);
    setvertexfog(mesh, 2, 0.1f); // outside: ignored
    setvertexfog(mesh, -1, 0.1f);
    setvertexfog(nullptr, 0, 0.1f);
    EXPECT_EQ(mesh->vertices[0].fog, 255);
    FreeXVOx(mesh);
}

TEST_F(FrameDriver, TheScratchStackNestsAndNeverHandsOutPastItsBlock) {
    char* a = static_cast<char*>(stmalloc(100));
    char* b = static_cast<char*>(stmalloc(40));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_GE(b, a + 100);
    EXPECT_EQ(stackmemsize, STACKMEM_SIZE);
    std::memset(a, 1, 100);
    std::memset(b, 2, 40);
    stfree(b);
    char* c = static_cast<char*>(stmalloc(8));
    EXPECT_EQ(c, b) << "the released block is taken again";
    stfree(c);
    stfree(a);
    EXPECT_EQ(stackmempointer, 0u);

    testsupport::AssertionCapture checks;
    char* big = static_cast<char*>(stmalloc(STACKMEM_SIZE - 200));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(stmalloc(400), nullptr) << "would end past the block";
    EXPECT_EQ(stmalloc(size_t(-1)), nullptr);
    ASSERT_EQ(checks.reports().size(), 2u);
    EXPECT_EQ(checks.reports()[0].function, "stmalloc");
    EXPECT_NE(stmalloc(100), nullptr) << "what fits still does";
    stfree(nullptr);
    stfree(nullptr);
    EXPECT_EQ(stackmempointer, 0u);
    stfree(nullptr); // an empty stack stays empty
    EXPECT_EQ(stackmempointer, 0u);

    // The shut-down frees the block; the next request takes a new one.
    std::free(stackmemblock);
    stackmemblock = nullptr;
    EXPECT_NE(stmalloc(16), nullptr);
    EXPECT_EQ(stackmempointer, 16u + 8u);
}

TEST_F(FrameDriver, StartUpDropsTheStackAndBuildsTheTables) {
    stmalloc(10);
    kamerapont.x = 5;
    SetPolyPointer(reinterpret_cast<_D3DTLVERTEX*>(&kamerapont), 3);
    Init3DVariables();
    EXPECT_EQ(stackmemblock, nullptr);
    EXPECT_EQ(stackmempointer, 0u);
    EXPECT_EQ(kamerapont.x, 0);
    EXPECT_EQ(hanypol, 0);
    EXPECT_EQ(shadetable[0], 255);
    EXPECT_EQ(globalfogtable[0], 254);
}

TEST_F(FrameDriver, SideClipPlanesFromTheClipRectangle) {
    xcenter = 320;
    ycenter = 240;
    zoom = 1;
    HatarX1 = 20;
    HatarX2 = 639;
    HatarY1 = 0;
    HatarY2 = 389;
    calculateclipplanes();
    EXPECT_FLOAT_EQ(clipmulbal, 2);      // 600 / 300
    EXPECT_FLOAT_EQ(clipmuljobb, 1.875f); // 600 / 320
    EXPECT_FLOAT_EQ(clipmulfel, 2.5f);
    EXPECT_FLOAT_EQ(clipmulle, 4);
    EXPECT_FLOAT_EQ(clipmulbalz, std::sqrt(5.0f));
    EXPECT_FLOAT_EQ(clipmulhor, 1.875f);
    EXPECT_FLOAT_EQ(clipmulver, 2.5f);
    EXPECT_FLOAT_EQ(mulhor, 320);
    EXPECT_FLOAT_EQ(mulver, 240);
    EXPECT_FLOAT_EQ(clipdivhor, 1 / 1.875f);
    EXPECT_FLOAT_EQ(mulhorver, 0.75f);
    EXPECT_FLOAT_EQ(fov, 600);
    EXPECT_FLOAT_EQ(fov2, 600);
    // A point on the left edge of the screen lies on the left plane: x / -z = -(320 - 20) / 600.
    const float x = -300, z = -600;
    EXPECT_FLOAT_EQ(-x * clipmulbal, -z);
}

TEST_F(FrameDriver, GammaIsOffAndOnlyRecordedWhenOn) {
    GlobalGamma = 70;
    setgammacorrection();
    EXPECT_EQ(OldGlobalGamma, 0);
    enablegammacorrection = 1;
    setgammacorrection();
    EXPECT_EQ(OldGlobalGamma, 70);
}

int root_walks = 0;
void count_root_walk() { ++root_walks; }

TEST_F(FrameDriver, AFrameNearPlaneAndItsRootRecord) {
    xcenter = 320;
    ycenter = 240;
    zoom = 1;
    zbm = 100;
    screenaddx = 7;
    CreateMainXVB();
    // An empty child at (0, 1, 0) of the root container shows the root record: its centre is the root's matrix
    // (cmatrix x 1024) applied to it plus the root's origin.
    matrix33 base{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int slot = AddToXVB(&base, mainparentxvb, nullptr);
    ASSERT_GE(slot, 0);
    mainparentxvb->boxes[slot].pos[1] = 1;
    mainparentxvb->boxes[slot].renderother = count_root_walk;
    root_walks = 0;
    kamerapont = PONTTYPE{0, 0, 500, 0};
    // The scene's line list, drawn right after the walk: one segment straight ahead.
    VONALTYPE line{{0, 0, 0}, 0x00FFFFFF, {0, 100, 0}, 0x00FFFFFF};
    SetLinePointer(&line, 1);
    const auto draws = testsupport::tlv_draws(testsupport::drawn([] { renderscene(0); }));
    // The near test uses zbm x 1.05: a point at z -104 is behind the near plane, one at -106 is not.
    EXPECT_FLOAT_EQ(zbmc, 105);
    EXPECT_FLOAT_EQ(zclip, -105);
    EXPECT_TRUE(104 < zbmc);
    EXPECT_FALSE(106 < zbmc);
    EXPECT_EQ(xcenter, 320) << "the screen's shift only during the frame";
    EXPECT_EQ(root_walks, 1) << "the root container walked once";
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().mode, 1u);
    EXPECT_EQ(draws.back().vertices.size(), 2u);
    // The orbit camera: the world origin lies kamerapont behind the pivot.
    EXPECT_FLOAT_EQ(Kozeppont.z, -500);
    const PONTTYPE& centre = mainparentxvb->boxes[slot].center;
    EXPECT_FLOAT_EQ(centre.x, cmatrix[0][1] * 1024 + Kozeppont.x);
    EXPECT_FLOAT_EQ(centre.y, cmatrix[1][1] * 1024 + Kozeppont.y);
    EXPECT_FLOAT_EQ(centre.z, cmatrix[2][1] * 1024 + Kozeppont.z);
    EXPECT_EQ(beginrender, 1) << "no light in the scene: the main light list is still to be filled";
    EXPECT_FLOAT_EQ(invcmatrix[0][1], cmatrix[1][0]);
}

TEST_F(FrameDriver, PickResultsOfAFrame) {
    CreateMainXVB();
    clicktype click{};
    const PONTTYPE point{100, 200, 0, 0};
    Update3D(&point, &click, 0);
    EXPECT_EQ(click.mesh, nullptr) << "nothing hit";
    EXPECT_EQ(click.x, 12345678.0f);
    EXPECT_EQ(click.best[2], -2147483648.0f);
    EXPECT_EQ(clickpoint.y, 200);
    // Without a point the pick state of earlier frames is handed on as it stands.
    clickfaceindex = 7;
    clickpoint3d.x = 5;
    Update3D(nullptr, &click, 0);
    EXPECT_EQ(click.face, 7);
    EXPECT_EQ(click.x, 5);
    Update3D(nullptr, nullptr, 1);
}

TEST_F(FrameDriver, FramesPerSecondAfterASecondAndHalvedOnTheColony) {
    testsupport::FakeClock clock(0);
    CreateMainXVB();
    for (int i = 0; i < 30; ++i) {
        clock.advance(25);
        Update3D(nullptr, nullptr, 0);
    }
    EXPECT_EQ(fps, 0) << "not before the first 1001 ms";
    clock.advance(251); // 1001 ms after the start
    Update3D(nullptr, nullptr, 0);
    EXPECT_NEAR(fps, 31 / 1001.0f * 1000, 1e-3);
    AktKep = 3;
    clock.advance(1001);
    for (int i = 0; i < 10; ++i) Update3D(nullptr, nullptr, 0);
    EXPECT_NEAR(fps, 1 / 1001.0f * 1000 / 2, 1e-3) << "one frame counted at the second's end, halved";
}

} // namespace
