// The colony view's effect models as the generator writes them, loaded by the colony's own loader from the
// colony's folders: ten scaffold pieces of growing height and the rubble, with their textures in the set.
#include "tools/datagen/assets3d.h"

#include "sources_base/3dsystem.h"
#include "sources_base/legacy_reset.h"
#include "tests/support/asset_folder.h"

#include <gtest/gtest.h>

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
    float previous = 0;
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
        if (k > 10) continue;
        // The pieces stand along the vertical (the model's x, upward negative), each taller than the one before.
        float top = 0;
        for (int v = 0; v < mesh->hanyvertex; ++v) top = std::min(top, mesh->vertices[v].x);
        EXPECT_LT(top, previous);
        previous = top;
    }
}
