// The main menu on the generated set: every model its scene places and every texture it asks for (backdrop,
// loading pictures, both label folders of every menu level) is there, and a selected label differs from its
// unselected one.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"

#include "sources_base/draw3d/textures.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/mainscr_backdrop.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class MainMenuAssets : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }
    // The generated file a texture record is read from.
    std::string file_of(const textureDescriptor_* t) const {
        return data.dir.path() + "/" + datagen::texture_path("", t ? t->path : std::string("missing"));
    }
    testsupport::LegacyDataDir data;
};

TEST_F(MainMenuAssets, EveryModelAndTextureTheMenuSceneLoadsIsGenerated) {
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_meshes(out));
    ASSERT_TRUE(datagen::write_textures(out));
    ASSERT_TRUE(datagen::write_main_menu_labels(out));
    Main3DInit();

    std::vector<meshid*> objects = {&Maingombmesh, &LoadingMesh1, &LoadingMesh2, &FajVMainMesh};
    for (meshid& m : Meteorok) objects.push_back(&m);
    for (meshid& m : Urhajok) objects.push_back(&m);
    for (MainKorTipus& k : MainKorok) objects.insert(objects.end(), {&k.kor, &k.szoveg});
    for (size_t i = 0; i < objects.size(); ++i) {
        const BoxType* slot = scene_slot(objects[i]);
        ASSERT_NE(slot, nullptr) << "object " << i;
        EXPECT_NE(slot->mesh, nullptr) << "object " << i;
    }

    // The race choice's fifteen parts: figures, plates and rings, each its own mesh.
    for (int n = 0; n < 15; ++n) {
        meshid part;
        ASSERT_TRUE(GetSubMeshid(&FajVMainMesh, &part, n)) << "part " << n;
        const BoxType* slot = scene_slot(&part);
        ASSERT_NE(slot, nullptr) << "part " << n;
        EXPECT_NE(slot->mesh, nullptr) << "part " << n;
    }

    std::vector<const textureDescriptor_*> textures(std::begin(LoadingTexturak), std::end(LoadingTexturak));
    for (const GalaxisTipus& g : Galaxisok) textures.push_back(g.lista.texture);
    for (int j = 0; j < hanyhattergalaxis; ++j) textures.push_back(HatterGalaxisok[j].lista.texture);
    textures.push_back(Kodok[2].lista.texture);
    for (const textureDescriptor_* t : textures) EXPECT_TRUE(std::filesystem::exists(file_of(t))) << file_of(t);

    for (int level = 0; level < 5; ++level)
        for (int ring = 0; ring < SzovegTexturaSzamok[level]; ++ring) {
            SCOPED_TRACE(SzovegTexturaNevek[level][ring]);
            const std::string unselected = file_of(SzovegTexturak[level][ring]);
            const std::string selected = file_of(KSzovegTexturak[level][ring]);
            ASSERT_TRUE(std::filesystem::exists(unselected)) << unselected;
            ASSERT_TRUE(std::filesystem::exists(selected)) << selected;
            EXPECT_NE(testsupport::read_file(unselected), testsupport::read_file(selected));
        }
}

// The game starts' files: the race texts read by the race choice's own reader, a head for each of the eight races
// and the skirmish entry's picture where the scenario panel asks for them.
TEST_F(MainMenuAssets, TheRaceTextsHeadsAndSkirmishPictureAreGenerated) {
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_game_start(out));
    LoadFajInfoText();
    for (int r = 0; r < 3; ++r) {
        EXPECT_GT(std::strlen(FajInfo[r]), 40u) << "race " << r;
        EXPECT_EQ(std::strchr(FajInfo[r], '"'), nullptr) << "race " << r;
    }
    for (int race = 1; race <= 8; ++race) {
        const std::string name = "textures/main/fejek3/" + std::to_string(race) + "A.bmp";
        EXPECT_TRUE(std::filesystem::exists(data.dir.path() + "/" + datagen::texture_path("", name))) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(data.dir.path() + "/" +
                                        datagen::texture_path("", "scenario\\pic\\spwar\\c30068.bmp")));
}

} // namespace
