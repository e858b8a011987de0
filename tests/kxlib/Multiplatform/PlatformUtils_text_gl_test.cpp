// Text textures on a real GL context: four texts packed into one RGBA4444 texture read back so that each
// text's channel selector picks exactly its own coverage out of the texels.
#include "kxlib/Multiplatform/PlatformUtils.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/texture.h"
#include "tests/support/asset_folder.h"
#include "tests/support/font_fixture.h"
#include "tests/support/gl_context.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using testsupport::gl_request_t;

namespace {

// Runs its test on a real context of the kind the suite parameter asks for. The font tables of
// PlatformUtils outlive a test object, so they are emptied both before and after the test.
class TextTexturesGl : public testsupport::gl_device_test {
  protected:
    void SetUp() override {
        gl_device_test::SetUp();
        // A skip or fatal failure in the base set-up only returns from that function, so it has to
        // be checked here before going on without a usable context.
        if (IsSkipped() || HasFatalFailure()) return;
        PlatformUtils::ClearFonts();
        ASSERT_TRUE(testsupport::copy_font(folder, "dejavusans.ttf")) << "fonts-dejavu-core is missing";
    }
    void TearDown() override {
        PlatformUtils::ShutdownFonts();
        PlatformUtils::ClearFonts();
        gl_device_test::TearDown();
    }

    testsupport::asset_folder_t folder;
};

TEST_P(TextTexturesGl, EachSelectorPicksItsOwnTextOutOfTheSharedTexture) {
    const char* texts[4] = {"Wq", "Hi!", "/\\", "@#"};
    // Box sides are rounded up to multiples of 4, so 26 x 15 becomes 28 x 16. That leaves two
    // columns and one row outside the box, which must read back as 0.
    const int width = 26, height = 15, tex_w = 28, tex_h = 16;
    PlatformUtils::fonttexture out[4];
    PlatformUtils::BeginTextRender();
    for (int n = 0; n < 4; ++n)
        PlatformUtils::RenderText(out[n], texts[n], width, height, 10, 0, "dejavusans.ttf", 0, 0);
    PlatformUtils::FinishTextRender();
    ASSERT_TRUE(out[0].texture);
    ASSERT_TRUE(out[0].texture->is_valid());
    for (int n = 1; n < 4; ++n)
        ASSERT_EQ(static_cast<kx3d::texture_t*>(out[n].texture), static_cast<kx3d::texture_t*>(out[0].texture));

    // The 0xCD fill keeps a readback that wrote nothing from passing as empty texels.
    std::vector<uint8_t> rgba(size_t(tex_w) * tex_h * 4, 0xCD);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, out[0].texture->m_gl_name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The binds above went straight to GL and bypassed kx3d.
    kx3d::invalidate_textures();

    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(texts[n]);
        const std::vector<uint8_t> coverage = testsupport::reference_coverage(texts[n], width, height, 10);
        ASSERT_EQ(coverage.size(), size_t(width) * height);
        const float4& s = out[n].channel;
        int inked = 0;
        for (int y = 0; y < tex_h; ++y)
            for (int x = 0; x < tex_w; ++x) {
                const uint8_t* t = &rgba[(size_t(y) * tex_w + size_t(x)) * 4];
                // A selector holds a single 1, so the sum reduces to one channel: (0, 0, 0, 1)
                // yields t[3], the alpha.
                const float picked = s.x * t[0] + s.y * t[1] + s.z * t[2] + s.w * t[3];
                // Only the upper 4 bits of coverage are stored, and GL widens them to 8 bits by a
                // factor of 17: coverage 200 gives 12, read back as 204, while 255 gives 15 and
                // returns as 255.
                const int want = x < width && y < height ? (coverage[size_t(y) * width + size_t(x)] >> 4) * 17 : 0;
                ASSERT_EQ(int(picked), want) << "at " << x << ", " << y;
                inked += want != 0;
            }
        // Two blank images would agree at all texels, so some ink is required.
        EXPECT_GT(inked, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kx3d, TextTexturesGl, testing::Values(gl_request_t::gl30), testsupport::gl_request_name);
INSTANTIATE_TEST_SUITE_P(Kx3dFallback, TextTexturesGl, testing::Values(gl_request_t::gl21),
                         testsupport::gl_request_name);

} // namespace
