// Materials on a recording GL: pass ordinals, the material file with its relative paths, the empty key and
// partial passes, the pass mask and setting a pass on the device.
#include "kxlib/kx3d/material.h"

#include "kxlib/kx3d/kx3d.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads material files from an asset folder on a recorded GL device and checks the results through
// pass masks, resource names, log counts and the requests in kx3d::ici. SetUp writes a small set
// of valid programs and state blocks, load() then adds one material file per call and fetches it
// as a resource, and TearDown runs while the device and folder still exist. Pass ordinals are
// static state that outlives a test, so they are reset on both sides of each one.
class Materials : public testing::Test {
  protected:
    void SetUp() override {
        // Without this, names registered by an earlier test would keep their ordinals and shift
        // later ones, and GLOW could not be expected at 6 in more than one test.
        kx3d::material_t::reset_pass_ordinals();
        kx3d::shader_program_t::m_platform_include.clear();
        // Every program and state block a test names, in render/ and one level above.
        for (const char* folder_name : {"render/", ""}) {
            // The same file names exist in both folders, so a path wrongly resolved from the root
            // would still load; only the comparison of full resource names tells the two apart.
            const std::string f = folder_name;
            folder.write(f + "p.vsh", "void main() {}\n");
            folder.write(f + "p.fsh", "void main() {}\n");
            for (const char* program : {"a", "b", "up"})
                folder.write(f + program + ".program",
                             R"({"VERTEXSHADER": ["p.vsh"], "FRAGMENTSHADER": ["p.fsh"]})");
            for (const char* state : {"a", "b", "up"})
                folder.write(f + state + ".state", R"({"BLEND": true})");
        }
    }
    void TearDown() override {
        kx3d::invalidate();
        kx3d::material_t::reset_pass_ordinals();
    }

    resptr<kx3d::material_t> load(const std::string& name, const std::string& json) {
        folder.write(name, json);
        return kxres::get_resource<kx3d::material_t>(name, 3);
    }
    static std::string name_of(const resource_t* r) {
        return r && r->get_name().c_str() ? r->get_name().c_str() : "<none>";
    }

    testsupport::recorded_device_t device;
    testsupport::asset_folder_t folder;
};

TEST_F(Materials, StandardPassesHaveFixedOrdinalsAndNewNamesFollowHello) {
    const struct {
        const char* name;
        uint32_t ordinal;
        // HELLO has no constant of its own here, so its row repeats the literal 5.
        uint32_t global;
    } passes[] = {
        {"OPAQUE", 0, kx3d::m_default_ordinal_opaque_pass},
        {"TRANSPARENT", 1, kx3d::m_default_ordinal_transparent_pass},
        {"LIGHTINDEX", 2, kx3d::m_default_ordinal_lightindex_pass},
        {"ZPASS", 3, kx3d::m_default_ordinal_zpass_pass},
        {"EDITOR", 4, kx3d::m_default_ordinal_editor_pass},
        {"HELLO", 5, 5},
    };
    for (const auto& p : passes) {
        EXPECT_EQ(kx3d::material_t::get_pass_ordinal(std::string(p.name)), p.ordinal) << p.name;
        EXPECT_EQ(p.global, p.ordinal) << p.name;
    }
    EXPECT_EQ(kx3d::material_t::get_pass_ordinal(std::string("GLOW")), 6u);
    EXPECT_EQ(kx3d::material_t::get_pass_ordinal(std::string("SHADOW")), 7u);
    // A known name returns its earlier ordinal instead of taking the next free one, which would be
    // 8.
    EXPECT_EQ(kx3d::material_t::get_pass_ordinal(std::string("GLOW")), 6u);
}

TEST_F(Materials, TheThirtyThirdPassNameIsLoggedOnceAndIgnoredByMaterials) {
    // Ordinals 0 to 5 are already taken, so these 26 names use up 6 to 31, the last bits of a
    // 32-bit pass mask.
    for (uint32_t ordinal = 6; ordinal < 32; ++ordinal)
        ASSERT_EQ(kx3d::material_t::get_pass_ordinal(std::string("PASS") + std::to_string(ordinal)), ordinal);
    testsupport::LogCapture log;
    EXPECT_EQ(kx3d::material_t::get_pass_ordinal(std::string("PASS32")), 32u);
    // The name is registered although it is out of range, so the second lookup finds 32 again and
    // logs nothing more.
    EXPECT_EQ(kx3d::material_t::get_pass_ordinal(std::string("PASS32")), 32u);
    EXPECT_EQ(log.count("ERROR: Ran out of pass ordinals (PASS32)"), 1);
    // A hash without a recorded text.
    EXPECT_EQ(kx3d::material_t::get_pass_ordinal(string_hash_t("test pass without text")), 33u);
    EXPECT_EQ(log.count("ERROR: Ran out of pass ordinals ([hash only])"), 1);

    const auto m =
        load("render/late.material", R"({"PASS34": {"PROGRAM": "a.program", "STATE": "a.state"}})");
    EXPECT_EQ(log.count("ERROR: Ran out of pass ordinals (PASS34)"), 1);
    EXPECT_EQ(m->m_pass_mask, 0u);
    EXPECT_FALSE(m->is_valid());
    // a.program exists in render/, so the zero count shows that an ignored pass does not even load
    // its program.
    EXPECT_EQ(device.gl.count("CreateShader"), 0u);
}

TEST_F(Materials, PassPathsAreRelativeToTheMaterialsFolder) {
    const auto m = load("render/one.material", R"({"OPAQUE": {"PROGRAM": "a.program", "STATE": "a.state"}})");
    EXPECT_EQ(name_of(m->m_passes[0].program), "render/a.program");
    EXPECT_EQ(name_of(m->m_passes[0].stateblock), "render/a.state");
    EXPECT_EQ(m->m_pass_mask, 1u);
    EXPECT_TRUE(m->is_valid(0));
    EXPECT_TRUE(m->is_valid());

    // The folder render/sub/ joined with ../up.program must collapse to render/up.program, with no
    // "sub/.." left in the resource name.
    const auto up =
        load("render/sub/up.material", R"({"OPAQUE": {"PROGRAM": "../up.program", "STATE": "../up.state"}})");
    EXPECT_EQ(name_of(up->m_passes[0].program), "render/up.program");
    EXPECT_EQ(name_of(up->m_passes[0].stateblock), "render/up.state");
    EXPECT_EQ(up->m_pass_mask, 1u);
    // Shared through the registry.
    EXPECT_EQ(load("render/again.material", R"({"ZPASS": {"PROGRAM": "a.program", "STATE": "a.state"}})")
                  ->m_passes[3]
                  .program,
              m->m_passes[0].program);
}

TEST_F(Materials, TheEmptyKeyFillsTheFirstFreePassBeforeNamedPassesAreRead) {
    const auto m = load("render/mixed.material", R"({
        "OPAQUE": {"STATE": "b.state"},
        "": {"PROGRAM": "a.program", "STATE": "a.state"},
        "GLOW": {"PROGRAM": "b.program", "STATE": "b.state"}})");
    // The empty key comes second in the file but is applied first, to pass 0. OPAQUE then replaces
    // only the state block it names, so a.program stays beside b.state.
    EXPECT_EQ(name_of(m->m_passes[0].program), "render/a.program");
    EXPECT_EQ(name_of(m->m_passes[0].stateblock), "render/b.state");
    // Bit 0 is OPAQUE and bit 6 is GLOW, the first ordinal after HELLO, giving 65.
    EXPECT_EQ(m->m_pass_mask, 1u | 1u << 6);
}

TEST_F(Materials, PassesWithoutBothPartsOrWithWrongValuesAreInvalid) {
    struct case_t {
        const char* json;
        uint32_t mask;
    };
    // A pass counts only when both parts load, and one incomplete pass does not spoil another:
    // 0x10 is EDITOR alone, bit 4. Unknown keys are ignored, while an array at the root or an
    // unclosed object yields no passes at all.
    const case_t cases[] = {
        {R"({"OPAQUE": {"PROGRAM": "a.program"}})", 0},
        {R"({"OPAQUE": {"STATE": "a.state"}})", 0},
        {R"({"OPAQUE": {"PROGRAM": "missing.program", "STATE": "a.state"}})", 0},
        {R"({"OPAQUE": {"PROGRAM": 7, "STATE": "a.state"}, "ZPASS": 5})", 0},
        {R"({"OPAQUE": {"PROGRAM": "a.program", "STATE": "a.state", "OTHER": "x"}})", 1},
        {R"({"OPAQUE": {"PROGRAM": "a.program"}, "EDITOR": {"PROGRAM": "a.program", "STATE": "a.state"}})",
         0x10},
        {R"([{"PROGRAM": "a.program", "STATE": "a.state"}])", 0},
        {R"({"OPAQUE": {"PROGRAM": "a.program", "STATE": "a.state"})", 0},
    };
    int index = 0;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.json);
        // The index gives each case its own resource name, so none is handed the material
        // registered for an earlier case.
        const auto m = load("render/case" + std::to_string(index++) + ".material", c.json);
        // Even unparsable text yields a material object, just one with an empty mask.
        ASSERT_TRUE(m);
        EXPECT_EQ(m->m_pass_mask, c.mask);
        EXPECT_EQ(m->is_valid(), c.mask != 0);
        EXPECT_EQ(m->is_valid(0), (c.mask & 1) != 0);
    }
}

TEST_F(Materials, SetRequestsAValidPassAndLeavesTheRequestsAloneOtherwise) {
    const auto m = load("render/half.material", R"({
        "OPAQUE": {"PROGRAM": "a.program", "STATE": "a.state"},
        "TRANSPARENT": {"PROGRAM": "missing.program", "STATE": "b.state"}})");
    const auto other =
        load("render/other.material", R"({"OPAQUE": {"PROGRAM": "b.program", "STATE": "b.state"}})");
    // Puts known values into the requests first, so the loop can tell "left alone" from "cleared".
    ASSERT_TRUE(other->set(0));
    // Pass 1 lacks its program, 2 and 31 were never named, and 32 and 0xFFFFFFFF lie outside the
    // mask, where shifting a 32-bit value by the pass number would be undefined.
    for (uint32_t pass : {1u, 2u, 31u, 32u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(m->set(pass)) << pass;
        EXPECT_EQ(kx3d::ici.shader_program, other->m_passes[0].program) << pass;
        EXPECT_EQ(kx3d::ici.stateblock, other->m_passes[0].stateblock) << pass;
    }
    ASSERT_TRUE(m->set(0));
    EXPECT_EQ(kx3d::ici.shader_program, m->m_passes[0].program);
    EXPECT_EQ(kx3d::ici.stateblock, m->m_passes[0].stateblock);
}

TEST_F(Materials, AReloadStartsFromEmptyPasses) {
    const auto m = load("render/shrink.material", R"({
        "OPAQUE": {"PROGRAM": "a.program", "STATE": "a.state"},
        "ZPASS": {"PROGRAM": "b.program", "STATE": "b.state"}})");
    ASSERT_EQ(m->m_pass_mask, 0x9u);
    // Capturing starts after the first load, so the single "Loading material" line counted below
    // belongs to the reload.
    testsupport::LogCapture log;
    // The change reloads the same object in place: m is not fetched again, yet its mask goes from
    // 0x9 (bits 0 and 3) to 0x8.
    folder.change("render/shrink.material", R"({"ZPASS": {"PROGRAM": "b.program", "STATE": "b.state"}})");
    EXPECT_EQ(log.count("Loading material render/shrink.material"), 1);
    EXPECT_EQ(m->m_pass_mask, 0x8u);
    // Clearing the mask bit is not enough; the dropped pass must also let go of its program and
    // state block.
    EXPECT_FALSE(m->m_passes[0].program);
    EXPECT_FALSE(m->m_passes[0].stateblock);
}

} // namespace
