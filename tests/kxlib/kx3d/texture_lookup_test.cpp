// CPU-side sampling of textures' CPU copies, the generated textures and the cube, and texture lookup by name
// through the registry and the asset layer (files held in memory).
#include "kxlib/kx3d/texture_lookup.h"

#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "kxlib/kxres/kxres.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_writer.h"
#include "tests/support/pvr_writer.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testsupport::gl_call;
using testsupport::gl_call_t;

namespace {

// Checks reads from a texture's CPU copy, the textures and cube generated in code, and the search
// for a texture by name, all against a recording GL instead of a driver. Sampling tests build
// small textures with make and compare with values worked out by hand, while the plasma is
// compared with a second implementation in reference_noise and reference_noise_value. The
// generator tests depend on the library's shared random seed, so they set it to 1 before drawing
// and again afterwards. Lookup tests have a fixture of their own, which starts the asset layer and
// the registry and serves files from memory.
class TextureSampling : public testing::Test {
  protected:
    // A w x h texture of the format whose level 0 is the given bytes (and level 1 zeros when asked).
    resptr<kx3d::texture_t> make(uint32_t w, uint32_t h, kx3d::surface_format_e format, const void* level0,
                                 bool second_level = false) {
        resptr<kx3d::texture_t> t;
        t.create();
        std::vector<const void*> levels{level0};
        if (second_level) levels.push_back(nullptr);
        // The true after the levels keeps the CPU copy that sampling reads; without it the samples
        // would be zero. EXPECT is used because a fatal ASSERT cannot stand in a function that
        // returns a value.
        EXPECT_TRUE(t->create_from_memory(w, h, format, levels, true, false, GL_REPEAT, GL_REPEAT, GL_NEAREST,
                                          GL_NEAREST, false));
        return t;
    }

    testsupport::recorded_device_t device;
};

// The library's generator from seed 1, written out here: seed x 16807 mod 2^31 - 1.
std::vector<uint8_t> reference_noise(size_t n) {
    std::vector<uint8_t> out(n);
    uint64_t seed = 1;
    for (uint8_t& b : out) {
        // The seed stays below 2^31, so the product stays below 2^46 and fits 64 bits; in 32 bits
        // it would overflow before the modulo.
        seed = seed * 16807u % 0x7FFFFFFFu;
        // Only the low byte is kept: the first seed is 16807 = 0x41A7, which gives 0xA7.
        b = uint8_t(seed);
    }
    return out;
}

// The plasma's noise value at uv: smoothstep-weighted bilinear mix of the four surrounding texels, wrapped.
float reference_noise_value(const std::vector<uint8_t>& n, uint32_t size, float u, float v) {
    // Subtracting the floor also brings negatives into range, -0.1 becoming 0.9, so coordinates
    // left of the first texel centre continue from the far edge.
    const auto wrap = [](float x) { return x - std::floor(x); };
    const float px = wrap(u - 0.5f / size) * size, py = wrap(v - 0.5f / size) * size;
    // The modulo matters when rounding makes wrap return exactly 1: px is then size, and the index
    // must go back to 0 instead of past the row.
    const uint32_t x0 = uint32_t(std::floor(px)) % size, y0 = uint32_t(std::floor(py)) % size;
    const uint32_t x1 = (x0 + 1) % size, y1 = (y0 + 1) % size;
    const float fx = px - std::floor(px), fy = py - std::floor(py);
    // Smoothstep, 3f² - 2f³: 0.5 stays 0.5 and 0.25 becomes 0.15625, which flattens the slope at
    // the texels.
    const float wx = fx * fx * (3 - 2 * fx), wy = fy * fy * (3 - 2 * fy);
    const auto at = [&](uint32_t x, uint32_t y) { return float(n[y * size + x]); };
    const float top = at(x0, y0) * (1 - wx) + at(x1, y0) * wx, bottom = at(x0, y1) * (1 - wx) + at(x1, y1) * wx;
    return (top * (1 - wy) + bottom * wy) / 255.0f;
}

} // namespace

// ---- sampling -------------------------------------------------------------------------------------------

TEST_F(TextureSampling, ParamsWrapTheCornerAndWeighByFilter) {
    // The position on a 4 x 4 level is uv x 4 - 0.5. For u = 0.6 that is 1.9, so x = 1 with
    // fraction 0.9; for v = 0.1 it is -0.1, which wraps to y = 3 with fraction 0.9. A fraction of
    // 0.25 weighs 0.15625 with the smooth filter and 0.103515625 with the quintic one, 6t⁵ - 15t⁴
    // + 10t³. Without filtering the fraction is still reported, but the weights are 0.
    const struct {
        float u, v;
        kx3d::filter_t filter;
        int x, y;
        float fx, fy, wx, wy;
    } cases[] = {
        {0, 0, kx3d::filter_linear, 3, 3, 0.5f, 0.5f, 0.5f, 0.5f},
        {0.5f, 0.5f, kx3d::filter_linear, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f},
        {0.25f, 0.1875f, kx3d::filter_smooth, 0, 0, 0.5f, 0.25f, 0.5f, 0.15625f},
        {0.25f, 0.1875f, kx3d::filter_quintic, 0, 0, 0.5f, 0.25f, 0.5f, 0.103515625f},
        {0.6f, 0.1f, kx3d::filter_none, 1, 3, 0.9f, 0.9f, 0, 0},
        {0.6f, 0.1f, kx3d::filter_nearest, 1, 3, 0.9f, 0.9f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << "," << c.v << " filter " << c.filter);
        const kx3d::texture_sampling_params_t p(4, 4, 1, float2(c.u, c.v), 0, c.filter, kx3d::filter_none);
        EXPECT_EQ(p.level, 0u);
        EXPECT_EQ(p.level_width, 4u);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_NEAR(p.fraction.x, c.fx, 1e-5);
        EXPECT_NEAR(p.fraction.y, c.fy, 1e-5);
        EXPECT_NEAR(p.weights.x, c.wx, 1e-6);
        EXPECT_NEAR(p.weights.y, c.wy, 1e-6);
    }
    // Levels: the floor of the lod, clamped to the copy's levels, sizes halved at least to 1.
    EXPECT_EQ(kx3d::texture_sampling_params_t(8, 2, 3, float2(), 1.7f, kx3d::filter_none, kx3d::filter_none).level, 1u);
    // A lod of 9 is clamped to level 2, the last of three. There the width is 8 / 4 = 2, while the
    // height, 2 / 4, would be 0 and is held at 1.
    const kx3d::texture_sampling_params_t last(8, 2, 3, float2(), 9, kx3d::filter_none, kx3d::filter_none);
    EXPECT_EQ(last.level, 2u);
    EXPECT_EQ(last.level_width, 2u);
    EXPECT_EQ(last.level_height, 1u);
    EXPECT_EQ(kx3d::texture_sampling_params_t(8, 2, 3, float2(), -3, kx3d::filter_none, kx3d::filter_none).level, 0u);
}

TEST_F(TextureSampling, SampleAtTheOriginMixesTheFourWrappedCorners) {
    uint8_t texels[16] = {};
    texels[0] = 100;      // (0, 0)
    texels[3] = 40;       // (3, 0)
    texels[12] = 20;      // (0, 3)
    texels[15] = 200;     // (3, 3)
    resptr<kx3d::texture_t> t = make(4, 4, kx3d::surface_r8, texels);
    // Starts at values that no weight can have, so the check proves that sample wrote them.
    float2 weights(-1, -1);
    const float4 v = t->sample(float2(0, 0), 0, kx3d::filter_linear, kx3d::filter_none, &weights);
    EXPECT_EQ(weights, float2(0.5f, 0.5f));
    // At uv 0 the position is -0.5 on both axes, so the four corners count a quarter each: 360 / 4
    // = 90, then divided by 255 as the format is normalised.
    const float expected = (100 + 40 + 20 + 200) / 4.0f / 255.0f;
    EXPECT_NEAR(v.x, expected, 1e-6);
    // A single channel is repeated into the other components, so w carries the value too instead
    // of 1.
    EXPECT_NEAR(v.w, expected, 1e-6);

    // Filter 0: the texel at floor(uv x size - 0.5), wrapped.
    texels[13] = 77; // (1, 3)
    // The texture has to be made again, because it samples its own copy and not this array. The
    // point below lies at (1.9, -0.1), so the texel is (1, 3), index 3 x 4 + 1 = 13.
    t = make(4, 4, kx3d::surface_r8, texels);
    EXPECT_NEAR(t->sample(float2(0.6f, 0.1f), 0, kx3d::filter_none, kx3d::filter_none, nullptr).y, 77 / 255.0f, 1e-6);
}

TEST_F(TextureSampling, SampleReadsEachCopyFormatAndNothingElse) {
    // In little-endian memory the bytes are 20 40 80 FF, that is red, green, blue and alpha.
    const uint32_t rgba[4] = {0xFF804020u, 0, 0, 0};
    resptr<kx3d::texture_t> t = make(2, 2, kx3d::surface_rgba8, rgba);
    // On a 2 x 2 texture uv 0.25 falls exactly on texel 0, as 0.25 x 2 - 0.5 = 0. The fraction is
    // 0, so even the linear filter returns that texel unmixed.
    float4 v = t->sample(float2(0.25f, 0.25f), 0, kx3d::filter_linear, kx3d::filter_none, nullptr);
    EXPECT_NEAR(v.x, 0x20 / 255.0f, 1e-6);
    EXPECT_NEAR(v.y, 0x40 / 255.0f, 1e-6);
    EXPECT_NEAR(v.z, 0x80 / 255.0f, 1e-6);
    EXPECT_NEAR(v.w, 1.0f, 1e-6);

    const float single[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    t = make(2, 2, kx3d::surface_r32f, single);
    // uv 0.75 falls exactly on texel (1, 1), index 3. Float formats are returned as stored,
    // without the division by 255.
    v = t->sample(float2(0.75f, 0.75f), 0, kx3d::filter_linear, kx3d::filter_none, nullptr);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.z, 1.0f);

    const float4 quads[4] = {float4(1, 2, 3, 4), float4(), float4(), float4()};
    t = make(2, 2, kx3d::surface_rgba32f, quads);
    v = t->sample(float2(0.25f, 0.25f), 0, kx3d::filter_none, kx3d::filter_none, nullptr);
    EXPECT_EQ(v.z, 3.0f);

    // Other formats, and textures without a copy, give zero and leave the weights alone.
    const uint16_t shorts[4] = {1, 2, 3, 4};
    t = make(2, 2, kx3d::surface_rg8, shorts);
    v = t->sample(float2(0.25f, 0.25f), 0, kx3d::filter_none, kx3d::filter_none, nullptr);
    EXPECT_EQ(v.x + v.y + v.z + v.w, 0.0f);
    kx3d::texture_t plain;
    // Marker values: the early return for a texture without a copy must leave the caller's weights
    // untouched.
    float2 weights(7, 7);
    v = plain.sample(float2(), 0, kx3d::filter_linear, kx3d::filter_none, &weights);
    EXPECT_EQ(v.x + v.y + v.z + v.w, 0.0f);
    EXPECT_EQ(weights, float2(7, 7));
}

TEST_F(TextureSampling, OptimisedSamplesMixThePackedQuadWithItsGradient) {
    // Every texel holds the quad (c0, c1, c2, c3) = (10, 20, 40, 30): at a half fraction the value is
    // the mean, 25; k = 10 - 20 - 30 + 40 = 0; the gradient (20 - 10, 30 - 10) x 0.25 x 6 = (15, 30).
    const uint8_t quad[4] = {10, 20, 40, 30};
    std::vector<uint8_t> texels;
    // With the same quad in each texel the result depends on the mixing alone and not on which
    // texel is picked.
    for (int i = 0; i < 4; ++i)
        texels.insert(texels.end(), quad, quad + 4);
    const float2 uv(0.5f, 0.5f);
    // The integer format gives raw values, while the normalised one divides both the value and the
    // gradient by 255.
    const struct {
        kx3d::surface_format_e format;
        float value;
        float2 gradient;
    } cases[] = {
        {kx3d::surface_rgba8ui, 25, float2(15, 30)},
        {kx3d::surface_rgba8, 25 / 255.0f, float2(15 / 255.0f, 30 / 255.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        resptr<kx3d::texture_t> t = make(2, 2, c.format, texels.data());
        float2 gradient;
        EXPECT_NEAR(t->sample_optim(uv, 0, kx3d::filter_linear, kx3d::filter_none, &gradient), c.value, 1e-5);
        EXPECT_NEAR(gradient.x, c.gradient.x, 1e-5);
        EXPECT_NEAR(gradient.y, c.gradient.y, 1e-5);
        // The quad comes back as it lies in memory, first byte lowest: 0x0A = 10, 0x14 = 20, 0x28
        // = 40, 0x1E = 30. It is the same for both formats, since nothing is scaled here.
        EXPECT_EQ(t->gather_optim(uv, 0, kx3d::filter_linear, kx3d::filter_none, nullptr), 0x1E28140Au);
        float2 weights;
        t->gather_optim(uv, 0, kx3d::filter_smooth, kx3d::filter_none, &weights);
        EXPECT_EQ(weights, float2(0.5f, 0.5f));
    }
    // Signed bytes: -10 and -20 mix to -15.
    const int8_t negative[16] = {-10, -20, -20, -10, -10, -20, -20, -10, -10, -20, -20, -10, -10, -20, -20, -10};
    resptr<kx3d::texture_t> s = make(2, 2, kx3d::surface_rgba8i, negative);
    EXPECT_NEAR(s->sample_optim(uv, 0, kx3d::filter_linear, kx3d::filter_none, nullptr), -15, 1e-5);
    // The signed format can be sampled but not gathered: gather_optim gives 0 for it.
    EXPECT_EQ(s->gather_optim(uv, 0, kx3d::filter_linear, kx3d::filter_none, nullptr), 0u);
    // A single-channel texture is not a packed quad.
    resptr<kx3d::texture_t> r8 = make(2, 2, kx3d::surface_r8, texels.data());
    EXPECT_EQ(r8->sample_optim(uv, 0, kx3d::filter_linear, kx3d::filter_none, nullptr), 0.0f);
}

// ---- generated textures ---------------------------------------------------------------------------------

TEST_F(TextureSampling, NoiseComesFromTheLibraryGeneratorInRowOrder) {
    kx_set_rand_seed(1);
    // Drops the calls recorded so far, so the counts below cover the creation of the noise only.
    device.gl.reset();
    resptr<kx3d::texture_t> t = kx3d::create_noise(1, true, true);
    ASSERT_TRUE(t && t->is_valid());
    EXPECT_EQ(t->get_ref_count(), 1); // not registered
    ASSERT_EQ(t->m_cpu_copy.size(), 1u);
    // A size of 1 means 2 x 2 texels. The bytes are the low bytes of the first four seeds after 1,
    // row by row, so an extra draw or a different fill order would change them.
    EXPECT_EQ(t->m_cpu_copy[0], (std::vector<unsigned char>{0xA7, 0xF1, 0xD9, 0x2A}));
    EXPECT_EQ(t->m_surface_format, uint32_t(kx3d::surface_r8));
    // The loop would also pass if no minification filter were ever set; the flag makes sure that
    // one was seen.
    bool saw_min = false;
    for (const gl_call_t& c : device.gl.calls()) {
        if (c.name != "TexParameteri") continue;
        if (c.args[1] == GL_TEXTURE_MIN_FILTER) {
            saw_min = true;
            EXPECT_EQ(c.args[2], GL_NEAREST_MIPMAP_LINEAR);
        }
        if (c.args[1] == GL_TEXTURE_WRAP_S) {
            EXPECT_EQ(c.args[2], GL_REPEAT);
        }
    }
    EXPECT_TRUE(saw_min);
    EXPECT_EQ(device.gl.count("GenerateMipmap"), 1u);
    // The draws above moved the shared generator on; setting the seed again keeps later tests from
    // depending on whether this one ran.
    kx_set_rand_seed(1);
}

TEST_F(TextureSampling, PackedNoiseHoldsEachTexelsBilinearQuad) {
    kx_set_rand_seed(1);
    resptr<kx3d::texture_t> plain;
    // The last argument receives the unpacked noise, so both textures can be compared from a
    // single run of the generator.
    resptr<kx3d::texture_t> t = kx3d::create_noise_optim(1, true, false, &plain);
    ASSERT_TRUE(t && plain);
    // Noise a b / c d = A7 F1 / D9 2A; texel (x, y) holds n(x, y), n(x+1, y), n(x+1, y+1), n(x, y+1).
    EXPECT_EQ(t->m_cpu_copy[0], (std::vector<unsigned char>{0xA7, 0xF1, 0x2A, 0xD9, 0xF1, 0xA7, 0xD9, 0x2A, 0xD9,
                                                            0x2A, 0xF1, 0xA7, 0x2A, 0xD9, 0xA7, 0xF1}));
    EXPECT_EQ(t->m_surface_format, uint32_t(kx3d::surface_rgba8));
    EXPECT_EQ(plain->m_cpu_copy[0], (std::vector<unsigned char>{0xA7, 0xF1, 0xD9, 0x2A}));
    EXPECT_EQ(plain->m_surface_format, uint32_t(kx3d::surface_r8));
    kx_set_rand_seed(1);
}

TEST_F(TextureSampling, PlasmaSumsOctavesOfSmoothedNoise) {
    kx_set_rand_seed(1);
    device.gl.reset();
    // The sizes are exponents: 7 gives a plasma of 128 texels a side, 5 a noise of 32.
    resptr<kx3d::texture_t> t = kx3d::create_plasma(7, 5, true, true);
    ASSERT_TRUE(t && t->is_valid());
    EXPECT_EQ(t->m_width, 128);
    EXPECT_EQ(t->m_surface_format, uint32_t(kx3d::surface_r8));
    // The 32 x 32 noise is made, filled and released; the plasma is 128 x 128, one channel, mipmapped.
    std::vector<gl_call_t> images;
    for (const gl_call_t& c : device.gl.calls())
        if (c.name == "TexImage2D") images.push_back(c);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0], gl_call("TexImage2D", GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0));
    EXPECT_EQ(images[1], gl_call("TexImage2D", GL_TEXTURE_2D, 0, GL_R8, 128, 128, 0, GL_RED, GL_UNSIGNED_BYTE, 1));
    // The one deletion is the temporary noise; the plasma is still held by t.
    EXPECT_EQ(device.gl.count("DeleteTextures"), 1u);
    EXPECT_EQ(device.gl.count("GenerateMipmap"), 1u);

    // Three octaves (128 / 32 gives 2 more) of the noise, amplitudes 1/2, 1/4, 1/8.
    const std::vector<uint8_t> noise = reference_noise(32 * 32);
    // The first point wraps below 0 on both axes and (127, 64) lies in the last column; the other
    // two are inside.
    for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{0, 0}, {5, 9}, {127, 64}, {77, 31}}) {
        float u = (x + 0.5f) / 128, v = (y + 0.5f) / 128, sum = 0, amplitude = 0.5f;
        for (int octave = 0; octave < 3; ++octave, u *= 2, v *= 2, amplitude *= 0.5f)
            sum += (2 * reference_noise_value(noise, 32, u, v) - 1) * amplitude;
        // Noise is stretched from 0..1 to -1..1 before it is weighted, so the sum stays within
        // ±0.875 and the byte within 15 to 239. The tolerance of 1 allows for float rounding on
        // either side of the truncation.
        EXPECT_NEAR(t->m_cpu_copy[0][y * 128 + x], int(sum * 127.5f + 127.5f), 1) << x << "," << y;
    }
    kx_set_rand_seed(1);
}

TEST_F(TextureSampling, CubeHasEightCornersAndTwelveTriangles) {
    const auto [vertices, indices] = kx3d::create_cube(2.0f);
    ASSERT_TRUE(vertices && indices);
    EXPECT_EQ(vertices->m_count, 8u);
    EXPECT_EQ(vertices->m_slot_formats, 0x1Eu);
    float corners[8][3];
    // Eight corners of three floats are 96 bytes, so this also proves that a vertex holds its
    // position and nothing else. The argument 2 is half the edge: the corners lie at ±2.
    ASSERT_EQ(vertices->m_data.size(), sizeof corners);
    std::memcpy(corners, vertices->m_data.data(), sizeof corners);
    EXPECT_EQ(std::vector<float>(corners[0], corners[0] + 3), (std::vector<float>{-2, -2, 2}));
    EXPECT_EQ(std::vector<float>(corners[6], corners[6] + 3), (std::vector<float>{2, 2, -2}));
    EXPECT_EQ(indices->m_count, 36u);
    uint16_t idx[36];
    ASSERT_EQ(indices->m_data.size(), sizeof idx);
    std::memcpy(idx, indices->m_data.data(), sizeof idx);
    // Two triangles make a face and share its diagonal, here 0 to 2; six faces give the 36
    // indices.
    EXPECT_EQ(std::vector<uint16_t>(idx, idx + 6), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(std::vector<uint16_t>(idx + 30, idx + 36), (std::vector<uint16_t>{1, 5, 6, 6, 2, 1}));
}

TEST_F(TextureSampling, OversizedGeneratedTexturesAreRefused) {
    testsupport::LogCapture log;
    // The size is an exponent, so 16 would mean 65536 texels a side. A refusal returns null and
    // logs one line, hence two lines for the two calls.
    EXPECT_FALSE(kx3d::create_noise(16, false, false));
    EXPECT_FALSE(kx3d::create_plasma(20, 5, false, false));
    EXPECT_EQ(log.lines().size(), 2u);
}

// ---- lookup ---------------------------------------------------------------------------------------------

namespace {

class TextureLookup : public testing::Test {
  protected:
    // The asset layer is cleared before it starts, so nothing registered by an earlier test is
    // found, and it is up before the registry that loads through it. TearDown goes the other way
    // round.
    void SetUp() override {
        AssetHelper::Reset();
        AssetHelper::Initialise();
        kxres::initialise();
    }
    void TearDown() override {
        kxres::terminate();
        AssetHelper::Reset();
    }
    void put_file(const std::string& name, const std::string& bytes) {
        // The map below stores a plain pointer, so the bytes must not move. Holding each vector
        // through a unique_ptr keeps its address while files_ grows, and files_ is destroyed only
        // after TearDown has reset the asset layer.
        files_.push_back(std::make_unique<std::vector<unsigned char>>(bytes.begin(), bytes.end()));
        AssetHelper::addonfiles[name] = files_.back().get();
    }

    testsupport::recorded_device_t device;

  private:
    std::vector<std::unique_ptr<std::vector<unsigned char>>> files_;
};

std::string tiny_pvr() {
    testsupport::pvr_file_t f;
    f.pixel_format = testsupport::pvr_format_rgba8888;
    // Four bytes are one RGBA8888 pixel; width and height are left at the writer's defaults.
    f.data = std::string(4, '\x7F');
    return testsupport::write_pvr(f);
}

} // namespace

TEST_F(TextureLookup, FallsBackToPvrThenPngThenJpg) {
    put_file("x.png", testsupport::make_png({1, 2, 3}, 1, 1, 2));
    testsupport::LogCapture log;
    resptr<kx3d::texture_t> t = kx3d::try_texture("x.tga", kxres::flag_load);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->is_valid());
    // The texture carries the name of the file that was found, not the one asked for.
    EXPECT_STREQ(t->get_name().c_str(), "x.png");
    EXPECT_TRUE(log.lines().empty());

    // A PVR of the same name comes first.
    put_file("y.pvr", tiny_pvr());
    put_file("y.png", testsupport::make_png({1, 2, 3}, 1, 1, 2));
    t = kx3d::try_texture("y.png", kxres::flag_load);
    ASSERT_TRUE(t);
    EXPECT_STREQ(t->get_name().c_str(), "y.png"); // the name itself exists
    // With no extension to replace, the candidates are tried in order, and the PVR wins although
    // y.png exists and was loaded just before.
    t = kx3d::try_texture("y", kxres::flag_load);
    ASSERT_TRUE(t);
    EXPECT_STREQ(t->get_name().c_str(), "y.pvr");

    // A miss is an ordinary result for try_texture: it returns null and logs nothing.
    EXPECT_FALSE(kx3d::try_texture("missing.tga", kxres::flag_load));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TextureLookup, UncachedLoadsAreNotRegistered) {
    put_file("u.pvr", tiny_pvr());
    resptr<kx3d::texture_t> t = kx3d::load_texture_uncached("u.pvr");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->is_valid());
    EXPECT_EQ(t->get_ref_count(), 1);
    // Flags of 0 ask for neither a load nor an empty resource, so this finds only what is already
    // registered.
    EXPECT_FALSE(kxres::get_resource<kx3d::texture_t>(string_hash_t(std::string("u.pvr")), 0));

    EXPECT_FALSE(kx3d::load_texture_uncached("nothing.png"));
    put_file("bad.png", "not an image");
    t = kx3d::load_texture_uncached("bad.png");
    // A missing file gives null, but one that exists and cannot be decoded gives a texture that is
    // not valid, so callers have to test both.
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->is_valid());
}
