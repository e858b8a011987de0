// The telemetry viewer drawn on a real context: the announcing servers' names, one every 32 rows, in white
// debug text, and "XX" on the first two text rows once a server is picked.
#include "kxlib/Game/telescreen.h"

#include "kxlib/Game/game.h"
#include "kxlib/kx3d/kx2d.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/shader_program.h"
#include "tests/support/gl_context.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace {

constexpr int tele_size = 64;

class TelescreenGl : public testsupport::gl_device_test {
protected:
    void SetUp() override {
        testsupport::gl_device_test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        kx3d::shader_program_t::m_platform_include.clear();
        bind_target(tele_size);
        if (HasFatalFailure()) return;
        kx2d::initialise();
        height_ = game::m_logical_window_height;
        game::m_logical_window_height = tele_size;
    }
    void TearDown() override {
        if (context && context->ok()) {
            game::m_logical_window_height = height_;
            kx2d::terminate();
            kx3d::invalidate();
        }
        kx3d::shader_program_t::m_platform_include.clear();
        testsupport::gl_device_test::TearDown();
    }
    // The lit pixels of rows [top, top + 16) of the target.
    static int lit_in_band(int top) {
        std::vector<unsigned char> p(size_t(tele_size) * 16 * 4);
        glReadPixels(0, tele_size - top - 16, tele_size, 16, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        int lit = 0;
        for (size_t i = 0; i < p.size(); i += 4) lit += p[i] > 200 && p[i + 1] > 200 && p[i + 2] > 200;
        return lit;
    }
    void draw(telescreen& t) {
        kx3d::begin();
        kx2d::set_ortho_rh(0, tele_size, tele_size, 0, -1, 1);
        kx3d::clear(kx3d::color4f(0, 0, 0, 0), 1, 0, GL_COLOR_BUFFER_BIT);
        t.render();
    }

    uint32_t height_ = 0;
};

TEST_P(TelescreenGl, NamesAreDrawnOnTheirRowsAndAPickedServerShowsXX) {
    telescreen t;
    for (const char* name : {"AB", "CD"}) {
        std::vector<uint8_t> bytes(4, 0);
        bytes.insert(bytes.end(), name, name + 3);
        t.receive(bytes.data(), int(bytes.size()), IPaddress{}, 1);
    }
    draw(t);
    EXPECT_GT(lit_in_band(0), 20);
    EXPECT_EQ(lit_in_band(16), 0);
    EXPECT_GT(lit_in_band(32), 20);
    EXPECT_EQ(lit_in_band(48), 0);
    kx3d::end();

    t.port = 5; // as after a pick; no connection is needed to draw it
    draw(t);
    EXPECT_GT(lit_in_band(0), 20);
    EXPECT_GT(lit_in_band(16), 20);
    EXPECT_EQ(lit_in_band(32), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    kx3d::end();
}

INSTANTIATE_TEST_SUITE_P(Game, TelescreenGl, testing::Values(testsupport::gl_request_t::gl30),
                         testsupport::gl_request_name);
INSTANTIATE_TEST_SUITE_P(GameFallback, TelescreenGl, testing::Values(testsupport::gl_request_t::gl21),
                         testsupport::gl_request_name);

} // namespace
