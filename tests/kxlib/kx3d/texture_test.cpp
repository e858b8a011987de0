// Textures on a recording GL: the surface format tables, the PVR container with its metadata and formats,
// every creation path, parameters, mipmaps and updates, and the bounds that keep damaged files harmless.
#include "kxlib/kx3d/texture.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/texture_lookup.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_writer.h"
#include "tests/support/pvr_writer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using testsupport::gl_call;
using testsupport::gl_call_t;
using testsupport::pvr_file_t;
using testsupport::pvr_meta_t;
using testsupport::write_pvr;

namespace {

// Fixture for the tests that run on the recorder's default device. A test loads or creates a
// texture, then checks both the texture's fields and the GL calls the recorder kept. Tests needing
// another GL version use plain TEST and build their own device, so this one is not set up beside
// it.
class Texture : public testing::Test {
  protected:
    // Calls recorded while the device was set up are dropped, so a test can compare the full call
    // list from its first action on.
    Texture() { gl.reset(); }
    ~Texture() override {
        // Both values are globals of kx3d that outlive the fixture. Tests overwrite them freely,
        // and without this reset the next test would inherit its predecessor's device abilities.
        kx3d::m_supported_ctex = 1;
        kx3d::m_max_anisotropy = 0;
    }

    // Loads the bytes as the registry would, under the given name.
    resptr<kx3d::texture_t> load(const std::string& bytes, const std::string& name = "t.pvr") {
        // load_from reports nothing back here, so callers judge the outcome by is_valid(). The
        // name matters as much as the bytes: a ".pvr" name leads to the PVR reader and other names
        // to the image loader, whatever the content is.
        resptr<kx3d::texture_t> t;
        t.create();
        // SDL reads the string's memory in place without copying it, so the bytes must outlive the
        // stream. They do, because the stream is closed before this method returns.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        meta_data_t context(name);
        t->load_from(rw, &context);
        SDL_RWclose(rw);
        return t;
    }

    // Returns copies in the order the calls were made, so index 0 is the first such call and the
    // result stays usable after gl.reset().
    std::vector<gl_call_t> calls_named(const std::string& name) {
        std::vector<gl_call_t> out;
        for (const gl_call_t& c : gl.calls())
            if (c.name == name) out.push_back(c);
        return out;
    }

    // The value each TexParameteri call gave the parameter, the last one winning.
    double parameter(GLenum pname) {
        // GL enum values are not negative, so -1 can only mean that the parameter was not set
        // since the last reset. In a recorded TexParameteri, argument 0 is the target, 1 the
        // parameter and 2 its value.
        double v = -1;
        for (const gl_call_t& c : gl.calls())
            if (c.name == "TexParameteri" && c.args[1] == pname) v = c.args[2];
        return v;
    }

    // Must be declared before gl: members are initialised in declaration order, and gl is bound to
    // a member of this device.
    testsupport::recorded_device_t device;
    testsupport::gl_recorder_t& gl = device.gl;
};

// An RGBA 8888 PVR of w x h with the given levels, texel bytes counting up.
pvr_file_t rgba_pvr(uint32_t w, uint32_t h, uint32_t mips) {
    pvr_file_t f;
    f.pixel_format = testsupport::pvr_format_rgba8888;
    f.width = w;
    f.height = h;
    f.mips = mips;
    size_t bytes = 0;
    // Each side halves per level but stops at 1. For 4 x 4 with 3 levels that gives 64 + 16 + 4 =
    // 84 bytes, with the levels starting at 0, 64 and 80.
    for (uint32_t l = 0, lw = w, lh = h; l < mips; ++l, lw = std::max(lw / 2, 1u), lh = std::max(lh / 2, 1u))
        bytes += size_t(lw) * lh * 4;
    for (size_t i = 0; i < bytes; ++i)
        f.data += char(i);
    return f;
}

// Builds a metadata entry under the FourCC the loader acts on. FourCC and key are written in file
// byte order and so read backwards: the key 'CNST' is passed as "TSNC".
pvr_meta_t kxlb(const std::string& key, const std::string& data) {
    return {"BLXK", key, data};
}

} // namespace

// ---- surface formats ------------------------------------------------------------------------------------

TEST_F(Texture, SurfaceFormatTablesAndBytesPerTexel) {
    // Each row gives a surface format number, the three GL values expected at that index and the
    // bytes per texel. The byte count follows the type the data is supplied in, not the stored
    // format: format 31 is stored as 16-bit floats but supplied as GL_FLOAT, so it counts 4, and
    // format 33 counts 4 * 4 = 16. Format 43 has a GL layout yet reports 0 bytes.
    const struct {
        uint32_t format;
        uint32_t internal, gl_format, type, bpp;
    } modern[] = {
        {0, 0, 0, 0, 0},
        {1, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2},
        {2, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2},
        {3, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2},
        {4, GL_R8I, GL_RED_INTEGER, GL_BYTE, 1},
        {8, GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE, 4},
        {11, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1},
        {13, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2},
        {14, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, 4},
        {15, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4},
        {17, GL_R16_SNORM, GL_RED, GL_SHORT, 2},
        {27, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8},
        {30, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8},
        {31, GL_R16F, GL_RED, GL_FLOAT, 4},
        {33, GL_RGBA16F, GL_RGBA, GL_FLOAT, 16},
        {34, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2},
        {35, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4},
        {39, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4},
        {41, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4},
        {43, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_10_10_10_2, 0},
    };
    // The format number is the table index, so inserting or reordering entries in the table breaks
    // these rows.
    for (const auto& m : modern) {
        SCOPED_TRACE(m.format);
        const kx3d::gl_surface_format_t& e = kx3d::kx3d_to_gl_surface_format[m.format];
        EXPECT_EQ(e.internal_format, m.internal);
        EXPECT_EQ(e.format, m.gl_format);
        EXPECT_EQ(e.type, m.type);
        EXPECT_EQ(kx3d::get_surface_format_bpp(m.format), m.bpp);
    }
    // 44 is one past the last format. The lookup must answer 0 for it.
    EXPECT_EQ(kx3d::get_surface_format_bpp(44), 0u);
    // Formats 34 to 42 fall into three groups of three: depth, depth texture and depth shadow.
    // Each predicate is checked over the whole range, so a format that slips into two groups, or
    // into none, is caught.
    for (uint32_t f = 0; f < 44; ++f) {
        EXPECT_EQ(kx3d::is_surface_depth(f), f >= 34 && f <= 36) << f;
        EXPECT_EQ(kx3d::is_surface_depth_texture(f), f >= 37 && f <= 39) << f;
        EXPECT_EQ(kx3d::is_surface_depth_shadow(f), f >= 40 && f <= 42) << f;
    }
}

// The version strings passed to the device decide which table kx3d_to_gl_surface_format points at,
// so the pointer is read only after the device exists.
TEST(TextureLegacy, Gl2OffersOnlyTheLegacyLayouts) {
    testsupport::recorded_device_t device("2.1 Mesa (recorder)", "1.20");
    const kx3d::gl_surface_format_t* t = kx3d::kx3d_to_gl_surface_format;
    EXPECT_EQ(t, kx3d::kx3d_to_gl_surface_format_legacy);
    for (uint32_t f = 0; f < 44; ++f) {
        // Seven formats are offered: 1 to 3, 11, 15, 34 and 37. The others must have zeros in
        // their three fields, since a zero format is what marks a layout as unavailable.
        const bool offered = f >= 1 && f <= 3;
        if (offered || f == 11 || f == 15 || f == 34 || f == 37) {
            EXPECT_NE(t[f].format, 0u) << f;
        } else {
            // The fields are unsigned and GL enums are small, so the sum is 0 only when each of
            // the three is 0.
            EXPECT_EQ(t[f].internal_format + t[f].format + t[f].type, 0u) << f;
        }
    }
    // Core GL 2.1 has no one-channel red textures, so format 11 becomes luminance here, while the
    // modern table maps it to GL_R8 and GL_RED.
    EXPECT_EQ(t[11].format, GLenum(GL_LUMINANCE));
    EXPECT_EQ(kx3d::get_surface_format_bpp(11), 1u);
    // The byte count follows the table in use: format 31 has 4 bytes per texel on the modern
    // device and 0 here.
    EXPECT_EQ(kx3d::get_surface_format_bpp(31), 0u);

    // A layout the device lacks makes no GL texture (it could never be deleted).
    device.gl.reset();
    // Creation has to fail before GenTextures is called, and it must leave exactly one log line to
    // explain the failure.
    kx3d::texture_t t30;
    testsupport::LogCapture log;
    EXPECT_FALSE(t30.create_from_memory(4, 4, kx3d::surface_rgba16f, {nullptr}, false, false, GL_CLAMP_TO_EDGE,
                                        GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, false));
    EXPECT_EQ(device.gl.count("GenTextures"), 0u);
    EXPECT_EQ(log.lines().size(), 1u);
}

// ---- the PVR container ----------------------------------------------------------------------------------

TEST_F(Texture, PvrWithoutMetadataClampsAndFiltersByItsLevelCount) {
    // With no metadata in the file the loader uses its defaults: clamp on both axes and linear
    // filtering. Having three levels selects GL_LINEAR_MIPMAP_NEAREST for minification.
    resptr<kx3d::texture_t> t = load(write_pvr(rgba_pvr(4, 4, 3)));
    ASSERT_TRUE(t->is_valid());
    // The GL name is taken from the texture because the recorder hands it out at run time.
    const GLuint name = t->m_gl_name;
    // The whole list is compared, so an extra, missing or reordered call fails the test.
    // Parameters are set before the images are uploaded. The last argument of a recorded
    // TexImage2D is 1 when data was passed and 0 when the pointer was null.
    EXPECT_EQ(gl.calls(), (std::vector<gl_call_t>{
                              gl_call("GenTextures", 1),
                              gl_call("ActiveTexture", GL_TEXTURE0),
                              gl_call("BindTexture", GL_TEXTURE_2D, name),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE),
                              gl_call("TexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, 1),
                              gl_call("TexImage2D", GL_TEXTURE_2D, 1, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, 1),
                              gl_call("TexImage2D", GL_TEXTURE_2D, 2, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, 1),
                          }));
    // Each level comes from its own place in the file.
    ASSERT_EQ(gl.texture_uploads.size(), 3u);
    // Level 0 takes 4 * 4 * 4 = 64 bytes and byte i holds the value i, so level 1 must begin with
    // 64. Level 1 takes 2 * 2 * 4 = 16 more, so level 2 begins with 80.
    EXPECT_EQ(gl.texture_uploads[1][0], 64);
    EXPECT_EQ(gl.texture_uploads[2][0], 80);
    EXPECT_EQ(t->m_gl_target, GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(t->m_level_count, 3);
    EXPECT_EQ(t->m_surface_count, 1);
    // Textures read from a PVR file have depth and surface count 1, whereas those made by
    // create_from_memory from a GL format leave both at 0.
    EXPECT_EQ(t->m_depth, 1);
    EXPECT_EQ(t->m_alpha, 1);

    // With a single level the minification filter must not ask for mipmaps, because GL would treat
    // the texture as incomplete and not sample it properly.
    gl.reset();
    t = load(write_pvr(rgba_pvr(4, 4, 1)));
    ASSERT_TRUE(t->is_valid());
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(Texture, SamplingFlagsOfTheMetadataApplyInBitOrder) {
    // Bit 0x01 repeats along S and 0x02 along T. Bits 0x04 and 0x08 each select linear filtering
    // between levels, and 0x08 also asks for anisotropy. Bit 0x10 selects nearest filtering and is
    // applied last: in 0x1C it overrides the filters chosen by 0x04 and 0x08, but the anisotropy
    // requested by 0x08 stays.
    const struct {
        uint32_t flags;
        float anisotropy;
        GLenum wrap_s, wrap_t, min, mag;
        bool anisotropic;
    } cases[] = {
        {0x11, 0, GL_REPEAT, GL_CLAMP_TO_EDGE, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, false},
        {0x02, 0, GL_CLAMP_TO_EDGE, GL_REPEAT, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, false},
        {0x04, 0, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, false},
        {0x08, 0, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, false},
        {0x08, 8, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true},
        {0x1C, 8, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // Has to be set before loading, since the loader consults it then. With 0 the 0x08 flag
        // sets no anisotropy, which is what the fourth row checks.
        kx3d::m_max_anisotropy = c.anisotropy;
        // Two levels, so that the loader uses mipmap filters and the differences between the flags
        // become visible.
        pvr_file_t f = rgba_pvr(4, 4, 2);
        f.meta = {kxlb("VNXT", testsupport::pvr_txnv_data(c.flags))};
        gl.reset();
        resptr<kx3d::texture_t> t = load(write_pvr(f));
        ASSERT_TRUE(t->is_valid());
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), c.wrap_s);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), c.wrap_t);
        EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), c.min);
        EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), c.mag);
        // Anisotropy is the only parameter expected through the float call, and its value is the
        // device maximum rather than something stored in the file.
        const std::vector<gl_call_t> f_calls = calls_named("TexParameterf");
        if (c.anisotropic) {
            EXPECT_EQ(f_calls, (std::vector<gl_call_t>{
                                   gl_call("TexParameterf", GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, c.anisotropy)}));
        } else {
            EXPECT_TRUE(f_calls.empty());
        }
    }
}

TEST_F(Texture, CubeMapsUploadEachFaceAndAlwaysClamp) {
    // The generated data is replaced by six faces of 2 * 2 * 4 = 16 bytes, filled with 'a' to 'f',
    // so an upload shows which face it came from.
    pvr_file_t f = rgba_pvr(2, 2, 1);
    f.faces = 6;
    f.data.clear();
    for (int face = 0; face < 6; ++face)
        f.data += std::string(16, char('a' + face));
    // Flags 0x03 ask for repeat on both axes. The clamp expected below shows that the cube target
    // overrides the metadata.
    f.meta = {kxlb("VNXT", testsupport::pvr_txnv_data(0x03))};
    resptr<kx3d::texture_t> t = load(write_pvr(f));
    ASSERT_TRUE(t->is_valid());
    EXPECT_EQ(t->m_gl_target, GLenum(GL_TEXTURE_CUBE_MAP));
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    const std::vector<gl_call_t> uploads = calls_named("TexImage2D");
    ASSERT_EQ(uploads.size(), 6u);
    for (int face = 0; face < 6; ++face) {
        // GL numbers the six face targets consecutively from POSITIVE_X, so file order must match
        // that sequence.
        EXPECT_EQ(uploads[face].args[0], GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
        EXPECT_EQ(gl.texture_uploads[face], std::vector<unsigned char>(16, 'a' + face));
    }
}

// The reader has to advance by the size each entry states, not by what its handler consumed.
// Otherwise one unknown, oversized or empty entry would shift the entries after it and the image
// data too.
TEST_F(Texture, MetadataEntriesAreSkippedToTheirEndWhateverTheirHandlerRead) {
    pvr_file_t f = rgba_pvr(2, 2, 2);
    f.meta = {
        // Another FourCC with the key 'CNST': skipped, not read as constants.
        {"ABCD", "TSNC", testsupport::pvr_cnst_data({{"tex_wrong", {9, 9, 9, 9}}})},
        // A sampling entry four bytes longer than its flags: the rest is skipped.
        kxlb("VNXT", testsupport::pvr_txnv_data(0x10) + "junk"),
        // An empty entry, then the constants.
        kxlb("EMPT", ""),
        kxlb("TSNC", testsupport::pvr_cnst_data({{"tex_tint", {1, 2, 3, 4}}, {"tex_scale", {0.5f, 0, 0, 1}}})),
    };
    resptr<kx3d::texture_t> t = load(write_pvr(f));
    ASSERT_TRUE(t->is_valid());
    // Nearest comes from flag 0x10, so the longer sampling entry was still honoured for the part
    // that is understood.
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    // Only the two constants of the last entry count. A third would mean that the entry under the
    // foreign FourCC had been read.
    ASSERT_EQ(t->m_constants.size(), 2u);
    // Constants are stored under an ordinal instead of their name. The expected ordinal comes from
    // looking up the same name hash, and get_ordinal_constant below turns it back into the name.
    EXPECT_EQ(t->m_constants[0].ordinal, kx3d::get_constant_ordinal(string_hash_t(std::string("tex_tint")), 1));
    EXPECT_EQ(t->m_constants[0].value.z, 3.0f);
    EXPECT_EQ(t->m_constants[1].ordinal, kx3d::get_constant_ordinal(string_hash_t(std::string("tex_scale")), 1));
    EXPECT_EQ(t->m_constants[1].value.x, 0.5f);
    EXPECT_STREQ(kx3d::get_ordinal_constant(t->m_constants[0].ordinal).c_str(), "tex_tint");
    // The image data still come from the right place.
    ASSERT_EQ(gl.texture_uploads.size(), 2u);
    // Level 0 of a 2 x 2 image takes 16 bytes, so level 1 must start with the value 16. Stopping
    // early or late in the metadata would change this byte.
    EXPECT_EQ(gl.texture_uploads[1][0], 16);
}

// Counts and lengths inside an entry must be held against the bytes left in that entry. The rest
// of the file has enough bytes to be misread as constants, so a check against the end of the file
// alone would not do.
TEST_F(Texture, ConstantCountsAndNamesBeyondTheirEntryReadNothingPastIt) {
    std::string lying = testsupport::le32_bytes(1000000);                // claims a million constants
    lying += testsupport::le32_bytes(0x7FFFFFFF) + std::string(30, 'a'); // and a name of 2 GiB
    std::string stray = testsupport::pvr_cnst_data({{"tex_ok", {1, 1, 1, 1}}});
    stray += "x"; // a stray byte at the end of its entry
    pvr_file_t f = rgba_pvr(2, 2, 1);
    // The sampling entry placed after the false one serves as a probe: its repeat flag only takes
    // effect if the reader resumed exactly at the end of the constants entry.
    f.meta = {kxlb("TSNC", lying), kxlb("VNXT", testsupport::pvr_txnv_data(0x01))};
    resptr<kx3d::texture_t> t = load(write_pvr(f));
    ASSERT_TRUE(t->is_valid());
    EXPECT_TRUE(t->m_constants.empty());
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT); // the next entry was read from its place

    // The complete constant before the stray byte is kept, so leftover bytes do not discard what
    // was already read.
    f.meta = {kxlb("TSNC", stray)};
    t = load(write_pvr(f));
    ASSERT_EQ(t->m_constants.size(), 1u);
}

TEST_F(Texture, CompressedFormatsUploadAsTheyAreWhenTheDeviceHasThem) {
    // Enables both groups of compressed formats the table uses. The fixture's destructor puts the
    // default back.
    kx3d::m_supported_ctex = 1 | 2;
    // Sizes follow from the block layouts. PVRTC 4 bpp at 16 x 8 takes 16 * 8 / 2 = 64 bytes, and
    // its 8 x 4 level is raised to the 8 x 8 minimum, giving 32. DXT1 at 8 x 8 has four blocks of
    // 8 bytes, while the 4 x 4 and 2 x 2 levels need one block each. DXT5 blocks take 16 bytes, so
    // two surfaces need 2 * 4 * 16 = 128 and then 2 * 16 = 32.
    const struct {
        const char* name;
        uint64_t format;
        uint32_t w, h, surfaces, mips;
        GLenum gl_format;
        std::vector<double> level_sizes; // imageSize of each level's call
        uint16_t alpha;
    } cases[] = {
        // A 1 x 1 PVRTC 2 bpp level counts its 16 x 8 minimum: 32 bytes.
        {"pvrtc 2bpp", testsupport::pvr_format_pvrtc_2bpp_rgba, 1, 1, 1, 1, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, {32}, 1},
        {"pvrtc 4bpp", testsupport::pvr_format_pvrtc_4bpp_rgb, 16, 8, 1, 2, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG,
         {64, 32}, 0},
        {"dxt1", testsupport::pvr_format_dxt1, 8, 8, 1, 3, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, {32, 8, 8}, 0},
        // Two surfaces: one 3D upload per level of both surfaces' bytes.
        {"dxt5 array", testsupport::pvr_format_dxt5, 8, 8, 2, 2, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, {128, 32}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pvr_file_t f;
        f.pixel_format = c.format;
        f.width = c.w;
        f.height = c.h;
        f.surfaces = c.surfaces;
        f.mips = c.mips;
        // The data is exactly as long as the expected levels together, so a reader that computes a
        // larger size runs out of file.
        for (double s : c.level_sizes)
            f.data += std::string(size_t(s), '\x5A');
        gl.reset();
        resptr<kx3d::texture_t> t = load(write_pvr(f));
        ASSERT_TRUE(t->is_valid());
        EXPECT_EQ(t->m_gl_format, c.gl_format);
        EXPECT_EQ(t->m_alpha, c.alpha);
        const bool array = c.surfaces > 1;
        EXPECT_EQ(t->m_gl_target, GLenum(array ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D));
        // More than one surface turns the texture into a 2D array, which GL uploads through the 3D
        // call with the surface count as depth.
        const std::vector<gl_call_t> uploads = calls_named(array ? "CompressedTexImage3D" : "CompressedTexImage2D");
        ASSERT_EQ(uploads.size(), c.level_sizes.size());
        for (size_t l = 0; l < uploads.size(); ++l) {
            const gl_call_t& u = uploads[l];
            EXPECT_EQ(u.args[1], double(l));
            EXPECT_EQ(u.args[2], c.gl_format);
            EXPECT_EQ(u.args[5], array ? double(c.surfaces) : 0.0); // the depth, or the border
            // The 3D call has a depth before its border, which moves the image size from argument
            // 6 to argument 7.
            EXPECT_EQ(u.args[array ? 7 : 6], c.level_sizes[l]);
        }
        // No plain upload may appear, as that would mean the blocks had been decoded first.
        EXPECT_EQ(gl.count("TexImage2D") + gl.count("TexImage3D"), 0u);
    }
}

TEST_F(Texture, FormatsTheDeviceLacksAreTranscodedOrGiveNoTexture) {
    // ETC1 block: individual colours 0x8 / 0x4 (grey 136 and 68), table 0, all texels +2 (index 00).
    const std::string etc1_block("\x84\x84\x84\x00\x00\x00\x00\x00", 8);
    pvr_file_t etc1;
    etc1.pixel_format = testsupport::pvr_format_etc1;
    etc1.width = 4;
    etc1.height = 4;
    etc1.data = etc1_block;
    testsupport::LogCapture log;
    resptr<kx3d::texture_t> t = load(write_pvr(etc1));
    ASSERT_TRUE(t->is_valid());
    // The fallback is reported in the log, once for the load.
    EXPECT_EQ(log.count("transcoding texture!"), 1);
    EXPECT_EQ(t->m_gl_format, GLenum(GL_RGBA));
    EXPECT_EQ(t->m_gl_type, GLenum(GL_UNSIGNED_BYTE));
    ASSERT_EQ(calls_named("TexImage2D").size(), 1u);
    EXPECT_EQ(calls_named("TexImage2D")[0],
              gl_call("TexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, 1));
    // The 8-byte block expands to 4 * 4 texels of 4 bytes, 64 in total.
    ASSERT_EQ(gl.texture_uploads[0].size(), 64u);
    // Left two columns from the first colour (136 + 2), right two from the second (68 + 2).
    const std::vector<unsigned char>& p = gl.texture_uploads[0];
    EXPECT_EQ((std::vector<unsigned char>(p.begin(), p.begin() + 16)),
              (std::vector<unsigned char>{138, 138, 138, 255, 138, 138, 138, 255, 70, 70, 70, 255, 70, 70, 70, 255}));

    // DXT1 without S3TC: RGBA whose alpha comes from the decoder (colour 0 <= colour 1, index 3: transparent).
    kx3d::m_supported_ctex = 0;
    pvr_file_t dxt1;
    dxt1.pixel_format = testsupport::pvr_format_dxt1;
    dxt1.width = 4;
    dxt1.height = 4;
    // Colour 0 is 0x0000 and colour 1 is 0xFFFF. As the first is not the greater, the block is in
    // three-colour mode, where index 3 means transparent black. The index bits are all ones, so
    // each of the 16 texels decodes to four zero bytes.
    dxt1.data = std::string("\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF", 8);
    gl.reset();
    t = load(write_pvr(dxt1));
    ASSERT_TRUE(t->is_valid());
    ASSERT_EQ(gl.texture_uploads.size(), 1u);
    EXPECT_EQ(gl.texture_uploads[0], std::vector<unsigned char>(64, 0));

    // ETC2 unsupported, RGB888, A8 and unknown formats: no texture and no GL call.
    kx3d::m_supported_ctex = 1;
    for (uint64_t format : {testsupport::pvr_format_etc2_rgb, testsupport::pvr_format_etc2_rgba,
                            testsupport::pvr_format_rgb888, testsupport::pvr_format_a8, uint64_t(5)}) {
        SCOPED_TRACE(format);
        pvr_file_t f;
        f.pixel_format = format;
        f.width = f.height = 4;
        // 64 bytes cover a 4 x 4 image in each of the listed formats, so a refusal can only be due
        // to the format and not to missing data.
        f.data = std::string(64, '\0');
        gl.reset();
        t = load(write_pvr(f));
        EXPECT_FALSE(t->is_valid());
        // The format has to be rejected before a GL name is generated, or that name would be left
        // without an owner.
        EXPECT_EQ(gl.count("GenTextures"), 0u);
    }
}

TEST_F(Texture, UncompressedLayoutsUploadWithTheirFormatAndType) {
    // The byte counts are those of a 2 x 2 image: 4 for one-byte L8 and 8 for the two 16-bit
    // layouts. L8 uses the red-channel format, as surface format 11 does on this device.
    const struct {
        uint64_t format;
        GLenum internal, gl_format, type;
        size_t bytes;
        uint16_t alpha;
    } cases[] = {
        {testsupport::pvr_format_l8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 4, 0},
        {testsupport::pvr_format_rgb565, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 8, 0},
        {testsupport::pvr_format_rgba4444, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 8, 1},
    };
    for (const auto& c : cases) {
        pvr_file_t f;
        f.pixel_format = c.format;
        f.width = f.height = 2;
        f.data = std::string(c.bytes, '\x11');
        gl.reset();
        resptr<kx3d::texture_t> t = load(write_pvr(f));
        ASSERT_TRUE(t->is_valid());
        EXPECT_EQ(t->m_alpha, c.alpha);
        EXPECT_EQ(calls_named("TexImage2D"),
                  (std::vector<gl_call_t>{gl_call("TexImage2D", GL_TEXTURE_2D, 0, c.internal, 2, 2, 0, c.gl_format, c.type, 1)}));
        // The upload must take exactly the bytes of the level, with no row padding added.
        EXPECT_EQ(gl.texture_uploads[0].size(), c.bytes);
    }
}

TEST_F(Texture, DamagedPvrFilesGiveNoTextureAndReadNothingPastTheirData) {
    // Each case is meant to break one rule while the rest of the file stays plausible. "Data cut
    // short" keeps the 52-byte header, the 64 bytes of level 0 and 15 of the 16 bytes of level 1,
    // so the shortage shows only at the second level.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"header cut short", write_pvr(rgba_pvr(4, 4, 1)).substr(0, 40)},
        {"data cut short", write_pvr(rgba_pvr(4, 4, 3)).substr(0, 52 + 64 + 15)},
        {"more levels than the size has", [] {
             // A 4 x 4 image has three levels: 4, 2 and 1. The fourth is claimed with 64 spare
             // bytes behind it, so the level count itself must be refused and not a lack of data.
             pvr_file_t f = rgba_pvr(4, 4, 3);
             f.mips = 4;
             f.data += std::string(64, '\0');
             return write_pvr(f);
         }()},
        {"zero width", [] {
             pvr_file_t f = rgba_pvr(4, 4, 1);
             f.width = 0;
             return write_pvr(f);
         }()},
        {"width beyond 16 bits", [] {
             pvr_file_t f = rgba_pvr(4, 4, 1);
             // Cut down to 16 bits, 0x10000 would become 0, so the check has to see the full
             // header value.
             f.width = 0x10000;
             return write_pvr(f);
         }()},
        {"a million surfaces", [] {
             pvr_file_t f = rgba_pvr(4, 4, 1);
             // At 64 bytes a surface the header claims 64,000,000 bytes, far more than the file
             // holds.
             f.surfaces = 1000000;
             return write_pvr(f);
         }()},
        {"cube of two surfaces", [] {
             pvr_file_t f = rgba_pvr(4, 4, 1);
             f.faces = 6;
             f.surfaces = 2;
             return write_pvr(f);
         }()},
        {"seven faces", [] {
             pvr_file_t f = rgba_pvr(4, 4, 1);
             // Only one face or the six of a cube make sense to GL.
             f.faces = 7;
             return write_pvr(f);
         }()},
        {"transcoded blocks past the data", [] {
             // 6 x 4 ETC1 counts 12 bytes a level but its two blocks take 16.
             pvr_file_t f;
             f.pixel_format = testsupport::pvr_format_etc1;
             f.width = 6;
             f.height = 4;
             f.data = std::string(12, '\0');
             return write_pvr(f);
         }()},
        {"pvrtc of a size that is not a power of two", [] {
             pvr_file_t f;
             f.pixel_format = testsupport::pvr_format_pvrtc_4bpp_rgba;
             f.width = 12;
             f.height = 8;
             // 12 * 8 texels at 4 bits are 48 bytes, so the data length is right and only the
             // width of 12 is at fault.
             f.data = std::string(48, '\0');
             return write_pvr(f);
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gl.reset();
        testsupport::LogCapture log;
        resptr<kx3d::texture_t> t = load(c.bytes);
        EXPECT_FALSE(t->is_valid());
        // Validation must finish before the first GL object is made, so that a refused file leaves
        // nothing to release. At least one log line must also name the problem.
        EXPECT_EQ(gl.count("GenTextures"), 0u);
        EXPECT_GE(log.lines().size(), 1u);
    }
}

// Calls load_pvr directly, without the dispatch by name. Its return value is 0 whenever no GL
// texture was made, both for a header-only read and when the limit is too low.
TEST_F(Texture, HeaderOnlyAndByteLimitOfTheReader) {
    const std::string bytes = write_pvr(rgba_pvr(8, 4, 2));
    kx3d::texture_t t;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // With both arguments at 0xFFFFFFFF only the header is evaluated: size and level count are
    // filled in, but no texture is created.
    EXPECT_EQ(t.load_pvr(rw, 0xFFFFFFFFu, 0xFFFFFFFFu), 0u);
    SDL_RWclose(rw);
    EXPECT_EQ(t.m_width, 8);
    EXPECT_EQ(t.m_height, 4);
    EXPECT_EQ(t.m_level_count, 2);
    EXPECT_EQ(gl.count("GenTextures"), 0u);

    // A limit below what the levels need leaves the texture without its GL texture.
    rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    testsupport::LogCapture log;
    // The two levels need 8 * 4 * 4 + 4 * 2 * 4 = 128 + 32 = 160 bytes. A limit of 128 covers only
    // the first level and fails as a whole, instead of giving a texture with fewer levels. The
    // call below with exactly 160 succeeds, so the limit is inclusive.
    EXPECT_EQ(t.load_pvr(rw, 8 * 4 * 4, 0), 0u);
    SDL_RWclose(rw);
    EXPECT_EQ(gl.count("GenTextures"), 0u);
    rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    EXPECT_NE(t.load_pvr(rw, 8 * 4 * 4 + 4 * 2 * 4, 0), 0u);
    SDL_RWclose(rw);
}

TEST_F(Texture, OtherNamesGoThroughTheImageLoader) {
    // Colour type 6 is RGBA in PNG, so the eight bytes are two texels in one row and should reach
    // GL unchanged.
    const std::string png = testsupport::make_png({1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, 6);
    resptr<kx3d::texture_t> t = load(png, "art/logo.png");
    ASSERT_TRUE(t->is_valid());
    EXPECT_EQ(t->m_width, 2);
    EXPECT_EQ(calls_named("TexImage2D"),
              (std::vector<gl_call_t>{gl_call("TexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, 1)}));
    EXPECT_EQ(gl.texture_uploads[0], (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

    // A PVR under another name is not an image; an image under a ".pvr" name is not a PVR.
    EXPECT_FALSE(load(write_pvr(rgba_pvr(2, 2, 1)), "x.png")->is_valid());
    EXPECT_FALSE(load(png, "x.pvr")->is_valid());

    // A null stream, an empty path and a null path are ordinary failures: the loader returns false
    // for them.
    kx3d::texture_t empty;
    EXPECT_FALSE(empty.load_from_rw(nullptr, "x.png", false, false, GL_REPEAT, GL_REPEAT));
    EXPECT_FALSE(empty.load_from_file("", false, false, GL_REPEAT, GL_REPEAT));
    EXPECT_FALSE(empty.load_from_file(nullptr, false, false, GL_REPEAT, GL_REPEAT));
}

// The garbage starts like a PNG signature but does not complete it, so the decoder has to reject
// it. The load runs through try_texture and a real asset folder, not through a memory stream.
TEST_F(Texture, AnUndecodablePictureGivesNoTextureAndOneLine) {
    testsupport::asset_folder_t folder;
    folder.write("gfx/white.png", "\x89PNG garbage that decodes to nothing");
    testsupport::LogCapture log;
    const resptr<kx3d::texture_t> white = kx3d::try_texture("gfx/white.png", kxres::flag_load);
    // Either a null pointer or an invalid texture is accepted. What matters is that nothing usable
    // comes back.
    EXPECT_FALSE(white && white->is_valid());
    // The expected text stops at the opening bracket, so the decoder's own reason after it can
    // change without breaking the test.
    EXPECT_EQ(log.count("data file gfx/white.png is damaged: not a picture the decoder takes ("), 1);
    EXPECT_TRUE(calls_named("TexImage2D").empty());
}

TEST_F(Texture, AFolderNameGivesNoTextureAndOneLine) {
    testsupport::asset_folder_t folder;
    // Writing a file below "art" is what makes that name a folder.
    folder.write("art/logo.png", testsupport::make_png({1, 2, 3}, 1, 1, 2));
    testsupport::LogCapture log;
    kx3d::texture_t t;
    EXPECT_FALSE(t.load_from_file("art", false, false, GL_REPEAT, GL_REPEAT));
    EXPECT_EQ(log.count("art is not a regular file"), 1);
    // The same check through the registry. The "/." ending still names the folder, and the message
    // must quote the path as it was given.
    EXPECT_FALSE(kx3d::try_texture("art/.", kxres::flag_load));
    EXPECT_EQ(log.count("art/. is not a regular file"), 1);
    EXPECT_TRUE(calls_named("TexImage2D").empty());
}

// One texture object is loaded three times, so state left from an earlier load would show up in
// the later ones.
TEST_F(Texture, LoadingAgainReleasesTheFormerTextureAndItsConstants) {
    pvr_file_t f = rgba_pvr(2, 2, 1);
    f.meta = {kxlb("TSNC", testsupport::pvr_cnst_data({{"tex_c", {1, 1, 1, 1}}}))};
    const std::string bytes = write_pvr(f);
    resptr<kx3d::texture_t> t = load(bytes);
    const GLuint first = t->m_gl_name;
    ASSERT_EQ(t->m_constants.size(), 1u);
    gl.reset();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    meta_data_t context("t.pvr");
    t->load_from(rw, &context);
    SDL_RWclose(rw);
    // The former name is deleted before anything else is issued. Overwriting m_gl_name first would
    // lose the only handle to the old GL texture.
    EXPECT_EQ(gl.calls().front(), gl_call("DeleteTextures", 1, first));
    // Still one: the constants of the new file replace the old ones, where appending would give
    // two.
    EXPECT_EQ(t->m_constants.size(), 1u);
    gl.reset();
    const std::string png = testsupport::make_png({1}, 1, 1, 0);
    rw = SDL_RWFromConstMem(png.data(), int(png.size()));
    meta_data_t png_context("t.png");
    t->load_from(rw, &png_context);
    SDL_RWclose(rw);
    // A PNG brings no constants, so the list must be cleared even when the new file has nothing to
    // put in it.
    EXPECT_TRUE(t->m_constants.empty());
}

// ---- creation -------------------------------------------------------------------------------------------

TEST_F(Texture, BaseCreationIssuesItsCallsInOrder) {
    // Anisotropy is expected in the call list below, with this maximum as its value.
    kx3d::m_max_anisotropy = 4;
    // Sizes match an RGBA chain of 2 x 2 and 1 x 1: 16 and 4 bytes.
    const unsigned char level0[16] = {}, level1[4] = {};
    kx3d::texture_t t;
    ASSERT_TRUE(t.create_from_memory(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {level0, level1}, false, GL_REPEAT,
                                     GL_CLAMP_TO_EDGE, GL_NEAREST, GL_LINEAR, GL_RGBA8, true, true));
    const GLuint name = t.m_gl_name;
    EXPECT_EQ(gl.calls(), (std::vector<gl_call_t>{
                              gl_call("GenTextures", 1),
                              gl_call("ActiveTexture", GL_TEXTURE0),
                              gl_call("BindTexture", GL_TEXTURE_2D, name),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LESS),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE),
                              gl_call("TexParameterf", GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4),
                              gl_call("TexImage2D", GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, 1),
                              gl_call("TexImage2D", GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, 1),
                          }));
    // The level count comes from the number of data pointers passed in.
    EXPECT_EQ(t.m_level_count, 2);
    EXPECT_EQ(t.m_depth, 0);
    EXPECT_EQ(t.m_surface_count, 0);

    // Mipmaps asked for: the GL makes the chain, and the level count says so.
    gl.reset();
    ASSERT_TRUE(t.create_from_memory(4, 4, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, true, GL_REPEAT, GL_REPEAT,
                                     GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 0, false, false));
    // A level count of 0 marks a chain that GL generates itself. generate_mipmap() depends on this
    // value, as the last test of the file shows.
    EXPECT_EQ(t.m_level_count, 0);
    EXPECT_EQ(gl.count("GenerateMipmap"), 1u);
    EXPECT_EQ(calls_named("TexImage2D")[0].args[2], GL_RGBA); // no internal format: the GL format
    EXPECT_EQ(calls_named("TexImage2D")[0].args[8], 0);       // allocated without data
}

// GL 2 gets no generated chain here, so the request is reduced to one level before creation. The
// filter has to drop its mipmap part as well, or GL would treat the one-level texture as
// incomplete.
TEST(TextureLegacy, MipmapsOnGl2FallBackWithoutAWord) {
    testsupport::recorded_device_t device("2.1 Mesa (recorder)", "1.20");
    device.gl.reset();
    testsupport::LogCapture log;
    kx3d::texture_t t;
    ASSERT_TRUE(t.create_from_memory(4, 4, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, true, GL_REPEAT, GL_REPEAT,
                                     GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 0, false, false));
    EXPECT_TRUE(log.lines().empty());
    // 1 and not 0, since no chain will be generated for this texture.
    EXPECT_EQ(t.m_level_count, 1);
    EXPECT_EQ(device.gl.count("GenerateMipmap"), 0u);
    for (const gl_call_t& c : device.gl.calls()) {
        if (c.name == "TexParameteri" && c.args[1] == GL_TEXTURE_MIN_FILTER) {
            EXPECT_EQ(c.args[2], GL_LINEAR);
        }
    }

    // The filter keeps its choice within a level and loses the one between levels, so
    // GL_NEAREST_MIPMAP_LINEAR becomes GL_NEAREST. The last row shows that without a mipmap
    // request even a mipmap filter is left alone.
    const struct {
        bool mipmaps;
        uint32_t filter, expected;
    } cases[] = {
        {true, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST}, {true, GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST},
        {true, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},   {true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {true, GL_NEAREST, GL_NEAREST},                {false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
    };
    for (const auto& c : cases) {
        bool mipmaps = c.mipmaps;
        uint32_t filter = c.filter;
        // Both arguments are passed by reference and changed in place.
        kx3d::fix_legacy_mipmap(mipmaps, filter);
        EXPECT_FALSE(mipmaps);
        EXPECT_EQ(filter, c.expected);
    }
    // A texture whose chain the GL should make says so once on GL 2.
    kx3d::texture_t wrapped;
    // A name set by hand makes the object count as a texture, so that generate_mipmap() gets as
    // far as its GL 2 check.
    wrapped.m_gl_name = 5;
    wrapped.generate_mipmap();
    EXPECT_EQ(log.count("mipmap generation silently failed on gl2.x device"), 1);
    // Cleared before the destructor runs, because the name 5 was not generated by this object and
    // must not be deleted by it.
    wrapped.m_gl_name = 0;
}

TEST_F(Texture, SurfaceFormatCreationKeepsACpuCopyOfPowerOfTwoTextures) {
    const unsigned char level0[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    kx3d::texture_t t;
    // Two levels are requested, the second without data. The first flag after the list asks for
    // the CPU copy.
    ASSERT_TRUE(t.create_from_memory(4, 4, kx3d::surface_r8, {level0, nullptr}, true, false, GL_REPEAT, GL_REPEAT,
                                     GL_NEAREST, GL_NEAREST, false));
    EXPECT_EQ(t.m_surface_format, uint32_t(kx3d::surface_r8));
    EXPECT_EQ(calls_named("TexImage2D")[0],
              gl_call("TexImage2D", GL_TEXTURE_2D, 0, GL_R8, 4, 4, 0, GL_RED, GL_UNSIGNED_BYTE, 1));
    ASSERT_EQ(t.m_cpu_copy.size(), 2u);
    EXPECT_EQ(t.m_cpu_copy[0], std::vector<unsigned char>(level0, level0 + 16));
    // Level 1 is 2 x 2 at one byte per texel. Having no source data, its copy is 4 zero bytes and
    // not left empty.
    EXPECT_EQ(t.m_cpu_copy[1], std::vector<unsigned char>(4, 0));

    // Sides that are not powers of two: the GL texture is made, the copy refused.
    gl.reset();
    // False here does not mean that there is no texture: the GL part succeeded and only the copy
    // was refused. Callers that need to tell the cases apart must also ask is_valid(). The copy of
    // the previous creation is gone too.
    EXPECT_FALSE(t.create_from_memory(3, 4, kx3d::surface_rgba8, {nullptr}, true, false, GL_REPEAT, GL_REPEAT,
                                      GL_NEAREST, GL_NEAREST, false));
    EXPECT_TRUE(t.is_valid());
    EXPECT_TRUE(t.m_cpu_copy.empty());

    // Shadow layouts switch depth comparison on.
    gl.reset();
    ASSERT_TRUE(t.create_from_memory(4, 4, kx3d::surface_shadow24, {nullptr}, false, false, GL_CLAMP_TO_EDGE,
                                     GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, false));
    // The shadow format uses the same GL layout as the plain 24-bit depth format. Only this
    // parameter makes the sampler compare instead of returning the depth.
    EXPECT_EQ(parameter(GL_TEXTURE_COMPARE_MODE), GL_COMPARE_REF_TO_TEXTURE);
    EXPECT_EQ(calls_named("TexImage2D")[0],
              gl_call("TexImage2D", GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 4, 4, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 0));
}

TEST_F(Texture, WrappedGlNamesAreNeverDeleted) {
    {
        kx3d::texture_t t;
        // 4242 stands for a texture made elsewhere. Wrapping generates no name but still honours
        // the mipmap request, which sets the level count to 0. The GL format stays 0 since the
        // caller does not pass one.
        ASSERT_TRUE(t.create_from_opengl(8, 8, 4242, true, GL_REPEAT, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
                                         false, false));
        EXPECT_TRUE(t.is_valid());
        EXPECT_EQ(t.m_gl_format, 0u);
        EXPECT_EQ(t.m_level_count, 0);
        EXPECT_EQ(gl.count("GenerateMipmap"), 1u);
        EXPECT_EQ(gl.count("GenTextures"), 0u);
    }
    // Checked after the inner scope has ended, as the destructor is what might have deleted the
    // name.
    EXPECT_EQ(gl.count("DeleteTextures"), 0u);
    GLuint name = 0;
    {
        kx3d::texture_t owned;
        owned.create_from_memory(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_REPEAT, GL_REPEAT, GL_LINEAR,
                                 GL_LINEAR, 0, false, false);
        name = owned.m_gl_name;
        // Reset at the end of the scope, so the only call left to record is the one made by the
        // destructor.
        gl.reset();
    }
    EXPECT_EQ(gl.calls(), (std::vector<gl_call_t>{gl_call("DeleteTextures", 1, name)}));
}

// ---- parameters and updates -----------------------------------------------------------------------------

TEST_F(Texture, SetParametersFallsBackOnOneLevelTextures) {
    kx3d::texture_t t;
    // Without a GL texture there is nothing to bind, so the call fails.
    EXPECT_FALSE(t.set_parameters(GL_REPEAT, GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR, 0));
    t.create_from_memory(4, 4, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR,
                         0, false, false);
    gl.reset();
    // The texture has one level, so GL_NEAREST_MIPMAP_LINEAR is reduced to GL_NEAREST before it
    // reaches GL. The wrap modes are passed in the order S, T, R, and R is set even on a 2D
    // target.
    ASSERT_TRUE(t.set_parameters(GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_NEAREST_MIPMAP_LINEAR,
                                 GL_NEAREST, 2.0f));
    const GLuint name = t.m_gl_name;
    EXPECT_EQ(gl.calls(), (std::vector<gl_call_t>{
                              gl_call("ActiveTexture", GL_TEXTURE0),
                              gl_call("BindTexture", GL_TEXTURE_2D, name),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE),
                              gl_call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_MIRRORED_REPEAT),
                              gl_call("TexParameterf", GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 2),
                          }));
}

TEST_F(Texture, RectangleUpdatesStayInsideTheTextureAndItsCpuCopy) {
    kx3d::texture_t t;
    ASSERT_TRUE(t.create_from_memory(16, 16, kx3d::surface_r8, {nullptr}, true, false, GL_REPEAT, GL_REPEAT,
                                     GL_NEAREST, GL_NEAREST, false));
    gl.reset();
    const unsigned char patch[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // 14 + 3 = 17 goes one texel past the 16-texel width.
    EXPECT_FALSE(t.update_from_memory(3, 3, patch, 14, 0));
    // In 32 bits 0xFFFFFFFF + 3 wraps to 2, which a plain check of the sum against the height
    // would accept, and the copy would then be written far outside its buffer.
    EXPECT_FALSE(t.update_from_memory(3, 3, patch, 0, 0xFFFFFFFFu)); // no wrap-around of the sum
    // A refused update must change neither side. If only one of them were written, the CPU copy
    // and the GL texture would no longer agree.
    EXPECT_TRUE(gl.calls().empty());
    EXPECT_EQ(t.m_cpu_copy[0], std::vector<unsigned char>(256, 0));

    // 13 + 3 = 16 ends exactly on the edge and must be accepted.
    ASSERT_TRUE(t.update_from_memory(3, 3, patch, 13, 2));
    EXPECT_EQ(calls_named("TexSubImage2D"),
              (std::vector<gl_call_t>{gl_call("TexSubImage2D", GL_TEXTURE_2D, 0, 13, 2, 3, 3, GL_RED, GL_UNSIGNED_BYTE, 1)}));
    // The copy is indexed as y * 16 + x. The patch's first byte lands at x 13, y 2 and its last at
    // x 15, y 4, while the texel to the left of the patch keeps its 0.
    EXPECT_EQ(t.m_cpu_copy[0][2 * 16 + 13], 1);
    EXPECT_EQ(t.m_cpu_copy[0][4 * 16 + 15], 9);
    EXPECT_EQ(t.m_cpu_copy[0][2 * 16 + 12], 0);

    kx3d::texture_t none;
    EXPECT_FALSE(none.update_from_memory(1, 1, patch, 0, 0));
}

TEST_F(Texture, WholeLevelUpdatesRepackRowsOfAnotherPitch) {
    // A texture made by GL format (RGB, 3 bytes a texel, no surface format) from rows 8 bytes apart.
    kx3d::texture_t t;
    t.create_from_memory(2, 2, GL_RGB, GL_UNSIGNED_BYTE, {nullptr}, false, GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR,
                         0, false, false);
    gl.reset();
    // Each row holds two RGB texels in 6 bytes, followed by two 0xEE padding bytes. The padding
    // must not reach GL, so 16 bytes in become 12 bytes out.
    const unsigned char rows[16] = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE};
    ASSERT_TRUE(t.update_from_memory(rows, 8));
    ASSERT_EQ(gl.texture_uploads.size(), 1u);
    EXPECT_EQ(gl.texture_uploads[0], (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    // A surface-format texture with its tight pitch, or pitch 0, is uploaded as it is.
    kx3d::texture_t r8;
    r8.create_from_memory(2, 2, kx3d::surface_r8, {nullptr}, false, false, GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR,
                          false);
    gl.reset();
    const unsigned char tight[4] = {1, 2, 3, 4};
    // For a width of 2 at one byte per texel the tight pitch is 2, and 0 is taken to mean the
    // same.
    EXPECT_TRUE(r8.update_from_memory(tight, 2));
    EXPECT_TRUE(r8.update_from_memory(tight, 0));
    EXPECT_EQ(gl.texture_uploads[0], (std::vector<unsigned char>{1, 2, 3, 4}));
    // Rows closer than a row's bytes would overlap: refused.
    EXPECT_FALSE(r8.update_from_memory(tight, 1));
}

TEST_F(Texture, MipmapGenerationOnlyForSingleImageTexturesWithoutSuppliedLevels) {
    resptr<kx3d::texture_t> array = load([] {
        pvr_file_t f = rgba_pvr(2, 2, 1);
        f.surfaces = 2;
        // The image is repeated so that both surfaces have data. Otherwise the file would be
        // refused for being too short.
        f.data += f.data;
        return write_pvr(f);
    }());
    ASSERT_TRUE(array->is_valid());
    gl.reset();
    // Forced to 0 so that the level count no longer prevents generation, which leaves the array
    // target as the only reason for the missing call.
    array->m_level_count = 0;
    array->generate_mipmap();
    EXPECT_EQ(gl.count("GenerateMipmap"), 0u);

    kx3d::texture_t t;
    t.create_from_memory(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, true, GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR,
                         0, false, false);
    // Creation already generated the chain once, so that call is dropped to leave only those of
    // the explicit request.
    gl.reset();
    t.generate_mipmap();
    EXPECT_EQ(gl.calls(), (std::vector<gl_call_t>{gl_call("ActiveTexture", GL_TEXTURE0),
                                                  gl_call("BindTexture", GL_TEXTURE_2D, t.m_gl_name),
                                                  gl_call("GenerateMipmap", GL_TEXTURE_2D)}));
}
