// The generated meshes and textures read back by the game's own readers: every mesh archive loads whole through
// the legacy mesh loader with its materials naming generated textures, faces face the way their normals do, the
// size factors are those the screens are drawn for, and every texture loads through the renderer's PVR reader
// with the texels it was written with.
#include "tools/datagen/assets3d.h"

#include "kxlib/kx3d/texture.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/options.h"
#include "sources_base/space_battle/Spwartab.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/asset_folder.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/gl_recorder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

struct v3 {
    float x, y, z;
};
v3 sub(const VertType& a, const VertType& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
v3 cross3(v3 a, v3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot3(v3 a, v3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The plane normal of a face from its positions, (b - a) x (c - a): the side the engine draws.
v3 face_normal(const XVOStruct* m, const FaceType& f) {
    return cross3(sub(m->vertices[f.b], m->vertices[f.a]), sub(m->vertices[f.c], m->vertices[f.a]));
}

// Calls visit for every mesh of the tree (detail levels included); false when a slot holds nothing.
bool each_mesh(XVBStruct* node, const std::function<void(XVOStruct*)>& visit) {
    if (!node) return false;
    if (node->obj & 1) {
        visit(reinterpret_cast<XVOStruct*>(node));
        return true;
    }
    bool whole = true;
    for (int i = 0; i < node->hanybox; ++i) whole = each_mesh(node->boxes[i].mesh, visit) && whole;
    return whole;
}

// The folder of a generated archive under "dataraw/" and its base name: ("vector/starmap/", "b00").
std::pair<std::string, std::string> folder_and_base(const std::string& path) {
    const size_t slash = path.rfind('/');
    return {path.substr(8, slash + 1 - 8), path.substr(slash + 1, path.size() - slash - 1 - 3)};
}

class GeneratedMeshes : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        for (const datagen::file_t& f : datagen::mesh_files()) {
            folder.write(f.path, f.bytes);
            archives.push_back(f.path);
        }
        for (const datagen::file_t& f : datagen::texture_files()) textures.insert(f.path);
    }
    void TearDown() override {
        for (XVBStruct* root : loaded) FreeXVBx(root, true);
        Legacy_ResetAll();
    }

    // Loads the model of an archive with the mesh and texture folders the screens use for it.
    XVBStruct* load(const std::string& path) {
        const auto [vector_folder, base] = folder_and_base(path);
        std::snprintf(VectorDir, sizeof VectorDir, "%s", vector_folder.c_str());
        std::snprintf(TextureDir, sizeof TextureDir, "textures/%s", vector_folder.substr(7).c_str());
        XVBStruct* root = LoadXVBx((base + ".xvb").c_str(), nullptr, false, nullptr, 0, true, false);
        if (root) loaded.push_back(root);
        return root;
    }

    testsupport::asset_folder_t folder;
    std::vector<std::string> archives;
    std::set<std::string> textures;
    std::vector<XVBStruct*> loaded;
};

TEST_F(GeneratedMeshes, EveryArchiveLoadsWholeAndItsMaterialsNameGeneratedTextures) {
    ASSERT_GT(archives.size(), 60u);
    for (const std::string& path : archives) {
        SCOPED_TRACE(path);
        XVBStruct* root = load(path);
        ASSERT_NE(root, nullptr);
        int meshes = 0;
        EXPECT_TRUE(each_mesh(root, [&](XVOStruct* m) {
            ++meshes;
            EXPECT_GT(m->hanyface, 0);
            // Positions merged on loading must leave no face without area.
            for (int i = 0; i < m->hanyface; ++i) {
                const v3 n = face_normal(m, m->faces[i]);
                ASSERT_GT(dot3(n, n), 0) << m->name << " face " << i;
            }
            for (int i = 0; i < m->hanymaterial; ++i) {
                ASSERT_NE(m->materials[i], nullptr);
                const std::string texture = m->materials[i]->texturename;
                ASSERT_FALSE(texture.empty()) << "material " << i << " of " << m->name;
                EXPECT_EQ(textures.count(datagen::texture_path(TextureDir, texture)), 1u) << TextureDir << texture;
            }
        })) << "a child entry is missing";
        EXPECT_GT(meshes, 0);
    }
}

TEST_F(GeneratedMeshes, FacesAreDrawnOnTheSideTheirNormalsLight) {
    // Planets and hulls are seen from outside, the sky sphere from inside; every face's authored normals agree
    // with the side the engine draws.
    const struct {
        const char* path;
        float side; // +1: faces point away from the model's centre, -1: towards it
    } cases[] = {
        {"dataraw/vector/starmap/b00.xv", 1}, {"dataraw/vector/starmap/felhoo_0.xv", 1},
        {"dataraw/vector/spacewar/flag30.xv", 0}, {"dataraw/vector/talalmanyok/ur_urbazis.xv", 0},
        {"dataraw/vector/starmap/gomb.xv", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        XVBStruct* root = load(c.path);
        ASSERT_NE(root, nullptr);
        each_mesh(root, [&](XVOStruct* m) {
            for (int i = 0; i < m->hanyface; ++i) {
                const FaceType& f = m->faces[i];
                const v3 n = face_normal(m, f);
                const vertexnormal& vn = m->normals[f.na];
                ASSERT_GT(dot3(n, {vn.x, vn.y, vn.z}), 0) << m->name << " face " << i;
                if (c.side != 0) {
                    const VertType& a = m->vertices[f.a];
                    ASSERT_GT(c.side * dot3(n, {a.x, a.y, a.z}), 0) << m->name << " face " << i;
                }
            }
        });
    }
}

TEST_F(GeneratedMeshes, SizeFactorsSuitTheScenesThatDrawThem) {
    // A normalised model's size factor is its largest half-size over 1024 as written; the animated production
    // panel and the sky sphere are not rescaled and keep 1.
    const struct {
        const char* path;
        float factor;
    } cases[] = {
        {"dataraw/vector/starmap/b30.xv", 4},         {"dataraw/vector/starmap/rrange.xv", 1},
        {"dataraw/vector/spacewar/romb10.xv", 1},     {"dataraw/vector/talalmanyok/ur_nehezur.xv", 0.05f},
        {"dataraw/vector/starmap/gyartas.xv", 1},     {"dataraw/vector/starmap/gomb.xv", 1},
        {"dataraw/vector/main/korke1.xv", 0.35f},     {"dataraw/vector/main/szrke3.xv", 0.7f},
    };
    for (const auto& c : cases) {
        XVBStruct* root = load(c.path);
        ASSERT_NE(root, nullptr) << c.path;
        EXPECT_NEAR(root->sizefactor, c.factor, c.factor * 1e-3f) << c.path;
    }
}

TEST_F(GeneratedMeshes, ProductionPanelHasItsButtonGroupsAndSlideFrames) {
    XVBStruct* panel = load("dataraw/vector/starmap/gyartas.xv");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->numframes & 0x7FFFFFFF, 31);
    std::set<std::string> groups;
    for (int i = 0; i < panel->hanybox; ++i) {
        const BoxType& slot = panel->boxes[i];
        ASSERT_NE(slot.mesh, nullptr);
        if (std::strncmp(slot.name, "Group", 5) != 0) continue;
        groups.insert(slot.name);
        // The button is the group container's first child, a mesh.
        ASSERT_FALSE(slot.mesh->obj & 1) << slot.name;
        ASSERT_GE(slot.mesh->hanybox, 1) << slot.name;
        ASSERT_NE(slot.mesh->boxes[0].mesh, nullptr) << slot.name;
        EXPECT_TRUE(slot.mesh->boxes[0].mesh->obj & 1) << slot.name;
    }
    EXPECT_EQ(groups.size(), 32u);
    EXPECT_EQ(*groups.begin(), "Group08");
    EXPECT_EQ(*groups.rbegin(), "Group39");
}

TEST_F(GeneratedMeshes, TheGalaxySceneFindsEveryModelAndTextureItAsksFor) {
    testsupport::galaxy_planets(200);
    OptionsKellRadarRange = true;
    Init3dStarmap();
    for (int i = 0; i < 200; ++i) {
        ASSERT_NE(scene_slot(&PlanetId[i]), nullptr) << i;
        ASSERT_NE(scene_slot(&CloudId[i]), nullptr) << i;
    }
    for (int i = 0; i < 400; ++i) ASSERT_NE(scene_slot(&RRange[i]), nullptr) << i;
    for (meshid* h : {&Starmap_gombmesh2, &prod, &KezeloId}) EXPECT_NE(scene_slot(h), nullptr);
    for (auto& place : StarmapUrallomasIDk)
        for (meshid& h : place) EXPECT_NE(scene_slot(&h), nullptr);
    std::vector<const textureDescriptor_*> asked = {fadertexture, bermtext, wormhtext, nyilhegy, nyilszar,
                                                    prtext1, prtext2, prtext3};
    for (const PARTICLESTYPE& g : FStars) asked.push_back(g.texture);
    for (const PARTICLESTYPE& g : DiffStars) asked.push_back(g.texture);
    for (const textureDescriptor_* t : asked) {
        if (!t) continue;
        EXPECT_EQ(textures.count(datagen::texture_path("", t->path)), 1u) << t->path;
    }
}

TEST_F(GeneratedMeshes, EveryShipProjectileAndMainMenuModelHasItsArchive) {
    // The space battle's ship classes and projectile shapes by their tables, the main menu's models by name.
    std::set<std::string> wanted;
    for (const auto& family : tipusnevek)
        for (const tipusnevtipus& t : family)
            if (t.nev[0]) wanted.insert("dataraw/vector/spacewar/" + std::string(t.nev, std::strcspn(t.nev, ".")) + ".xv");
    for (const alaktipus& a : fegyveralakok)
        if (a.nev[0]) wanted.insert("dataraw/vector/spacewar/" + std::string(a.nev, std::strcspn(a.nev, ".")) + ".xv");
    for (int race = 1; race <= 8; ++race) wanted.insert("dataraw/vector/spacewar/flag" + std::to_string(race) + "0.xv");
    for (const char* base : {"galaxy", "meteor", "loadi1", "loadi2", "korke1", "szrke0", "szrke9"})
        wanted.insert(std::string("dataraw/vector/main/") + base + ".xv");
    ASSERT_GT(wanted.size(), 40u);
    const std::set<std::string> made(archives.begin(), archives.end());
    for (const std::string& path : wanted) EXPECT_EQ(made.count(path), 1u) << path;
}

TEST_F(GeneratedMeshes, EveryBaseModelOfTheModelPanelsHasItsArchiveAndTankTextures) {
    static const char* const folders[4] = {"talalmanyok/", "spacewar/", "talalmanyok/", "colony/"};
    std::set<std::string> wanted;
    for (int alap = 0; alap < TRANSF_ALAP_SOROK; ++alap) {
        const TransfAlapTipus& row = TransfAlap[alap];
        if (!row.nev[0]) continue;
        std::string base(row.nev, std::strcspn(row.nev, "."));
        const std::string folder = std::string("dataraw/vector/") + folders[row.fajta];
        if (row.fajta == 1 && alap < 12)
            for (char digit = '1'; digit <= '8'; ++digit) wanted.insert(folder + base.replace(4, 1, 1, digit) + ".xv");
        else
            wanted.insert(folder + base + ".xv");
    }
    ASSERT_GT(wanted.size(), 40u);
    const std::set<std::string> made(archives.begin(), archives.end());
    for (const std::string& path : wanted) EXPECT_EQ(made.count(path), 1u) << path;
    for (const char* chassis : {"kerekes", "kozep", "lebeg", "lanc", "aknarak"})
        for (int e = 0; e <= 10; ++e) {
            const std::string name = "tankok/" + std::string(chassis) + std::to_string(e) + ".bmp";
            EXPECT_EQ(textures.count(datagen::texture_path("textures/colony/", name)), 1u) << name;
        }
}

TEST_F(GeneratedMeshes, TheGroundBattleFindsEveryModelAndTextureItLoads) {
    const std::set<std::string> made(archives.begin(), archives.end());
    std::vector<std::string> models = {"rocket", "laser", "paralyze", "vad", "manipulator", "lightshot", "heavyshot",
                                       "megashot", "racs2", "akna", "manipulated", "hordozo", "kerekes", "kozepes",
                                       "lebego", "lanctalp", "aknarako"};
    for (int i = 1; i <= 5; ++i) models.push_back("biglaser" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) models.push_back("repesz" + std::to_string(i));
    for (int row = 0; row < 19; ++row) {
        const std::string name = TankToronyModelNev(row);
        models.push_back(name.substr(0, name.rfind('.')));
    }
    for (const std::string& m : models) EXPECT_EQ(made.count("dataraw/vector/colony/" + m + ".xv"), 1u) << m;
    for (const char* t : {"star.bmp", "rcloud.bmp", "flare.bmp", "robbanas.bmp", "kerekes.bmp", "kozepes.bmp",
                          "lebego.bmp", "mega.bmp", "aknarako.bmp", "friend.bmp", "enemy.bmp", "nyilak.bmp",
                          "epuletkij.bmp", "hazalap.bmp", "epuletkosz.bmp", "tankkosz.bmp", "lens/flare.bmp",
                          "lens/sec7.bmp"})
        EXPECT_EQ(textures.count(datagen::texture_path("textures/colony/", t)), 1u) << t;
}

// The bounds of a model's meshes as a scene places it, in the battlefield's units (the scene's positions are those
// over 1024): each axis of the model's own scaled by its extent times the factor it is added with.
struct placed_box_t {
    float low[3] = {1e30f, 1e30f, 1e30f}, high[3] = {-1e30f, -1e30f, -1e30f};
    float half(int axis) const { return (high[axis] - low[axis]) / 2; }
};
placed_box_t placed_box(XVBStruct* root, float factor) {
    placed_box_t box;
    for (int i = 0; root && i < root->hanybox; ++i) {
        const BoxType& slot = root->boxes[i];
        if (!slot.mesh || !(slot.mesh->obj & 1)) continue;
        const auto* mesh = reinterpret_cast<const XVOStruct*>(slot.mesh);
        for (int k = 0; k < mesh->hanypont; ++k) {
            const float v[3] = {mesh->vertices[k].x, mesh->vertices[k].y, mesh->vertices[k].z};
            for (int a = 0; a < 3; ++a) {
                const float scale = root->extent[a] * factor;
                const float p = (slot.basematrix[a][a] * v[a] + slot.pos[a]) * scale * 1024;
                box.low[a] = std::min(box.low[a], p);
                box.high[a] = std::max(box.high[a], p);
            }
        }
    }
    return box;
}

// The battle adds a chassis and its turret by the rules' factors on the models' extents (AddToSceneGenesis), and the
// transporter at its size (AddToScene). Each chassis covers about the square of its shadow (half width
// TankShadowSize) and stands on the ground at its pivot's height below its origin (TankPivotAdder), its hull's top
// at the turret's seat, where every turret's foot stands; the transporter is longer than any unit it carries. (Built
// at sizes of their own, the units were specks on their shadows, the turrets floating over them or sunk in them.)
TEST_F(GeneratedMeshes, AUnitCoversItsShadowWithItsTurretOnItsHullAndItsTransporterSpansIt) {
    const char* const chassis[5] = {"kerekes", "kozepes", "lebego", "lanctalp", "aknarako"};
    float longest = 0;
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(chassis[c]);
        XVBStruct* root = load(std::string("dataraw/vector/colony/") + chassis[c] + ".xv");
        ASSERT_NE(root, nullptr);
        const placed_box_t box = placed_box(root, GrWarChassisFactor(c));
        const float length = std::max(box.half(0), box.half(1)), width = std::min(box.half(0), box.half(1));
        longest = std::max(longest, length);
        EXPECT_GE(length, 0.8f * TankShadowSize[c]);
        EXPECT_LE(length, 1.05f * TankShadowSize[c]);
        EXPECT_GE(width, 0.5f * TankShadowSize[c]);
        EXPECT_NEAR(box.high[2], GrWarTurretSeat[2], 0.5f) << "the hull's top at the turret's seat";
        // A hover chassis floats: its lowest point is off the ground by less than its bob.
        EXPECT_NEAR(box.low[2], -TankPivotAdder[c] + (c == 2 ? 3 : 0), 0.5f) << "on the ground";
    }
    for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 8, 17, 18}) {
        SCOPED_TRACE(TankToronyModelNev(row));
        const std::string name = TankToronyModelNev(row);
        XVBStruct* root = load("dataraw/vector/colony/" + name.substr(0, name.rfind('.')) + ".xv");
        ASSERT_NE(root, nullptr);
        for (int c = 0; c < 5; ++c) {
            const placed_box_t box = placed_box(root, GrWarTankTurretFactor(c, row));
            EXPECT_NEAR(box.low[2], 0, 0.5f) << "the foot on the seat";
            EXPECT_GE(box.high[2], 4) << "seen above the hull";
            EXPECT_LE(std::max(box.half(0), box.half(1)), TankShadowSize[c]) << "no larger than the chassis " << c;
        }
    }
    XVBStruct* transporter = load("dataraw/vector/colony/hordozo.xv");
    ASSERT_NE(transporter, nullptr);
    const float m = std::max({transporter->extent[0], transporter->extent[1], transporter->extent[2]});
    const float k = GrWarTransporterSize * transporter->sizefactor / m;
    const placed_box_t box = placed_box(transporter, k);
    EXPECT_GT(std::max(box.half(0), box.half(1)), longest) << "the transporter spans the longest unit";
}

// The battle gives the mine and the transporter its base turn alone, as it gives a chassis before its heading and
// slope, and the colony view stands a model so with its top along +z: each is flattest along z and has its top
// (the mine's fuse, the transporter's deck above the unit it carries) on the +z side. (Built with the top along -y,
// they lay on their side on the field.)
TEST_F(GeneratedMeshes, TheMineAndTheTransporterStandWithTheirTopAlongZ) {
    for (const char* base : {"akna", "hordozo"}) {
        SCOPED_TRACE(base);
        XVBStruct* root = load(std::string("dataraw/vector/colony/") + base + ".xv");
        ASSERT_NE(root, nullptr);
        const placed_box_t box = placed_box(root, 1);
        EXPECT_LT(box.half(2), box.half(0));
        EXPECT_LT(box.half(2), box.half(1));
        EXPECT_GT(box.high[2], -box.low[2]) << "the top on +z";
    }
}

// The lens flare's pictures are added to the screen one and one, alpha unused: their colour must fade with their
// alpha, to black at the rim, or every texel that is not fully transparent adds the full colour and the flare shows
// as hard-edged coloured discs over the sky.
TEST(GeneratedTextures, TheLensFlaresPicturesFadeToBlackWithTheirAlpha) {
    std::map<std::string, std::string> files;
    for (const datagen::file_t& f : datagen::texture_files()) files.emplace(f.path, f.bytes);
    std::vector<std::string> names = {"lens/flare.bmp"};
    for (int i = 1; i <= 7; ++i) names.push_back("lens/sec" + std::to_string(i) + ".bmp");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto it = files.find(datagen::texture_path("textures/colony/", name));
        ASSERT_NE(it, files.end());
        const std::string& bytes = it->second;
        ASSERT_EQ(bytes.substr(8, 4), "rgba");
        int brightest = 0;
        for (size_t at = 52; at + 3 < bytes.size(); at += 4) {
            const int a = uint8_t(bytes[at + 3]);
            for (size_t k = 0; k < 3; ++k) {
                const int c = uint8_t(bytes[at + k]);
                ASSERT_LE(c, a + 1) << "texel " << (at - 52) / 4;
                brightest = std::max(brightest, c);
            }
        }
        EXPECT_GE(brightest, 128) << "the picture still shows";
        EXPECT_EQ(bytes.substr(52, 3), std::string(3, '\0')) << "the corner is black";
    }
}

// The cloud and fog puffs the galaxy map and the main menu add to the screen, and the galaxy map's other particles
// (star glows, selection and radar rings, wormhole ends): every border texel is clear (else each shows as a
// square), the colour never exceeds the alpha (additive draws ignore it), and the galaxy map's puffs are faint
// enough to leave what is under them readable.
TEST(GeneratedTextures, AddedSpritesAreClearAtTheirBorderAndPremultiplied) {
    std::map<std::string, std::string> files;
    for (const datagen::file_t& f : datagen::texture_files()) files.emplace(f.path, f.bytes);
    struct puff_case {
        const char* folder;
        const char* name;
        int densest; // highest alpha allowed
    };
    const puff_case cases[] = {{"textures/starmap/", "felho2.bmp", 128},
                               {"textures/starmap/", "felho3.bmp", 90},
                               {"textures/main/", "felho2.bmp", 255},
                               {"textures/starmap/", "n1.bmp", 255},
                               {"textures/starmap/", "n8.bmp", 255},
                               {"textures/starmap/", "select.bmp", 255},
                               {"textures/starmap/", "radar.bmp", 255},
                               {"textures/starmap/", "wormhole.bmp", 255}};
    for (const puff_case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + c.name);
        const auto it = files.find(datagen::texture_path(c.folder, c.name));
        ASSERT_NE(it, files.end());
        const std::string& bytes = it->second;
        ASSERT_EQ(bytes.substr(8, 4), "rgba");
        uint32_t height, width;
        std::memcpy(&height, bytes.data() + 24, 4);
        std::memcpy(&width, bytes.data() + 28, 4);
        ASSERT_EQ(bytes.size(), 52 + size_t(width) * height * 4);
        const auto texel = [&](uint32_t x, uint32_t y, int k) { return int(uint8_t(bytes[52 + (y * width + x) * 4 + k])); };
        int densest = 0;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const int a = texel(x, y, 3);
                densest = std::max(densest, a);
                for (int k = 0; k < 3; ++k) ASSERT_LE(texel(x, y, k), a + 1) << x << "," << y;
                if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
                    ASSERT_EQ(a, 0) << x << "," << y;
                }
            }
        EXPECT_LE(densest, c.densest);
        EXPECT_GE(densest, 40) << "the puff still shows";
    }
}

TEST(GeneratedAssets, RunsGiveTheSameBytes) {
    const auto bytes = [](const std::vector<datagen::file_t>& files) {
        std::map<std::string, std::string> out;
        for (const datagen::file_t& f : files) out.emplace(f.path, f.bytes);
        EXPECT_EQ(out.size(), files.size()) << "two files share a path";
        return out;
    };
    EXPECT_EQ(bytes(datagen::mesh_files()), bytes(datagen::mesh_files()));
    EXPECT_EQ(bytes(datagen::texture_files()), bytes(datagen::texture_files()));
}

TEST(GeneratedAssets, TexturePathsFollowTheBridgesNameRule) {
    EXPECT_EQ(datagen::texture_path("textures/starmap/", "B00.bmp"), "dataraw/textures/starmap/b00_bmp.pvr");
    EXPECT_EQ(datagen::texture_path("textures/design/screen/", "gyart_gr_2.bmp"),
              "dataraw/textures/design/screen/gyart_gr_2_bmp.pvr");
    EXPECT_EQ(datagen::texture_path("Textures\\Main.d/", "a.b.c"), "dataraw/textures/main_d/a_b_c.pvr");
}

TEST(GeneratedTextures, EveryTextureLoadsThroughThePvrReaderWithItsTexels) {
    testsupport::recorded_device_t device;
    for (const datagen::file_t& f : datagen::texture_files()) {
        SCOPED_TRACE(f.path);
        device.gl.reset();
        resptr<kx3d::texture_t> t;
        t.create();
        SDL_RWops* rw = SDL_RWFromConstMem(f.bytes.data(), int(f.bytes.size()));
        meta_data_t context(f.path);
        t->load_from(rw, &context);
        SDL_RWclose(rw);
        ASSERT_TRUE(t->is_valid());
        // The header's sizes (height then width at bytes 24 and 28) and the texels after the 52-byte header.
        uint32_t height, width;
        std::memcpy(&height, f.bytes.data() + 24, 4);
        std::memcpy(&width, f.bytes.data() + 28, 4);
        EXPECT_EQ(t->m_width, width);
        EXPECT_EQ(t->m_height, height);
        EXPECT_TRUE(width >= 16 && width <= 512 && height >= 16 && height <= 512);
        const size_t texel = t->m_alpha ? 4 : 2;
        ASSERT_EQ(f.bytes.size(), 52 + size_t(width) * height * texel);
        ASSERT_EQ(device.gl.texture_uploads.size(), 1u);
        const std::vector<unsigned char>& up = device.gl.texture_uploads[0];
        EXPECT_TRUE(std::string(up.begin(), up.end()) == f.bytes.substr(52)) << "the texels changed on the way";
    }
}

TEST(GeneratedTextures, ImagesAreWrittenWithTheirAlphaOrDitheredTo16Bits) {
    datagen::image_t image{2, 1, false, {10, 20, 30, 40, 50, 60, 70, 80}};
    const std::string rgb = datagen::texture_file(image);
    EXPECT_EQ(rgb.substr(8, 8), std::string("rgb\0\x05\x06\x05\0", 8));
    // Texel 0 without dither: 10 >> 3, 20 >> 2, 30 >> 3 = 1, 5, 3. Texel 1 dithered by half a step: 54 >> 3,
    // 62 >> 2, 74 >> 3 = 6, 15, 9.
    EXPECT_EQ(rgb.substr(52), std::string("\xa3\x08\xe9\x31", 4));
    image.alpha = true;
    const std::string rgba = datagen::texture_file(image);
    EXPECT_EQ(rgba.substr(8, 8), std::string("rgba\x08\x08\x08\x08", 8));
    EXPECT_EQ(rgba.substr(52), std::string("\x0a\x14\x1e\x28\x32\x3c\x46\x50", 8));
}

} // namespace
