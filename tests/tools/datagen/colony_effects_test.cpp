// The colony view's effect models as the generator writes them, loaded by the colony's own loader from the
// colony's folders: ten scaffold pieces of growing height and the rubble, with their textures in the set; the
// pieces measured in the world as the scaffolds place them.
#include "tools/datagen/assets3d.h"

#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/asset_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace {

class GeneratedColonyEffects : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        for (const datagen::file_t& f : datagen::colony_effect_files()) {
            folder.write(f.path, f.bytes);
            paths.insert(f.path);
        }
        std::snprintf(VectorDir, sizeof VectorDir, "vector/colony/");
        std::snprintf(TextureDir, sizeof TextureDir, "textures/colony/");
    }
    void TearDown() override { Legacy_ResetAll(); }

    testsupport::asset_folder_t folder;
    std::set<std::string> paths;
};

// The first mesh under a loaded model.
XVOStruct* first_mesh(XVBStruct* model) {
    while (model && !XvIsMesh(model)) model = model->hanybox > 0 ? model->boxes[0].mesh : nullptr;
    return model ? XvAsMesh(model) : nullptr;
}

} // namespace

TEST_F(GeneratedColonyEffects, ThePiecesAndTheRubbleLoadWithTheirTextures) {
    for (int k = 1; k <= 11; ++k) {
        const std::string name = k <= 10 ? "allvany" + std::to_string(k) + ".xvb" : "torm_e.xvb";
        SCOPED_TRACE(name);
        XVBStruct* model = LoadBox(name.c_str(), false);
        ASSERT_NE(model, nullptr);
        XVOStruct* mesh = first_mesh(model);
        ASSERT_NE(mesh, nullptr);
        EXPECT_GT(mesh->hanyface, 0);
        ASSERT_EQ(mesh->hanymaterial, 1);
        const std::string texture = mesh->materials[0]->texturename;
        EXPECT_EQ(paths.count(datagen::texture_path(TextureDir, texture)), 1u) << texture;
    }
}

TEST_F(GeneratedColonyEffects, PiecesStandOnTheGroundAsWideAsACellAndGrowWithTheirScale) {
    CreateMainXVB();
    float previous = 0;
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        // Added as the scaffolds add them, at the origin; the world points through the scene's vertex dump.
        meshid h;
        AddToScene(LoadBox(("allvany" + std::to_string(k) + ".xvb").c_str(), false), mainxvb,
                   0.038f * allvanymeretszorzo[k - 1], &h);
        MoveObj(&h, 0, 0, 0);
        RotateObj(&h, 3.14159265f / 2, 0, 0);
        PropertiesOn(&h, 0x400);
        dumpvertexlist();
        PropertiesOff(&h, 0x400);
        const auto* v = static_cast<const scenevertex*>(scenevertexlist);
        ASSERT_GT(hanyscenevertex, 0);
        float top = 0, bottom = -1e9f, side = 0;
        for (int i = 0; i < hanyscenevertex; ++i) {
            top = std::min(top, v[i].x);
            bottom = std::max(bottom, v[i].x);
            side = std::max({side, std::fabs(v[i].y), std::fabs(v[i].z)});
        }
        EXPECT_NEAR(bottom, 0, 2) << "it stands on its origin";
        EXPECT_NEAR(-top, 0.038f * allvanymeretszorzo[k - 1] * 1024, 3);
        EXPECT_GT(-top, previous);
        EXPECT_NEAR(side, 41.79f / 2, 2) << "half a cell across";
        previous = -top;
        RemoveFromScene(&h);
    }
}

TEST_F(GeneratedColonyEffects, TheRubbleCoversTheFootprintFromAboveTheGroundDown) {
    CreateMainXVB();
    // A 6 x 6 footprint's ruin, as the ruins place the rubble (ground at 0).
    const float w = 6, h = 6;
    meshid rubble;
    AddToScene(LoadBox("torm_e.xvb", false), mainxvb, 0.08f / 1024, &rubble);
    RotateObj(&rubble, 3.14159265f / 2, 0, 0);
    ScaleObj2(&rubble, h, w, w / 1.5f);
    MoveObj(&rubble, -5 * w, 0, 0);
    PropertiesOn(&rubble, 0x400);
    dumpvertexlist();
    const auto* v = static_cast<const scenevertex*>(scenevertexlist);
    ASSERT_GT(hanyscenevertex, 0);
    float top = 1e9f, bottom = -1e9f, side = 0;
    for (int i = 0; i < hanyscenevertex; ++i) {
        top = std::min(top, v[i].x);
        bottom = std::max(bottom, v[i].x);
        side = std::max({side, std::fabs(v[i].y), std::fabs(v[i].z)});
    }
    EXPECT_GE(top, -5 * w - 1) << "its top is where the ruin puts it";
    EXPECT_GT(bottom, 0) << "it reaches into the ground";
    const float half_footprint = w * 41.79f / 2;
    EXPECT_GT(side, 0.5f * half_footprint);
    EXPECT_LT(side, 1.2f * half_footprint);
}
