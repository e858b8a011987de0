// Shader programs on a recording GL: the program file, the preamble of each variation, attribute binding and
// uniform discovery, failures and what they delete, the reload chain from a changed source text to the
// materials, and constant arrays.
#include "kxlib/kx3d/shader_program.h"

#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/state_block.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/log_capture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testsupport::gl_recorder_t;
using active_t = gl_recorder_t::active_t;
using binding_t = gl_recorder_t::attribute_binding_t;

namespace {

// The texts declare no attributes or uniforms. What a linked program reports comes from the
// gl.active_attributes and gl.active_uniforms lists that a test fills in, so the same two texts
// serve tests with quite different interfaces.
const std::string vertex_text = "void main() { gl_Position = vec4(0.0); }\n";
const std::string fragment_text = "void main() {}\n";

// Index of the first captured line that contains text, or -1.
int line_of(const testsupport::LogCapture& log, const std::string& text) {
    // The index counts captured lines, not characters, so two results can be compared to tell
    // which message was logged first. A missing text gives -1, which sorts before any real line,
    // so callers check for it or compare against an index known to be valid.
    const auto& lines = log.lines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return int(i);
    return -1;
}

// Gives a test a recorded device, a folder for asset files and two ways to make a program: load()
// goes through the resource system and a .program file, from_memory() calls initialise directly.
// The preamble texts and the build-on-first-draw flag are static members of shader_program_t and
// outlive a test, hence the clean-up on both sides.
class Programs : public testing::Test {
  protected:
    // The device is a member and so already exists here. Resetting the recorder last drops the
    // calls recorded so far, and the counts in a test start from zero.
    void SetUp() override {
        kx3d::shader_program_t::m_platform_include.clear();
        kx3d::shader_program_t::set_global_include("");
        gl.reset();
    }
    // These are statics of the class under test, so whatever a test sets would otherwise leak into
    // the next one. A test that stops early at a failed ASSERT still comes through here.
    void TearDown() override {
        kx3d::shader_program_t::m_platform_include.clear();
        kx3d::shader_program_t::set_global_include("");
        kx3d::shader_program_t::m_build_on_first_draw = false;
    }

    // A program file in render/ with the two standard texts.
    resptr<kx3d::shader_program_t> load(const std::string& name, const std::string& extra_members = "") {
        // The members are pasted in front of the closing brace, so extra_members has to begin with
        // its own comma, as in ', "NUMVARIATIONS": 4'. An empty string leaves a file with just the
        // two shader lists.
        folder.write("render/p.vsh", vertex_text);
        folder.write("render/p.fsh", fragment_text);
        folder.write("render/" + name,
                     R"({"VERTEXSHADER": ["p.vsh"], "FRAGMENTSHADER": ["p.fsh"])" + extra_members + "}");
        return kxres::get_resource<kx3d::shader_program_t>(std::string("render/" + name), 3);
    }

    // The result of initialise is dropped on purpose: a program that fails is still returned, and
    // callers look at is_valid() to learn the outcome.
    resptr<kx3d::shader_program_t> from_memory(uint32_t count = 1) {
        resptr<kx3d::shader_program_t> p;
        p.create();
        p->initialise(vertex_text.c_str(), fragment_text.c_str(), count);
        return p;
    }

    // Counts the recorded calls that equal the given entry with this name as its argument, so
    // deletions of other objects do not add to the result.
    size_t deleted(const char* entry, GLuint name) const {
        return size_t(std::count(gl.calls().begin(), gl.calls().end(), testsupport::gl_call(entry, name)));
    }

    // The order of these members matters. gl is a reference into device and must be bound after
    // device has been constructed.
    testsupport::recorded_device_t device;
    gl_recorder_t& gl = device.gl;
    testsupport::asset_folder_t folder;
};

// A refused count still yields a program object, but one with no variations that reports itself
// invalid. The check comes before any compiling, which the zero CreateShader count proves.
TEST_F(Programs, VariationCountsMustBePowersOfTwo) {
    struct case_t {
        const char* members;
        size_t variations; // 0: the program fails
        const char* message;
    };
    // The 2048 case is a power of two and fails only on the upper limit, so it shows the two
    // checks apart. The value 1e12 is too large for 32 bits and has to end in the power-of-two
    // message, not in some wrapped count that happens to pass.
    const case_t cases[] = {
        {"", 1, nullptr},
        {R"(, "NUMVARIATIONS": 4)", 4, nullptr},
        {R"(, "NUMVARIATIONS": "4")", 1, nullptr}, // the wrong kind counts as absent
        {R"(, "NUMVARIATIONS": 3)", 0, "Number of variations must be POW2!"},
        {R"(, "NUMVARIATIONS": 0)", 0, "Number of variations must be POW2!"},
        {R"(, "NUMVARIATIONS": -4)", 0, "Number of variations must be POW2!"},
        {R"(, "NUMVARIATIONS": 1e12)", 0, "Number of variations must be POW2!"},
        {R"(, "NUMVARIATIONS": 2048)", 0, "Too many variations (2048 of 1024)"},
    };
    int index = 0;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.members);
        testsupport::LogCapture log;
        gl.reset();
        // Each case writes its own file, count0.program, count1.program and so on, so that a case
        // gets a program loaded from its own text and not the one an earlier case left with the
        // resource system.
        const auto p = load("count" + std::to_string(index++) + ".program", c.members);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->m_variations.size(), c.variations);
        EXPECT_EQ(p->is_valid(), c.variations != 0);
        // The mask is the count less one, which selects a valid index only for powers of two: 4
        // variations give mask 3, and a single variation gives mask 0.
        if (c.variations) {
            EXPECT_EQ(p->m_variation_mask, c.variations - 1);
        } else {
            EXPECT_EQ(log.count(c.message), 1);
            EXPECT_EQ(gl.count("CreateShader"), 0u);
        }
    }
}

// Variation 5 is 101 in binary, so it gets lines for bit 0 and bit 2 and none for bit 1. The whole
// source is compared, which pins the order of the lines as well as their content.
TEST_F(Programs, VariationFivePreambleSpellsOutItsNumberAndBits) {
    // The global include is expected between the program's own define and the variation lines. It
    // brings its own line ending, since it is pasted in as it stands.
    kx3d::shader_program_t::set_global_include("#define USE_POSTFX 1\r\n");
    folder.write("render/sky.vsh", "// sky vertex\n");
    folder.write("render/sky2.vsh", "// more\n");
    folder.write("render/sky.fsh", "// sky fragment\n");
    folder.write(
        "render/sky.program",
        R"({"NUMVARIATIONS": 8, "VERTEXSHADER": ["sky.vsh", "sky2.vsh"], "FRAGMENTSHADER": ["sky.fsh"]})");
    const auto sky = kxres::get_resource<kx3d::shader_program_t>(std::string("render/sky.program"), 3);
    ASSERT_TRUE(sky->is_valid());
    ASSERT_EQ(sky->m_variations.size(), 8u);

    // The preamble lines end in \r\n while the file texts keep their plain \n. Both vertex files
    // follow in the order in which VERTEXSHADER lists them, and SKY comes from the file name
    // sky.program in upper case.
    const std::string vertex5 = "#version 130\r\n"
                                "#define KX3D_DESKTOP 1\r\n"
                                "#define KX3D_NATIVEGL 1\r\n"
                                "#define KX3D_PROGRAM_SKY 1\r\n"
                                "#define USE_POSTFX 1\r\n"
                                "#define KX3D_VARIATION 5\r\n"
                                "#define KX3D_VARIATION5 1\r\n"
                                "#define KX3D_VARIATION_BIT0 1\r\n"
                                "#define KX3D_VARIATION_BIT2 1\r\n"
                                "// sky vertex\n"
                                "// more\n";
    // The same preamble as for the vertex shader plus KX3D_FRAGMENT_SHADER as the last define
    // before the text. That line is what lets a shared source tell which stage it is compiled for.
    const std::string fragment5 = "#version 130\r\n"
                                  "#define KX3D_DESKTOP 1\r\n"
                                  "#define KX3D_NATIVEGL 1\r\n"
                                  "#define KX3D_PROGRAM_SKY 1\r\n"
                                  "#define USE_POSTFX 1\r\n"
                                  "#define KX3D_VARIATION 5\r\n"
                                  "#define KX3D_VARIATION5 1\r\n"
                                  "#define KX3D_VARIATION_BIT0 1\r\n"
                                  "#define KX3D_VARIATION_BIT2 1\r\n"
                                  "#define KX3D_FRAGMENT_SHADER 1\r\n"
                                  "// sky fragment\n";
    // Asking for variation 5 is what builds it when loading has compiled just the first one. The
    // request therefore has to come before the recorded sources are read.
    ASSERT_TRUE(sky->variation(5));
    EXPECT_EQ(gl.shader_sources[sky->variation(5)->vertex_shader], vertex5);
    EXPECT_EQ(gl.shader_sources[sky->variation(5)->fragment_shader], fragment5);

    // Variation 0 has no bit lines.
    const std::string vertex0 = gl.shader_sources[sky->m_variations[0].vertex_shader];
    // Matching the text right after KX3D_VARIATION0 shows that nothing stands between them, as bit
    // lines would.
    EXPECT_NE(vertex0.find("#define KX3D_VARIATION 0\r\n#define KX3D_VARIATION0 1\r\n// sky vertex\n"),
              std::string::npos)
        << vertex0;
    EXPECT_EQ(vertex0.find("BIT"), std::string::npos);
}

// A plain TEST without the fixture, because the GLSL version is chosen when the device is made and
// each case needs a device of its own.
TEST(ProgramPlatformLines, FollowTheFirstDevicesGlslVersion) {
    struct case_t {
        const char* glsl;
        const char* lines;
    };
    // Desktop GLSL knows the precision qualifiers from 1.30 on. For 1.20 they are defined away to
    // nothing, so that texts using lowp, mediump or highp still compile.
    const case_t cases[] = {
        {"1.20", "#version 120\r\n#define lowp\r\n#define mediump\r\n#define highp\r\n"
                 "#define KX3D_DESKTOP 1\r\n#define KX3D_NATIVEGL 1\r\n"},
        {"1.30", "#version 130\r\n#define KX3D_DESKTOP 1\r\n#define KX3D_NATIVEGL 1\r\n"},
        {"4.50", "#version 450\r\n#define KX3D_DESKTOP 1\r\n#define KX3D_NATIVEGL 1\r\n"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.glsl);
        testsupport::recorded_device_t device("3.0 Mesa", c.glsl);
        // The platform lines are kept in a static once they are built. Without clearing them here,
        // the second case would be compiled with the lines of the first.
        kx3d::shader_program_t::m_platform_include.clear();
        resptr<kx3d::shader_program_t> p;
        p.create();
        ASSERT_TRUE(p->initialise("void main() {}\n", "void main() {}\n", 1));
        // A program made from memory has no name, so its define ends in the bare underscore,
        // KX3D_PROGRAM_. The expected string is the complete source, preamble and text.
        EXPECT_EQ(device.gl.shader_sources[p->m_variations[0].vertex_shader],
                  std::string(c.lines) + "#define KX3D_PROGRAM_ 1\r\n#define KX3D_VARIATION 0\r\n"
                                         "#define KX3D_VARIATION0 1\r\nvoid main() {}\n");
    }
    // Built once: a later device with another version keeps the lines of the first.
    {
        testsupport::recorded_device_t device("4.5 Mesa", "4.50");
        resptr<kx3d::shader_program_t> p;
        p.create();
        ASSERT_TRUE(p->initialise("void main() {}\n", "void main() {}\n", 1));
        EXPECT_EQ(device.gl.shader_sources[p->m_variations[0].vertex_shader].rfind("#version 450\r\n", 0),
                  0u);
    }
    // There is no fixture to tidy up here, so the static lines are cleared by hand and the next
    // test builds its own.
    kx3d::shader_program_t::m_platform_include.clear();
}

// The linker reports the texture coordinate at location 0 and the position at 1. The program binds
// them the other way round, position first, whatever order the device lists them in.
TEST_F(Programs, AttributesAreRelocatedInSemanticOrder) {
    gl.active_attributes = {{"kx3d_texcoord0", 1, GL_FLOAT_VEC2, 0}, {"kx3d_position0", 1, GL_FLOAT_VEC4, 1}};
    const auto p = from_memory();
    ASSERT_TRUE(p->is_valid());
    const GLuint program = p->m_variations[0].program;
    EXPECT_EQ(p->m_variations[0].attribute_layout, 0xD1u);
    EXPECT_EQ(gl.attribute_bindings,
              (std::vector<binding_t>{{program, 0, "kx3d_position0"}, {program, 1, "kx3d_texcoord0"}}));
    // The first link is needed to learn which attributes are active. A glBindAttribLocation takes
    // effect only at the next link, so moving them costs a second one.
    EXPECT_EQ(gl.count("LinkProgram"), 2u);
}

// Each case puts one bad attribute next to a good position, which shows that a single bad one is
// enough to fail the program. The kx3d_ prefix alone does not help either: kx3d_not_used is
// refused like a name without it.
TEST_F(Programs, AttributesTheDeviceCannotFeedFailTheProgram) {
    struct case_t {
        active_t attribute;
        const char* message;
    };
    const case_t cases[] = {
        {{"kx3d_normal0", 2, GL_FLOAT_VEC3, 0}, "  - attrib \"kx3d_normal0\" is not size one!"},
        {{"my_position", 1, GL_FLOAT_VEC4, 0}, "  - invalid attrib name \"my_position\""},
        {{"kx3d_not_used", 1, GL_FLOAT_VEC4, 0}, "  - invalid attrib name \"kx3d_not_used\""},
        {{"kx3d_color0", 1, GL_FLOAT_VEC4, 8}, "  - unsupported location (8)"},
        {{"kx3d_color0", 1, GL_FLOAT_VEC4, -1}, "  - unsupported location (-1)"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.message);
        gl.active_attributes = {{"kx3d_position0", 1, GL_FLOAT_VEC4, 1}, c.attribute};
        // Clears the recorded calls so that the counts below belong to this case. The attribute
        // list set just before survives the reset.
        gl.reset();
        testsupport::LogCapture log;
        const auto p = from_memory();
        EXPECT_FALSE(p->is_valid());
        EXPECT_EQ(log.count(c.message), 1);
        // Everything made for the variation is gone again.
        EXPECT_EQ(gl.count("CreateShader"), 2u);
        EXPECT_EQ(gl.count("DeleteShader"), 2u);
        // Attributes are known only after a link, so by the time one is refused two shaders and a
        // program exist and have to be deleted.
        EXPECT_EQ(gl.count("CreateProgram"), 1u);
        EXPECT_EQ(gl.count("DeleteProgram"), 1u);
    }
}

// Follows six reported uniforms into the variation's list. Samplers take a texture ordinal and
// consecutive units, vectors and matrices take constant ordinals, and the one at location -1 is
// skipped with a message without failing the program.
TEST_F(Programs, UniformsBecomeSamplerUnitsAndConstantOrdinals) {
    gl.active_uniforms = {
        {"test_tint", 1, GL_FLOAT_VEC4, 3},
        {"test_palette[0]", 4, GL_FLOAT_MAT4, 5},
        {"KX3D_TEXTURE_DIFFUSE", 1, GL_SAMPLER_2D, 1},
        {"test_layers[0]", 2, GL_SAMPLER_2D, 7},
        {"test_unused", 1, GL_FLOAT_VEC4, -1},
        {"test_shadow", 1, GL_SAMPLER_2D_SHADOW, 9},
    };
    // The constant table is shared and may already hold entries from elsewhere, so the test
    // measures its growth and not its size.
    const size_t constants_before = kx3d::ic.constants.size();
    testsupport::LogCapture log;
    const auto p = from_memory();
    ASSERT_TRUE(p->is_valid());
    // Building the program has already registered these names, so the calls here find the existing
    // ordinals. The count of 1 therefore does not shrink the palette, as the check on the table
    // size confirms.
    const uint32_t tint = kx3d::get_constant_ordinal(std::string("test_tint"), 1);
    const uint32_t palette = kx3d::get_constant_ordinal(std::string("test_palette[0]"), 1);
    // One vector for the tint and four per matrix of the palette.
    EXPECT_EQ(kx3d::ic.constants.size(), constants_before + 17);
    EXPECT_EQ(palette, tint + 1);
    const uint32_t layers = kx3d::get_texture_ordinal(std::string("test_layers[0]"), 1);
    const uint32_t shadow = kx3d::get_texture_ordinal(std::string("test_shadow"), 1);
    // An array of samplers takes one texture ordinal per element: test_layers has two, so the next
    // sampler comes two further on.
    EXPECT_EQ(shadow, layers + 2);

    struct expected_t {
        uint32_t type;
        int32_t location, count;
        uint32_t ordinal;
    };
    // Samplers are expected before constants, although the device lists the tint first. Within
    // each group the reported order is kept, and five entries remain of the six because
    // test_unused has no location.
    const expected_t expected[] = {
        {GL_SAMPLER_2D, 1, 1, kx3d::m_default_ordinal_diffuse_texture},
        {GL_SAMPLER_2D, 7, 2, layers},
        {GL_SAMPLER_2D_SHADOW, 9, 1, shadow},
        {GL_FLOAT_VEC4, 3, 1, tint},
        {GL_FLOAT_MAT4, 5, 4, palette},
    };
    const auto& uniforms = p->m_variations[0].uniforms;
    // Must be an ASSERT: the loop below indexes expected by the size of uniforms and would run
    // past its end if there were more.
    ASSERT_EQ(uniforms.size(), std::size(expected));
    for (size_t i = 0; i < uniforms.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(uniforms[i].type, expected[i].type);
        EXPECT_EQ(uniforms[i].location, expected[i].location);
        EXPECT_EQ(uniforms[i].count, expected[i].count);
        EXPECT_EQ(uniforms[i].ordinal, expected[i].ordinal);
        EXPECT_EQ(uniforms[i].version, 0u);
    }
    std::vector<testsupport::gl_call_t> units;
    for (const auto& call : gl.calls())
        if (call.name == "Uniform1i") units.push_back(call);
    using testsupport::gl_call;
    // The arguments are location and unit. The elements of an array sit at consecutive locations,
    // so test_layers at 7 with two elements fills units 1 and 2 through locations 7 and 8, and the
    // shadow sampler at 9 gets unit 3.
    EXPECT_EQ(units,
              (std::vector<testsupport::gl_call_t>{gl_call("Uniform1i", 1, 0), gl_call("Uniform1i", 7, 1),
                                                   gl_call("Uniform1i", 8, 2), gl_call("Uniform1i", 9, 3)}));
    EXPECT_EQ(log.count("  - skipping invalid location"), 1);
}

// Lone floats and three-component vectors are refused outright, while samplers are refused by
// their running total. An array of 16 just fits; one more cube sampler makes 17 and fails the
// program.
TEST_F(Programs, UniformsTheDeviceCannotFeedFailTheProgram) {
    struct case_t {
        std::vector<active_t> uniforms;
        bool valid;
        const char* message;
    };
    const case_t cases[] = {
        {{{"test_scale", 1, GL_FLOAT, 0}}, false, "  - invalid uniform!"},
        {{{"test_offset", 1, GL_FLOAT_VEC3, 0}}, false, "  - invalid uniform!"},
        // Sixteen units are there to bind; a seventeenth sampler element is refused.
        {{{"test_many[0]", 16, GL_SAMPLER_2D, 0}}, true, nullptr},
        {{{"test_many[0]", 16, GL_SAMPLER_2D, 0}, {"test_one", 1, GL_SAMPLER_CUBE, 20}},
         false,
         "  - too many sampler units (17 of 16)"},
    };
    for (const case_t& c : cases) {
        gl.active_uniforms = c.uniforms;
        testsupport::LogCapture log;
        const auto p = from_memory();
        EXPECT_EQ(p->is_valid(), c.valid) << c.uniforms.back().name;
        if (c.message) {
            EXPECT_EQ(log.count(c.message), 1) << c.uniforms.back().name;
        }
    }
}

// An entry is a name followed by up to four numbers. Missing numbers become 0, a fifth is dropped,
// and a value of the wrong kind such as "1" reads as 0 without costing the entry. An entry that is
// empty, does not start with a string or is no array is left out, so six entries give three
// constants.
TEST_F(Programs, ConstantEntriesGiveDefaultsAndMalformedOnesAreSkipped) {
    const auto p = load("constants.program", R"(, "CONSTANT": [
        ["test_c", 1, 0.5], [], [3, 1], "test_x", ["test_d", 1, 2, 3, 4, 5], ["test_e", "1", 2]])");
    ASSERT_TRUE(p->is_valid());
    ASSERT_EQ(p->m_constants.size(), 3u);
    const struct {
        const char* name;
        float4 value;
    } expected[] = {{"test_c", {1, 0.5f, 0, 0}}, {"test_d", {1, 2, 3, 4}}, {"test_e", {0, 2, 0, 0}}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p->m_constants[i].ordinal, kx3d::get_constant_ordinal(std::string(expected[i].name), 1));
        const float4& v = p->m_constants[i].value;
        EXPECT_TRUE(v.x == expected[i].value.x && v.y == expected[i].value.y && v.z == expected[i].value.z &&
                    v.w == expected[i].value.w)
            << expected[i].name;
    }
}

// The vertex shader is compiled first, so its failure leaves one shader to delete and a failing
// fragment shader leaves two. No program object is made in either case.
TEST_F(Programs, AFailedCompileLogsAndDeletesEveryShaderOfTheProgram) {
    struct case_t {
        GLenum failing;
        const char* log_text;
        const char* message;
    };
    const case_t cases[] = {
        {GL_FRAGMENT_SHADER, "0:3(1): error: oops", "Fragment shader failed:\n0:3(1): error: oops\n"},
        {GL_VERTEX_SHADER, "0:1(2): error: no", "Vertex shader failed:\n0:1(2): error: no\n"},
        {GL_VERTEX_SHADER, "", "Logless shader compile error?!?!"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.message);
        // Assigning the whole map drops the entry of the previous case, so only the type named
        // here fails.
        gl.compile_status = {{c.failing, GL_FALSE}};
        gl.shader_info_log = c.log_text;
        gl.reset();
        testsupport::LogCapture log;
        // Two variations are asked for, but the first one already fails the load, and no shaders
        // of the second appear in the counts.
        const auto p = from_memory(2);
        EXPECT_FALSE(p->is_valid());
        EXPECT_EQ(log.count(c.message), 1);
        EXPECT_EQ(gl.count("CreateProgram"), 0u);
        // The failed shader too: nothing is left behind.
        const size_t made = gl.count("CreateShader");
        EXPECT_EQ(made, c.failing == GL_VERTEX_SHADER ? 1u : 2u);
        EXPECT_EQ(gl.count("DeleteShader"), made);
        ASSERT_FALSE(gl.shader_types.empty());
        const GLuint failed = gl.shader_types.rbegin()->first; // the last shader made
        EXPECT_EQ(gl.shader_types.rbegin()->second, c.failing);
        EXPECT_EQ(deleted("DeleteShader", failed), 1u);
        EXPECT_GE(gl.count("GetError"), 1u);
    }
}

// At link time both shaders and the program object exist, so a failure has three objects to
// delete. The log carries a general message and the linker's own text as separate entries.
TEST_F(Programs, AFailedLinkLogsAndDeletesTheVariation) {
    gl.link_status = GL_FALSE;
    gl.program_info_log = "error: vertex out not read";
    testsupport::LogCapture log;
    const auto p = from_memory();
    EXPECT_FALSE(p->is_valid());
    EXPECT_EQ(log.count("shader program did not link"), 1);
    EXPECT_EQ(log.count("shader program link: error: vertex out not read"), 1);
    EXPECT_EQ(gl.count("DeleteProgram"), 1u);
    EXPECT_EQ(gl.count("DeleteShader"), 2u);
}

TEST_F(Programs, AMissingSourceFailsQuietlyAndItsLaterArrivalBuildsTheProgram) {
    folder.write("render/late.fsh", fragment_text);
    folder.write("render/late.program", R"({"VERTEXSHADER": ["late.vsh"], "FRAGMENTSHADER": ["late.fsh"]})");
    testsupport::LogCapture log;
    const auto p = kxres::get_resource<kx3d::shader_program_t>(std::string("render/late.program"), 3);
    EXPECT_FALSE(p->is_valid());
    const int compiling = line_of(log, "Compiling vertex shader");
    ASSERT_GE(compiling, 0);
    // Quiet means that the notice about compiling is the last line captured: its index plus one
    // equals the number of lines, so no error follows it.
    EXPECT_EQ(int(log.lines().size()), compiling + 1);
    EXPECT_EQ(gl.count("CreateShader"), 0u);
    // The lists are kept, so the text that turns up reloads the program.
    ASSERT_EQ(p->m_vertex_texts.size(), 1u);
    // The vertex file is created by this change; the program was waiting on a text that did not
    // exist. The reload happens within the call, so validity can be checked straight away.
    folder.change("render/late.vsh", vertex_text);
    EXPECT_TRUE(p->is_valid());
}

TEST_F(Programs, ProgramsFromMemoryCarryTheirOwnTexts) {
    const auto p = from_memory(2);
    ASSERT_TRUE(p->is_valid());
    ASSERT_EQ(p->m_vertex_texts.size(), 1u);
    // A text made from memory has no name, and its c_str() is a null pointer, not an empty string.
    EXPECT_FALSE(p->m_vertex_texts[0]->get_name().c_str());
    EXPECT_EQ(std::string(p->m_vertex_texts[0]->m_text.data()), vertex_text);
    // The text is stored with its terminating zero as the last element. That is what makes it
    // sound to build a string from data() alone.
    EXPECT_EQ(p->m_vertex_texts[0]->m_text.back(), 0);
    ASSERT_TRUE(p->variation(1));
    const std::string& source = gl.shader_sources[p->variation(1)->fragment_shader];
    EXPECT_NE(source.find("#define KX3D_PROGRAM_ 1\r\n"), std::string::npos);
    EXPECT_EQ(source.substr(source.size() - fragment_text.size()), fragment_text);
}

// Loading compiles variation 0 and leaves the other three for commit to build when they are first
// requested. Both outcomes are remembered, so neither a good nor a broken variation is compiled
// twice.
TEST_F(Programs, VariationsPastTheFirstAreBuiltByTheirFirstDraw) {
    resptr<kx3d::stateblock_t> state;
    state.create();
    const auto p = from_memory(4);
    ASSERT_TRUE(p->is_valid());
    ASSERT_EQ(p->m_variations.size(), 4u);
    EXPECT_EQ(gl.count("CreateShader"), 2u);
    EXPECT_EQ(gl.count("CreateProgram"), 1u);
    // Requests program, state and variation afresh before committing, so a draw does not depend on
    // what an earlier one left behind.
    const auto commit = [&](uint32_t variation) {
        kx3d::set_shader_program(p);
        kx3d::set_stateblock(state);
        kx3d::set_shader_variation(variation);
        return kx3d::commit();
    };

    // The first draw of variation 2 builds it and binds its program; the next one finds it built.
    gl.reset();
    ASSERT_TRUE(commit(2));
    EXPECT_EQ(gl.count("CreateShader"), 2u);
    // Compares addresses: the device points into the program's own m_variations and holds no copy.
    // This is why a program that goes away has to tell the device.
    EXPECT_EQ(kx3d::ic.current_variation, &p->m_variations[2]);
    const auto last_use = [&] {
        testsupport::gl_call_t use;
        for (const testsupport::gl_call_t& c : gl.calls())
            if (c.name == "UseProgram") use = c;
        return use;
    };
    EXPECT_EQ(last_use(), testsupport::gl_call("UseProgram", p->m_variations[2].program));
    // Going to variation 0 and back to 2 makes the device switch programs, yet the shader count
    // stays at the two made by the first draw of 2.
    ASSERT_TRUE(commit(0));
    ASSERT_TRUE(commit(2));
    EXPECT_EQ(gl.count("CreateShader"), 2u);

    // A variation that does not build is logged once and refused; the others still draw.
    gl.compile_status = {{GL_FRAGMENT_SHADER, GL_FALSE}};
    gl.shader_info_log = "0:1(1): error: three";
    gl.reset();
    testsupport::LogCapture log;
    // The first attempt makes two shaders and deletes them again. The second is refused without
    // another compile, which is why one message and two shaders are expected after both.
    EXPECT_FALSE(commit(3));
    EXPECT_FALSE(commit(3));
    EXPECT_EQ(log.count("Fragment shader failed"), 1);
    EXPECT_EQ(gl.count("CreateShader"), 2u);
    EXPECT_EQ(gl.count("DeleteShader"), 2u);
    EXPECT_FALSE(p->variation(3));
    EXPECT_TRUE(commit(2));
    EXPECT_TRUE(p->is_valid());
    // Past the count there is no variation (the device masks its request first).
    EXPECT_FALSE(p->variation(4));
    gl.compile_status.clear();
    kx3d::invalidate();
}

// With the flag set, even variation 0 waits for its first draw. An error in the texts then no
// longer shows at load but as a commit that returns false.
TEST_F(Programs, BuiltOnFirstDrawNoVariationIsCompiledBeforeItIsDrawn) {
    struct case_t {
        const char* name;
        GLint fragment_status;
        bool draws;
    };
    const case_t cases[] = {{"good texts", GL_TRUE, true}, {"a broken fragment text", GL_FALSE, false}};
    resptr<kx3d::stateblock_t> state;
    state.create();
    // The flag has to be set before the program is initialised, since that is where variation 0
    // would otherwise be compiled.
    kx3d::shader_program_t::m_build_on_first_draw = true;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        gl.compile_status = {{GL_FRAGMENT_SHADER, c.fragment_status}};
        gl.shader_info_log = "0:1(1): error: zero";
        gl.reset();
        testsupport::LogCapture log;
        const auto p = from_memory(2);
        // Loaded, nothing compiled: the program counts as valid until a draw finds its variation broken.
        EXPECT_TRUE(p->is_valid());
        EXPECT_EQ(gl.count("CreateShader"), 0u);
        EXPECT_EQ(gl.count("CreateProgram"), 0u);
        // Draws twice to show that the second attempt uses the outcome of the first, whether it
        // was good or bad.
        for (int draw = 0; draw < 2; ++draw) {
            kx3d::set_shader_program(p);
            kx3d::set_stateblock(state);
            kx3d::set_shader_variation(0);
            EXPECT_EQ(kx3d::commit(), c.draws);
        }
        // Built once by the first draw; a failure is logged once and refused, its shaders deleted.
        EXPECT_EQ(gl.count("CreateShader"), 2u);
        // The fragment shader fails before there is anything to link, so the broken case never
        // gets as far as a program object.
        EXPECT_EQ(gl.count("CreateProgram"), c.draws ? 1u : 0u);
        EXPECT_EQ(log.count("Fragment shader failed"), c.draws ? 0 : 1);
        EXPECT_EQ(gl.count("DeleteShader"), c.draws ? 0u : 2u);
        // Comes after the counts on purpose: asking for variation 1 builds it here and would add
        // its own shaders and messages to them.
        EXPECT_EQ(p->variation(1) != nullptr, c.draws);
        kx3d::invalidate();
    }
    kx3d::shader_program_t::m_build_on_first_draw = false;
    gl.compile_status.clear();
}

// The device must never keep a variation that is gone, nor take another one made at its address for it.
TEST_F(Programs, DestroyingTheCurrentVariationInvalidatesTheDevicesShader) {
    resptr<kx3d::stateblock_t> state;
    state.create();
    // Leaves the first variation of p current on the device. ASSERT needs a function returning
    // void, and in here it ends just the lambda, not the test around it.
    auto commit = [&](kx3d::shader_program_t* p) {
        kx3d::set_shader_program(p);
        kx3d::set_stateblock(state);
        ASSERT_TRUE(kx3d::commit());
        ASSERT_EQ(kx3d::ic.current_variation, &p->m_variations[0]);
    };

    // Rebuilt in place.
    auto p = from_memory();
    commit(p);
    // Initialising again destroys the old variations. The device lets go of both its current
    // variation and the requested program, and nothing is current until the next commit.
    ASSERT_TRUE(p->initialise(vertex_text.c_str(), fragment_text.c_str(), 1));
    EXPECT_EQ(kx3d::ic.current_variation, nullptr);
    EXPECT_FALSE(kx3d::ici.shader_program);

    // A rebuild that fails early.
    commit(p);
    // A count of 3 is refused before any compiling, but the old variations are gone by then. The
    // device must be told on this path too.
    EXPECT_FALSE(p->initialise(vertex_text.c_str(), fragment_text.c_str(), 3));
    EXPECT_EQ(kx3d::ic.current_variation, nullptr);

    // Released while current (the request went elsewhere first).
    auto other = from_memory();
    p = from_memory();
    commit(p);
    // This changes the request without a commit, so the device still has p's variation as current
    // while it no longer asks for p. Releasing p now has to clear the current variation by itself.
    kx3d::set_shader_program(other);
    p = nullptr;
    EXPECT_EQ(kx3d::ic.current_variation, nullptr);

    // Another program's variations leave the device alone.
    p = from_memory();
    commit(p);
    // The counterpart: other was neither requested nor current after the commit of p, so its
    // destruction must not disturb what the device is using.
    other = nullptr;
    EXPECT_EQ(kx3d::ic.current_variation, &p->m_variations[0]);
    kx3d::invalidate();
}

// Two programs share chain.vsh and differ in their fragment text, and each has its own material.
// Editing one fragment text must touch one chain, and editing the shared vertex text must touch
// both.
TEST_F(Programs, EditingASourceTextReloadsItsProgramAndThenItsMaterials) {
    folder.write("render/chain.vsh", vertex_text);
    folder.write("render/chain.fsh", fragment_text);
    folder.write("render/other.fsh", fragment_text);
    folder.write("render/chain.program",
                 R"({"VERTEXSHADER": ["chain.vsh"], "FRAGMENTSHADER": ["chain.fsh"]})");
    folder.write("render/other.program",
                 R"({"VERTEXSHADER": ["chain.vsh"], "FRAGMENTSHADER": ["other.fsh"]})");
    folder.write("render/chain.state", "{}");
    folder.write("render/chain.material",
                 R"({"OPAQUE": {"PROGRAM": "chain.program", "STATE": "chain.state"}})");
    folder.write("render/other.material",
                 R"({"OPAQUE": {"PROGRAM": "other.program", "STATE": "chain.state"}})");
    const auto material = kxres::get_resource<kx3d::material_t>(std::string("render/chain.material"), 3);
    const auto other = kxres::get_resource<kx3d::material_t>(std::string("render/other.material"), 3);
    // Keeps a reference of its own, so the later comparison can show that the reload rebuilt this
    // very object and the material did not get a new one.
    const resptr<kx3d::shader_program_t> program = material->m_passes[0].program;
    ASSERT_TRUE(program && program->is_valid());
    ASSERT_EQ(material->m_pass_mask, 1u);

    testsupport::LogCapture log;
    folder.change("render/chain.fsh", "void main() { /* edited */ }\n");
    const int program_line = line_of(log, "Loading program: render/chain.program");
    const int material_line = line_of(log, "Loading material render/chain.material");
    ASSERT_GE(program_line, 0);
    // The material looks at its program when it loads, so the program has to be rebuilt first. The
    // check also fails when the material was not reloaded at all, because line_of then gives -1.
    EXPECT_GT(material_line, program_line);
    // Only what uses the text was reloaded.
    EXPECT_EQ(log.count("Loading program"), 1);
    EXPECT_EQ(log.count("Loading material"), 1);
    EXPECT_EQ(material->m_passes[0].program, program);
    EXPECT_EQ(material->m_pass_mask, 1u);
    ASSERT_TRUE(program->is_valid());
    const std::string& source = gl.shader_sources[program->m_variations[0].fragment_shader];
    EXPECT_NE(source.find("/* edited */"), std::string::npos);
    EXPECT_EQ(other->m_pass_mask, 1u);

    // A shared text reloads every program that lists it.
    log.clear();
    // The log was cleared just before, so the two programs and two materials counted here come
    // from this change alone.
    folder.change("render/chain.vsh", vertex_text + "// edited\n");
    EXPECT_EQ(log.count("Loading program"), 2);
    EXPECT_EQ(log.count("Loading material"), 2);
}

// The material is first loaded with a good program, which sets its zpass bit. Breaking the program
// file then has to reach the material, because the bit must go when the program can no longer
// draw.
TEST_F(Programs, AProgramFileThatIsNotJsonLeavesAnInvalidProgramAndStillReloadsItsMaterials) {
    folder.write("render/p.vsh", vertex_text);
    folder.write("render/p.fsh", fragment_text);
    folder.write("render/bad.program", R"({"VERTEXSHADER": ["p.vsh"], "FRAGMENTSHADER": ["p.fsh"]})");
    folder.write("render/bad.state", "{}");
    folder.write("render/bad.material", R"({"ZPASS": {"PROGRAM": "bad.program", "STATE": "bad.state"}})");
    const auto material = kxres::get_resource<kx3d::material_t>(std::string("render/bad.material"), 3);
    ASSERT_EQ(material->m_pass_mask, 1u << kx3d::m_default_ordinal_zpass_pass);
    testsupport::LogCapture log;
    folder.change("render/bad.program", R"({"VERTEXSHADER": ["p.vsh"], )");
    // The pass still holds its program object, which is now invalid. Whoever draws goes by the
    // mask, where the bit has been removed, and not by whether the pointer is set.
    EXPECT_FALSE(material->m_passes[kx3d::m_default_ordinal_zpass_pass].program->is_valid());
    EXPECT_EQ(material->m_pass_mask, 0u);
    EXPECT_EQ(log.count("Loading material render/bad.material"), 1);
}

// ---- constant arrays -----------------------------------------------------------------------------------

// Two entries: "test_k1" (1, 2, 3, 4) and "test_k2" (0.5, 0, 0, -1).
const unsigned char constant_array_bytes[] = {
    0x02, 0x00, 0x00, 0x00,                                        // count
    0x07, 0x00, 0x00, 0x00, 't',  'e',  's',  't',  '_', 'k', '1', // name
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,                // 1, 2
    0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x80, 0x40,                // 3, 4
    0x07, 0x00, 0x00, 0x00, 't',  'e',  's',  't',  '_', 'k', '2', // name
    0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00,                // 0.5, 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xBF,                // 0, -1
};

// SDL_RWFromConstMem reads from the caller's bytes without copying them, so they must live until
// the stream is closed, which happens here before returning. load_from leaves the closing to its
// caller.
resptr<kx3d::constant_array_t> read_array(const unsigned char* bytes, size_t size) {
    resptr<kx3d::constant_array_t> a;
    a.create();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    a->load_from(rw, nullptr);
    SDL_RWclose(rw);
    return a;
}

// Reads the bytes, checks ordinals and values, then writes the array out again. Comparing every
// byte also pins the order of the entries and the lengths in front of the names.
TEST_F(Programs, ConstantArraysReadAndWriteTheirFileForm) {
    const auto a = read_array(constant_array_bytes, sizeof constant_array_bytes);
    ASSERT_EQ(a->m_constants.size(), 2u);
    EXPECT_EQ(a->m_constants[0].ordinal, kx3d::get_constant_ordinal(std::string("test_k1"), 1));
    EXPECT_EQ(a->m_constants[1].ordinal, kx3d::get_constant_ordinal(std::string("test_k2"), 1));
    EXPECT_EQ(a->m_constants[1].value.x, 0.5f);
    EXPECT_EQ(a->m_constants[1].value.w, -1.0f);

    std::vector<unsigned char> written;
    SDL_RWops* rw = AssetHelper::RWFromVector(&written, 64, 0, false);
    a->save_to(rw);
    SDL_RWclose(rw);
    EXPECT_EQ(written,
              std::vector<unsigned char>(std::begin(constant_array_bytes), std::end(constant_array_bytes)));
}

TEST_F(Programs, ConstantArraysThatDoNotFitTheirFileAreEmpty) {
    std::vector<unsigned char> lying(std::begin(constant_array_bytes), std::end(constant_array_bytes));
    // Turns the little-endian count into 0x7FFFFFFF, a positive number far beyond the two entries
    // that follow. The reader must not reserve room or loop on the strength of it.
    lying[0] = 0xFF, lying[1] = 0xFF, lying[2] = 0xFF, lying[3] = 0x7F;
    // Three bytes less cut the last float short. The first entry is still complete, but the array
    // is expected to be empty and not half filled.
    std::vector<unsigned char> truncated(std::begin(constant_array_bytes),
                                         std::end(constant_array_bytes) - 3);
    testsupport::LogCapture log;
    EXPECT_TRUE(read_array(lying.data(), lying.size())->m_constants.empty());
    EXPECT_TRUE(read_array(truncated.data(), truncated.size())->m_constants.empty());
    EXPECT_EQ(log.count("constant_array_t:"), 2);
}

// set() writes the array's values to the device and, when given a buffer, first stores the old
// ones there in the order of m_constants. unset() puts them back from the same buffer.
TEST_F(Programs, ConstantArraysSetAndRestoreTheirConstants) {
    const auto a = read_array(constant_array_bytes, sizeof constant_array_bytes);
    const uint32_t k1 = a->m_constants[0].ordinal, k2 = a->m_constants[1].ordinal;
    kx3d::set_constant(k1, float4(9, 9, 9, 9));
    kx3d::set_constant(k2, float4(7, 0, 0, 0));
    // Needs room for one value per entry of the array, here two. The buffer carries no size of its
    // own, so the caller has to match it to m_constants.
    float4 saved[2];
    a->set(saved);
    EXPECT_EQ(kx3d::get_constant(k1)->y, 2.0f);
    EXPECT_EQ(kx3d::get_constant(k2)->x, 0.5f);
    EXPECT_EQ(saved[0].x, 9.0f);
    EXPECT_EQ(saved[1].x, 7.0f);
    a->unset(saved);
    EXPECT_EQ(kx3d::get_constant(k1)->w, 9.0f);
    EXPECT_EQ(kx3d::get_constant(k2)->x, 7.0f);
    // With a null buffer the values are set and the old ones are not kept, so there is nothing to
    // hand to unset() afterwards.
    a->set(nullptr);
    EXPECT_EQ(kx3d::get_constant(k1)->x, 1.0f);
}

} // namespace
