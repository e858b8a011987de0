// Textures on a real GL context: decoded images, compressed and transcoded PVR files, arrays and cube maps,
// surface formats, updates and generated textures, read back from GL.
#include "kxlib/kx3d/texture.h"

#include "kxlib/kx3d/pvrtc.h"
#include "kxlib/kx3d/texture_lookup.h"
#include "tests/support/gl_context.h"
#include "tests/support/png_writer.h"
#include "tests/support/pvr_writer.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <squish.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using testsupport::gl_request_t;
using testsupport::pvr_file_t;
using testsupport::write_pvr;

namespace {

// Makes textures from bytes built in memory and compares what a real GL driver gives back with
// those bytes or with a reference decoder. Encoded files pass through load, which hands load_from
// a stream over the bytes; raw surfaces, updates and generated textures are made directly. The
// results are then read through read_back and level_parameter, which bind textures behind the
// device's back and therefore invalidate its texture bindings before returning. The suite is
// instantiated for a GL 3.0 and a GL 2.1 request, and gl30() picks the expectations that differ
// between them.
class TextureGl : public testsupport::gl_device_test {
  protected:
    resptr<kx3d::texture_t> load(const std::string& bytes, const std::string& name) {
        resptr<kx3d::texture_t> t;
        t.create();
        // SDL reads straight from the string's memory and makes no copy, so bytes has to outlive
        // the stream; it does, because the stream is closed before load returns.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        meta_data_t context(name);
        t->load_from(rw, &context);
        SDL_RWclose(rw);
        return t;
    }

    // The level of the bound texture as bytes of the format (unsigned bytes).
    static std::vector<uint8_t> read_back(GLenum target, GLuint name, GLint level, GLenum format, size_t bytes,
                                          GLenum image_target = 0) {
        // The filler makes a refused read visible: glGetTexImage writes nothing on an error, so
        // the comparison meets 0xCD bytes. The size must cover the whole image at GL's pack
        // alignment; the rows read in these tests are multiples of 4 bytes, so the default
        // alignment adds no padding.
        std::vector<uint8_t> out(bytes, 0xCD);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(target, name);
        // A cube map is bound as GL_TEXTURE_CUBE_MAP but read one face at a time, so the face's
        // own target can be passed separately; 0 means that the bind target serves for both.
        glGetTexImage(image_target ? image_target : target, level, format, GL_UNSIGNED_BYTE, out.data());
        // The raw glBindTexture above went past the device. Without this, the device could take
        // its earlier texture for still bound and skip a bind that it needs.
        kx3d::invalidate_textures();
        return out;
    }

    static GLint level_parameter(GLenum target, GLuint name, GLint level, GLenum pname) {
        // Starts at -1 so that a failed query, which leaves v alone, cannot pass for a real
        // answer. A level that was never defined is no error and reports a width of 0.
        GLint v = -1;
        glBindTexture(target, name);
        glGetTexLevelParameteriv(target, level, pname, &v);
        kx3d::invalidate_textures();
        return v;
    }

    bool gl30() const { return GetParam() == gl_request_t::gl30; }
};

// Bytes 11, 48, 85 and so on, modulo 256. As 37 is odd, a value comes back only after 256 bytes,
// so swapped channels, shifted rows or a flipped image change the comparison.
std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * 37 + 11);
    return v;
}

} // namespace

TEST_P(TextureGl, DecodedImagesBecomeTexturesOfTheirPixels) {
    const std::vector<uint8_t> rgba = pattern(5 * 3 * 4);
    resptr<kx3d::texture_t> t = load(testsupport::make_png(rgba, 5, 3, 6, {4}), "a.png");
    ASSERT_TRUE(t->is_valid());
    EXPECT_EQ(read_back(GL_TEXTURE_2D, t->m_gl_name, 0, GL_RGBA, rgba.size()), rgba);

    // Grey images are 8-bit surfaces, which become alpha textures.
    const std::vector<uint8_t> grey = pattern(4 * 2);
    t = load(testsupport::make_png(grey, 4, 2, 0), "g.png");
    ASSERT_TRUE(t->is_valid());
    EXPECT_EQ(t->m_gl_format, GLenum(GL_ALPHA));
    EXPECT_EQ(read_back(GL_TEXTURE_2D, t->m_gl_name, 0, GL_ALPHA, grey.size()), grey);
    // GL keeps an error until it is asked for, so one check at the end covers the loads and the
    // reads above.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(TextureGl, DxtFilesUploadCompressedWhenTheDeviceHasS3tc) {
    if (!GLEW_EXT_texture_compression_s3tc) GTEST_SKIP() << "no S3TC on this GL";
    std::vector<uint8_t> image(8 * 8 * 4);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = i % 4 == 3 ? 255 : uint8_t((i / 4 % 8) * 32); // opaque horizontal ramp
    // An 8 x 8 image is four 4 x 4 blocks, and DXT1 takes 8 bytes for a block: 32 bytes.
    std::string blocks(32, '\0');
    squish::CompressImage(image.data(), 8, 8, blocks.data(), squish::kDxt1 | squish::kColourRangeFit);
    pvr_file_t f;
    f.pixel_format = testsupport::pvr_format_dxt1;
    f.width = f.height = 8;
    f.data = blocks;
    resptr<kx3d::texture_t> t = load(write_pvr(f), "d.pvr");
    ASSERT_TRUE(t->is_valid());
    EXPECT_EQ(level_parameter(GL_TEXTURE_2D, t->m_gl_name, 0, GL_TEXTURE_COMPRESSED), GL_TRUE);
    EXPECT_EQ(level_parameter(GL_TEXTURE_2D, t->m_gl_name, 0, GL_TEXTURE_INTERNAL_FORMAT),
              GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
    // The reference is the decoded blocks, not the source ramp, so what the compression lost does
    // not count against the upload.
    std::vector<uint8_t> expected(8 * 8 * 4);
    squish::DecompressImage(expected.data(), 8, 8, blocks.data(), squish::kDxt1);
    const std::vector<uint8_t> got = read_back(GL_TEXTURE_2D, t->m_gl_name, 0, GL_RGBA, expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], expected[i], 2) << i; // decoders may round the blended colours differently
}

TEST_P(TextureGl, TranscodedPvrtcReadsBackAsDecoded) {
    // Four different blocks of a 8 x 8 PVRTC 4 bpp image.
    std::string blocks;
    // Builds 8 bytes a block, the modulation word before the colour word, both little endian. For
    // i = 1 they are 0x36363636 and 0x8421BE00, so a block put in the wrong place changes the
    // picture.
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t modulation = 0x1B1B1B1Bu * (i + 1), colours = 0x80008000u | (i * 0x0421u) << 16 | 0x7C00u >> i;
        for (uint32_t word : {modulation, colours})
            blocks += testsupport::le32_bytes(word);
    }
    pvr_file_t f;
    f.pixel_format = testsupport::pvr_format_pvrtc_4bpp_rgba;
    f.width = f.height = 8;
    f.data = blocks;
    resptr<kx3d::texture_t> t = load(write_pvr(f), "p.pvr");
    ASSERT_TRUE(t->is_valid());
    std::vector<uint8_t> expected(8 * 8 * 4);
    // The expected pixels come from the library's own decoder, so this checks the path from file
    // to GL rather than the decoder. The comparison is exact because 8-bit RGBA goes up and comes
    // back without loss.
    pvrtc::decompress(blocks.data(), false, 8, 8, expected.data());
    EXPECT_EQ(read_back(GL_TEXTURE_2D, t->m_gl_name, 0, GL_RGBA, expected.size()), expected);
}

TEST_P(TextureGl, ArraysAndCubeMapsUploadEveryImage) {
    // Cube map: six 2 x 2 faces of their own bytes.
    pvr_file_t cube;
    cube.pixel_format = testsupport::pvr_format_rgba8888;
    cube.width = cube.height = 2;
    cube.faces = 6;
    // The faces hold 1, 41, 81, 121, 161 and 201. Values above 127 may turn negative as char, but
    // the byte is the same one that the uint8_t below expects.
    for (int face = 0; face < 6; ++face)
        cube.data += std::string(16, char(40 * face + 1));
    resptr<kx3d::texture_t> t = load(write_pvr(cube), "c.pvr");
    ASSERT_TRUE(t->is_valid());
    // The six face targets are consecutive enum values from POSITIVE_X, so adding the index walks
    // them in GL's face order.
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(read_back(GL_TEXTURE_CUBE_MAP, t->m_gl_name, 0, GL_RGBA, 16, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face),
                  std::vector<uint8_t>(16, uint8_t(40 * face + 1)))
            << face;

    if (!gl30()) return; // 2D arrays need GL 3
    pvr_file_t array;
    array.pixel_format = testsupport::pvr_format_rgba8888;
    array.width = array.height = 2;
    array.surfaces = 3;
    array.data = std::string(16, 'a') + std::string(16, 'b') + std::string(16, 'c');
    t = load(write_pvr(array), "s.pvr");
    ASSERT_TRUE(t->is_valid());
    // Reading an array texture returns its layers in one block, 3 x 16 = 48 bytes, which also
    // checks their order.
    EXPECT_EQ(read_back(GL_TEXTURE_2D_ARRAY, t->m_gl_name, 0, GL_RGBA, 48),
              std::vector<uint8_t>(array.data.begin(), array.data.end()));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(TextureGl, SurfaceFormatsTheDeviceOffersMakeTextures) {
    const std::vector<kx3d::surface_format_e> modern = {
        kx3d::surface_rgb565,          kx3d::surface_rgba4444, kx3d::surface_r8,      kx3d::surface_rg8,
        kx3d::surface_rgba8,           kx3d::surface_rgba8ui,  kx3d::surface_rgba16f, kx3d::surface_rgba32f,
        kx3d::surface_depth_texture24, kx3d::surface_shadow24, kx3d::surface_rgba8i,
    };
    const std::vector<kx3d::surface_format_e> legacy = {kx3d::surface_rgb565, kx3d::surface_rgba4444, kx3d::surface_r8,
                                                        kx3d::surface_rgba8, kx3d::surface_depth_texture16};
    for (kx3d::surface_format_e format : gl30() ? modern : legacy) {
        SCOPED_TRACE(format);
        kx3d::texture_t t;
        // GL treats an integer texture with linear filtering as incomplete, so these two formats
        // ask for nearest.
        const bool integer = format == kx3d::surface_rgba8ui || format == kx3d::surface_rgba8i;
        ASSERT_TRUE(t.create_from_memory(4, 4, format, {nullptr}, false, false, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE,
                                         integer ? GL_NEAREST : GL_LINEAR, integer ? GL_NEAREST : GL_LINEAR, false));
        EXPECT_TRUE(glIsTexture(t.m_gl_name));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_P(TextureGl, UpdatesReplaceTheirRectangle) {
    kx3d::texture_t t;
    ASSERT_TRUE(t.create_from_memory(4, 4, kx3d::surface_rgba8, {nullptr}, true, false, GL_CLAMP_TO_EDGE,
                                     GL_CLAMP_TO_EDGE, GL_NEAREST, GL_NEAREST, false));
    const std::vector<uint8_t> patch(2 * 2 * 4, 0x99);
    // A 2 x 2 patch at x = 1, y = 2 covers columns 1 to 2 of rows 2 to 3. The checks below look at
    // its first texel, the alpha of its last one, and texel (1, 1) just above it, which must still
    // be 0.
    ASSERT_TRUE(t.update_from_memory(2, 2, patch.data(), 1, 2));
    const std::vector<uint8_t> back = read_back(GL_TEXTURE_2D, t.m_gl_name, 0, GL_RGBA, 64);
    EXPECT_EQ(back, std::vector<uint8_t>(t.m_cpu_copy[0].begin(), t.m_cpu_copy[0].end()));
    EXPECT_EQ(back[(2 * 4 + 1) * 4], 0x99);
    EXPECT_EQ(back[(3 * 4 + 2) * 4 + 3], 0x99);
    EXPECT_EQ(back[(1 * 4 + 1) * 4], 0);

    // Rows 24 bytes apart are packed to 16 before they reach GL.
    std::vector<uint8_t> rows(4 * 24, 0xEE);
    for (int y = 0; y < 4; ++y)
        for (int i = 0; i < 16; ++i)
            rows[y * 24 + i] = uint8_t(16 * y + i);
    ASSERT_TRUE(t.update_from_memory(rows.data(), 24));
    const std::vector<uint8_t> full = read_back(GL_TEXTURE_2D, t.m_gl_name, 0, GL_RGBA, 64);
    // The expected bytes simply count from 0 to 63. Had the row padding gone up too, byte 16 would
    // be 0xEE.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(full[i], i) << i;
}

TEST_P(TextureGl, PlasmaAndWrappedNames) {
    resptr<kx3d::texture_t> plasma = kx3d::create_plasma(7, 5, false, true);
    ASSERT_TRUE(plasma && plasma->is_valid());
    // Sizes are given as powers of two: 7 makes 128 texels a side, and level 7 of that chain is
    // 128 / 128 = 1.
    EXPECT_EQ(level_parameter(GL_TEXTURE_2D, plasma->m_gl_name, 0, GL_TEXTURE_WIDTH), 128);
    // GL 3 makes the whole chain; GL 2 keeps one level.
    EXPECT_EQ(level_parameter(GL_TEXTURE_2D, plasma->m_gl_name, 7, GL_TEXTURE_WIDTH), gl30() ? 1 : 0);

    GLuint foreign = 0;
    glGenTextures(1, &foreign);
    {
        // The inner scope ends the wrapper's life before the check: a texture made from a foreign
        // name without ownership must leave that name alive. glIsTexture also needs the name to
        // have been bound once, since glGenTextures only reserves it.
        kx3d::texture_t wrapper;
        ASSERT_TRUE(wrapper.create_from_opengl(4, 4, foreign, false, GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR,
                                               false, false));
    }
    EXPECT_TRUE(glIsTexture(foreign));
    glDeleteTextures(1, &foreign);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Kx3d, TextureGl, testing::Values(gl_request_t::gl30), testsupport::gl_request_name);
// The separate prefix lets the GL 2.1 runs be filtered by name.
INSTANTIATE_TEST_SUITE_P(Kx3dFallback, TextureGl, testing::Values(gl_request_t::gl21), testsupport::gl_request_name);
