// Render objects on a recording GL: mesh chunks laid by hand and built in code, primitive codes, buffers and
// their tags, material names, decompression constants, skinning from the bone palette, pass masks that follow
// material changes, cameras, the light list, and the bounds on what a damaged chunk may claim.
#include "kxlib/kx3d/renderobject.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/model_builder.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::byte_writer_t;
using testsupport::bytes_t;
using testsupport::gl_call;
using testsupport::gl_call_t;

namespace {

// Lays mesh, camera and submesh data out as bytes or builds it in code, loads it, renders it and
// compares fields, recorded GL calls and the bytes written back. The two record builders write the
// chunk layout in file order; the fixture loads such a chunk under a resource name and filters the
// recorded calls. Loading resolves material and texture names against a temporary asset folder,
// and rendering goes through device state shared by the process, which is why fixtures set it up
// and clear it around each test. The skinning fixture adds a material with two variations and a
// bone palette on top.
constexpr uint32_t vtxb = 0x56545842u;
// Either tag stands in front of its chunk; a 0 in its place says that the chunk is absent and the
// next field follows directly.
constexpr uint32_t idxb = 0x49445842u;

// A submesh record: primitive code, a vertex chunk of positions (x = vertex number) unless vertices is
// ~0u, no index chunk, no slots, the material name, no bones.
bytes_t submesh_record(uint32_t code, uint32_t vertices, const std::string& material) {
    byte_writer_t w;
    w.u32(code);
    // Only the tag is left out; the index tag, slot count, material name and bone count still
    // follow, because the reader goes by position.
    if (vertices == ~0u) {
        w.u32(0);
    } else {
        // Tag, count, 64-bit format, then the body. Format 0x1E is a bare position of three
        // floats, so a vertex takes 12 bytes.
        w.u32(vtxb).u32(vertices).u64(0x1E);
        for (uint32_t v = 0; v < vertices; ++v)
            w.floats({float(v), 0, 0});
    }
    w.u32(0).u32(0).name(material).u32(0);
    return w.bytes;
}

// A mesh chunk: box (-1,-2,-3)-(1,2,3), the flags, uv rectangle (0.25,0.5)-(0.75,1.5) and the submeshes.
bytes_t mesh_record(const std::vector<bytes_t>& submeshes, uint32_t flags = 0) {
    byte_writer_t w;
    // The count is taken from the list, so a record made here is consistent unless a test puts a
    // false count inside a submesh. Up to this point the header is 24 + 4 + 16 + 4 = 48 bytes.
    w.floats({-1, -2, -3, 1, 2, 3}).u32(flags).floats({0.25f, 0.5f, 0.75f, 1.5f}).u32(uint32_t(submeshes.size()));
    for (const bytes_t& s : submeshes)
        w.raw(s);
    return w.bytes;
}

std::string name_of(const resource_t* r) {
    return r && r->get_name().c_str() ? r->get_name().c_str() : "<none>";
}

class RenderObjects : public testing::Test {
  protected:
    // Pass ordinals and the include text are shared by the whole process and would otherwise carry
    // over from other tests. The one material written here is what the name "m" in the records
    // resolves to.
    void SetUp() override {
        kx3d::material_t::reset_pass_ordinals();
        kx3d::shader_program_t::m_platform_include.clear();
        folder.write_plain_materials({"render/m.material"});
    }
    void TearDown() override {
        // A palette set by a skinning test is an array inside that test's fixture, so it is unset
        // before the fixture is destroyed.
        kx3d::set_bone_matrices(nullptr, 0, 0);
        kx3d::invalidate();
        kx3d::material_t::reset_pass_ordinals();
    }

    // The name matters beyond identity: texture slots are looked up in its folder, which is
    // models/ by default.
    resptr<kx3d::mesh_t> load_mesh(const bytes_t& bytes, const std::string& name = "models/ship.mesh") {
        resptr<kx3d::mesh_t> m;
        m.create();
        testsupport::load_bytes(*m, bytes, name);
        return m;
    }

    // The draw calls since the last take.
    std::vector<gl_call_t> draws() {
        // Taking empties the record, so a second call sees only what came later. For the same
        // reason this and programs_used cannot both look at one render.
        std::vector<gl_call_t> out;
        for (const gl_call_t& c : gl.take())
            if (c.name == "DrawArrays" || c.name == "DrawElements") out.push_back(c);
        return out;
    }
    // Recorded arguments are doubles, hence the element type; GL program numbers fit in them
    // exactly.
    std::vector<double> programs_used() {
        std::vector<double> out;
        for (const gl_call_t& c : gl.take())
            if (c.name == "UseProgram") out.push_back(c.args[0]);
        return out;
    }

    // Declared before the resources that tests create, so the recording GL is there for the whole
    // life of the fixture.
    testsupport::recorded_device_t device;
    testsupport::gl_recorder_t& gl = device.gl;
    testsupport::asset_folder_t folder;
};

// ---- reading and drawing -------------------------------------------------------------------------------

TEST_F(RenderObjects, PrimitiveCodesDrawTheirModesAndAreWrittenBack) {
    // The file has its own codes, which differ from the GL values: 0 is GL_TRIANGLES, which is 4
    // in GL, and 2 is GL_POINTS, which is 0. Loading has to map them one way and saving the other.
    const struct {
        uint32_t code;
        uint32_t mode;
    } cases[] = {
        {3, GL_TRIANGLE_STRIP}, {0, GL_TRIANGLES}, {6, GL_TRIANGLE_FAN}, {1, GL_LINES}, {2, GL_POINTS},
    };
    for (const auto& c : cases) {
        const auto mesh = load_mesh(mesh_record({submesh_record(c.code, 4, "m")}));
        ASSERT_EQ(mesh->submeshes.size(), 1u);
        EXPECT_EQ(mesh->submeshes[0].primitive, c.mode) << c.code;
        gl.reset();
        mesh->render(kx3d::m_default_ordinal_opaque_pass);
        // Without an index chunk all four vertices are drawn in order, starting at 0.
        EXPECT_EQ(draws(), std::vector<gl_call_t>{gl_call("DrawArrays", c.mode, 0, 4)}) << c.code;
        // Box 24 bytes, flags 4, uv rectangle 16, count 4: the submesh's code follows.
        const bytes_t saved = testsupport::saved_bytes(*mesh);
        // Guards the read below. The code is stored low byte first and is under 256, so its first
        // byte is the whole value.
        ASSERT_GT(saved.size(), 52u);
        EXPECT_EQ(saved[48], c.code) << c.code;
    }
}

TEST_F(RenderObjects, IndexedAndQuadSubmeshesDrawTheirIndices) {
    const auto material = testsupport::make_material(1);
    // The second submesh has primitive 7, quads, and no indices of its own. It is drawn as
    // triangles through index data shared by the device, so it shows up as an indexed draw as
    // well.
    const auto mesh = testsupport::make_mesh(
        aabb_t(), {testsupport::make_submesh(GL_TRIANGLES, 4, material, {0, 1, 2, 2, 1, 3}),
                   testsupport::make_submesh(7, 10, material)});
    gl.reset();
    mesh->render(0);
    const std::vector<gl_call_t> calls = draws();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], gl_call("DrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0));
    // Ten vertices make two whole quads: twelve indices of the device's quad pattern.
    EXPECT_EQ(calls[1].name, "DrawElements");
    EXPECT_EQ(calls[1].args[1], 12);
}

// Three submeshes each lack one thing and the fourth is complete, so the test also shows that a
// skipped submesh does not end the loop over the rest.
TEST_F(RenderObjects, SubmeshesWithoutVerticesOrMaterialOrPassDrawNothing) {
    const auto material = testsupport::make_material(1);
    kx3d::mesh_t::submesh_t no_material = testsupport::make_submesh(GL_TRIANGLES, 3, nullptr);
    kx3d::mesh_t::submesh_t no_vertices;
    no_vertices.primitive = GL_TRIANGLES;
    no_vertices.material = material;
    kx3d::mesh_t::submesh_t empty = testsupport::make_submesh(GL_TRIANGLES, 3, material);
    // The buffer object exists but counts no vertices, which is a different case from having no
    // buffer at all.
    empty.vertices->m_count = 0;
    const auto mesh = testsupport::make_mesh(aabb_t(), {no_material, no_vertices, empty,
                                                        testsupport::make_submesh(GL_TRIANGLES, 3, material)});
    gl.reset();
    // The material has no pass under this ordinal, so even the complete submesh stays out.
    mesh->render(kx3d::m_default_ordinal_zpass_pass);
    EXPECT_TRUE(draws().empty());
    mesh->render(0);
    EXPECT_EQ(draws(), std::vector<gl_call_t>{gl_call("DrawArrays", GL_TRIANGLES, 0, 3)});
}

TEST_F(RenderObjects, AVertexTagOfZeroSkipsToTheIndexTagAndAnOrphanIndexChunkIsNotDrawn) {
    testsupport::LogCapture log;
    byte_writer_t w;
    // Primitive code, vertex tag 0, then an index chunk of three 16-bit indices, low byte first:
    // 0, 1, 2.
    w.u32(0).u32(0).u32(idxb).u32(3).raw({0, 0, 1, 0, 2, 0});
    w.u32(1).name("KX3D_TEXTURE_DIFFUSE").name("");
    w.name("m").u32(0);
    const auto mesh = load_mesh(mesh_record({w.bytes}));
    ASSERT_EQ(mesh->submeshes.size(), 1u);
    const auto& s = mesh->submeshes[0];
    EXPECT_FALSE(s.vertices);
    // The index buffer object is made but left invalid: its indices have no vertices to point
    // into.
    ASSERT_TRUE(s.indices);
    EXPECT_FALSE(s.indices->is_valid());
    EXPECT_EQ(log.count("Mesh: index chunk without a vertex chunk with attributes, not drawn"), 1);
    // What follows the index chunk was still read in step.
    ASSERT_EQ(s.textures.size(), 1u);
    EXPECT_EQ(s.textures[0].ordinal, kx3d::m_default_ordinal_diffuse_texture);
    // A slot with an empty name is kept, ordinal and all, with a null texture.
    EXPECT_FALSE(s.textures[0].texture);
    EXPECT_EQ(name_of(s.material), "render/m.material");
    gl.reset();
    mesh->render(0);
    EXPECT_TRUE(draws().empty());
}

// Here the vertex chunk is present, so there is a vertex buffer object, but an invalid one. That
// differs from a vertex tag of 0, which leaves no object.
TEST_F(RenderObjects, VerticesWithoutAttributesGiveInvalidBuffersThatDrawNothing) {
    testsupport::LogCapture log;
    byte_writer_t w;
    // Format 0: a stride of 0 bytes. The indices that follow have nothing to count through.
    w.u32(0).u32(vtxb).u32(3).u64(0).u32(idxb).u32(3).raw({0, 0, 1, 0, 2, 0}).u32(0).name("m").u32(0);
    // A stride of 0 makes the body 0 bytes long whatever the count of 3 says, so the index tag
    // comes right after the format.
    const auto mesh = load_mesh(mesh_record({w.bytes}));
    ASSERT_EQ(mesh->submeshes.size(), 1u);
    EXPECT_FALSE(mesh->submeshes[0].vertices->is_valid());
    EXPECT_FALSE(mesh->submeshes[0].indices->is_valid());
    EXPECT_EQ(log.count("Mesh: vertex chunk without attributes, not drawn"), 1);
    // The name is read after both chunks, so finding it right proves that the reader stayed in
    // step.
    EXPECT_EQ(name_of(mesh->submeshes[0].material), "render/m.material");
    gl.reset();
    mesh->render(0);
    EXPECT_TRUE(draws().empty());
}

TEST_F(RenderObjects, MaterialNamesWithOrWithoutTheExtensionNameOneResource) {
    const auto mesh = load_mesh(mesh_record(
        {submesh_record(0, 3, "m"), submesh_record(0, 3, "m.material"), submesh_record(0, 3, "")}));
    ASSERT_EQ(mesh->submeshes.size(), 3u);
    EXPECT_EQ(name_of(mesh->submeshes[0].material), "render/m.material");
    // Compares pointers: both spellings lead to one shared material, not to two equal copies.
    EXPECT_EQ(mesh->submeshes[0].material, mesh->submeshes[1].material);
    EXPECT_FALSE(mesh->submeshes[2].material);
    // Bit 0 comes from the material's opaque pass; the submesh without a material adds nothing.
    EXPECT_EQ(mesh->pass_mask, 1u);
}

TEST_F(RenderObjects, TextureSlotsLoadFromTheMeshFolderAndWriteTheFileName) {
    folder.write("models/hull.png", testsupport::make_png({1, 2, 3}, 1, 1, 2));
    byte_writer_t w;
    w.u32(0).u32(vtxb).u32(3).u64(0x1E).floats({0, 0, 0, 1, 0, 0, 2, 0, 0}).u32(0);
    // Three slots: a file that exists, one that does not, and an empty name under an ordinal
    // already used by the first.
    w.u32(3).name("KX3D_TEXTURE_DIFFUSE").name("hull.png");
    w.name("TEST_MESH_GLOW").name("missing.png");
    w.name("KX3D_TEXTURE_DIFFUSE").name("");
    w.name("m").u32(0);
    const auto mesh = load_mesh(mesh_record({w.bytes}), "models/ship.mesh");
    ASSERT_EQ(mesh->submeshes.size(), 1u);
    const auto& s = mesh->submeshes[0];
    ASSERT_EQ(s.textures.size(), 3u);
    EXPECT_EQ(name_of(s.textures[0].texture), "models/hull.png");
    // A slot name outside the built-in ones gets an ordinal when it is first asked for. Asking
    // again with the same name gives the same ordinal, which is how the test finds the one the
    // loader used.
    const uint32_t glow = kx3d::get_texture_ordinal(string_hash_t(std::string("TEST_MESH_GLOW")), 1);
    EXPECT_EQ(s.textures[1].ordinal, glow);
    EXPECT_FALSE(s.textures[1].texture);
    // Two slots carry the diffuse ordinal, the later one without a texture; the lookup gives the
    // texture of the first.
    EXPECT_EQ(s.get_texture(kx3d::m_default_ordinal_diffuse_texture), s.textures[0].texture);
    EXPECT_FALSE(s.get_texture(kx3d::m_default_ordinal_emissive_texture));

    // A missing texture is written back as an empty name.
    byte_writer_t slots;
    // The names go out without the models/ folder, which loading puts in front again. A folder
    // written along with them would be added twice on the next load.
    slots.u32(3).name("KX3D_TEXTURE_DIFFUSE").name("hull.png").name("TEST_MESH_GLOW").name("");
    slots.name("KX3D_TEXTURE_DIFFUSE").name("");
    const bytes_t saved = testsupport::saved_bytes(*mesh);
    const bytes_t& want = slots.bytes;
    // Header 48, submesh code 4, vertex tag and body 4 + 12 + 36, index tag 4.
    ASSERT_GE(saved.size(), 108 + want.size());
    EXPECT_EQ(bytes_t(saved.begin() + 108, saved.begin() + 108 + long(want.size())), want);
}

TEST_F(RenderObjects, ATextureSlotNamingTheMeshFolderIsRefused) {
    folder.write("models/hull.png", testsupport::make_png({1, 2, 3}, 1, 1, 2));
    byte_writer_t w;
    w.u32(0).u32(vtxb).u32(3).u64(0x1E).floats({0, 0, 0, 1, 0, 0, 2, 0, 0}).u32(0);
    // Joined to the mesh's folder this gives models/., which exists but is a directory, so a test
    // for existence alone would let it through.
    w.u32(1).name("KX3D_TEXTURE_DIFFUSE").name(".");
    w.name("m").u32(0);
    testsupport::LogCapture log;
    const auto mesh = load_mesh(mesh_record({w.bytes}), "models/ship.mesh");
    ASSERT_EQ(mesh->submeshes.size(), 1u);
    ASSERT_EQ(mesh->submeshes[0].textures.size(), 1u);
    // The slot itself stays, only without a texture, and the mesh loads to its end.
    EXPECT_FALSE(mesh->submeshes[0].textures[0].texture);
    EXPECT_EQ(log.count("models/. is not a regular file"), 1);
}

// Bit 0 of the flags is for positions: the box's extent, 1 - (-1) = 2, then 4 and 6, goes into the
// first vector and its minimum into the second. Bit 1 is for uv: the third vector holds the
// rectangle's size, 0.75 - 0.25 = 0.5 and 1.5 - 0.5 = 1, then its minimum. A clear bit leaves
// scale 1 and offset 0, which change nothing.
TEST_F(RenderObjects, CompressionFlagsSetTheDecompressionConstants) {
    const struct {
        uint32_t flags;
        float4 v0, v1, v2;
    } cases[] = {
        {0, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 0, 0}},
        {1, {2, 4, 6, 0}, {-1, -2, -3, 0}, {1, 1, 0, 0}},
        {2, {1, 1, 1, 1}, {0, 0, 0, 0}, {0.5f, 1, 0.25f, 0.5f}},
        {3, {2, 4, 6, 0}, {-1, -2, -3, 0}, {0.5f, 1, 0.25f, 0.5f}},
    };
    for (const auto& c : cases) {
        const auto mesh = load_mesh(mesh_record({submesh_record(0, 3, "m")}, c.flags));
        const float4 want[3] = {c.v0, c.v1, c.v2};
        // The vectors are worked out at load and put in the constant table by render, so the table
        // is read only after the draw.
        mesh->render(0);
        const float4* table = kx3d::get_constant(kx3d::m_default_ordinal_decompression);
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(mesh->decompression[k][i], want[k][i]) << c.flags << " vector " << k;
                EXPECT_EQ(table[k][i], want[k][i]) << c.flags << " vector " << k;
            }
    }
}

// ---- skinning ------------------------------------------------------------------------------------------

class Skinning : public RenderObjects {
  protected:
    void SetUp() override {
        RenderObjects::SetUp();
        // Variation 0 is GL program 7, variation 1 (the skinned one) program 8.
        material = testsupport::make_material(1, 7, 2);
        // Matrix i moves by 10 x i along x, so the x of a result tells which palette entry was
        // used.
        for (uint32_t i = 0; i < 4; ++i)
            palette[i] = testsupport::translation(float(10 * i), 0, 0);
    }

    // Bone offsets move along y by 1, 2 and so on, while the palette moves along x. The two parts
    // of each product can be told apart, and so can the bones.
    resptr<kx3d::mesh_t> skinned_mesh(size_t bones, uint32_t node) {
        kx3d::mesh_t::submesh_t s = testsupport::make_submesh(GL_TRIANGLES, 3, material);
        for (size_t k = 0; k < bones; ++k) {
            kx3d::bone_t b;
            b.offset = testsupport::translation(0, float(k + 1), 0);
            b.node = node;
            s.bones.push_back(b);
        }
        return testsupport::make_mesh(aabb_t(), {s});
    }
    // Fills the table with a marker. 195 vectors are three for each of 65 bones, the largest mesh
    // tested here, so a bone written by mistake would show.
    void fill_bone_constants(float value) {
        std::vector<float4> fill(195, float4(value, value, value, value));
        kx3d::set_constant(kx3d::m_default_ordinal_bones, fill.data(), 195);
    }

    resptr<kx3d::material_t> material;
    float4x4 palette[4];
};

TEST_F(Skinning, BonesWithAPaletteWriteThreeColumnsEachAndDrawTheSkinnedVariation) {
    const auto mesh = skinned_mesh(2, 2);
    // The palette is given as first matrix, bytes from one to the next, and count.
    kx3d::set_bone_matrices(palette, sizeof(float4x4), 4);
    gl.reset();
    mesh->render(0);
    EXPECT_EQ(programs_used(), std::vector<double>{8});
    // The draw used variation 1, yet the shared variation is back at the caller's 0, so the next
    // object does not draw as skinned.
    EXPECT_EQ(kx3d::get_shader_variation(), 0u);
    // Bone k: translation (0, k + 1, 0) then node 2's (20, 0, 0): columns of the identity rotation, with the
    // translation in the fourth component.
    const float4* c = kx3d::get_constant(kx3d::m_default_ordinal_bones);
    // Bone k takes vectors 3k to 3k + 2. Three are enough because the fourth column of such a
    // matrix is 0, 0, 0, 1.
    for (int k = 0; k < 2; ++k) {
        const float4 want[3] = {{1, 0, 0, 20}, {0, 1, 0, float(k + 1)}, {0, 0, 1, 0}};
        for (int v = 0; v < 3; ++v)
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(c[3 * k + v][i], want[v][i]) << "bone " << k << " vector " << v;
    }
}

TEST_F(Skinning, TooManyBonesNoPaletteOrANodePastThePaletteDrawUnskinned) {
    // Each row breaks one condition and keeps the others. The palette has four matrices, nodes 0
    // to 3, so node 4 is the first one past its end.
    const struct {
        const char* what;
        size_t bones;
        uint32_t node;
        bool palette;
    } cases[] = {
        {"65 bones", 65, 1, true},
        {"no palette", 2, 1, false},
        {"node past the palette", 2, 4, true},
    };
    for (const auto& c : cases) {
        const auto mesh = skinned_mesh(c.bones, c.node);
        kx3d::set_bone_matrices(c.palette ? palette : nullptr, sizeof(float4x4), 4);
        // invalidate clears the constant table, so the marker values go in after it.
        kx3d::invalidate();
        fill_bone_constants(-5);
        // Bit 0 stays as the caller left it: clear here, so program 7 draws.
        kx3d::set_shader_variation(0);
        gl.reset();
        mesh->render(0);
        EXPECT_EQ(programs_used(), std::vector<double>{7}) << c.what;
        // The marker is still there, so the draw gave up on skinning before it wrote any bone.
        EXPECT_EQ(kx3d::get_constant(kx3d::m_default_ordinal_bones)[0].x, -5) << c.what;
    }
}

// The bones cannot be used here either, but the caller has set bit 0, so the second program draws.
// An unskinned draw must neither clear nor set that bit.
TEST_F(Skinning, AnUnskinnedDrawKeepsTheCallersVariationBit) {
    const auto mesh = skinned_mesh(65, 1);
    kx3d::set_bone_matrices(palette, sizeof(float4x4), 4);
    kx3d::set_shader_variation(1);
    gl.reset();
    mesh->render(0);
    EXPECT_EQ(programs_used(), std::vector<double>{8});
    EXPECT_EQ(kx3d::get_shader_variation(), 1u);
}

// ---- pass masks ----------------------------------------------------------------------------------------

TEST_F(RenderObjects, PassMasksAreTheOrOfSubmeshMaterialsAndFollowMaterialChanges) {
    const auto mesh = load_mesh(mesh_record({submesh_record(0, 3, "m"), submesh_record(0, 3, "")}));
    EXPECT_EQ(mesh->pass_mask, 1u);
    // Changing the file reloads the material in place, and the mesh gathers its mask again without
    // being loaded a second time.
    folder.change("render/m.material", R"({"OPAQUE": {"PROGRAM": "p.program", "STATE": "p.state"},
                                           "ZPASS": {"PROGRAM": "p.program", "STATE": "p.state"}})");
    EXPECT_EQ(mesh->pass_mask, 1u | 1u << kx3d::m_default_ordinal_zpass_pass);

    // A mesh with no material at all takes part in no pass: an OR over nothing is 0, not the
    // base's full mask.
    const auto bare = load_mesh(mesh_record({submesh_record(0, 3, "")}));
    EXPECT_EQ(bare->pass_mask, 0u);
    // Objects that do not gather masks keep theirs.
    resptr<kx3d::camera_t> camera;
    camera.create();
    // An arbitrary mask set by hand; a material change that gathered masks for objects of every
    // kind would overwrite it.
    camera->pass_mask = 0x30;
    folder.change("render/m.material", R"({"OPAQUE": {"PROGRAM": "p.program", "STATE": "p.state"}})");
    EXPECT_EQ(camera->pass_mask, 0x30u);
    // The depth pass bit is gone again, so the mask is built anew and not only added to.
    EXPECT_EQ(mesh->pass_mask, 1u);
}

// ---- round trips ---------------------------------------------------------------------------------------

TEST_F(RenderObjects, AMeshBuiltInCodeReadsBackAndWritesTheSameBytes) {
    // Fetched by the name that the loader will look up, so the mesh read back can be compared by
    // material pointer.
    const auto material = kxres::get_resource<kx3d::material_t>(string_hash_t(std::string("render/m.material")), 3);
    kx3d::mesh_t::submesh_t skinned = testsupport::make_submesh(GL_TRIANGLES, 3, material, {0, 1, 2});
    for (uint32_t k = 0; k < 2; ++k) {
        kx3d::bone_t b;
        b.offset = testsupport::translation(1, 2, float(k));
        b.node = k + 3;
        skinned.bones.push_back(b);
    }
    skinned.bone_extra = 0xABCD;
    kx3d::mesh_t::submesh_t::texture_slot_t slot;
    // A slot without a texture, which must survive as an empty name.
    slot.ordinal = kx3d::m_default_ordinal_opacity_texture;
    skinned.textures.push_back(slot);
    const auto mesh = testsupport::make_mesh(aabb_t(float3(-1, -2, -3), float3(1, 2, 3)),
                                             {skinned, testsupport::make_submesh(GL_TRIANGLE_FAN, 5, nullptr)});
    // Set on the finished mesh, so the decompression vectors are checked on the copy that was read
    // back, where loading works them out.
    mesh->compression_flags = 3;
    mesh->uv_rect.min = float2(0.25f, 0.5f);
    mesh->uv_rect.max = float2(0.75f, 1.5f);

    const bytes_t first = testsupport::saved_bytes(*mesh);
    const auto back = load_mesh(first);
    ASSERT_EQ(back->submeshes.size(), 2u);
    const auto& s = back->submeshes[0];
    EXPECT_EQ(s.primitive, unsigned(GL_TRIANGLES));
    EXPECT_EQ(s.vertices->m_count, 3u);
    EXPECT_EQ(s.indices->m_count, 3u);
    ASSERT_EQ(s.bones.size(), 2u);
    EXPECT_EQ(s.bones[1].node, 4u);
    // Bone k was given z = k, so this shows that the second matrix was not mixed up with the
    // first.
    EXPECT_EQ(s.bones[1].offset[3].z, 1);
    EXPECT_EQ(s.bone_extra, 0xABCDu);
    ASSERT_EQ(s.textures.size(), 1u);
    EXPECT_EQ(s.textures[0].ordinal, kx3d::m_default_ordinal_opacity_texture);
    EXPECT_EQ(s.material, material);
    EXPECT_EQ(back->submeshes[1].primitive, unsigned(GL_TRIANGLE_FAN));
    EXPECT_FALSE(back->submeshes[1].material);
    EXPECT_EQ(back->decompression[0].x, 2);
    EXPECT_EQ(back->pass_mask, 1u);
    // Saving the copy gives the same bytes, which catches fields that are written but lost on
    // reading, even those not checked one by one above.
    EXPECT_EQ(testsupport::saved_bytes(*back), first);
}

TEST_F(RenderObjects, CamerasKeepTheirParameterPairs) {
    byte_writer_t w;
    // Six floats of box, minimum then maximum, followed by the two pairs in order.
    w.floats({0, 0, 0, 1, 1, 1, 0.5f, 2, 3, 4});
    resptr<kx3d::camera_t> camera;
    camera.create();
    testsupport::load_bytes(*camera, w.bytes, "c");
    EXPECT_EQ(camera->param0, float2(0.5f, 2));
    EXPECT_EQ(camera->param1, float2(3, 4));
    EXPECT_EQ(camera->bbox.max.x, 1);
    EXPECT_EQ(testsupport::saved_bytes(*camera), w.bytes);
    // A camera draws nothing and keeps the base's mask.
    gl.reset();
    camera->render(0);
    EXPECT_EQ(gl.count(), 0u);
    // With no materials to gather from, a camera answers with every bit set and so is left out of
    // no pass.
    EXPECT_EQ(camera->collect_pass_mask(), 0xFFFFFFFFu);
}

TEST_F(RenderObjects, SubmeshesBuiltInCodeGetTheirBuffers) {
    const auto material = testsupport::make_material(1);
    kx3d::mesh_t::submesh_t s;
    // Asks for 12 indices on a line list and gets a buffer of 4-byte ones.
    s.initialise(GL_LINES, 0, 0xDDB31E, 12, material, true, true);
    EXPECT_EQ(s.primitive, unsigned(GL_LINES));
    ASSERT_TRUE(s.vertices);
    EXPECT_TRUE(s.vertices->is_dynamic());
    EXPECT_EQ(s.vertices->m_stride, 24u);
    ASSERT_TRUE(s.indices);
    EXPECT_EQ(s.indices->m_count, 12u);
    EXPECT_EQ(s.indices->get_index_size(), 4u);
    EXPECT_EQ(s.material, material);

    // The same submesh is set up again, so the index buffer and material of the first call must
    // go. Quads get no index buffer even when 12 indices are asked for, since they are drawn
    // through the device's shared ones.
    s.initialise(7, 0, 0x1E, 12, nullptr, true, false);
    EXPECT_FALSE(s.indices);
    EXPECT_FALSE(s.material);
    // A count with all bits set gives no index buffer, where taking it literally would mean over
    // four thousand million indices.
    s.initialise(GL_TRIANGLES, 0, 0x1E, 0xFFFFFFFFu, nullptr, true, false);
    EXPECT_FALSE(s.indices);
}

// ---- lights --------------------------------------------------------------------------------------------

TEST_F(RenderObjects, LightsListPositionAndColourUpToTwoHundredFiftyFive) {
    // One entry more than the list may hold, so that a write past the limit lands in a place the
    // test can look at.
    std::vector<float4> colours(256), positions(256);
    uint32_t counter = 99;
    // The list keeps these pointers and starts the counter at 0. Each light rendered later writes
    // through them, so the arrays must outlive those renders.
    kx3d::light_t::reset(colours.data(), positions.data(), &counter);
    EXPECT_EQ(counter, 0u);

    resptr<kx3d::light_t> light;
    light.create();
    light->type = 1;
    // The first row is (2, 0, 1), whose squared length of 5 comes back in the fourth component of
    // the position; 5, 6, 7 is the translation.
    light->world = float4x4(2, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1);
    light->colour = kx3d::color4f(0.1f, 0.2f, 0.3f, 1);
    light->render(kx3d::m_default_ordinal_lightindex_pass);
    EXPECT_EQ(counter, 1u);
    EXPECT_EQ(positions[0].x, 5);
    EXPECT_EQ(positions[0].z, 7);
    EXPECT_EQ(positions[0].w, 5); // 2 * 2 + 1 * 1
    EXPECT_EQ(colours[0].y, 0.2f);

    resptr<kx3d::light_t> other;
    other.create();
    // One below and one above the accepted types; neither may enter the list.
    for (int type : {-1, 4}) {
        other->type = type;
        other->render(kx3d::m_default_ordinal_lightindex_pass);
    }
    // A valid light in another pass adds nothing: only the light index pass fills the list.
    light->render(kx3d::m_default_ordinal_opaque_pass);
    EXPECT_EQ(counter, 1u);

    // One light is listed already, so these 255 renders make 256 attempts, and the last finds the
    // list full.
    for (int i = 1; i < 256; ++i)
        light->render(kx3d::m_default_ordinal_lightindex_pass);
    EXPECT_EQ(counter, 255u);
    EXPECT_EQ(positions[254].x, 5);
    EXPECT_EQ(positions[255].x, 0); // the 256th was skipped
}

// ---- damaged chunks ------------------------------------------------------------------------------------

TEST_F(RenderObjects, CountsBeyondTheBytesLeftLeaveTheMeshEmpty) {
    // Each record claims more than its bytes can hold: 1000 vertices of 12 bytes need 12000 with 4
    // left, and 0x40000000 submeshes have nothing behind them. The claim is held against the bytes
    // left before anything of that size is made.
    const struct {
        const char* what;
        bytes_t bytes;
        const char* log;
    } cases[] = {
        {"submesh count",
         byte_writer_t().floats({0, 0, 0, 1, 1, 1}).u32(0).floats({0, 0, 1, 1}).u32(0x40000000).bytes,
         "Mesh submeshes: 1073741824 of them cannot fit"},
        // Each submesh is padded to the 24 bytes of the smallest record, so the submesh count fits.
        {"slot count", mesh_record({byte_writer_t().u32(0).u32(0).u32(0).u32(0xFFFFFFFF).u32(0).u32(0).bytes}),
         "Mesh texture slots: 4294967295 of them cannot fit in the 8 bytes left"},
        {"bone count", mesh_record({byte_writer_t().u32(0).u32(0).u32(0).u32(0).name("").u32(1000).bytes}),
         "Mesh bones: 1000 of them cannot fit"},
        {"vertex body", mesh_record({byte_writer_t().u32(0).u32(vtxb).u32(1000).u64(0x1E).u32(0).bytes}),
         "Vertex buffer: body of 12000 bytes"},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        const auto mesh = load_mesh(c.bytes);
        // Nothing read before the damage is kept, not even a box that was whole, so a caller sees
        // an empty mesh and never half of one.
        EXPECT_TRUE(mesh->submeshes.empty()) << c.what;
        EXPECT_FALSE(mesh->bbox.is_valid()) << c.what;
        EXPECT_EQ(mesh->pass_mask, 0u) << c.what;
        EXPECT_EQ(log.count(c.log), 1) << c.what;
    }
}

TEST_F(RenderObjects, ATruncatedChunkReadsZeroCountsAndKeepsItsBox) {
    // The stream layer's zeros past the end: no flags and no submeshes; the short box is left as constructed.
    const auto mesh = load_mesh(byte_writer_t().floats({0, 0, 0, 1}).bytes);
    // Only 16 of the box's 24 bytes are there. Unlike a count that is too large, a count of zero
    // is a valid one, so the load runs to its end with nothing to read.
    EXPECT_FALSE(mesh->bbox.is_valid());
    EXPECT_TRUE(mesh->submeshes.empty());
    EXPECT_EQ(mesh->pass_mask, 0u);
}

} // namespace
