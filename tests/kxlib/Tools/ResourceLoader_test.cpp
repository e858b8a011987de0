// Queued resource loading on the fake clock: immediate mode, the time budget per call, the log lines and the
// two ready-made loaders; and the bilinear resize into the middle of a larger image.
#include "kxlib/Tools/ResourceLoader.h"

#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "kxlib/kx3d/texture.h"
#include "tests/support/asset_folder.h"
#include "tests/support/audio_fixtures.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Loader : public testing::Test {
  protected:
    void SetUp() override {
        ResourceLoader::Reset();
        ResourceLoader::ImmediateMode = false;
        ran.clear();
    }
    void TearDown() override {
        ResourceLoader::Reset();
        ResourceLoader::ImmediateMode = true;
    }

    // Takes 10 ms on the fake clock and notes its name.
    static void ten_ms_item(void* user, const std::string& name, void*) {
        static_cast<testsupport::FakeClock*>(user)->advance(10);
        ran.push_back(name);
    }

    static std::vector<std::string> ran;
    testsupport::FakeClock clock{5000};
};
std::vector<std::string> Loader::ran;

TEST_F(Loader, ImmediateModeRunsTheCallbackAtOnceAndQueuesNothing) {
    ResourceLoader::ImmediateMode = true;
    int data = 0, seven = 7;
    ResourceLoader::AddResource(
        [](void* user, const std::string& name, void* d) {
            ran.push_back(name);
            *static_cast<int*>(d) = *static_cast<int*>(user);
        },
        "first", &seven, &data);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    EXPECT_EQ(data, 7);
    EXPECT_TRUE(ResourceLoader::resources.empty());
}

TEST_F(Loader, AFifteenMsBudgetRunsTwoTenMsItemsThenTheThird) {
    for (const char* name : {"a", "b", "c"})
        ResourceLoader::AddResource(&ten_ms_item, name, &clock, nullptr);
    EXPECT_TRUE(ran.empty());
    ASSERT_EQ(ResourceLoader::resources.size(), 3u);

    testsupport::LogCapture log;
    // The second item starts at 10 ms, inside the budget; the third would start at 20.
    EXPECT_FALSE(ResourceLoader::LoadResources(15));
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ResourceLoader::resfront, 2u);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "ResourceLoader - resource 'a' has been loaded (10 ms)",
                               "ResourceLoader - resource 'b' has been loaded (10 ms)",
                               "ResourceLoader - 2 items loaded in 20 ms (2/3)",
                           }));
    log.clear();
    EXPECT_TRUE(ResourceLoader::LoadResources(15));
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "ResourceLoader - resource 'c' has been loaded (10 ms)",
                               "ResourceLoader - 1 items loaded in 10 ms (3/3)",
                           }));
    // Nothing left: nothing runs.
    EXPECT_TRUE(ResourceLoader::LoadResources(15));
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(Loader, BudgetsOfZeroAndOneAndTheEmptyQueue) {
    testsupport::LogCapture log;
    EXPECT_TRUE(ResourceLoader::LoadResources(100));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ResourceLoader - 0 items loaded in 0 ms (0/0)"});

    for (const char* name : {"a", "b"})
        ResourceLoader::AddResource(&ten_ms_item, name, &clock, nullptr);
    EXPECT_FALSE(ResourceLoader::LoadResources(0));
    EXPECT_TRUE(ran.empty());
    // An item that overruns the budget is never cut short, and one is always run.
    EXPECT_FALSE(ResourceLoader::LoadResources(1));
    EXPECT_EQ(ran, std::vector<std::string>{"a"});

    ResourceLoader::Reset();
    EXPECT_EQ(ResourceLoader::resfront, 0u);
    EXPECT_TRUE(ResourceLoader::resources.empty());
    EXPECT_TRUE(ResourceLoader::LoadResources(100));
}

TEST_F(Loader, ItemsMayQueueMoreItemsAndMayHaveNoCallback) {
    ResourceLoader::AddResource(nullptr, "empty", nullptr, nullptr);
    // Queuing from inside a callback can move the queue under the running item.
    ResourceLoader::AddResource(
        [](void* user, const std::string& name, void*) {
            ran.push_back(name);
            for (int i = 0; i < 64; ++i)
                ResourceLoader::AddResource(&ten_ms_item, "more " + std::to_string(i), user, nullptr);
        },
        "spawner", &clock, nullptr);
    EXPECT_FALSE(ResourceLoader::LoadResources(25));
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran[0], "spawner");
    EXPECT_EQ(ran[3], "more 2");
    EXPECT_EQ(ResourceLoader::resources.size(), 66u);
}

TEST(ResourceLoaders, TextureLoaderFindsTheTextureUnderAnotherImageExtension) {
    testsupport::recorded_device_t device;
    testsupport::asset_folder_t folder;
    const std::vector<uint8_t> pixels(2 * 2 * 4, 0x80);
    folder.write("x.png", testsupport::make_png(pixels, 2, 2, 6));
    resptr<kx3d::texture_t> texture;
    ResourceLoader::Loader_Texture(&texture, "x.tga", nullptr);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->is_valid());
    EXPECT_EQ(texture->m_width, 2u);

    resptr<kx3d::texture_t> missing;
    ResourceLoader::Loader_Texture(&missing, "nothing.png", nullptr);
    EXPECT_FALSE(missing && missing->is_valid());
    ResourceLoader::Loader_Texture(nullptr, "x.png", nullptr); // no target: nothing to do
}

TEST(ResourceLoaders, AudioLoaderGivesTheSampleOrNull) {
    testsupport::FakeAudioDevice audio;
    testsupport::asset_folder_t folder;
    folder.write("beep.wav", testsupport::make_wav(std::vector<int16_t>(200, 1000), 2, 44100));
    folder.write("text.wav", "not a sound at all");
    struct case_t {
        const char* name;
        bool loads;
    } cases[] = {{"beep.wav", true}, {"missing.wav", false}, {"text.wav", false}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        kxmixer::Mix_Chunk before{};
        kxmixer::Mix_Chunk* chunk = &before;
        ResourceLoader::Loader_Audio(&chunk, c.name, nullptr);
        EXPECT_EQ(chunk != nullptr, c.loads);
        if (chunk) {
            EXPECT_NE(chunk, &before);
            EXPECT_GT(chunk->alen, 0u);
            kxmixer::Mix_FreeChunk(chunk);
        }
    }
}

// ---- resampling ----------------------------------------------------------------------------------------

std::vector<char> bytes(std::initializer_list<int> values) {
    std::vector<char> out;
    for (int v : values)
        out.push_back(char(v));
    return out;
}

int at(const std::vector<char>& image, int width, int x, int y, int channels = 1, int c = 0) {
    return static_cast<unsigned char>(image[size_t((y * width + x) * channels + c)]);
}

TEST(Resampler, TwoByTwoIntoFourByFourInsideEightByEightWritesOnlyTheMiddle) {
    std::vector<char> src = bytes({10, 200, 50, 90});
    std::vector<char> dst(64, char(0xEE));
    cResampler::Resample(src.data(), 2, 2, dst.data(), 4, 4, 1, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // 0xEE is no value the source can give.
            const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
            EXPECT_EQ(at(dst, 8, x, y) != 0xEE, inside) << x << "," << y;
        }
    EXPECT_EQ(at(dst, 8, 2, 2), 10); // the source's top-left
    // Steps of 1/4 x 0.99999: (1, 0) mixes 10 and 200 at 0.2499975 -> 57.4995; (3, 3) -> 98.12496.
    EXPECT_EQ(at(dst, 8, 3, 2), 57);
    EXPECT_EQ(at(dst, 8, 5, 5), 98);
    // Never quite the far source pixel: the last column stays short of 200.
    EXPECT_LT(at(dst, 8, 5, 2), 200);
}

TEST(Resampler, ChannelsSizesAndDegenerateCases) {
    // Three channels; a destination size of 0 means the scaled size.
    std::vector<char> rgb = bytes({0, 100, 255, 40, 100, 255});
    std::vector<char> out(3 * 4 * 1, 0);
    cResampler::Resample(rgb.data(), 2, 1, out.data(), 4, 1, 3, 0, 0);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(at(out, 4, x, 0, 3, 1), 100) << x;
        EXPECT_EQ(at(out, 4, x, 0, 3, 2), 255) << x;
    }
    EXPECT_EQ(at(out, 4, 0, 0, 3, 0), 0);
    EXPECT_EQ(at(out, 4, 2, 0, 3, 0), 19); // 40 x 0.499995

    // A single source pixel fills the whole scaled image (nothing beside it is read).
    std::vector<char> one = bytes({77});
    std::vector<char> filled(9, 0);
    cResampler::Resample(one.data(), 1, 1, filled.data(), 3, 3, 1, 3, 3);
    EXPECT_EQ(filled, std::vector<char>(9, char(77)));

    // Larger than the destination: cut to it, nothing written around it.
    std::vector<char> src = bytes({1, 2, 3, 4});
    std::vector<char> guarded(2 + 4 + 2, char(0xEE));
    cResampler::Resample(src.data(), 2, 2, guarded.data() + 2, 6, 6, 1, 2, 2);
    EXPECT_EQ(at(guarded, 8, 0, 0), 0xEE);
    EXPECT_EQ(at(guarded, 8, 1, 0), 0xEE);
    EXPECT_EQ(at(guarded, 8, 6, 0), 0xEE);
    EXPECT_EQ(at(guarded, 8, 7, 0), 0xEE);
    EXPECT_NE(at(guarded, 8, 2, 0), 0xEE);

    // No size: nothing at all.
    std::vector<char> untouched(4, char(0xEE));
    for (const auto& [w, h] : {std::pair{0, 2}, std::pair{2, 0}, std::pair{-1, 2}}) {
        cResampler::Resample(src.data(), 2, 2, untouched.data(), w, h, 1, 2, 2);
        EXPECT_EQ(untouched, std::vector<char>(4, char(0xEE)));
    }
}

} // namespace
