// The shipped materials on a real GL context, at the context's own GLSL version (1.30 on GL 3.0, 1.20 on the 2.1
// fallback): every pass of the bridge material "render/qtv.material" in all eight variations, the text
// material "render/font.material" with the two constants the rendered texts set, and the cut-scene material
// "render/video.material" drawing decoded pictures in their colour.
#include "kxlib/Game/videoentity.h"
#include "kxlib/kx3d/kx2d.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kxres/kxres.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tests/support/video_clip_writer.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testsupport::gl_request_t;

class BridgeMaterial : public testsupport::gl_device_test {
protected:
    void SetUp() override {
        gl_device_test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        kx3d::shader_program_t::m_platform_include.clear();
        kx3d::material_t::reset_pass_ordinals();
    }
    void TearDown() override {
        if (context && context->ok()) kx3d::invalidate();
        kx3d::shader_program_t::m_platform_include.clear();
        gl_device_test::TearDown();
    }
};

TEST_P(BridgeMaterial, EveryPassCompilesInEveryVariation) {
    testsupport::asset_folder_t folder(QTV_DATA_DIR);
    const auto material = kxres::get_resource<kx3d::material_t>(std::string("render/qtv.material"), 3);
    ASSERT_TRUE(material);
    for (const char* pass : {"OPAQUE", "FONT", "VIDEO", "CLOUD"}) {
        const uint32_t ordinal = kx3d::material_t::get_pass_ordinal(string_hash_t(pass));
        ASSERT_TRUE(material->is_valid(ordinal)) << pass;
        kx3d::shader_program_t& program = *material->m_passes[ordinal].program;
        EXPECT_EQ(program.m_variations.size(), 8u) << pass;
        for (uint32_t v = 0; v < program.m_variations.size(); ++v)
            EXPECT_TRUE(program.variation(v)) << pass << " variation " << v;
    }
}

TEST_P(BridgeMaterial, TheFontMaterialTakesTheChannelAndUvScaleOfARenderedText) {
    testsupport::asset_folder_t folder(QTV_DATA_DIR);
    const auto material = kxres::get_resource<kx3d::material_t>(std::string("render/font.material"), 3);
    ASSERT_TRUE(material);
    const uint32_t opaque = kx3d::material_t::get_pass_ordinal(string_hash_t("OPAQUE"));
    ASSERT_TRUE(material->is_valid(opaque));
    const kx3d::shader_variation_t& v = material->m_passes[opaque].program->m_variations[0];
    std::vector<uint32_t> ordinals;
    for (const auto& u : v.uniforms) ordinals.push_back(u.ordinal);
    for (const char* name : {"kx3d_channel_dot", "kx3d_uv_scale"}) {
        const uint32_t ordinal = kx3d::get_constant_ordinal(name, 1);
        EXPECT_NE(std::find(ordinals.begin(), ordinals.end(), ordinal), ordinals.end()) << name;
    }
    EXPECT_NE(std::find(ordinals.begin(), ordinals.end(), kx3d::m_default_ordinal_diffuse_texture), ordinals.end());
}

// A solid red clip (limited-range YUV 81, 90, 240) through the video entity as the game screen sets it up: as
// decoded planes combined by the material, then forced to RGBA (drawn plainly, without the material), then as
// planes again (the material comes back).
TEST_P(BridgeMaterial, DecodedPicturesAreDrawnInTheirColour) {
    testsupport::asset_folder_t folder;
    for (const char* file : {"video.material", "video.program", "video.state", "video.vsh", "video.fsh", "kx3d.glsl"})
        folder.write(std::string("render/") + file,
                     testsupport::read_file(std::string(QTV_DATA_DIR) + "/render/" + file));
    testsupport::VideoClip clip;
    clip.frames = 2;
    ASSERT_EQ(testsupport::write_video_clip(folder.dir.file("clip.mp4"), clip), "");
    const testsupport::ClipColour& red = testsupport::clip_colour(0);
    ASSERT_EQ(red.r, 255);

    kx2d::initialise();
    kx2d::set_ortho_rh(-32, 32, -32, 32, -1, 1);
    {
        videoentity video;
        video.materialname = "render/video.material";
        video.loadmaterial();
        video.videofile = "clip.mp4";
        video.timedplayback = 0;
        video.scale = float2(64, 64);
        for (const int forcergb : {0, 1, 0}) {
            SCOPED_TRACE(forcergb ? "RGBA" : "planes");
            video.forcergb = forcergb;
            ASSERT_TRUE(video.initvideo());
            video.play();
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            video.render(float2(0, 0), float2(1, 1), 0, 1);
            EXPECT_EQ(video.material == nullptr, forcergb == 1);
            unsigned char rgba[4] = {};
            glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            EXPECT_NEAR(rgba[0], red.r, 8);
            EXPECT_NEAR(rgba[1], red.g, 8);
            EXPECT_NEAR(rgba[2], red.b, 8);
            video.stop();
        }
    }
    kx2d::terminate();
}

INSTANTIATE_TEST_SUITE_P(Gl, BridgeMaterial, testing::Values(gl_request_t::gl30, gl_request_t::gl21),
                         testsupport::gl_request_name);

} // namespace
