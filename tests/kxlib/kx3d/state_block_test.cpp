// State blocks read from their JSON files: defaults, keys, wrong types and names, the commit they lead to,
// and the reload of the materials that use a changed state block.
#include "kxlib/kx3d/state_block.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/log_capture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

using testsupport::gl_call;

namespace {

// The flag bits from bit 0: blend, cull face, cull front, depth test, depth mask, colour off, polygon
// offset, alpha to coverage.
uint8_t flag_bits(const kx3d::stateblock_t& s) {
    uint8_t bits = 0;
    std::memcpy(&bits, &s.m_flags, 1);
    return bits;
}

resptr<kx3d::stateblock_t> read_state(const std::string& json) {
    resptr<kx3d::stateblock_t> s;
    s.create();
    // SDL makes no stream over zero bytes: the empty file is a null stream.
    SDL_RWops* rw = SDL_RWFromConstMem(json.data(), int(json.size()));
    meta_data_t context("render/test.state");
    s->load_from(rw, &context);
    if (rw) SDL_RWclose(rw);
    return s;
}

class StateBlocks : public testing::Test {
  protected:
    testsupport::recorded_device_t device; // the GL enum names
};

TEST_F(StateBlocks, FilesSetTheFieldsTheyNameAndLeaveTheRestAtTheDefaults) {
    struct case_t {
        const char* json;
        uint8_t flags;
        uint32_t depth_func, src_blend, dst_blend;
        float factor, units;
    };
    const case_t cases[] = {
        {"{}", 0x00, GL_LESS, GL_ONE, GL_ZERO, 0, 0},
        {R"({"BLEND": true, "SRC_BLEND": "SRC_ALPHA", "DST_BLEND": "ONE_MINUS_SRC_ALPHA"})", 0x01, GL_LESS,
         GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0, 0},
        // A number is not a bool.
        {R"({"DEPTH_TEST": 1})", 0x00, GL_LESS, GL_ONE, GL_ZERO, 0, 0},
        // A misspelt name keeps the default.
        {R"({"DEPTH_TEST": true, "DEPTH_FUNC": "LEQAUL"})", 0x08, GL_LESS, GL_ONE, GL_ZERO, 0, 0},
        {R"({"DEPTH_TEST": true, "DEPTH_MASK": true, "DEPTH_FUNC": "GEQUAL"})", 0x18, GL_GEQUAL, GL_ONE,
         GL_ZERO, 0, 0},
        {R"({"POLYGON_OFFSET": true, "POLYGON_OFFSET_FACTOR": 1.5, "POLYGON_OFFSET_UNITS": -2})", 0x40,
         GL_LESS, GL_ONE, GL_ZERO, 1.5f, -2.0f},
        {R"({"CULL_FACE": true, "CULL_FRONT": true, "COLOR_OFF": true, "ALPHA_TO_COVERAGE": true})", 0xA6,
         GL_LESS, GL_ONE, GL_ZERO, 0, 0},
        {R"({"BLEND": true, "CULL_FACE": true, "CULL_FRONT": true, "DEPTH_TEST": true, "DEPTH_MASK": true,
            "COLOR_OFF": true, "POLYGON_OFFSET": true, "ALPHA_TO_COVERAGE": true})",
         0xFF, GL_LESS, GL_ONE, GL_ZERO, 0, 0},
        // Any name of the table is taken for any of the three keys.
        {R"({"SRC_BLEND": "LESS", "DEPTH_FUNC": "ONE_MINUS_DST_ALPHA"})", 0x00, GL_ONE_MINUS_DST_ALPHA,
         GL_LESS, GL_ZERO, 0, 0},
        // Wrong types, unknown keys.
        {R"({"BLEND": "true", "SRC_BLEND": 7, "POLYGON_OFFSET_UNITS": "2", "STENCIL": true})", 0x00, GL_LESS,
         GL_ONE, GL_ZERO, 0, 0},
        // Not an object, or not JSON at all.
        {R"([{"BLEND": true}])", 0x00, GL_LESS, GL_ONE, GL_ZERO, 0, 0},
        {R"({"BLEND": true)", 0x00, GL_LESS, GL_ONE, GL_ZERO, 0, 0},
        {"", 0x00, GL_LESS, GL_ONE, GL_ZERO, 0, 0},
    };
    testsupport::LogCapture log;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.json);
        const resptr<kx3d::stateblock_t> s = read_state(c.json);
        EXPECT_EQ(flag_bits(*s), c.flags);
        EXPECT_EQ(s->m_depth_func, c.depth_func);
        EXPECT_EQ(s->m_src_blend, c.src_blend);
        EXPECT_EQ(s->m_dst_blend, c.dst_blend);
        EXPECT_EQ(s->m_polygon_offset_factor, c.factor);
        EXPECT_EQ(s->m_polygon_offset_units, c.units);
        EXPECT_TRUE(s->is_protected());
    }
    // Falling back to the defaults is silent.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StateBlocks, CullFrontDecidesWhichFacesTheCommitCulls) {
    const resptr<kx3d::stateblock_t> front = read_state(R"({"CULL_FACE": true})");
    const resptr<kx3d::stateblock_t> back = read_state(R"({"CULL_FACE": true, "CULL_FRONT": true})");
    resptr<kx3d::shader_program_t> program;
    program.create();
    program->m_variations.emplace_back();
    kx3d::set_shader_program(program);
    for (const auto& [state, culled] : {std::pair{front, GL_FRONT}, std::pair{back, GL_BACK}}) {
        kx3d::invalidate_stateblock();
        kx3d::set_shader_program(program);
        kx3d::set_stateblock(state);
        device.gl.reset();
        ASSERT_TRUE(kx3d::commit());
        EXPECT_EQ(device.gl.count("CullFace"), 1u);
        for (const auto& call : device.gl.calls())
            if (call.name == "CullFace") {
                EXPECT_EQ(call, gl_call("CullFace", culled));
            }
    }
    kx3d::invalidate();
}

TEST_F(StateBlocks, AChangedFileReloadsInPlaceAndReloadsEachMaterialUsingItOnce) {
    testsupport::asset_folder_t folder;
    kx3d::shader_program_t::m_platform_include.clear();
    folder.write("render/a.vsh", "void main() {}\n");
    folder.write("render/a.fsh", "void main() {}\n");
    folder.write("render/a.program", R"({"VERTEXSHADER": ["a.vsh"], "FRAGMENTSHADER": ["a.fsh"]})");
    folder.write("render/alpha.state", R"({"BLEND": true, "SRC_BLEND": "SRC_ALPHA", "DEPTH_TEST": true})");
    folder.write("render/two.material", R"({
        "OPAQUE": {"PROGRAM": "a.program", "STATE": "alpha.state"},
        "TRANSPARENT": {"PROGRAM": "a.program", "STATE": "alpha.state"}})");
    folder.write("render/other.material", R"({"OPAQUE": {"PROGRAM": "a.program", "STATE": "a.state"}})");
    folder.write("render/a.state", "{}");
    const auto two = kxres::get_resource<kx3d::material_t>(std::string("render/two.material"), 3);
    const auto other = kxres::get_resource<kx3d::material_t>(std::string("render/other.material"), 3);
    ASSERT_EQ(two->m_pass_mask, 0x3u);
    const resptr<kx3d::stateblock_t> state = two->m_passes[0].stateblock;
    ASSERT_EQ(two->m_passes[1].stateblock, state);
    EXPECT_EQ(state->m_src_blend, unsigned(GL_SRC_ALPHA));

    testsupport::LogCapture log;
    folder.change("render/alpha.state", R"({"BLEND": true, "DST_BLEND": "ONE"})");
    // The same object, read again from the defaults: the removed keys are back at theirs.
    EXPECT_EQ(two->m_passes[0].stateblock, state);
    EXPECT_EQ(flag_bits(*state), 0x01);
    EXPECT_EQ(state->m_src_blend, unsigned(GL_ONE));
    EXPECT_EQ(state->m_dst_blend, unsigned(GL_ONE));
    EXPECT_EQ(log.count("Loading material render/two.material"), 1);
    EXPECT_EQ(log.count("Loading material"), 1);
    EXPECT_EQ(two->m_pass_mask, 0x3u);
    EXPECT_EQ(other->m_pass_mask, 0x1u);
}

} // namespace
