// The texture table (shared records by folder and name, loaded on first use, released at a screen change),
// material entries with the sky's reflection, and the binding of a material's texture for the emitted faces.
#include "sources_base/draw3d/textures.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/xvwrite.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/asset_folder.h"
#include "tests/support/fake_textures.h"
#include "tests/support/legacy_host.h"
#include "tests/support/xv_entries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::xvm_entry;

class Textures : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }

    // fn on the legacy thread, after the default state has been sent (so the binding cache holds it).
    static void on_legacy_thread(const std::function<void()>& fn) {
        gl_set_defaults();
        qtv_bridge_reset();
        testsupport::run_as_legacy_thread(fn);
    }

    // Opens an archive "vector/m.xv" of the given entries, as the mesh loader does before reading materials.
    void open_archive(const std::vector<xv_entry>& entries) {
        const std::vector<uint8_t> bytes = xv_archive(entries);
        folder.write("dataraw/vector/m.xv", std::string(bytes.begin(), bytes.end()));
        openxv("m.xvb", 0);
    }

    testsupport::asset_folder_t folder;
};

TEST_F(Textures, OneRecordPerFolderAndName) {
    testsupport::FakeTextures pictures;
    textureDescriptor_* a = loadtexture("a.bmp", 4);
    EXPECT_EQ(loadtexture("a.bmp", 9), a); // the later frame count is ignored
    EXPECT_EQ(a->requested_frames, 4);
    EXPECT_EQ(a->path, "textures/a.bmp");
    EXPECT_EQ(loadanimtexture("a.bmp", 1), a);
    EXPECT_EQ(loadtexture2("a.bmp", true, false), a);
    std::strcpy(TextureDir, "textures/colony/");
    textureDescriptor_* b = loadtexture("a.bmp", 4);
    EXPECT_NE(b, a);
    EXPECT_EQ(b->path, "textures/colony/a.bmp");
    EXPECT_EQ(loadtexture2("A.bmp", false, false)->path, "textures/colony/A.bmp"); // paths compare exactly
    // Creating records reads no file and loads nothing.
    EXPECT_TRUE(pictures.requests.empty());
    EXPECT_FALSE(a->loaded & 1);
    EXPECT_EQ(a->texture, 0u);
}

TEST_F(Textures, RecordsStayPutBeyondTheTableRoom) {
    testsupport::AssertionCapture checks;
    textureDescriptor_* first = loadtexture("t0", 0);
    std::vector<textureDescriptor_*> made{first};
    for (int i = 1; i < 2100; ++i) made.push_back(loadtexture(("t" + std::to_string(i)).c_str(), i));
    // The 2001st path onward is reported, and every record made before is still where it was.
    ASSERT_EQ(checks.reports().size(), 100u);
    EXPECT_EQ(checks.reports()[0].function, "loadtexture");
    EXPECT_EQ(first->path, "textures/t0");
    for (int i : {0, 1999, 2000, 2099}) {
        EXPECT_EQ(loadtexture(("t" + std::to_string(i)).c_str(), 0), made[size_t(i)]) << i;
        EXPECT_EQ(made[size_t(i)]->requested_frames, i);
    }
}

TEST_F(Textures, LoadedOnFirstUseAndAgainAfterTheyAreAllReleased) {
    testsupport::FakeTextures pictures;
    pictures.add("textures/hull.bmp", 32, 32);
    textureDescriptor_* hull = loadtexture("hull.bmp", 0);
    textureDescriptor_* missing = loadtexture("none.bmp", 0);
    uint32_t first = 0;
    on_legacy_thread([&] {
        first = hull->get_d3dt()->texture;
        hull->get_d3dt();
        missing->get_d3dt();
    });
    EXPECT_NE(first, 0u);
    EXPECT_EQ(pictures.count("textures/hull.bmp"), 1);
    EXPECT_TRUE(missing->loaded & 1); // a picture that is not there leaves handle 0, tried once
    EXPECT_EQ(missing->texture, 0u);
    on_legacy_thread([] { freealltexture(); });
    EXPECT_FALSE(hull->loaded & 1);
    EXPECT_FALSE(missing->loaded & 1);
    EXPECT_EQ(hull->texture, 0u);
    EXPECT_EQ(loadtexture("hull.bmp", 0), hull); // the record and its path remain
    on_legacy_thread([&] { hull->get_d3dt(); });
    EXPECT_EQ(pictures.count("textures/hull.bmp"), 2);
    EXPECT_NE(hull->texture, 0u);
}

TEST_F(Textures, MaterialEntriesNameTheirTextures) {
    open_archive({{"m-Steel.xvm", xvm_entry("Steel", "steel.bmp", "glow.bmp", 0.25f)},
                  {"m-Plain.xvm", xvm_entry("Plain", "plain.bmp", "", 0)}});
    XVMStruct* steel = loadmaterial("steel", mainobjectname, false, false); // entry names ignore case
    EXPECT_STREQ(steel->name, "Steel");
    EXPECT_STREQ(steel->texturename, "steel.bmp");
    EXPECT_STREQ(steel->selftexturename, "glow.bmp");
    EXPECT_FLOAT_EQ(steel->transparency, 0.25f);
    EXPECT_EQ(steel->texture, loadtexture("steel.bmp", 0));
    ASSERT_EQ(steel->selftexture, loadtexture("glow.bmp", 0));
    EXPECT_EQ(steel->selftexture->requested_frames, 1);
    EXPECT_EQ(steel->shadetable, shadetable);
    EXPECT_EQ(steel->speculartable, speculartable);
    EXPECT_EQ(steel->owned, 1);
    XVMStruct* plain = loadmaterial("Plain", mainobjectname, false, false);
    EXPECT_EQ(plain->selftexture, nullptr); // no second name: no second record
    ASSERT_NE(plain->texture, nullptr);
    FreeMaterial(steel);
    FreeMaterial(plain);
    FreeMaterial(nullptr);
    closexv();
}

TEST_F(Textures, MissingShortAndUnterminatedEntries) {
    std::vector<uint8_t> shortentry = xvm_entry("Cut", "cut.bmp", "", 0.5f);
    shortentry.resize(40);
    open_archive({{"m-Cut.xvm", shortentry},
                  {"m-Long.xvm", xvm_entry("SixteenCharsLong", "sixteencharslong", "", 0)}});
    // A missing entry and one that ends inside its fields both give an empty material.
    for (const char* name : {"Gone", "Cut"}) {
        XVMStruct* m = loadmaterial(name, mainobjectname, false, false);
        EXPECT_STREQ(m->name, "") << name;
        EXPECT_STREQ(m->texturename, "") << name;
        EXPECT_EQ(m->transparency, 0.0f) << name;
        EXPECT_EQ(m->texture, nullptr) << name;
        EXPECT_EQ(m->selftexture, nullptr) << name;
        EXPECT_EQ(m->owned, 1) << name;
        FreeMaterial(m);
    }
    // A name filling its 16 bytes keeps 15 of them: the field needs its terminator.
    XVMStruct* m = loadmaterial("Long", mainobjectname, false, false);
    EXPECT_STREQ(m->name, "SixteenCharsLon");
    EXPECT_EQ(m->texture->path, "textures/sixteencharslon");
    FreeMaterial(m);
    closexv();
}

TEST_F(Textures, ReflectionsTakeTheSkysTexture) {
    XVOStruct* skymesh = AllocXVO(3, 1, 1, 0);
    std::strcpy(skymesh->materials[0]->texturename, "sky_ice.bmp");
    XVBStruct* sky = CreateXVBx();
    matrix33 base{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    AddToXVB(&base, sky, skymesh);
    open_archive({{"m-Mirror.xvm", xvm_entry("Mirror", "hull.bmp", "reflec.bmp", 0)},
                  {"m-Lamp.xvm", xvm_entry("Lamp", "hull.bmp", "fenyek_2.bmp", 0)},
                  {"m-Glow.xvm", xvm_entry("Glow", "hull.bmp", "reflec2.bmp", 0)}});
    const struct {
        const char* material;
        bool sky_loaded;
        const char* second;
    } cases[] = {
        {"Mirror", true, "sky_ice.bmp"},
        {"Lamp", true, "sky_ice.bmp"},
        {"Glow", true, "reflec2.bmp"},
        {"Mirror", false, "reflec.bmp"}, // no sky: the stored name stays
    };
    for (const auto& c : cases) {
        HAmp = c.sky_loaded ? sky : nullptr;
        XVMStruct* m = loadmaterial(c.material, mainobjectname, false, false);
        EXPECT_STREQ(m->selftexturename, c.second) << c.material;
        ASSERT_NE(m->selftexture, nullptr);
        EXPECT_EQ(m->selftexture->path, std::string("textures/") + c.second) << c.material;
        FreeMaterial(m);
    }
    closexv();
    // A freed sky no longer answers.
    HAmp = sky;
    FreeXVBx(sky, true);
    openxv("m.xvb", 0);
    XVMStruct* m = loadmaterial("Mirror", mainobjectname, false, false);
    EXPECT_STREQ(m->selftexturename, "reflec.bmp");
    FreeMaterial(m);
    closexv();
}

TEST_F(Textures, FacesBindTheirMaterialsTexture) {
    testsupport::FakeTextures pictures;
    pictures.add("textures/hull.bmp", 16, 16);
    pictures.add("textures/glow.bmp", 16, 16);
    XVOStruct* mesh = AllocXVO(3, 1, 2, 0);
    mesh->materials[0]->texture = loadtexture("hull.bmp", 0);
    mesh->materials[0]->selftexture = loadtexture("glow.bmp", 1);
    // Material 1 has no textures.
    uint32_t hull = 0, glow = 0;
    std::vector<uint32_t> bound;
    on_legacy_thread([&] {
        hull = loadtexture("hull.bmp", 0)->get_d3dt()->texture;
        glow = loadtexture("glow.bmp", 1)->get_d3dt()->texture;
        const auto step = [&](const std::function<void()>& bind) {
            bind();
            bound.push_back(renderstate_TEXTUREHANDLE);
        };
        step([&] { changeaktmatarial(0, 0, mesh); });
        step([&] { changeaktmatarial(1, 0, mesh); });     // no texture: the binding stays
        step([&] { changeaktmatarial(5, 0, mesh); });     // no such material: the same
        step([&] { changeaktmatarialself(0, 0, mesh); });
        step([&] { changeaktmatarialself(1, 0, mesh); }); // no second texture: stays
        step([&] { changeaktmatarial(0, 0x800, mesh); }); // untextured node
        step([&] { changeaktmatarialself(-1, 0, mesh); });
    });
    ASSERT_NE(hull, 0u);
    ASSERT_NE(glow, 0u);
    EXPECT_EQ(bound, (std::vector<uint32_t>{hull, hull, hull, glow, glow, nulltexture, nulltexture}));
    FreeXVOx(mesh);
}

} // namespace
